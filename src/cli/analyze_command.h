#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"

namespace tiebreak::cli {

// `tiebreak analyze FILE`: reads one crosstable and writes its report (TIEBREAK.TXT by default).
// Without `withOptions` only the name and the description, for the program's help.
void AddAnalyzeCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions = true);

}  // namespace tiebreak::cli
