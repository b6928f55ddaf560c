// `tiebreak analyze` end to end: the report file, its default place, stdout, exit codes, messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "generator.h"
#include "report_expected.h"
#include "report_support.h"

namespace tiebreak::report_test {
namespace {

namespace fs = std::filesystem;

// Outcome of one CLI run; exitCode stays -1 when the process did not exit normally (for example,
// killed by a signal), and out holds the raw stdout bytes so CR and Windows-1252 bytes survive.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps CRLF line ends byte for byte; a path that cannot be opened yields an empty
// string, which the stdout and stderr captures rely on.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test runs the real CLI binary with a private scratch directory as its current directory, so
// bare file names and the default TIEBREAK.TXT land there and nowhere else.
class AnalyzeCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep concurrently running test binaries and different tests
        // from sharing a directory.
        dir_ = fs::temp_directory_path() / ("tiebreak_report_cli_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes what a crashed earlier run with the same pid and test name may
        // have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the command line in the scratch directory.
    CliRun Tiebreak(const std::string& arguments) {
        // Arguments are pasted unquoted, so callers wrap fixture paths in single quotes
        // themselves; stdout goes to a .bin file because it may carry non-UTF-8 report bytes.
        const std::string command =
            "cd '" + dir_.string() + "' && '" TIEBREAK_CLI "' " + arguments + " >stdout.bin 2>stderr.txt";
        const int status = std::system(command.c_str());
        CliRun run;
        // WEXITSTATUS is only meaningful after WIFEXITED, hence the -1 fallback.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(dir_ / "stdout.bin");
        run.err = ReadAll(dir_ / "stderr.txt");
        return run;
    }

    // Fixture paths live outside the scratch directory, so reports naming them echo that full path
    // in the header line.
    static std::string Fixture(const std::string& name) {
        return std::string(TIEBREAK_FIXTURES) + "/" + name;
    }

    fs::path dir_;
};

TEST_F(AnalyzeCommandTest, WritesTheSingleFileReportToTheOutputFile) {
    const CliRun run = Tiebreak("analyze -o report.txt '" + Fixture("report_swiss.txt") + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string report = ReadAll(dir_ / "report.txt");
    EXPECT_EQ(report, HeaderLine("report_swiss.txt") + ReportText(kSwissSection));
}

// The copy makes the input a bare name; the header then shows it as ./report_swiss.txt, and
// selecting two tiebreaks adds the combined part after the normal section.
TEST_F(AnalyzeCommandTest, DefaultReportIsTiebreakTxtAndABareNameLivesInTheCurrentDirectory) {
    fs::copy_file(Fixture("report_swiss.txt"), dir_ / "report_swiss.txt");
    const CliRun run = Tiebreak("analyze -t buchholz -t 17 report_swiss.txt");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string report = ReadAll(dir_ / "TIEBREAK.TXT");
    EXPECT_EQ(report, "Analyzing input file: ./report_swiss.txt\r\n" + ReportText(kSwissSection) +
                          ReportText(kSwissCombinedPart));
}

// With -o - the report goes to stdout, and no default TIEBREAK.TXT may appear as a side effect.
TEST_F(AnalyzeCommandTest, DashWritesTheReportBytesToStdout) {
    const CliRun run = Tiebreak("analyze -o - '" + Fixture("report_round_robin.txt") + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, HeaderLine("report_round_robin.txt") + ReportText(kRoundRobinSection));
    EXPECT_FALSE(fs::exists(dir_ / "TIEBREAK.TXT"));
    // The round-robin notice of the reader goes to stderr with the file name.
    EXPECT_NE(run.err.find("report_round_robin.txt: RoundRobin determined based on"), std::string::npos)
        << run.err;
}

// A file the reader stops on still gets its header and at least the Kalveron standing in the
// report, but the run exits with 1 and both messages reach stderr.
TEST_F(AnalyzeCommandTest, StoppedFileStillGetsItsSectionAndExitsWithOne) {
    const CliRun run = Tiebreak("analyze -o report.txt '" + Fixture("report_stopped.txt") + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("report_stopped.txt: Wrong result in round 1 between Avery, Anna"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Unexpected error in Showing the result file."), std::string::npos) << run.err;
    const std::string report = ReadAll(dir_ / "report.txt");
    EXPECT_EQ(report.substr(0, HeaderLine("report_stopped.txt").size()), HeaderLine("report_stopped.txt"));
    EXPECT_NE(report.find("Kalveron tiebreak Final Standing:\r\n"), std::string::npos);
}

// A missing input is reported twice: the open failure with its errno text, then the reader's parse
// error for the same name.
TEST_F(AnalyzeCommandTest, MissingInputFileExitsWithOne) {
    const CliRun run = Tiebreak("analyze -o report.txt no_such_file.txt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("tiebreak analyze: cannot open no_such_file.txt: No such file or directory\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("no_such_file.txt: ParseError! Line: "), std::string::npos) << run.err;
}

// Exit 2 marks usage errors (an unknown method name, no input at all), and these must stop before
// any default report is created.
TEST_F(AnalyzeCommandTest, UsageErrorsExitWithTwo) {
    EXPECT_EQ(Tiebreak("analyze -t no-such-method '" + Fixture("report_swiss.txt") + "'").exitCode, 2);
    EXPECT_EQ(Tiebreak("analyze").exitCode, 2);
    EXPECT_FALSE(fs::exists(dir_ / "TIEBREAK.TXT"));
}

// Exit 3 means the report could not be opened; no reader message may appear, proving the report is
// opened before any input is read and without falling back to TIEBREAK.TXT.
TEST_F(AnalyzeCommandTest, ReportThatCannotBeWrittenStopsBeforeReading) {
    const CliRun run = Tiebreak("analyze -o missing_dir/report.txt '" + Fixture("report_stopped.txt") + "'");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(
        run.err.find("tiebreak analyze: cannot write missing_dir/report.txt: No such file or directory"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("TIEBREAK.TXT"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Wrong result"), std::string::npos) << run.err;
}

// With zero rounds cut the before and after scores are equal, so the statistics block says no
// prediction was possible.
TEST_F(AnalyzeCommandTest, RoundsToCutAndUnplayedAverageReachTheReader) {
    const CliRun run =
        Tiebreak("analyze -o - --rounds-to-cut 0 --unplayed-average '" + Fixture("report_swiss.txt") + "'");
    EXPECT_EQ(run.exitCode, 0);
    // No round cut: before and after coincide, so no head-to-head verdict can be formed.
    EXPECT_NE(run.out.find("Buchholz statistics:\r\n  No predictions could be made\r\n"), std::string::npos);
}

// --- the report file: what -o names is the user's ---

TEST_F(AnalyzeCommandTest, AReportThatIsAnInputFileIsRefusedAndTheInputKept) {
    // Four cases: the same name, a symlink as the report, a symlink as the input, and a file
    // inside an --all-files tree; each must exit 2 with every input byte-identical and the link
    // still a link.
    const std::string crosstable = ReadAll(Fixture("report_swiss.txt"));
    for (const char* file : {"in.txt", "tree/a.txt", "tree/sub/b.txt"}) {
        fs::create_directories((dir_ / file).parent_path());
        std::ofstream(dir_ / file, std::ios::binary) << crosstable;
    }
    fs::create_symlink("in.txt", dir_ / "link.txt");
    struct Case {
        std::string arguments;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"analyze -o in.txt in.txt", "The report in.txt is the input file ./in.txt"},
             {"analyze -o link.txt in.txt", "The report link.txt is the input file ./in.txt"},
             {"analyze -o in.txt link.txt", "The report in.txt is the input file ./link.txt"},
             {"analyze --all-files tree -t 11 -o tree/sub/b.txt",
              "The report tree/sub/b.txt is the input file tree/sub/b.txt"},
         }) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = Tiebreak(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        for (const char* file : {"in.txt", "tree/a.txt", "tree/sub/b.txt"})
            EXPECT_EQ(ReadAll(dir_ / file), crosstable) << file;
        EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    }
}

// A FIFO and a character device must receive the report in place, not be replaced by a regular
// file.
TEST_F(AnalyzeCommandTest, ADeviceOrFifoIsWrittenAsItIs) {
    const std::string input = "'" + Fixture("report_swiss.txt") + "'";
    const std::string expected = HeaderLine("report_swiss.txt") + ReportText(kSwissSection);
    // A FIFO gets the report through, and stays a FIFO.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    std::string received;
    // The reader thread opens the FIFO first; without a reader, the CLI's open for writing would
    // block forever.
    std::thread reader([&] { received = ReadAll(dir_ / "pipe"); });
    const CliRun viaFifo = Tiebreak("analyze -o pipe " + input);
    reader.join();
    EXPECT_EQ(viaFifo.exitCode, 0) << viaFifo.err;
    EXPECT_EQ(received, expected);
    EXPECT_EQ(fs::status(dir_ / "pipe").type(), fs::file_type::fifo);
    // A character device of the test's own in the place of /dev/null.
    if (mknod((dir_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no device nodes";
    const CliRun viaDevice = Tiebreak("analyze -o null " + input);
    EXPECT_EQ(viaDevice.exitCode, 0) << viaDevice.err;
    struct stat info {};
    ASSERT_EQ(stat((dir_ / "null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // An unchanged device number shows the node itself was written to, not removed and recreated.
    EXPECT_EQ(info.st_rdev, makedev(1, 3));
}

TEST_F(AnalyzeCommandTest, AFailedWriteNamesTheReport) {
    const std::string input = "'" + Fixture("report_swiss.txt") + "'";
    // Standard output closed: the report is lost, and the command says where it went wrong.
    const std::string command =
        "cd '" + dir_.string() + "' && '" TIEBREAK_CLI "' analyze -o - " + input + " 2>stderr.txt >&-";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3);
    const std::string err = ReadAll(dir_ / "stderr.txt");
    EXPECT_NE(err.find("tiebreak analyze: cannot write standard output: Bad file descriptor"),
              std::string::npos)
        << err;
    // A full device.
    if (mknod((dir_ / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "no device nodes";
    const CliRun full = Tiebreak("analyze -o full " + input);
    EXPECT_EQ(full.exitCode, 3);
    EXPECT_NE(full.err.find("tiebreak analyze: cannot write full: No space left on device"),
              std::string::npos)
        << full.err;
}

// Eight runs alternating two inputs race on out.txt; each must succeed, the survivor must equal
// one whole report rather than a mix, and no entry whose name begins with .out.txt may be left
// behind.
TEST_F(AnalyzeCommandTest, ConcurrentRunsOnOneReportEachLeaveAWholeReport) {
    const std::string swiss = Fixture("report_swiss.txt");
    const std::string roundRobin = Fixture("report_round_robin.txt");
    const std::string swissReport = HeaderLine("report_swiss.txt") + ReportText(kSwissSection);
    const std::string roundRobinReport =
        HeaderLine("report_round_robin.txt") + ReportText(kRoundRobinSection);
    std::string script = "cd '" + dir_.string() + "' || exit 1; ";
    for (int k = 0; k < 8; ++k) {
        const std::string& input = k % 2 == 0 ? swiss : roundRobin;
        script += "('" TIEBREAK_CLI "' analyze -o out.txt '" + input + "' 2>/dev/null; echo $? >exit" +
                  std::to_string(k) + ") & ";
    }
    script += "wait";
    ASSERT_EQ(std::system(script.c_str()), 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ReadAll(dir_ / ("exit" + std::to_string(k))), "0\n") << k;
    const std::string report = ReadAll(dir_ / "out.txt");
    EXPECT_TRUE(report == swissReport || report == roundRobinReport) << report.substr(0, 200);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().rfind(".out.txt", 0), 0U) << entry.path();
}

TEST_F(AnalyzeCommandTest, TheRunThatFinishesLastLeavesItsReport) {
    // A long run starts first; a short one starts once the long one has created its output (a new
    // name appears in the directory) and ends while the long one is still reading and writing.
    // Every tiebreak selected keeps the long run long however fast the analysis gets: its
    // report's pair lines alone are some 18 MB.
    GeneratorOptions generated;
    generated.players = 1000;
    generated.rounds = 11;
    // 1000 players and 11 rounds with all 22 tiebreaks give a report large enough to keep the long
    // run busy.
    std::ofstream(dir_ / "long.txt", std::ios::binary) << GenerateTournament(generated);
    std::string all;
    for (int id = 1; id <= 22; ++id) all += " -t " + std::to_string(id);
    // The reference report is produced alone first, so the racing run's output can be compared
    // against it.
    ASSERT_EQ(Tiebreak("analyze" + all + " -o long_report.txt long.txt").exitCode, 0);
    // The script counts directory entries, starts the long run in the background, polls every 5 ms
    // until a new entry appears, then runs the short report to completion before waiting for the
    // long one.
    const std::string script = "cd '" + dir_.string() +
                               "' || exit 1; before=$(ls -A | wc -l); ('" TIEBREAK_CLI "' analyze" + all +
                               " -o out.txt long.txt; echo $? >exit_long) & "
                               "while [ $(ls -A | wc -l) -le $before ]; do sleep 0.005; done; '" TIEBREAK_CLI
                               "' analyze -o out.txt '" +
                               Fixture("report_round_robin.txt") + "' 2>/dev/null; echo $? >exit_short; wait";
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_EQ(ReadAll(dir_ / "exit_short"), "0\n");
    EXPECT_EQ(ReadAll(dir_ / "exit_long"), "0\n");
    const std::string report = ReadAll(dir_ / "out.txt");
    // Comparing sizes first gives a readable failure; EXPECT_TRUE on the full strings avoids
    // printing some 18 MB on mismatch.
    EXPECT_EQ(report.size(), ReadAll(dir_ / "long_report.txt").size());
    EXPECT_TRUE(report == ReadAll(dir_ / "long_report.txt"));
}

}  // namespace
TEST_F(AnalyzeCommandTest, EncodingOfTheReport) {
    // Avery's 2.5 points show as the half sign: 0xBD in Windows-1252, C2 BD in UTF-8.
    const std::string input = "'" + Fixture("trf/swiss5.txt") + "'";
    struct Case {
        std::string options;
        std::string half;
        bool crlf;
    };
    // The default and windows-1252 must give the single byte 0xBD with CRLF line ends; utf-8 gives
    // C2 BD with no CR at all.
    for (const Case& c : {Case{"", "2\xBD ", true}, Case{"--encoding windows-1252", "2\xBD ", true},
                          Case{"--encoding utf-8", "2\xC2\xBD ", false}}) {
        SCOPED_TRACE(c.options);
        const CliRun run = Tiebreak("analyze -o report.txt " + c.options + " " + input);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string report = ReadAll(dir_ / "report.txt");
        EXPECT_NE(report.find("place :   1  " + c.half), std::string::npos);
        EXPECT_EQ(report.find("\r\n") != std::string::npos, c.crlf);
        // Checking for any CR, not just CRLF, rules out stray carriage returns in UTF-8 output.
        EXPECT_EQ(report.find('\r') != std::string::npos, c.crlf);
        // Stdout that is not a terminal must carry exactly the file's bytes for the same options.
        const CliRun toPipe = Tiebreak("analyze -o - " + c.options + " " + input);
        EXPECT_EQ(toPipe.out, report);
    }
    // An encoding outside the accepted names must make the run fail.
    EXPECT_NE(Tiebreak("analyze -o report.txt --encoding latin-9 " + input).exitCode, 0);
}

TEST_F(AnalyzeCommandTest, StandardOutputOnATerminalIsUtf8) {
    // script -qec runs the CLI under a pseudo-terminal and discards its typescript into /dev/null;
    // what the terminal showed is captured on script's stdout.
    const std::string command = "cd '" + dir_.string() +
                                "' && script -qec \"'" TIEBREAK_CLI "' analyze -o - '" +
                                Fixture("trf/swiss5.txt") + "'\" /dev/null >terminal.bin";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string shown = ReadAll(dir_ / "terminal.bin");
    EXPECT_NE(shown.find("place :   1  2\xC2\xBD "), std::string::npos) << shown;
    // Even with the default encoding, no lone 0xBD byte may reach a terminal.
    EXPECT_EQ(shown.find("2\xBD "), std::string::npos);
}

}  // namespace tiebreak::report_test
