/*
 * Tests the shell's analysis run: how a typed path is split, how the directory tree is walked and
 * filtered into a batch, how the totals block is laid out, which checks stop a run before anything
 * is written, and how single-file and all-files runs write the report and notify an observer. Each
 * run test builds files under a TempDir, calls AnalyzeClicked with window inputs or RunAnalysis
 * with a request, then checks the recorded messages, the observer's calls and the report read back
 * whole. Batch runs are repeated with several job counts, and each must give the same report,
 * messages and counters. The last test drives WorkerPool directly: a finished file must be
 * takeable while later files are still running.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/analysis_run.h"
#include "shell/worker_pool.h"
#include "shell_support.h"
#include "support/json_value.h"
#include "support/recording_messages.h"

namespace tiebreak {
namespace {

using test::MakeReadOnly;
using test::ReadWhole;
using test::TempDir;

// The example and fixture directories come from the TIEBREAK_EXAMPLES and TIEBREAK_FIXTURES
// macros. Example and Fixture read one named file from them whole, and the tests write those bytes
// into their own temporary trees.
const std::string kExamples = TIEBREAK_EXAMPLES;
const std::string kFixtures = TIEBREAK_FIXTURES;

std::string Example(const std::string& name) {
    return ReadWhole(kExamples + "/" + name);
}
std::string Fixture(const std::string& name) {
    return ReadWhole(kFixtures + "/" + name);
}

using RecordedMessages = test::RecordingMessages;

// Records what the run tells its front end; can stop a batch after a number of files.
class RecordingObserver : public RunObserver {
  public:
    // Stores "index/count path" for each start, for example "1/7 " followed by the joined path of
    // the first of seven files. Tests compare these strings whole.
    void fileStarted(int index, int count, const std::string& directory,
                     const std::string& fileName) override {
        started.push_back(std::to_string(index) + "/" + std::to_string(count) + " " +
                          JoinPath(directory, fileName));
    }
    // Keeps only the index. Tests use it to check order (1 to 7 for seven files) and count (50 for
    // the mixed tree).
    void fileFinished(int index, int, const std::string&, const std::string&) override {
        finished.push_back(index);
    }
    // True once cancelAfter files have finished. With cancelAfter 2 it is false after the first
    // file and true after the second. The default 0 never cancels, which the figures test uses for
    // its complete runs.
    bool cancelRequested() override {
        return cancelAfter > 0 && static_cast<int>(finished.size()) >= cancelAfter;
    }
    // Records each path the run asks to show. Returning viewerStarts set to false sends the run
    // down its "no text editor" error path.
    bool showReport(const std::string& reportPath) override {
        shownReports.push_back(reportPath);
        return viewerStarts;
    }
    std::vector<std::string> started;
    std::vector<int> finished;
    std::vector<std::string> shownReports;
    int cancelAfter = 0;
    bool viewerStarts = true;
};

// Splits on CRLF only, so a lone LF stays inside a line. A final CRLF gives no empty last element
// because the loop stops when start reaches the end: "a\r\nb\r\n" gives {"a","b"}, while
// "a\r\n\r\nb" gives {"a","","b"}. An empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Collects the path after each "Analyzing input file: " prefix; 22 is that prefix's length. rfind
// at position 0 matches only at the start of a line, so the result lists the report's files in the
// order they were written.
std::vector<std::string> HeaderLines(const std::string& report) {
    std::vector<std::string> headers;
    for (const std::string& line : Lines(report)) {
        if (line.rfind("Analyzing input file: ", 0) == 0) headers.push_back(line.substr(22));
    }
    return headers;
}

// Builds an all-files request for directory, with the report at reportDir/TIEBREAK.TXT. The
// selection {11, 3} shows in reports as "1. Buchholz" then "2. Most Wins". The file name is set,
// but batch tests expect exactly the files the walk finds. jobs stays 1 unless a test asks for
// more.
AnalysisRequest BatchRequest(const std::string& directory, const std::string& reportDir, unsigned jobs = 1) {
    AnalysisRequest request;
    request.directory = directory;
    request.fileName = "ignored.txt";
    request.allFiles = true;
    request.reportPath = reportDir + "/TIEBREAK.TXT";
    request.selection = Selection::FromIds({11, 3});
    request.jobs = jobs;
    return request;
}

// --- splitting the input ---

TEST(ShellAnalysisRun, TheInputIsSplitAtItsLastSlash) {
    struct Case {
        std::string text, appPath, directory, fileName;
    };
    // Each case gives the typed text, the program directory, then the expected directory and file
    // name. The split is at the last slash. A leading single or double slash leaves an empty
    // directory. A bare name takes the program directory, except that "/" gives "". A trailing
    // slash gives an empty file name. Quotes and spaces are kept as typed.
    for (const Case& c : std::vector<Case>{{"/data/events/r9.txt", "/opt/tb", "/data/events", "r9.txt"},
                                           {"/r9.txt", "/opt/tb", "", "r9.txt"},
                                           {"//r9.txt", "/opt/tb", "", "r9.txt"},
                                           {"r9.txt", "/opt/tb", "/opt/tb", "r9.txt"},
                                           {"r9.txt", "/", "", "r9.txt"},
                                           {"events/", "/opt/tb", "events", ""},
                                           {" \"a b/r 9.txt\" ", "/opt", " \"a b", "r 9.txt\" "}}) {
        SCOPED_TRACE(c.text);
        const SplitPath split = SplitInputPath(c.text, c.appPath);
        EXPECT_EQ(split.directory, c.directory);
        EXPECT_EQ(split.fileName, c.fileName);
    }
    // JoinPath treats "" and "/" alike, so a name split off the root joins back to "/r9.txt"
    // without a doubled slash.
    EXPECT_EQ(JoinPath("", "r9.txt"), "/r9.txt");
    EXPECT_EQ(JoinPath("/", "r9.txt"), "/r9.txt");
    EXPECT_EQ(JoinPath("/data", "r9.txt"), "/data/r9.txt");
}

TEST(ShellAnalysisRun, AppPathIsTheDirectoryOfTheProgram) {
    const std::string appPath = AppPath();
    // readlink writes no terminating null, so the buffer is zeroed and one byte is kept back for
    // it. The comparison holds only when the test binary is named shell_analysis_run_test.
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(appPath + "/shell_analysis_run_test", std::string(exe));
}

// --- the directory walk and the files of a batch ---

TEST(ShellAnalysisRun, DirectoriesAreCollectedRootChildrenThenEachSubtree) {
    TempDir tree;
    // Made in reverse name order: the walk takes names in byte order, not the order of creation.
    for (const char* dir : {"R/B/B1", "R/A/A2", "R/A/A1/X", "R/.hidden/H1"}) tree.mkdir(dir);
    tree.write("R/A/file.txt", "x");
    symlink((tree.path() / "R/A").c_str(),
            (tree.path() / "R/Link").c_str());  // a link to a directory is not walked
    const std::string r = tree.str() + "/R";
    std::vector<std::string> list;
    CollectDirectories(r, list);
    // Expected order: the root, then its children, then each child's descendants level by level,
    // in name order. So A1 and A2 come before X, and all of A's come before B1. .hidden and the
    // link R/Link do not appear.
    EXPECT_EQ(list, (std::vector<std::string>{r, r + "/A", r + "/B", r + "/A/A1", r + "/A/A2", r + "/A/A1/X",
                                              r + "/B/B1"}));
}

TEST(ShellAnalysisRun, TheDirectoryListHasAFixedNumberOfSlots) {
    TempDir tree;
    for (const char* dir : {"A/A1", "B"}) tree.mkdir(dir);
    std::vector<std::string> list;
    CollectDirectories(tree.str(), list, 4);  // root, A, B, A1: exactly full
    EXPECT_EQ(list.size(), 4U);
    // A fifth directory exceeds the limit of 4, so the second walk must throw RunError rather than
    // return a cut-short list.
    tree.mkdir("B/B1");
    list.clear();
    // CommandLineFailureText turns the error into the command-line text. The text gives the count
    // 10000 even though this call's limit is 4.
    try {
        CollectDirectories(tree.str(), list, 4);
        ADD_FAILURE() << "no error beyond the last slot";
    } catch (const RunError& error) {
        // The command line names the tree, not a file of it.
        EXPECT_EQ(CommandLineFailureText(error, "out.txt"),
                  "more than 10000 directories in the tree of " + tree.str());
    }
}

TEST(ShellAnalysisRun, OnlyWritableOrdinaryTxtAndTrfFilesOtherThanTheReportAreAnalysed) {
    TempDir tree;
    // These names sit on each side of the rules. They include the accepted extensions .txt, .trf
    // and .trfx in mixed case, names that only end in or contain them, hidden names, and several
    // spellings of tiebreak.txt.
    for (const char* name : {"a.txt",        "B.TXT",        "R9.TXT",       "c.Txt",       "readonly.txt",
                             "tiebreak.txt", "TIEBREAK.TXT", "TieBreak.Txt", ".hidden.txt", "notes.doc",
                             "txt",          "x.txt.bak",    "e.trf",        "F.TRFX",      "g.Trf",
                             "h.trf.bak",    "trf",          ".hidden.trf",  "i.trfx1",     "j.trx"}) {
        tree.write(name, "x");
    }
    MakeReadOnly(tree.path() / "readonly.txt");
    // The entries that follow are not ordinary files, apart from the one inside a hidden directory
    // the walk skips.
    tree.mkdir("dir.txt");
    tree.write(".hid/inner.txt", "x");
    symlink((tree.path() / "a.txt").c_str(), (tree.path() / "link.txt").c_str());
    symlink((tree.path() / "dir.txt").c_str(), (tree.path() / "dirlink.txt").c_str());
    symlink((tree.path() / "gone").c_str(), (tree.path() / "broken.txt").c_str());
    mkfifo((tree.path() / "fifo.txt").c_str(), 0644);

    std::vector<std::string> list;
    CollectDirectories(tree.str(), list);
    // The second argument is the name reported if the first listing fails. Here every directory
    // lists, so failureName stays empty.
    const BatchPlan plan = ListBatchFiles(list, "input.txt");
    std::vector<std::string> names;
    for (const BatchFile& file : plan.files) {
        EXPECT_EQ(file.directory, tree.str());
        names.push_back(file.name);
    }
    // Byte order puts upper case before lower case. link.txt is the only link kept: a link that
    // resolves to an ordinary writable file counts, while one to a directory or to nothing does
    // not. The FIFO, dir.txt and each spelling of tiebreak.txt are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"B.TXT", "F.TRFX", "R9.TXT", "a.txt", "c.Txt", "e.trf",
                                               "g.Trf", "link.txt"}));
    EXPECT_FALSE(plan.failureName.has_value());

    // Read-only is the owner's write bit, whoever runs the test.
    struct stat info {};
    ASSERT_EQ(stat((tree.path() / "readonly.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IWUSR, 0U);
    EXPECT_FALSE(IsAnalysedEntry(tree.str(), "readonly.txt"));
    // 0200 keeps only the owner's write bit, not read, and the entry counts again. Read permission
    // plays no part in the check.
    chmod((tree.path() / "readonly.txt").c_str(), 0200);
    EXPECT_TRUE(IsAnalysedEntry(tree.str(), "readonly.txt"));
}

TEST(ShellAnalysisRun, ADirectoryThatCannotBeListedEndsTheListing) {
    TempDir tree;
    tree.write("a.txt", "x");
    tree.write("plain", "x");
    // The root lists, "plain" is a file that cannot be listed, and "missing" does not exist.
    const std::vector<std::string> list{tree.str(), tree.str() + "/plain", tree.str() + "/missing"};
    const BatchPlan plan = ListBatchFiles(list, "input.txt");
    ASSERT_EQ(plan.files.size(), 1U);
    ASSERT_TRUE(plan.failureName.has_value());
    EXPECT_EQ(*plan.failureName, "");  // the first listing was exhausted
    // When the very first directory cannot be listed, the failure carries the name passed in. A
    // directory that does not exist is skipped with no failure at all.
    const BatchPlan first = ListBatchFiles({tree.str() + "/plain"}, "input.txt");
    EXPECT_EQ(first.failureName, std::optional<std::string>("input.txt"));
    EXPECT_FALSE(ListBatchFiles({tree.str() + "/missing"}, "input.txt").failureName.has_value());
}

// --- the totals block ---

TEST(ShellAnalysisRun, TotalsBlockListsTheSelectionAndTheFigures) {
    // Worked figures: predicted 3 of 3+1 = 4 gives 75%; direct 5 of 5+3 = 8 gives 62.5%; draws 2
    // of 5+3+2 = 10 gives 20%.
    BatchCounters totals;
    totals.TotalPredicted = 3;
    totals.TotalNotPredicted = 1;
    totals.TotalDirectPredicted = 5;
    totals.TotalDirectNotPredicted = 3;
    totals.TotalDraws = 2;
    // Three ids give three numbered names after a leading blank line. The last argument is the
    // file count in the title.
    const std::string text = BatchTotalsText(Selection::FromIds({11, 5, 16}), totals, 12);
    const std::string predicted = "   Predicted (3/4) = 75%";
    // The predicted line is padded to 60 characters, so the direct figure starts in column 61. The
    // draw line starts after 60 spaces so it sits under it.
    EXPECT_EQ(text,
              "\r\n1. Buchholz\r\n2. SB = Neustadtl = Berger\r\n3. Sum of Opponents' Buchholz\r\n\r\n"
              "Total statistics for all 12 files:\r\n" +
                  predicted + std::string(60 - predicted.size(), ' ') +
                  "Direct prediction: (5/8) = 62.5%\r\n" + std::string(60, ' ') +
                  "Draw % last round: (2/10) = 20%\r\n");
}

TEST(ShellAnalysisRun, TotalsFiguresForEdgeCounts) {
    struct Case {
        std::string name;
        BatchCounters totals;
        std::vector<std::string> figureLines;  // the lines after "Total statistics ..."
    };
    const std::string pad60(60, ' ');
    // Pads the left text to 60 characters; every left text in these cases is shorter than 60.
    auto at61 = [](const std::string& left, const std::string& right) {
        return left + std::string(60 - left.size(), ' ') + right;
    };
    // Aggregate order is TotalPredicted, TotalNotPredicted, TotalDirectPredicted,
    // TotalDirectNotPredicted, TotalDraws. All zeros give one fixed line. Zero direct figures drop
    // both the direct and the draw figures, even with 4 draws. Thirds print with 15 significant
    // digits, 1/200 prints 0.5% with its leading zero, and two counts of 2147483647 must total
    // 4294967294 without wrapping.
    const std::vector<Case> cases{
        {"NothingAdded", {}, {"   No predictions could be made"}},
        {"NoDirectPrediction", {2, 1, 0, 0, 4}, {"   Predicted (2/3) = 66.6666666666667%"}},
        {"DrawPercentBelowOneKeepsTheZero",
         {1, 0, 199, 0, 1},
         {at61("   Predicted (1/1) = 100%", "Direct prediction: (199/199) = 100%"),
          pad60 + "Draw % last round: (1/200) = 0.5%"}},
        {"NoDraws",
         {0, 5, 1, 2, 0},
         {at61("   Predicted (0/5) = 0%", "Direct prediction: (1/3) = 33.3333333333333%"),
          pad60 + "Draw % last round: (0/3) = 0%"}},
        {"TenDigitCountsStillLeaveColumn61",
         {2147483647, 2147483647, 1, 0, 0},
         {at61("   Predicted (2147483647/4294967294) = 50%", "Direct prediction: (1/1) = 100%"),
          pad60 + "Draw % last round: (0/1) = 0%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With one id the text is "", "1. ...", "" and then the title. So lines[3] is the title
        // and the figures start at lines[4].
        const std::vector<std::string> lines = Lines(BatchTotalsText(Selection::FromIds({1}), c.totals, 1));
        ASSERT_GE(lines.size(), 4U);
        EXPECT_EQ(lines[3], "Total statistics for all 1 files:");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), c.figureLines);
        // Wherever a direct figure appears, it must start at index 60, however wide the predicted
        // figure is.
        for (size_t i = 4; i < lines.size(); ++i) {
            const size_t direct = lines[i].find("Direct prediction: (");
            if (direct != std::string::npos) {
                EXPECT_EQ(direct, 60U);  // column 61
            }
        }
    }
}

// --- the checks before anything is written ---

TEST(ShellAnalysisRun, AMissingFileNameStopsBeforeAnyFileIsTouched) {
    // Both an empty text and "click me!" count as a missing name. Each round uses a fresh program
    // directory whose old report must stay unchanged.
    for (const std::string text : {"", "click me!"}) {
        SCOPED_TRACE(text);
        TempDir app;
        app.write("TIEBREAK.TXT", "previous report");
        RecordedMessages messages;
        RecordingObserver observer;
        AnalysisSession session;
        WindowInputs inputs;
        inputs.fileText = text;
        inputs.appPath = app.str();
        // FileNameMissing is returned before the report is opened, so the old report survives and
        // no file is started.
        EXPECT_EQ(AnalyzeClicked(session, inputs, messages, observer).outcome, RunOutcome::FileNameMissing);
        EXPECT_EQ(messages.shown, std::vector<std::string>{"File name must be filled out!"});
        EXPECT_EQ(ReadWhole(app.path() / "TIEBREAK.TXT"), "previous report");
        EXPECT_TRUE(observer.started.empty());
    }
}

TEST(ShellAnalysisRun, AllFilesWithoutATieMethodStopsBeforeAnyFileIsTouched) {
    TempDir app;
    app.write("TIEBREAK.TXT", "previous report");
    app.write("data/r9.txt", Example("swiss_open_44.txt"));
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    WindowInputs inputs;
    inputs.fileText = app.str() + "/data/r9.txt";
    // All-files mode with an empty selection. The check comes before the report is opened or the
    // tree walked.
    inputs.allFiles = true;
    inputs.appPath = app.str();
    EXPECT_EQ(AnalyzeClicked(session, inputs, messages, observer).outcome, RunOutcome::NoTieMethod);
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"You need to select at least one tie method in the screen to "
                                       "be able to process all files!"});
    EXPECT_EQ(ReadWhole(app.path() / "TIEBREAK.TXT"), "previous report");
    EXPECT_TRUE(observer.started.empty());
}

TEST(ShellAnalysisRun, AReportThatCannotBeOpenedGivesTheTwoPartMessage) {
    TempDir app;
    app.mkdir("TIEBREAK.TXT");  // cannot be opened for output, whoever runs the test
    app.write("r9.txt", Example("swiss_open_44.txt"));
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    WindowInputs inputs;
    inputs.fileText = "r9.txt";
    inputs.appPath = app.str();
    // The message joins the two fixed sentences with "\r", then adds the path and the system's
    // error after "\n".
    EXPECT_EQ(AnalyzeClicked(session, inputs, messages, observer).outcome, RunOutcome::OutputFileInUse);
    // The fixed text, then the real cause: the path and the system's error.
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"You must avoid using output file TIEBREAK.TXT first!\r"
                                       "Did you open it in Excel?\n" +
                                       app.str() + "/TIEBREAK.TXT: Is a directory"});
    EXPECT_TRUE(observer.started.empty());

    // Used on its own, the check returns true when the report's directory does not exist.
    EXPECT_TRUE(OutputFileInUse(app.str() + "/missing/TIEBREAK.TXT"));
    app.write("old.txt", "old text");
    EXPECT_FALSE(OutputFileInUse(app.str() + "/old.txt"));
    EXPECT_EQ(ReadWhole(app.path() / "old.txt"), "old text");  // checked, not emptied
}

// --- single-file runs ---

TEST(ShellAnalysisRun, ABareNameIsReadFromTheProgramDirectoryAndTheReportReplaced) {
    TempDir app;
    app.write("TIEBREAK.TXT", "previous report that is longer than nothing");
    app.write("club.txt", Example("club_colon.txt"));
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    WindowInputs inputs;
    // A name without a slash is looked for in the program directory, as SplitInputPath gives it.
    inputs.fileText = "club.txt";
    inputs.appPath = app.str();
    const RunResult result = AnalyzeClicked(session, inputs, messages, observer);
    EXPECT_EQ(result.outcome, RunOutcome::Completed);
    EXPECT_EQ(result.filesAnalysed, 1);
    EXPECT_EQ(result.filesStopped, 0);
    // The new report replaces the old one from its first byte. It starts with the header and a
    // blank line, keeps none of the longer old text, and as a single-file run has no totals block.
    const std::string report = ReadWhole(app.path() / "TIEBREAK.TXT");
    EXPECT_EQ(report.rfind("Analyzing input file: " + app.str() + "/club.txt\r\n\r\n", 0), 0U);
    EXPECT_EQ(report.find("previous report"), std::string::npos);
    EXPECT_EQ(report.find("Total statistics"), std::string::npos);
    // Exactly one show of the program-directory report and one start, counted "1/1".
    EXPECT_EQ(observer.shownReports, std::vector<std::string>{app.str() + "/TIEBREAK.TXT"});
    EXPECT_EQ(observer.started, std::vector<std::string>{"1/1 " + app.str() + "/club.txt"});
}

TEST(ShellAnalysisRun, AStoppedFileIsStillReportedAndCounted) {
    TempDir app;
    // The fixture makes analysis stop in round 1. The run still completes, counts the file in
    // filesStopped, shows the stop message first and writes a section for the file.
    app.write("stopped.txt", Fixture("shell_stopped.txt"));
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    WindowInputs inputs;
    inputs.fileText = app.str() + "/stopped.txt";
    inputs.appPath = app.str();
    const RunResult result = AnalyzeClicked(session, inputs, messages, observer);
    EXPECT_EQ(result.outcome, RunOutcome::Completed);
    EXPECT_EQ(result.filesStopped, 1);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.front().rfind("Wrong result in round 1", 0), 0U);
    EXPECT_EQ(HeaderLines(ReadWhole(app.path() / "TIEBREAK.TXT")),
              std::vector<std::string>{app.str() + "/stopped.txt"});
}

TEST(ShellAnalysisRun, AViewerThatCannotStartTakesTheErrorPathWithTheNameInUpperCase) {
    TempDir app;
    app.write("Open9.txt", Example("swiss_open_44.txt"));
    RecordedMessages messages;
    RecordingObserver observer;
    observer.viewerStarts = false;
    AnalysisSession session;
    WindowInputs inputs;
    inputs.fileText = app.str() + "/Open9.txt";
    inputs.appPath = app.str();
    // The failed viewer turns a finished analysis into Failed. The message upper-cases the name to
    // OPEN9.TXT and ends by saying where the report was written.
    EXPECT_EQ(AnalyzeClicked(session, inputs, messages, observer).outcome, RunOutcome::Failed);
    const std::string noEditor =
        "\nNo text editor was found. The report is in " + app.str() + "/TIEBREAK.TXT.";
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Error trying to open file OPEN9.TXT" + noEditor});

    // In all-files mode the listing is exhausted by then: the name is empty.
    RecordedMessages batchMessages;
    // The batch report goes into the same directory. The walk leaves TIEBREAK.TXT from the first
    // run out by its name, and Open9.txt is analysed again.
    AnalysisRequest request = BatchRequest(app.str(), app.str());
    EXPECT_EQ(RunAnalysis(session, request, batchMessages, observer).outcome, RunOutcome::Failed);
    EXPECT_EQ(batchMessages.shown, std::vector<std::string>{"Error trying to open file " + noEditor});
}

TEST(ShellAnalysisRun, TheNameInTheErrorMessageIsInWindows1252UpperCase) {
    // Messages carry Windows-1252 bytes; file names come from the file system in UTF-8 (bytes that
    // are not UTF-8 are taken as Windows-1252 already).
    struct Case {
        std::string fileName, shownName;
    };
    // Each case pairs the name on disk with the name the message must show. Each character of the
    // name becomes one byte in the message, and letters are upper-cased. The case that shows '?'
    // is a name the conversion replaces. The last case writes bytes that are not valid UTF-8 and
    // must show the same as the first case.
    for (const Case& c : std::vector<Case>{{"\xC3\xBC"
                                            "bung.txt",
                                            "\xDC"
                                            "BUNG.TXT"},
                                           {"stra\xC3\x9F"
                                            "e.txt",
                                            "STRA\xDF"
                                            "E.TXT"},
                                           {"\xC5\x93"
                                            "uvre \xC5\xA1\xC5\xBE\xC3\xBF.txt",
                                            "\x8C"
                                            "UVRE \x8A\x8E\x9F.TXT"},
                                           {"\xC5\x91.txt", "?.TXT"},
                                           {"\xFC"
                                            "bung.txt",
                                            "\xDC"
                                            "BUNG.TXT"}}) {
        SCOPED_TRACE(c.shownName);
        TempDir app;
        app.write(c.fileName, Example("swiss_open_44.txt"));
        RecordedMessages messages;
        RecordingObserver observer;
        observer.viewerStarts = false;
        AnalysisSession session;
        WindowInputs inputs;
        inputs.fileText = app.str() + "/" + c.fileName;
        inputs.appPath = app.str();
        EXPECT_EQ(AnalyzeClicked(session, inputs, messages, observer).outcome, RunOutcome::Failed);
        ASSERT_EQ(messages.shown.size(), 1u);
        // Only the first line is compared; the rest is the no-editor text checked in the viewer
        // test.
        EXPECT_EQ(messages.shown[0].substr(0, messages.shown[0].find('\n')),
                  "Error trying to open file " + c.shownName);
    }
}

TEST(ShellAnalysisRun, AWalkRootThatIsAFileIsAnErrorOfTheRunAndNothingIsShown) {
    TempDir app;
    app.write("plain", "x");
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    WindowInputs inputs;
    // The part before the last slash, a plain file, becomes the root of the walk.
    inputs.fileText = app.str() + "/plain/r9.txt";
    inputs.allFiles = true;
    inputs.selection = Selection::FromIds({11});
    inputs.appPath = app.str();
    EXPECT_EQ(AnalyzeClicked(session, inputs, messages, observer).outcome, RunOutcome::Failed);
    // The walk failure uses the same "Error trying to open file" text with the upper-cased name,
    // then the path and the system error. No report is shown.
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Error trying to open file R9.TXT\n" + app.str() +
                                                       "/plain: Not a directory"});
    EXPECT_TRUE(observer.shownReports.empty());
}

TEST(ShellAnalysisRun, TheWindowsReportPathIsTakenAsGiven) {
    // An installed program's folder is not the user's: the window passes the report's place.
    TempDir app;
    app.write("r9.txt", Example("swiss_open_44.txt"));
    app.mkdir("data");
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    WindowInputs inputs;
    inputs.fileText = "r9.txt";
    inputs.appPath = app.str();
    // reportPath in the inputs replaces the default report in the program directory, so no
    // TIEBREAK.TXT appears in app itself.
    inputs.reportPath = app.str() + "/data/TIEBREAK.TXT";
    EXPECT_EQ(AnalyzeClicked(session, inputs, messages, observer).outcome, RunOutcome::Completed);
    EXPECT_EQ(observer.shownReports, std::vector<std::string>{app.str() + "/data/TIEBREAK.TXT"});
    EXPECT_FALSE(std::filesystem::exists(app.path() / "TIEBREAK.TXT"));
    EXPECT_NE(ReadWhole(app.path() / "data/TIEBREAK.TXT").find("r9.txt"), std::string::npos);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(ShellAnalysisRun, ASecondRunDoesNotStartWhileOneIsInProgress) {
    AnalysisSession session;
    // running is the only state set. A request with valid paths is refused with AlreadyRunning,
    // with no message and no report file created.
    session.running = true;
    RecordedMessages messages;
    RecordingObserver observer;
    TempDir app;
    AnalysisRequest request = BatchRequest(app.str(), app.str());
    EXPECT_EQ(RunAnalysis(session, request, messages, observer).outcome, RunOutcome::AlreadyRunning);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(std::filesystem::exists(app.path() / "TIEBREAK.TXT"));
}

// --- all-files runs ---

// R with children A and B, A with A1 and A2, A1 with X, B with B1; one crosstable in each.
void MakeOrderTree(const TempDir& tree) {
    // The files are written deepest-first, so the report's order can come only from the walk, not
    // from creation order.
    const std::string swiss = Example("swiss_open_44.txt");
    for (const char* file : {"R/B/B1/b1.txt", "R/A/A2/a2.txt", "R/A/A1/X/x.txt", "R/A/A1/a1.txt", "R/B/b.txt",
                             "R/A/a.txt", "R/r.txt"}) {
        tree.write(file, swiss);
    }
}

TEST(ShellAnalysisRun, FilesAreAnalysedInDirectoryWalkOrder) {
    TempDir tree;
    MakeOrderTree(tree);
    TempDir out;
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    const std::string r = tree.str() + "/R";
    // Output goes to a separate tree, so the report is not one of the inputs.
    const RunResult result = RunAnalysis(session, BatchRequest(r, out.str()), messages, observer);
    EXPECT_EQ(result.outcome, RunOutcome::Completed);
    EXPECT_EQ(result.filesAnalysed, 7);
    const std::string report = ReadWhole(out.path() / "TIEBREAK.TXT");
    // Headers follow CollectDirectories' order: root, then A and B, then A's descendants, then
    // B's.
    EXPECT_EQ(HeaderLines(report),
              (std::vector<std::string>{r + "/r.txt", r + "/A/a.txt", r + "/B/b.txt", r + "/A/A1/a1.txt",
                                        r + "/A/A2/a2.txt", r + "/A/A1/X/x.txt", r + "/B/B1/b1.txt"}));
    EXPECT_NE(report.find("\r\nTotal statistics for all 7 files:\r\n"), std::string::npos);
    EXPECT_EQ(observer.started.front(), "1/7 " + r + "/r.txt");
    // fileFinished indices count from 1. The report is shown once, after the last file.
    EXPECT_EQ(observer.finished, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(observer.shownReports.size(), 1U);
}

TEST(ShellAnalysisRun, ABatchOfOneFileEndsWithItsTotals) {
    TempDir tree;
    tree.write("r9.txt", Example("swiss_open_44.txt"));
    // tiebreak.txt is left out by name and locked.txt for lacking the write bit, so r9.txt is the
    // batch's only file. The report TIEBREAK.TXT is written into the same tree.
    tree.write("tiebreak.txt", "an old report in the tree");
    tree.write("locked.txt", Example("swiss_open_44.txt"));
    MakeReadOnly(tree.path() / "locked.txt");
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    const RunResult result = RunAnalysis(session, BatchRequest(tree.str(), tree.str()), messages, observer);
    ASSERT_EQ(result.outcome, RunOutcome::Completed);
    const std::vector<std::string> lines = Lines(ReadWhole(tree.path() / "TIEBREAK.TXT"));
    ASSERT_GE(lines.size(), 8U);
    EXPECT_EQ(lines[0], "Analyzing input file: " + tree.str() + "/r9.txt");
    // Buchholz then Most Wins, as selected; the block's figures are the file's own counters.
    const auto title = std::find(lines.begin(), lines.end(), "Total statistics for all 1 files:");
    ASSERT_NE(title, lines.end());
    EXPECT_EQ(*(title - 4), "");
    EXPECT_EQ(*(title - 3), "1. Buchholz");
    EXPECT_EQ(*(title - 2), "2. Most Wins");
    EXPECT_EQ(*(title - 1), "");
    // The report must end with exactly the totals text rebuilt from the run's own counters, with a
    // file count of 1.
    const std::string expected = BatchTotalsText(Selection::FromIds({11, 3}), result.totals, 1);
    const std::string report = ReadWhole(tree.path() / "TIEBREAK.TXT");
    EXPECT_EQ(report.substr(report.size() - expected.size()), expected);
    // Makes sure the example gives at least one prediction, so an empty totals block cannot pass
    // the comparison.
    EXPECT_GT(result.totals.TotalPredicted + result.totals.TotalNotPredicted, 0);
}

TEST(ShellAnalysisRun, CancellingBetweenFilesKeepsTheFilesDoneWithoutTotals) {
    TempDir tree;
    MakeOrderTree(tree);
    TempDir out;
    // With one job and with two, the run stops after two finished files. It leaves two sections,
    // no totals and no shown report.
    for (unsigned jobs : {1U, 2U}) {
        SCOPED_TRACE(jobs);
        RecordedMessages messages;
        RecordingObserver observer;
        observer.cancelAfter = 2;
        AnalysisSession session;
        const RunResult result =
            RunAnalysis(session, BatchRequest(tree.str() + "/R", out.str(), jobs), messages, observer);
        EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
        EXPECT_EQ(result.filesAnalysed, 2);
        const std::string report = ReadWhole(out.path() / "TIEBREAK.TXT");
        EXPECT_EQ(HeaderLines(report).size(), 2U);
        EXPECT_EQ(report.find("Total statistics"), std::string::npos);
        EXPECT_TRUE(observer.shownReports.empty());
        // running is cleared on a cancelled run too, so the session can start another.
        EXPECT_FALSE(session.running);
    }
}

// The figures as data: written where the report goes, in place of it; a run that stops between
// files lists the files done, says it is not complete and has no totals.
TEST(ShellAnalysisRun, FiguresOfARunThatEndsEarlyOrCompletes) {
    TempDir tree;
    MakeOrderTree(tree);
    TempDir out;
    for (unsigned jobs : {1U, 2U}) {
        for (int cancelAfter : {2, 0}) {
            SCOPED_TRACE(std::to_string(jobs) + " jobs, cancel after " + std::to_string(cancelAfter));
            RecordedMessages messages;
            RecordingObserver observer;
            observer.cancelAfter = cancelAfter;
            AnalysisSession session;
            AnalysisRequest request = BatchRequest(tree.str() + "/R", out.str(), jobs);
            // figuresAsJson writes the figures at reportPath in place of the text report.
            request.figuresAsJson = true;
            const RunResult result = RunAnalysis(session, request, messages, observer);
            // files counts the analysed files. complete is true only when the run finished, and
            // totals is present only then.
            const test::JsonValue doc = test::JsonParser::Parse(ReadWhole(out.path() / "TIEBREAK.TXT"));
            EXPECT_EQ(doc["files"].items.size(), static_cast<size_t>(result.filesAnalysed));
            EXPECT_EQ(doc["complete"].boolean, cancelAfter == 0);
            EXPECT_EQ(doc.Has("totals"), cancelAfter == 0);
            if (cancelAfter != 0) {
                EXPECT_EQ(result.outcome, RunOutcome::Cancelled);
                EXPECT_EQ(result.filesAnalysed, 2);
                continue;
            }
            EXPECT_EQ(result.outcome, RunOutcome::Completed);
            const test::JsonValue& totals = doc["totals"];
            // Each totals field equals the RunResult counter of the same meaning.
            EXPECT_EQ(totals["files"].Int(), result.filesAnalysed);
            EXPECT_EQ(totals["predicted"].Int(), result.totals.TotalPredicted);
            EXPECT_EQ(totals["notPredicted"].Int(), result.totals.TotalNotPredicted);
            EXPECT_EQ(totals["directPredicted"].Int(), result.totals.TotalDirectPredicted);
            EXPECT_EQ(totals["directNotPredicted"].Int(), result.totals.TotalDirectNotPredicted);
            EXPECT_EQ(totals["draws"].Int(), result.totals.TotalDraws);
        }
    }
}

// A tree of good Swiss files in three notations, round robins, stopped files, a file without
// players and a wrong opponent, spread over nested directories.
void MakeMixedTree(const TempDir& tree) {
    // Ten kinds in five directories make 50 files; c/d itself holds none.
    const std::vector<std::pair<std::string, std::string>> kinds{
        {"swiss", Example("swiss_open_44.txt")},
        {"colon", Example("club_colon.txt")},
        {"ncr", Example("club_number_colour_result.txt")},
        {"snc", Example("club_sign_number_colour.txt")},
        {"rr", Example("round_robin_8.txt")},
        {"drr", Example("double_round_robin_4.txt")},
        {"stopped", Fixture("shell_stopped.txt")},
        {"nodata", Fixture("shell_no_data.txt")},
        {"wrongopp", Fixture("shell_wrong_opponent.txt")},
        {"two", Fixture("shell_two_rounds.txt")}};
    size_t shift = 0;
    for (const char* dir : {"", "a/", "a/b/", "c/", "c/d/e/"}) {
        // The kinds rotate from one directory to the next, so every worker sees different neighbours.
        for (size_t i = 0; i < kinds.size(); ++i) {
            // shift grows by 4 per directory. The first file of a/ is kind 4, rr; of a/b/ kind 8,
            // wrongopp; of c/ kind 12 % 10 = 2, ncr; of c/d/e/ kind 16 % 10 = 6, stopped.
            const auto& [kind, bytes] = kinds[(i + shift) % kinds.size()];
            // Names start with the index, so inside a directory the files sort by i, for example
            // a/0_rr.txt.
            tree.write(std::string(dir) + std::to_string(i) + "_" + kind + ".txt", bytes);
        }
        shift += 4;
    }
}

TEST(ShellAnalysisRun, TwoJobsWriteTheReportAndMessagesOfOne) {
    TempDir tree;
    MakeMixedTree(tree);
    for (const std::vector<int>& ids :
         {std::vector<int>{11, 3}, std::vector<int>{22, 2, 21, 20, 19, 6, 13}}) {
        std::vector<std::string> reports, messageLists;
        std::vector<RunResult> results;
        // Each job count writes into a fresh output tree, and every run must finish all 50 files.
        for (unsigned jobs : {1U, 2U, 3U}) {
            TempDir out;
            RecordedMessages messages;
            RecordingObserver observer;
            AnalysisSession session;
            AnalysisRequest request = BatchRequest(tree.str(), out.str(), jobs);
            request.selection = Selection::FromIds(ids);
            results.push_back(RunAnalysis(session, request, messages, observer));
            reports.push_back(ReadWhole(out.path() / "TIEBREAK.TXT"));
            std::string joined;
            for (const std::string& text : messages.shown) joined += text + "\n";
            messageLists.push_back(joined);
            EXPECT_EQ(observer.finished.size(), 50U);
        }
        // The single-job run is the reference. It completes, covers all 50 files and counts
        // stopped files from the fixtures.
        EXPECT_EQ(results[0].outcome, RunOutcome::Completed);
        EXPECT_EQ(results[0].filesAnalysed, 50);
        EXPECT_GT(results[0].filesStopped, 0);
        EXPECT_NE(reports[0].find("Total statistics for all 50 files:"), std::string::npos);
        // Two and three jobs must give byte-identical reports, the same messages in the same
        // order, and the same counters.
        for (size_t i = 1; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i], reports[0]);
            EXPECT_EQ(messageLists[i], messageLists[0]);
            EXPECT_EQ(results[i].filesStopped, results[0].filesStopped);
            EXPECT_EQ(results[i].totals.TotalPredicted, results[0].totals.TotalPredicted);
            EXPECT_EQ(results[i].totals.TotalDraws, results[0].totals.TotalDraws);
        }
    }
}

TEST(ShellAnalysisRun, AFileSectionDoesNotDependOnTheFileBeforeIt) {
    // With two rounds and two cut, no round lies in the before stage: Pepechuy, Kalveron2 and
    // Rincewind1 then write no before value. What the previous file left there must not decide
    // the combined verdicts, or a worker's report would depend on which file it read before.
    TempDir alone, after;
    // alone holds only b.txt. after also has a.txt, which comes first in name order, so there
    // b.txt is analysed after a full Swiss file.
    alone.write("b.txt", Fixture("shell_two_rounds.txt"));
    after.write("a.txt", Example("swiss_open_44.txt"));
    after.write("b.txt", Fixture("shell_two_rounds.txt"));
    // Returns b.txt's text from just after its header up to the first "1. Pepechuy" in the report.
    // This assumes the header is present.
    auto sectionOfB = [](const TempDir& tree) {
        RecordedMessages messages;
        RecordingObserver observer;
        AnalysisSession session;
        AnalysisRequest request = BatchRequest(tree.str(), tree.str());
        request.selection = Selection::FromIds({22, 19, 18});
        EXPECT_EQ(RunAnalysis(session, request, messages, observer).outcome, RunOutcome::Completed);
        const std::string report = ReadWhole(tree.path() / "TIEBREAK.TXT");
        const std::string header = "Analyzing input file: " + tree.str() + "/b.txt\r\n";
        const size_t start = report.find(header) + header.size();
        return report.substr(start, report.find("1. Pepechuy") - start);
    };
    const std::string expected = sectionOfB(alone);
    EXPECT_EQ(expected, "\r\n\r\n");  // nothing predicted: the closing blank line, then the totals' first
    EXPECT_EQ(sectionOfB(after), expected);
}

TEST(ShellAnalysisRun, TheWindowModelCarriesOverBetweenRunsOfOneSession) {
    // A single-file run uses the session's model; a second session starts from an empty one.
    TempDir app;
    app.write("r9.txt", Example("swiss_open_44.txt"));
    RecordedMessages messages;
    RecordingObserver observer;
    AnalysisSession session;
    WindowInputs inputs;
    inputs.fileText = app.str() + "/r9.txt";
    inputs.appPath = app.str();
    // A completed single-file run leaves the session's worker holding the model read from the
    // example, with a PlayerCount of 44.
    ASSERT_EQ(AnalyzeClicked(session, inputs, messages, observer).outcome, RunOutcome::Completed);
    EXPECT_EQ(session.worker.model->PlayerCount, 44);
}

// --- the report file ---

// Reads the report whenever a file begins: the previous report must still be there, whole.
class ReportReadingObserver : public RecordingObserver {
  public:
    explicit ReportReadingObserver(std::filesystem::path report) : report_(std::move(report)) {}
    // Calls the base first so started still fills, then takes a copy of the report as it stands
    // when that file begins.
    void fileStarted(int index, int count, const std::string& directory,
                     const std::string& fileName) override {
        RecordingObserver::fileStarted(index, count, directory, fileName);
        seen.push_back(ReadWhole(report_));
    }
    std::vector<std::string> seen;

  private:
    std::filesystem::path report_;
};

TEST(ShellAnalysisRun, ThePreviousReportStaysWholeUntilTheNewOneTakesItsPlace) {
    TempDir tree;
    MakeOrderTree(tree);
    TempDir out;
    out.write("TIEBREAK.TXT", "previous report");
    // The mode 0604 is set once. Every round requires the new report to carry it, so replacing the
    // report must keep the old file's permissions.
    chmod((out.path() / "TIEBREAK.TXT").c_str(), 0604);
    for (unsigned jobs : {1U, 2U}) {
        SCOPED_TRACE(jobs);
        // The content is restored each round; after the first round the file holds the previous
        // run's report.
        out.write("TIEBREAK.TXT", "previous report");
        RecordedMessages messages;
        ReportReadingObserver observer(out.path() / "TIEBREAK.TXT");
        AnalysisSession session;
        const RunResult result =
            RunAnalysis(session, BatchRequest(tree.str() + "/R", out.str(), jobs), messages, observer);
        EXPECT_EQ(result.outcome, RunOutcome::Completed);
        // At least three starts are required, so snapshots are taken after files have already
        // finished.
        ASSERT_GE(observer.seen.size(), 3U);
        for (const std::string& seen : observer.seen) EXPECT_EQ(seen, "previous report");
        const std::string report = ReadWhole(out.path() / "TIEBREAK.TXT");
        // One header per started file.
        EXPECT_EQ(HeaderLines(report).size(), observer.seen.size());
        EXPECT_NE(report.find("Total statistics"), std::string::npos);
        struct stat info {};
        ASSERT_EQ(stat((out.path() / "TIEBREAK.TXT").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0604U);
        // Nothing is left beside the report.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(ShellAnalysisRun, AReportThatIsAFileTheRunReadsIsRefusedBeforeAnythingIsWritten) {
    namespace fs = std::filesystem;
    TempDir dir;
    const std::string crosstable = Example("club_colon.txt");
    dir.write("in.txt", crosstable);
    dir.write("tree/a.txt", crosstable);
    dir.write("tree/sub/b.txt", crosstable);
    // A symlink and a hard link give two more names for files the run could read.
    fs::create_symlink(dir.path() / "in.txt", dir.path() / "link_to_in");
    fs::create_hard_link(dir.path() / "tree/sub/b.txt", dir.path() / "hard_b");
    const std::string d = dir.str();
    struct Case {
        bool allFiles;
        std::string directory;
        std::string fileName;
        std::string report;
        std::string input;  // as the message names it
    };
    // Cases: the report is the input itself; a link to the input; the target of a linked input; a
    // file of the walked tree; and a hard link to a tree file. The message names the input as the
    // run reads it: the link's own path when the link is the input, and the tree path for the hard
    // link.
    for (const Case& c : std::vector<Case>{
             {false, d, "in.txt", d + "/in.txt", d + "/in.txt"},
             {false, d, "in.txt", d + "/link_to_in", d + "/in.txt"},
             {false, d, "link_to_in", d + "/in.txt", d + "/link_to_in"},
             {true, d + "/tree", "", d + "/tree/sub/b.txt", d + "/tree/sub/b.txt"},
             {true, d + "/tree", "", d + "/hard_b", d + "/tree/sub/b.txt"},
         }) {
        SCOPED_TRACE(c.report);
        AnalysisRequest request;
        request.directory = c.directory;
        request.fileName = c.fileName;
        request.allFiles = c.allFiles;
        request.reportPath = c.report;
        request.selection = Selection::FromIds({11});
        RecordedMessages messages;
        RecordingObserver observer;
        AnalysisSession session;
        // ReportIsInput is decided before any file starts. Every file keeps its content, and the
        // link stays a link.
        EXPECT_EQ(RunAnalysis(session, request, messages, observer).outcome, RunOutcome::ReportIsInput);
        EXPECT_EQ(messages.shown, std::vector<std::string>{ReportIsInputText(c.report, c.input)});
        EXPECT_TRUE(observer.started.empty());
        for (const char* file : {"in.txt", "tree/a.txt", "tree/sub/b.txt", "hard_b", "link_to_in"})
            EXPECT_EQ(ReadWhole(dir.path() / file), crosstable) << file;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "link_to_in"));
    }
    // The fixed wording, with the report first and the input second.
    EXPECT_EQ(ReportIsInputText("out.txt", "dir/in.txt"),
              "The report out.txt is the input file dir/in.txt: the report would replace it. Choose another "
              "report file.");
}

TEST(ShellAnalysisRun, AFileNameCannotForgeAReportLine) {
    TempDir tree;
    // The name holds CR, LF and an escape byte, which a header line could otherwise carry into the
    // report.
    const std::string name = "x\r\nAnalyzing input file: forged\x1b.txt";
    tree.write(name, Example("club_colon.txt"));
    TempDir out;
    for (const bool allFiles : {false, true}) {
        SCOPED_TRACE(allFiles);
        AnalysisRequest request = BatchRequest(tree.str(), out.str());
        request.allFiles = allFiles;
        request.fileName = name;
        RecordedMessages messages;
        RecordingObserver observer;
        AnalysisSession session;
        EXPECT_EQ(RunAnalysis(session, request, messages, observer).outcome, RunOutcome::Completed);
        const std::string report = ReadWhole(out.path() / "TIEBREAK.TXT");
        // Each control byte shows as '?', so the report has one header and no escape byte in both
        // single-file and all-files runs.
        EXPECT_EQ(HeaderLines(report),
                  std::vector<std::string>{tree.str() + "/x??Analyzing input file: forged?.txt"});
        EXPECT_EQ(report.find('\x1b'), std::string::npos);
    }
}

TEST(ShellAnalysisRun, TheCommandLineIsToldWhatFailedAndWhy) {
    TempDir dir;
    dir.write("club.txt", Example("club_colon.txt"));
    dir.write("plain", "x");
    // Creating a character device needs privilege. If mknod fails, the full-device case is not
    // added.
    const bool ownFullDevice = mknod((dir.str() + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    struct Case {
        bool allFiles;
        std::string directory;
        std::string report;
        RunOutcome outcome;
        std::string message;
    };
    // With commandLineMessages the message is one line: "cannot write" or "cannot list directory",
    // then the path and the system's error text. A report that cannot be opened gives
    // OutputFileInUse; a listing or write failure gives Failed.
    std::vector<Case> cases{
        {false, dir.str(), dir.str() + "/missing/out.txt", RunOutcome::OutputFileInUse,
         "cannot write " + dir.str() + "/missing/out.txt: No such file or directory"},
        {false, dir.str(), dir.str() + "/plain/out.txt", RunOutcome::OutputFileInUse,
         "cannot write " + dir.str() + "/plain/out.txt: Not a directory"},
        {true, dir.str() + "/plain", dir.str() + "/out.txt", RunOutcome::Failed,
         "cannot list directory " + dir.str() + "/plain: Not a directory"},
    };
    if (ownFullDevice) {
        cases.push_back({false, dir.str(), dir.str() + "/full", RunOutcome::Failed,
                         "cannot write " + dir.str() + "/full: No space left on device"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        AnalysisRequest request;
        request.directory = c.directory;
        request.fileName = "club.txt";
        request.allFiles = c.allFiles;
        request.reportPath = c.report;
        request.reportLabel = c.report;
        // reportLabel is the name shown in messages; here it equals the report path, so messages
        // carry the full path.
        request.commandLineMessages = true;
        request.selection = Selection::FromIds({11});
        RecordedMessages messages;
        RecordingObserver observer;
        AnalysisSession session;
        EXPECT_EQ(RunAnalysis(session, request, messages, observer).outcome, c.outcome);
        EXPECT_EQ(messages.shown, std::vector<std::string>{c.message});
    }
    // After the failed write the node must still be a character device, not replaced by a regular
    // file.
    if (ownFullDevice) {
        struct stat info {};
        ASSERT_EQ(stat((dir.str() + "/full").c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
}

// A file that is in is handed over although the files after it, which the pool would like to
// gather with it, are still being analysed: the progress of a run of long files must not wait
// for the files ahead. The later files are held until the first has been taken; a watchdog lets
// them go after a few seconds so that a pool that waits for them fails the test instead of
// hanging it.
TEST(ShellWorkerPool, AFileThatIsInIsTakenWhileTheFilesAfterItRun) {
    // mutex, released and release hold back every index except 0 until letGo runs or the watchdog
    // fires.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    auto letGo = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        released.notify_all();
    };
    std::atomic<bool> byWatchdog{false};
    // Twelve indices, each result's text being its own index. Index 0 returns after 100 ms, while
    // the others block until release is set.
    WorkerPool pool(12, 2, [&](AnalysisWorker&, size_t index, Messages&) {
        FileResult result;
        result.text = std::to_string(index);
        if (index == 0) {
            // Long enough for the take to be waiting already when the file comes in.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return result;
        }
        std::unique_lock<std::mutex> lock(mutex);
        released.wait(lock, [&] { return release; });
        return result;
    });
    // wait_for with a predicate returns false only on a timeout with release still false. The
    // watchdog then records that it, not the test, let the files go.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!released.wait_for(lock, std::chrono::seconds(5), [&] { return release; })) {
            byWatchdog = true;
            release = true;
            lock.unlock();
            released.notify_all();
        }
    });
    // Take(0) must return while indices 1 to 11 are still held. byWatchdog is atomic because the
    // watchdog thread sets it while this thread reads it.
    const FileResult first = pool.Take(0);
    // Read before letGo: if Take returned only after the watchdog's release, this is false.
    const bool heldWhenTaken = !byWatchdog;
    letGo();
    watchdog.join();
    EXPECT_TRUE(heldWhenTaken) << "the first file was handed over only once the later ones were let go";
    EXPECT_EQ(first.text, "0");
    // Once released, each later index is taken in order and carries its own text.
    for (size_t k = 1; k < 12; ++k) EXPECT_EQ(pool.Take(k).text, std::to_string(k));
}

}  // namespace
}  // namespace tiebreak
