// The options of a reading (rounds to cut, the unplayed-as-average rule, the selection) reach every
// value they govern. The expected values of the fixture were worked out by hand from the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "support/model_test_support.h"

namespace tiebreak {
namespace {

using testing::Analysis;
using testing::Lines;

std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(TIEBREAK_FIXTURES) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Selection AllTiebreaks() {
    std::vector<int> ids;
    for (int id = 1; id <= TiebreakCount; ++id) ids.push_back(id);
    return Selection::FromIds(ids);
}

// average_rule.txt, 3 rounds, one round cut (the before stage is rounds 1..2):
//   Ann 1800  +W2  +BYE  -B3     Score 2 / 2   (before / final)
//   Bob 1700  -B1  +W3   +B4     Score 1 / 2
//   Cid 1600  +W4  -B2   +W1     Score 1 / 2
//   Dan 1500  -B3  -BYE  -W2     Score 0 / 0
// Rule off: Ann's unplayed win and Dan's unplayed loss count 1/2 in AdjustedScore; rule on: 1 and 0.
// Virtual opponent of Ann's round 2: off 1 + 1/2 = 1.5; on, the average final score of the round-2
// opponents of Bob and Cid (Ann's score group) = 2. Dan is alone on 0: 1.5 either way.
using PlayerValues = std::array<double, 4>;

struct ValueRow {
    const char* name;
    int id;  // 0: Score, -1: AdjustedScore, -2: DirectEncounterPoints
    int stage;
    PlayerValues off;
    PlayerValues on;
};

constexpr int ScoreRow = 0, AdjustedRow = -1, DirectPointsRow = -2;
constexpr int Bf = StageBefore, Af = StageAfter;

const std::vector<ValueRow>& HandTable() {
    static const std::vector<ValueRow> rows = {
        {"Score", ScoreRow, Bf, {2, 1, 1, 0}, {2, 1, 1, 0}},
        {"Score", ScoreRow, Af, {2, 2, 2, 0}, {2, 2, 2, 0}},
        {"AdjustedScore", AdjustedRow, Bf, {1.5, 1, 1, 0.5}, {2, 1, 1, 0}},
        {"AdjustedScore", AdjustedRow, Af, {1.5, 2, 2, 0.5}, {2, 2, 2, 0}},
        // Buchholz: opponents' adjusted scores, the virtual opponent for an unplayed round.
        {"Buchholz",
         TiebreakId::Buchholz,
         Bf,
         {1 + 1.5, 1.5 + 1, 0.5 + 1, 1 + 1.5},
         {1 + 2, 2 + 1, 0 + 1, 1 + 1.5}},
        {"Buchholz",
         TiebreakId::Buchholz,
         Af,
         {2 + 1.5 + 2, 1.5 + 2 + 0.5, 0.5 + 2 + 1.5, 2 + 1.5 + 2},
         {2 + 2 + 2, 2 + 2 + 0, 0 + 2 + 2, 2 + 1.5 + 2}},
        {"Berger", TiebreakId::Berger, Bf, {1 + 1.5, 1, 0.5, 0}, {1 + 2, 1, 0, 0}},
        {"Berger", TiebreakId::Berger, Af, {2 + 1.5, 2 + 0.5, 0.5 + 1.5, 0}, {2 + 2, 2 + 0, 0 + 2, 0}},
        // Win order by the opponent's adjusted score (an unplayed round: the player's own score).
        {"Winbonus", TiebreakId::Winbonus, Bf, {0.03, 0.01, 0.01, 0}, {0.03, 0.01, 0.01, 0}},
        {"Winbonus", TiebreakId::Winbonus, Af, {0.04, 0.04, 0.03, 0}, {0.05, 0.04, 0.04, 0}},
        // Kalveron = Winbonus + (2 Buchholz + SB) / 3 + 12 x score.
        {"Kalveron",
         TiebreakId::Kalveron,
         Bf,
         {0.03 + 7.5 / 3 + 24, 0.01 + 6.0 / 3 + 12, 0.01 + 3.5 / 3 + 12, 5.0 / 3},
         {0.03 + 9.0 / 3 + 24, 0.01 + 7.0 / 3 + 12, 0.01 + 2.0 / 3 + 12, 5.0 / 3}},
        {"Kalveron",
         TiebreakId::Kalveron,
         Af,
         {0.04 + 86.5 / 3, 0.04 + 82.5 / 3, 0.03 + 82.0 / 3, 11.0 / 3},
         {0.05 + 88.0 / 3, 0.04 + 82.0 / 3, 0.04 + 82.0 / 3, 11.0 / 3}},
        {"Progressive", TiebreakId::Progressive, Bf, {3, 1, 2, 0}, {3, 1, 2, 0}},
        {"Progressive", TiebreakId::Progressive, Af, {5, 3, 4, 0}, {5, 3, 4, 0}},
        // Direct Encounter reads Score only: Ann, Bob and Cid beat each other in a ring (all 0);
        // before the cut Bob beat Cid, the only pair on 1.
        {"DirectEncounter", TiebreakId::DirectEncounter, Bf, {0, 1, 0.01, 0}, {0, 1, 0.01, 0}},
        {"DirectEncounter", TiebreakId::DirectEncounter, Af, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"DirectEncounterPoints", DirectPointsRow, Bf, {0, 1, 0.01, 0}, {0, 1, 0.01, 0}},
        {"DirectEncounterPoints", DirectPointsRow, Af, {1.01, 1.01, 1.01, 0}, {1.01, 1.01, 1.01, 0}},
        {"MostWins", TiebreakId::MostWins, Bf, {2, 1, 1, 0}, {2, 1, 1, 0}},
        {"MostWins", TiebreakId::MostWins, Af, {2, 2, 2, 0}, {2, 2, 2, 0}},
        {"MostBlacks", TiebreakId::MostBlacks, Bf, {0, 1, 1, 1}, {0, 1, 1, 1}},
        {"MostBlacks", TiebreakId::MostBlacks, Af, {1, 2, 1, 1}, {1, 2, 1, 1}},
        // Koya: before, adjusted score x 2 >= 2; final, >= 3. Ann's bye compares her own score.
        {"Koya", TiebreakId::Koya, Bf, {2, 1, 0, 0}, {2, 1, 0, 0}},
        {"Koya", TiebreakId::Koya, Af, {2, 1, 1, 0}, {2, 1, 1, 0}},
        {"AverageRating", TiebreakId::AverageRating, Bf, {1700, 1700, 1600, 1600}, {1700, 1700, 1600, 1600}},
        {"AverageRating",
         TiebreakId::AverageRating,
         Af,
         {1650, 4900.0 / 3, 5000.0 / 3, 1650},
         {1650, 4900.0 / 3, 5000.0 / 3, 1650}},
        {"AverageRatingCut1",
         TiebreakId::AverageRatingCut1,
         Bf,
         {1700, 1800, 1700, 1600},
         {1700, 1800, 1700, 1600}},
        {"AverageRatingCut1",
         TiebreakId::AverageRatingCut1,
         Af,
         {1700, 1700, 1750, 1700},
         {1700, 1700, 1750, 1700}},
        // Smerdon: own wins + 0.2 x the wins of every opponent beaten (a bye: the player himself).
        {"Smerdon", TiebreakId::Smerdon, Bf, {2.6, 1.2, 1, 0}, {2.6, 1.2, 1, 0}},
        {"Smerdon", TiebreakId::Smerdon, Af, {2.8, 2.4, 2.4, 0}, {2.8, 2.4, 2.4, 0}},
        // Opponent values, before | final. Off: Ann 1,1.5 | 2,1.5,2  Bob 1.5,1 | 1.5,2,0.5
        // Cid 0.5,1 | 0.5,2,1.5  Dan 1,1.5 | 2,1.5,2.  On: Ann 1,2 | 2,2,2  Bob 2,1 | 2,2,0
        // Cid 0,1 | 0,2,2  Dan 1,1.5 | 2,1.5,2.
        {"BuchholzCut1", TiebreakId::BuchholzCut1, Bf, {1.5, 1.5, 1, 1.5}, {2, 2, 1, 1.5}},
        {"BuchholzCut1", TiebreakId::BuchholzCut1, Af, {4, 3.5, 3.5, 4}, {4, 4, 4, 4}},
        {"BuchholzCut2", TiebreakId::BuchholzCut2, Bf, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"BuchholzCut2", TiebreakId::BuchholzCut2, Af, {2, 2, 2, 2}, {2, 2, 2, 2}},
        {"MedianBuchholz1", TiebreakId::MedianBuchholz1, Bf, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"MedianBuchholz1", TiebreakId::MedianBuchholz1, Af, {2, 1.5, 1.5, 2}, {2, 2, 2, 2}},
        // With fewer values than it removes, a value is removed both as a lowest and a highest one.
        {"MedianBuchholz2", TiebreakId::MedianBuchholz2, Bf, {-2.5, -2.5, -1.5, -2.5}, {-3, -3, -1, -2.5}},
        {"MedianBuchholz2", TiebreakId::MedianBuchholz2, Af, {-2, -1.5, -1.5, -2}, {-2, -2, -2, -2}},
        // Sum of the opponents' Buchholz values (an unplayed round: the player's own).
        {"SumOfOpponentsBuchholz", TiebreakId::SumOfOpponentsBuchholz, Bf, {5, 4, 5, 4}, {6, 4, 5.5, 3.5}},
        {"SumOfOpponentsBuchholz",
         TiebreakId::SumOfOpponentsBuchholz,
         Af,
         {13.5, 15, 15, 13.5},
         {14, 15.5, 15.5, 13.5}},
        // 0.16 x (Buchholz or SB) x Score of every opponent beaten.
        {"Rincewind1",
         TiebreakId::Rincewind1,
         Bf,
         {7.5 * 0.16, 1.5 * 0.16, 0, 0},
         {9 * 0.16, 1 * 0.16, 0, 0}},
        {"Rincewind1",
         TiebreakId::Rincewind1,
         Af,
         {19 * 0.16, 8 * 0.16, 11 * 0.16, 0},
         {20 * 0.16, 8 * 0.16, 12 * 0.16, 0}},
        {"Kalveron2", TiebreakId::Kalveron2, Bf, {6 * 0.16, 0.5 * 0.16, 0, 0}, {7 * 0.16, 0, 0, 0}},
        {"Kalveron2",
         TiebreakId::Kalveron2,
         Af,
         {12 * 0.16, 4 * 0.16, 7 * 0.16, 0},
         {12 * 0.16, 4 * 0.16, 8 * 0.16, 0}},
        {"Pepechuy", TiebreakId::Pepechuy, Bf, {0, 1.5, 1, 2.5}, {0, 2, 1, 2.5}},
        {"Pepechuy", TiebreakId::Pepechuy, Af, {2, 1.5, 2, 5.5}, {2, 2, 2, 5.5}},
        // Missing Points: Ann and Dan did not meet; Ann reaches Dan by a winning chain through Bob.
        // Before the cut three pairs did not meet, each won by the side with a winning chain.
        {"MissingPoints", TiebreakId::MissingPoints, Bf, {3, 2, 1, 0}, {3, 2, 1, 0}},
        {"MissingPoints", TiebreakId::MissingPoints, Af, {2, 2, 2, 0}, {2, 2, 2, 0}},
    };
    return rows;
}

double ValueOf(const TournamentModel& m, const ValueRow& row, int p) {
    if (row.id == ScoreRow) return m.Score(row.stage, p);
    if (row.id == AdjustedRow) return m.AdjustedScore(row.stage, p);
    if (row.id == DirectPointsRow) return m.DirectEncounterPoints(row.stage, p);
    return m.TieValue(row.stage, row.id, p);
}

class AverageRuleTest : public ::testing::TestWithParam<bool> {};

TEST_P(AverageRuleTest, EveryValueAtBothStagesMatchesTheHandTable) {
    const bool average = GetParam();
    Analysis a;
    a.selection = AllTiebreaks();
    a.options.RoundsToCutText = "1";
    a.options.UnplayedAsAverage = average;
    ASSERT_EQ(a.Read(FixtureText("average_rule.txt")), ReadStatus::Read)
        << ::testing::PrintToString(a.messages.shown);
    ASSERT_EQ(a.m().PlayerCount, 4);
    ASSERT_EQ(a.m().RoundCount, 3);
    for (const ValueRow& row : HandTable()) {
        const PlayerValues& expected = average ? row.on : row.off;
        for (int p = 1; p <= 4; ++p) {
            EXPECT_DOUBLE_EQ(ValueOf(a.m(), row, p), expected[static_cast<size_t>(p - 1)])
                << row.name << " stage " << row.stage << " player " << p;
        }
    }
    EXPECT_EQ(a.m().SortedResultText[1], average ? "011" : "101");
    EXPECT_EQ(a.m().SortedResultText[3], average ? "101" : "110");
}

// Zermelo ignores unplayed rounds, so the rule must not move it: Dan has no point from a played
// game (0) and the strongest player gets 100.
TEST_P(AverageRuleTest, ZermeloIgnoresTheRule) {
    Analysis a;
    a.selection = Selection::FromIds({TiebreakId::Zermelo});
    a.options.RoundsToCutText = "1";
    a.options.UnplayedAsAverage = GetParam();
    ASSERT_EQ(a.Read(FixtureText("average_rule.txt")), ReadStatus::Read);
    Analysis other;
    other.selection = a.selection;
    other.options.RoundsToCutText = "1";
    other.options.UnplayedAsAverage = !GetParam();
    ASSERT_EQ(other.Read(FixtureText("average_rule.txt")), ReadStatus::Read);
    for (int s = StageBefore; s <= StageAfter; ++s) {
        double top = 0;
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(a.m().TieValue(s, TiebreakId::Zermelo, p),
                      other.m().TieValue(s, TiebreakId::Zermelo, p));
            top = std::max(top, a.m().TieValue(s, TiebreakId::Zermelo, p));
        }
        EXPECT_EQ(top, 100) << s;
        EXPECT_EQ(a.m().TieValue(s, TiebreakId::Zermelo, 4), 0) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(OffAndOn, AverageRuleTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("AverageOn") : std::string("AverageOff");
                         });

// The rule changes AdjustedScore for the unplayed results of every line, player 1's completed
// before stage included.
TEST(ReadOptionsTest, AverageRuleCountsUnplayedWinsOneAndLossesZero) {
    const std::string text = Lines({"Ann 1500 +BYE +BYE +W2", "Bob 1400 -BYE -BYE -B1"});
    Analysis off;
    off.options.RoundsToCutText = "1";
    off.Read(text);
    Analysis on;
    on.options.RoundsToCutText = "1";
    on.options.UnplayedAsAverage = true;
    on.Read(text);
    ASSERT_EQ(off.status, ReadStatus::Read);
    ASSERT_EQ(on.status, ReadStatus::Read);
    EXPECT_EQ(off.m().AdjustedScore(StageAfter, 1), 2);
    EXPECT_EQ(on.m().AdjustedScore(StageAfter, 1), 3);
    EXPECT_EQ(off.m().AdjustedScore(StageBefore, 1), 1);
    EXPECT_EQ(on.m().AdjustedScore(StageBefore, 1), 2);
    EXPECT_EQ(off.m().AdjustedScore(StageAfter, 2), 1);
    EXPECT_EQ(on.m().AdjustedScore(StageAfter, 2), 0);
    EXPECT_EQ(off.m().AdjustedScore(StageBefore, 2), 1);
    EXPECT_EQ(on.m().AdjustedScore(StageBefore, 2), 0);
}

// Rounds to cut moves the before stage (Ann W W L is player 1, completed after the checks; Bob
// L W W is read with it). Blanks of either kind around the number are allowed.
TEST(ReadOptionsTest, RoundsToCutMovesTheBeforeStage) {
    struct Case {
        std::string text;
        double ann;
        double bob;
    };
    const std::vector<Case> cases = {{"0", 2, 2},     {"1", 2, 1},    {"2", 1, 0},     {"3", 0, 0},
                                     {"\t0\t", 2, 2}, {" 1\t", 2, 1}, {"\t 0 ", 2, 2}, {"x", 1, 0}};
    for (const Case& c : cases) {
        Analysis a;
        a.options.RoundsToCutText = c.text;
        a.Read(FixtureText("average_rule.txt"));
        ASSERT_EQ(a.status, ReadStatus::Read) << c.text;
        EXPECT_EQ(a.m().Score(StageBefore, 1), c.ann) << "'" << c.text << "'";
        EXPECT_EQ(a.m().Score(StageBefore, 2), c.bob) << "'" << c.text << "'";
    }
}

// A tiebreak is computed exactly when it is selected.
TEST(ReadOptionsTest, SelectionDecidesWhatIsComputed) {
    Analysis none;
    none.options.RoundsToCutText = "1";
    none.Read(FixtureText("average_rule.txt"));
    Analysis all;
    all.options.RoundsToCutText = "1";
    all.selection = AllTiebreaks();
    all.Read(FixtureText("average_rule.txt"));
    EXPECT_EQ(none.m().TieValue(StageAfter, TiebreakId::MostWins, 1), 0);
    EXPECT_EQ(all.m().TieValue(StageAfter, TiebreakId::MostWins, 1), 2);
    EXPECT_EQ(none.m().RankList(StageAfter, ListCombined, 1), 0);
    EXPECT_NE(all.m().RankList(StageAfter, ListCombined, 1), 0);
    EXPECT_EQ(none.m().TieValue(StageAfter, TiebreakId::Buchholz, 1), 5.5);  // always computed
}

}  // namespace
}  // namespace tiebreak
