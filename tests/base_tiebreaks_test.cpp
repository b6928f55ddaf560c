#include "model/base_tiebreaks.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "generator.h"
#include "support/methods_test_support.h"
#include "support/model_test_support.h"

namespace tiebreak {
namespace {

using testing::Analysis;
using testing::Lines;

constexpr int Kalveron = 1, Berger = 5, Winbonus = 9, Buchholz = 11, Progressive = 17;

TEST(BaseTiebreaksTest, WorkedExampleAtBothStages) {
    Analysis a;
    a.ReadFile(TIEBREAK_FIXTURES, "worked_example.txt");
    ASSERT_EQ(a.status, ReadStatus::Read);
    const TournamentModel& m = a.m();
    ASSERT_EQ(m.RoundCount, 4);
    EXPECT_EQ(m.Score(StageAfter, 1), 2.5);
    EXPECT_EQ(m.TieValue(StageAfter, Buchholz, 1), 9);
    EXPECT_EQ(m.TieValue(StageAfter, Berger, 1), 4.75);
    EXPECT_EQ(m.TieValue(StageAfter, Winbonus, 1), 0.03);
    EXPECT_EQ(m.TieValue(StageAfter, Kalveron, 1), 0.03 + (18 + 4.75 + 120) / 4.0);
    EXPECT_DOUBLE_EQ(m.TieValue(StageAfter, Kalveron, 1), 35.7175);
    EXPECT_EQ(m.TieValue(StageAfter, Progressive, 1), 6.5);
    EXPECT_EQ(m.SortedResultText[1],
              "11\xBD"
              "0");

    EXPECT_EQ(m.Score(StageBefore, 1), 1);
    EXPECT_EQ(m.TieValue(StageBefore, Buchholz, 1), 2.5);
    EXPECT_EQ(m.TieValue(StageBefore, Berger, 1), 0.5);
    EXPECT_EQ(m.TieValue(StageBefore, Winbonus, 1), 0.01);
    EXPECT_DOUBLE_EQ(m.TieValue(StageBefore, Kalveron, 1), 13.385);
    EXPECT_EQ(m.TieValue(StageBefore, Progressive, 1), 2);
}

TEST(BaseTiebreaksTest, KalveronAddsTheWholeIncrementAtOnce) {
    Analysis a;
    a.ReadFile(TIEBREAK_FIXTURES, "worked_example.txt");
    const TournamentModel& m = a.m();
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const double before =
            m.TieValue(StageBefore, Winbonus, p) +
            ((2 * m.TieValue(StageBefore, Buchholz, p) + m.TieValue(StageBefore, Berger, p)) / 4 +
             12 * m.Score(StageBefore, p));
        EXPECT_EQ(m.TieValue(StageBefore, Kalveron, p), before) << p;
    }
}

TEST(BaseTiebreaksTest, WinOrderPutsALossBeforeAWinAgainstEqualScores) {
    // Ann beat Bob in round 1 and lost to Cid in round 2; Bob and Cid end on the same score.
    Analysis a;
    a.Read(Lines({"Ann 1500 +W2 -B3", "Bob 1500 -B1 +W4", "Cid 1500 -W4 +W1", "Dan 1500 +B3 -B2"}));
    ASSERT_EQ(a.status, ReadStatus::Read);
    EXPECT_EQ(a.m().SortedResultText[1], "01");
    EXPECT_EQ(a.m().TieValue(StageAfter, Winbonus, 1), 0.02);
}

TEST(BaseTiebreaksTest, MissingRoundsAreFreePositionsInTheWinOrder) {
    Analysis a;
    a.options.RoundsToCutText = "0";
    a.Read(Lines({"Ann 1500 +W3", "Bob 1500 +BYE +W3", "Cid 1500 -B1 -B2"}));
    ASSERT_EQ(a.status, ReadStatus::Read);
    ASSERT_EQ(a.m().RoundCount, 2);
    // Ann's second round has no entry: its pair (code 0, opponent score 0) goes in front of the
    // win against Cid (also 0 points), so the win stands at position 2.
    EXPECT_EQ(a.m().SortedResultText[1], "1");
    EXPECT_EQ(a.m().TieValue(StageAfter, Winbonus, 1), 0.02);
    EXPECT_EQ(a.m().TieValue(StageAfter, Buchholz, 1), 0);
}

TEST(BaseTiebreaksTest, VirtualOpponentDrawsTheRemainingRounds) {
    // Win, draw, unplayed loss in rounds 1 to 3 of a five-round file.
    Analysis a;
    a.Read(Lines(
        {"Ann 1500 +W2 =B3 -BYE +W3 +W2", "Bob 1500 -B1 =W3 +BYE -B3 -B1", "Cid 1500 +BYE =W1 =B2 +W2 -B1"}));
    ASSERT_EQ(a.status, ReadStatus::StoppedByCheck);  // round 4 disagrees; the rounds are read
    EXPECT_EQ(VirtualOpponentScore(a.m(), 1, 2, 5, false), 3.5);
}

TEST(BaseTiebreaksTest, AverageRuleUsesTheScoreGroupsOpponents) {
    // Ann and Bob end on 1 point; Ann had a bye in round 2, Bob met Cid (final score 1) there.
    Analysis a;
    a.options.UnplayedAsAverage = true;
    a.Read(Lines({"Ann 1500 -W2 +BYE", "Bob 1500 +B1 -W3", "Cid 1500 -BYE +B2"}));
    ASSERT_EQ(a.status, ReadStatus::Read);
    EXPECT_EQ(VirtualOpponentScore(a.m(), 1, 1, 2, true), 1);
    // Everybody else ends on another score: the virtual opponent rule applies.
    Analysis b;
    b.options.UnplayedAsAverage = true;
    b.Read(Lines({"Ann 1500 -W2 -BYE", "Bob 1500 +B1 +W3", "Cid 1500 +BYE -B2"}));
    ASSERT_EQ(b.status, ReadStatus::Read);
    EXPECT_EQ(VirtualOpponentScore(b.m(), 1, 1, 2, true), 1);    // 0 after round 1, then beats Ann
    EXPECT_EQ(VirtualOpponentScore(b.m(), 3, 0, 2, true), 0.5);  // loses round 1, draws round 2
}

TEST(BaseTiebreaksTest, UnplayedWinCountsHalfForTheOpponentsBuchholz) {
    Analysis a;
    a.options.RoundsToCutText = "0";
    a.Read(Lines({"Ann 1500 +BYE +W2", "Bob 1500 +BYE -B1"}));
    ASSERT_EQ(a.status, ReadStatus::Read);
    EXPECT_EQ(a.m().Score(StageAfter, 1), 2);
    EXPECT_EQ(a.m().TieValue(StageAfter, Progressive, 1), 3);
    // Bob's Buchholz: his virtual opponent of round 1 (lost 0, then draws 1 round: 0.5) plus
    // Ann's adjusted score 1.5.
    EXPECT_EQ(a.m().TieValue(StageAfter, Buchholz, 2), 0.5 + 1.5);
}

TEST(BaseTiebreaksTest, BeforeStageWithoutRoundsStaysZero) {
    Analysis a;
    a.options.RoundsToCutText = "5";
    a.Read(Lines({"Ann 1500 +W2 +W2", "Bob 1500 -B1 -B1"}));
    ASSERT_EQ(a.status, ReadStatus::Read);
    EXPECT_EQ(a.m().TieValue(StageBefore, Progressive, 1), 0);
    EXPECT_EQ(a.m().TieValue(StageBefore, Kalveron, 1), 0);
    EXPECT_EQ(a.m().TieValue(StageAfter, Progressive, 1), 3);
}

// The win order exactly as it is defined: each round's pair (result code, opponent score) goes to
// the first position that is free or holds a greater pair, shifting the rest; a free position
// (code 0) is taken as it is. Returns the text of the codes in order and the win-position sum.
struct LiteralWinOrder {
    std::string text;
    int winSum = 0;
};

LiteralWinOrder LiteralWinbonus(const TournamentModel& m, int s, int p, int rounds) {
    std::vector<int16_t> code(static_cast<size_t>(std::max(rounds, 0) + 2), 0);
    std::vector<double> score(code.size(), 0);
    for (int r = 1; r <= rounds; ++r) {
        const int16_t c = m.GameResult(r, p);
        const double o = m.AdjustedScore(s, m.Opponent(r, p));
        for (int k = 1; k <= rounds; ++k) {
            const auto slot = static_cast<size_t>(k);
            if (code[slot] == 0) {
                code[slot] = c, score[slot] = o;
                break;
            }
            if (score[slot] > o || (score[slot] == o && code[slot] > c)) {
                for (int j = rounds; j > k; --j) {
                    code[static_cast<size_t>(j)] = code[static_cast<size_t>(j - 1)];
                    score[static_cast<size_t>(j)] = score[static_cast<size_t>(j - 1)];
                }
                code[slot] = c, score[slot] = o;
                break;
            }
        }
    }
    LiteralWinOrder order;
    for (int k = 1; k <= rounds; ++k) {
        const int16_t c = code[static_cast<size_t>(k)];
        if (c == ResultWin) order.text += '1', order.winSum += k;
        if (c == ResultDraw) order.text += '\xBD';
        if (c == ResultLoss) order.text += '0';
    }
    return order;
}

// Compares the model's Winbonus values of both stages, the before stage's of one player and the
// sorted result texts with the literal order, then the before stage's values that the selected
// tiebreak's procedure writes anew; returns the number of players compared.
int CompareWinOrders(TournamentModel& m, const std::string& what) {
    std::vector<double> literalBefore(static_cast<size_t>(m.PlayerCount) + 1);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const LiteralWinOrder after = LiteralWinbonus(m, StageAfter, p, m.RoundCount);
        EXPECT_EQ(m.SortedResultText[static_cast<size_t>(p)], after.text) << what << ", player " << p;
        EXPECT_EQ(m.TieValue(StageAfter, Winbonus, p), after.winSum / 100.0) << what << ", player " << p;
        const double before = LiteralWinbonus(m, StageBefore, p, BeforeStageRounds(m)).winSum / 100.0;
        literalBefore[static_cast<size_t>(p)] = before;
        EXPECT_EQ(WinbonusBefore(m, p), before) << what << ", player " << p;
        EXPECT_EQ(m.TieValue(StageBefore, Winbonus, p), before) << what << ", player " << p;
    }
    const double kalveron = m.PlayerCount >= 1 ? m.TieValue(StageBefore, Kalveron, 1) : 0;
    for (int p = 1; p <= m.PlayerCount; ++p) m.TieValue(StageBefore, Winbonus, p) = -1;
    CalcWinbonusBeforeOnly(m);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        EXPECT_EQ(m.TieValue(StageBefore, Winbonus, p), literalBefore[static_cast<size_t>(p)])
            << what << ", selected procedure, player " << p;
    }
    if (m.PlayerCount >= 1) {
        EXPECT_EQ(m.TieValue(StageBefore, Kalveron, 1), kalveron) << what;
    }
    return m.PlayerCount;
}

TEST(BaseTiebreaksTest, WinOrdersByRankAreTheLiteralPlacingOnGeneratedFiles) {
    int files = 0;
    uint64_t seed = 0;
    for (int players : {2, 9, 40, 150, 1000}) {
        for (int rounds : {1, 4, 9, 13, 30}) {
            for (bool average : {false, true}) {
                GeneratorOptions options;
                options.players = players;
                options.rounds = rounds;
                options.seed = ++seed;
                options.unplayedRate = seed % 2 == 0 ? 0.25 : 0.02;
                options.notation = static_cast<Notation>(seed % 3);
                Analysis a;
                a.options.UnplayedAsAverage = average;
                a.options.RoundsToCutText = rounds > 2 ? "2" : "0";
                if (a.Read(GenerateTournament(options)) != ReadStatus::Read) continue;
                CompareWinOrders(a.m(), std::to_string(players) + " players, seed " + std::to_string(seed));
                ++files;
            }
        }
    }
    EXPECT_GE(files, 45);
}

TEST(BaseTiebreaksTest, WinOrdersByRankAreTheLiteralPlacingWithMissingResultsAndOddScores) {
    // Rounds without a result code make free positions, and scores that are no multiple of a
    // half cannot be keyed: both go by the placing itself; the rest go by rank, counted in narrow
    // keys for ordinary scores and in wide ones for huge scores of either sign (variants 4, 5).
    // Opponents 61 and 62 lie beyond the players, whose scores are keyed in advance.
    std::mt19937_64 random(5);
    int players = 0;
    for (int rounds : {1, 2, 5, 11, 40, 100}) {
        for (int variant = 0; variant < 6; ++variant) {
            TournamentModel m;
            m.PlayerCount = 60;
            m.RoundCount = static_cast<int16_t>(rounds);
            m.RoundsToCut = static_cast<int16_t>(rounds / 3);
            std::uniform_int_distribution<int> opponent(0, 62), code(variant == 0 ? 0 : 1, 3), half(0, 12);
            for (int p = 1; p <= 60; ++p) {
                for (int s : {StageBefore, StageAfter}) {
                    const double doubled = half(random);
                    m.AdjustedScore(s, p) = variant == 3 && p % 7 == 0 ? doubled / 3 : doubled / 2;
                    if (variant == 4) m.AdjustedScore(s, p) = (doubled - 6) * 1048576 * (p % 3) / 2;
                    if (variant == 5) m.AdjustedScore(s, p) = (doubled - 6) * 34359738368.0 / 2;
                }
                for (int r = 1; r <= rounds; ++r) {
                    m.Opponent(r, p) = static_cast<int16_t>(opponent(random));
                    m.GameResult(r, p) = static_cast<int16_t>(code(random));
                }
            }
            CalcWinbonusFinal(m);
            CalcWinbonusBefore(m);
            players +=
                CompareWinOrders(m, std::to_string(rounds) + " rounds, variant " + std::to_string(variant));
        }
    }
    EXPECT_EQ(players, 6 * 6 * 60);
}

// Progressive as defined: the running score summed in doubles round by round, the before stage
// taken at its last round; against the model's values on generated files and on rows of random
// result codes (also rounds without a code and before stages of no round).
TEST(BaseTiebreaksTest, ProgressiveIsTheRunningScoreSummedInDoubles) {
    auto literal = [](const TournamentModel& m, int p, int lastRound) {
        double running = 0;
        double sum = 0;
        for (int r = 1; r <= lastRound; ++r) {
            running += ResultPoints(m.GameResult(r, p));
            sum += running;
        }
        return sum;
    };
    auto compare = [&](const TournamentModel& m, const std::string& what) {
        for (int p = 1; p <= m.PlayerCount; ++p) {
            EXPECT_EQ(m.TieValue(StageAfter, Progressive, p), literal(m, p, m.RoundCount))
                << what << ", " << p;
            const double before = BeforeStageRounds(m) >= 1 ? literal(m, p, BeforeStageRounds(m)) : 0;
            EXPECT_EQ(m.TieValue(StageBefore, Progressive, p), before) << what << ", " << p;
        }
    };
    for (int rounds : {1, 3, 11, 40}) {
        GeneratorOptions options;
        options.players = 30;
        options.rounds = rounds;
        options.seed = static_cast<uint64_t>(rounds);
        Analysis a;
        ASSERT_EQ(a.Read(GenerateTournament(options)), ReadStatus::Read);
        compare(a.m(), std::to_string(rounds) + " rounds");
    }
    std::mt19937_64 random(9);
    std::uniform_int_distribution<int> code(0, 3);
    for (int rounds : {0, 1, 2, 7, 100}) {
        TournamentModel m;
        m.PlayerCount = 20;
        m.RoundCount = static_cast<int16_t>(rounds);
        m.RoundsToCut = static_cast<int16_t>(rounds % 3);
        for (int p = 1; p <= 20; ++p) {
            for (int r = 1; r <= rounds; ++r) m.GameResult(r, p) = static_cast<int16_t>(code(random));
        }
        CalcProgressive(m);
        compare(m, std::to_string(rounds) + " random rounds");
    }
}

// Buchholz and SB of player p as first written, every index checked: {Buchholz before, after,
// SB before, after}.
std::array<double, 4> LiteralBuchholzAndBerger(const TournamentModel& m, int p) {
    const int before = BeforeStageRounds(m);
    std::array<double, 4> sums{};
    for (int r = 1; r <= m.RoundCount; ++r) {
        const int o = m.Opponent(r, p);
        const int16_t result = m.GameResult(r, p);
        const bool inBefore = r <= before;
        double after = 0;
        double beforeScore = 0;
        if (o == p) {
            after = VirtualOpponentScore(m, p, r - 1, m.RoundCount, m.UnplayedAverage);
            beforeScore = after;
        } else {
            after = m.AdjustedScore(StageAfter, o);
            if (inBefore) beforeScore = m.AdjustedScore(StageBefore, o);
        }
        sums[1] += after;
        if (inBefore) sums[0] += beforeScore;
        if (result == ResultWin) {
            sums[3] += after;
            if (inBefore) sums[2] += beforeScore;
        } else if (result == ResultDraw) {
            sums[3] += after / 2;
            if (inBefore) sums[2] += beforeScore / 2;
        }
    }
    return sums;
}

TEST(BaseTiebreaksTest, BuchholzAndBergerAreTheLiteralSumsOnGeneratedFiles) {
    int files = 0;
    uint64_t seed = 100;
    for (int players : {2, 9, 40, 150}) {
        for (int rounds : {1, 4, 9, 13}) {
            for (const char* cut : {"0", "2", "6"}) {
                GeneratorOptions options;
                options.players = players;
                options.rounds = rounds;
                options.seed = ++seed;
                options.unplayedRate = seed % 2 == 0 ? 0.25 : 0.02;
                options.notation = static_cast<Notation>(seed % 4);
                Analysis a;
                a.options.UnplayedAsAverage = seed % 3 == 0;
                a.options.RoundsToCutText = cut;
                if (a.Read(GenerateTournament(options)) != ReadStatus::Read) continue;
                const TournamentModel& m = a.m();
                for (int p = 1; p <= m.PlayerCount; ++p) {
                    const std::array<double, 4> sums = LiteralBuchholzAndBerger(m, p);
                    const std::array<double, 4> values = {
                        m.TieValue(StageBefore, Buchholz, p), m.TieValue(StageAfter, Buchholz, p),
                        m.TieValue(StageBefore, Berger, p), m.TieValue(StageAfter, Berger, p)};
                    EXPECT_EQ(values, sums) << "seed " << seed << ", player " << p;
                }
                ++files;
            }
        }
    }
    EXPECT_GE(files, 40);
}

TEST(BaseTiebreaksTest, BuchholzAndBergerAreTheLiteralSumsOnOpponentsBeyondThePlayers) {
    for (bool average : {false, true}) {
        methods_test::ExpectTheLiteralFormOnOpponentsBeyondThePlayers(
            average ? 31 : 32,
            [average](TournamentModel& m, int last, std::mt19937_64& random) {
                m.UnplayedAverage = average;
                std::uniform_int_distribution<int> half(0, 20);
                for (int p = 0; p <= last; ++p) {
                    for (int s : {StageBefore, StageAfter}) {
                        m.AdjustedScore(s, p) = half(random) / 2.0;
                        m.Score(s, p) = half(random) / 2.0;
                    }
                }
            },
            [](TournamentModel& m) {
                for (int p = 1; p <= m.PlayerCount; ++p) {
                    const std::array<double, 4> sums = LiteralBuchholzAndBerger(m, p);
                    m.TieValue(StageBefore, Buchholz, p) = sums[0];
                    m.TieValue(StageAfter, Buchholz, p) = sums[1];
                    m.TieValue(StageBefore, Berger, p) = sums[2];
                    m.TieValue(StageAfter, Berger, p) = sums[3];
                }
            },
            CalcBuchholzAndBerger);
    }
}

}  // namespace
}  // namespace tiebreak
