// The round limit of a stage, held within the rounds the model can hold.
#pragma once

#include <algorithm>

#include "model/tournament_model.h"

namespace tiebreak {

// RoundCount - RoundsToCut is at most RoundCount for every file the reader accepts; a limit
// outside 0..MaxRounds (from a model filled by other means) is held at the nearest end so that
// no round outside the model is read.
inline int StageRoundLimit(int limit) {
    return std::clamp(limit, 0, MaxRounds);
}

}  // namespace tiebreak
