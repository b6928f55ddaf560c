// Zermelo (id 21): a Bradley-Terry playing strength fitted to the played games of each stage, a
// draw counting half a win, scaled so that the strongest player gets 100.
#pragma once

#include "methods/method_workspace.h"
#include "model/tournament_model.h"

namespace tiebreak {

// After this many iterations a stage counts as failed and every player gets 100.
constexpr int ZermeloIterationLimit = 1000;

// Writes TieValue[s, 21, p] for both stages.
void CalcZermelo(TournamentModel& m, MethodWorkspace& workspace);

}  // namespace tiebreak
