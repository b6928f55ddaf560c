#include "methods/zermelo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "methods/stage_rounds.h"

namespace tiebreak {

namespace {

// The iteration goes on while the root-mean-square change of the strengths is above this.
constexpr double ChangeLimit = 0.00001;

size_t Index(int p) {
    return static_cast<size_t>(p);
}

// Sizes the arrays for n players and rounds 1..rounds; they grow only when a larger file comes.
void Allocate(ZermeloWorkspace& w, int n, int rounds) {
    const auto players = static_cast<size_t>(n + 2);
    // Every round of every player line can name one opponent, and each game stands in two lists.
    const size_t entries = static_cast<size_t>(n) * static_cast<size_t>(rounds) * 2;
    if (w.strength.size() < players) {
        w.strength.resize(players);
        w.newStrength.resize(players);
        for (ZermeloPairLists* lists : {&w.before, &w.final}) {
            lists->start.resize(players);
            lists->doubledPoints.resize(players);
        }
        w.listFill.resize(players);
        w.term.resize(players);
        w.namedStart.resize(players);
    }
    if (w.final.neighbour.size() < entries) {
        for (ZermeloPairLists* lists : {&w.before, &w.final}) {
            lists->neighbour.resize(entries);
            lists->pairWins.resize(entries);
        }
        w.namedOwner.resize(entries);
        w.namedBefore.resize(entries);
        w.namedFinal.resize(entries);
        w.bothBefore.resize(entries);
    }
}

// Doubled points of a result: 2 for a win, 1 for a draw, nothing otherwise.
int DoubledPoints(int16_t result) {
    return result == ResultWin ? 2 : result == ResultDraw ? 1 : 0;
}

// Visits every contribution of rounds 1..rounds: p's line names opponent a in round r and gives
// p `points` (doubled) against him. Unplayed rounds, rounds without an entry and losses give none.
template <typename Visit>
void ForEachContribution(const TournamentModel& m, int rounds, Visit visit) {
    const int n = m.PlayerCount;
    for (int p = 1; p <= n; ++p) {
        const int16_t* opponents = m.OpponentsOf(p);
        const int16_t* results = m.ResultsOf(p);
        for (int r = 1; r <= rounds; ++r) {
            const int a = opponents[r];
            const int points = DoubledPoints(results[r]);
            if (a <= 0 || a == p || a > n || points == 0) continue;
            visit(p, a, points, r);
        }
    }
}

// The lists of both stages are built at once over the rounds of either: every contribution
// stands in the lists of both players of its pair with its points at each stage (none at a stage
// whose rounds it lies beyond). The entries are first sorted by the other player (whom the list
// names) and then placed into the lists in that order, so that each list comes out ascending.
// DoubledPoints of each stage is summed on the way.
void CollectContributions(const TournamentModel& m, ZermeloWorkspace& w, int roundsBefore, int roundsFinal) {
    const int n = m.PlayerCount;
    const int rounds = std::max(roundsBefore, roundsFinal);
    std::fill_n(w.final.start.begin(), n + 2, 0);
    std::fill_n(w.namedStart.begin(), n + 2, 0);
    std::fill_n(w.before.doubledPoints.begin(), n + 1, 0.0);
    std::fill_n(w.final.doubledPoints.begin(), n + 1, 0.0);
    ForEachContribution(m, rounds, [&w](int p, int a, int, int) {
        ++w.final.start[Index(a + 1)];
        ++w.final.start[Index(p + 1)];
        ++w.namedStart[Index(a + 1)];
        ++w.namedStart[Index(p + 1)];
    });
    for (int k = 1; k <= n + 1; ++k) {
        w.final.start[Index(k)] += w.final.start[Index(k - 1)];
        w.namedStart[Index(k)] += w.namedStart[Index(k - 1)];
    }
    for (int k = 0; k <= n; ++k) w.listFill[Index(k)] = w.namedStart[Index(k)];
    ForEachContribution(m, rounds, [&w, roundsBefore, roundsFinal](int p, int a, int points, int r) {
        const int before = r <= roundsBefore ? points : 0;
        const int final = r <= roundsFinal ? points : 0;
        w.before.doubledPoints[Index(p)] += before;
        w.final.doubledPoints[Index(p)] += final;
        const auto place = [&w, before, final](int owner, int named) {
            const auto entry = Index(w.listFill[Index(named)]++);
            w.namedOwner[entry] = static_cast<int16_t>(owner);
            w.namedBefore[entry] = static_cast<int8_t>(before);
            w.namedFinal[entry] = static_cast<int8_t>(final);
        };
        place(a, p);
        place(p, a);
    });
    for (int k = 0; k <= n; ++k) w.listFill[Index(k)] = w.final.start[Index(k)];
    for (int l = 1; l <= n; ++l) {
        for (int e = w.namedStart[Index(l)]; e < w.namedStart[Index(l + 1)]; ++e) {
            const int k = w.namedOwner[Index(e)];
            const auto entry = Index(w.listFill[Index(k)]++);
            w.final.neighbour[entry] = static_cast<int16_t>(l);
            w.bothBefore[entry] = w.namedBefore[Index(e)];
            w.final.pairWins[entry] = w.namedFinal[Index(e)];
        }
    }
}

// A game of a player's own line as one number, ordered by the opponent l first: l, the round r
// and the doubled points of both results (0..4) of the pair in that round.
constexpr int RoundBits = 7;
constexpr int BothBits = 3;
static_assert(MaxRounds < (1 << RoundBits));
static_assert(MaxPlayers < (1 << (31 - RoundBits - BothBits)));

int32_t GameKey(int l, int r, int both) {
    return (((l << RoundBits) | r) << BothBits) | both;
}

// Writes the list of k at each stage from his games ordered by opponent: the games against one
// opponent make one entry, left out of a stage where they give no points.
void WriteLists(ZermeloWorkspace& w, int k, const int32_t* keys, int count, int roundsBefore, int roundsFinal,
                int& keptBefore, int& keptFinal) {
    w.before.start[Index(k)] = keptBefore;
    w.final.start[Index(k)] = keptFinal;
    for (int i = 0; i < count;) {
        const int l = keys[i] >> (RoundBits + BothBits);
        int before = 0;
        int final = 0;
        for (; i < count && keys[i] >> (RoundBits + BothBits) == l; ++i) {
            const int r = (keys[i] >> BothBits) & ((1 << RoundBits) - 1);
            const int both = keys[i] & ((1 << BothBits) - 1);
            before += r <= roundsBefore ? both : 0;
            final += r <= roundsFinal ? both : 0;
        }
        if (before > 0) {
            w.before.neighbour[Index(keptBefore)] = static_cast<int16_t>(l);
            w.before.pairWins[Index(keptBefore)] = static_cast<int16_t>(before);
            ++keptBefore;
        }
        if (final > 0) {
            w.final.neighbour[Index(keptFinal)] = static_cast<int16_t>(l);
            w.final.pairWins[Index(keptFinal)] = static_cast<int16_t>(final);
            ++keptFinal;
        }
    }
}

// The lists of both stages when every line that names an opponent in a round is named by that
// opponent's line in the same round: then each player's own line names all his pairs, and a
// pair's points are the two results of the rounds his line names the other in. Returns false,
// with the lists unfinished, as soon as a line is not named back.
bool BuildFromMatchingLines(const TournamentModel& m, ZermeloWorkspace& w, int roundsBefore,
                            int roundsFinal) {
    const int n = m.PlayerCount;
    const int rounds = std::max(roundsBefore, roundsFinal);
    int keptBefore = 0;
    int keptFinal = 0;
    std::array<int32_t, MaxRounds> keys{};
    for (int k = 1; k <= n; ++k) {
        const int16_t* opponents = m.OpponentsOf(k);
        const int16_t* results = m.ResultsOf(k);
        int count = 0;
        int pointsBefore = 0;
        int pointsFinal = 0;
        for (int r = 1; r <= rounds; ++r) {
            const int l = opponents[r];
            if (l <= 0 || l == k || l > n) continue;
            if (m.OpponentsOf(l)[r] != k) return false;
            const int mine = DoubledPoints(results[r]);
            const int both = mine + DoubledPoints(m.ResultsOf(l)[r]);
            pointsBefore += r <= roundsBefore ? mine : 0;
            pointsFinal += r <= roundsFinal ? mine : 0;
            if (both == 0 || l < k) continue;
            // Insertion: a line holds few games.
            const int32_t key = GameKey(l, r, both);
            int at = count++;
            for (; at > 0 && keys[Index(at - 1)] > key; --at) keys[Index(at)] = keys[Index(at - 1)];
            keys[Index(at)] = key;
        }
        w.before.doubledPoints[Index(k)] = pointsBefore;
        w.final.doubledPoints[Index(k)] = pointsFinal;
        WriteLists(w, k, keys.data(), count, roundsBefore, roundsFinal, keptBefore, keptFinal);
    }
    w.before.start[Index(n + 1)] = keptBefore;
    w.final.start[Index(n + 1)] = keptFinal;
    return true;
}

// Merges the contributions of one pair, which stand next to each other in the ascending list,
// into one entry whose weight at each stage is PairWins[l, k] + PairWins[k, l] in doubled points:
// a pair meets at most once a round, which keeps the sum far within 16 bits, and whole numbers
// give the same doubles in any order.
void MergeLists(int n, ZermeloWorkspace& w) {
    int kept = 0;
    for (int k = 1; k <= n; ++k) {
        const int first = w.final.start[Index(k)];
        const int last = w.final.start[Index(k + 1)];
        w.final.start[Index(k)] = kept;
        for (int e = first; e < last; ++e) {
            if (kept > w.final.start[Index(k)] &&
                w.final.neighbour[Index(kept - 1)] == w.final.neighbour[Index(e)]) {
                w.bothBefore[Index(kept - 1)] =
                    static_cast<int16_t>(w.bothBefore[Index(kept - 1)] + w.bothBefore[Index(e)]);
                w.final.pairWins[Index(kept - 1)] =
                    static_cast<int16_t>(w.final.pairWins[Index(kept - 1)] + w.final.pairWins[Index(e)]);
            } else {
                w.final.neighbour[Index(kept)] = w.final.neighbour[Index(e)];
                w.bothBefore[Index(kept)] = w.bothBefore[Index(e)];
                w.final.pairWins[Index(kept)] = w.final.pairWins[Index(e)];
                ++kept;
            }
        }
    }
    w.final.start[Index(n + 1)] = kept;
}

// Keeps in each list of k only the players l > k: each pair is then visited once, by the lower
// of its two players.
void KeepHigherPartners(int n, ZermeloPairLists& lists) {
    int kept = 0;
    for (int k = 1; k <= n; ++k) {
        const int first = lists.start[Index(k)];
        const int last = lists.start[Index(k + 1)];
        lists.start[Index(k)] = kept;
        for (int e = first; e < last; ++e) {
            if (lists.neighbour[Index(e)] <= k) continue;
            lists.neighbour[Index(kept)] = lists.neighbour[Index(e)];
            lists.pairWins[Index(kept)] = lists.pairWins[Index(e)];
            ++kept;
        }
    }
    lists.start[Index(n + 1)] = kept;
}

// The before stage's lists from the merged ones: the pairs with points before the cut. The
// pairs left out would add 0.0 to a sum of non-negative terms, which changes no bit of it.
void TakeBeforeStage(int n, ZermeloWorkspace& w) {
    const ZermeloPairLists& from = w.final;
    ZermeloPairLists& lists = w.before;
    int kept = 0;
    lists.start[0] = 0;
    for (int k = 1; k <= n; ++k) {
        lists.start[Index(k)] = kept;
        for (int e = from.start[Index(k)]; e < from.start[Index(k + 1)]; ++e) {
            if (w.bothBefore[Index(e)] <= 0) continue;
            lists.neighbour[Index(kept)] = from.neighbour[Index(e)];
            lists.pairWins[Index(kept)] = w.bothBefore[Index(e)];
            ++kept;
        }
    }
    lists.start[Index(n + 1)] = kept;
}

// The final stage keeps the merged lists but for the pairs without points in any round (only
// where the before stage has rounds the final one lacks).
void KeepFinalStage(int n, ZermeloPairLists& lists) {
    int kept = 0;
    for (int k = 1; k <= n; ++k) {
        const int first = lists.start[Index(k)];
        const int last = lists.start[Index(k + 1)];
        lists.start[Index(k)] = kept;
        for (int e = first; e < last; ++e) {
            if (lists.pairWins[Index(e)] <= 0) continue;
            lists.neighbour[Index(kept)] = lists.neighbour[Index(e)];
            lists.pairWins[Index(kept)] = lists.pairWins[Index(e)];
            ++kept;
        }
    }
    lists.start[Index(n + 1)] = kept;
}

// Builds, for every player k and each stage, the ascending list of the players l > k with
// PairWins[l, k] + PairWins[k, l] > 0 within the stage's rounds, and DoubledPoints[k]. Lines
// that all name each other back (the usual file) are read one by one; otherwise every
// contribution is gathered into the lists of both players first.
void BuildPairLists(const TournamentModel& m, ZermeloWorkspace& w, int roundsBefore, int roundsFinal) {
    if (!BuildFromMatchingLines(m, w, roundsBefore, roundsFinal)) {
        CollectContributions(m, w, roundsBefore, roundsFinal);
        MergeLists(m.PlayerCount, w);
        TakeBeforeStage(m.PlayerCount, w);
        KeepFinalStage(m.PlayerCount, w.final);
        KeepHigherPartners(m.PlayerCount, w.before);
        KeepHigherPartners(m.PlayerCount, w.final);
    }
}

// One iteration: NewStrength from the old strengths. The summand of a pair is the same seen
// from either side (the sum of two strengths and of two win counts do not depend on the order),
// so it is divided out once, at the lower player of the pair, and added to both sums. Taking the
// lower players in ascending order adds to every sum in the order of the other player, as a
// sum over all players in order does (a pair without games adds nothing to it).
void IterateStrengths(int n, ZermeloWorkspace& w, const ZermeloPairLists& lists) {
    const double* strength = w.strength.data();
    double* sum = w.term.data();
    std::fill_n(sum, n + 1, 0.0);
    for (int k = 1; k <= n; ++k) {
        for (int e = lists.start[Index(k)]; e < lists.start[Index(k + 1)]; ++e) {
            const int l = lists.neighbour[Index(e)];
            const double both = strength[k] + strength[l];
            if (!(both > 0)) continue;
            const double term = static_cast<double>(lists.pairWins[Index(e)]) / both;
            sum[k] += term;
            sum[l] += term;
        }
        if (sum[k] > 0) w.newStrength[Index(k)] = lists.doubledPoints[Index(k)] / sum[k];
    }
}

void CalcZermeloStage(TournamentModel& m, ZermeloWorkspace& w, const ZermeloPairLists& lists, int s) {
    const int n = m.PlayerCount;
    for (int p = 1; p <= n; ++p) w.strength[Index(p)] = 1.0 / n;
    double current = std::sqrt(100.0 / n);
    double previous = 100;
    double change = 100;
    int count = 0;
    bool failed = false;
    while (std::sqrt(change / n) > ChangeLimit && previous > current) {
        ++count;
        IterateStrengths(n, w, lists);
        change = 0;
        for (int k = 1; k <= n; ++k) {
            const double step = w.strength[Index(k)] - w.newStrength[Index(k)];
            change += step * step;
        }
        for (int k = 1; k <= n; ++k) w.strength[Index(k)] = w.newStrength[Index(k)];
        previous = current;
        current = std::sqrt(change / n);
        if (count >= ZermeloIterationLimit) {
            previous = current;
            failed = true;
        }
    }
    double max = 0;
    for (int k = 1; k <= n; ++k) max = std::max(max, w.strength[Index(k)]);
    if (max == 0) return;  // nobody scored in a played game: the stage keeps what it holds
    for (int k = 1; k <= n; ++k) {
        m.TieValue(s, TiebreakId::Zermelo, k) = failed ? 100.0 : 100 * w.strength[Index(k)] / max;
    }
}

}  // namespace

void CalcZermelo(TournamentModel& m, MethodWorkspace& workspace) {
    ZermeloWorkspace& w = workspace.zermelo;
    const int n = TournamentModel::PlayerIndex(m.PlayerCount);
    const int roundsBefore = StageRoundLimit(BeforeStageRounds(m));
    const int roundsAfter = StageRoundLimit(m.RoundCount);
    Allocate(w, n, std::max(roundsBefore, roundsAfter));
    // NewStrength is cleared once per call: a player without any summand keeps the value he had,
    // also across the two stages.
    std::fill_n(w.newStrength.begin(), n + 2, 0.0);
    if (n == 0) return;
    BuildPairLists(m, w, roundsBefore, roundsAfter);
    CalcZermeloStage(m, w, w.before, StageBefore);
    CalcZermeloStage(m, w, w.final, StageAfter);
}

}  // namespace tiebreak
