/*
 * Holds the 22 tiebreak entries in a compile-time table indexed by id - 1, and a second table of
 * 22 FIDE tiebreak codes indexed by their enum value; static assertions stop the build if either
 * table falls out of order. Lookups by id, report labels and command-line parsing all go through
 * FindTiebreak or a scan of the same table. Each entry's compute pointer is a plain function of
 * the model and the workspace. Small template adapters fit to that one signature the methods that
 * take only the model, or the model plus the file's unplayed-as-average flag.
 */
#include "methods/registry.h"

#include <array>

#include "methods/buchholz_variants.h"
#include "methods/counting_methods.h"
#include "methods/direct_encounter.h"
#include "methods/missing_points.h"
#include "methods/opponent_sums.h"
#include "methods/zermelo.h"
#include "model/text_util.h"

namespace tiebreak {

namespace {

// Adapts a method that needs only the model.
template <void (*Calc)(TournamentModel&)>
void OnModel(TournamentModel& m, MethodWorkspace&) {
    // The workspace is left unused; it is in the signature only so that every entry's compute
    // pointer has the same type.
    Calc(m);
}

// Adapts a Buchholz variant, which follows the file's unplayed-as-average rule.
template <void (*Calc)(TournamentModel&, bool)>
void WithUnplayedRule(TournamentModel& m, MethodWorkspace&) {
    // The flag is read from the model at each call, so the rule applied is that of the model as it
    // stands when the tiebreak runs.
    Calc(m, m.UnplayedAverage);
}

// Missing Points needs the workspace and two calls with different round limits, so it gets its own
// function instead of an adapter.
void MissingPointsBothStages(TournamentModel& m, MethodWorkspace& workspace) {
    // The final stage first, then the before stage, each from its own rounds.
    CalcMissingPoints(m, workspace, m.RoundCount, StageAfter);
    CalcMissingPoints(m, workspace, BeforeStageRounds(m), StageBefore);
}

namespace Id = TiebreakId;

// Entries are listed by ascending id from 1. The four with a null compute (Kalveron, Berger,
// Buchholz, Progressive) are all marked always-computed, so selecting them runs nothing extra.
constexpr std::array<TiebreakEntry, TiebreakCount> kRegistry{{
    {Id::Kalveron, "Kalveron", "kalveron", "[Kalveron]", "Kalveron", true, nullptr},
    {Id::DirectEncounter, "Direct Encounter", "direct-encounter", "[Direct Encounter]", "DirectEncounter",
     false, OnModel<CalcDirectEncounter>},
    {Id::MostWins, "Most Wins", "most-wins", "[Most Wins]", "MostWins", false, OnModel<CalcMostWins>},
    {Id::MostBlacks, "Most Blacks", "most-blacks", "[Most Blacks]", "MostBlacks", false,
     OnModel<CalcMostBlacks>},
    {Id::Berger, "SB = Neustadtl = Berger", "sb", "[SB = Neustadtl = Berger]", "Berger", true, nullptr},
    {Id::Koya, "Koya >= 50%", "koya", "[Koya >= 50%]", "Koya", false, OnModel<CalcKoya>},
    {Id::AverageRating, "Average rating of opponents", "average-rating", "[Average Rating]", "AverageRating",
     false, OnModel<CalcAverageRating>},
    {Id::AverageRatingCut1, "Average rating exclude 1", "average-rating-cut-1", "[Average Rating Cut 1]",
     "AverageRatingCut1", false, OnModel<CalcAverageRatingCut1>},
    // Computed for every file; selected alone, without the pass for every file, its before stage
    // is written by its own rule.
    {Id::Winbonus, "Winbonus", "winbonus", "[Winbonus]", "Winbonus", true, OnModel<CalcWinbonus>},
    {Id::Smerdon, "Smerdon", "smerdon", "[Smerdon]", "Smerdon", false, OnModel<CalcSmerdon>},
    {Id::Buchholz, "Buchholz", "buchholz", "[Buchholz]", "Buchholz", true, nullptr},
    {Id::BuchholzCut1, "Buchholz Cut 1", "buchholz-cut-1", "[Buchholz Cut 1]", "BuchholzCut1", false,
     WithUnplayedRule<CalcBuchholzCut1>},
    {Id::BuchholzCut2, "Buchholz Cut 2", "buchholz-cut-2", "[Buchholz Cut 2]", "BuchholzCut2", false,
     WithUnplayedRule<CalcBuchholzCut2>},
    {Id::MedianBuchholz1, "Median Buchholz 1", "median-buchholz-1", "[Median Buchholz 1]", "MedianBuchholz1",
     false, WithUnplayedRule<CalcMedianBuchholz1>},
    {Id::MedianBuchholz2, "Median Buchholz 2", "median-buchholz-2", "[Median Buchholz 2]", "MedianBuchholz2",
     false, WithUnplayedRule<CalcMedianBuchholz2>},
    {Id::SumOfOpponentsBuchholz, "Sum of opponents Buchholz", "sum-of-opponents-buchholz",
     "[Sum of Opponents' Buchholz]", "SumBuchholz", false, OnModel<CalcSumOfOpponentsBuchholz>},
    {Id::Progressive, "Progressive", "progressive", "[Progressive]", "Progressive", true, nullptr},
    {Id::Rincewind1, "Rincewind1", "rincewind1", "[Rincewind1]", "Rincewind1", false,
     OnModel<CalcRincewind1>},
    {Id::Kalveron2, "Kalveron2", "kalveron2", "[Kalveron2]", "Kalveron2", false, OnModel<CalcKalveron2>},
    {Id::MissingPoints, "Missing Points", "missing-points", "[Missing Points]", "MissingPoints", false,
     MissingPointsBothStages},
    {Id::Zermelo, "Zermelo", "zermelo", "[Zermelo]", "Zermelo", false, CalcZermelo},
    {Id::Pepechuy, "Pepechuy", "pepechuy", "[Pepechuy]", "Pepechuy", false, OnModel<CalcPepechuy>},
}};

// The table is indexed by id - 1.
constexpr bool IdsAscendFromOne() {
    for (size_t k = 0; k < kRegistry.size(); ++k) {
        if (kRegistry[k].id != k + 1) return false;
    }
    return true;
}
// Inserting an entry out of order, or skipping an id, fails the build here instead of making
// FindTiebreak return the wrong method.
static_assert(IdsAscendFromOne());

}  // namespace

// The array has static storage, so the returned span stays valid for the life of the program.
std::span<const TiebreakEntry> TiebreakRegistry() {
    return kRegistry;
}

const TiebreakEntry* FindTiebreak(int id) {
    // Example: id 5 passes the check and reads kRegistry[4], the Berger entry; 0, negative ids and
    // 23 give nullptr.
    if (id < 1 || id > static_cast<int>(kRegistry.size())) return nullptr;
    return &kRegistry[static_cast<size_t>(id - 1)];
}

std::string TiebreakLabel(int id) {
    const TiebreakEntry* entry = FindTiebreak(id);
    // An unknown id yields an empty label rather than an error, so a caller gets a string in every
    // case.
    return entry ? std::string(entry->reportLabel) : std::string();
}

std::optional<uint8_t> ParseTiebreakId(std::string_view text) {
    // Text that reads as a whole number is taken as an id only: "7" gives 7, while "23" gives
    // nothing and is never compared with the names.
    if (const std::optional<int> number = ParseWholeNumber<int>(text)) {
        if (FindTiebreak(*number)) return static_cast<uint8_t>(*number);
        return std::nullopt;
    }
    // Names are matched exactly against cliName with their case kept, so "average-rating" gives 7
    // but "Average-Rating" gives nothing.
    for (const TiebreakEntry& entry : kRegistry) {
        if (entry.cliName == text) return entry.id;
    }
    return std::nullopt;
}

namespace {

// Indexed by the FideTiebreak value, from PTS at 0 to RTNG at 21, as the assertion below checks.
constexpr std::array<FideTiebreakEntry, 22> kFideRegistry = {{
    {FideTiebreak::PTS, "PTS", "", "Points"},
    {FideTiebreak::DE, "DE", "P", "Direct encounter among the players still tied"},
    {FideTiebreak::WIN, "WIN", "", "Number of wins, played or not"},
    {FideTiebreak::WON, "WON", "", "Number of games won over the board"},
    {FideTiebreak::BPG, "BPG", "", "Number of games played with black"},
    {FideTiebreak::BWG, "BWG", "", "Number of games won with black"},
    {FideTiebreak::GE, "GE", "", "Number of games elected to play (rounds not left unplayed by choice)"},
    {FideTiebreak::REP, "REP", "", "Rounds elected to play, counted as GE"},
    {FideTiebreak::PS, "PS", "C", "Progressive score (sum of the scores after each round)"},
    {FideTiebreak::BH, "BH", "CMPV", "Buchholz: sum of the opponents' adjusted scores"},
    {FideTiebreak::FB, "FB", "CMPV", "Fore Buchholz: Buchholz with the last round's games as draws"},
    {FideTiebreak::AOB, "AOB", "PV", "Average of the opponents' Buchholz"},
    {FideTiebreak::SB, "SB", "CMPV",
     "Sonneborn-Berger: opponents' adjusted scores times the points against them"},
    {FideTiebreak::KS, "KS", "L", "Koya system: points against opponents with at least half the maximum"},
    {FideTiebreak::ARO, "ARO", "CMU", "Average rating of the opponents"},
    {FideTiebreak::TPR, "TPR", "U", "Tournament performance rating"},
    {FideTiebreak::PTP, "PTP", "U", "Perfect tournament performance"},
    {FideTiebreak::APRO, "APRO", "U", "Average of the opponents' tournament performance ratings"},
    {FideTiebreak::APPO, "APPO", "U", "Average of the opponents' perfect tournament performances"},
    {FideTiebreak::STD, "STD", "", "Standard points (2026 amendments)"},
    {FideTiebreak::TPN, "TPN", "", "Tournament pairing number (2026 amendments)"},
    {FideTiebreak::RTNG, "RTNG", "U", "Rating (2026 amendments)"},
}};

constexpr bool FideIdsInOrder() {
    for (size_t i = 0; i < kFideRegistry.size(); ++i) {
        if (static_cast<size_t>(kFideRegistry[i].id) != i) return false;
    }
    return true;
}
// A reordered or missing entry fails the build, so the span can be indexed directly by a
// FideTiebreak value.
static_assert(FideIdsInOrder());

}  // namespace

// Like TiebreakRegistry, the span refers to a static array and stays valid for the life of the
// program.
std::span<const FideTiebreakEntry> FideTiebreakRegistry() {
    return kFideRegistry;
}

}  // namespace tiebreak
