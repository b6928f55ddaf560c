#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"

namespace tiebreak::cli {

// `tiebreak values`: the numbers behind the report, one row per player.
// Without `withOptions` only the name and the description, for the program's help.
void AddValuesCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions = true);

}  // namespace tiebreak::cli
