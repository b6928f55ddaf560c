// `tiebreak standings`: the FIDE tiebreaks of one TRF or crosstable, as a ranked table.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_support.h"

namespace tiebreak::cli {

struct StandingsRequest {
    std::string file;
    std::string rules;                   // "", "2024" or "2026"; "" follows the event's start date
    std::vector<std::string> tiebreaks;  // FIDE acronyms with modifiers: "BH/C1", "SB", ...
    std::string format = "text";         // text, csv or json
    int explain = 0;                     // start number of the player to explain; 0 for none
};

// Reads the file, computes the tiebreaks and prints the standings (or the explanation) to out,
// messages to err. Returns the exit code: 0, 1 for a file that cannot be read, 2 for a usage error.
int RunStandings(const StandingsRequest& request, std::ostream& out, std::ostream& err);

// Without `withOptions` only the name and the description, for the program's help.
void AddStandingsCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions = true);

}  // namespace tiebreak::cli
