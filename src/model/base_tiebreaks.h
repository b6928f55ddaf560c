// The five tiebreaks computed for every file at both stages: Buchholz, SB = Neustadtl = Berger,
// Winbonus, Kalveron and Progressive.
#pragma once

#include "model/tournament_model.h"

namespace tiebreak {

// The score credited to the missing opponent of player's unplayed game in round roundsBefore + 1.
double VirtualOpponentScore(const TournamentModel& m, int player, int roundsBefore, int totalRounds,
                            bool useAverage);

// Buchholz (id 11) and SB (id 5) at both stages.
void CalcBuchholzAndBerger(TournamentModel& m);
// Winbonus (id 9) and the Winbonus part of Kalveron (id 1), final stage, with SortedResultText.
void CalcWinbonusFinal(TournamentModel& m);
// The run-time error of Kalveron's division when the file has players but no rounds.
void CheckKalveronDivisor(const TournamentModel& m);
// Kalveron, final stage: adds (2 x Buchholz + SB + 12 x RoundCount x score) / RoundCount.
void CalcKalveronFinal(TournamentModel& m);
// Winbonus and its Kalveron part, before stage (rounds 1..RoundCount - RoundsToCut).
void CalcWinbonusBefore(TournamentModel& m);
// The before-stage Winbonus of one player (also used when Winbonus is selected).
double WinbonusBefore(const TournamentModel& m, int p);
// Winbonus alone, before stage: the selected tiebreak's procedure, which leaves Kalveron as it is.
void CalcWinbonusBeforeOnly(TournamentModel& m);
// Kalveron, before stage; the divisor is the full RoundCount.
void CalcKalveronBefore(TournamentModel& m);
// Progressive (id 17) at both stages.
void CalcProgressive(TournamentModel& m);
// CalcWinbonusBefore and CalcProgressive in one pass over the players' rows.
void CalcWinbonusBeforeAndProgressive(TournamentModel& m);

}  // namespace tiebreak
