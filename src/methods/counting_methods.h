// Methods that count results, colours or opponents' ratings round by round: Most Wins (3), Most
// Blacks (4), Koya >= 50% (6), Average Rating (7), Average Rating Cut 1 (8), Smerdon (10), and the
// recomputation of the before-stage Winbonus (9).
#pragma once

#include "model/tournament_model.h"

namespace tiebreak {

void CalcMostWins(TournamentModel& m);
void CalcMostBlacks(TournamentModel& m);
void CalcKoya(TournamentModel& m);
void CalcAverageRating(TournamentModel& m);
void CalcAverageRatingCut1(TournamentModel& m);
void CalcSmerdon(TournamentModel& m);
// Writes the before-stage Winbonus again by the rule that computed it while reading.
void CalcWinbonus(TournamentModel& m);

// The nearest double to `value` rounded to 15 significant decimal digits.
double RoundToFifteenDigits(double value);
// The same through the text of the value, for any value.
double RoundToFifteenDigitsByText(double value);

}  // namespace tiebreak
