// The ids of the 22 tiebreaks of the report. An id indexes the model's value lists (TieValue,
// RankList) and the user's selection, so the model owns them; what each one is called and how it
// is computed lives in the methods' registry.
#pragma once

namespace tiebreak {

namespace TiebreakId {
inline constexpr int Kalveron = 1;
inline constexpr int DirectEncounter = 2;
inline constexpr int MostWins = 3;
inline constexpr int MostBlacks = 4;
inline constexpr int Berger = 5;
inline constexpr int Koya = 6;
inline constexpr int AverageRating = 7;
inline constexpr int AverageRatingCut1 = 8;
inline constexpr int Winbonus = 9;
inline constexpr int Smerdon = 10;
inline constexpr int Buchholz = 11;
inline constexpr int BuchholzCut1 = 12;
inline constexpr int BuchholzCut2 = 13;
inline constexpr int MedianBuchholz1 = 14;
inline constexpr int MedianBuchholz2 = 15;
inline constexpr int SumOfOpponentsBuchholz = 16;
inline constexpr int Progressive = 17;
inline constexpr int Rincewind1 = 18;
inline constexpr int Kalveron2 = 19;
inline constexpr int MissingPoints = 20;
inline constexpr int Zermelo = 21;
inline constexpr int Pepechuy = 22;
}  // namespace TiebreakId

}  // namespace tiebreak
