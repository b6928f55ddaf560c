#include "methods/zermelo.h"

#include <algorithm>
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
        w.doubledPoints.resize(players);
        w.listStart.resize(players);
        w.listFill.resize(players);
        w.namedStart.resize(players);
    }
    if (w.neighbour.size() < entries) {
        w.neighbour.resize(entries);
        w.pairWins.resize(entries);
        w.mirror.resize(entries);
        w.term.resize(entries);
        w.namedOwner.resize(entries);
        w.namedPoints.resize(entries);
    }
}

// Doubled points of a result: 2 for a win, 1 for a draw, nothing otherwise.
int DoubledPoints(int16_t result) {
    return result == ResultWin ? 2 : result == ResultDraw ? 1 : 0;
}

// Visits every contribution of rounds 1..rounds: p's line names opponent a and gives p `points`
// (doubled) against him. Unplayed rounds, rounds without an entry and losses give none.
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
            visit(p, a, points);
        }
    }
}

// Every contribution stands in the lists of both players of its pair. The entries are first
// sorted by the other player (whom the list names) and then placed into the lists in that order,
// so that each list comes out ascending; the contributions of one pair are then merged into one
// entry, whose weight is PairWins[l, k] + PairWins[k, l] (small whole numbers: exact in any
// order). DoubledPoints is summed on the way.
void CollectContributions(const TournamentModel& m, ZermeloWorkspace& w, int rounds) {
    const int n = m.PlayerCount;
    std::fill_n(w.listStart.begin(), n + 2, 0);
    std::fill_n(w.namedStart.begin(), n + 2, 0);
    std::fill_n(w.doubledPoints.begin(), n + 1, 0.0);
    ForEachContribution(m, rounds, [&w](int p, int a, int) {
        ++w.listStart[Index(a + 1)];
        ++w.listStart[Index(p + 1)];
        ++w.namedStart[Index(a + 1)];
        ++w.namedStart[Index(p + 1)];
    });
    for (int k = 1; k <= n + 1; ++k) {
        w.listStart[Index(k)] += w.listStart[Index(k - 1)];
        w.namedStart[Index(k)] += w.namedStart[Index(k - 1)];
    }
    for (int k = 0; k <= n; ++k) w.listFill[Index(k)] = w.namedStart[Index(k)];
    ForEachContribution(m, rounds, [&w](int p, int a, int points) {
        w.doubledPoints[Index(p)] += points;
        const auto place = [&w, points](int owner, int named) {
            const auto entry = Index(w.listFill[Index(named)]++);
            w.namedOwner[entry] = static_cast<int16_t>(owner);
            w.namedPoints[entry] = static_cast<int8_t>(points);
        };
        place(a, p);
        place(p, a);
    });
    for (int k = 0; k <= n; ++k) w.listFill[Index(k)] = w.listStart[Index(k)];
    for (int l = 1; l <= n; ++l) {
        for (int e = w.namedStart[Index(l)]; e < w.namedStart[Index(l + 1)]; ++e) {
            const int k = w.namedOwner[Index(e)];
            const auto entry = Index(w.listFill[Index(k)]++);
            w.neighbour[entry] = static_cast<int16_t>(l);
            w.pairWins[entry] = w.namedPoints[Index(e)];
        }
    }
}

// Merges the contributions of one pair, which stand next to each other in the ascending list.
void MergeLists(int n, ZermeloWorkspace& w) {
    int kept = 0;
    for (int k = 1; k <= n; ++k) {
        const int first = w.listStart[Index(k)];
        const int last = w.listStart[Index(k + 1)];
        w.listStart[Index(k)] = kept;
        for (int e = first; e < last; ++e) {
            if (kept > w.listStart[Index(k)] && w.neighbour[Index(kept - 1)] == w.neighbour[Index(e)]) {
                w.pairWins[Index(kept - 1)] += w.pairWins[Index(e)];
            } else {
                w.neighbour[Index(kept)] = w.neighbour[Index(e)];
                w.pairWins[Index(kept)] = w.pairWins[Index(e)];
                ++kept;
            }
        }
    }
    w.listStart[Index(n + 1)] = kept;
}

// Links the entry of the pair (k, l) in k's list with the one in l's list: taking k in ascending
// order meets l's smaller opponents in the order of l's list.
void LinkMirrorEntries(int n, ZermeloWorkspace& w) {
    for (int k = 1; k <= n; ++k) w.listFill[Index(k)] = w.listStart[Index(k)];
    for (int k = 1; k <= n; ++k) {
        for (int e = w.listStart[Index(k)]; e < w.listStart[Index(k + 1)]; ++e) {
            const int l = w.neighbour[Index(e)];
            if (l <= k) continue;
            const int mirror = w.listFill[Index(l)]++;
            w.mirror[Index(e)] = mirror;
            w.mirror[Index(mirror)] = e;
        }
    }
}

// Builds, for every player k, the ascending list of the players l with PairWins[l, k] +
// PairWins[k, l] > 0 within the rounds 1..rounds, and DoubledPoints[k]. The pairs left out
// would add 0.0 to a sum of non-negative terms, which changes no bit of it.
void BuildPairLists(const TournamentModel& m, ZermeloWorkspace& w, int rounds) {
    CollectContributions(m, w, rounds);
    MergeLists(m.PlayerCount, w);
    LinkMirrorEntries(m.PlayerCount, w);
}

// One iteration: NewStrength from the old strengths. The summand of a pair is the same seen
// from either side (the sum of two strengths and of two win counts do not depend on the order),
// so it is divided out once.
void IterateStrengths(int n, ZermeloWorkspace& w) {
    const double* strength = w.strength.data();
    for (int k = 1; k <= n; ++k) {
        for (int e = w.listStart[Index(k)]; e < w.listStart[Index(k + 1)]; ++e) {
            const int l = w.neighbour[Index(e)];
            if (l <= k) continue;
            const double both = strength[k] + strength[l];
            const double term = both > 0 ? w.pairWins[Index(e)] / both : 0.0;
            w.term[Index(e)] = term;
            w.term[Index(w.mirror[Index(e)])] = term;
        }
    }
    for (int k = 1; k <= n; ++k) {
        double sum = 0;
        for (int e = w.listStart[Index(k)]; e < w.listStart[Index(k + 1)]; ++e) sum += w.term[Index(e)];
        if (sum > 0) w.newStrength[Index(k)] = w.doubledPoints[Index(k)] / sum;
    }
}

void CalcZermeloStage(TournamentModel& m, ZermeloWorkspace& w, int s, int rounds) {
    const int n = m.PlayerCount;
    BuildPairLists(m, w, rounds);
    for (int p = 1; p <= n; ++p) w.strength[Index(p)] = 1.0 / n;
    double current = std::sqrt(100.0 / n);
    double previous = 100;
    double change = 100;
    int count = 0;
    bool failed = false;
    while (std::sqrt(change / n) > ChangeLimit && previous > current) {
        ++count;
        IterateStrengths(n, w);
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
    CalcZermeloStage(m, w, StageBefore, roundsBefore);
    CalcZermeloStage(m, w, StageAfter, roundsAfter);
}

}  // namespace tiebreak
