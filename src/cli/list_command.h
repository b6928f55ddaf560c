#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"

namespace tiebreak::cli {

// `tiebreak list`: the 22 tiebreak ids with the names -t accepts and their report labels.
// Without `withOptions` only the name and the description, for the program's help.
void AddListCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions = true);

}  // namespace tiebreak::cli
