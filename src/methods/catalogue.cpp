#include "methods/catalogue.h"

#include <array>
#include <charconv>

namespace tiebreak {

namespace {

using C = ComputedBy;

constexpr std::array<TiebreakInfo, 22> kCatalogue{{
    {1, "chkKalv", "Kalveron", "lblKalv", "[Kalveron]", "kalveron", "Kalveron", C::ReadInputFile, true},
    {2, "chkDirect", "Direct Encounter", "lblDirect", "[Direct Encounter]", "direct-encounter",
     "DirectEncounter", C::DirectEncounter, false},
    {3, "chkWins", "Most Wins", "lblWins", "[Most Wins]", "most-wins", "MostWins", C::MostWins, false},
    {4, "chkBlacks", "Most Blacks", "lblBlacks", "[Most Blacks]", "most-blacks", "MostBlacks", C::MostBlacks,
     false},
    {5, "chkBerger", "SB = Neustadtl = Berger", "lblBerger", "[SB = Neustadtl = Berger]", "sb", "Berger",
     C::ReadInputFile, true},
    {6, "chkKoya", "Koya >= 50%", "lblKoya", "[Koya >= 50%]", "koya", "Koya", C::Koya, false},
    {7, "chkAro", "Average rating of opponents", "lblAro", "[Average Rating]", "average-rating",
     "AverageRating", C::AverageRating, false},
    {8, "chkAro1", "Average rating exclude 1", "lblAro1", "[Average Rating Cut 1]", "average-rating-cut-1",
     "AverageRatingCut1", C::AverageRatingCut1, false},
    {9, "chkWinbonus", "Winbonus", "lblWinbonus", "[Winbonus]", "winbonus", "Winbonus", C::Winbonus, true},
    {10, "chkSmerdon", "Smerdon", "lblSmerdon", "[Smerdon]", "smerdon", "Smerdon", C::Smerdon, false},
    {11, "chkBuchholz", "Buchholz", "lblBuch", "[Buchholz]", "buchholz", "Buchholz", C::ReadInputFile, true},
    {12, "chkBuchCut1", "Buchholz Cut 1", "lblBuchCut1", "[Buchholz Cut 1]", "buchholz-cut-1", "BuchholzCut1",
     C::BuchholzCut1, false},
    {13, "chkBuchCut2", "Buchholz Cut 2", "lblBuchCut2", "[Buchholz Cut 2]", "buchholz-cut-2", "BuchholzCut2",
     C::BuchholzCut2, false},
    {14, "chkMedBuch1", "Median Buchholz 1", "lblMedBuch1", "[Median Buchholz 1]", "median-buchholz-1",
     "MedianBuchholz1", C::MedianBuchholz1, false},
    {15, "chkMedBuch2", "Median Buchholz 2", "lblMedBuch2", "[Median Buchholz 2]", "median-buchholz-2",
     "MedianBuchholz2", C::MedianBuchholz2, false},
    {16, "chkSumBuch", "Sum of opponents Buchholz", "lblSumBuch", "[Sum of Opponents' Buchholz]",
     "sum-of-opponents-buchholz", "SumBuchholz", C::SumOfOpponentsBuchholz, false},
    {17, "chkProgressive", "Progressive", "lblProgressive", "[Progressive]", "progressive", "Progressive",
     C::ReadInputFile, true},
    {18, "chkRincewind1", "Rincewind1", "lblRincewind1", "[Rincewind1]", "rincewind1", "Rincewind1",
     C::Rincewind1, false},
    {19, "chkKalveron2", "Kalveron2", "lblKalveron2", "[Kalveron2]", "kalveron2", "Kalveron2", C::Kalveron2,
     false},
    {20, "chkMissingPoints", "Missing Points", "lblMissingPoints", "[Missing Points]", "missing-points",
     "MissingPoints", C::MissingPoints, false},
    {21, "chkZermelo", "Zermelo", "lblZermelo", "[Zermelo]", "zermelo", "Zermelo", C::Zermelo, false},
    {22, "chkPepechuy", "Pepechuy", "lblPepechuy", "[Pepechuy]", "pepechuy", "Pepechuy", C::Pepechuy, false},
}};

}  // namespace

const TiebreakInfo* FindTiebreak(int id) {
    if (id < 1 || id > static_cast<int>(kCatalogue.size())) return nullptr;
    return &kCatalogue[static_cast<size_t>(id - 1)];
}

std::string TiebreakLabel(int id) {
    const TiebreakInfo* info = FindTiebreak(id);
    return info ? std::string(info->reportLabel) : std::string();
}

std::optional<uint8_t> ParseTiebreakId(std::string_view text) {
    int number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec == std::errc() && end == text.data() + text.size()) {
        if (FindTiebreak(number)) return static_cast<uint8_t>(number);
        return std::nullopt;
    }
    for (const TiebreakInfo& info : kCatalogue) {
        if (info.cliName == text) return info.id;
    }
    return std::nullopt;
}

}  // namespace tiebreak
