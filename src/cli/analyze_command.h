#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"

namespace tiebreak::cli {

// `tiebreak analyze FILE`: reads one crosstable and writes its report (TIEBREAK.TXT by default).
void AddAnalyzeCommand(CLI::App& app, const Console& io, int& exitCode);

}  // namespace tiebreak::cli
