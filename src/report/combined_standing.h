// The combined part of a file's report: the standings by score and the user's ordered tiebreaks
// at both stages, the combined predictiveness and statistics, and the file's share of the batch totals.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/tournament_model.h"
#include "report/batch_totals.h"
#include "report/predictiveness.h"
#include "report/report_file.h"
#include "report/report_lines.h"
#include "report/selected_tiebreaks.h"

namespace tiebreak {

// True when no other player has player's score at the stage of `round` (the final stage when
// round is RoundCount, the stage before the cut rounds otherwise).
bool IsScoreUnique(const TournamentModel& m, int player, int round);

// IsScoreUnique of every player 1..PlayerCount at once, by player number (0 unused).
std::vector<bool> UniqueScores(const TournamentModel& m, int round);

// Columns of the combined standing of a stage: the distinct deciding tiebreaks (0 included), and
// every selected tiebreak that decided nobody but stands in front of the last deciding one.
int ColumnCount(const TournamentModel& m, const Selection& selection, int stage);

// Width left for the player line in a combined row: 90 - 8 x columns, not below 0.
int NameWidth(int columnCount);

// The rows of the combined standing of a stage (single-file mode only).
void WriteCombinedStanding(const TournamentModel& m, const Selection& selection, int stage,
                           ReportLines& lines);

// What one file's combined statistics add to the totals of a batch.
BatchCounters BatchShare(const PredictionCounters& counters);

// Steps of the report that exist only with a selection: the final combined standing, the
// combined predictiveness and statistics and the standing before the cut. Returns what the file
// adds to the totals of a batch: in all-files mode the combined counters of a file with at least
// one head-to-head verdict, nothing otherwise.
BatchCounters WriteCombinedPart(const ReportContext& context, ReportLines& lines);

}  // namespace tiebreak
