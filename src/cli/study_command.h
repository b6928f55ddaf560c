#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_support.h"

namespace tiebreak::cli {

// `tiebreak study PATH...`: how well every tiebreak predicts over a corpus, one read per file;
// shards with --partial-out, added with --merge.
// Without `withOptions` only the name and the description, for the program's help.
void AddStudyCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions = true);

}  // namespace tiebreak::cli
