#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "generator.h"
#include "methods/direct_encounter.h"
#include "methods/stage_rounds.h"
#include "support/methods_test_support.h"

namespace tiebreak {
namespace {

using methods_test::Analyse;
using methods_test::AnalysisSettings;

struct EncounterCase {
    const char* name;
    const char* crosstable;
    const char* roundsToCut;
    int stage;
    std::vector<double> values;  // TieValue[stage, 2, p] for p = 1, 2, ...
    std::vector<double> points;  // DirectEncounterPoints[stage, p]
};

class DirectEncounterTable : public ::testing::TestWithParam<EncounterCase> {};

TEST_P(DirectEncounterTable, KeepsOnlyDecidedPointsAndLeavesTheRawOnes) {
    const EncounterCase& c = GetParam();
    auto analysis = Analyse(c.crosstable, AnalysisSettings{{2}, c.roundsToCut});
    ASSERT_EQ(analysis->status, ReadStatus::Read)
        << (analysis->messages.shown.empty() ? "" : analysis->messages.shown[0]);
    TournamentModel& m = analysis->m();
    ASSERT_EQ(m.PlayerCount, static_cast<int>(c.values.size()));
    for (int p = 1; p <= m.PlayerCount; ++p) {
        EXPECT_EQ(m.TieValue(c.stage, 2, p), c.values[static_cast<size_t>(p - 1)]) << "player " << p;
        EXPECT_EQ(m.DirectEncounterPoints(c.stage, p), c.points[static_cast<size_t>(p - 1)])
            << "player " << p;
    }
}

// Round 1: Avery beat Brook, Cole drew Dale; round 2: Cole beat Avery, Brook beat Dale.
// Final scores 1, 1, 1.5, 0.5; after round 1: 1, 0, 0.5, 0.5.
constexpr const char* kAveryBeatBrook =
    "Avery 1800 +W2 -B3\n"
    "Brook 1700 -B1 +W4\n"
    "Cole 1600 =W4 +W1\n"
    "Dale 1500 =B3 -B2\n";

// Round 1: Avery beat Brook, Cole beat Dale, Eden beat Finn; round 2: Eden beat Avery, Brook beat
// Finn, Cole and Dale lost by forfeit. Avery, Brook and Cole have 1 point; Dale and Finn 0.
constexpr const char* kThreeOnOnePoint =
    "Avery 1800 +W2 -B5\n"
    "Brook 1700 -B1 +W6\n"
    "Cole 1600 +W4 -BYE\n"
    "Dale 1500 -B3 -BYE\n"
    "Eden 1400 +W6 +W1\n"
    "Finn 1300 -B5 -B2\n";

INSTANTIATE_TEST_SUITE_P(
    Crosstables, DirectEncounterTable,
    ::testing::Values(
        // Alone on a score after a draw: both ranges are 0.5 to 0.5 and overlap.
        EncounterCase{
            "DrawAloneOnAScore", "Avery 1800 =W2\nBrook 1700 =B1\n", "0", StageAfter, {0, 0}, {0.5, 0.5}},
        // Alone on a score, Avery beat Brook: 1 to 1 and 0 to 0 do not overlap.
        EncounterCase{"WinAloneOnAScore", kAveryBeatBrook, "0", StageAfter, {1, 0.01, 0, 0}, {1, 0.01, 0, 0}},
        // Three on a score with one game between them: every range overlaps another.
        EncounterCase{"ThreeOnAScoreWithOneGame",
                      kThreeOnOnePoint,
                      "0",
                      StageAfter,
                      {0, 0, 0, 0, 0, 0},
                      {1, 0.01, 0, 0, 0, 0}},
        // Two games between the same pair both count, in points and in games played.
        EncounterCase{"PairThatMetTwice",
                      "Avery 1800 +W2 -B2\nBrook 1700 -B1 +W1\n",
                      "0",
                      StageAfter,
                      {1.01, 1.01},
                      {1.01, 1.01}},
        // Alone on a score, Brook beat Avery: Brook's points equal his reach (he met his whole
        // group), so Avery keeps his 0.01.
        EncounterCase{"LossAloneOnAScore",
                      "Avery 1800 -W2 +B3\nBrook 1700 +B1 -W4\nCole 1600 =W4 -W1\nDale 1500 =B3 +B2\n",
                      "0",
                      StageAfter,
                      {0.01, 1, 0, 0},
                      {0.01, 1, 0, 0}},
        // Avery beat Brook twice and both end on 2: two games against a group of one put Avery's
        // reach (1) below his points (2), so the rule that sets Brook's value to 0 applies.
        EncounterCase{"TwoWinsAgainstTheOnlyOtherOfTheScore",
                      "Avery 1800 +W2 +B2 -W3 -B4\nBrook 1700 -B1 -W1 +W4 +B3\n"
                      "Cole 1600 +W4 +B4 +B1 -W2\nDale 1500 -B3 -W3 -B2 +W1\n",
                      "0",
                      StageAfter,
                      {2, 0, 0, 0},
                      {2, 0.02, 0, 0}},
        // The same with Brook the winner: Avery's value is set to 0.
        EncounterCase{"TwoLossesAgainstTheOnlyOtherOfTheScore",
                      "Avery 1800 -W2 -B2 +W3 +B4\nBrook 1700 +B1 +W1 -W4 -B3\n"
                      "Cole 1600 +W4 +B4 -B1 +W2\nDale 1500 -B3 -W3 +B2 -W1\n",
                      "0",
                      StageAfter,
                      {0, 2, 0, 0},
                      {0.02, 2, 0, 0}},
        // The before stage looks at round 1 and the scores after it: Cole and Dale drew.
        EncounterCase{
            "BeforeStageGroups", kAveryBeatBrook, "1", StageBefore, {0, 0, 0, 0}, {0, 0, 0.5, 0.5}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(DirectEncounter, BothStagesAreWrittenEvenWithoutABeforeStageRound) {
    auto analysis = Analyse(kAveryBeatBrook, AnalysisSettings{{}, "2"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    for (int p = 1; p <= m.PlayerCount; ++p) {
        for (int s : {StageBefore, StageAfter}) {
            m.TieValue(s, 2, p) = 9;
            m.DirectEncounterPoints(s, p) = 9;
        }
    }
    CalcDirectEncounter(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        EXPECT_EQ(m.TieValue(StageBefore, 2, p), 0);
        EXPECT_EQ(m.DirectEncounterPoints(StageBefore, p), 0);
    }
    EXPECT_EQ(m.TieValue(StageAfter, 2, 1), 1);
}

// The method exactly as it is defined: every pair of players (lower number first), then every
// round. The fast procedure must give the same values bit for bit, since the sums of 0.01 depend
// on the order of the additions.
void LiteralDirectEncounter(TournamentModel& m) {
    const int n = m.PlayerCount;
    std::vector<double> maxReachable(static_cast<size_t>(n) + 1);
    std::vector<int> count(static_cast<size_t>(n) + 1);
    std::vector<int> games(static_cast<size_t>(n) + 1);
    const auto at = [](int p) { return static_cast<size_t>(p); };
    const int limits[3] = {0, StageRoundLimit(BeforeStageRounds(m)), StageRoundLimit(m.RoundCount)};
    for (int s = StageBefore; s <= StageAfter; ++s) {
        for (int p = 1; p <= n; ++p) {
            m.TieValue(s, 2, p) = 0;
            count[at(p)] = games[at(p)] = 0;
        }
        for (int a = 1; a <= n; ++a) {
            for (int b = a + 1; b <= n; ++b) {
                if (m.Score(s, b) != m.Score(s, a)) continue;
                for (int r = 1; r <= limits[s]; ++r) {
                    if (m.Opponent(r, a) != b) continue;
                    const int result = m.GameResult(r, a);
                    if (result == ResultWin) {
                        m.TieValue(s, 2, a) += 1;
                        m.TieValue(s, 2, b) += 0.01;
                    } else if (result == ResultDraw) {
                        m.TieValue(s, 2, a) += 0.5;
                        m.TieValue(s, 2, b) += 0.5;
                    } else if (result == ResultLoss) {
                        m.TieValue(s, 2, a) += 0.01;
                        m.TieValue(s, 2, b) += 1;
                    }
                    ++games[at(a)];
                    ++games[at(b)];
                }
                ++count[at(a)];
                ++count[at(b)];
            }
            maxReachable[at(a)] = RoundToTenths(m.TieValue(s, 2, a)) + count[at(a)] - games[at(a)];
        }
        for (int p = 1; p <= n; ++p) m.DirectEncounterPoints(s, p) = m.TieValue(s, 2, p);
        for (int a = 1; a <= n; ++a) {
            for (int b = a + 1; b <= n; ++b) {
                if (m.Score(s, b) != m.Score(s, a)) continue;
                const double v = RoundToTenths(m.DirectEncounterPoints(s, a));
                const double u = RoundToTenths(m.DirectEncounterPoints(s, b));
                const double ma = maxReachable[at(a)];
                const double mb = maxReachable[at(b)];
                if ((u <= ma && ma <= mb) || (v <= mb && mb <= ma))
                    m.TieValue(s, 2, a) = m.TieValue(s, 2, b) = 0;
                if (v > u && v > mb && v != ma) m.TieValue(s, 2, b) = 0;
                if (v < u && u > ma && u != mb) m.TieValue(s, 2, a) = 0;
            }
        }
    }
}

// Runs both forms on the model and counts the values that differ in any bit.
int CompareWithLiteral(TournamentModel& m) {
    CalcDirectEncounter(m);
    std::vector<double> fast;
    for (int s : {StageBefore, StageAfter}) {
        for (int p = 1; p <= m.PlayerCount; ++p) {
            fast.push_back(m.TieValue(s, 2, p));
            fast.push_back(m.DirectEncounterPoints(s, p));
        }
    }
    LiteralDirectEncounter(m);
    int differing = 0;
    size_t i = 0;
    for (int s : {StageBefore, StageAfter}) {
        for (int p = 1; p <= m.PlayerCount; ++p) {
            differing += fast[i++] != m.TieValue(s, 2, p);
            differing += fast[i++] != m.DirectEncounterPoints(s, p);
        }
    }
    return differing;
}

TEST(DirectEncounterFast, GivesTheLiteralValuesOnGeneratedFiles) {
    int compared = 0;
    int decided = 0;
    int withPoints = 0;
    uint64_t seed = 0;
    for (int players : {2, 3, 6, 11, 24, 60, 150, 400}) {
        for (int rounds : {1, 3, 5, 9, 13}) {
            for (const char* cut : {"0", "1", "2"}) {
                GeneratorOptions options;
                options.players = players;
                options.rounds = rounds;
                options.unplayedRate = seed % 3 == 0 ? 0.1 : 0.0;
                options.seed = ++seed;
                options.notation = static_cast<Notation>(seed % 4);
                auto analysis =
                    Analyse(GenerateTournament(options), AnalysisSettings{{}, cut, seed % 2 == 0});
                if (analysis->status != ReadStatus::Read) continue;
                TournamentModel& m = analysis->m();
                EXPECT_EQ(CompareWithLiteral(m), 0)
                    << players << " players, " << rounds << " rounds, seed " << seed;
                for (int p = 1; p <= m.PlayerCount; ++p) {
                    decided += m.TieValue(StageAfter, 2, p) != 0;
                    withPoints += m.DirectEncounterPoints(StageAfter, p) != 0;
                }
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 110);
    // Neither the raw points nor the kept values are all zero.
    EXPECT_GT(withPoints, 1000);
    EXPECT_GT(decided, 50);
}

// Pairings no real event has (the same pair in several rounds, one-sided pairings, opponents
// beyond the players) and few distinct scores, in halves and in thirds: the order of the additions
// shows in the bits.
TEST(DirectEncounterFast, GivesTheLiteralValuesOnScrambledPairings) {
    GeneratorOptions options;
    options.players = 40;
    options.rounds = 11;
    auto analysis = Analyse(GenerateTournament(options), AnalysisSettings{{}, "3"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    std::mt19937 random(12);
    const int16_t results[] = {ResultWin, ResultDraw, ResultLoss, 0};
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 2 + static_cast<int>(random() % 39);
        const auto opponents = static_cast<unsigned>(trial % 2 == 0 ? n / 4 + 3 : n + 3);
        m.PlayerCount = static_cast<int16_t>(n);
        for (int p = 1; p <= n; ++p) {
            const double step = trial % 3 == 0 ? 1.0 / 3 : 0.5;
            for (int s : {StageBefore, StageAfter}) m.Score(s, p) = step * static_cast<double>(random() % 4);
            for (int r = 1; r <= m.RoundCount; ++r) {
                m.Opponent(r, p) = static_cast<int16_t>(random() % opponents);
                m.GameResult(r, p) = results[random() % 4];
            }
        }
        EXPECT_EQ(CompareWithLiteral(m), 0) << "trial " << trial;
    }
}

TEST(RoundToTenths, RoundsHalvesToTheEvenTenth) {
    const std::vector<std::pair<double, double>> cases = {{0.01, 0},   {0.51, 0.5}, {1.01, 1},
                                                          {2.02, 2},   {0.5, 0.5},  {0.25, 0.2},
                                                          {0.75, 0.8}, {0.05, 0},   {0.15, 0.2}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(RoundToTenths(value), expected) << value;
}

}  // namespace
}  // namespace tiebreak
