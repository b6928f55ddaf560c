// Direct Encounter (id 2): points against the players of the same score, kept only where they
// decide the order for sure.
#pragma once

#include "model/tournament_model.h"

namespace tiebreak {

// Writes TieValue[s, 2, p] and the raw points DirectEncounterPoints[s, p] at both stages.
void CalcDirectEncounter(TournamentModel& m);

// Ten times the value rounded to the nearest whole number, halves to even, divided by ten.
double RoundToTenths(double value);

}  // namespace tiebreak
