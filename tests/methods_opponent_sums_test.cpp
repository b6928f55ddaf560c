#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "generator.h"
#include "methods/opponent_sums.h"
#include "support/methods_test_support.h"

namespace tiebreak {
namespace {

using methods_test::Analyse;
using methods_test::AnalysisSettings;
using methods_test::HandModel;
using methods_test::SetGame;

constexpr int IdBerger = 5;
constexpr int IdBuchholz = 11;

struct WeightedCase {
    const char* name;
    int16_t result;
    double expected;
};

class WeightedResultTable : public ::testing::TestWithParam<WeightedCase> {};

// One game against an opponent with Berger and Buchholz 10 and score 5 at both stages.
TEST_P(WeightedResultTable, Kalveron2AndRincewind1WeighTheOpponentsValueTimesHisScore) {
    const WeightedCase& c = GetParam();
    auto m = HandModel(2, 1, 0);
    SetGame(*m, 1, 1, 2, c.result);
    for (int s : {StageBefore, StageAfter}) {
        m->TieValue(s, IdBerger, 2) = 10;
        m->TieValue(s, IdBuchholz, 2) = 10;
        m->Score(s, 2) = 5;
    }
    CalcKalveron2(*m);
    CalcRincewind1(*m);
    for (int s : {StageBefore, StageAfter}) {
        EXPECT_EQ(m->TieValue(s, 19, 1), c.expected) << "Kalveron2, stage " << s;
        EXPECT_EQ(m->TieValue(s, 18, 1), c.expected) << "Rincewind1, stage " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Results, WeightedResultTable,
                         ::testing::Values(WeightedCase{"Draw", ResultDraw, 2},
                                           WeightedCase{"Win", ResultWin, 8},
                                           WeightedCase{"Loss", ResultLoss, 0},
                                           WeightedCase{"NoResult", ResultNone, 0}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Four players, three rounds; Dale lost every game, Avery won every round (one of them by bye).
constexpr const char* kFourPlayers =
    "Avery 1800 +W2 +BYE +B4\n"
    "Brook 1700 -B1 +W4 =B3\n"
    "Cole 1600 +W4 =BYE =W2\n"
    "Dale 1500 -B3 -B2 -W1\n";

TEST(OpponentSums, SumOfOpponentsBuchholzAddsEveryRoundAndTheOwnBuchholzForAnUnplayedOne) {
    auto analysis = Analyse(kFourPlayers, AnalysisSettings{{16, 18, 19}, "1"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    auto buchholz = [&m](int s, int p) { return m.TieValue(s, IdBuchholz, p); };
    EXPECT_EQ(m.TieValue(StageAfter, 16, 4),
              buchholz(StageAfter, 3) + buchholz(StageAfter, 2) + buchholz(StageAfter, 1));
    EXPECT_EQ(m.TieValue(StageBefore, 16, 4), buchholz(StageBefore, 3) + buchholz(StageBefore, 2));
    // Avery's bye in round 2 adds his own Buchholz.
    EXPECT_EQ(m.TieValue(StageAfter, 16, 1),
              buchholz(StageAfter, 2) + buchholz(StageAfter, 1) + buchholz(StageAfter, 4));
    EXPECT_EQ(m.TieValue(StageBefore, 16, 1), buchholz(StageBefore, 2) + buchholz(StageBefore, 1));
    // Dale lost everything: nothing for Kalveron2 and Rincewind1, yet a sum of Buchholz values.
    EXPECT_GT(m.TieValue(StageAfter, 16, 4), 0);
    for (int s : {StageBefore, StageAfter}) {
        EXPECT_EQ(m.TieValue(s, 18, 4), 0);
        EXPECT_EQ(m.TieValue(s, 19, 4), 0);
    }
}

TEST(OpponentSums, AnUnplayedWinWeighsThePlayersOwnValues) {
    // Avery's round 2 is a bye win: Kalveron2 adds his own Berger x score, Rincewind1 his own
    // Buchholz x score, besides the two won games.
    auto analysis = Analyse(kFourPlayers, AnalysisSettings{{18, 19}, "0"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    for (int id : {IdBerger, IdBuchholz}) {
        double sum = 0;
        for (int q : {2, 1, 4}) sum += m.TieValue(StageAfter, id, q) * m.Score(StageAfter, q);
        EXPECT_EQ(m.TieValue(StageAfter, id == IdBerger ? 19 : 18, 1), sum * 4 / 25) << "from id " << id;
    }
}

TEST(OpponentSums, PepechuyIsBuchholzMinusBerger) {
    auto analysis = Analyse(kFourPlayers, AnalysisSettings{{22}, "1"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    for (int s : {StageBefore, StageAfter}) {
        // Avery won every round, played or not: his Buchholz and Berger are equal.
        EXPECT_EQ(m.TieValue(s, 22, 1), 0) << "stage " << s;
        // Dale lost every round: Pepechuy is his whole Buchholz.
        EXPECT_EQ(m.TieValue(s, 22, 4), m.TieValue(s, IdBuchholz, 4)) << "stage " << s;
        EXPECT_GT(m.TieValue(s, 22, 4), 0) << "stage " << s;
        for (int p = 1; p <= m.PlayerCount; ++p) {
            EXPECT_EQ(m.TieValue(s, 22, p), m.TieValue(s, IdBuchholz, p) - m.TieValue(s, IdBerger, p));
        }
    }
}

TEST(OpponentSums, WithoutABeforeStageRoundKalveron2AndRincewind1KeepTheirBeforeValues) {
    auto analysis = Analyse(kFourPlayers, AnalysisSettings{{}, "3"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    for (int p = 1; p <= m.PlayerCount; ++p) {
        m.TieValue(StageBefore, 18, p) = 7;
        m.TieValue(StageBefore, 19, p) = 7;
        m.TieValue(StageBefore, 16, p) = 7;
    }
    CalcKalveron2(m);
    CalcRincewind1(m);
    CalcSumOfOpponentsBuchholz(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        EXPECT_EQ(m.TieValue(StageBefore, 18, p), 7);
        EXPECT_EQ(m.TieValue(StageBefore, 19, p), 7);
        // Sum of Opponents' Buchholz writes its empty sum.
        EXPECT_EQ(m.TieValue(StageBefore, 16, p), 0);
    }
    EXPECT_GT(m.TieValue(StageAfter, 19, 1), 0);
}

// Sum of opponents' Buchholz as it reads: the model's value, cleared, then each round's opponent's
// Buchholz added to it.
void LiteralSumOfOpponentsBuchholz(TournamentModel& m) {
    constexpr int Id = 16;
    for (int p = 1; p <= m.PlayerCount; ++p)
        m.TieValue(StageBefore, Id, p) = m.TieValue(StageAfter, Id, p) = 0;
    const int limits[3] = {0, std::clamp(BeforeStageRounds(m), 0, MaxRounds),
                           std::clamp<int>(m.RoundCount, 0, MaxRounds)};
    for (int s = StageBefore; s <= StageAfter; ++s) {
        for (int p = 1; p <= m.PlayerCount; ++p) {
            for (int r = 1; r <= limits[s]; ++r)
                m.TieValue(s, Id, p) += m.TieValue(s, IdBuchholz, m.Opponent(r, p));
        }
    }
}

// The sum in a local against the literal form on copies of whole analyses, with several rounds to
// cut and both unplayed rules, which change the Buchholz values it sums; and on models with
// fractional Buchholz values and opponents beyond the players.
TEST(OpponentSums, SumOfOpponentsBuchholzIsTheLiteralFormOnGeneratedFiles) {
    methods_test::ExpectTheLiteralFormOnGeneratedFiles(
        16, 90, [](TournamentModel&) {}, LiteralSumOfOpponentsBuchholz,
        [](TournamentModel& m) { CalcSumOfOpponentsBuchholz(m); });

    methods_test::ExpectTheLiteralFormOnOpponentsBeyondThePlayers(
        12,
        [](TournamentModel& m, int last, std::mt19937_64& random) {
            std::uniform_int_distribution<int> third(0, 60);
            for (int p = 0; p <= last; ++p) {
                for (int s : {StageBefore, StageAfter}) m.TieValue(s, IdBuchholz, p) = third(random) / 3.0;
            }
        },
        LiteralSumOfOpponentsBuchholz, [](TournamentModel& m) { CalcSumOfOpponentsBuchholz(m); });
}

}  // namespace
}  // namespace tiebreak
