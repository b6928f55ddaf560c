// The study: every method's row equals the totals of an all-files run with that method alone;
// intervals, ranking, paired counts, break-downs and shards.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "output/study.h"
#include "shell/analysis_run.h"
#include "shell/study_run.h"
#include "shell_support.h"
#include "support/mixed_files.h"

namespace tiebreak {
namespace {

using testing::MixedFiles;
using testing::NamedFile;

class QuietMessages : public Messages {
  public:
    void show(const std::string&) override {}
};

class QuietObserver : public RunObserver {
  public:
    bool showReport(const std::string&) override { return true; }
};

// The mixed files in three directories, each in another order, so that every file follows other
// neighbours in the model a worker reuses.
void WriteMixedTree(const test::TempDir& tree) {
    const std::vector<NamedFile> files = MixedFiles();
    size_t shift = 0;
    for (const char* dir : {"", "a/", "a/b/"}) {
        for (size_t i = 0; i < files.size(); ++i) {
            const NamedFile& file = files[(i + shift) % files.size()];
            tree.write(std::string(dir) + (i < 10 ? "0" : "") + std::to_string(i) + "_" + file.name,
                       file.bytes);
        }
        shift += 5;
    }
}

// Lists the ids 1 to TiebreakCount in ascending order. Position i in a study row then matches id
// ids[i].
std::vector<uint8_t> AllMethods() {
    std::vector<uint8_t> ids;
    for (int id = 1; id <= TiebreakCount; ++id) ids.push_back(static_cast<uint8_t>(id));
    return ids;
}

// Runs one ordinary all-files analysis of the tree with a single method and one job. It writes the
// report into a temporary directory. The study's cut and unplayed options are copied in, so both
// runs count under the same rules.
RunResult AllFilesRun(const std::string& tree, const StudyOptions& options, int id) {
    test::TempDir out;
    QuietMessages messages;
    QuietObserver observer;
    AnalysisSession session;
    AnalysisRequest request;
    request.directory = tree;
    request.fileName = "ignored.txt";
    request.allFiles = true;
    request.reportPath = out.str() + "/TIEBREAK.TXT";
    request.selection = Selection::FromIds({id});
    request.options.RoundsToCutText = options.roundsToCutText;
    request.options.UnplayedAsAverage = options.unplayedAverage;
    request.jobs = 1;
    return RunAnalysis(session, request, messages, observer);
}

// The cancel flag is never set. EXPECT rather than ASSERT lets a failed study still hand back its
// table, so the caller goes on and reports further differences.
StudyTable Study(const std::vector<std::string>& paths, const StudyOptions& options, unsigned jobs) {
    StudyObserver observer;
    const std::atomic<bool> cancel{false};
    StudyResult result = RunStudy({options, paths, jobs}, observer, cancel);
    EXPECT_EQ(result.outcome, StudyOutcome::Completed) << result.problem;
    return result.table;
}

// The rounds-to-cut setting as the study takes it, as text, and whether unplayed games count as
// average.
struct ConsistencyCase {
    const char* roundsToCut;
    bool unplayedAverage;
};

class StudyConsistencyTest : public ::testing::TestWithParam<ConsistencyCase> {};

TEST_P(StudyConsistencyTest, EveryRowEqualsTheTotalsOfAnAllFilesRunWithThatMethodAlone) {
    test::TempDir tree;
    WriteMixedTree(tree);
    StudyOptions options;
    options.methods = AllMethods();
    options.roundsToCutText = GetParam().roundsToCut;
    options.unplayedAverage = GetParam().unplayedAverage;
    // Two workers here, against one-job analysis runs below, so the comparison also covers the
    // worker split.
    const StudyTable table = Study({tree.str()}, options, 2);
    const StudyGroup& all = table.total();
    int64_t predictedEverywhere = 0;
    for (size_t i = 0; i < options.methods.size(); ++i) {
        const int id = options.methods[i];
        SCOPED_TRACE("tiebreak " + std::to_string(id));
        const RunResult run = AllFilesRun(tree.str(), options, id);
        ASSERT_EQ(run.outcome, RunOutcome::Completed);
        EXPECT_EQ(all.filesAnalysed, run.filesAnalysed);
        // Row i of the total group belongs to options.methods[i], because the study keeps the
        // order the methods were given in.
        const MethodCounts& row = all.methods[i];
        EXPECT_EQ(row.predicted, run.totals.TotalPredicted);
        EXPECT_EQ(row.notPredicted, run.totals.TotalNotPredicted);
        EXPECT_EQ(row.directPredicted, run.totals.TotalDirectPredicted);
        EXPECT_EQ(row.directNotPredicted, run.totals.TotalDirectNotPredicted);
        EXPECT_EQ(row.draws, run.totals.TotalDraws);
        predictedEverywhere += row.predicted;
    }
    // The tree has Swiss files with verdicts, so a row of zeros everywhere would be a fault.
    EXPECT_GT(predictedEverywhere, 0);
    // The mixed files include at least one that the study stops on; a zero here means stopped
    // files are not being counted.
    EXPECT_GT(all.filesStopped, 0);
    // Paired counts: what i predicted and j did not, less the reverse, is i's total less j's.
    const size_t n = options.methods.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            EXPECT_EQ(all.onlyFirst[i * n + j] - all.onlyFirst[j * n + i],
                      all.methods[i].predicted - all.methods[j].predicted)
                << i << " " << j;
        }
    }
}

// Two settings are checked: cut 2 with unplayed games scored, and cut 1 with unplayed games as
// average. The name generator joins them into test names such as "Cut2UnplayedScored".
INSTANTIATE_TEST_SUITE_P(Options, StudyConsistencyTest,
                         ::testing::Values(ConsistencyCase{"2", false}, ConsistencyCase{"1", true}),
                         [](const ::testing::TestParamInfo<ConsistencyCase>& param) {
                             return std::string("Cut") + param.param.roundsToCut +
                                    (param.param.unplayedAverage ? "UnplayedAverage" : "UnplayedScored");
                         });

// Methods are given out of id order and grouped by size. One and three workers must give equal
// tables. Each of the three directories holds every mixed file once, so three times the list is
// read.
TEST(StudyRunTest, AnyNumberOfWorkersGivesTheSameTable) {
    test::TempDir tree;
    WriteMixedTree(tree);
    StudyOptions options;
    options.methods = {11, 5, 20, 21, 2};
    options.grouping = StudyGrouping::Size;
    const StudyTable one = Study({tree.str()}, options, 1);
    EXPECT_EQ(Study({tree.str()}, options, 3), one);
    EXPECT_EQ(one.total().filesAnalysed, static_cast<int64_t>(3 * MixedFiles().size()));
}

// The paths overlap: the whole tree, its subdirectory "a" and the root's 00_ file. The table must
// still equal a run over the tree alone, so each file is counted once.
TEST(StudyRunTest, AFileReachedByTwoPathsIsReadOnce) {
    test::TempDir tree;
    WriteMixedTree(tree);
    StudyOptions options;
    options.methods = {11};
    const StudyTable twice =
        Study({tree.str(), tree.str() + "/a", tree.str() + "/00_" + MixedFiles()[0].name}, options, 1);
    EXPECT_EQ(twice, Study({tree.str()}, options, 1));
}

// A path that does not exist makes the whole study fail. The problem text must name that path.
TEST(StudyRunTest, AMissingPathFailsTheStudy) {
    StudyObserver observer;
    const std::atomic<bool> cancel{false};
    StudyOptions options;
    options.methods = {11};
    const StudyResult result = RunStudy({options, {"/nonexistent/tree"}, 1}, observer, cancel);
    EXPECT_EQ(result.outcome, StudyOutcome::Failed);
    EXPECT_NE(result.problem.find("/nonexistent/tree"), std::string::npos);
}

// The observer raises the cancel flag when the first file is done. With one worker, the run ends
// as cancelled after exactly one analysed and reported file.
TEST(StudyRunTest, ACancelledStudyStopsBeforeTakingAnotherFile) {
    test::TempDir tree;
    WriteMixedTree(tree);
    struct CancelAfterFirst : StudyObserver {
        std::atomic<bool>* cancel = nullptr;
        int seen = 0;
        void fileDone(int, int, const BatchFile&, const std::vector<std::string>&) override {
            ++seen;
            cancel->store(true);
        }
    } observer;
    std::atomic<bool> cancel{false};
    observer.cancel = &cancel;
    StudyOptions options;
    options.methods = {11};
    const StudyResult result = RunStudy({options, {tree.str()}, 1}, observer, cancel);
    EXPECT_EQ(result.outcome, StudyOutcome::Cancelled);
    EXPECT_EQ(result.table.total().filesAnalysed, 1);
    EXPECT_EQ(observer.seen, 1);
}

// k predicted out of n compared. The tolerance 5e-5 matches values rounded to four decimals. With
// n = 0 there is neither an interval nor a share.
TEST(StudyStatisticsTest, WilsonIntervalsOfKnownCases) {
    struct Case {
        int64_t k, n;
        double low, high;
    };
    // Values from the closed form with z = 1.96, to four decimals.
    for (const Case& c : {Case{0, 10, 0.0, 0.2775}, Case{5, 10, 0.2366, 0.7634}, Case{10, 10, 0.7225, 1.0},
                          Case{81, 100, 0.7222, 0.8749}, Case{1, 1, 0.2065, 1.0}}) {
        SCOPED_TRACE(std::to_string(c.k) + "/" + std::to_string(c.n));
        const auto interval = WilsonInterval(c.k, c.n);
        ASSERT_TRUE(interval.has_value());
        EXPECT_NEAR(interval->low, c.low, 5e-5);
        EXPECT_NEAR(interval->high, c.high, 5e-5);
    }
    EXPECT_FALSE(WilsonInterval(0, 0).has_value());
    EXPECT_FALSE(Share(0, 0).has_value());
}

// Each pair is predicted then not predicted, so the share is p/(p+n). {2,1} and {4,2} give equal
// shares, and the earlier one stays first. {0,0} has no comparisons and goes last.
TEST(StudyStatisticsTest, RankingComparesSharesExactlyAndPutsMethodsWithoutComparisonsLast) {
    StudyGroup group;
    group.methods = {{0, 0}, {2, 1}, {4, 2}, {3, 1}, {1, 9}};
    // 3/4 first; 2/3 and 4/6 are equal and keep their order; 1/10; nothing compared last.
    EXPECT_EQ(RankedMethods(group), (std::vector<size_t>{3, 1, 2, 4, 0}));
}

// Each inner vector is one method's verdicts per decision. Method 0 predicted decisions 1 and 3
// where method 1 did not, giving entry 1 the value 2. The empty third row counts as predicting
// nothing, so entry 2 is method 0's three predictions and entry 5 is method 1's two.
TEST(StudyStatisticsTest, PairedCountsCountWhatOneMethodPredictedAndTheOtherDidNot) {
    std::vector<int64_t> onlyFirst(9);
    // The third method counted nothing in this file: its row is empty.
    AddPairedCounts({{true, true, false, true}, {true, false, true, false}, {}}, onlyFirst);
    EXPECT_EQ(onlyFirst, (std::vector<int64_t>{0, 2, 3, 1, 0, 2, 0, 0, 0}));
}

// The arguments after the grouping are rounds, players and a kind code. Here 0 gives no kind
// label, 1 gives round robin and 2 gives double round robin. Size bands are bounded, so 10 falls
// in 1-10 and 501 opens the last band. No grouping gives an empty label.
TEST(StudyStatisticsTest, GroupsByRoundsSizeAndKind) {
    EXPECT_EQ(GroupKeyOf(StudyGrouping::Rounds, 9, 40, 0).label, "9 rounds");
    EXPECT_EQ(GroupKeyOf(StudyGrouping::Size, 9, 40, 0).label, "21-50 players");
    EXPECT_EQ(GroupKeyOf(StudyGrouping::Size, 9, 10, 0).label, "1-10 players");
    EXPECT_EQ(GroupKeyOf(StudyGrouping::Size, 9, 501, 0).label, "501 players or more");
    EXPECT_EQ(GroupKeyOf(StudyGrouping::Kind, 7, 8, 1).label, "Round robin");
    EXPECT_EQ(GroupKeyOf(StudyGrouping::Kind, 6, 4, 2).label, "Double round robin");
    EXPECT_EQ(GroupKeyOf(StudyGrouping::None, 6, 4, 2).label, "");
}

// A table of two files with hand-made counts.
StudyTable HandMadeTable(StudyGrouping grouping) {
    StudyOptions options;
    options.methods = {11, 3};
    options.grouping = grouping;
    StudyTable table(options);
    FileStudy a = EmptyFileStudy(options);
    a.key = GroupKeyOf(grouping, 9, 40, 0);
    a.methods = {{7, 3, 10, 6, 4, 1, 40}, {5, 5, 9, 7, 4, 1, 40}};
    a.onlyFirst = {0, 4, 2, 0};
    FileStudy b = EmptyFileStudy(options);
    b.key = GroupKeyOf(grouping, 5, 12, 0);
    b.stopped = true;
    b.methods = {{1, 2, 0, 0, 1, 1, 12}, {3, 0, 1, 0, 0, 1, 12}};
    b.onlyFirst = {0, 0, 2, 0};
    table.AddFile(a);
    table.AddFile(b);
    return table;
}

TEST(StudyOutputTest, TextShowsCountsSharesIntervalsAndPairedCountsByRank) {
    // Both methods reach 8 of 13, so the first one given, id 11, takes rank 1. Its Wilson interval
    // for 8/13 is 35.5-82.3%, and its direct share is 10/16. Without grouping no block headed by a
    // rounds label appears.
    const std::string text = StudyText(HandMadeTable(StudyGrouping::None));
    // Most Wins 8/13 = 61.54% ranks above Buchholz 8/13 ... equal: the order given holds.
    EXPECT_NE(text.find("Files read: 2 (stopped: 1)"), std::string::npos) << text;
    EXPECT_NE(text.find("   1  Buchholz"), std::string::npos) << text;
    EXPECT_NE(text.find("8/13     61.54%  35.5-82.3%"), std::string::npos) << text;
    EXPECT_NE(text.find("10/16     62.50%"), std::string::npos) << text;
    EXPECT_EQ(text.find("rounds\n"), std::string::npos);
}

TEST(StudyOutputTest, TheBreakDownAddsOneBlockPerGroup) {
    const std::string none = StudyText(HandMadeTable(StudyGrouping::None));
    // Group blocks come in ascending key order, so the 5-round block holding only the stopped file
    // b comes first.
    const std::string rounds = StudyText(HandMadeTable(StudyGrouping::Rounds));
    EXPECT_NE(rounds.find("\n5 rounds\nFiles read: 1 (stopped: 1)"), std::string::npos) << rounds;
    EXPECT_NE(rounds.find("\n9 rounds\nFiles read: 1 (stopped: 0)"), std::string::npos) << rounds;
    EXPECT_LT(rounds.find("\n5 rounds\n"), rounds.find("\n9 rounds\n"));
    EXPECT_EQ(none.find(" rounds\n"), std::string::npos);
    // In the 11-20 players group only file b counts. There Most Wins has 3/3 against Buchholz's
    // 1/3, so it ranks first, with 1 draw.
    const std::string csv = StudyCsv(HandMadeTable(StudyGrouping::Size));
    EXPECT_NE(csv.find("\n11-20 players,1,1,1,3,most-wins,Most Wins,3,0,1,"), std::string::npos) << csv;
}

TEST(StudyOutputTest, CsvAndJsonCarryEveryCount) {
    const StudyTable table = HandMadeTable(StudyGrouping::None);
    // The header ends with one paired column per method, named by its command-line name in the
    // order given. A method's own column stays empty.
    const std::string csv = StudyCsv(table);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "group,files_read,files_stopped,rank,id,cli_name,name,predicted,not_predicted,predicted_share,"
              "predicted_low,predicted_high,direct_predicted,direct_not_predicted,direct_share,direct_low,"
              "direct_high,draws,files,players,predicted_where_not:buchholz,predicted_where_not:most-wins");
    // Shares are written at full double precision: 8/13 gives 0.6153846153846154, and the direct
    // 10/16 gives 0.625.
    EXPECT_NE(csv.find("\nall,2,1,1,11,buchholz,Buchholz,8,5,0.6153846153846154,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",10,6,0.625,"), std::string::npos) << csv;
    // The Buchholz row ends with draws 5, files 2, players 52, an empty own column and 4 predicted
    // where Most Wins did not.
    EXPECT_NE(csv.find(",5,2,52,,4\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",4,2,52,4,\n"), std::string::npos) << csv;
    const std::string json = StudyJson(table);
    EXPECT_NE(json.find("\"predicted\": 8, \"not_predicted\": 5, \"predicted_share\": 0.6153846153846154"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"predicted_where_other_did_not\": {\"most-wins\": 4}"), std::string::npos) << json;
}

// A shard must round-trip to an equal table, both without grouping and with group blocks.
TEST(StudyShardTest, AShardReadsBackAsTheSameTable) {
    for (const StudyGrouping grouping : {StudyGrouping::None, StudyGrouping::Rounds}) {
        const StudyTable table = HandMadeTable(grouping);
        std::string error;
        const auto back = ParseStudyShard(StudyShardJson(table), error);
        ASSERT_TRUE(back.has_value()) << error;
        EXPECT_EQ(*back, table);
    }
}

// Add refuses a table with another grouping or another cut, and a refused Add leaves the table
// unchanged. An empty table with the same options is accepted.
TEST(StudyShardTest, ShardsOfOtherOptionsAreRefused) {
    StudyTable table = HandMadeTable(StudyGrouping::None);
    StudyTable other = HandMadeTable(StudyGrouping::Kind);
    EXPECT_FALSE(table.Add(other));
    EXPECT_EQ(table, HandMadeTable(StudyGrouping::None));
    StudyOptions cut = table.options();
    cut.roundsToCutText = "1";
    EXPECT_FALSE(table.Add(StudyTable(cut)));
    EXPECT_TRUE(table.Add(StudyTable(table.options())));
}

TEST(StudyShardTest, TextsThatAreNoShardAreRefusedWithTheReason) {
    const std::string good = StudyShardJson(HandMadeTable(StudyGrouping::None));
    struct Case {
        std::string text;
        std::string reason;
    };
    // Each edit replaces the six characters "[8, 5," at their first match in the shard. It turns a
    // valid count row into a negative count, a fraction or a row one count short.
    std::string negative = good;
    negative.replace(negative.find("[8, 5,"), 6, "[-8, 5,");
    std::string fraction = good;
    fraction.replace(fraction.find("[8, 5,"), 6, "[8.5, 5,");
    std::string shortRow = good;
    shortRow.replace(shortRow.find("[8, 5,"), 6, "[5,");
    for (const Case& c : {Case{"{}", "missing \"format\""}, Case{"[1]", "not a study shard"},
                          Case{good.substr(0, good.size() / 2), "at byte"}, Case{negative, "a count below 0"},
                          Case{fraction, "expected a whole number"}, Case{shortRow, "wrong length"},
                          Case{good + "x", "text after the end"}}) {
        std::string error;
        EXPECT_FALSE(ParseStudyShard(c.text, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The second tree holds a generated file in a subdirectory and a copy of the first mixed file.
// Adding the parsed shard of the first tree, made with two workers, must give the same output in
// every format as one study over both trees.
TEST(StudyShardTest, TwoShardsAddUpToTheRunOverBothTrees) {
    test::TempDir first;
    test::TempDir second;
    WriteMixedTree(first);
    second.write("g/x.txt", testing::Generated(30, 7, Notation::Colon, 11, 0.05));
    second.write("y.txt", MixedFiles()[0].bytes);
    StudyOptions options;
    options.methods = AllMethods();
    options.grouping = StudyGrouping::Kind;
    StudyTable merged = Study({second.str()}, options, 1);
    std::string error;
    const auto shard = ParseStudyShard(StudyShardJson(Study({first.str()}, options, 2)), error);
    ASSERT_TRUE(shard.has_value()) << error;
    ASSERT_TRUE(merged.Add(*shard));
    const StudyTable single = Study({first.str(), second.str()}, options, 1);
    for (const StudyFormat format : {StudyFormat::Text, StudyFormat::Csv, StudyFormat::Json}) {
        EXPECT_EQ(FormatStudy(merged, format), FormatStudy(single, format));
    }
}

}  // namespace
}  // namespace tiebreak
