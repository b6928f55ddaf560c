/*
 * Maps a ComputedBy procedure to the function that fills that tiebreak's values in the model, with
 * one case per procedure. Most cases pass only the model. The Buchholz variants also get the
 * file's unplayed-as-average flag, and Missing Points and Zermelo get the shared workspace.
 * ReadInputFile runs nothing, and a value without a case leaves the switch without running
 * anything either.
 */
#include "methods/selected_methods.h"

#include "methods/buchholz_variants.h"
#include "methods/counting_methods.h"
#include "methods/direct_encounter.h"
#include "methods/missing_points.h"
#include "methods/opponent_sums.h"
#include "methods/zermelo.h"

namespace tiebreak {

void CalcSelectedMethod(TournamentModel& m, MethodWorkspace& workspace, ComputedBy procedure) {
    switch (procedure) {
        case ComputedBy::ReadInputFile:
            break;  // computed for every file while reading
        case ComputedBy::Winbonus:
            CalcWinbonus(m);
            break;
        case ComputedBy::DirectEncounter:
            CalcDirectEncounter(m);
            break;
        case ComputedBy::MostWins:
            CalcMostWins(m);
            break;
        case ComputedBy::MostBlacks:
            CalcMostBlacks(m);
            break;
        case ComputedBy::Koya:
            CalcKoya(m);
            break;
        case ComputedBy::AverageRating:
            CalcAverageRating(m);
            break;
        case ComputedBy::AverageRatingCut1:
            CalcAverageRatingCut1(m);
            break;
        case ComputedBy::Smerdon:
            CalcSmerdon(m);
            break;
        // The flag makes each Buchholz variant follow the loaded file's rule for unplayed rounds.
        case ComputedBy::BuchholzCut1:
            CalcBuchholzCut1(m, m.UnplayedAverage);
            break;
        case ComputedBy::BuchholzCut2:
            CalcBuchholzCut2(m, m.UnplayedAverage);
            break;
        case ComputedBy::MedianBuchholz1:
            CalcMedianBuchholz1(m, m.UnplayedAverage);
            break;
        case ComputedBy::MedianBuchholz2:
            CalcMedianBuchholz2(m, m.UnplayedAverage);
            break;
        case ComputedBy::SumOfOpponentsBuchholz:
            CalcSumOfOpponentsBuchholz(m);
            break;
        case ComputedBy::Rincewind1:
            CalcRincewind1(m);
            break;
        case ComputedBy::Kalveron2:
            CalcKalveron2(m);
            break;
        case ComputedBy::MissingPoints:
            // The final stage first, then the before stage, each from its own rounds.
            CalcMissingPoints(m, workspace, m.RoundCount, StageAfter);
            CalcMissingPoints(m, workspace, m.RoundCount - m.RoundsToCut, StageBefore);
            break;
        case ComputedBy::Zermelo:
            // Zermelo keeps its arrays in the workspace, and they grow only when a larger file
            // comes, so passing the same workspace from call to call spares resizing them.
            CalcZermelo(m, workspace);
            break;
        case ComputedBy::Pepechuy:
            CalcPepechuy(m);
            break;
    }
}

}  // namespace tiebreak
