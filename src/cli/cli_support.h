// Helpers shared by the commands of the `tiebreak` program.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/tournament_model.h"

namespace tiebreak::cli {

// Exit codes of every command.
constexpr int ExitOk = 0;
constexpr int ExitFileStopped = 1;
constexpr int ExitUsage = 2;
constexpr int ExitRunFailed = 3;

// Where a command writes: its results to `out`, messages and progress to `err`. Progress lines are
// drawn only when `err` is a terminal.
struct Console {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};

// Prints every message to the error stream, prefixed with the file it concerns, converted for the
// terminal.
class ConsoleMessages : public Messages {
  public:
    ConsoleMessages(std::ostream& err, std::string fileLabel) : err_(err), fileLabel_(std::move(fileLabel)) {}
    void show(const std::string& text) override;
    void setFile(std::string fileLabel) { fileLabel_ = std::move(fileLabel); }

  private:
    std::ostream& err_;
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

// The name as a person writes it, from a crosstable's player line: after the leading number with
// its dot or bracket, the words up to two blanks or up to the rating or the results.
std::string PlayerNameOf(std::string_view line);

// Rows of cells, the first row the header.
using TextTable = std::vector<std::vector<std::string>>;

// Columns two blanks apart, each as wide as its widest UTF-8 cell: the column `leftColumn` (the
// names) aligned left, the others right; no blanks at the end of a line.
void PrintTextTable(std::ostream& out, const TextTable& table, size_t leftColumn);

// Comma-separated, a cell quoted when it holds a comma, a quote or a line end.
void PrintCsvTable(std::ostream& out, const TextTable& table);

}  // namespace tiebreak::cli
