// Helpers shared by the commands of the `tiebreak` program.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "model/tournament_model.h"

namespace tiebreak::cli {

// Exit codes of every command.
constexpr int ExitOk = 0;
constexpr int ExitFileStopped = 1;
constexpr int ExitUsage = 2;
constexpr int ExitRunFailed = 3;

// Prints every message to stderr, prefixed with the file it concerns, converted for the terminal.
class StderrMessages : public Messages {
  public:
    explicit StderrMessages(std::string fileLabel) : fileLabel_(std::move(fileLabel)) {}
    void show(const std::string& text) override;
    void setFile(std::string fileLabel) { fileLabel_ = std::move(fileLabel); }

  private:
    std::string fileLabel_;
};

// The options every analysing command shares: -t, --rounds-to-cut, --unplayed-average.
struct AnalysisOptions {
    std::vector<std::string> tiebreaks;
    std::string roundsToCut = "2";
    bool unplayedAverage = false;
};

void AddAnalysisOptions(CLI::App& command, AnalysisOptions& options);

// The ordered selection from the -t values; throws CLI::ValidationError for an unknown name.
Selection SelectionFromNames(const std::vector<std::string>& names);

}  // namespace tiebreak::cli
