// `tiebreak analyze` end to end: the report file, its default place, stdout, exit codes, messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "report_expected.h"
#include "report_support.h"

namespace tiebreak::report_test {
namespace {

namespace fs = std::filesystem;

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class AnalyzeCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tiebreak_report_cli_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the command line in the scratch directory.
    CliRun Tiebreak(const std::string& arguments) {
        const std::string command =
            "cd '" + dir_.string() + "' && '" TIEBREAK_CLI "' " + arguments + " >stdout.bin 2>stderr.txt";
        const int status = std::system(command.c_str());
        CliRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(dir_ / "stdout.bin");
        run.err = ReadAll(dir_ / "stderr.txt");
        return run;
    }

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

TEST_F(AnalyzeCommandTest, DefaultReportIsTiebreakTxtAndABareNameLivesInTheCurrentDirectory) {
    fs::copy_file(Fixture("report_swiss.txt"), dir_ / "report_swiss.txt");
    const CliRun run = Tiebreak("analyze -t buchholz -t 17 report_swiss.txt");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string report = ReadAll(dir_ / "TIEBREAK.TXT");
    EXPECT_EQ(report, "Analyzing input file: ./report_swiss.txt\r\n" + ReportText(kSwissSection) +
                          ReportText(kSwissCombinedPart));
}

TEST_F(AnalyzeCommandTest, DashWritesTheReportBytesToStdout) {
    const CliRun run = Tiebreak("analyze -o - '" + Fixture("report_round_robin.txt") + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, HeaderLine("report_round_robin.txt") + ReportText(kRoundRobinSection));
    EXPECT_FALSE(fs::exists(dir_ / "TIEBREAK.TXT"));
    // The round-robin notice of the reader goes to stderr with the file name.
    EXPECT_NE(run.err.find("report_round_robin.txt: RoundRobin determined based on"), std::string::npos)
        << run.err;
}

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

TEST_F(AnalyzeCommandTest, MissingInputFileExitsWithOne) {
    const CliRun run = Tiebreak("analyze -o report.txt no_such_file.txt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("no_such_file.txt: ParseError! Line: "), std::string::npos) << run.err;
}

TEST_F(AnalyzeCommandTest, UsageErrorsExitWithTwo) {
    EXPECT_EQ(Tiebreak("analyze -t no-such-method '" + Fixture("report_swiss.txt") + "'").exitCode, 2);
    EXPECT_EQ(Tiebreak("analyze").exitCode, 2);
    EXPECT_FALSE(fs::exists(dir_ / "TIEBREAK.TXT"));
}

TEST_F(AnalyzeCommandTest, ReportThatCannotBeWrittenStopsBeforeReading) {
    const CliRun run = Tiebreak("analyze -o missing_dir/report.txt '" + Fixture("report_stopped.txt") + "'");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("You must avoid using output file TIEBREAK.TXT first!"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Wrong result"), std::string::npos) << run.err;
}

TEST_F(AnalyzeCommandTest, RoundsToCutAndUnplayedAverageReachTheReader) {
    const CliRun run =
        Tiebreak("analyze -o - --rounds-to-cut 0 --unplayed-average '" + Fixture("report_swiss.txt") + "'");
    EXPECT_EQ(run.exitCode, 0);
    // No round cut: before and after coincide, so no head-to-head verdict can be formed.
    EXPECT_NE(run.out.find("Buchholz statistics:\r\n  No predictions could be made\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tiebreak::report_test
