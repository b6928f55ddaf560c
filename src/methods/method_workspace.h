// Scratch matrices of the heavy methods (missing points, Zermelo). Owned by the caller, one per
// worker, sized for the file at hand and grown only when a larger file comes, then reused.
#pragma once

#include <cstdint>
#include <vector>

namespace tiebreak {

// Working state of Missing Points. Every matrix [x, y] is stored row by row with the row y and
// the column x (element y * stride + x), so that the innermost loop of the chain search, which
// runs over x, reads contiguous memory. The stride is chosen per call from the player count.
struct MissingPointsWorkspace {
    int count = 0;   // players 1..count of the current call
    int stride = 0;  // row length of the current call (a multiple of 16, at least count + 1)
    // ChainLength[x, y] at [y * stride + x]; NoChainLength stands for "no chain" (-1).
    std::vector<int16_t> chainLength;
    // ChainVia[x, y] at [y * stride + x].
    std::vector<int16_t> chainVia;
    // PairPoints[x, y] (doubled points of y against x: 0, 1 or 2) at [y * stride + x].
    std::vector<int8_t> pairPoints;
    // 1 when x and y met (one of them won or drew against the other), symmetric.
    std::vector<int8_t> met;
    // Whether the shortest chain from y to x holds a win, at [y * stride + x]: -1 not known yet.
    std::vector<int8_t> chainWins;
    // The players of the chain last collected, ends included: ChainPlayers[0..ChainPlayerCount + 1].
    std::vector<int16_t> chainPlayers;
    int chainPlayerCount = 0;
    // The games as lists for the chain search: the players y has a chain of length 1 to are
    // gameTo[gameStart[y]..gameStart[y + 1] - 1]; searchQueue holds the players in order of
    // their distance from the player searched from.
    std::vector<int32_t> gameStart;
    std::vector<int16_t> gameTo;
    std::vector<int16_t> searchQueue;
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
};

struct MethodWorkspace {
    MissingPointsWorkspace missingPoints;
    ZermeloWorkspace zermelo;
};

}  // namespace tiebreak
