// Runs the procedure that computes a selected tiebreak.
#pragma once

#include "methods/catalogue.h"
#include "methods/method_workspace.h"
#include "model/tournament_model.h"

namespace tiebreak {

void CalcSelectedMethod(TournamentModel& m, MethodWorkspace& workspace, ComputedBy procedure);

}  // namespace tiebreak
