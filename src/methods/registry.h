// Every tiebreak the report knows, in one table: its id, its names, its report label, whether it
// is computed for every file, and the function that computes it when it is selected. A new
// tiebreak is one more entry here and its function.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "methods/method_workspace.h"
#include "model/tournament_model.h"

namespace tiebreak {

// Computes one selected tiebreak's values at both stages.
using ComputeTiebreak = void (*)(TournamentModel& m, MethodWorkspace& workspace);

struct TiebreakEntry {
    uint8_t id;
    std::string_view name;         // as the window lists it beside its check box
    std::string_view cliName;      // lower case with hyphens, for the command line
    std::string_view reportLabel;  // bracketed name in the report
    std::string_view settingsKey;  // key in the settings file, as written
    // Computed for every file with the always-computed values, whether selected or not.
    bool alwaysComputed;
    // What runs when the tiebreak is selected; nullptr when the always-computed values already
    // hold everything it needs.
    ComputeTiebreak compute;
};

// The table, by ascending id.
std::span<const TiebreakEntry> TiebreakRegistry();

// The entry of id 1..22; nullptr for any other value.
const TiebreakEntry* FindTiebreak(int id);

// The bracketed report label of id 1..22, empty for any other value.
std::string TiebreakLabel(int id);

// Parses "7" or "average-rating" into an id; nothing when it names no method.
std::optional<uint8_t> ParseTiebreakId(std::string_view text);

}  // namespace tiebreak
