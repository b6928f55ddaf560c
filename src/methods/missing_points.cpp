#include "methods/missing_points.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "methods/stage_rounds.h"
#include "model/tiebreak_id.h"

namespace tiebreak {

namespace {

// A chain that is longer than this many intermediate players does not beat the absence of one.
constexpr int LongestWinningChainAlone = 4;

constexpr uint32_t WinBit = 0x80000000U;
constexpr uint32_t ViaMask = 0xFFFFU;
constexpr uint32_t LengthMask = 0x7FFFU;

constexpr uint32_t ChainEntry(int length, int via) {
    return static_cast<uint32_t>(length) << 16 | (static_cast<uint32_t>(via) & ViaMask);
}
constexpr uint32_t NoChain = ChainEntry(NoChainLength, 0);
// A player from himself, and a game: ChainVia -1.
constexpr uint32_t SelfChain = ChainEntry(0, -1);
constexpr uint32_t GameChain = ChainEntry(1, -1);

int LengthOf(uint32_t chain) {
    return static_cast<int>(chain >> 16 & LengthMask);
}
int ViaOf(uint32_t chain) {
    return static_cast<int16_t>(chain & ViaMask);
}

int RowStride(int count) {
    return (count + 1 + 15) / 16 * 16;
}

size_t At(const MissingPointsWorkspace& w, int x, int y) {
    return static_cast<size_t>(y) * static_cast<size_t>(w.stride) + static_cast<size_t>(x);
}

// Sizes the per-player lists for this file; they grow only when a larger file comes.
void SizeListsFor(MissingPointsWorkspace& w, int count) {
    w.count = count;
    const auto players = static_cast<size_t>(count + 2);
    if (w.chainPlayers.size() < players) {
        w.chainPlayers.resize(players);
        w.reached.resize(players);
        w.levelCursor.resize(players);
        w.gameStart.resize(players);
        w.gameFromStart.resize(players);
        w.decidedBy.resize(players);
        w.lastAhead.resize(players);
        w.lastBehind.resize(players);
    }
}

// Sizes the matrices of the search form for this file; they grow only when a larger file comes.
void SizeMatricesFor(MissingPointsWorkspace& w) {
    w.stride = RowStride(w.count);
    const size_t needed = static_cast<size_t>(w.count + 1) * static_cast<size_t>(w.stride);
    if (w.capacity < needed) {
        w.chains = std::make_unique_for_overwrite<uint32_t[]>(needed);
        w.pairPoints = std::make_unique_for_overwrite<int8_t[]>(needed);
        w.reachOrder = std::make_unique_for_overwrite<int16_t[]>(needed);
        w.capacity = needed;
    }
}

// The real games of rounds 1..rounds: each player's line sets his own entries against his
// opponents, and a later meeting of the same two players overwrites an earlier one; so the last
// round with a result decides, and the rounds are read from the last. A win or a draw is a game
// of the chains (a chain of length 1).
void EnterRealGames(const TournamentModel& m, MissingPointsWorkspace& w, int rounds) {
    const int n = w.count;
    std::fill_n(w.decidedBy.begin(), n + 1, 0);
    // Room for an entry of every round at once; the lists are cut to the games at the end.
    const size_t room = static_cast<size_t>(n) * static_cast<size_t>(std::max(rounds, 0));
    if (w.gameTo.size() < room) {
        w.gameTo.resize(room);
        w.gameWon.resize(room);
    }
    int16_t* to = w.gameTo.data();
    uint8_t* won = w.gameWon.data();
    int32_t* decidedBy = w.decidedBy.data();
    int32_t games = 0;
    for (int p = 1; p <= n; ++p) {
        w.gameStart[static_cast<size_t>(p)] = games;
        const int16_t* opponents = m.OpponentsOf(p);
        const int16_t* results = m.ResultsOf(p);
        for (int r = rounds; r >= 1; --r) {
            const int a = opponents[r];
            // Entries of players beyond the count are never read, so they are not kept; a negative
            // number (only from a model filled by other means) counts as no entry. Both bounds are
            // one unsigned comparison.
            if (static_cast<unsigned>(a - 1) >= static_cast<unsigned>(n) || a == p) continue;
            const int16_t result = results[r];
            static_assert(ResultLoss == 1 && ResultDraw == 2 && ResultWin == 3);
            if (static_cast<unsigned>(result - ResultLoss) > 2U) continue;
            if (decidedBy[a] == p) continue;
            decidedBy[a] = p;
            if (result == ResultLoss) continue;
            to[games] = static_cast<int16_t>(a);
            won[games] = result == ResultWin ? 1 : 0;
            ++games;
        }
    }
    w.gameStart[static_cast<size_t>(n + 1)] = games;
    w.gameTo.resize(static_cast<size_t>(games));
    w.gameWon.resize(static_cast<size_t>(games));
}

// PairPoints of the real games; every other entry 0.
void EnterPairPoints(MissingPointsWorkspace& w) {
    std::fill_n(w.pairPoints.get(), w.stride, int8_t{0});
    for (int p = 1; p <= w.count; ++p) {
        int8_t* points = &w.pairPoints[At(w, 0, p)];
        std::fill_n(points, w.stride, int8_t{0});
        const auto last = static_cast<size_t>(w.gameStart[static_cast<size_t>(p + 1)]);
        for (auto e = static_cast<size_t>(w.gameStart[static_cast<size_t>(p)]); e < last; ++e) {
            points[w.gameTo[e]] = static_cast<int8_t>(w.gameWon[e] != 0 ? 2 : 1);
        }
    }
}

// The chains from y to every player, by a breadth-first search over the games, into row y.
// The search "for k, then y, then x, a chain from y to x through k replaces the chain found so
// far only when it is strictly shorter, and ChainVia records k" ends with the shortest length
// and, as ChainVia, the last k that shortened it: the smallest k such that a shortest chain has
// no intermediate player above k. That is the smallest largest intermediate player over the
// shortest chains, which a chain through u to its next player x carries on as the larger of u
// and u's own value (u itself when y reaches u directly). Length and via share one word, so
// "shorter, or as long with a smaller via" is one unsigned comparison.
void SearchChainsFrom(MissingPointsWorkspace& w, int y) {
    uint32_t* row = &w.chains[At(w, 0, y)];
    int16_t* order = &w.reachOrder[At(w, 0, y)];
    const int32_t* start = w.gameStart.data();
    const int16_t* to = w.gameTo.data();
    std::fill_n(row, w.count + 1, NoChain);
    row[y] = SelfChain;
    int tail = 0;
    for (int32_t e = start[y]; e < start[y + 1]; ++e) {
        row[to[e]] = GameChain;
        order[tail++] = to[e];
    }
    for (int head = 0; head < tail; ++head) {
        const int u = order[head];
        const int length = LengthOf(row[u]);
        const int largest = length == 1 ? u : std::max(u, ViaOf(row[u]));
        const uint32_t candidate = ChainEntry(length + 1, largest);
        const int16_t* last = to + start[u + 1];
        for (const int16_t* next = to + start[u]; next != last; ++next) {
            const int16_t x = *next;
            const uint32_t current = row[x];
            if (candidate < current) {
                row[x] = candidate;
                if (current == NoChain) order[tail++] = x;
            }
        }
    }
    w.reached[static_cast<size_t>(y)] = tail;
    // A game holds a win when y won it.
    const int8_t* points = &w.pairPoints[At(w, 0, y)];
    for (int32_t e = start[y]; e < start[y + 1]; ++e) {
        if (points[to[e]] == 2) row[to[e]] |= WinBit;
    }
    w.levelCursor[static_cast<size_t>(y)] = start[y + 1] - start[y];
}

// Whether each chain holds a win: a chain through k does when one of its two parts does. Both
// parts are shorter, so the chains are taken in order of length over all players, each row in
// the order its search reached the players.
void MarkWinningChains(MissingPointsWorkspace& w) {
    const int n = w.count;
    const auto stride = static_cast<size_t>(w.stride);
    uint32_t* chains = w.chains.get();
    const int16_t* orders = w.reachOrder.get();
    const int32_t* reached = w.reached.data();
    int32_t* cursor = w.levelCursor.data();
    for (int length = 2;; ++length) {
        bool longer = false;
        for (int y = 1; y <= n; ++y) {
            uint32_t* row = &chains[static_cast<size_t>(y) * stride];
            const int16_t* order = &orders[static_cast<size_t>(y) * stride];
            const int end = reached[y];
            int c = cursor[y];
            for (; c < end; ++c) {
                const int x = order[c];
                const uint32_t chain = row[x];
                if (LengthOf(chain) != length) break;
                const auto k = static_cast<size_t>(ViaOf(chain));
                row[x] = chain | ((row[k] | chains[k * stride + static_cast<size_t>(x)]) & WinBit);
            }
            cursor[y] = c;
            longer = longer || c < end;
        }
        if (!longer) return;
    }
}

// The chain result of one direction of a pair from its entry.
ChainResult ResultOfChain(uint32_t chain) {
    const int length = LengthOf(chain);
    if (length == NoChainLength || length <= 1) return {};
    return {(chain & WinBit) != 0 ? 2 : 1, length - 1};
}

void CollectChainPart(MissingPointsWorkspace& w, int from, int to) {
    const int k = ViaOf(w.chains[At(w, to, from)]);
    if (k <= 0) return;
    CollectChainPart(w, from, k);
    ++w.chainPlayerCount;
    w.chainPlayers[static_cast<size_t>(w.chainPlayerCount)] = static_cast<int16_t>(k);
    CollectChainPart(w, k, to);
}

// Decides every pair that did not meet (neither won or drew against the other) from its chains.
// Each decision reads only real games, so the pairs may be taken in any order: they are taken in
// square tiles, which keeps both rows of a pair in cache.
void EnterVirtualResults(MissingPointsWorkspace& w) {
    constexpr int Tile = 64;
    const int n = w.count;
    const auto stride = static_cast<size_t>(w.stride);
    const uint32_t* chains = w.chains.get();
    int8_t* pairPoints = w.pairPoints.get();
    for (int firstI = 1; firstI <= n; firstI += Tile) {
        const int lastI = std::min(n, firstI + Tile - 1);
        for (int firstJ = firstI; firstJ <= n; firstJ += Tile) {
            const int lastJ = std::min(n, firstJ + Tile - 1);
            for (int i = firstI; i <= lastI; ++i) {
                const uint32_t* rowI = &chains[static_cast<size_t>(i) * stride];
                for (int j = std::max(i + 1, firstJ); j <= lastJ; ++j) {
                    const uint32_t chainI = rowI[j];
                    const uint32_t chainJ = chains[static_cast<size_t>(j) * stride + static_cast<size_t>(i)];
                    if (LengthOf(chainI) == 1 || LengthOf(chainJ) == 1) continue;
                    const ChainResult resultI = ResultOfChain(chainI);
                    const ChainResult resultJ = ResultOfChain(chainJ);
                    const VirtualPoints points =
                        VirtualResult(resultI.result, resultI.length, resultJ.result, resultJ.length);
                    pairPoints[static_cast<size_t>(i) * stride + static_cast<size_t>(j)] =
                        static_cast<int8_t>(points.iGets);
                    pairPoints[static_cast<size_t>(j) * stride + static_cast<size_t>(i)] =
                        static_cast<int8_t>(points.jGets);
                }
            }
        }
    }
}

// ---- The level form ----
//
// The chains from every player at once, one chain length (level) at a time, as sets of players:
// the players at length d + 1 from y are those at length d from a player y scored against, less
// those nearer. Of them, some shortest chain holds a win when one through a won game or one with
// a win after the first game does, and some shortest chain holds draws only when one through a
// drawn game does. A chain whose win the two leave open (both exist) is decided by its own
// players, as the search form would find it. The same player sets from the other side (the
// players that reach x) tell, level by level, whether the chain back is shorter, so that every
// pair is decided on whole sets.

using Word = uint64_t;

// Each of the four arrays of level sets holds at most this many words; a file whose chains need
// more levels goes to the search form, which needs no level sets.
constexpr size_t LevelWordsLimit = size_t{1} << 19;
constexpr int MaxWords = (MaxPlayers + 64) / 64;
// The sets of words in use are kept as one bit per word of a 32-bit mask.
static_assert(MaxWords <= 32, "one bit per set word in a 32-bit mask");

bool HasPlayer(const Word* set, int p) {
    return (set[p >> 6] >> (p & 63) & 1U) != 0;
}
void AddPlayer(Word* set, int p) {
    set[p >> 6] |= Word{1} << (p & 63);
}

// Bits set in a word, by adding neighbouring counts in place: without a popcount instruction in
// the target, std::popcount is a library call, which the per-player counts would pay for each word.
int BitsIn(Word word) {
    word -= word >> 1 & 0x5555555555555555U;
    word = (word & 0x3333333333333333U) + (word >> 2 & 0x3333333333333333U);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0FU;
    return static_cast<int>((word * 0x0101010101010101U) >> 56);
}

template <int words>
int CountPlayers(const Word* set) {
    int count = 0;
    for (int k = 0; k < words; ++k) count += BitsIn(set[k]);
    return count;
}

size_t SetWords(const MissingPointsWorkspace& w) {
    return static_cast<size_t>(w.count + 1) * static_cast<size_t>(w.words);
}
// The set of player p at one level (1 on): level 0, each player alone, is not stored. The players
// ahead are not stored either: every shortest chain holds a win or draws only, so they are the
// players of the winning set and of the drawing set.
size_t SetAt(const MissingPointsWorkspace& w, int level, int p) {
    return static_cast<size_t>(level - 1) * SetWords(w) +
           static_cast<size_t>(p) * static_cast<size_t>(w.words);
}
size_t PlayerRow(int p, int words) {
    return static_cast<size_t>(p) * static_cast<size_t>(words);
}

void GrowLevelSets(MissingPointsWorkspace& w, size_t needed) {
    const size_t kept = static_cast<size_t>(std::max(w.levels - 1, 0)) * SetWords(w);
    const size_t capacity = std::max(needed, w.levelCapacity * 2);
    for (std::unique_ptr<Word[]>* sets : {&w.winning, &w.drawing, &w.behind}) {
        auto grown = std::make_unique_for_overwrite<Word[]>(capacity);
        if (kept > 0) std::copy_n(sets->get(), kept, grown.get());
        *sets = std::move(grown);
    }
    w.levelCapacity = capacity;
}

// The players that won or drew against x, as lists, from the lists of the winners.
void EnterGamesFrom(MissingPointsWorkspace& w) {
    const int n = w.count;
    std::vector<int32_t>& start = w.gameFromStart;
    std::fill_n(start.begin(), n + 2, 0);
    for (const int16_t x : w.gameTo) ++start[static_cast<size_t>(x)];
    // Each start at the end of its list first; filled from the back, it ends at the list's start.
    for (int x = 1; x <= n + 1; ++x) start[static_cast<size_t>(x)] += start[static_cast<size_t>(x - 1)];
    w.gameFrom.resize(w.gameTo.size());
    for (int y = n; y >= 1; --y) {
        for (auto e = static_cast<size_t>(w.gameStart[static_cast<size_t>(y + 1)]);
             e-- > static_cast<size_t>(w.gameStart[static_cast<size_t>(y)]);) {
            const auto slot = static_cast<size_t>(--start[static_cast<size_t>(w.gameTo[e])]);
            w.gameFrom[slot] = static_cast<int16_t>(y);
        }
    }
}

// One side of the level sets: the players at each length from (or to) each player.
struct LevelSide {
    const int32_t* start;
    const int16_t* next;
    const uint8_t* won;  // per entry, whether the game was won (read only for the chain kinds)
    int32_t* last;       // per player, the last level with a non-empty set
    Word* reach;
};

// Sets of an even number of words are taken two words at a time: the compiler keeps such a pair
// in one vector register, so that a set of four words takes two operations, not four.
typedef Word WordPair __attribute__((vector_size(16)));
template <int words>
using Lane = std::conditional_t<words % 2 == 0, WordPair, Word>;

template <class L>
L LoadLane(const Word* at) {
    L lane;
    std::memcpy(&lane, at, sizeof lane);
    return lane;
}
template <class L>
void StoreLane(Word* at, L lane) {
    std::memcpy(at, &lane, sizeof lane);
}
bool AnyPlayer(Word lane) {
    return lane != 0;
}
bool AnyPlayer(WordPair lane) {
    return (lane[0] | lane[1]) != 0;
}

// Player y's row of the level being written, left empty. Every player's every level is written,
// empty after his last, so that the next level can read his neighbours' sets without asking which
// exist.
template <int words, bool chainKinds>
void ClearLevel(int y, Word* nextPlayers, Word* nextWins, Word* nextDraws) {
    const size_t at = PlayerRow(y, words);
    if constexpr (chainKinds) {
        std::fill_n(nextWins + at, words, Word{0});
        std::fill_n(nextDraws + at, words, Word{0});
    } else {
        std::fill_n(nextPlayers + at, words, Word{0});
    }
}

// Takes the players of won and drawn (as one set without `chainKinds`) that y had not reached yet
// as his level d; false (the level empty) when there are none.
template <int words, bool chainKinds, class L>
bool KeepLevel(const LevelSide& side, int y, int d, L* won, L* drawn, Word* nextPlayers, Word* nextWins,
               Word* nextDraws) {
    constexpr int lanes = static_cast<int>(words * sizeof(Word) / sizeof(L));
    constexpr size_t step = sizeof(L) / sizeof(Word);
    const size_t at = PlayerRow(y, words);
    Word* reach = side.reach + at;
    L fresh{};
    for (int l = 0; l < lanes; ++l) {
        const L reached = LoadLane<L>(reach + static_cast<size_t>(l) * step);
        won[l] &= ~reached;
        drawn[l] &= ~reached;
        fresh |= won[l] | drawn[l];
    }
    for (int l = 0; l < lanes; ++l) {
        const size_t e = static_cast<size_t>(l) * step;
        if constexpr (chainKinds) {
            StoreLane(nextWins + at + e, won[l]);
            StoreLane(nextDraws + at + e, drawn[l]);
        } else {
            StoreLane(nextPlayers + at + e, won[l]);
        }
    }
    if (!AnyPlayer(fresh)) return false;
    for (int l = 0; l < lanes; ++l) {
        const size_t e = static_cast<size_t>(l) * step;
        StoreLane(reach + e, LoadLane<L>(reach + e) | won[l] | drawn[l]);
    }
    side.last[y] = d;
    return true;
}

// Level 1, the games: each player alone at level 0, so a game's chains hold a win exactly when it
// was won. Returns whether any player has a game.
template <int words, bool chainKinds>
bool FirstLevel(const LevelSide& side, int n, Word* nextPlayers, Word* nextWins, Word* nextDraws) {
    bool any = false;
    for (int y = 1; y <= n; ++y) {
        const int32_t first = side.start[y];
        const int32_t end = side.start[y + 1];
        if (first == end) {
            ClearLevel<words, chainKinds>(y, nextPlayers, nextWins, nextDraws);
            continue;
        }
        const size_t at = PlayerRow(y, words);
        Word* won = (chainKinds ? nextWins : nextPlayers) + at;
        Word* drawn = chainKinds ? nextDraws + at : won;
        std::fill_n(won, words, Word{0});
        std::fill_n(drawn, words, Word{0});
        for (int32_t e = first; e < end; ++e)
            AddPlayer(!chainKinds || side.won[e] != 0 ? won : drawn, side.next[e]);
        // A player has no game against himself, so all of them are new.
        Word* reach = side.reach + at;
        for (int k = 0; k < words; ++k) reach[k] |= won[k] | drawn[k];
        side.last[y] = 1;
        any = true;
    }
    return any;
}

// Level d >= 2 of every player: for one whose level d - 1 was not empty, from level d - 1 of his
// neighbours (empty for those whose chains ended); for any other, empty. With `chainKinds`, as
// the players that a shortest chain with a win and one of draws only reach (the players of a
// level are those of the two), else as the players alone. Returns whether any player has a
// non-empty level d.
template <int words, bool chainKinds>
bool NextLevel(const LevelSide& side, int n, int d, const Word* players, const Word* wins, const Word* draws,
               Word* nextPlayers, Word* nextWins, Word* nextDraws) {
    using L = Lane<words>;
    constexpr int lanes = static_cast<int>(words * sizeof(Word) / sizeof(L));
    constexpr size_t step = sizeof(L) / sizeof(Word);
    bool any = false;
    for (int y = 1; y <= n; ++y) {
        if (side.last[y] != d - 1) {
            ClearLevel<words, chainKinds>(y, nextPlayers, nextWins, nextDraws);
            continue;
        }
        L won[lanes] = {};  // all players, without the chain kinds
        L drawn[lanes] = {};
        for (int32_t e = side.start[y]; e < side.start[y + 1]; ++e) {
            const int u = side.next[e];
            const size_t at = PlayerRow(u, words);
            for (int l = 0; l < lanes; ++l) {
                const size_t k = at + static_cast<size_t>(l) * step;
                if constexpr (!chainKinds) {
                    won[l] |= LoadLane<L>(players + k);
                } else if (side.won[e] != 0) {
                    won[l] |= LoadLane<L>(wins + k) | LoadLane<L>(draws + k);
                } else {
                    won[l] |= LoadLane<L>(wins + k);
                    drawn[l] |= LoadLane<L>(draws + k);
                }
            }
        }
        if (KeepLevel<words, chainKinds>(side, y, d, won, drawn, nextPlayers, nextWins, nextDraws))
            any = true;
    }
    return any;
}

template <int words>
bool ChainWins(MissingPointsWorkspace& w, int from, int to, int length);

struct Via {
    int player;
    int level;  // chain length from the first player
};

// The players waiting to be taken, in ascending order: a set kept empty between searches, of
// which a search clears only the words it used.
class WaitingPlayers {
  public:
    explicit WaitingPlayers(Word* set) : set_(set) {}
    ~WaitingPlayers() {
        for (; used_ != 0; used_ &= used_ - 1) set_[std::countr_zero(used_)] = 0;
    }
    WaitingPlayers(const WaitingPlayers&) = delete;
    WaitingPlayers& operator=(const WaitingPlayers&) = delete;

    void Add(int p) {
        set_[p >> 6] |= Word{1} << (p & 63);
        used_ |= 1U << (p >> 6);
    }
    bool Empty() const { return used_ == 0; }
    int TakeSmallest() {
        const int k = std::countr_zero(used_);
        const Word bits = set_[k];
        set_[k] = bits & (bits - 1);
        if (set_[k] == 0) used_ &= used_ - 1;
        return k * 64 + std::countr_zero(bits);
    }

  private:
    Word* set_;
    uint32_t used_ = 0;  // bit k: word k holds players
};

// A number for this search that no player's mark holds yet.
uint32_t NextSearchMark(MissingPointsWorkspace& w) {
    if (++w.searchMark == 0) {
        std::fill(w.chainMark.begin(), w.chainMark.end(), 0U);
        w.searchMark = 1;
    }
    return w.searchMark;
}

// The smallest largest intermediate player over the shortest chains from `from` to `to` (length
// d). The players of those chains are reached in the order of the largest player on the way: the
// next one taken is the smallest not yet reached whom a reached player scored against, and with
// him every smaller player he leads to; the first that completes a chain is the one. A player
// reached through a game from level l is on a shortest chain exactly when his chain to `to` has
// d - l - 1 games: a shorter one from `from` would make the whole chain shorter than d.
template <int words>
Via SmallestLargestPlayer(MissingPointsWorkspace& w, int from, int to, int d) {
    const size_t setWords = SetWords(w);
    const Word* scored = w.scoredSets.data();
    // Level j behind `to` at behindTo + (j - 1) * setWords.
    const Word* behindTo = &w.behind[SetAt(w, 1, to)];
    int16_t* levelOf = w.chainLevel.data();
    int16_t* stack = w.chainStack.data();
    Word seen[words];
    Word waiting[words];  // reached through a smaller player, to be taken in ascending order
    const size_t fromRow = PlayerRow(from, words);
    const Word* lastBehind = behindTo + static_cast<size_t>(d - 2) * setWords;
    // The first level: the players `from` scored against who are d - 1 games from `to`.
    for (int k = 0; k < words; ++k) {
        const auto e = fromRow + static_cast<size_t>(k);
        seen[k] = waiting[k] = scored[e] & lastBehind[k];
        for (Word bits = waiting[k]; bits != 0; bits &= bits - 1)
            levelOf[k * 64 + std::countr_zero(bits)] = 1;
    }
    for (int k = 0; k < words; ++k) {
        while (waiting[k] != 0) {
            const int t = k * 64 + std::countr_zero(waiting[k]);
            waiting[k] &= waiting[k] - 1;
            int top = 0;
            stack[top++] = static_cast<int16_t>(t);
            while (top > 0) {
                const int u = stack[--top];
                const int level = levelOf[u];
                if (level == d - 1) return {t, levelOf[t]};
                const Word* next = behindTo + static_cast<size_t>(d - 2 - level) * setWords;
                const size_t row = PlayerRow(u, words);
                for (int c = 0; c < words; ++c) {
                    const auto e = row + static_cast<size_t>(c);
                    const Word fresh = scored[e] & next[c] & ~seen[c];
                    seen[c] |= fresh;
                    for (Word bits = fresh; bits != 0; bits &= bits - 1) {
                        const int v = c * 64 + std::countr_zero(bits);
                        levelOf[v] = static_cast<int16_t>(level + 1);
                        if (v < t) {
                            stack[top++] = static_cast<int16_t>(v);
                        } else {
                            AddPlayer(waiting, v);
                        }
                    }
                }
            }
        }
    }
    // Not reached: the levels hold a chain. Should the search miss it, the file fails rather
    // than the caller reading level 0, which is not stored.
    RaiseRunTimeError("chain search found no chain");
}

// Per player the players he scored against (level 1 ahead, won or drawn) as one set, which the
// search of a pair's chains follows.
template <int words>
void EnterScoredSets(MissingPointsWorkspace& w) {
    const size_t setWords = SetWords(w);
    if (w.scoredSets.size() < setWords) w.scoredSets.resize(setWords);
    for (size_t e = PlayerRow(1, words); e < setWords; ++e) w.scoredSets[e] = w.winning[e] | w.drawing[e];
}

// In a large field, each player's games grouped by the word of the opponent in a set: per word
// the opponents he scored against, in ascending order of the words.
template <int words>
void EnterGameWords(MissingPointsWorkspace& w) {
    const int n = w.count;
    w.gameWordStart.resize(static_cast<size_t>(n) + 2);
    w.gameWordBits.resize(w.gameTo.size());
    w.gameWordIndex.resize(w.gameTo.size());
    Word scored[words] = {};
    int32_t entries = 0;
    for (int p = 1; p <= n; ++p) {
        w.gameWordStart[static_cast<size_t>(p)] = entries;
        uint32_t used = 0;
        for (int32_t e = w.gameStart[static_cast<size_t>(p)]; e < w.gameStart[static_cast<size_t>(p + 1)];
             ++e) {
            const int v = w.gameTo[static_cast<size_t>(e)];
            AddPlayer(scored, v);
            used |= 1U << (v >> 6);
        }
        for (; used != 0; used &= used - 1) {
            const int k = std::countr_zero(used);
            w.gameWordBits[static_cast<size_t>(entries)] = scored[k];
            w.gameWordIndex[static_cast<size_t>(entries)] = static_cast<int16_t>(k);
            scored[k] = 0;
            ++entries;
        }
    }
    w.gameWordStart[static_cast<size_t>(n + 1)] = entries;
}

// The same in a large field, where a player's few games are fewer than the words of his set:
// each reached player's games are taken word by word as the words of his opponents hold them,
// and the players reached are marked with the number of the search instead of in a set.
template <int words>
Via SmallestLargestPlayerByGames(MissingPointsWorkspace& w, int from, int to, int d) {
    const size_t setWords = SetWords(w);
    const Word* behindTo = &w.behind[SetAt(w, 1, to)];
    int16_t* levelOf = w.chainLevel.data();
    int16_t* stack = w.chainStack.data();
    uint32_t* mark = w.chainMark.data();
    const int32_t* wordStart = w.gameWordStart.data();
    const Word* wordBits = w.gameWordBits.data();
    const int16_t* wordIndex = w.gameWordIndex.data();
    const uint32_t search = NextSearchMark(w);
    WaitingPlayers waiting(w.chainWaiting.data());  // reached through a smaller player
    // The first level: the players `from` scored against who are d - 1 games from `to`.
    const Word* lastBehind = behindTo + static_cast<size_t>(d - 2) * setWords;
    for (int32_t e = wordStart[from], last = wordStart[from + 1]; e < last; ++e) {
        const int k = wordIndex[e];
        for (Word bits = wordBits[e] & lastBehind[k]; bits != 0; bits &= bits - 1) {
            const int v = k * 64 + std::countr_zero(bits);
            mark[v] = search;
            levelOf[v] = 1;
            waiting.Add(v);
        }
    }
    while (!waiting.Empty()) {
        const int t = waiting.TakeSmallest();
        int top = 0;
        stack[top++] = static_cast<int16_t>(t);
        while (top > 0) {
            const int u = stack[--top];
            const int level = levelOf[u];
            if (level == d - 1) return {t, levelOf[t]};
            const Word* next = behindTo + static_cast<size_t>(d - 2 - level) * setWords;
            const auto nextLevel = static_cast<int16_t>(level + 1);
            for (int32_t e = wordStart[u], last = wordStart[u + 1]; e < last; ++e) {
                const int k = wordIndex[e];
                for (Word bits = wordBits[e] & next[k]; bits != 0; bits &= bits - 1) {
                    const int v = k * 64 + std::countr_zero(bits);
                    if (mark[v] == search) continue;
                    mark[v] = search;
                    levelOf[v] = nextLevel;
                    if (v < t) {
                        stack[top++] = static_cast<int16_t>(v);
                    } else {
                        waiting.Add(v);
                    }
                }
            }
        }
    }
    // Not reached: the levels hold a chain. Should the search miss it, the file fails rather
    // than the caller reading level 0, which is not stored.
    RaiseRunTimeError("chain search found no chain");
}

// The win of the chain from `from` to `to` (length d) where both a winning and a drawing shortest
// chain exist: the chain the search form keeps goes through k, the smallest largest intermediate
// player over the shortest chains, and holds a win when its part to k or its part from k does.
template <int words>
bool DecideChain(MissingPointsWorkspace& w, int from, int to, int d) {
    const size_t row = static_cast<size_t>(from) * static_cast<size_t>(w.words);
    if (HasPlayer(&w.decidedChain[row], to)) return HasPlayer(&w.winningChain[row], to);
    Via via;
    if constexpr (words <= 4) {
        via = SmallestLargestPlayer<words>(w, from, to, d);
    } else {
        via = SmallestLargestPlayerByGames<words>(w, from, to, d);
    }
    const bool wins = ChainWins<words>(w, from, via.player, via.level) ||
                      ChainWins<words>(w, via.player, to, d - via.level);
    AddPlayer(&w.decidedChain[row], to);
    if (wins) AddPlayer(&w.winningChain[row], to);
    return wins;
}

// The win of the chain from `from` to `to`, of the given length.
template <int words>
bool ChainWins(MissingPointsWorkspace& w, int from, int to, int length) {
    const size_t at = SetAt(w, length, from);
    const bool winning = HasPlayer(&w.winning[at], to);
    if (length == 1 || winning != HasPlayer(&w.drawing[at], to)) return winning;
    return DecideChain<words>(w, from, to, length);
}

// The pairs in which player i's chain of length d >= 2 counts: a winning chain that is not longer
// than the other player's chain back, or with none back, of at most five games. Such a chain
// moves one point of the pair from the other player to i (both chains winning and equally long,
// each moves one, and the pair stays drawn). Those of more than five games count only if a chain
// back turns up at any level.
template <int words>
void MarkScoringChains(MissingPointsWorkspace& w, int d) {
    using L = Lane<words>;
    constexpr int lanes = static_cast<int>(words * sizeof(Word) / sizeof(L));
    constexpr size_t step = sizeof(L) / sizeof(Word);
    const Word* winning = &w.winning[SetAt(w, d, 0)];
    const Word* drawing = &w.drawing[SetAt(w, d, 0)];
    // A chain back shorter than d: the pair met, or it was decided at a lower level.
    const Word* nearBehind = w.behindBefore.data();
    Word* scoring = (d <= LongestWinningChainAlone + 1 ? w.scoringChains : w.pendingChains).data();
    const int32_t* lastAhead = w.lastAhead.data();
    for (int i = 1; i <= w.count; ++i) {
        if (lastAhead[i] < d) continue;
        const size_t row = PlayerRow(i, words);
        // The chains whose win the sets leave open are decided after the others.
        L open[lanes];
        L anyOpen{};
        for (int l = 0; l < lanes; ++l) {
            const size_t e = row + static_cast<size_t>(l) * step;
            const L won = LoadLane<L>(winning + e);
            const L drawn = LoadLane<L>(drawing + e);
            const L near = LoadLane<L>(nearBehind + e);
            StoreLane(scoring + e, LoadLane<L>(scoring + e) | (won & ~drawn & ~near));
            open[l] = won & drawn & ~near;
            anyOpen |= open[l];
        }
        if (!AnyPlayer(anyOpen)) continue;
        Word openWords[words];
        std::memcpy(openWords, open, sizeof open);
        for (int k = 0; k < words; ++k) {
            for (Word bits = openWords[k]; bits != 0; bits &= bits - 1) {
                if (DecideChain<words>(w, i, k * 64 + std::countr_zero(bits), d))
                    scoring[row + static_cast<size_t>(k)] |= bits & -bits;
            }
        }
    }
}

// Takes level d behind into the levels below the next one, and tells whether a pair may still
// have a scoring chain longer than d: up to five games, any; beyond, one with a chain back that is
// not shorter, so one where a player reaches the other, but by no chain up to d either way.
template <int words>
bool PairsLeftOpen(MissingPointsWorkspace& w, int d) {
    const bool anyLonger = d <= LongestWinningChainAlone;
    Word open = 0;
    Word* before = w.behindBefore.data();
    const Word* reachAhead = w.reachAhead.data();
    const Word* reachBehind = w.reachBehind.data();
    const Word* behind = &w.behind[SetAt(w, d, 0)];
    for (int p = 1; p <= w.count; ++p) {
        const size_t row = PlayerRow(p, words);
        if (w.lastBehind[static_cast<size_t>(p)] >= d) {
            for (size_t k = row; k < row + words; ++k) before[k] |= behind[k];
        }
        if (anyLonger || open != 0) continue;
        for (size_t k = row; k < row + words; ++k) open |= reachBehind[k] & ~before[k] & ~reachAhead[k];
    }
    return anyLonger || open != 0;
}

// Every per-player set empty but for the player himself (at length 0 from himself), all written in
// one pass.
template <int words>
void StartLevels(MissingPointsWorkspace& w) {
    for (int p = 0; p <= w.count; ++p) {
        const size_t at = static_cast<size_t>(p) * static_cast<size_t>(words);
        for (int k = 0; k < words; ++k) {
            const Word self = p > 0 && p / 64 == k ? Word{1} << (p % 64) : Word{0};
            const size_t e = at + static_cast<size_t>(k);
            w.reachAhead[e] = w.reachBehind[e] = w.behindBefore[e] = self;
            w.scoringChains[e] = w.pendingChains[e] = w.decidedChain[e] = w.winningChain[e] = 0;
        }
    }
}

// Per player, the doubled points the chains move away from him: how many rows of the sets hold
// him. The rows are summed in bit columns (bit b of every count in counts[b]), a carry at a time.
template <int words>
void CountColumns(const MissingPointsWorkspace& w, const Word* rows, int32_t* lost) {
    constexpr int CountBits = std::bit_width(static_cast<unsigned>(MaxPlayers));
    Word counts[CountBits][words] = {};
    for (int p = 1; p <= w.count; ++p) {
        const Word* row = rows + static_cast<size_t>(p) * static_cast<size_t>(words);
        for (int k = 0; k < words; ++k) {
            Word carry = row[k];
            for (int b = 0; carry != 0; ++b) {
                const Word next = counts[b][k] & carry;
                counts[b][k] ^= carry;
                carry = next;
            }
        }
    }
    for (int q = 1; q <= w.count; ++q) {
        int32_t count = 0;
        for (int b = 0; b < CountBits; ++b)
            count |= static_cast<int32_t>(counts[b][q / 64] >> (q % 64) & 1U) << b;
        lost[q] = count;
    }
}

// The values by the level form; false (nothing written) when the chains are too long for it.
template <int words>
bool CalcByLevelsFor(TournamentModel& m, MissingPointsWorkspace& w, int s) {
    const int n = w.count;
    w.levels = 0;
    const size_t setWords = SetWords(w);
    // Chains have at most n - 1 games, so n + 1 levels hold them and the empty level after them.
    const size_t maxLevels = std::min(LevelWordsLimit / setWords, static_cast<size_t>(n) + 1);
    if (maxLevels < 2) return false;
    EnterGamesFrom(w);
    if constexpr (words > 4) EnterGameWords<words>(w);
    for (std::vector<Word>* sets : {&w.reachAhead, &w.reachBehind, &w.behindBefore, &w.scoringChains,
                                    &w.pendingChains, &w.decidedChain, &w.winningChain}) {
        if (sets->size() < setWords) sets->resize(setWords);
    }
    w.chainStack.resize(static_cast<size_t>(n) + 1);
    w.chainLevel.resize(static_cast<size_t>(n) + 1);
    if (w.chainMark.size() < static_cast<size_t>(n) + 1) w.chainMark.resize(static_cast<size_t>(n) + 1);
    w.chainWaiting.resize(MaxWords);
    // Room for the levels of a usual event at once, so that the sets are seldom copied.
    if (w.levelCapacity < setWords) GrowLevelSets(w, std::min<size_t>(maxLevels, 32) * setWords);
    StartLevels<words>(w);
    std::fill_n(w.lastAhead.begin(), n + 1, 0);
    std::fill_n(w.lastBehind.begin(), n + 1, 0);
    w.levels = 1;
    const LevelSide aheadSide{w.gameStart.data(), w.gameTo.data(), w.gameWon.data(), w.lastAhead.data(),
                              w.reachAhead.data()};
    const LevelSide behindSide{w.gameFromStart.data(), w.gameFrom.data(), nullptr, w.lastBehind.data(),
                               w.reachBehind.data()};
    // The levels behind first, to the last: a player has a chain at some level ahead exactly when
    // some player has one at that level behind, so both end at the same level.
    int end = 1;  // the first empty level
    for (;; ++end) {
        if (static_cast<size_t>(end) >= maxLevels) return false;
        if (static_cast<size_t>(end) * setWords > w.levelCapacity)
            GrowLevelSets(w, static_cast<size_t>(end) * setWords);
        const size_t current = static_cast<size_t>(end - 1) * setWords;
        const bool more =
            end == 1 ? FirstLevel<words, false>(behindSide, n, &w.behind[current], nullptr, nullptr)
                     : NextLevel<words, false>(behindSide, n, end, &w.behind[current - setWords], nullptr,
                                               nullptr, &w.behind[current], nullptr, nullptr);
        w.levels = end + 1;
        if (!more) break;
    }
    for (int d = 1; d < end; ++d) {
        const size_t current = static_cast<size_t>(d - 1) * setWords;
        if (d == 1) {
            FirstLevel<words, true>(aheadSide, n, nullptr, &w.winning[current], &w.drawing[current]);
            if constexpr (words <= 4) EnterScoredSets<words>(w);
        } else {
            const size_t previous = current - setWords;
            NextLevel<words, true>(aheadSide, n, d, nullptr, &w.winning[previous], &w.drawing[previous],
                                   nullptr, &w.winning[current], &w.drawing[current]);
        }
        if (d >= 2) {
            MarkScoringChains<words>(w, d);
        }
        if (!PairsLeftOpen<words>(w, d)) break;
    }
    // What the chains move, counted for the player of each chain and for the other one.
    std::vector<int32_t>& lost = w.pointsLost;
    if (lost.size() < static_cast<size_t>(n) + 1) lost.resize(static_cast<size_t>(n) + 1);
    for (int p = 1; p <= n; ++p) {
        const size_t row = static_cast<size_t>(p) * static_cast<size_t>(words);
        Word* scoring = &w.scoringChains[row];
        for (int k = 0; k < words; ++k) {
            scoring[k] |=
                w.pendingChains[row + static_cast<size_t>(k)] & w.reachBehind[row + static_cast<size_t>(k)];
        }
    }
    CountColumns<words>(w, w.scoringChains.data(), lost.data());
    for (int p = 1; p <= n; ++p) {
        // Real points, a draw for every pair that did not meet, and what the chains move.
        const size_t row = static_cast<size_t>(p) * static_cast<size_t>(words);
        int doubled = n - 1 + CountPlayers<words>(&w.scoringChains[row]) - lost[static_cast<size_t>(p)];
        for (auto e = static_cast<size_t>(w.gameStart[static_cast<size_t>(p)]);
             e < static_cast<size_t>(w.gameStart[static_cast<size_t>(p + 1)]); ++e) {
            doubled += w.gameWon[e] != 0 ? 2 : 1;
        }
        Word met[words] = {};
        if (w.lastAhead[static_cast<size_t>(p)] >= 1) {
            const Word* won = &w.winning[SetAt(w, 1, p)];
            const Word* drawn = &w.drawing[SetAt(w, 1, p)];
            for (int k = 0; k < words; ++k) met[k] |= won[k] | drawn[k];
        }
        if (w.lastBehind[static_cast<size_t>(p)] >= 1) {
            const Word* conceded = &w.behind[SetAt(w, 1, p)];
            for (int k = 0; k < words; ++k) met[k] |= conceded[k];
        }
        doubled -= CountPlayers<words>(met);
        m.TieValue(s, TiebreakId::MissingPoints, p) = static_cast<double>(doubled) / 2;
    }
    return true;
}

// The set length of the form used for sets that need `needed` words: exact up to four words,
// else rounded up to 8 or 16 (the words beyond the players stay empty), so that only six forms
// are made.
constexpr int FormWords(int needed) {
    return needed <= 4 ? needed : needed <= 8 ? 8 : MaxWords;
}

template <size_t... Less>
constexpr auto LevelFormsByWords(std::index_sequence<Less...>) {
    return std::array<bool (*)(TournamentModel&, MissingPointsWorkspace&, int), sizeof...(Less)>{
        &CalcByLevelsFor<FormWords(static_cast<int>(Less) + 1)>...};
}

// The set length is fixed per form, so that every loop over a set's words is unrolled.
bool CalcByLevels(TournamentModel& m, MissingPointsWorkspace& w, int s) {
    static constexpr auto Forms = LevelFormsByWords(std::make_index_sequence<MaxWords>{});
    const int needed = (w.count + 64) / 64;
    w.words = FormWords(needed);
    return Forms[static_cast<size_t>(needed - 1)](m, w, s);
}

}  // namespace

void CollectChain(MissingPointsWorkspace& w, int from, int to) {
    if (ViaOf(w.chains[At(w, to, from)]) != 0 && from != to) CollectChainPart(w, from, to);
}

ChainResult ChainResultOf(MissingPointsWorkspace& w, int from, int to) {
    if (from == to) return {};
    return ResultOfChain(w.chains[At(w, to, from)]);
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

void CalcMissingPointsBySearch(TournamentModel& m, MethodWorkspace& workspace, int limit, int s) {
    MissingPointsWorkspace& w = workspace.missingPoints;
    const int n = TournamentModel::PlayerIndex(m.PlayerCount);  // within the model's capacity
    SizeListsFor(w, n);
    EnterRealGames(m, w, StageRoundLimit(limit));
    w.levelForm = false;
    w.kept = false;
    SizeMatricesFor(w);
    EnterPairPoints(w);
    std::fill_n(w.chains.get(), w.stride, NoChain);
    w.chains[0] = SelfChain;
    for (int y = 1; y <= n; ++y) SearchChainsFrom(w, y);
    MarkWinningChains(w);
    EnterVirtualResults(w);
    for (int p = 1; p <= n; ++p) {
        const int8_t* points = &w.pairPoints[At(w, 0, p)];
        int sum = 0;
        for (int q = 1; q <= n; ++q) sum += points[q];
        m.TieValue(s, TiebreakId::MissingPoints, p) = static_cast<double>(sum) / 2;
    }
}

void CalcMissingPoints(TournamentModel& m, MethodWorkspace& workspace, int limit, int s) {
    MissingPointsWorkspace& w = workspace.missingPoints;
    const int n = TournamentModel::PlayerIndex(m.PlayerCount);  // within the model's capacity
    const int keptCount = w.kept ? w.count : -1;
    SizeListsFor(w, n);
    EnterRealGames(m, w, StageRoundLimit(limit));
    const auto players = static_cast<ptrdiff_t>(n) + 2;
    if (keptCount == n &&
        std::equal(w.gameStart.begin(), w.gameStart.begin() + players, w.keptStart.begin()) &&
        w.gameTo == w.keptTo && w.gameWon == w.keptWon) {
        for (int p = 1; p <= n; ++p)
            m.TieValue(s, TiebreakId::MissingPoints, p) = w.keptValues[static_cast<size_t>(p)];
        return;
    }
    w.levelForm = CalcByLevels(m, w, s);
    if (!w.levelForm) CalcMissingPointsBySearch(m, workspace, limit, s);
    w.keptStart.assign(w.gameStart.begin(), w.gameStart.begin() + players);
    w.keptTo = w.gameTo;
    w.keptWon = w.gameWon;
    w.keptValues.resize(static_cast<size_t>(n) + 1);
    for (int p = 1; p <= n; ++p)
        w.keptValues[static_cast<size_t>(p)] = m.TieValue(s, TiebreakId::MissingPoints, p);
    w.kept = true;
}

int ChainLengthAt(const MissingPointsWorkspace& w, int x, int y) {
    const int length = LengthOf(w.chains[At(w, x, y)]);
    return length == NoChainLength ? -1 : length;
}

int ChainViaAt(const MissingPointsWorkspace& w, int x, int y) {
    return ViaOf(w.chains[At(w, x, y)]);
}

int PairPointsAt(const MissingPointsWorkspace& w, int x, int y) {
    if (!w.levelForm) return w.pairPoints[At(w, x, y)];
    if (x == y) return 0;
    if (w.lastAhead[static_cast<size_t>(y)] >= 1) {
        if (HasPlayer(&w.winning[SetAt(w, 1, y)], x)) return 2;
        if (HasPlayer(&w.drawing[SetAt(w, 1, y)], x)) return 1;
    }
    if (w.lastBehind[static_cast<size_t>(y)] >= 1 && HasPlayer(&w.behind[SetAt(w, 1, y)], x)) return 0;
    const auto row = [&w](int p) { return static_cast<size_t>(p) * static_cast<size_t>(w.words); };
    return 1 + static_cast<int>(HasPlayer(&w.scoringChains[row(y)], x)) -
           static_cast<int>(HasPlayer(&w.scoringChains[row(x)], y));
}

}  // namespace tiebreak
