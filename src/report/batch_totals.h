// The totals of an all-files run: what every file's combined statistics add, and the block that
// ends the report of the batch.
#pragma once

#include <cstdint>
#include <string>

#include "model/tournament_model.h"

namespace tiebreak {

struct BatchCounters {
    int32_t TotalPredicted = 0;
    int32_t TotalNotPredicted = 0;
    int32_t TotalDirectPredicted = 0;
    int32_t TotalDirectNotPredicted = 0;
    int32_t TotalDraws = 0;
};

// Adds one file's counters to the totals; all five or none (a total that would overflow is a
// run-time error and leaves the totals as they were).
void AddToBatchCounters(BatchCounters& totals, const BatchCounters& file);

// The batch totals block, every line ended by CR LF.
std::string BatchTotalsText(const Selection& selection, const BatchCounters& totals, int filesAnalysed);

}  // namespace tiebreak
