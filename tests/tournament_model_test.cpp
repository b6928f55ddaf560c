// The reset between files: a file's section must not depend on the file the same model read
// before it, whatever way either file ended.
#include "model/tournament_model.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "methods/method_workspace.h"
#include "report/report_file.h"
#include "shell_support.h"
#include "support/mixed_files.h"
#include "support/model_test_support.h"

namespace tiebreak {
namespace {

using testing::MixedFiles;
using testing::NamedFile;
using testing::RecordingMessages;

// One setting of the test: the name that labels its instance, the ids selected in their order, the
// rounds-to-cut text as typed, and whether unplayed rounds count as average.
struct Config {
    const char* name;
    std::vector<int> ids;
    const char* roundsToCut;
    bool average;
};

// Four settings, built once and kept in a function static: all 22 ids in reverse order with cut 2,
// all 22 in a mixed order with cut 1 and the average rule, two ids with cut 3, and no id selected
// under the average rule.
const std::vector<Config>& Configs() {
    static const std::vector<Config> configs = {
        {"All22",
         {22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         "2",
         false},
        {"All22CutOneAverage",
         {2, 20, 21, 1, 18, 19, 22, 10, 12, 13, 14, 15, 16, 3, 4, 5, 6, 7, 8, 9, 11, 17},
         "1",
         true},
        {"BuchholzMostWinsCutThree", {11, 3}, "3", false},
        {"NoneSelectedAverage", {}, "2", true},
    };
    return configs;
}

// Everything one file leaves for the report and the front end.
struct Section {
    // The defaults are overwritten by Worker::Analyse; a section built any other way compares on
    // them.
    ReadStatus read = ReadStatus::Read;
    ReportStatus report = ReportStatus::Written;
    std::string text;
    std::vector<std::string> messages;
    BatchCounters counters;

    // The counters are compared through the five totals named here rather than as a whole, so only
    // these totals have to match between a file read alone and the same file read after another.
    bool operator==(const Section& other) const {
        return read == other.read && report == other.report && text == other.text &&
               messages == other.messages && counters.TotalPredicted == other.counters.TotalPredicted &&
               counters.TotalNotPredicted == other.counters.TotalNotPredicted &&
               counters.TotalDirectPredicted == other.counters.TotalDirectPredicted &&
               counters.TotalDirectNotPredicted == other.counters.TotalDirectNotPredicted &&
               counters.TotalDraws == other.counters.TotalDraws;
    }
};

// One worker: a model and workspace that read file after file.
class Worker {
  public:
    // The selection and the options are fixed when the worker is made and stay the same for every
    // file it reads, so only the model and the workspace carry anything from one file to the next.
    explicit Worker(const Config& config) : selection_(Selection::FromIds(config.ids)) {
        options_.RoundsToCutText = config.roundsToCut;
        options_.UnplayedAsAverage = config.average;
    }

    // The section in both modes: single-file (the whole section) and all-files (with the counters).
    Section Analyse(const std::string& directory, const std::string& name) {
        // Each call takes a new recorder, so the messages of the section are only those of this
        // file, from its reading and both reports.
        Section section;
        RecordingMessages messages;
        section.read =
            ReadInputFile(ReadContext{*model_, *workspace_, selection_, options_, messages}, directory, name);
        // The same model is reported twice, first in single-file mode into this string and then in
        // all-files mode into the section with its counters; both reports must end with the same
        // status.
        std::string single;
        const ReportStatus singleStatus =
            ReportFile(ReportContext{*model_, selection_, true, messages}, directory, name, single).status;
        const ReportResult batch =
            ReportFile(ReportContext{*model_, selection_, false, messages}, directory, name, section.text);
        section.report = batch.status;
        section.counters = batch.counters;
        EXPECT_EQ(singleStatus, section.report) << name;
        // The single-file text comes first, then a separator, then the all-files text, so one
        // comparison of `text` covers the bytes of both modes.
        section.text = single + "\n=== all files ===\n" + section.text;
        section.messages = messages.shown;
        return section;
    }

  private:
    // Heap objects kept for the worker's whole life: reading file after file into these is what
    // the test checks.
    std::unique_ptr<TournamentModel> model_ = std::make_unique<TournamentModel>();
    std::unique_ptr<MethodWorkspace> workspace_ = std::make_unique<MethodWorkspace>();
    Selection selection_;
    ReadOptions options_;
};

// Every mixed file is written to a temporary directory before each test, and the names are kept in
// that order for the pairs.
class ResetBetweenFilesTest : public ::testing::TestWithParam<Config> {
  protected:
    void SetUp() override {
        for (const NamedFile& file : MixedFiles()) {
            dir_.write(file.name, file.bytes);
            names_.push_back(file.name);
        }
        // Never written to the directory, so its reading ends without any file bytes.
        names_.push_back("missing_file.txt");  // cannot be opened
    }
    test::TempDir dir_;
    std::vector<std::string> names_;
};

// First every name is read by a fresh worker to get its reference section; then each A is read by
// one worker, followed by every B with A read again after it. With 21 mixed files and the missing
// one that is 22 names, and 1 + 22 × 2 = 45 readings per A, 990 per setting.
TEST_P(ResetBetweenFilesTest, SectionOfBAfterAEqualsSectionOfBAlone) {
    const Config& config = GetParam();
    std::map<std::string, Section> alone;
    std::set<ReadStatus> statuses;
    for (const std::string& name : names_) {
        Worker fresh(config);
        alone[name] = fresh.Analyse(dir_.str(), name);
        statuses.insert(alone[name].read);
    }
    // The set covers every way a reading can end.
    EXPECT_EQ(statuses, (std::set<ReadStatus>{ReadStatus::Read, ReadStatus::StoppedByCheck,
                                              ReadStatus::ParseError, ReadStatus::NoData}));
    for (const std::string& a : names_) {
        Worker worker(config);
        const Section first = worker.Analyse(dir_.str(), a);
        // A worker's first file must already match its reference, since every later comparison
        // starts from this worker's state.
        ASSERT_TRUE(first == alone[a]) << a;
        for (const std::string& b : names_) {
            const Section after = worker.Analyse(dir_.str(), b);
            EXPECT_TRUE(after == alone[b]) << b << " read after " << a << "\n--- alone ---\n"
                                           << alone[b].text << "\n--- after ---\n"
                                           << after.text;
            // Back to A, so every B follows A itself.
            worker.Analyse(dir_.str(), a);
        }
    }
}

// Each instance is named by its config's name, so these names must be letters, digits or
// underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P(Selections, ResetBetweenFilesTest, ::testing::ValuesIn(Configs()),
                         [](const ::testing::TestParamInfo<Config>& param) {
                             return std::string(param.param.name);
                         });

// The reset reaches every array, stage and list of the previous file's players, the flags and the
// counters; the settings of the call stay.
// The clearing resets the rounds up to the highest one handed out for writing: a late round
// written in any one of the round tables alone leaves nothing behind.
TEST(TournamentModelTest, ClearingResetsEveryRoundEntryWrittenWhateverItsRound) {
    using Write = void (*)(TournamentModel&, int);
    // Five writers, each setting one round table at round r for one player of the four.
    const std::vector<std::pair<const char*, Write>> tables = {
        {"Opponent", [](TournamentModel& m, int r) { m.Opponent(r, 2) = 3; }},
        {"GameResult", [](TournamentModel& m, int r) { m.GameResult(r, 4) = ResultWin; }},
        {"GameColor", [](TournamentModel& m, int r) { m.GameColor(r, 1) = ColorBlack; }},
        {"EntryKind", [](TournamentModel& m, int r) { m.EntryKind(r, 3) = RoundKind::ForfeitWin; }},
        {"PairedOpponent", [](TournamentModel& m, int r) { m.PairedOpponent(r, 4) = 2; }},
    };
    const TournamentModel fresh;
    // Every table gets round 1, then one table alone gets a later round (2, 37 or the last
    // allowed); clearing must then leave the model equal to a default one.
    for (int last : {2, 37, MaxRounds}) {
        for (const auto& [name, write] : tables) {
            auto m = std::make_unique<TournamentModel>();
            m->PlayerCount = 4;
            for (const auto& table : tables) table.second(*m, 1);
            write(*m, last);
            m->ClearForNextFile();
            EXPECT_TRUE(*m == fresh) << name << ", round " << last;
        }
    }
}

// The clearing resets the values and lists of the ids written since the last clearing: one id
// written alone, through a reference or through a row pointer, leaves nothing behind, also when
// the file before wrote other ids.
TEST(TournamentModelTest, ClearingResetsEveryValueAndListWrittenWhateverItsId) {
    const TournamentModel fresh;
    // For each id from 0 to ListCombined, both stages are written, either through the accessors at
    // player 1 or through a row pointer at player 5.
    for (int id = 0; id <= ListCombined; ++id) {
        for (bool throughRow : {false, true}) {
            auto m = std::make_unique<TournamentModel>();
            m->PlayerCount = 5;
            // Another id written and cleared first, so the ids written since the previous clearing
            // must be tracked afresh after each clearing.
            m->TieValue(StageAfter, (id + 7) % (ListCombined + 1), 2) = 9;  // the file before
            m->ClearForNextFile();
            // Set again because clearing brings the player count back to 0.
            m->PlayerCount = 5;
            for (int s = StageBefore; s <= StageAfter; ++s) {
                if (throughRow) {
                    // The row pointer is taken at player 0 and indexed by 5, so player 5 is
                    // written without going through the accessor.
                    double* values = &m->TieValue(s, id, 0);
                    int16_t* ranks = &m->RankList(s, id, 0);
                    values[5] = 1.5;
                    ranks[5] = 4;
                } else {
                    m->TieValue(s, id, 1) = -2;
                    m->RankList(s, id, 1) = 3;
                }
            }
            m->ClearForNextFile();
            EXPECT_TRUE(*m == fresh) << "id " << id << (throughRow ? ", through the row" : "");
        }
    }
}

// Every table is filled for three players over all rounds, both stages and ids 1 to ListCombined,
// then each entry must read 0 after clearing, while the rounds to cut and the unplayed rule keep
// their values.
TEST(TournamentModelTest, ClearForNextFileClearsEverythingAFileWrote) {
    auto m = std::make_unique<TournamentModel>();
    m->PlayerCount = 3;
    m->RoundCount = 7;
    m->RoundsToCut = 1;
    m->UnplayedAverage = true;
    m->IsRoundRobin = m->IsDoubleRoundRobin = m->IsSwiss = FlagTrue;
    m->PlayedGameCount = 5;
    m->UnplayedGameCount = 6;
    for (int p = 1; p <= 3; ++p) {
        m->PlayerLine[static_cast<size_t>(p)] = "line";
        m->SortedResultText[static_cast<size_t>(p)] = "10";
        m->Rating(p) = 1500;
        // One chained assignment writes 1 to the opponent, result and colour of every round.
        for (int r = 1; r <= MaxRounds; ++r) m->Opponent(r, p) = m->GameResult(r, p) = m->GameColor(r, p) = 1;
        for (int s = StageBefore; s <= StageAfter; ++s) {
            m->Score(s, p) = m->AdjustedScore(s, p) = m->DirectEncounterPoints(s, p) = 1;
            m->DecidingTiebreak(s, p) = 4;
            for (int id = 1; id <= ListCombined; ++id) {
                m->TieValue(s, id, p) = 2;
                m->RankList(s, id, p) = 3;
            }
        }
    }
    m->ClearForNextFile();
    EXPECT_EQ(m->PlayerCount, 0);
    EXPECT_EQ(m->RoundCount, 0);
    EXPECT_EQ(m->IsRoundRobin, FlagFalse);
    EXPECT_EQ(m->IsDoubleRoundRobin, FlagFalse);
    EXPECT_EQ(m->IsSwiss, FlagFalse);
    EXPECT_EQ(m->PlayedGameCount, 0);
    EXPECT_EQ(m->UnplayedGameCount, 0);
    // The rounds to cut and the unplayed rule are settings of the call, not of the file, so
    // clearing keeps them.
    EXPECT_EQ(m->RoundsToCut, 1);
    EXPECT_TRUE(m->UnplayedAverage);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_TRUE(m->PlayerLine[static_cast<size_t>(p)].empty());
        EXPECT_TRUE(m->SortedResultText[static_cast<size_t>(p)].empty());
        EXPECT_EQ(m->Rating(p), 0);
        for (int r = 1; r <= MaxRounds; ++r) {
            EXPECT_EQ(m->Opponent(r, p), 0);
            EXPECT_EQ(m->GameResult(r, p), 0);
            EXPECT_EQ(m->GameColor(r, p), 0);
        }
        for (int s = StageBefore; s <= StageAfter; ++s) {
            EXPECT_EQ(m->Score(s, p), 0);
            EXPECT_EQ(m->AdjustedScore(s, p), 0);
            EXPECT_EQ(m->DirectEncounterPoints(s, p), 0);
            EXPECT_EQ(m->DecidingTiebreak(s, p), 0);
            for (int id = 1; id <= ListCombined; ++id) {
                EXPECT_EQ(m->TieValue(s, id, p), 0) << s << " " << id;
                EXPECT_EQ(m->RankList(s, id, p), 0) << s << " " << id;
            }
        }
    }
}

}  // namespace
}  // namespace tiebreak
