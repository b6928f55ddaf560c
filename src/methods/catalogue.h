// The 22 tiebreak methods by id: their captions, labels, names and which procedure computes each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiebreak {

// The tiebreak ids by method.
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

enum class ComputedBy : uint8_t {
    ReadInputFile,  // always computed while reading (ids 1, 5, 11, 17)
    Winbonus,       // always computed; CalcWinbonus recomputes the before stage when selected
    DirectEncounter,
    MostWins,
    MostBlacks,
    Koya,
    AverageRating,
    AverageRatingCut1,
    Smerdon,
    BuchholzCut1,
    BuchholzCut2,
    MedianBuchholz1,
    MedianBuchholz2,
    SumOfOpponentsBuchholz,
    Rincewind1,
    Kalveron2,
    MissingPoints,
    Zermelo,
    Pepechuy,
};

struct TiebreakInfo {
    uint8_t id;
    std::string_view checkBox;     // control name of its check box
    std::string_view caption;      // check box caption
    std::string_view label;        // control name of its number label
    std::string_view reportLabel;  // bracketed name in the report
    std::string_view cliName;      // lower case with hyphens, for the command line
    std::string_view settingsKey;  // key in the settings file, as written
    ComputedBy computedBy;
    bool alwaysComputed;
};

// The entry of id 1..22; nullptr for any other value.
const TiebreakInfo* FindTiebreak(int id);

// The bracketed report label of id 1..22, empty for any other value.
std::string TiebreakLabel(int id);

// Parses "7" or "average-rating" into an id; nothing when it names no method.
std::optional<uint8_t> ParseTiebreakId(std::string_view text);

}  // namespace tiebreak
