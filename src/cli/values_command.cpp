/*
 * The `values` subcommand reads one crosstable into a TournamentModel and prints each player's
 * number, name, rating, scores, tiebreak values at the before and final stages, and standing
 * positions. It prints them as a text table, CSV or JSON. RunValues builds the Selection and
 * ReadOptions from the analysis options and reads the file. It then either streams JSON with
 * PrintJson or builds a TextTable with BuildTable for the text and CSV printers. Both builders
 * follow the same column rules: the ComputedIds values always come first. Direct-encounter points
 * appear only when SelectionPosition[2] is nonzero. Combined positions and deciding tiebreaks
 * appear only when at least one tiebreak was selected.
 */
#include "cli/values_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "cli/cli_support.h"
#include "methods/registry.h"
#include "model/text_util.h"
#include "platform/text_encoding.h"
#include "shell/analysis_run.h"

namespace tiebreak::cli {

namespace {

struct ValuesOptions {
    AnalysisOptions analysis;
    std::string format = "text";
    std::string file;
};

// %.15g keeps up to 15 significant digits, so the sum 0.1 + 0.2 prints as "0.3" in the table.
std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// The shortest text that reads back as the same double; null for what JSON cannot hold.
std::string JsonNumber(double value) {
    // NaN and infinities have no JSON number form.
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    // to_chars without a format gives the shortest form that reads back exactly. So the sum 0.1 +
    // 0.2 prints here as 0.30000000000000004, unlike Number.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// The ids whose values exist for the file: the always-computed ones, then the selected ones in order.
std::vector<int> ComputedIds(const Selection& selection) {
    // These ids always come first, in this order. A selected id already in the list is not
    // repeated: selecting 9 and then 3 gives 1, 5, 9, 11, 17, 3.
    std::vector<int> ids = {1, 5, 9, 11, 17};
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        const int id = selection.SelectedTiebreaks[static_cast<size_t>(k)];
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

// Inverts a rank list, where RankList gives the player at place k, into a map from player number
// to place. Index 0 is unused, players never listed keep 0, and out-of-range entries are skipped.
// For example, player 3 at k = 1 gives position[3] = 1.
std::vector<int> PositionsOf(const TournamentModel& m, int s, int list) {
    std::vector<int> position(static_cast<size_t>(m.PlayerCount) + 1, 0);
    for (int k = 1; k <= m.PlayerCount; ++k) {
        const int p = m.RankList(s, list, k);
        if (p >= 1 && p <= m.PlayerCount) position[static_cast<size_t>(p)] = k;
    }
    return position;
}

using Table = TextTable;

Table BuildTable(const TournamentModel& m, const Selection& selection) {
    const std::vector<int> ids = ComputedIds(selection);
    // Any -t selection adds the combined positions and deciding columns.
    const bool combined = selection.SelectedCount > 0;
    const bool direct = selection.SelectionPosition[2] != 0;
    // The header order must match the order in which each row is filled below.
    std::vector<std::string> header = {"number", "name", "rating", "score-before", "score-final"};
    for (int id : ids) {
        // Each id gives two columns from its cliName, with "-before" and "-final" appended.
        const std::string name(FindTiebreak(id)->cliName);
        header.push_back(name + "-before");
        header.push_back(name + "-final");
    }
    if (direct) {
        header.push_back("direct-encounter-points-before");
        header.push_back("direct-encounter-points-final");
    }
    header.push_back("kalveron-place-final");
    header.push_back("buchholz-place-before");
    if (combined) {
        header.insert(header.end(),
                      {"combined-place-before", "combined-place-final", "deciding-before", "deciding-final"});
    }
    // The header is the table's first row.
    Table table = {header};
    const auto kalveron = PositionsOf(m, StageAfter, ListKalveron);
    const auto buchholz = PositionsOf(m, StageBefore, ListBuchholz);
    const auto combinedBefore = PositionsOf(m, StageBefore, ListCombined);
    const auto combinedAfter = PositionsOf(m, StageAfter, ListCombined);
    // A deciding id that FindTiebreak does not know is shown as "-".
    auto decidingName = [](int id) {
        const TiebreakEntry* info = FindTiebreak(id);
        return info ? std::string(info->cliName) : std::string("-");
    };
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const auto i = static_cast<size_t>(p);
        // Names go from CP-1252 to UTF-8, ratings print as integers, and scores and values go
        // through Number.
        std::vector<std::string> row = {std::to_string(p), Cp1252ToUtf8(PlayerNameOf(m.PlayerLine[i])),
                                        std::to_string(m.Rating(p)), Number(m.Score(StageBefore, p)),
                                        Number(m.Score(StageAfter, p))};
        for (int id : ids) {
            row.push_back(Number(m.TieValue(StageBefore, id, p)));
            row.push_back(Number(m.TieValue(StageAfter, id, p)));
        }
        if (direct) {
            row.push_back(Number(m.DirectEncounterPoints(StageBefore, p)));
            row.push_back(Number(m.DirectEncounterPoints(StageAfter, p)));
        }
        row.push_back(std::to_string(kalveron[i]));
        row.push_back(std::to_string(buchholz[i]));
        if (combined) {
            row.push_back(std::to_string(combinedBefore[i]));
            row.push_back(std::to_string(combinedAfter[i]));
            row.push_back(decidingName(m.DecidingTiebreak(StageBefore, p)));
            row.push_back(decidingName(m.DecidingTiebreak(StageAfter, p)));
        }
        table.push_back(std::move(row));
    }
    return table;
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string CliNameOf(int id) {
    const TiebreakEntry* info = FindTiebreak(id);
    // An unknown id becomes a JSON null instead of a string.
    return info ? JsonString(std::string(info->cliName)) : "null";
}

std::string Stages(double before, double final) {
    return "{\"before\": " + JsonNumber(before) + ", \"final\": " + JsonNumber(final) + "}";
}

std::string KindOf(const TournamentModel& m) {
    // Double round-robin is tested first. Any flag value other than FlagFalse counts as set, so a
    // file flagged both ways reports double-round-robin.
    if (m.IsDoubleRoundRobin != FlagFalse) return "double-round-robin";
    if (m.IsRoundRobin != FlagFalse) return "round-robin";
    return "swiss";
}

// One object for the file; one line per player so that a diff shows which player changed.
void PrintJson(std::ostream& out, const TournamentModel& m, const Selection& selection,
               const std::string& file) {
    // The same column rules as BuildTable decide which keys appear.
    const std::vector<int> ids = ComputedIds(selection);
    const bool combined = selection.SelectedCount > 0;
    const bool direct = selection.SelectionPosition[2] != 0;
    std::string selected, computed;
    // `selection` lists the chosen ids in -t order, and `computed` lists the ComputedIds; commas
    // go between entries only.
    for (int k = 1; k <= selection.SelectedCount; ++k)
        selected += (k > 1 ? ", " : "") + CliNameOf(selection.SelectedTiebreaks[static_cast<size_t>(k)]);
    for (int id : ids) computed += (computed.empty() ? "" : ", ") + CliNameOf(id);
    out << "{\n"
        << "  \"file\": " << JsonString(file) << ",\n"
        << "  \"kind\": \"" << KindOf(m) << "\",\n"
        << "  \"playerCount\": " << m.PlayerCount << ",\n"
        << "  \"rounds\": " << m.RoundCount << ",\n"
        << "  \"roundsToCut\": " << m.RoundsToCut << ",\n"
        << "  \"unplayedAverage\": " << (m.UnplayedAverage ? "true" : "false") << ",\n"
        << "  \"selection\": [" << selected << "],\n"
        << "  \"computed\": [" << computed << "],\n"
        << "  \"players\": [\n";
    // The same inverted rank lists as BuildTable give the positions of each player.
    const auto kalveron = PositionsOf(m, StageAfter, ListKalveron);
    const auto buchholz = PositionsOf(m, StageBefore, ListBuchholz);
    const auto combinedBefore = PositionsOf(m, StageBefore, ListCombined);
    const auto combinedAfter = PositionsOf(m, StageAfter, ListCombined);
    for (int p = 1; p <= m.PlayerCount; ++p) {
        const auto i = static_cast<size_t>(p);
        std::string line = "    {\"number\": " + std::to_string(p) +
                           ", \"name\": " + JsonString(Cp1252ToUtf8(PlayerNameOf(m.PlayerLine[i]))) +
                           ", \"rating\": " + std::to_string(m.Rating(p)) +
                           ", \"score\": " + Stages(m.Score(StageBefore, p), m.Score(StageAfter, p)) +
                           ", \"values\": {";
        for (size_t k = 0; k < ids.size(); ++k) {
            line += (k > 0 ? ", " : "") + CliNameOf(ids[k]) + ": " +
                    Stages(m.TieValue(StageBefore, ids[k], p), m.TieValue(StageAfter, ids[k], p));
        }
        line += "}";
        if (direct) {
            line += ", \"directEncounterPoints\": " +
                    Stages(m.DirectEncounterPoints(StageBefore, p), m.DirectEncounterPoints(StageAfter, p));
        }
        line += ", \"positions\": {\"kalveron-final\": " + std::to_string(kalveron[i]) +
                ", \"buchholz-before\": " + std::to_string(buchholz[i]);
        if (combined) {
            line += ", \"combined-before\": " + std::to_string(combinedBefore[i]) +
                    ", \"combined-final\": " + std::to_string(combinedAfter[i]);
        }
        line += "}";
        if (combined) {
            line += ", \"deciding\": {\"before\": " + CliNameOf(m.DecidingTiebreak(StageBefore, p)) +
                    ", \"final\": " + CliNameOf(m.DecidingTiebreak(StageAfter, p)) + "}";
        }
        // Every player but the last gets a trailing comma, so the array stays valid JSON.
        out << line << "}" << (p < m.PlayerCount ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
}

int RunValues(const ValuesOptions& options, const Console& io) {
    // The -t selection and the read options come from the shared analysis options.
    const Selection selection = SelectionFromNames(options.analysis.tiebreaks);
    ReadOptions readOptions;
    readOptions.RoundsToCutText = options.analysis.roundsToCut;
    readOptions.UnplayedAsAverage = options.analysis.unplayedAverage;
    auto model = std::make_unique<TournamentModel>();
    auto workspace = std::make_unique<MethodWorkspace>();
    // Messages raised while reading go to err, labelled with the file as given.
    ConsoleMessages messages(io.err, options.file);
    const SplitPath split = SplitInputPath(options.file, ".");
    const std::string& directory = split.directory;
    const std::string& name = split.fileName;
    std::string problem;
    // ReadInputFile takes the directory and the file name separately.
    const ReadStatus status = ReadInputFile(ReadContext{*model, *workspace, selection, readOptions, messages},
                                            directory, name, problem);
    // A problem text is printed even when the read succeeded. Only the status decides the exit:
    // anything but Read gives ExitFileStopped.
    if (!problem.empty()) io.err << options.file << ": " << problem << '\n';
    if (status != ReadStatus::Read) return ExitFileStopped;
    // JSON is written from the model directly, while text and CSV share one table.
    if (options.format == "json") {
        PrintJson(io.out, *model, selection, options.file);
        return ExitOk;
    }
    const Table table = BuildTable(*model, selection);
    if (options.format == "csv") {
        PrintCsvTable(io.out, table);
    } else {
        PrintTextTable(io.out, table, 1);
    }
    return ExitOk;
}

}  // namespace

void AddValuesCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions) {
    // Shared with the callback, so the options outlive this function.
    auto options = std::make_shared<ValuesOptions>();
    CLI::App* command = app.add_subcommand(
        "values", "Print every player's score, tiebreak values at both stages and standing positions");
    if (!withOptions) return;
    AddAnalysisOptions(*command, options->analysis);
    command->add_option("--format", options->format, "Output format")
        ->check(CLI::IsMember({"text", "csv", "json"}))
        ->type_name("text|csv|json");
    // CLI11 rejects a missing FILE before the callback runs.
    command->add_option("FILE", options->file, "Crosstable file")->required();
    command->footer(
        "Exit codes: 0 the file was read, 1 the file was stopped by a check or a parse error, 2 usage "
        "error.");
    command->callback([options, &io, &exitCode] { exitCode = RunValues(*options, io); });
}

}  // namespace tiebreak::cli
