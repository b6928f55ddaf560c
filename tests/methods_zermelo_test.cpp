#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generator.h"
#include "methods/zermelo.h"
#include "support/methods_test_support.h"

namespace tiebreak {
namespace {

using methods_test::Analyse;
using methods_test::AnalysisSettings;
using methods_test::ReadTextFile;

constexpr int IdZermelo = 21;
constexpr double NotWritten = -12345;

// How a stage of the literal method ended.
enum class Outcome { Converged, ChangeGrew, Failed, NothingWritten };

// The method exactly as it is defined: a full pair matrix, every sum over all players in order.
std::array<Outcome, 3> LiteralZermelo(TournamentModel& m) {
    const int n = m.PlayerCount;
    const auto size = static_cast<size_t>(n + 1);
    std::vector<double> pairWins(size * size);
    auto wins = [&](int a, int p) -> double& {
        return pairWins[static_cast<size_t>(a) * size + static_cast<size_t>(p)];
    };
    std::vector<double> doubledPoints(size), strength(size), newStrength(size, 0.0);
    std::array<Outcome, 3> outcomes{};
    for (int s : {StageBefore, StageAfter}) {
        const int limit = s == StageBefore ? m.RoundCount - m.RoundsToCut : m.RoundCount;
        for (int a = 1; a <= n; ++a) {
            for (int p = 1; p <= n; ++p) wins(a, p) = 0;
        }
        for (int p = 1; p <= n; ++p) {
            for (int r = 1; r <= limit; ++r) {
                const int a = m.Opponent(r, p);
                if (a == p) continue;
                if (m.GameResult(r, p) == ResultWin) wins(a, p) += 2;
                if (m.GameResult(r, p) == ResultDraw) wins(a, p) += 1;
            }
        }
        for (int p = 1; p <= n; ++p) {
            doubledPoints[static_cast<size_t>(p)] = 0;
            for (int a = 1; a <= n; ++a) doubledPoints[static_cast<size_t>(p)] += wins(a, p);
        }
        for (int p = 1; p <= n; ++p) strength[static_cast<size_t>(p)] = 1.0 / n;
        double current = std::sqrt(100.0 / n);
        double previous = 100;
        double change = 100;
        int count = 0;
        bool failed = false;
        while (std::sqrt(change / n) > 0.00001 && previous > current) {
            ++count;
            for (int k = 1; k <= n; ++k) {
                const double sk = strength[static_cast<size_t>(k)];
                double sum = 0;
                for (int l = 1; l <= n; ++l) {
                    const double sl = strength[static_cast<size_t>(l)];
                    if (sk + sl > 0) sum += (wins(l, k) + wins(k, l)) / (sk + sl);
                }
                if (sum > 0)
                    newStrength[static_cast<size_t>(k)] = doubledPoints[static_cast<size_t>(k)] / sum;
            }
            change = 0;
            for (int k = 1; k <= n; ++k) {
                change += std::pow(strength[static_cast<size_t>(k)] - newStrength[static_cast<size_t>(k)], 2);
            }
            for (int k = 1; k <= n; ++k)
                strength[static_cast<size_t>(k)] = newStrength[static_cast<size_t>(k)];
            previous = current;
            current = std::sqrt(change / n);
            if (count >= 1000) {
                previous = current;
                failed = true;
            }
        }
        double max = 0;
        for (int k = 1; k <= n; ++k) {
            if (strength[static_cast<size_t>(k)] > max) max = strength[static_cast<size_t>(k)];
        }
        if (max == 0) {
            outcomes[static_cast<size_t>(s)] = Outcome::NothingWritten;
            continue;
        }
        outcomes[static_cast<size_t>(s)] = failed                            ? Outcome::Failed
                                           : std::sqrt(change / n) > 0.00001 ? Outcome::ChangeGrew
                                                                             : Outcome::Converged;
        for (int k = 1; k <= n; ++k) {
            m.TieValue(s, IdZermelo, k) = failed ? 100 : 100 * strength[static_cast<size_t>(k)] / max;
        }
    }
    return outcomes;
}

void ClearValues(TournamentModel& m) {
    for (int s : {StageBefore, StageAfter}) {
        for (int p = 1; p <= m.PlayerCount; ++p) m.TieValue(s, IdZermelo, p) = NotWritten;
    }
}

// Compares the fast method with the literal one on the model; counts the literal outcomes.
void CompareWithLiteral(TournamentModel& m, MethodWorkspace& workspace, std::map<Outcome, int>& outcomes,
                        const std::string& label) {
    ClearValues(m);
    CalcZermelo(m, workspace);
    std::vector<double> fast;
    for (int s : {StageBefore, StageAfter}) {
        for (int p = 1; p <= m.PlayerCount; ++p) fast.push_back(m.TieValue(s, IdZermelo, p));
    }
    ClearValues(m);
    const auto stages = LiteralZermelo(m);
    ++outcomes[stages[StageBefore]];
    ++outcomes[stages[StageAfter]];
    size_t i = 0;
    for (int s : {StageBefore, StageAfter}) {
        for (int p = 1; p <= m.PlayerCount; ++p, ++i) {
            ASSERT_EQ(fast[i], m.TieValue(s, IdZermelo, p)) << label << ", stage " << s << ", player " << p;
        }
    }
}

// A round robin in the sign-colour-number notation, paired by the circle method. result(a, b)
// gives a's result against b: '+', '=' or '-'; ' ' for no game (both then lose by forfeit), '>'
// or '<' for a win or a loss of a by forfeit.
std::string RoundRobinText(int n, const std::function<char(int, int)>& result) {
    const int slots = n % 2 == 0 ? n : n + 1;
    std::vector<std::string> lines(static_cast<size_t>(n) + 1);
    for (int p = 1; p <= n; ++p) lines[static_cast<size_t>(p)] = "Player" + std::to_string(p) + " 1500";
    std::vector<int> circle(static_cast<size_t>(slots));
    for (int i = 0; i < slots; ++i) circle[static_cast<size_t>(i)] = i + 1;
    for (int round = 1; round < slots; ++round) {
        for (int i = 0; i < slots / 2; ++i) {
            const int a = circle[static_cast<size_t>(i)];
            const int b = circle[static_cast<size_t>(slots - 1 - i)];
            if (a > n || b > n) {
                lines[static_cast<size_t>(a > n ? b : a)] += " -BYE";
                continue;
            }
            const char mine = result(a, b);
            if (mine == ' ' || mine == '>' || mine == '<') {
                lines[static_cast<size_t>(a)] += mine == '>' ? " +BYE" : " -BYE";
                lines[static_cast<size_t>(b)] += mine == '<' ? " +BYE" : " -BYE";
                continue;
            }
            const char theirs = mine == '+' ? '-' : mine == '-' ? '+' : '=';
            lines[static_cast<size_t>(a)] += std::string(" ") + mine + "W" + std::to_string(b);
            lines[static_cast<size_t>(b)] += std::string(" ") + theirs + "B" + std::to_string(a);
        }
        std::rotate(circle.begin() + 1, circle.end() - 1, circle.end());
    }
    std::string text;
    for (int p = 1; p <= n; ++p) text += lines[static_cast<size_t>(p)] + "\n";
    return text;
}

// Random results with draws, so that most events have no player who won every game.
std::string RandomRoundRobin(int n, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<char> results(static_cast<size_t>((n + 1) * (n + 1)), ' ');
    for (int a = 1; a <= n; ++a) {
        for (int b = a + 1; b <= n; ++b) {
            const int x = pick(random);
            results[static_cast<size_t>(a * (n + 1) + b)] = x < 4 ? '+' : x < 7 ? '=' : x < 9 ? '-' : ' ';
        }
    }
    return RoundRobinText(n, [&](int a, int b) { return results[static_cast<size_t>(a * (n + 1) + b)]; });
}

TEST(ZermeloFast, GivesTheLiteralResultsOnRandomTournaments) {
    MethodWorkspace workspace;
    std::map<Outcome, int> outcomes;
    int compared = 0;
    for (int n : {1, 2, 3, 5, 8, 13, 24, 41}) {
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            auto analysis = Analyse(RandomRoundRobin(n, seed * 31 + static_cast<uint64_t>(n)));
            ASSERT_EQ(analysis->status, ReadStatus::Read) << n << " players, seed " << seed;
            CompareWithLiteral(analysis->m(), workspace, outcomes, "round robin of " + std::to_string(n));
            ++compared;
        }
    }
    for (int n : {2, 6, 17, 50, 120}) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            GeneratorOptions options;
            options.players = n;
            options.rounds = 3 + static_cast<int>(seed) * 2;
            options.seed = seed * 7 + static_cast<uint64_t>(n);
            options.notation = static_cast<Notation>(seed % 3);
            options.unplayedRate = 0.05;
            auto analysis = Analyse(GenerateTournament(options), AnalysisSettings{{}, seed == 1 ? "0" : "2"});
            ASSERT_EQ(analysis->status, ReadStatus::Read) << n << " players, seed " << seed;
            CompareWithLiteral(analysis->m(), workspace, outcomes, "swiss of " + std::to_string(n));
            ++compared;
            // Lines that disagree on a game: a draw in one line against any result in the other
            // gives pairs of one (doubled) point or three.
            TournamentModel& m = analysis->m();
            for (int p = 1; p <= m.PlayerCount; p += 3) m.GameResult(1 + p % m.RoundCount, p) = ResultDraw;
            CompareWithLiteral(m, workspace, outcomes, "disagreeing swiss of " + std::to_string(n));
            ++compared;
            // Lines that disagree on the pairing: first only the last line names an opponent who
            // does not name him back, then a third of the lines do.
            const int rounds = m.RoundCount;
            m.Opponent(rounds, m.PlayerCount) = static_cast<int16_t>(1 + m.PlayerCount / 2);
            CompareWithLiteral(m, workspace, outcomes, "one line unmatched in swiss of " + std::to_string(n));
            ++compared;
            for (int p = 2; p <= m.PlayerCount; p += 3) {
                m.Opponent(1 + p % rounds, p) = static_cast<int16_t>(1 + (p * 7) % m.PlayerCount);
            }
            CompareWithLiteral(m, workspace, outcomes, "unmatched swiss of " + std::to_string(n));
            ++compared;
        }
    }
    for (const char* name :
         {"round_robin_8.txt", "double_round_robin_4.txt", "swiss_open_44.txt", "club_colon.txt"}) {
        auto analysis = Analyse(ReadTextFile(std::string(TIEBREAK_EXAMPLES) + "/" + name));
        ASSERT_EQ(analysis->status, ReadStatus::Read) << name;
        CompareWithLiteral(analysis->m(), workspace, outcomes, name);
        ++compared;
    }
    EXPECT_EQ(compared, 96);
    // Every way a stage can end was met.
    EXPECT_GT(outcomes[Outcome::Converged], 10);
    EXPECT_GT(outcomes[Outcome::ChangeGrew], 5);
    EXPECT_GT(outcomes[Outcome::Failed], 5);
    EXPECT_GT(outcomes[Outcome::NothingWritten], 0);
}

TEST(Zermelo, APlayerWithoutPointsFromPlayedGamesGetsZeroAndIdenticalPlayersGetEqualValues) {
    // 1 beat 2, 2 beat 3, 3 beat 1; 4 and 5 each drew with 1, lost to 2, beat 3 and 6, and did
    // not meet; 6 lost his other games and won against 1 by forfeit.
    const char table[7][7] = {{},
                              {0, 0, '+', '-', '=', '=', '<'},
                              {0, '-', 0, '+', '+', '+', '+'},
                              {0, '+', '-', 0, '-', '-', '+'},
                              {0, '=', '-', '+', 0, ' ', '+'},
                              {0, '=', '-', '+', ' ', 0, '+'},
                              {0, '>', '-', '-', '-', '-', 0}};
    auto analysis = Analyse(RoundRobinText(6, [&table](int a, int b) { return table[a][b]; }),
                            AnalysisSettings{{21}, "0"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    ASSERT_EQ(m.Score(StageAfter, 6), 1);
    EXPECT_EQ(m.TieValue(StageAfter, IdZermelo, 6), 0);
    EXPECT_EQ(m.TieValue(StageAfter, IdZermelo, 4), m.TieValue(StageAfter, IdZermelo, 5));
    EXPECT_GT(m.TieValue(StageAfter, IdZermelo, 4), 0);
    EXPECT_LT(m.TieValue(StageAfter, IdZermelo, 4), 99);
    EXPECT_GT(m.TieValue(StageAfter, IdZermelo, 2), 99.9);
}

// Round 1: Avery beat Brook, Cole had a bye; round 2: Brook drew Cole, Avery had a bye.
constexpr const char* kAveryBeatBrookBrookDrewCole =
    "Avery 1800 +W2 +BYE\n"
    "Brook 1700 -B1 =W3\n"
    "Cole 1600 +BYE =B2\n";

TEST(Zermelo, ReachingAThousandIterationsGivesEveryPlayer100) {
    // Avery won his only game: his strength grows without end, the change shrinks too slowly.
    auto analysis = Analyse(kAveryBeatBrookBrookDrewCole, AnalysisSettings{{21}, "1"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(m.TieValue(StageAfter, IdZermelo, p), 100) << "player " << p;
    // After round 1 alone the fit is found at once: Avery strength 2/3, Brook and Cole (no game)
    // 0. Avery's value is 100 x 2/3, then divided by 2/3, in that order: not quite 100.
    EXPECT_EQ(m.TieValue(StageBefore, IdZermelo, 1), 100 * (2.0 / 3) / (2.0 / 3));
    EXPECT_NE(m.TieValue(StageBefore, IdZermelo, 1), 100);
    EXPECT_EQ(m.TieValue(StageBefore, IdZermelo, 2), 0);
    EXPECT_EQ(m.TieValue(StageBefore, IdZermelo, 3), 0);
}

TEST(Zermelo, AStageWithoutPointsFromPlayedGamesKeepsWhatTheModelHolds) {
    auto analysis = Analyse(kAveryBeatBrookBrookDrewCole, AnalysisSettings{{}, "2"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    ClearValues(m);
    CalcZermelo(m, analysis->workspace);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(m.TieValue(StageBefore, IdZermelo, p), NotWritten) << "player " << p;
    EXPECT_EQ(m.TieValue(StageAfter, IdZermelo, 1), 100);
}

TEST(Zermelo, StrengthsOfAnEarlierFileDoNotReachPlayersWithoutGames) {
    // Cole plays nobody in the second file; in the first he was the strongest.
    const std::string first = RoundRobinText(4, [](int a, int b) {
        return a == 3 ? '+' : b == 3 ? '-' : '=';
    });
    const std::string second = "Avery 1800 +W2\nBrook 1700 -B1\nCole 1600 +BYE\nDale 1500 -BYE\n";
    methods_test::Analysis reused;
    ASSERT_EQ(reused.Read(first, AnalysisSettings{{21}, "0"}), ReadStatus::Read);
    ASSERT_EQ(reused.m().TieValue(StageAfter, IdZermelo, 3), 100);
    ASSERT_EQ(reused.Read(second, AnalysisSettings{{21}, "0"}), ReadStatus::Read);
    auto fresh = Analyse(second, AnalysisSettings{{21}, "0"});
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(reused.m().TieValue(StageAfter, IdZermelo, p),
                  fresh->m().TieValue(StageAfter, IdZermelo, p));
    }
    EXPECT_EQ(reused.m().TieValue(StageAfter, IdZermelo, 3), 0);
    EXPECT_EQ(reused.m().TieValue(StageAfter, IdZermelo, 1), 100);
}

TEST(Zermelo, AWorkspaceGrowsForALargerFileAndKeepsTheValuesOfAFreshOne) {
    methods_test::Analysis reused;
    for (const auto& [players, rounds] :
         std::vector<std::pair<int, int>>{{5, 3}, {70, 9}, {12, 4}, {240, 13}}) {
        GeneratorOptions options;
        options.players = players;
        options.rounds = rounds;
        options.seed = static_cast<uint64_t>(players) * 3;
        const std::string text = GenerateTournament(options);
        ASSERT_EQ(reused.Read(text, AnalysisSettings{{21}}), ReadStatus::Read);
        auto fresh = Analyse(text, AnalysisSettings{{21}});
        for (int p = 1; p <= fresh->m().PlayerCount; ++p) {
            for (int s : {StageBefore, StageAfter}) {
                EXPECT_EQ(reused.m().TieValue(s, IdZermelo, p), fresh->m().TieValue(s, IdZermelo, p))
                    << players << " players, player " << p;
            }
        }
    }
    // Sized for the largest file read, not for the largest file possible.
    EXPECT_EQ(reused.workspace.zermelo.strength.size(), size_t{242});
    EXPECT_LE(reused.workspace.zermelo.final.neighbour.size(), size_t{240} * 13 * 2);
}

TEST(Zermelo, APlayerWithNoTermInHisSumKeepsHisStrengthOfZero) {
    // Players 1 to 4 win, draw and lose among themselves; player 5 has no played game: a forfeit
    // win, a forfeit loss and two games that did not take place. His sum has no term at all in
    // any iteration, so his new strength is never computed: it stays what it was before the first
    // iteration (0), neither the start strength 1/N nor a division by zero.
    const char table[6][6] = {{},
                              {0, 0, '+', '=', '-', '<'},
                              {0, '-', 0, '+', '=', '>'},
                              {0, '=', '-', 0, '+', ' '},
                              {0, '+', '=', '-', 0, ' '},
                              {0, '>', '<', ' ', ' ', 0}};
    for (const char* roundsToCut : {"0", "2"}) {
        SCOPED_TRACE(roundsToCut);
        auto analysis = Analyse(RoundRobinText(5, [&table](int a, int b) { return table[a][b]; }),
                                AnalysisSettings{{21}, roundsToCut});
        ASSERT_EQ(analysis->status, ReadStatus::Read);
        TournamentModel& m = analysis->m();
        EXPECT_EQ(m.TieValue(StageAfter, IdZermelo, 5), 0);
        for (int p = 1; p <= 4; ++p) EXPECT_GT(m.TieValue(StageAfter, IdZermelo, p), 0) << "player " << p;
        MethodWorkspace workspace;
        std::map<Outcome, int> outcomes;
        CompareWithLiteral(m, workspace, outcomes, "player without games");
        EXPECT_EQ(outcomes[Outcome::Failed], 0);
    }
}

}  // namespace
}  // namespace tiebreak
