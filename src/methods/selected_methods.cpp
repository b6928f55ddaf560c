#include "methods/selected_methods.h"

namespace tiebreak {

void CalcSelectedMethod(TournamentModel& m, MethodWorkspace& workspace, ComputedBy procedure) {
    (void)m;
    (void)workspace;
    switch (procedure) {
        case ComputedBy::ReadInputFile:
            break;  // computed for every file while reading
        default:
            break;  // the selected-only procedures are not available yet
    }
}

}  // namespace tiebreak
