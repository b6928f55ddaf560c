#pragma once

#include <CLI/CLI.hpp>

namespace tiebreak::cli {

// `tiebreak values`: the numbers behind the report, one row per player.
void AddValuesCommand(CLI::App& app, int& exitCode);

}  // namespace tiebreak::cli
