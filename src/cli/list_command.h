#pragma once

#include <CLI/CLI.hpp>

namespace tiebreak::cli {

// `tiebreak list`: the 22 tiebreak ids with the names -t accepts and their report labels.
void AddListCommand(CLI::App& app, int& exitCode);

}  // namespace tiebreak::cli
