// The user's ordered selection of tiebreaks as the report reads it: positions, labels and the
// first tiebreak that separates two players.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/tournament_model.h"

namespace tiebreak {

// The id at position k (1..SelectedCount) of the user's order; a position outside the selection's
// capacity is a run-time error of the report.
uint8_t SelectedId(const Selection& selection, int k);

// The bracketed report label of a tiebreak ("[Buchholz]"); empty for an unknown id.
std::string_view ReportLabel(int id);

// The label without its brackets ("Buchholz"); empty for an unknown id.
std::string TiebreakDisplayName(int id);

struct DifferingTiebreak {
    double valueA = 0;
    double valueB = 0;
    uint8_t id = 0;
    std::string_view label;  // the bracketed report label of id
};

// The first selected tiebreak whose value before the cut rounds differs between a and b, or the
// last selected one when none differs. Compares TieValue, also for Direct Encounter.
DifferingTiebreak FirstDifferingTiebreak(const TournamentModel& m, const Selection& selection, int a, int b);

}  // namespace tiebreak
