#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <memory>

#include "generator.h"
#include "input/crosstable_reader.h"
#include "model/text_util.h"
#include "support/model_test_support.h"

namespace tiebreak {
namespace {

using testing::Analysis;
using testing::Lines;
using testing::RecordingMessages;

// Every value list and standing of players 1..n at both stages.
bool SameValues(const TournamentModel& a, const TournamentModel& b) {
    if (a.PlayerCount != b.PlayerCount) return false;
    for (int s = StageBefore; s <= StageAfter; ++s) {
        for (int p = 1; p <= a.PlayerCount; ++p) {
            if (a.Score(s, p) != b.Score(s, p) || a.DecidingTiebreak(s, p) != b.DecidingTiebreak(s, p) ||
                a.DirectEncounterPoints(s, p) != b.DirectEncounterPoints(s, p))
                return false;
            for (int list = 1; list <= ListCombined; ++list) {
                if (a.TieValue(s, list, p) != b.TieValue(s, list, p) ||
                    a.RankList(s, list, p) != b.RankList(s, list, p))
                    return false;
            }
        }
    }
    return a.IsSwiss == b.IsSwiss;
}

TEST(AnalysisTest, TheReaderFillsTheModelAndLeavesEveryTiebreakToTheAnalysis) {
    GeneratorOptions generator;
    generator.players = 30;
    generator.rounds = 7;
    const std::string text = GenerateTournament(generator);
    const Selection selection = Selection::FromIds({TiebreakId::MostWins, TiebreakId::Zermelo});

    auto model = std::make_unique<TournamentModel>();
    auto workspace = std::make_unique<MethodWorkspace>();
    RecordingMessages messages;
    const ReadResult read = ReadCrosstableText(*model, ReadOptions{}, messages, text);
    ASSERT_EQ(read.status, ReadStatus::Read);
    EXPECT_EQ(model->PlayerCount, 30);
    EXPECT_GT(model->Score(StageAfter, 1), 0);
    for (int p = 1; p <= model->PlayerCount; ++p) {
        EXPECT_EQ(model->TieValue(StageAfter, TiebreakId::Buchholz, p), 0);
        EXPECT_EQ(model->TieValue(StageAfter, TiebreakId::MostWins, p), 0);
        EXPECT_EQ(model->RankList(StageAfter, ListKalveron, p), 0);
    }
    // The last line read is the file's last line, its end taken off.
    LineSplitter lines(text);
    std::string_view line, last;
    while (lines.Next(line)) last = line;
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(read.lastLine, last);

    ASSERT_EQ(AnalyseTournament(AnalysisContext{*model, *workspace, selection, messages}, read.lastLine),
              ReadStatus::Read);
    EXPECT_TRUE(messages.shown.empty());

    // Reading and analysing in one call gives the same model.
    Analysis whole;
    whole.selection = selection;
    ASSERT_EQ(whole.Read(text), ReadStatus::Read);
    EXPECT_TRUE(SameValues(*model, whole.m()));
}

TEST(AnalysisTest, ARunTimeErrorNamesTheLineTheReaderGave) {
    // A model no checked reader would give: an opponent beyond the model's players.
    auto model = std::make_unique<TournamentModel>();
    auto workspace = std::make_unique<MethodWorkspace>();
    RecordingMessages messages;
    const ReadResult read =
        ReadCrosstableText(*model, ReadOptions{}, messages, Lines({"Ann +W2", "Bob -B1"}));
    ASSERT_EQ(read.status, ReadStatus::Read);
    model->Opponent(1, 1) = MaxPlayers + 1;
    const Selection none;
    EXPECT_EQ(AnalyseTournament(AnalysisContext{*model, *workspace, none, messages}, "  the last line  "),
              ReadStatus::ParseError);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"ParseError! Line: the last line"});
}

TEST(AnalysisTest, AFileThatIsNotReadIsNotAnalysed) {
    Analysis a;
    a.selection = Selection::FromIds({TiebreakId::MostWins});
    // Ann's win over Bob is not Bob's loss: the check stops the file before any tiebreak.
    EXPECT_EQ(a.Read(Lines({"Ann 1500 +W2 +B2", "Bob 1500 -B1 +W1"})), ReadStatus::StoppedByCheck);
    EXPECT_EQ(a.m().TieValue(StageAfter, TiebreakId::Buchholz, 1), 0);
    EXPECT_EQ(a.m().TieValue(StageAfter, TiebreakId::MostWins, 1), 0);
}

}  // namespace
}  // namespace tiebreak
