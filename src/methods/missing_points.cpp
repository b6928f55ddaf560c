#include "methods/missing_points.h"

#include <algorithm>

#include "methods/stage_rounds.h"

namespace tiebreak {

namespace {

// A chain that is longer than this many intermediate players does not beat the absence of one.
constexpr int LongestWinningChainAlone = 4;

constexpr int8_t UnknownChainWin = -1;

int RowStride(int count) {
    return (count + 1 + 15) / 16 * 16;
}

size_t At(const MissingPointsWorkspace& w, int x, int y) {
    return static_cast<size_t>(y) * static_cast<size_t>(w.stride) + static_cast<size_t>(x);
}

// Sizes the matrices for this file (they grow only when a larger file comes), then sets the rows
// 0..count of this call: every pair without a chain, every player at length 0 from himself, no points.
void ResetMatrices(MissingPointsWorkspace& w, int count) {
    const size_t capacity = static_cast<size_t>(count + 1) * static_cast<size_t>(RowStride(count));
    if (w.chainLength.size() < capacity) {
        w.chainLength.resize(capacity);
        w.chainVia.resize(capacity);
        w.pairPoints.resize(capacity);
        w.met.resize(capacity);
        w.chainWins.resize(capacity);
    }
    if (w.chainPlayers.size() < static_cast<size_t>(count + 2))
        w.chainPlayers.resize(static_cast<size_t>(count + 2));
    w.count = count;
    w.stride = RowStride(count);
    const size_t used = static_cast<size_t>(count + 1) * static_cast<size_t>(w.stride);
    std::fill_n(w.chainLength.begin(), used, NoChainLength);
    std::fill_n(w.chainVia.begin(), used, int16_t{0});
    std::fill_n(w.pairPoints.begin(), used, int8_t{0});
    std::fill_n(w.met.begin(), used, int8_t{0});
    std::fill_n(w.chainWins.begin(), used, UnknownChainWin);
    for (int p = 0; p <= count; ++p) w.chainLength[At(w, p, p)] = 0;
}

// The real games of rounds 1..rounds: each player's line sets his own entries against his
// opponents; a later meeting of the same two players overwrites an earlier one.
void EnterRealGames(const TournamentModel& m, MissingPointsWorkspace& w, int rounds) {
    const int n = w.count;
    for (int p = 1; p <= n; ++p) {
        const int16_t* opponents = m.OpponentsOf(p);
        const int16_t* results = m.ResultsOf(p);
        for (int r = 1; r <= rounds; ++r) {
            const int a = opponents[r];
            // Entries of players beyond the count are never read, so they are not kept; a negative
            // number (only from a model filled by other means) counts as no entry.
            if (a <= 0 || a == p || a > n) continue;
            const size_t entry = At(w, a, p);
            switch (results[r]) {
                case ResultWin:
                    w.chainLength[entry] = 1;
                    w.pairPoints[entry] = 2;
                    break;
                case ResultLoss:
                    w.chainLength[entry] = NoChainLength;
                    w.pairPoints[entry] = 0;
                    break;
                case ResultDraw:
                    w.chainLength[entry] = 1;
                    w.pairPoints[entry] = 1;
                    break;
                default:
                    break;
            }
        }
    }
    // Two players met when one of them won or drew against the other.
    for (int p = 1; p <= n; ++p) {
        const int16_t* opponents = m.OpponentsOf(p);
        for (int r = 1; r <= rounds; ++r) {
            const int a = opponents[r];
            if (a <= 0 || a == p || a > n) continue;
            if (w.chainLength[At(w, a, p)] == 1 || w.chainLength[At(w, p, a)] == 1) {
                w.met[At(w, a, p)] = 1;
                w.met[At(w, p, a)] = 1;
            }
        }
    }
}

// Lists, for every player y of 1..count, the players x of 1..count that y has a chain of length 1
// to (he won or drew against x), before the search overwrites the lengths.
void ListGames(MissingPointsWorkspace& w, int count) {
    w.gameStart.resize(static_cast<size_t>(count + 2));
    w.gameTo.clear();
    for (int y = 1; y <= count; ++y) {
        w.gameStart[static_cast<size_t>(y)] = static_cast<int32_t>(w.gameTo.size());
        const int16_t* lengthY = &w.chainLength[At(w, 0, y)];
        for (int x = 1; x <= count; ++x) {
            if (lengthY[x] == 1 && x != y) w.gameTo.push_back(static_cast<int16_t>(x));
        }
    }
    w.gameStart[static_cast<size_t>(count + 1)] = static_cast<int32_t>(w.gameTo.size());
    w.searchQueue.resize(static_cast<size_t>(count + 1));
}

// The chains from y to every player, by a breadth-first search over the games (every game is a
// chain of length 1). The search in the order k = 1..count, which replaces a chain only by a
// strictly shorter one, ends with the shortest length and, as ChainVia, the last k that
// shortened it: the smallest k such that a shortest chain has no intermediate player above k.
// That is the smallest largest intermediate player over the shortest chains, which a chain
// through u to its next player x carries on as the larger of u and u's own value (u itself when
// y reaches u directly).
void SearchChainsFrom(MissingPointsWorkspace& w, int y) {
    int16_t* length = &w.chainLength[At(w, 0, y)];
    int16_t* via = &w.chainVia[At(w, 0, y)];
    int16_t* queue = w.searchQueue.data();
    const int32_t* start = w.gameStart.data();
    const int16_t* to = w.gameTo.data();
    int tail = 0;
    for (int32_t e = start[y]; e < start[y + 1]; ++e) queue[tail++] = to[e];
    for (int head = 0; head < tail; ++head) {
        const int u = queue[head];
        const auto next = static_cast<int16_t>(length[u] + 1);
        const auto largest = static_cast<int16_t>(length[u] == 1 ? u : std::max(u, static_cast<int>(via[u])));
        for (int32_t e = start[u]; e < start[u + 1]; ++e) {
            const int x = to[e];
            if (length[x] == NoChainLength) {
                length[x] = next;
                via[x] = largest;
                queue[tail++] = static_cast<int16_t>(x);
            } else if (length[x] == next && largest < via[x]) {
                via[x] = largest;
            }
        }
    }
}

void CollectChainPart(MissingPointsWorkspace& w, int from, int to) {
    const int k = w.chainVia[At(w, to, from)];
    if (k <= 0) return;
    CollectChainPart(w, from, k);
    ++w.chainPlayerCount;
    w.chainPlayers[static_cast<size_t>(w.chainPlayerCount)] = static_cast<int16_t>(k);
    CollectChainPart(w, k, to);
}

// Whether the shortest chain from `from` to `to` (which exists) holds a win.
bool ChainHoldsWin(MissingPointsWorkspace& w, int from, int to) {
    int8_t& known = w.chainWins[At(w, to, from)];
    if (known != UnknownChainWin) return known != 0;
    const int k = w.chainVia[At(w, to, from)];
    const bool wins =
        k <= 0 ? w.pairPoints[At(w, to, from)] == 2 : ChainHoldsWin(w, from, k) || ChainHoldsWin(w, k, to);
    known = wins ? 1 : 0;
    return wins;
}

// Decides one pair that did not meet from its chains.
void EnterVirtualResult(MissingPointsWorkspace& w, int i, int j) {
    const ChainResult chainI = ChainResultOf(w, i, j);
    const ChainResult chainJ = ChainResultOf(w, j, i);
    const VirtualPoints points = VirtualResult(chainI.result, chainI.length, chainJ.result, chainJ.length);
    w.pairPoints[At(w, j, i)] = static_cast<int8_t>(points.iGets);
    w.pairPoints[At(w, i, j)] = static_cast<int8_t>(points.jGets);
}

// Decides every pair that did not meet. Each decision reads only real games, so the pairs may be
// taken in any order: they are taken in square tiles, which keeps both rows of a pair in cache.
void EnterVirtualResults(MissingPointsWorkspace& w) {
    constexpr int Tile = 64;
    const int n = w.count;
    for (int firstI = 1; firstI <= n; firstI += Tile) {
        const int lastI = std::min(n, firstI + Tile - 1);
        for (int firstJ = firstI; firstJ <= n; firstJ += Tile) {
            const int lastJ = std::min(n, firstJ + Tile - 1);
            for (int i = firstI; i <= lastI; ++i) {
                const int8_t* metI = &w.met[At(w, 0, i)];
                for (int j = std::max(i + 1, firstJ); j <= lastJ; ++j) {
                    if (metI[j] == 0) EnterVirtualResult(w, i, j);
                }
            }
        }
    }
}

}  // namespace

void FindShortestChains(MissingPointsWorkspace& w, int count) {
    ListGames(w, count);
    const int stride = w.stride;
    for (int y = 0; y <= count; ++y) {
        const int16_t* lengthY = &w.chainLength[At(w, 0, y)];
        int16_t* viaY = &w.chainVia[At(w, 0, y)];
        for (int x = 0; x < stride; ++x) viaY[x] = lengthY[x] != NoChainLength ? int16_t{-1} : int16_t{0};
    }
    for (int y = 1; y <= count; ++y) SearchChainsFrom(w, y);
}

void CollectChain(MissingPointsWorkspace& w, int from, int to) {
    if (w.chainVia[At(w, to, from)] != 0 && from != to) CollectChainPart(w, from, to);
}

ChainResult ChainResultOf(MissingPointsWorkspace& w, int from, int to) {
    if (from == to || w.chainVia[At(w, to, from)] == 0) return {};
    const int length = w.chainLength[At(w, to, from)] - 1;
    if (length == 0) return {};
    return {ChainHoldsWin(w, from, to) ? 2 : 1, length};
}

ChainResult CollectedChainResult(MissingPointsWorkspace& w, int from, int to) {
    w.chainPlayerCount = 0;
    CollectChain(w, from, to);
    const int length = w.chainPlayerCount;
    if (length == 0) return {};
    w.chainPlayers[0] = static_cast<int16_t>(from);
    w.chainPlayers[static_cast<size_t>(length + 1)] = static_cast<int16_t>(to);
    for (int c = 0; c <= length; ++c) {
        const int player = w.chainPlayers[static_cast<size_t>(c)];
        const int next = w.chainPlayers[static_cast<size_t>(c + 1)];
        if (w.pairPoints[At(w, next, player)] == 2) return {2, length};
    }
    return {1, length};
}

VirtualPoints VirtualResult(int x, int a, int y, int b) {
    if (x == 2 && y == 2) {
        if (a == b) return {1, 1};
        return a < b ? VirtualPoints{2, 0} : VirtualPoints{0, 2};
    }
    if (x == 2 && y == 1) return a <= b ? VirtualPoints{2, 0} : VirtualPoints{1, 1};
    if (x == 1 && y == 2) return a >= b ? VirtualPoints{0, 2} : VirtualPoints{1, 1};
    if (x == 2 && y == 0) return a <= LongestWinningChainAlone ? VirtualPoints{2, 0} : VirtualPoints{1, 1};
    if (x == 0 && y == 2) return b <= LongestWinningChainAlone ? VirtualPoints{0, 2} : VirtualPoints{1, 1};
    return {1, 1};
}

void CalcMissingPoints(TournamentModel& m, MethodWorkspace& workspace, int limit, int s) {
    MissingPointsWorkspace& w = workspace.missingPoints;
    const int n = TournamentModel::PlayerIndex(m.PlayerCount);  // within the model's capacity
    ResetMatrices(w, n);
    EnterRealGames(m, w, StageRoundLimit(limit));
    FindShortestChains(w, n);
    EnterVirtualResults(w);
    for (int p = 1; p <= n; ++p) {
        const int8_t* points = &w.pairPoints[At(w, 0, p)];
        int sum = 0;
        for (int q = 1; q <= n; ++q) sum += points[q];
        m.TieValue(s, TiebreakId::MissingPoints, p) = static_cast<double>(sum) / 2;
    }
}

int ChainLengthAt(const MissingPointsWorkspace& w, int x, int y) {
    const int16_t length = w.chainLength[At(w, x, y)];
    return length == NoChainLength ? -1 : length;
}

int ChainViaAt(const MissingPointsWorkspace& w, int x, int y) {
    return w.chainVia[At(w, x, y)];
}

int PairPointsAt(const MissingPointsWorkspace& w, int x, int y) {
    return w.pairPoints[At(w, x, y)];
}

}  // namespace tiebreak
