#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"

namespace tiebreak::cli {

// `tiebreak values`: the numbers behind the report, one row per player.
void AddValuesCommand(CLI::App& app, const Console& io, int& exitCode);

}  // namespace tiebreak::cli
