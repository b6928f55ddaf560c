#include "methods/direct_encounter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "methods/stage_rounds.h"
#include "model/half_score_counts.h"

namespace tiebreak {

namespace {

// Per-player working arrays of one stage. Not zeroed: every entry read is written first.
struct SameScoreState {
    const double* score = nullptr;  // the stage's scores, players 0..count, in the model's row
    std::array<double, MaxPlayers + 1> maxReachable;
    std::array<double, MaxPlayers + 1> rounded;  // the raw points rounded to tenths
    std::array<int, MaxPlayers + 1> sameScoreCount;
    std::array<int, MaxPlayers + 1> sameScoreGames;
    // The players in order of score, then number; a run of equal scores is one score group.
    std::array<int, MaxPlayers> byScore;
    // Per player the number of his score group (0 for player 0, who is in none); groups are
    // numbered from 1 in the order of byScore.
    std::array<int, MaxPlayers + 1> group;
    // Per group its first position in byScore; one more entry ends the last group.
    std::array<int, MaxPlayers + 2> groupStart;
    // Per player his position in byScore; -1 for player 0, who is in none.
    std::array<int, MaxPlayers + 1> position;
    int count = 0;
    int groups = 0;

    double Score(int p) const { return score[static_cast<size_t>(p)]; }
    int Player(int i) const { return byScore[static_cast<size_t>(i)]; }
    int Group(int p) const { return group[static_cast<size_t>(p)]; }
    int GroupStart(int g) const { return groupStart[static_cast<size_t>(g)]; }
    double& MaxReachable(int p) { return maxReachable[static_cast<size_t>(p)]; }
    int& SameScoreCount(int p) { return sameScoreCount[static_cast<size_t>(p)]; }
    int& SameScoreGames(int p) { return sameScoreGames[static_cast<size_t>(p)]; }
};

// The value row of one stage for players 0..PlayerCount: the model keeps a row contiguous.
double* ValueRow(TournamentModel& m, int s) {
    return &m.TieValue(s, TiebreakId::DirectEncounter, 0);
}

// RoundToTenths without the library call: for 0 <= y < 2^52, adding and taking away 2^52 rounds
// y to a whole number as the current rounding mode does, which is what nearbyint does; every
// other value goes to nearbyint itself.
double TenthsOf(double value) {
    constexpr double kWhole = 4503599627370496.0;  // 2^52
    const double y = value * 10;
    if (y >= 0 && y < kWhole) return ((y + kWhole) - kWhole) / 10;
    return std::nearbyint(y) / 10;
}

// Sets the group of every player of byScore[first..last - 1], one score, as the next group.
void AddGroup(SameScoreState& state, int first, int last) {
    state.groupStart[static_cast<size_t>(++state.groups)] = first;
    for (int k = first; k < last; ++k) {
        const auto p = static_cast<size_t>(state.Player(k));
        state.sameScoreCount[p] = last - first - 1;
        state.group[p] = state.groups;
        state.position[p] = k;
    }
}

// The players in order of score, then number, counted into place when every score is a whole
// number of halves from 0 to the limit (each score one key, its players met in number order),
// and their groups with them: the keys that hold players, in order, are the groups. False, with
// nothing written, otherwise.
bool GroupByKeys(SameScoreState& state) {
    HalfScoreCounts counts;
    if (!CountByHalfScore(state.score, state.count, counts)) return false;
    auto& start = counts.count;                     // per key, its count, then its first position
    std::array<int, MaxHalfScoreKey + 1> keyGroup;  // per key that holds players, its group
    int at = 0;
    for (int k = 0; k <= counts.maxKey; ++k) {
        const auto key = static_cast<size_t>(k);
        const int players = start[key];
        start[key] = at;
        if (players == 0) continue;
        state.groupStart[static_cast<size_t>(++state.groups)] = at;
        keyGroup[key] = state.groups;
        at += players;
    }
    state.groupStart[static_cast<size_t>(state.groups + 1)] = state.count;
    for (int p = 1; p <= state.count; ++p) {
        const size_t key = HalfScoreKey(state.Score(p));
        const int g = keyGroup[key];
        const auto player = static_cast<size_t>(p);
        state.sameScoreCount[player] = state.GroupStart(g + 1) - state.GroupStart(g) - 1;
        state.group[player] = g;
        state.position[player] = start[key];
        state.byScore[static_cast<size_t>(start[key]++)] = p;
    }
    return true;
}

void GroupByScore(TournamentModel& m, int s, SameScoreState& state) {
    // The row is read directly: a player count beyond the model fails here as the look-up would.
    state.count = m.PlayerCount;
    if (state.count > MaxPlayers) RaiseRunTimeError("player index out of range");
    state.score = &m.Score(s, 0);
    state.groups = 0;
    state.group[0] = 0;
    state.position[0] = -1;
    if (GroupByKeys(state)) return;
    const auto first = state.byScore.begin();
    const auto last = first + state.count;
    std::iota(first, last, 1);
    std::sort(first, last, [&](int x, int y) {
        return state.Score(x) < state.Score(y) || (state.Score(x) == state.Score(y) && x < y);
    });
    // Each player counts the others of his group.
    for (int i = 0; i < state.count;) {
        int j = i;
        while (j < state.count && state.Score(state.Player(j)) == state.Score(state.Player(i))) ++j;
        AddGroup(state, i, j);
        i = j;
    }
    state.groupStart[static_cast<size_t>(state.groups + 1)] = state.count;
}

void AddGame(double* value, int a, int b, int result, SameScoreState& state) {
    const auto ia = static_cast<size_t>(a);
    const auto ib = static_cast<size_t>(b);
    switch (result) {
        case ResultWin:
            value[ia] += 1;
            value[ib] += 0.01;
            break;
        case ResultDraw:
            value[ia] += 0.5;
            value[ib] += 0.5;
            break;
        case ResultLoss:
            value[ia] += 0.01;
            value[ib] += 1;
            break;
        default:
            break;
    }
    ++state.SameScoreGames(a);
    ++state.SameScoreGames(b);
}

// Raw points against the same-score players (win 1, draw 0.5, loss 0.01). The sums are
// rounded at every step, so the games are added in the order of the pairs (lower number, higher
// number), then of the rounds: the order in which a loop over all pairs meets them.
void CountSameScorePoints(TournamentModel& m, int s, int rounds, SameScoreState& state) {
    const int n = m.PlayerCount;
    double* value = ValueRow(m, s);
    for (int p = 1; p <= n; ++p) {
        value[static_cast<size_t>(p)] = 0;
        state.SameScoreGames(p) = 0;
    }
    std::array<int, MaxRounds + 1> games;  // the rounds of the games found
    for (int a = 1; a <= n; ++a) {
        // The last of a group (by number, as the group lists its players) has no higher number
        // in it to have played.
        const int at = state.position[static_cast<size_t>(a)];
        const int end = state.GroupStart(state.Group(a) + 1);
        if (at + 1 < end) {
            const int16_t* opponents = m.OpponentsOf(a);
            const int16_t* results = m.ResultsOf(a);
            // A game counts with a higher number of the group, who stands after a in byScore and
            // before the group's end: each round is looked at without a branch, since whether it
            // counts follows no pattern. A player outside 1..n is looked up as player 0, whose
            // position -1 lies before every group.
            const int next = at + 1;
            const auto following = static_cast<unsigned>(end - next);
            const int* position = state.position.data();
            size_t found = 0;
            for (int r = 1; r <= rounds; ++r) {
                const int b = opponents[r];
                const int looked = static_cast<unsigned>(b) <= static_cast<unsigned>(n) ? b : 0;
                games[found] = r;
                found += static_cast<unsigned>(position[looked] - next) < following ? 1 : 0;
            }
            // Found in round order; an insertion by opponent keeps the rounds of one opponent in order.
            for (size_t g = 1; g < found; ++g) {
                const int round = games[g];
                size_t i = g;
                for (; i > 0 && opponents[games[i - 1]] > opponents[round]; --i) games[i] = games[i - 1];
                games[i] = round;
            }
            for (size_t g = 0; g < found; ++g) {
                const int round = games[g];
                AddGame(value, a, opponents[round], results[round], state);
            }
        }
    }
}

// Sets to 0 every value that a missing game of the score group could still overturn. Only zeros
// are written and only the raw points are read, so the pairs may come in any order. A pair zeroes
// both values where the ranges v..Ma and u..Mb overlap, and the lower one's where the higher
// value passes the lower one's reach without being its own. So a value is kept unless another
// player of the group overlaps with it or passes its reach; a value that is 0 already needs no
// look.
void KeepDecidedValues(TournamentModel& m, int s, SameScoreState& state) {
    const int n = m.PlayerCount;
    double* value = ValueRow(m, s);
    double* points = &m.DirectEncounterPoints(s, 0);
    for (int p = 1; p <= n; ++p) points[p] = value[static_cast<size_t>(p)];
    std::array<double, MaxPlayers + 1>& rounded = state.rounded;
    for (int g = 1; g <= state.groups; ++g) {
        const int i = state.GroupStart(g);
        const int j = state.GroupStart(g + 1);
        // Alone on his score a player has nobody to be overturned by: his value stays.
        if (j - i == 1) continue;
        // Players i..j-1 are one group, in order of number. Each reaches at most his points and
        // a win in every game of the group he has not played.
        for (int k = i; k < j; ++k) {
            const int p = state.Player(k);
            const auto at = static_cast<size_t>(p);
            rounded[at] = TenthsOf(value[at]);
            state.MaxReachable(p) = rounded[at] + state.SameScoreCount(p) - state.SameScoreGames(p);
        }
        for (int x = i; x < j; ++x) {
            const auto a = static_cast<size_t>(state.Player(x));
            if (value[a] == 0) continue;
            const double v = rounded[a];
            const double ma = state.maxReachable[a];
            for (int y = i; y < j; ++y) {
                const auto b = static_cast<size_t>(state.Player(y));
                const double u = rounded[b];
                const double mb = state.maxReachable[b];
                const bool overlap = ((u <= ma) & (ma <= mb)) | ((v <= mb) & (mb <= ma));
                if ((y != x) & (overlap | ((u > v) & (u > ma) & (u != mb)))) {
                    value[a] = 0;
                    break;
                }
            }
        }
    }
}

}  // namespace

double RoundToTenths(double value) {
    return std::nearbyint(value * 10) / 10;
}

void CalcDirectEncounter(TournamentModel& m) {
    SameScoreState state;
    const int limits[3] = {0, StageRoundLimit(BeforeStageRounds(m)), StageRoundLimit(m.RoundCount)};
    for (int s = StageBefore; s <= StageAfter; ++s) {
        GroupByScore(m, s, state);
        CountSameScorePoints(m, s, limits[s], state);
        KeepDecidedValues(m, s, state);
    }
}

}  // namespace tiebreak
