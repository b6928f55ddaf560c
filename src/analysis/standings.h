// The standings of one file: the final standing by Kalveron, the before-stage standing by
// Buchholz, the combined standings by the user's ordered tiebreaks, and the calls of the
// selected tiebreaks' functions through the registry.
#pragma once

#include <cstdint>

#include "methods/method_workspace.h"
#include "model/tournament_model.h"

namespace tiebreak {

void BuildKalveronStanding(TournamentModel& m);
void BuildBuchholzStanding(TournamentModel& m);

// Whichever of the two ids stands later in the user's order; candidate when current is 0;
// 0 when neither is selected.
uint8_t LaterSelectedTiebreak(const Selection& selection, uint8_t current, uint8_t candidate);

// Whether the before stage's Winbonus column already holds what the selected Winbonus would
// write: the always-computed pass stores the same values from the same rows and scores whenever
// it computes Winbonus, so after it the selected procedure has nothing to add.
enum class BeforeWinbonus { Compute, InPlace };

// Calls the procedure of every selected id in the user's order.
void CalcSelectedTiebreaks(TournamentModel& m, MethodWorkspace& workspace, const Selection& selection,
                           BeforeWinbonus beforeWinbonus = BeforeWinbonus::Compute);

// The combined standing of stage s (list 23) with each player's deciding tiebreak.
void BuildCombinedStanding(TournamentModel& m, const Selection& selection, int s);

}  // namespace tiebreak
