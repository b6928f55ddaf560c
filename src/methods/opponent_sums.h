// Methods built from the always-computed Buchholz (id 11) and SB = Neustadtl = Berger (id 5)
// values: Sum of Opponents' Buchholz (16), Rincewind1 (18), Kalveron2 (19) and Pepechuy (22).
#pragma once

#include "model/tournament_model.h"

namespace tiebreak {

// The sum of the opponents' Buchholz over the stage's rounds; an unplayed round adds the player's
// own Buchholz.
void CalcSumOfOpponentsBuchholz(TournamentModel& m);
// Buchholz minus Berger.
void CalcPepechuy(TournamentModel& m);
// 0.16 of the opponent's Berger times his score per win, 0.04 per draw.
void CalcKalveron2(TournamentModel& m);
// As Kalveron2 with the opponent's Buchholz in place of his Berger.
void CalcRincewind1(TournamentModel& m);

}  // namespace tiebreak
