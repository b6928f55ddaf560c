#pragma once

#include <CLI/CLI.hpp>

namespace tiebreak::cli {

// `tiebreak analyze FILE`: reads one crosstable and writes its report (TIEBREAK.TXT by default).
void AddAnalyzeCommand(CLI::App& app, int& exitCode);

}  // namespace tiebreak::cli
