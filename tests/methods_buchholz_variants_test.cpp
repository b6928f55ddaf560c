/*
 * Tests for the trimmed Buchholz family, ids 12 to 15: Cut 1, Cut 2, Median 1 and Median 2. Each
 * member sums a player's per-round opponent values and subtracts the lowest one or two and, for
 * the medians, the highest one or two. PlayerWithValues builds a hand model whose values are fixed
 * per round, so a table and targeted tests can check each member, including virtual opponents for
 * unplayed rounds, a before stage without rounds, and the average rule. LiteralTrimmedSum and
 * LiteralTrimmedBuchholz recompute every value naively, and the last two tests compare
 * CalcTrimmedBuchholz with them on generated files and on models with opponents beyond the
 * players.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "generator.h"
#include "methods/buchholz_variants.h"
#include "model/base_tiebreaks.h"
#include "support/methods_test_support.h"

namespace tiebreak {
namespace {

using methods_test::Analyse;
using methods_test::AnalysisSettings;
using methods_test::HandModel;
using methods_test::SetGame;

constexpr int NoEntry = -1;  // a round without an entry: opponent 0

// Player 1 meets players 2, 3, ... in turn; each opponent's adjusted score is the round's value
// at both stages. NoEntry leaves the round without an entry.
std::unique_ptr<TournamentModel> PlayerWithValues(const std::vector<double>& values, int roundsToCut) {
    const int rounds = static_cast<int>(values.size());
    // Model with rounds + 1 players, so player r + 1 can be round r's opponent; roundsToCut sets
    // how many final rounds the before stage leaves out.
    auto m = HandModel(rounds + 1, rounds, roundsToCut);
    for (int r = 1; r <= rounds; ++r) {
        const double value = values[static_cast<size_t>(r - 1)];
        // Player 1 keeps no opponent in this round; the RoundWithoutEntry case shows that such a
        // round counts as the value 0.
        if (value == NoEntry) continue;
        const int opponent = r + 1;
        SetGame(*m, r, 1, opponent, ResultDraw);
        // The value is set at both stages, so only the stage's round range can make the two stages
        // differ.
        m->AdjustedScore(StageBefore, opponent) = value;
        m->AdjustedScore(StageAfter, opponent) = value;
    }
    return m;
}

struct FamilyCase {
    const char* name;
    std::vector<double> values;
    // Expected values for ids 12, 13, 14 and 15, the same at both stages.
    double cut1, cut2, median1, median2;
};

class TrimmedBuchholzTable : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(TrimmedBuchholzTable, RemovesTheLowestAndHighestValuesOfEachMember) {
    const FamilyCase& c = GetParam();
    // RoundsToCut 0: stage 1 sees the same rounds and values as stage 2.
    auto m = PlayerWithValues(c.values, 0);
    CalcBuchholzCut1(*m, false);
    CalcBuchholzCut2(*m, false);
    CalcMedianBuchholz1(*m, false);
    CalcMedianBuchholz2(*m, false);
    // With no rounds cut, each member must give the same value at both stages.
    for (int s : {StageBefore, StageAfter}) {
        EXPECT_EQ(m->TieValue(s, 12, 1), c.cut1) << "stage " << s;
        EXPECT_EQ(m->TieValue(s, 13, 1), c.cut2) << "stage " << s;
        EXPECT_EQ(m->TieValue(s, 14, 1), c.median1) << "stage " << s;
        EXPECT_EQ(m->TieValue(s, 15, 1), c.median2) << "stage " << s;
    }
}

// FiveValues sums to 20: Cut 1 removes 2 (18), Cut 2 removes 2 and 3 (15), Median 1 removes 2 and
// 6 (12), and Median 2 removes 2, 3, 5 and 6 (4).
INSTANTIATE_TEST_SUITE_P(
    Values, TrimmedBuchholzTable,
    ::testing::Values(FamilyCase{"FiveValues", {2, 5, 3, 6, 4}, 18, 15, 12, 4},
                      // One round: removed as the lowest and as the highest value.
                      FamilyCase{"OneRound", {3}, 0, 0, -3, -3},
                      // Two values and two slots per side: both are removed twice by Median Buchholz 2.
                      FamilyCase{"TwoValues", {2, 5}, 5, 0, 0, -7},
                      // A round without an entry is the value 0, the lowest, removed by every member.
                      FamilyCase{"RoundWithoutEntry", {4, NoEntry, 6}, 10, 6, 4, -4},
                      FamilyCase{"EqualValues", {3, 3, 3}, 6, 3, 3, -3}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(TrimmedBuchholz, MedianBuchholz2CountsTheVirtualOpponentLikeAPlayedRound) {
    // Values 2, 5, then an unplayed win in round 3 of 5 (virtual opponent: 2 points before it,
    // the loss that mirrors the win, then draws: 2 + 0.5 x (5 - 2 - 1) = 3), then 6 and 4.
    auto m = PlayerWithValues({2, 5, NoEntry, 6, 4}, 2);
    m->GameResult(1, 1) = ResultWin;
    m->GameResult(2, 1) = ResultWin;
    SetGame(*m, 3, 1, 1, ResultWin);
    // Asserted first so that a wrong virtual score fails here and not as a wrong sum further down.
    ASSERT_EQ(VirtualOpponentScore(*m, 1, 2, 5, false), 3);
    CalcMedianBuchholz2(*m, false);
    // At the after stage the values are 2, 5, 3, 6 and 4: 20 - 2 - 3 - 5 - 6 = 4.
    EXPECT_EQ(m->TieValue(StageAfter, 15, 1), 4);
    // Stage 1 (rounds 1..3): 2, 5 and the virtual 3; two lowest and two highest removed.
    EXPECT_EQ(m->TieValue(StageBefore, 15, 1), 10 - 2 - 3 - 5 - 3);
}

TEST(TrimmedBuchholz, BuchholzCut2BeforeStageRemovesTheTwoPlayedValuesBelowTheVirtualOne) {
    // 11 rounds, 8 cut: stage 1 is rounds 1..3 with values 3, 4 and an unplayed loss in round 3,
    // whose virtual opponent is computed with the full RoundCount: 2 + 1 + 0.5 x (11 - 3) = 7.
    auto m = HandModel(3, 11, 8);
    SetGame(*m, 1, 1, 2, ResultWin);
    SetGame(*m, 2, 1, 3, ResultWin);
    SetGame(*m, 3, 1, 1, ResultLoss);
    m->AdjustedScore(StageBefore, 2) = 3;
    m->AdjustedScore(StageBefore, 3) = 4;
    ASSERT_EQ(VirtualOpponentScore(*m, 1, 2, 11, false), 7);
    CalcBuchholzCut2(*m, false);
    // The values 3 + 4 + 7 = 14; Cut 2 removes 3 and 4, leaving 7.
    EXPECT_EQ(m->TieValue(StageBefore, 13, 1), 7);
}

TEST(TrimmedBuchholz, EveryMemberGivesZeroAtABeforeStageWithoutRounds) {
    auto m = PlayerWithValues({2, 5, 3}, 3);
    // The marks show that a stage without rounds writes 0 and does not keep the old value.
    for (int id = 12; id <= 15; ++id) m->TieValue(StageBefore, id, 1) = 99;
    CalcBuchholzCut1(*m, false);
    CalcBuchholzCut2(*m, false);
    CalcMedianBuchholz1(*m, false);
    CalcMedianBuchholz2(*m, false);
    for (int id = 12; id <= 15; ++id) EXPECT_EQ(m->TieValue(StageBefore, id, 1), 0) << "id " << id;
    // Median 2 of 2, 5 and 3: 10 - 2 - 3 - 5 - 3 = -3.
    EXPECT_EQ(m->TieValue(StageAfter, 15, 1), -3);
}

TEST(TrimmedBuchholz, TheSelectedProcedureUsesTheAverageRuleOfTheFile) {
    GeneratorOptions options;
    options.players = 30;
    options.rounds = 7;
    options.seed = 11;
    options.unplayedRate = 0.25;
    const std::string text = GenerateTournament(options);
    for (int id = 12; id <= 15; ++id) {
        // Only this id is selected, with a cut of two rounds and the average rule on.
        auto analysis = Analyse(text, AnalysisSettings{{id}, "2", true});
        ASSERT_EQ(analysis->status, ReadStatus::Read);
        TournamentModel& m = analysis->m();
        const int n = m.PlayerCount;
        std::vector<double> selected;
        for (int p = 1; p <= n; ++p) selected.push_back(m.TieValue(StageAfter, id, p));

        // Lowest and highest counts per id: 12 is 1 and 0, 13 is 2 and 0, 14 is 1 and 1, 15 is 2
        // and 2, the same as the members at 232.
        CalcTrimmedBuchholz(m, false, id, id == 12 || id == 14 ? 1 : 2, id == 14 ? 1 : id == 15 ? 2 : 0);
        int differing = 0;
        for (int p = 1; p <= n; ++p)
            differing += m.TieValue(StageAfter, id, p) != selected[static_cast<size_t>(p - 1)];
        // If both rules gave the same values here, the check below could not tell which rule the
        // selected procedure used.
        EXPECT_GT(differing, 0) << "id " << id << ": the rule must matter in this file";

        // Rerunning with the average rule must give back exactly the selected values.
        CalcTrimmedBuchholz(m, true, id, id == 12 || id == 14 ? 1 : 2, id == 14 ? 1 : id == 15 ? 2 : 0);
        for (int p = 1; p <= n; ++p)
            EXPECT_EQ(m.TieValue(StageAfter, id, p), selected[static_cast<size_t>(p - 1)]);
    }
}

TEST(TrimmedBuchholz, MedianBuchholz1OfAOneRoundPlayerIsMinusHisBuchholzUnderEitherRule) {
    // One round; player 1 lost by forfeit, so his virtual opponent scored 1. Each player's only
    // value is his whole Buchholz.
    const std::string text =
        "Avery 1800 -BYE\n"
        "Brook 1700 +W3\n"
        "Cole 1600 -B2\n"
        "Dale 1500 =W5\n"
        "Eden 1400 =B4\n";
    // With one value, Cut 1 subtracts it once, giving 0, and Median 1 subtracts it twice, giving
    // minus the Buchholz (id 11).
    for (bool average : {false, true}) {
        auto analysis = Analyse(text, AnalysisSettings{{12, 14}, "0", average});
        ASSERT_EQ(analysis->status, ReadStatus::Read);
        TournamentModel& m = analysis->m();
        ASSERT_EQ(m.RoundCount, 1);
        for (int p = 1; p <= m.PlayerCount; ++p) {
            EXPECT_EQ(m.TieValue(StageAfter, 12, p), 0) << "player " << p;
            EXPECT_EQ(m.TieValue(StageAfter, 14, p), -m.TieValue(StageAfter, 11, p)) << "player " << p;
        }
        // A nonzero Buchholz for player 1 keeps the Median 1 check from passing on zeros alone.
        EXPECT_NE(m.TieValue(StageAfter, 11, 1), 0);
    }
}

// The family as first written: the slots' counts read at every value, every index checked.
class LiteralTrimmedSum {
  public:
    // An empty lowest slot holds 200 and is skipped by Value, so a value needs to be below 200 to
    // fill one; an empty highest slot holds 0 and subtracts nothing.
    LiteralTrimmedSum(int lowest, int highest) : lowestCount_(lowest), highestCount_(highest) {
        lowest_.fill(200);
        highest_.fill(0);
    }
    // Example with two lowest slots and the values 2, 5, 3: the slots go [2,200], then [2,5], then
    // [2,3], and Value gives 10 - 2 - 3 = 5.
    void Offer(double value) {
        sum_ += value;
        if (lowestCount_ > 0) {
            int largest = 0;
            // Only the first lowestCount_ slots are searched; the counts range from 0 to 2, the
            // array size.
            for (int k = 1; k < lowestCount_; ++k) {
                if (lowest_[static_cast<size_t>(k)] > lowest_[static_cast<size_t>(largest)]) largest = k;
            }
            // Strict less-than: a value equal to the slot's largest replaces nothing, which leaves
            // equal values with the same sum.
            if (value < lowest_[static_cast<size_t>(largest)]) lowest_[static_cast<size_t>(largest)] = value;
        }
        if (highestCount_ > 0) {
            int smallest = 0;
            for (int k = 1; k < highestCount_; ++k) {
                if (highest_[static_cast<size_t>(k)] < highest_[static_cast<size_t>(smallest)]) smallest = k;
            }
            if (value > highest_[static_cast<size_t>(smallest)])
                highest_[static_cast<size_t>(smallest)] = value;
        }
    }
    double Value() const {
        double value = sum_;
        for (int k = 0; k < lowestCount_; ++k) {
            const double low = lowest_[static_cast<size_t>(k)];
            // With fewer values than slots (OneRound under Cut 2), only the values offered are
            // removed.
            value -= low == 200 ? 0.0 : low;
        }
        for (int k = 0; k < highestCount_; ++k) value -= highest_[static_cast<size_t>(k)];
        return value;
    }

  private:
    int lowestCount_;
    int highestCount_;
    double sum_ = 0;
    // lowest_ keeps the smallest values seen and highest_ the largest, up to two per side.
    std::array<double, 2> lowest_{};
    std::array<double, 2> highest_{};
};

// Player p's values at both stages (before, after).
std::pair<double, double> LiteralTrimmedBuchholz(const TournamentModel& m, bool average, int p, int lowest,
                                                 int highest) {
    LiteralTrimmedSum stageBefore(lowest, highest);
    LiteralTrimmedSum stageAfter(lowest, highest);
    for (int r = 1; r <= m.RoundCount; ++r) {
        const int opponent = m.Opponent(r, p);
        double valueBefore = 0;
        double valueAfter = 0;
        // A player paired with himself had an unplayed round, valued by his virtual opponent.
        if (opponent == p) {
            // The virtual score is built from rounds 1 to r - 1 and the full RoundCount, and is
            // the same at both stages.
            valueAfter = VirtualOpponentScore(m, p, r - 1, m.RoundCount, average);
            valueBefore = valueAfter;
        } else {
            valueAfter = m.AdjustedScore(StageAfter, opponent);
            valueBefore = m.AdjustedScore(StageBefore, opponent);
        }
        stageAfter.Offer(valueAfter);
        // The before stage takes rounds up to BeforeStageRounds only; with none, nothing is
        // offered and Value returns 0.
        if (r <= BeforeStageRounds(m)) stageBefore.Offer(valueBefore);
    }
    return {stageBefore.Value(), stageAfter.Value()};
}

TEST(TrimmedBuchholz, EveryMemberIsTheLiteralSumOnGeneratedFiles) {
    struct Member {
        int id, lowest, highest;
    };
    // Each member's id with its lowest and highest counts.
    const std::vector<Member> members = {{12, 1, 0}, {13, 2, 0}, {14, 1, 1}, {15, 2, 2}};
    int files = 0;
    uint64_t seed = 0;
    for (int players : {2, 7, 30, 120}) {
        for (int rounds : {1, 3, 9, 14}) {
            for (const char* cut : {"0", "2", "5"}) {
                GeneratorOptions options;
                options.players = players;
                options.rounds = rounds;
                options.seed = ++seed;
                // Per seed, the unplayed rate, notation and unplayed rule vary, so that all three
                // combine across the 48 files.
                options.unplayedRate = seed % 2 == 0 ? 0.2 : 0.03;
                options.notation = static_cast<Notation>(seed % 4);
                const bool average = seed % 3 == 0;
                auto analysis =
                    Analyse(GenerateTournament(options), AnalysisSettings{{12, 13, 14, 15}, cut, average});
                if (analysis->status != ReadStatus::Read) continue;
                const TournamentModel& m = analysis->m();
                for (const Member& member : members) {
                    for (int p = 1; p <= m.PlayerCount; ++p) {
                        const auto [before, after] =
                            LiteralTrimmedBuchholz(m, average, p, member.lowest, member.highest);
                        EXPECT_EQ(m.TieValue(StageBefore, member.id, p), before)
                            << "id " << member.id << ", seed " << seed << ", player " << p;
                        EXPECT_EQ(m.TieValue(StageAfter, member.id, p), after)
                            << "id " << member.id << ", seed " << seed << ", player " << p;
                    }
                }
                ++files;
            }
        }
    }
    EXPECT_GE(files, 40);
}

TEST(TrimmedBuchholz, EveryMemberIsTheLiteralSumOnOpponentsBeyondThePlayers) {
    struct Member {
        int id, lowest, highest;
    };
    uint64_t seed = 20;
    for (const Member& member : std::vector<Member>{{12, 1, 0}, {13, 2, 0}, {14, 1, 1}, {15, 2, 2}}) {
        for (bool average : {false, true}) {
            methods_test::ExpectTheLiteralFormOnOpponentsBeyondThePlayers(
                ++seed,
                [](TournamentModel& m, int last, std::mt19937_64& random) {
                    std::uniform_int_distribution<int> half(0, 20);
                    for (int p = 0; p <= last; ++p) {
                        for (int s : {StageBefore, StageAfter}) {
                            m.AdjustedScore(s, p) = half(random) / 2.0;
                            m.Score(s, p) = half(random) / 2.0;
                        }
                    }
                },
                [&](TournamentModel& m) {
                    for (int p = 1; p <= m.PlayerCount; ++p) {
                        const auto [before, after] =
                            LiteralTrimmedBuchholz(m, average, p, member.lowest, member.highest);
                        m.TieValue(StageBefore, member.id, p) = before;
                        m.TieValue(StageAfter, member.id, p) = after;
                    }
                },
                [&](TournamentModel& m) {
                    // The function under test, with the same unplayed rule and counts.
                    CalcTrimmedBuchholz(m, average, member.id, member.lowest, member.highest);
                });
        }
    }
}

}  // namespace
}  // namespace tiebreak
