// Scratch matrices of the heavy methods (missing points, Zermelo). Owned by the caller, one per
// worker, sized for the file at hand and grown only when a larger file comes, then reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // The same games seen from the other side: the players who won or drew against x are
    // gameFrom[gameFromStart[x]..gameFromStart[x + 1] - 1].
    std::vector<int32_t> gameFromStart;
    std::vector<int16_t> gameFrom;

    // The level form. A set of players 0..count is `words` 64-bit words, bit p of word p / 64.
    // Level sets [level][player] (element (level * (count + 1) + player) * words): the players at
    // chain length `level` from the player (ahead), those that reach him at that length (behind),
    // and of the players ahead those that some shortest chain with a win reaches (winning) and
    // those that some shortest chain of draws only reaches (drawing). The storage grows for a
    // larger file or a longer chain and is not cleared: every set read was written in this call.
    int words = 0;
    int levels = 0;                   // levels of the current call that the sets hold (0..levels - 1)
    std::vector<int32_t> lastAhead;   // per player, the last level of a non-empty set ahead
    std::vector<int32_t> lastBehind;  // per player, the last level of a non-empty set behind
    std::unique_ptr<uint64_t[]> ahead, winning, drawing, behind;
    size_t levelCapacity = 0;  // words each of the four holds
    // Per player: every level so far ahead and behind.
    std::vector<uint64_t> reachAhead, reachBehind;
    // [i] bit j: i's chain to j moves one point of their pair from j to i; of the long chains,
    // those that do so only if j has a chain back.
    std::vector<uint64_t> scoringChains, pendingChains;
    std::vector<int32_t> pointsLost;  // per player, the (doubled) points the chains move away from him
    // Chains whose win the sets leave open, once decided: [from] bit to.
    std::vector<uint64_t> decidedChain, winningChain;
    // The players of every level of one pair's shortest chains; the level of each reached, and
    // those reached whose games are still to follow.
    std::vector<uint64_t> chainLayers;
    std::vector<int16_t> chainLevel;
    std::vector<int16_t> chainStack;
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

// Working state of Zermelo. The pairs that played are kept as adjacency lists (ascending
// opponent numbers), so that an iteration visits only games that exist.
struct ZermeloWorkspace {
    std::vector<double> strength;       // Strength[p], 0..MaxPlayers
    std::vector<double> newStrength;    // NewStrength[p], 0..MaxPlayers
    std::vector<double> doubledPoints;  // DoubledPoints[p], 0..MaxPlayers
    std::vector<int32_t> listStart;     // adjacency list of k: entries listStart[k]..listStart[k + 1] - 1
    std::vector<int32_t> listFill;      // scratch cursor per player while the lists are built
    std::vector<int16_t> neighbour;     // the opponent l of each entry
    std::vector<double> pairWins;       // PairWins[l, k] + PairWins[k, l] of each entry
    std::vector<int32_t> mirror;        // the entry of the same pair in l's list
    std::vector<double> term;           // the summand of each entry in the current iteration
    // The entries while the lists are built, by the player they name: namedStart[l]..
    // namedStart[l + 1] - 1 are those naming l, each with its list's owner and doubled points.
    std::vector<int32_t> namedStart;
    std::vector<int16_t> namedOwner;
    std::vector<int8_t> namedPoints;
};

struct MethodWorkspace {
    MissingPointsWorkspace missingPoints;
    ZermeloWorkspace zermelo;
};

}  // namespace tiebreak
