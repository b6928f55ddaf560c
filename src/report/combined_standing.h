// The combined part of a file's report: the standings by score and the user's ordered tiebreaks
// at both stages, the combined predictiveness and statistics, and the batch counters.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/tournament_model.h"
#include "report/predictiveness.h"
#include "report/report_file.h"
#include "report/report_lines.h"

namespace tiebreak {

// The id at position k (1..SelectedCount) of the user's order; a position outside the selection's
// capacity is a run-time error of the report.
uint8_t SelectedId(const Selection& selection, int k);

// True when no other player has player's score at the stage of `round` (the final stage when
// round is RoundCount, the stage before the cut rounds otherwise).
bool IsScoreUnique(const TournamentModel& m, int player, int round);

struct DifferingTiebreak {
    double valueA = 0;
    double valueB = 0;
    uint8_t id = 0;
    std::string_view label;  // the bracketed report label of id
};

// The first selected tiebreak whose value before the cut rounds differs between a and b, or the
// last selected one when none differs. Compares TieValue, also for Direct Encounter.
DifferingTiebreak FirstDifferingTiebreak(const TournamentModel& m, const Selection& selection, int a, int b);

// Columns of the combined standing of a stage: the distinct deciding tiebreaks (0 included), and
// every selected tiebreak that decided nobody but stands in front of the last deciding one.
int ColumnCount(const TournamentModel& m, const Selection& selection, int stage);

// Width left for the player line in a combined row: 90 - 8 x columns, not below 0.
int NameWidth(int columnCount);

// The rows of the combined standing of a stage (single-file mode only).
void WriteCombinedStanding(const TournamentModel& m, const Selection& selection, int stage,
                           ReportLines& lines);

// Adds one file's combined counters to the batch totals; all five or none (a total that would
// overflow is a run-time error and leaves the totals as they were).
void AddToBatchCounters(BatchCounters& totals, const PredictionCounters& counters);

// Steps of the report that exist only with a selection: the final combined standing, the
// combined predictiveness and statistics, the batch counters and the standing before the cut.
void WriteCombinedPart(const ReportContext& context, ReportLines& lines);

}  // namespace tiebreak
