#pragma once

#include <CLI/CLI.hpp>

namespace tiebreak::cli {

// `tiebreak study PATH...`: how well every tiebreak predicts over a corpus, one read per file;
// shards with --partial-out, added with --merge.
void AddStudyCommand(CLI::App& app, int& exitCode);

}  // namespace tiebreak::cli
