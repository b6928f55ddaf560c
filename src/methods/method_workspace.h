// Scratch matrices of the heavy methods (missing points, Zermelo). Owned by the caller, one per
// worker, sized for the file at hand and grown only when a larger file comes, then reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tiebreak {

// Working state of Missing Points. Every matrix [x, y] is stored row by row with the row y and
// the column x (element y * stride + x), so that the search from y writes one contiguous row.
// The stride is chosen per call from the player count; the storage grows only for a larger file
// and is not cleared on growth (every call writes each entry it reads).
struct MissingPointsWorkspace {
    int count = 0;        // players 1..count of the current call
    int stride = 0;       // row length of the current call (a multiple of 16, at least count + 1)
    size_t capacity = 0;  // entries each matrix holds
    // The chain from y to x at [y * stride + x]: its length in bits 16..30 (NoChainLength for
    // none), ChainVia in bits 0..15 (as uint16_t, so -1 is 0xFFFF), and in bit 31 whether the
    // chain holds a win. Length and via in one word let the search keep the shorter chain, and of
    // two of equal length the smaller via, with one comparison.
    std::unique_ptr<uint32_t[]> chains;
    // PairPoints[x, y] (doubled points of y against x: 0, 1 or 2) at [y * stride + x].
    std::unique_ptr<int8_t[]> pairPoints;
    // Row y: the players y has a chain to, in the order the search from y reached them (by
    // length); reached[y] of them.
    std::unique_ptr<int16_t[]> reachOrder;
    std::vector<int32_t> reached;
    std::vector<int32_t> levelCursor;  // per player, the next entry of reachOrder to mark wins in
    // The players of the chain last collected, ends included: ChainPlayers[0..ChainPlayerCount + 1].
    std::vector<int16_t> chainPlayers;
    int chainPlayerCount = 0;
    // The games as lists: the players y won or drew against are gameTo[gameStart[y]..gameStart[y + 1] - 1].
    std::vector<int32_t> gameStart;
    std::vector<int16_t> gameTo;
    std::vector<int32_t> decidedBy;  // per opponent, the player whose line last decided the pair
    std::vector<uint8_t> gameWon;    // per entry of gameTo, whether y won that game
    // In a large field, y's games as gameWordBits[gameWordStart[y]..gameWordStart[y + 1] - 1]:
    // the players y won or drew against in word gameWordIndex[...] of a set of players.
    std::vector<int32_t> gameWordStart;
    std::vector<uint64_t> gameWordBits;
    std::vector<int16_t> gameWordIndex;
    // The same games seen from the other side: the players who won or drew against x are
    // gameFrom[gameFromStart[x]..gameFromStart[x + 1] - 1].
    std::vector<int32_t> gameFromStart;
    std::vector<int16_t> gameFrom;

    // The level form. A set of players 0..count is `words` 64-bit words, bit p of word p / 64.
    // Level sets [level - 1][player] (element ((level - 1) * (count + 1) + player) * words), for
    // levels 1 on: those that reach the player at chain length `level` (behind), and of the players
    // at that length from him those that some shortest chain with a win reaches (winning) and those
    // that some shortest chain of draws only reaches (drawing); together these two are all the
    // players at that length ahead. Level 0, each player alone, is not stored. The storage grows
    // for a larger file or a longer chain and is not cleared: every set read was written in this
    // call.
    int words = 0;
    int levels = 0;                   // levels of the current call that the sets hold (0..levels - 1)
    std::vector<int32_t> lastAhead;   // per player, the last level of a non-empty set ahead
    std::vector<int32_t> lastBehind;  // per player, the last level of a non-empty set behind
    std::unique_ptr<uint64_t[]> winning, drawing, behind;
    size_t levelCapacity = 0;  // words each of the three holds
    // Per player: every level so far ahead and behind (the levels behind are all made first), and
    // the levels behind below the one whose chains ahead are being marked.
    std::vector<uint64_t> reachAhead, reachBehind, behindBefore;
    // [i] bit j: i's chain to j moves one point of their pair from j to i; of the long chains,
    // those that do so only if j has a chain back.
    std::vector<uint64_t> scoringChains, pendingChains;
    std::vector<int32_t> pointsLost;  // per player, the (doubled) points the chains move away from him
    // In a small field, [p] the players p won or drew against.
    std::vector<uint64_t> scoredSets;
    // Chains whose win the sets leave open, once decided: [from] bit to.
    std::vector<uint64_t> decidedChain, winningChain;
    // Of one pair's shortest chains: the level of each player reached, and those reached whose
    // games are still to follow.
    std::vector<int16_t> chainLevel;
    std::vector<int16_t> chainStack;
    // Those reached through a smaller player, to be taken in ascending order (a set, empty
    // between searches).
    std::vector<uint64_t> chainWaiting;
    // In a large field, per player the number of the last search of a pair's chains that reached
    // him; searchMark the number of the latest.
    std::vector<uint32_t> chainMark;
    uint32_t searchMark = 0;
    bool levelForm = false;  // whether the last call used the level form
    // The games (as gameStart, gameTo, gameWon) and the values of the last call, while no call by
    // the search came after it: a call on the same games, as the two stages of an event without
    // cut rounds are, takes the values over, and the state above is still that of those games.
    bool kept = false;
    std::vector<int32_t> keptStart;
    std::vector<int16_t> keptTo;
    std::vector<uint8_t> keptWon;
    std::vector<double> keptValues;
};

// An allocator whose value-initialisation leaves the element as it is: for scratch arrays that
// grow with the file and whose every entry is written before it is read, so that growing them
// neither clears nor touches pages the file never uses.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>& /*other*/) {}
    template <typename U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename T>
using ScratchArray = std::vector<T, UninitialisedAllocator<T>>;

// The adjacency lists of one stage of Zermelo: for every player k the players l with whom k's
// pair has points, ascending, each entry with the pair's doubled points.
struct ZermeloPairLists {
    std::vector<int32_t> start;         // list of k: entries start[k]..start[k + 1] - 1
    ScratchArray<int16_t> neighbour;    // the opponent l > k of each entry: a pair stands once
    ScratchArray<int16_t> pairWins;     // doubled PairWins[l, k] + PairWins[k, l] of each entry
    std::vector<double> doubledPoints;  // DoubledPoints[p], 0..MaxPlayers
};

// Working state of Zermelo. The pairs that played are kept as adjacency lists (ascending
// opponent numbers), so that an iteration visits only games that exist.
struct ZermeloWorkspace {
    std::vector<double> strength;     // Strength[p], 0..MaxPlayers
    std::vector<double> newStrength;  // NewStrength[p], 0..MaxPlayers
    ZermeloPairLists before;          // the rounds before the cut
    ZermeloPairLists final;           // every round
    ScratchArray<double> term;        // per player, the sum of the current iteration
    // The lists of the rounds of either stage while they are built, by the player they name:
    // namedStart[l]..namedStart[l + 1] - 1 are those naming l, each with its list's owner and
    // doubled points at each stage.
    std::vector<int32_t> listFill;  // scratch cursor per player while the lists are built
    std::vector<int32_t> namedStart;
    ScratchArray<int16_t> namedOwner;
    ScratchArray<int8_t> namedBefore;
    ScratchArray<int8_t> namedFinal;
    // While the lists are built in `final` over the rounds of either stage, the points of each
    // entry before the cut.
    ScratchArray<int16_t> bothBefore;
};

struct MethodWorkspace {
    MissingPointsWorkspace missingPoints;
    ZermeloWorkspace zermelo;
};

}  // namespace tiebreak
