// Buchholz sums that leave out the extreme opponent scores: Buchholz Cut 1 and 2 (ids 12, 13)
// leave out the lowest one or two, Median Buchholz 1 and 2 (ids 14, 15) the lowest and the
// highest one or two. Unplayed rounds count with the score of their virtual opponent.
#pragma once

#include "model/tournament_model.h"

namespace tiebreak {

// `average` is the unplayed-as-average rule of the file, passed on to VirtualOpponentScore.
void CalcBuchholzCut1(TournamentModel& m, bool average);
void CalcBuchholzCut2(TournamentModel& m, bool average);
void CalcMedianBuchholz1(TournamentModel& m, bool average);
void CalcMedianBuchholz2(TournamentModel& m, bool average);

// The family behind the four: writes TieValue[s, id, p] at both stages for every player as the
// Buchholz sum minus the `lowestRemoved` lowest and the `highestRemoved` highest opponent values
// (each held within 0..2).
void CalcTrimmedBuchholz(TournamentModel& m, bool average, int id, int lowestRemoved, int highestRemoved);

}  // namespace tiebreak
