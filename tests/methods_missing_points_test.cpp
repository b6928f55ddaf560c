#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "generator.h"
#include "methods/missing_points.h"
#include "support/methods_test_support.h"

namespace tiebreak {
namespace {

using methods_test::Analyse;
using methods_test::AnalysisSettings;
using methods_test::ReadTextFile;

constexpr int IdMissingPoints = 20;

// The method exactly as it is defined, with square matrices [x, y] over players 0..n and every
// loop in its defined order; the fast procedure must give the same values bit for bit.
class LiteralMissingPoints {
  public:
    explicit LiteralMissingPoints(int n)
        : n_(n),
          size_(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1)),
          scoredAgainst_(size_),
          chainLength_(size_),
          chainVia_(size_),
          pairPoints_(size_),
          chainPlayers_(static_cast<size_t>(n + 2)) {}

    int16_t& ScoredAgainst(int x, int y) { return scoredAgainst_[Index(x, y)]; }
    int16_t& ChainLength(int x, int y) { return chainLength_[Index(x, y)]; }
    int16_t& ChainVia(int x, int y) { return chainVia_[Index(x, y)]; }
    double& PairPoints(int x, int y) { return pairPoints_[Index(x, y)]; }

    void Calc(TournamentModel& m, int limit, int s) {
        const int n = n_;
        for (int x = 1; x <= n; ++x) {
            for (int y = 1; y <= n; ++y) {
                PairPoints(x, y) = 0;
                ChainLength(x, y) = 0;
                ChainVia(x, y) = 0;
                ScoredAgainst(x, y) = 0;
            }
        }
        for (int x = 0; x <= n; ++x) {
            for (int y = 0; y <= n; ++y) {
                if (x == y) {
                    ChainLength(x, y) = 0;
                    ChainVia(x, y) = 0;
                    ScoredAgainst(x, y) = 0;
                } else {
                    ChainLength(x, y) = -1;
                    ScoredAgainst(x, y) = -1;
                }
            }
        }
        for (int p = 1; p <= n; ++p) {
            for (int r = 1; r <= limit; ++r) {
                const int a = m.Opponent(r, p);
                // An opponent beyond the count (a line the reader did not keep) is never read.
                if (a <= 0 || a == p || a > n) continue;
                switch (m.GameResult(r, p)) {
                    case ResultWin:
                        ChainLength(a, p) = 1, ScoredAgainst(a, p) = 1, PairPoints(a, p) = 2;
                        break;
                    case ResultLoss:
                        ChainLength(a, p) = -1, ScoredAgainst(a, p) = -1, PairPoints(a, p) = 0;
                        break;
                    case ResultDraw:
                        ChainLength(a, p) = 1, ScoredAgainst(a, p) = 1, PairPoints(a, p) = 1;
                        break;
                    default:
                        break;
                }
            }
        }
        for (int x = 1; x <= n; ++x) {
            for (int y = 1; y <= n; ++y) ChainVia(x, y) = ChainLength(x, y) >= 0 ? -1 : 0;
        }
        for (int k = 1; k <= n; ++k) {
            for (int y = 1; y <= n; ++y) {
                for (int x = 1; x <= n; ++x) {
                    if (ChainLength(k, y) >= 0 && ChainLength(x, k) >= 0 &&
                        (ChainLength(x, y) < 0 ||
                         ChainLength(k, y) + ChainLength(x, k) < ChainLength(x, y))) {
                        ChainLength(x, y) = static_cast<int16_t>(ChainLength(k, y) + ChainLength(x, k));
                        ChainVia(x, y) = static_cast<int16_t>(k);
                    }
                }
            }
        }
        for (int i = 1; i <= n; ++i) {
            for (int j = i + 1; j <= n; ++j) {
                if (ScoredAgainst(j, i) != -1 || ScoredAgainst(i, j) != -1) continue;
                const auto [x, a] = ChainOf(i, j);
                const auto [y, b] = ChainOf(j, i);
                int iGets = 1;
                int jGets = 1;
                if (x == 2 && y == 2 && a < b) iGets = 2, jGets = 0;
                if (x == 2 && y == 2 && a > b) iGets = 0, jGets = 2;
                if (x == 2 && y == 1 && a <= b) iGets = 2, jGets = 0;
                if (x == 1 && y == 2 && a >= b) iGets = 0, jGets = 2;
                if (x == 2 && y == 0 && a <= 4) iGets = 2, jGets = 0;
                if (x == 0 && y == 2 && b <= 4) iGets = 0, jGets = 2;
                PairPoints(j, i) = iGets;
                PairPoints(i, j) = jGets;
            }
        }
        for (int p = 1; p <= n; ++p) {
            double sum = 0;
            for (int q = 1; q <= n; ++q) sum += PairPoints(q, p);
            m.TieValue(s, IdMissingPoints, p) = sum / 2;
        }
    }

  private:
    size_t Index(int x, int y) const {
        return static_cast<size_t>(x) * static_cast<size_t>(n_ + 1) + static_cast<size_t>(y);
    }

    void CollectChainPart(int from, int to) {
        const int k = ChainVia(to, from);
        if (k <= 0) return;
        CollectChainPart(from, k);
        ++chainPlayerCount_;
        chainPlayers_[static_cast<size_t>(chainPlayerCount_)] = k;
        CollectChainPart(k, to);
    }

    // (result, length) of the chain from `from` to `to`.
    std::pair<int, int> ChainOf(int from, int to) {
        chainPlayerCount_ = 0;
        if (ChainVia(to, from) != 0 && from != to) CollectChainPart(from, to);
        const int m = chainPlayerCount_;
        if (m == 0) return {0, 0};
        chainPlayers_[0] = from;
        chainPlayers_[static_cast<size_t>(m + 1)] = to;
        for (int c = 0; c <= m; ++c) {
            const auto player = static_cast<int>(chainPlayers_[static_cast<size_t>(c)]);
            const auto next = static_cast<int>(chainPlayers_[static_cast<size_t>(c + 1)]);
            if (PairPoints(next, player) == 2) return {2, m};
        }
        return {1, m};
    }

    int n_;
    size_t size_;
    std::vector<int16_t> scoredAgainst_;
    std::vector<int16_t> chainLength_;
    std::vector<int16_t> chainVia_;
    std::vector<double> pairPoints_;
    std::vector<double> chainPlayers_;
    int chainPlayerCount_ = 0;
};

// Runs the fast and the literal method on the same model with one limit and compares the values
// and every pair entry; then the search form, also every chain length, chain via and chain win.
// Returns the number of mismatches.
int CompareWithLiteral(TournamentModel& m, MethodWorkspace& workspace, int limit) {
    const int n = m.PlayerCount;
    LiteralMissingPoints literal(n);
    literal.Calc(m, limit, StageAfter);
    std::vector<double> expected;
    for (int p = 1; p <= n; ++p) expected.push_back(m.TieValue(StageAfter, IdMissingPoints, p));
    int mismatches = 0;
    const MissingPointsWorkspace& w = workspace.missingPoints;
    for (const auto calc : {CalcMissingPoints, CalcMissingPointsBySearch}) {
        for (int p = 1; p <= n; ++p) m.TieValue(StageAfter, IdMissingPoints, p) = -1;
        calc(m, workspace, limit, StageAfter);
        for (int p = 1; p <= n; ++p) {
            const double value = m.TieValue(StageAfter, IdMissingPoints, p);
            if (value != expected[static_cast<size_t>(p - 1)]) {
                ADD_FAILURE() << "value of player " << p << ": " << value << " vs "
                              << expected[static_cast<size_t>(p - 1)];
                ++mismatches;
            }
        }
        for (int x = 1; x <= n; ++x) {
            for (int y = 1; y <= n; ++y) {
                if (PairPointsAt(w, x, y) != literal.PairPoints(x, y)) {
                    if (++mismatches <= 5) ADD_FAILURE() << "pair [" << x << ", " << y << "] differs";
                }
            }
        }
    }
    for (int x = 1; x <= n; ++x) {
        for (int y = 1; y <= n; ++y) {
            if (ChainLengthAt(w, x, y) != literal.ChainLength(x, y) ||
                ChainViaAt(w, x, y) != literal.ChainVia(x, y)) {
                if (++mismatches <= 5) ADD_FAILURE() << "entry [" << x << ", " << y << "] differs";
            }
        }
    }
    // The win of each chain, marked in order of length, is the one its collected players show.
    MissingPointsWorkspace& chains = workspace.missingPoints;
    for (int from = 1; from <= n; ++from) {
        for (int to = 1; to <= n; ++to) {
            const ChainResult marked = ChainResultOf(chains, from, to);
            const ChainResult collected = CollectedChainResult(chains, from, to);
            if (marked.result != collected.result || marked.length != collected.length) {
                if (++mismatches <= 5) ADD_FAILURE() << "chain " << from << " to " << to << " differs";
            }
        }
    }
    return mismatches;
}

struct RandomCase {
    int players;
    int rounds;
    double unplayedRate;
};

TEST(MissingPointsFast, GivesTheLiteralResultsOnRandomTournaments) {
    const std::vector<RandomCase> cases = {{1, 3, 0.0},     {2, 1, 0.0},   {3, 2, 0.3},   {4, 3, 0.1},
                                           {7, 5, 0.2},     {16, 4, 0.05}, {33, 7, 0.02}, {75, 9, 0.1},
                                           {160, 11, 0.02}, {301, 6, 0.02}};
    MethodWorkspace workspace;  // shared, as one worker reuses it for every file
    int compared = 0;
    for (const RandomCase& c : cases) {
        const uint64_t seeds = c.players > 100 ? 1 : 3;
        for (uint64_t seed = 1; seed <= seeds; ++seed) {
            GeneratorOptions options;
            options.players = c.players;
            options.rounds = c.rounds;
            options.unplayedRate = c.unplayedRate;
            options.seed = seed * 101 + static_cast<uint64_t>(c.players);
            // Not the sign-number-colour notation: a line of forfeits only (">1 <1") is no player
            // line there, which small files with many forfeits run into.
            options.notation = static_cast<Notation>(seed % 3);
            auto analysis = Analyse(GenerateTournament(options));
            ASSERT_EQ(analysis->status, ReadStatus::Read)
                << c.players << " players, seed " << seed << ": " << analysis->messages.shown.at(0);
            TournamentModel& m = analysis->m();
            for (int limit : {static_cast<int>(m.RoundCount), m.RoundCount / 2, 0}) {
                EXPECT_EQ(CompareWithLiteral(m, workspace, limit), 0)
                    << c.players << " players, " << c.rounds << " rounds, seed " << seed << ", limit "
                    << limit;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 78);
}

// Sparse files (few rounds, many forfeits) have long chains and many shortest chains of equal
// length between the same two players, where only the search order decides ChainVia.
TEST(MissingPointsFast, TheBreadthFirstChainsAreTheLiteralOnesOnManyGeneratedFiles) {
    MethodWorkspace workspace;
    int compared = 0;
    int longChains = 0;
    uint64_t seed = 0;
    for (int players : {2, 3, 5, 8, 13, 21, 34, 55, 89, 144}) {
        for (int rounds : {1, 2, 3, 5, 8, 13}) {
            for (double unplayedRate : {0.0, 0.15, 0.4}) {
                GeneratorOptions options;
                options.players = players;
                options.rounds = rounds;
                options.unplayedRate = unplayedRate;
                options.seed = ++seed;
                options.notation = static_cast<Notation>(seed % 3);
                auto analysis = Analyse(GenerateTournament(options), AnalysisSettings{{}, "0"});
                if (analysis->status != ReadStatus::Read) continue;  // a file of forfeits only
                TournamentModel& m = analysis->m();
                EXPECT_EQ(CompareWithLiteral(m, workspace, m.RoundCount), 0)
                    << players << " players, " << rounds << " rounds, seed " << seed;
                for (int x = 1; x <= m.PlayerCount; ++x) {
                    for (int y = 1; y <= m.PlayerCount; ++y)
                        longChains += ChainLengthAt(workspace.missingPoints, x, y) >= 4;
                }
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 170);
    EXPECT_GT(longChains, 10000);
}

TEST(MissingPointsFast, GivesTheLiteralResultsOnTheExampleCrosstables) {
    MethodWorkspace workspace;
    for (const char* name :
         {"round_robin_8.txt", "double_round_robin_4.txt", "swiss_open_44.txt", "club_colon.txt",
          "club_number_colour_result.txt", "club_sign_number_colour.txt"}) {
        auto analysis = Analyse(ReadTextFile(std::string(TIEBREAK_EXAMPLES) + "/" + name));
        ASSERT_EQ(analysis->status, ReadStatus::Read) << name;
        EXPECT_EQ(CompareWithLiteral(analysis->m(), workspace, analysis->m().RoundCount), 0) << name;
    }
}

TEST(MissingPointsFast, TheRememberedChainResultsAreThoseOfTheCollectedChains) {
    GeneratorOptions options;
    options.players = 90;
    options.rounds = 7;
    options.seed = 3;
    auto analysis = Analyse(GenerateTournament(options), AnalysisSettings{{20}, "0"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    CalcMissingPointsBySearch(analysis->m(), analysis->workspace, analysis->m().RoundCount, StageAfter);
    MissingPointsWorkspace& w = analysis->workspace.missingPoints;
    int chains = 0;
    int winning = 0;
    for (int from = 1; from <= 90; ++from) {
        for (int to = 1; to <= 90; ++to) {
            const ChainResult collected = CollectedChainResult(w, from, to);
            const ChainResult remembered = ChainResultOf(w, from, to);
            EXPECT_EQ(remembered.result, collected.result) << from << " to " << to;
            EXPECT_EQ(remembered.length, collected.length) << from << " to " << to;
            chains += collected.length > 0;
            winning += collected.result == 2;
        }
    }
    EXPECT_GT(chains, 1000);
    EXPECT_GT(winning, 500);
}

struct HandCase {
    int players;
    int rounds;
    int drawPercent;      // of the games played
    int unpairedPercent;  // of the player rounds without an entry
    int oneSidedPercent;  // of the games entered on one line only
};

// A model filled directly, with pairings drawn at random each round: the same two players meet
// again, some games stand on one line only (the other player's line lost or empty).
std::unique_ptr<TournamentModel> RandomHandModel(const HandCase& c, std::mt19937_64& random) {
    auto m = methods_test::HandModel(c.players, c.rounds, 0);
    for (int r = 1; r <= c.rounds; ++r) {
        std::vector<int> order(static_cast<size_t>(c.players));
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), random);
        for (size_t k = 0; k + 1 < order.size(); k += 2) {
            if (static_cast<int>(random() % 100) < c.unpairedPercent) continue;
            const int p = order[k];
            const int q = order[k + 1];
            const int16_t result = static_cast<int>(random() % 100) < c.drawPercent ? ResultDraw
                                   : random() % 2 == 0                              ? ResultWin
                                                                                    : ResultLoss;
            if (static_cast<int>(random() % 100) < c.oneSidedPercent) {
                methods_test::SetGame(*m, r, p, q, result);
            } else {
                methods_test::SetPlayedGame(*m, r, p, q, result);
            }
        }
    }
    return m;
}

// The values and every pair of CalcMissingPoints in `workspace` against those of the search in a
// workspace of its own; returns the number of mismatches.
int CompareWithSearch(TournamentModel& m, MethodWorkspace& workspace, int limit) {
    const int n = m.PlayerCount;
    MethodWorkspace searchWorkspace;
    CalcMissingPointsBySearch(m, searchWorkspace, limit, StageAfter);
    std::vector<double> expected;
    for (int p = 1; p <= n; ++p) expected.push_back(m.TieValue(StageAfter, IdMissingPoints, p));
    for (int p = 1; p <= n; ++p) m.TieValue(StageAfter, IdMissingPoints, p) = -1;
    CalcMissingPoints(m, workspace, limit, StageAfter);
    int mismatches = 0;
    for (int p = 1; p <= n; ++p) {
        if (m.TieValue(StageAfter, IdMissingPoints, p) != expected[static_cast<size_t>(p - 1)]) {
            if (++mismatches <= 5) ADD_FAILURE() << "value of player " << p;
        }
    }
    for (int x = 1; x <= n; ++x) {
        for (int y = 1; y <= n; ++y) {
            if (PairPointsAt(workspace.missingPoints, x, y) !=
                PairPointsAt(searchWorkspace.missingPoints, x, y)) {
                if (++mismatches <= 5) ADD_FAILURE() << "pair [" << x << ", " << y << "] differs";
            }
        }
    }
    return mismatches;
}

// Every form of the chains must give the literal values and pairs, also in events drawn
// throughout.
TEST(MissingPointsFast, GivesTheLiteralResultsOnRandomHandModels) {
    const std::vector<HandCase> cases = {{6, 4, 0, 0, 0},     {6, 5, 100, 0, 0},   {12, 3, 100, 20, 0},
                                         {20, 6, 50, 10, 10}, {25, 2, 30, 0, 0},   {40, 8, 90, 5, 5},
                                         {40, 3, 10, 30, 20}, {63, 7, 30, 5, 5},   {64, 5, 40, 10, 0},
                                         {65, 12, 35, 5, 5},  {90, 4, 100, 40, 0}, {128, 6, 25, 5, 2},
                                         {150, 9, 60, 15, 5}, {200, 2, 20, 0, 0}};
    MethodWorkspace workspace;
    std::mt19937_64 random(20);
    int levelForm = 0;
    for (const HandCase& c : cases) {
        for (int seed = 0; seed < 3; ++seed) {
            auto m = RandomHandModel(c, random);
            for (int limit : {c.rounds, c.rounds - 1, 1}) {
                EXPECT_EQ(CompareWithLiteral(*m, workspace, limit), 0)
                    << c.players << " players, " << c.rounds << " rounds, seed " << seed << ", limit "
                    << limit;
                CalcMissingPoints(*m, workspace, limit, StageAfter);
                levelForm += workspace.missingPoints.levelForm;
            }
        }
    }
    EXPECT_EQ(levelForm, 14 * 3 * 3);
}

// Fields of more than 256 players, where the chains' players are followed through the game
// lists, in sets of 8 and of 16 words, with many chains that hold both a win and draws only.
TEST(MissingPointsFast, GivesTheSearchResultsOnLargeHandModels) {
    const std::vector<HandCase> cases = {{257, 9, 50, 5, 5}, {300, 6, 90, 10, 0},  {384, 11, 35, 2, 2},
                                         {513, 8, 30, 5, 5}, {700, 5, 70, 20, 10}, {1000, 9, 40, 3, 3}};
    MethodWorkspace workspace;
    std::mt19937_64 random(7);
    for (const HandCase& c : cases) {
        auto m = RandomHandModel(c, random);
        for (int limit : {c.rounds, c.rounds - 2}) {
            EXPECT_EQ(CompareWithSearch(*m, workspace, limit), 0)
                << c.players << " players, " << c.rounds << " rounds, limit " << limit;
            EXPECT_TRUE(workspace.missingPoints.levelForm) << c.players << " players";
            EXPECT_EQ(workspace.missingPoints.words, c.players < 512 ? 8 : 16) << c.players << " players";
        }
    }
}

// In a large field the players a chain search reaches are marked with the number of the search,
// so that the marks of the earlier searches, all below it, do not count. When the numbers run out
// they start again from 1, and the marks of the earlier searches are cleared, as the marks any
// later search sees must all be below its number.
TEST(MissingPointsFast, ALargeFieldsSearchNumbersStartAgainWithoutTheOldMarks) {
    std::mt19937_64 random(13);
    auto m = RandomHandModel(HandCase{300, 8, 40, 5, 5}, random);
    MethodWorkspace workspace;
    MissingPointsWorkspace& w = workspace.missingPoints;
    EXPECT_EQ(CompareWithSearch(*m, workspace, 8), 0);
    ASSERT_EQ(w.words, 8);
    const uint32_t searches = w.searchMark;
    ASSERT_GT(searches, 1000U);
    // A call by the search in between, so that the next call does not take the values over.
    CalcMissingPointsBySearch(*m, workspace, 8, StageAfter);
    // The numbers at their end, every player marked by the last of them.
    w.searchMark = std::numeric_limits<uint32_t>::max();
    std::fill(w.chainMark.begin(), w.chainMark.end(), w.searchMark);
    EXPECT_EQ(CompareWithSearch(*m, workspace, 8), 0);
    EXPECT_EQ(w.searchMark, searches);  // numbered from 1 again
    EXPECT_TRUE(std::all_of(w.chainMark.begin(), w.chainMark.end(),
                            [&w](uint32_t mark) { return mark <= w.searchMark; }));
}

// One workspace through calls on the same games and on others: a call takes the values of the
// last one over only when its games are the same, whichever model they come from.
TEST(MissingPointsFast, ACallOnOtherGamesIsNotAnsweredFromTheLastOne) {
    std::mt19937_64 random(31);
    MethodWorkspace workspace;
    for (const HandCase& c :
         std::vector<HandCase>{{12, 5, 30, 0, 0}, {90, 7, 40, 5, 5}, {200, 9, 20, 2, 2}}) {
        auto m = RandomHandModel(c, random);
        for (int limit : {c.rounds, c.rounds, c.rounds - 1, c.rounds - 1, c.rounds, 0, 0}) {
            EXPECT_EQ(CompareWithSearch(*m, workspace, limit), 0) << c.players << " players, limit " << limit;
        }
        // The same players and rounds with one result turned, and with one game on one line only.
        for (int p = 1; p <= c.players; ++p) {
            const int q = m->Opponent(1, p);
            if (q <= 0 || m->GameResult(1, p) == ResultDraw) continue;
            methods_test::SetGame(*m, 1, p, q, m->GameResult(1, p) == ResultWin ? ResultLoss : ResultWin);
            EXPECT_EQ(CompareWithSearch(*m, workspace, c.rounds), 0) << c.players << " players, turned";
            methods_test::SetPlayedGame(*m, 1, p, q, ResultDraw);
            EXPECT_EQ(CompareWithSearch(*m, workspace, c.rounds), 0) << c.players << " players, drawn";
            methods_test::SetGame(*m, 1, q, p, ResultLoss);
            EXPECT_EQ(CompareWithSearch(*m, workspace, c.rounds), 0) << c.players << " players, one-sided";
            break;
        }
        // Another model with the same games: the values are those of the games.
        auto copy = RandomHandModel(HandCase{c.players, c.rounds, 0, 100, 0}, random);
        for (int r = 1; r <= c.rounds; ++r) {
            for (int p = 1; p <= c.players; ++p) {
                if (m->Opponent(r, p) > 0)
                    methods_test::SetGame(*copy, r, p, m->Opponent(r, p), m->GameResult(r, p));
            }
        }
        EXPECT_EQ(CompareWithSearch(*copy, workspace, c.rounds), 0) << c.players << " players, copy";
    }
}

// More than 512 players: the sets take the longest form, with words beyond the players.
TEST(MissingPointsFast, GivesTheLiteralResultsOnALargeFile) {
    GeneratorOptions options;
    options.players = 520;
    options.rounds = 9;
    options.seed = 11;
    auto analysis = Analyse(GenerateTournament(options), AnalysisSettings{{}, "0"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    EXPECT_EQ(CompareWithLiteral(analysis->m(), analysis->workspace, 7), 0);
    CalcMissingPoints(analysis->m(), analysis->workspace, 7, StageAfter);
    EXPECT_TRUE(analysis->workspace.missingPoints.levelForm);
    EXPECT_EQ(analysis->workspace.missingPoints.words, 16);
}

// A ring of players each beating the next (every drawEvery-th game drawn instead), and a tail
// hanging off player 1, each of its players beating the next; the tail's last player beats
// player `back` of the ring, if any. Round the ring a pair's chains run far both ways, so that a
// long chain is set against a chain back that comes only at a later level; a tail without a way
// back has chains of every length from the ring, of which only the short ones count.
struct RingCase {
    int ring;
    int drawEvery;  // 0: no draws
    int tail;
    int back;  // 0: none
};

TEST(MissingPointsFast, LongChainsBothWaysRoundARingGiveTheLiteralResults) {
    const std::vector<RingCase> cases = {{7, 0, 0, 0},
                                         {12, 0, 0, 0},
                                         {13, 0, 8, 0},
                                         {16, 3, 0, 0},
                                         {20, 0, 0, 0},
                                         {20, 4, 9, 0},
                                         {17, 0, 10, 9},
                                         {24, 5, 6, 13},
                                         {30, 0, 3, 0},
                                         {9, 0, 14, 5},
                                         {40, 7, 12, 21},
                                         {11, 2, 6, 0},
                                         // More than 32 levels, and sets of two words.
                                         {36, 0, 0, 0},
                                         {33, 5, 9, 17},
                                         {70, 0, 9, 35},
                                         {64, 8, 20, 1}};
    MethodWorkspace workspace;
    for (const RingCase& c : cases) {
        const int rounds = c.ring + c.tail + (c.back > 0 ? 1 : 0);
        auto m = methods_test::HandModel(c.ring + c.tail, rounds, 0);
        int round = 0;
        for (int p = 1; p <= c.ring; ++p) {
            const bool drawn = c.drawEvery > 0 && p % c.drawEvery == 0;
            methods_test::SetPlayedGame(*m, ++round, p, p % c.ring + 1, drawn ? ResultDraw : ResultWin);
        }
        int last = 1;
        for (int t = c.ring + 1; t <= c.ring + c.tail; ++t) {
            methods_test::SetPlayedGame(*m, ++round, last, t, ResultWin);
            last = t;
        }
        if (c.back > 0) methods_test::SetPlayedGame(*m, ++round, last, c.back, ResultWin);
        // Without the last game the ring or the tail's way back is cut.
        for (int limit : {rounds, rounds - 1}) {
            EXPECT_EQ(CompareWithLiteral(*m, workspace, limit), 0)
                << "ring " << c.ring << ", tail " << c.tail << ", back " << c.back << ", limit " << limit;
            CalcMissingPoints(*m, workspace, limit, StageAfter);
            EXPECT_TRUE(workspace.missingPoints.levelForm) << "ring " << c.ring;
            // A workspace's first call makes room for 32 levels; longer chains grow it with the
            // levels made so far kept.
            MethodWorkspace fresh;
            EXPECT_EQ(CompareWithLiteral(*m, fresh, limit), 0)
                << "fresh, ring " << c.ring << ", tail " << c.tail << ", back " << c.back << ", limit "
                << limit;
        }
    }
}

// A line of 1000 players, each beating the next: chains too long for the level sets go to the
// search, which gives the values of the line (a winning chain of up to four intermediate players
// beats the other player, who has no chain back; a longer one draws).
TEST(MissingPoints, ChainsTooLongForTheLevelSetsGiveTheValuesOfTheLine) {
    constexpr int Players = 1000;
    auto m = methods_test::HandModel(Players, 2, 0);
    for (int p = 1; p < Players; ++p) methods_test::SetPlayedGame(*m, 2 - p % 2, p, p + 1, ResultWin);
    MethodWorkspace workspace;
    CalcMissingPoints(*m, workspace, 2, StageAfter);
    EXPECT_FALSE(workspace.missingPoints.levelForm);
    for (int p = 1; p <= Players; ++p) {
        int doubled = p < Players ? 2 : 0;
        for (int q = 1; q <= Players; ++q) {
            const int apart = q > p ? q - p : p - q;
            if (apart < 2) continue;
            doubled += apart > 5 ? 1 : q > p ? 2 : 0;
        }
        EXPECT_EQ(m->TieValue(StageAfter, IdMissingPoints, p), doubled / 2.0) << "player " << p;
    }
}

struct MissingPointsCase {
    const char* name;
    const char* crosstable;
    const char* roundsToCut;
    int stage;
    std::vector<double> values;
};

class MissingPointsTable : public ::testing::TestWithParam<MissingPointsCase> {};

TEST_P(MissingPointsTable, CountsRealAndVirtualResults) {
    const MissingPointsCase& c = GetParam();
    auto analysis = Analyse(c.crosstable, AnalysisSettings{{20}, c.roundsToCut});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    ASSERT_EQ(m.PlayerCount, static_cast<int>(c.values.size()));
    for (int p = 1; p <= m.PlayerCount; ++p) {
        EXPECT_EQ(m.TieValue(c.stage, IdMissingPoints, p), c.values[static_cast<size_t>(p - 1)])
            << "player " << p;
    }
}

// Round 1: Avery beat Brook, Cole had a bye; round 2: Brook beat Cole, Avery had a bye.
constexpr const char* kAveryBrookCole =
    "Avery 1800 +W2 +BYE\n"
    "Brook 1700 -B1 +W3\n"
    "Cole 1600 +BYE -B2\n";

// Seven players in a line: each beat the next one, in two rounds (byes for the ends).
constexpr const char* kSevenInALine =
    "P1 1800 +W2 +BYE\n"
    "P2 1700 -B1 +W3\n"
    "P3 1600 +W4 -B2\n"
    "P4 1500 -B3 +W5\n"
    "P5 1400 +W6 -B4\n"
    "P6 1300 -B5 +W7\n"
    "P7 1200 +BYE -B6\n";

INSTANTIATE_TEST_SUITE_P(
    Crosstables, MissingPointsTable,
    ::testing::Values(
        // Avery's chain to Cole through Brook is a winning one; Cole has none.
        MissingPointsCase{"WinningChainAgainstNone", kAveryBrookCole, "0", StageAfter, {2, 1, 0}},
        // Stage 1 with no round: every pair is a draw, (PlayerCount - 1) / 2 each.
        MissingPointsCase{"LimitZero", kAveryBrookCole, "2", StageBefore, {1, 1, 1}},
        // P1's chain to P7 has five intermediate players: a draw; up to four wins.
        MissingPointsCase{
            "ChainOfFiveIntermediates", kSevenInALine, "0", StageAfter, {5.5, 5, 4, 3, 2, 1, 0.5}},
        // The later of two games between the same players counts.
        MissingPointsCase{
            "PairThatMetTwice", "Avery 1800 +W2 -B2\nBrook 1700 -B1 +W1\n", "0", StageAfter, {0, 1}},
        MissingPointsCase{"PairThatMetTwiceBeforeStage",
                          "Avery 1800 +W2 -B2\nBrook 1700 -B1 +W1\n",
                          "1",
                          StageBefore,
                          {1, 0}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(MissingPoints, ACompleteRoundRobinGivesTheScores) {
    auto analysis = Analyse(ReadTextFile(std::string(TIEBREAK_EXAMPLES) + "/round_robin_8.txt"),
                            AnalysisSettings{{20}, "0"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    ASSERT_EQ(m.PlayerCount, 8);
    for (int p = 1; p <= 8; ++p) {
        EXPECT_EQ(m.TieValue(StageAfter, IdMissingPoints, p), m.Score(StageAfter, p)) << "player " << p;
    }
}

TEST(MissingPoints, WithoutCutRoundsBothStagesAreEqualAndEachCallWritesOnlyItsStage) {
    GeneratorOptions options;
    options.players = 50;
    options.rounds = 7;
    options.seed = 9;
    auto analysis = Analyse(GenerateTournament(options), AnalysisSettings{{20}, "0"});
    ASSERT_EQ(analysis->status, ReadStatus::Read);
    TournamentModel& m = analysis->m();
    for (int p = 1; p <= m.PlayerCount; ++p) {
        EXPECT_EQ(m.TieValue(StageBefore, IdMissingPoints, p), m.TieValue(StageAfter, IdMissingPoints, p));
    }
    const double before = m.TieValue(StageBefore, IdMissingPoints, 1);
    m.TieValue(StageAfter, IdMissingPoints, 1) = -1;
    CalcMissingPoints(m, analysis->workspace, 3, StageBefore);
    EXPECT_EQ(m.TieValue(StageAfter, IdMissingPoints, 1), -1);
    EXPECT_NE(m.TieValue(StageBefore, IdMissingPoints, 1), before);
}

TEST(MissingPoints, AReusedWorkspaceGivesTheValuesOfAFreshOne) {
    std::vector<std::string> files;
    for (int players : {120, 9, 60}) {
        GeneratorOptions options;
        options.players = players;
        options.rounds = 6;
        options.seed = static_cast<uint64_t>(players);
        files.push_back(GenerateTournament(options));
    }
    methods_test::Analysis reused;
    for (const std::string& text : files) {
        ASSERT_EQ(reused.Read(text, AnalysisSettings{{20}}), ReadStatus::Read);
        auto fresh = Analyse(text, AnalysisSettings{{20}});
        for (int p = 1; p <= fresh->m().PlayerCount; ++p) {
            for (int s : {StageBefore, StageAfter}) {
                EXPECT_EQ(reused.m().TieValue(s, IdMissingPoints, p),
                          fresh->m().TieValue(s, IdMissingPoints, p));
            }
        }
    }
}

TEST(MissingPoints, AWorkspaceGrowsForALargerFileAndKeepsTheValuesOfAFreshOne) {
    methods_test::Analysis reused;
    for (int players : {4, 40, 7, 260, 100}) {
        GeneratorOptions options;
        options.players = players;
        options.rounds = players > 100 ? 11 : 5;
        options.seed = static_cast<uint64_t>(players) + 5;
        const std::string text = GenerateTournament(options);
        ASSERT_EQ(reused.Read(text, AnalysisSettings{{20}}), ReadStatus::Read);
        auto fresh = Analyse(text, AnalysisSettings{{20}});
        for (int p = 1; p <= fresh->m().PlayerCount; ++p) {
            for (int s : {StageBefore, StageAfter}) {
                EXPECT_EQ(reused.m().TieValue(s, IdMissingPoints, p),
                          fresh->m().TieValue(s, IdMissingPoints, p))
                    << players << " players, player " << p;
            }
        }
    }
    // Sized for the largest file read, not for the largest file possible.
    EXPECT_LT(reused.workspace.missingPoints.capacity, size_t{300} * 300);
    EXPECT_GT(reused.workspace.missingPoints.levelCapacity, size_t{0});
    EXPECT_LT(reused.workspace.missingPoints.levelCapacity, size_t{300} * 300);
}

struct VirtualCase {
    int x, a, y, b;
    int iGets, jGets;
};

TEST(MissingPoints, VirtualResultsFollowTheChainsOfBothPlayers) {
    const std::vector<VirtualCase> cases = {
        {2, 3, 2, 3, 1, 1}, {2, 2, 2, 3, 2, 0}, {2, 3, 2, 2, 0, 2},  // two winning chains: the shorter wins
        {2, 3, 1, 3, 2, 0}, {2, 4, 1, 3, 1, 1},                      // winning against drawing chain
        {1, 3, 2, 3, 0, 2}, {1, 2, 2, 3, 1, 1},                      // drawing against winning chain
        {2, 4, 0, 0, 2, 0}, {2, 5, 0, 0, 1, 1},                      // winning chain against none
        {0, 0, 2, 4, 0, 2}, {0, 0, 2, 5, 1, 1},                      // none against winning chain
        {1, 1, 1, 2, 1, 1}, {1, 1, 0, 0, 1, 1}, {0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1}};
    for (const VirtualCase& c : cases) {
        const VirtualPoints points = VirtualResult(c.x, c.a, c.y, c.b);
        EXPECT_EQ(points.iGets, c.iGets) << c.x << " " << c.a << " " << c.y << " " << c.b;
        EXPECT_EQ(points.jGets, c.jGets) << c.x << " " << c.a << " " << c.y << " " << c.b;
    }
}

}  // namespace
}  // namespace tiebreak
