// Players counted by score, for the orders that place them by counting rather than by sorting.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "model/tournament_model.h"

namespace tiebreak {

// A score that is a whole number of halves from 0 to two points a round is counted under its
// doubled value, its key.
constexpr int MaxHalfScoreKey = 4 * MaxRounds;

inline size_t HalfScoreKey(double score) {
    return static_cast<size_t>(2 * score);
}

struct HalfScoreCounts {
    std::array<int, MaxHalfScoreKey + 1> count;  // players per key
    int maxKey = 0;                              // the highest key that holds a player
};

// Counts players 1..n by key, checking the scores on the way: false when any score is not a
// whole number of halves in range (a NaN included), and the counts are then of no use.
inline bool CountByHalfScore(const double* score, int n, HalfScoreCounts& counts) {
    counts.count.fill(0);
    counts.maxKey = 0;
    bool halves = true;
    for (int p = 1; p <= n; ++p) {
        const double doubled = 2 * score[p];
        const bool inRange = doubled >= 0 && doubled <= MaxHalfScoreKey;
        const int key = static_cast<int>(inRange ? doubled : 0);
        halves &= inRange && static_cast<double>(key) == doubled;
        counts.maxKey = std::max(counts.maxKey, key);
        ++counts.count[static_cast<size_t>(key)];
    }
    return halves;
}

}  // namespace tiebreak
