/*
 * Checks the standing builders against small hand-built models and against literal restatements of
 * each standing's definition. The Build calls write rank lists, and for the combined standing a
 * deciding tiebreak per player, into a TournamentModel; the tests read them back through Order and
 * DecidingTiebreak. The reference functions LiteralBuchholzOrder, LiteralKalveronOrder and
 * LiteralCombinedStanding rebuild the same lists slowly from the same model values. Loops over
 * generated files skip files that do not read, so each ends by requiring a minimum number of
 * comparisons; loops over random values never skip and require an exact count.
 */
#include "analysis/standings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "generator.h"
#include "support/model_test_support.h"

namespace tiebreak {
namespace {

// Tiebreak ids as the selections and TieValue take them; the standings treat Kalveron and Buchholz
// specially, and the other ids only as selected values.
constexpr uint8_t Kalveron = 1, MostWins = 3, Berger = 5, Buchholz = 11, Zermelo = 21;

// Values of one player in the final stage; ModelOf writes only these four, so other tiebreaks keep
// whatever the model holds by default.
struct Player {
    double score;
    double buchholz;
    double kalveron;
    double mostWins;
};

// A model of the final stage built by hand, so that each rule is seen on its own.
std::unique_ptr<TournamentModel> ModelOf(const std::vector<Player>& players) {
    // Entry i of the vector becomes player i + 1, since player numbers start at 1, and only
    // StageAfter is filled.
    auto m = std::make_unique<TournamentModel>();
    m->PlayerCount = static_cast<int16_t>(players.size());
    for (int p = 1; p <= m->PlayerCount; ++p) {
        const Player& pl = players[static_cast<size_t>(p - 1)];
        m->Score(StageAfter, p) = pl.score;
        m->TieValue(StageAfter, Buchholz, p) = pl.buchholz;
        m->TieValue(StageAfter, Kalveron, p) = pl.kalveron;
        m->TieValue(StageAfter, MostWins, p) = pl.mostWins;
    }
    return m;
}

// Position k - 1 of the result is the player ranked k-th in the given list of stage s.
std::vector<int> Order(const TournamentModel& m, int s, int list) {
    std::vector<int> order;
    for (int k = 1; k <= m.PlayerCount; ++k) order.push_back(m.RankList(s, list, k));
    return order;
}

// The expectations show the rule: a current value of 0 yields the new id, otherwise the one
// selected later wins (Zermelo comes after Buchholz here), and two unselected ids give 0.
TEST(StandingsTest, LaterSelectedTiebreak) {
    const Selection sel = Selection::FromIds({Buchholz, MostWins, Zermelo});
    EXPECT_EQ(LaterSelectedTiebreak(sel, 0, Buchholz), Buchholz);
    EXPECT_EQ(LaterSelectedTiebreak(sel, Buchholz, MostWins), MostWins);
    EXPECT_EQ(LaterSelectedTiebreak(sel, Zermelo, Buchholz), Zermelo);
    EXPECT_EQ(LaterSelectedTiebreak(sel, Berger, Kalveron), 0);
}

// Player 1 is separated by score alone yet gets Buchholz: every comparison consults the first
// selected tiebreak, even when the scores already differ.
TEST(StandingsTest, ScoreDecidesThenTheSecondTiebreak) {
    // Players 2 and 3 are level on score and Buchholz; Most Wins separates them.
    auto m = ModelOf({{3, 10, 0, 2}, {4, 12, 0, 1}, {4, 12, 0, 3}});
    const Selection sel = Selection::FromIds({Buchholz, MostWins});
    BuildCombinedStanding(*m, sel, StageAfter);
    EXPECT_EQ(Order(*m, StageAfter, ListCombined), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 1), Buchholz);
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 2), MostWins);
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 3), MostWins);
}

// Neither player beats the other on any selected tiebreak, so player 2 is placed after player 1,
// and both went through every tiebreak, ending on MostWins.
TEST(StandingsTest, PlayersLevelOnEverythingKeepNumberOrder) {
    auto m = ModelOf({{2, 5, 0, 1}, {2, 5, 0, 1}});
    const Selection sel = Selection::FromIds({Buchholz, MostWins});
    BuildCombinedStanding(*m, sel, StageAfter);
    EXPECT_EQ(Order(*m, StageAfter, ListCombined), (std::vector<int>{1, 2}));
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 1), MostWins);
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 2), MostWins);
}

// Kalveron 30 against 30 is a tie, and the Buchholz of 6 against 5 settles it inside the Kalveron
// step, so MostWins is never reached and Kalveron is deciding.
TEST(StandingsTest, KalveronTiesAreBrokenByBuchholzWithinTheSameStep) {
    auto m = ModelOf({{2, 5, 30, 0}, {2, 6, 30, 0}});
    const Selection sel = Selection::FromIds({Kalveron, MostWins});
    BuildCombinedStanding(*m, sel, StageAfter);
    EXPECT_EQ(Order(*m, StageAfter, ListCombined), (std::vector<int>{2, 1}));
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 2), Kalveron);
}

// With no other player there is no comparison, so the deciding tiebreak keeps its initial 0.
TEST(StandingsTest, OnePlayerHasNoDecidingTiebreak) {
    auto m = ModelOf({{1, 0, 12, 1}});
    BuildCombinedStanding(*m, Selection::FromIds({Buchholz}), StageAfter);
    BuildKalveronStanding(*m);
    EXPECT_EQ(Order(*m, StageAfter, ListCombined), (std::vector<int>{1}));
    EXPECT_EQ(Order(*m, StageAfter, ListKalveron), (std::vector<int>{1}));
    EXPECT_EQ(m->DecidingTiebreak(StageAfter, 1), 0);
}

// Traced: player 2 (score 2) does not pass player 1 (score 3) despite Kalveron 45 over 40; player
// 3 ties player 1 on Kalveron and passes it on Buchholz 9 over 8, giving 3, 1, 2.
TEST(StandingsTest, KalveronStandingNeverLiftsALowerScore) {
    // Player 2 has the higher Kalveron value but the lower score; player 3 ties player 1 on
    // Kalveron and has the better Buchholz.
    auto m = ModelOf({{3, 8, 40, 0}, {2, 9, 45, 0}, {3, 9, 40, 0}});
    BuildKalveronStanding(*m);
    EXPECT_EQ(Order(*m, StageAfter, ListKalveron), (std::vector<int>{3, 1, 2}));
}

// Only StageBefore is filled: players 2 and 3 share score 2 and 4 beats 3 on Buchholz; player 1's
// Buchholz of 9 cannot lift its score of 1.
TEST(StandingsTest, BuchholzStandingOfTheBeforeStage) {
    TournamentModel m;
    m.PlayerCount = 3;
    const double scores[] = {1, 2, 2};
    const double buchholz[] = {9, 3, 4};
    for (int p = 1; p <= 3; ++p) {
        m.Score(StageBefore, p) = scores[p - 1];
        m.TieValue(StageBefore, Buchholz, p) = buchholz[p - 1];
    }
    BuildBuchholzStanding(m);
    EXPECT_EQ(Order(m, StageBefore, ListBuchholz), (std::vector<int>{3, 2, 1}));
}

// The Buchholz standing as it is defined: a stable sort by score, then Buchholz, higher first.
std::vector<int> LiteralBuchholzOrder(const TournamentModel& m) {
    std::vector<int> list;
    for (int p = 1; p <= m.PlayerCount; ++p) list.push_back(p);
    std::stable_sort(list.begin(), list.end(), [&m](int p, int e) {
        const double sp = m.Score(StageBefore, p), se = m.Score(StageBefore, e);
        const double bp = m.TieValue(StageBefore, Buchholz, p), be = m.TieValue(StageBefore, Buchholz, e);
        return se < sp || (se == sp && be < bp);
    });
    return list;
}

// Six player counts, three round counts and two unplayed rules make 36 files; at least 30 must
// read for the test to count.
TEST(StandingsTest, BuchholzStandingIsTheStableSortOnGeneratedFiles) {
    int compared = 0;
    uint64_t seed = 100;
    for (int players : {1, 2, 9, 64, 333, 1000}) {
        for (int rounds : {1, 5, 11}) {
            for (bool average : {false, true}) {  // the average rule gives Buchholz values off the halves
                GeneratorOptions options;
                options.players = players;
                options.rounds = rounds;
                options.seed = ++seed;
                options.unplayedRate = 0.1;
                // The notation cycles with the seed so that each notation is read.
                options.notation = static_cast<Notation>(seed % 3);
                testing::Analysis a;
                a.options.RoundsToCutText = "2";
                a.options.UnplayedAsAverage = average;
                if (a.Read(GenerateTournament(options)) != ReadStatus::Read) continue;
                EXPECT_EQ(Order(a.m(), StageBefore, ListBuchholz), LiteralBuchholzOrder(a.m()))
                    << players << " players, " << rounds << " rounds, seed " << seed;
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 30);
}

TEST(StandingsTest, BuchholzStandingIsTheStableSortOnValuesOffTheHalves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each pair is the score and the Buchholz of one player, in player number order.
    const std::vector<std::vector<std::pair<double, double>>> cases = {
        {{2, 7}, {2, 7.5}, {3, 1}, {2, 7}, {0, 0}},  // halves: the keyed order
        {{2, 7}, {2, 7.25}, {3, 1}, {2, 7}},         // a quarter
        {{-0.0, 3}, {0, 3}, {0.5, -1}, {0.5, 2}},    // minus zero and a negative value
        {{1, 2}, {1, nan}, {1, 3}, {2, 1}},          // not a number
        {{600000, 1}, {1, 2}, {1, 3}},               // beyond the keys
    };
    for (const auto& values : cases) {
        TournamentModel m;
        m.PlayerCount = static_cast<int16_t>(values.size());
        for (int p = 1; p <= m.PlayerCount; ++p) {
            m.Score(StageBefore, p) = values[static_cast<size_t>(p - 1)].first;
            m.TieValue(StageBefore, Buchholz, p) = values[static_cast<size_t>(p - 1)].second;
        }
        BuildBuchholzStanding(m);
        EXPECT_EQ(Order(m, StageBefore, ListBuchholz), LiteralBuchholzOrder(m))
            << values.size() << " players";
    }
}

// The Kalveron standing exactly as it is defined: each player in number order goes in front of
// the first listed player it beats, else to the end, shifting the rest.
std::vector<int> LiteralKalveronOrder(const TournamentModel& m) {
    std::vector<int> list;
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const double sp = m.Score(StageAfter, p);
        const double kp = m.TieValue(StageAfter, Kalveron, p);
        const double bp = m.TieValue(StageAfter, Buchholz, p);
        size_t k = 0;
        for (; k < list.size(); ++k) {
            const int e = list[k];
            const double se = m.Score(StageAfter, e);
            const double ke = m.TieValue(StageAfter, Kalveron, e);
            const double be = m.TieValue(StageAfter, Buchholz, e);
            // p beats e when e's score is not higher and e's Kalveron is lower, or when the
            // Kalveron values are equal and e's Buchholz is lower; this second clause ignores the
            // score, so with e at score 3, Kalveron 40, Buchholz 8 and p at score 2, Kalveron 40,
            // Buchholz 9, p goes in front.
            if ((se <= sp && ke < kp) || (ke == kp && be < bp)) break;
        }
        // Inserting at k shifts every later entry one place down; k equal to the size appends p.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(k), p);
    }
    return list;
}

// A stable sort by the same rule, which is not the standing: the rule is not an ordering.
std::vector<int> SortedByTheRule(const TournamentModel& m) {
    std::vector<int> list;
    for (int p = 1; p <= m.PlayerCount; ++p) list.push_back(p);
    std::stable_sort(list.begin(), list.end(), [&m](int p, int e) {
        const double sp = m.Score(StageAfter, p), se = m.Score(StageAfter, e);
        const double kp = m.TieValue(StageAfter, Kalveron, p), ke = m.TieValue(StageAfter, Kalveron, e);
        const double bp = m.TieValue(StageAfter, Buchholz, p), be = m.TieValue(StageAfter, Buchholz, e);
        return (se <= sp && ke < kp) || (ke == kp && be < bp);
    });
    return list;
}

// 9 × 4 × 2 × 2 = 144 files; at least 130 must read.
TEST(StandingsTest, KalveronStandingInBlocksIsTheLiteralInsertionOnGeneratedFiles) {
    int compared = 0;
    uint64_t seed = 0;
    for (int players : {1, 2, 7, 31, 64, 65, 150, 400, 1000}) {
        for (int rounds : {1, 3, 7, 11}) {
            for (const char* roundsToCut : {"0", "2"}) {
                for (bool average : {false, true}) {
                    GeneratorOptions options;
                    options.players = players;
                    options.rounds = rounds;
                    options.seed = ++seed;
                    // Every third seed uses a tenfold unplayed rate.
                    options.unplayedRate = seed % 3 == 0 ? 0.2 : 0.02;
                    options.notation = static_cast<Notation>(seed % 3);
                    testing::Analysis a;
                    a.options.RoundsToCutText = roundsToCut;
                    a.options.UnplayedAsAverage = average;
                    if (a.Read(GenerateTournament(options)) != ReadStatus::Read) continue;
                    const std::vector<int> expected = LiteralKalveronOrder(a.m());
                    EXPECT_EQ(Order(a.m(), StageAfter, ListKalveron), expected)
                        << players << " players, " << rounds << " rounds, seed " << seed;
                    ++compared;
                }
            }
        }
    }
    EXPECT_GE(compared, 130);
}

// Scores are halves from 0 to spread / 2, Buchholz whole numbers and Kalveron quarters, so with a
// spread of 2 most players share values.
TEST(StandingsTest, KalveronStandingInBlocksIsTheLiteralInsertionOnCrowdedValues) {
    // Few distinct values, so that both clauses and their ties meet often, and a value that
    // compares with nothing.
    std::mt19937_64 random(12);
    int compared = 0;
    int notSorted = 0;
    for (int players : {3, 33, 64, 129, 500, 1000}) {
        for (int spread : {2, 5, 40}) {
            std::uniform_int_distribution<int> value(0, spread);
            std::vector<Player> list;
            for (int p = 1; p <= players; ++p) {
                list.push_back({value(random) / 2.0, static_cast<double>(value(random)),
                                static_cast<double>(value(random)) / 4, 0});
            }
            // A Kalveron of NaN fails both less-than and equal, so player 51 never passes anyone
            // and nobody is placed in front of it.
            if (players == 129) list[50].kalveron = std::numeric_limits<double>::quiet_NaN();
            // A score of NaN fails the first clause only; player 71 can still pass or be passed
            // through equal Kalveron and a better Buchholz.
            if (players == 129) list[70].score = std::numeric_limits<double>::quiet_NaN();
            auto m = ModelOf(list);
            BuildKalveronStanding(*m);
            const std::vector<int> expected = LiteralKalveronOrder(*m);
            EXPECT_EQ(Order(*m, StageAfter, ListKalveron), expected)
                << players << " players, spread " << spread;
            // Counts the value sets where the stable sort by the same rule differs from the
            // insertion order.
            notSorted += SortedByTheRule(*m) != expected;
            ++compared;
        }
    }
    // Nothing is skipped here: 6 player counts times 3 spreads.
    EXPECT_EQ(compared, 18);
    EXPECT_GT(notSorted, 0);  // value sets where a sort by the same rule gives another standing
}

// The combined standing as the rule reads: every new player compared with the listed ones from
// the top, each selected tiebreak consulted updating both deciding tiebreaks.
struct CombinedStanding {
    std::vector<int> order;
    std::vector<int> deciding;
    bool operator==(const CombinedStanding&) const = default;
};

// Lists are 1-based with slot 0 unused, like the model's ranks; SelectedTiebreaks is read from
// index 1 as well.
CombinedStanding LiteralCombinedStanding(const TournamentModel& m, const Selection& selection, int s) {
    const int n = m.PlayerCount;
    std::vector<int> list(static_cast<size_t>(n) + 1, 0);
    std::vector<uint8_t> deciding(static_cast<size_t>(n) + 1, 0);
    // A player's deciding tiebreak only moves to a tiebreak selected later than its current one.
    auto update = [&](int player, uint8_t t) {
        uint8_t& d = deciding[static_cast<size_t>(player)];
        d = LaterSelectedTiebreak(selection, d, t);
    };
    for (int p = 1; p <= n; ++p) {
        int k = 1;
        for (; k < p; ++k) {
            const int e = list[static_cast<size_t>(k)];
            bool placed = false;
            bool goOn = true;
            for (int j = 1; j <= selection.SelectedCount && goOn; ++j) {
                const uint8_t t = selection.SelectedTiebreaks[static_cast<size_t>(j)];
                const double sp = m.Score(s, p), se = m.Score(s, e);
                const double vp = m.TieValue(s, t, p), ve = m.TieValue(s, t, e);
                bool beats;
                // Higher score, or equal score and higher Kalveron, or equal Kalveron and higher
                // Buchholz at any score; the other tiebreaks need a higher score or an equal score
                // and a higher value.
                if (t == Kalveron) {
                    beats = se < sp || (sp == se && ve < vp) ||
                            (vp == ve && m.TieValue(s, Buchholz, e) < m.TieValue(s, Buchholz, p));
                } else {
                    beats = sp > se || (sp == se && vp > ve);
                }
                // Both players are updated before the result is known, so the tiebreak consulted
                // counts even when the score alone decided the comparison.
                update(p, t);
                update(e, t);
                // A win places p in front of e; otherwise the scan of tiebreaks goes on only if
                // score and this tiebreak's value are both equal, else p moves on to the next
                // listed player.
                if (beats) {
                    placed = true;
                    goOn = false;
                } else if (!(sp == se && vp == ve)) {
                    goOn = false;
                }
            }
            // All tiebreaks level leaves placed false, so p falls behind e and full ties keep
            // number order; NaN fails both equality and beating and also moves on.
            if (placed) break;
        }
        // Shifts entries k to p - 1 down one slot and puts p at k; when p beat nobody, k equals p
        // and p is appended.
        for (int j = p; j > k; --j) list[static_cast<size_t>(j)] = list[static_cast<size_t>(j - 1)];
        list[static_cast<size_t>(k)] = p;
    }
    CombinedStanding standing;
    for (int k = 1; k <= n; ++k) {
        standing.order.push_back(list[static_cast<size_t>(k)]);
        standing.deciding.push_back(deciding[static_cast<size_t>(k)]);
    }
    return standing;
}

// Reads the built standing into the same shape so that one == compares order and deciding
// tiebreaks.
CombinedStanding CombinedStandingOf(const TournamentModel& m, int s) {
    CombinedStanding standing;
    standing.order = Order(m, s, ListCombined);
    for (int p = 1; p <= m.PlayerCount; ++p) standing.deciding.push_back(m.DecidingTiebreak(s, p));
    return standing;
}

// Ids from 1 to TiebreakCount, or from TiebreakCount down to 1.
std::vector<int> AllIds(bool reversed) {
    std::vector<int> ids;
    for (int id = 1; id <= TiebreakCount; ++id) ids.push_back(reversed ? TiebreakCount + 1 - id : id);
    return ids;
}

// 6 × 3 × 6 = 108 files with two stages each allow 216 comparisons; at least 200 must be made.
TEST(StandingsTest, CombinedStandingIsTheLiteralInsertionOnGeneratedFiles) {
    // Kalveron first (all in order), last, in between and not at all; both stages.
    const std::vector<std::vector<int>> selections = {
        AllIds(false), AllIds(true), {Buchholz, MostWins}, {MostWins, Kalveron, Berger},
        {Zermelo},     {Kalveron}};
    int compared = 0;
    int deeper = 0;
    uint64_t seed = 40;
    for (int players : {2, 3, 9, 40, 150, 333}) {
        for (int rounds : {1, 5, 11}) {
            for (const auto& ids : selections) {
                GeneratorOptions options;
                options.players = players;
                options.rounds = rounds;
                options.seed = ++seed;
                options.unplayedRate = seed % 3 == 0 ? 0.2 : 0.02;
                options.notation = static_cast<Notation>(seed % 4);
                testing::Analysis a;
                a.selection = Selection::FromIds(ids);
                a.options.RoundsToCutText = seed % 2 == 0 ? "2" : "0";
                a.options.UnplayedAsAverage = seed % 5 == 0;
                if (a.Read(GenerateTournament(options)) != ReadStatus::Read) continue;
                for (int s : {StageBefore, StageAfter}) {
                    const CombinedStanding fast = CombinedStandingOf(a.m(), s);
                    EXPECT_TRUE(fast == LiteralCombinedStanding(a.m(), a.selection, s))
                        << players << " players, " << rounds << " rounds, seed " << seed << ", stage " << s;
                    // Counts players whose deciding tiebreak is not the first selected one, which
                    // needs players level on score and on that first tiebreak.
                    deeper += static_cast<int>(
                        std::count_if(fast.deciding.begin(), fast.deciding.end(),
                                      [&](int d) { return d != a.selection.SelectedTiebreaks[1]; }));
                    ++compared;
                }
            }
        }
    }
    EXPECT_GE(compared, 200);
    EXPECT_GT(deeper, 0);  // players level on score whom later tiebreaks decided
}

// 5 player counts × 3 spreads × 4 selections make exactly 60 comparisons, with nothing skipped.
TEST(StandingsTest, CombinedStandingIsTheLiteralInsertionOnCrowdedValues) {
    // Few distinct values: equal scores, equal Kalveron values across scores (where the higher
    // Buchholz passes a higher score), full ties, and values that compare with nothing.
    std::mt19937_64 random(8);
    const std::vector<std::vector<int>> selections = {
        {Kalveron, Buchholz, MostWins}, {MostWins, Kalveron}, {Buchholz, Kalveron, MostWins}, {Kalveron}};
    int compared = 0;
    for (int players : {1, 2, 5, 64, 300}) {
        for (int spread : {1, 3, 12}) {
            std::uniform_int_distribution<int> value(0, spread);
            std::vector<Player> list;
            for (int p = 1; p <= players; ++p) {
                list.push_back({value(random) / 2.0, static_cast<double>(value(random)),
                                static_cast<double>(value(random)) / 4, static_cast<double>(value(random))});
            }
            // In the 64-player set, player 21 has no comparable Kalveron and player 31 no
            // comparable score.
            if (players == 64) list[20].kalveron = std::numeric_limits<double>::quiet_NaN();
            if (players == 64) list[30].score = std::numeric_limits<double>::quiet_NaN();
            auto m = ModelOf(list);
            for (const auto& ids : selections) {
                const Selection selection = Selection::FromIds(ids);
                // Every selection builds into the same model, and each build is checked before the
                // next one replaces it.
                BuildCombinedStanding(*m, selection, StageAfter);
                EXPECT_TRUE(CombinedStandingOf(*m, StageAfter) ==
                            LiteralCombinedStanding(*m, selection, StageAfter))
                    << players << " players, spread " << spread << ", first id " << ids.front();
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 60);
}

TEST(StandingsTest, CombinedStandingIsTheLiteralInsertionOnScoresOutsideHalves) {
    // Scores that are not whole halves from 0 up (thirds, negative, beyond any round count) keep
    // their groups all the same.
    std::mt19937_64 random(9);
    const std::vector<std::vector<int>> selections = {{MostWins, Buchholz}, {Buchholz, Kalveron, MostWins}};
    int compared = 0;
    // Steps of a third, of minus a half and of 150 give scores up to 4/3, down to -2 and up to
    // 600.
    for (double step : {1.0 / 3, -0.5, 150.0}) {
        std::uniform_int_distribution<int> value(0, 4);
        std::vector<Player> list;
        for (int p = 1; p <= 40; ++p) {
            list.push_back({value(random) * step, static_cast<double>(value(random)),
                            static_cast<double>(value(random)) / 4, static_cast<double>(value(random))});
        }
        auto m = ModelOf(list);
        for (const auto& ids : selections) {
            const Selection selection = Selection::FromIds(ids);
            BuildCombinedStanding(*m, selection, StageAfter);
            EXPECT_TRUE(CombinedStandingOf(*m, StageAfter) ==
                        LiteralCombinedStanding(*m, selection, StageAfter))
                << "step " << step << ", first id " << ids.front();
            ++compared;
        }
    }
    // 3 steps times 2 selections, with nothing skipped.
    EXPECT_EQ(compared, 6);
}

}  // namespace
}  // namespace tiebreak
