#include "cli/standings_command.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "cli/cli_support.h"
#include "input/crosstable_reader.h"
#include "input/input_encoding.h"
#include "input/trf_file.h"
#include "input/trf_model.h"
#include "methods/fide_tiebreaks.h"
#include "methods/registry.h"
#include "model/read_status.h"
#include "platform/text_encoding.h"
#include "shell/analysis_run.h"

namespace tiebreak::cli {

namespace {

// Collects a reader's messages for the error stream.
class StreamMessages : public Messages {
  public:
    StreamMessages(std::ostream& err, std::string file) : err_(err), file_(std::move(file)) {}
    void show(const std::string& text) override { err_ << file_ << ": " << Cp1252ToUtf8(text) << '\n'; }

  private:
    std::ostream& err_;
    std::string file_;
};

struct LoadedFile {
    std::vector<std::string> names;  // by model index, Windows-1252
    std::optional<bool> roundRobin;
    std::vector<std::string> fileTiebreaks;  // from the last 202/212 record
};

// The tiebreak list of a 202 (points implied) or 212 (points first) record: acronyms separated
// by commas or blanks, modifiers after '/' or ':'.
std::vector<std::string> TiebreaksOfRecord(const std::string& data, bool pointsListed) {
    std::vector<std::string> list;
    std::string token;
    auto flush = [&] {
        if (!token.empty()) list.push_back(token);
        token.clear();
    };
    for (char c : data) {
        if (c == ',' || c == ' ' || c == '\t') {
            flush();
        } else {
            token += c == ':' ? '/' : c;
        }
    }
    flush();
    if (pointsListed && !list.empty() && list.front() == "PTS") list.erase(list.begin());
    return list;
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // In blocks rather than byte by byte; works for pipes and devices as well as files. A regular
    // file's size is known beforehand.
    std::string bytes;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error) bytes.reserve(static_cast<size_t>(size));
    }
    std::array<char, 65536> block{};
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        bytes.append(block.data(), static_cast<size_t>(in.gcount()));
    return bytes;
}

// Reads a TRF or a crosstable into the model; nothing (with the reason on err) when it cannot.
std::optional<LoadedFile> LoadFile(const std::string& path, TournamentModel& model, std::ostream& err) {
    std::optional<std::string> bytes = ReadBytes(path);
    if (!bytes) {
        err << path << ": cannot be opened\n";
        return std::nullopt;
    }
    const DecodedInput decoded = DecodeOwnedInputBytes(std::move(*bytes));
    LoadedFile loaded;
    if (LooksLikeTrf(decoded.text)) {
        const TrfParseResult parsed = ParseTrf(decoded.text);
        if (parsed.error) {
            err << path << ": " << Cp1252ToUtf8(parsed.error->Message()) << '\n';
            return std::nullopt;
        }
        const TrfDocument& doc = parsed.document;
        BuildTrfModel(doc, ReadOptions{}, model, TrfLines::Skip);  // names come from the records
        std::vector<const TrfPlayer*> players;
        for (const TrfPlayer& player : doc.players) players.push_back(&player);
        std::sort(players.begin(), players.end(),
                  [](const TrfPlayer* a, const TrfPlayer* b) { return a->startNumber < b->startNumber; });
        loaded.names.emplace_back();
        for (const TrfPlayer* player : players) loaded.names.push_back(player->name);
        loaded.roundRobin = TrfRoundRobin(doc);
        if (!doc.tiebreakRecords.empty()) {
            loaded.fileTiebreaks =
                TiebreaksOfRecord(doc.tiebreakRecords.back(), doc.tiebreakRecordIds.back() == "212");
        }
        return loaded;
    }
    StreamMessages messages(err, path);
    const SplitPath split = SplitInputPath(path, ".");
    const std::string& directory = split.directory;
    const std::string& name = split.fileName;
    const ReadResult read = ReadCrosstableFile(model, ReadOptions{}, messages, directory, name);
    if (!read.problem.empty()) err << path << ": " << read.problem << '\n';
    if (read.status != ReadStatus::Read) return std::nullopt;
    loaded.names.emplace_back();
    for (int p = 1; p <= model.PlayerCount; ++p)
        loaded.names.push_back(PlayerNameOf(model.PlayerLine[static_cast<size_t>(p)]));
    return loaded;
}

int StartNumberOf(const TournamentModel& m, int p) {
    return m.StartNumber(p) > 0 ? m.StartNumber(p) : p;
}

int PlayerOfStartNumber(const TournamentModel& m, int number) {
    for (int p = 1; p <= m.PlayerCount; ++p) {
        if (StartNumberOf(m, p) == number) return p;
    }
    return 0;
}

using Table = TextTable;

// Rank, start number, name, rating, points and one column per tiebreak; specs[0] is the points.
std::vector<std::string> TableHeader(const FideResult& result) {
    std::vector<std::string> header = {"rank", "start-number", "name", "rating", "points"};
    for (size_t k = 1; k < result.specs.size(); ++k) header.push_back(result.specs[k].text);
    return header;
}

std::vector<std::string> TableRow(const TournamentModel& m, const LoadedFile& file, const FideResult& result,
                                  int p) {
    const auto i = static_cast<size_t>(p);
    std::vector<std::string> row = {std::to_string(result.rank[i]), std::to_string(StartNumberOf(m, p)),
                                    Cp1252ToUtf8(file.names[i]),
                                    m.Rating(p) > 0 ? std::to_string(m.Rating(p)) : std::string()};
    for (size_t k = 0; k < result.specs.size(); ++k) {
        row.push_back(FormatFideValue(result.specs[k], result.values[k][i]));
    }
    return row;
}

Table BuildTable(const TournamentModel& m, const LoadedFile& file, const FideResult& result) {
    Table table = {TableHeader(result)};
    for (int p : FideStandingsOrder(result)) table.push_back(TableRow(m, file, result, p));
    return table;
}

// CSV row by row: no column width to know, so no table to hold.
void PrintCsv(const TournamentModel& m, const LoadedFile& file, const FideResult& result, std::ostream& out) {
    Table one = {TableHeader(result)};
    PrintCsvTable(out, one);
    for (int p : FideStandingsOrder(result)) {
        one.front() = TableRow(m, file, result, p);
        PrintCsvTable(out, one);
    }
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Numbers as the text shows them; an empty field (no rating, no value) is null.
void PrintJson(const Table& table, const std::string& rules, std::ostream& out) {
    const std::vector<std::string>& header = table.front();
    out << "{\"rules\": \"" << rules << "\", \"tiebreaks\": [";
    for (size_t c = 5; c < header.size(); ++c) out << (c > 5 ? ", " : "") << JsonString(header[c]);
    out << "], \"players\": [";
    for (size_t r = 1; r < table.size(); ++r) {
        const auto& row = table[r];
        out << (r > 1 ? "," : "") << "\n  {";
        for (size_t c = 0; c < 5; ++c) {
            const std::string value = c == 2 ? JsonString(row[c]) : row[c].empty() ? "null" : row[c];
            out << (c > 0 ? ", " : "") << JsonString(header[c]) << ": " << value;
        }
        out << ", \"values\": [";
        for (size_t c = 5; c < row.size(); ++c)
            out << (c > 5 ? ", " : "") << (row[c].empty() ? "null" : row[c]);
        out << "]}";
    }
    out << "\n]}\n";
}

// The specs to compute: the points first, then -t (or the file's own list).
std::optional<std::vector<FideSpec>> SpecsOf(const std::vector<std::string>& names, const std::string& source,
                                             std::ostream& err) {
    std::vector<FideSpec> specs = {*ParseFideSpec("PTS").tiebreakSpec};
    for (const std::string& name : names) {
        const FideSpecResult parsed = ParseFideSpec(name);
        if (!parsed.tiebreakSpec) {
            err << source << parsed.error << '\n';
            return std::nullopt;
        }
        specs.push_back(*parsed.tiebreakSpec);
    }
    return specs;
}

}  // namespace

int RunStandings(const StandingsRequest& request, std::ostream& out, std::ostream& err) {
    if (request.format != "text" && request.format != "csv" && request.format != "json") {
        err << "--format: text, csv or json\n";
        return ExitUsage;
    }
    std::optional<std::vector<FideSpec>> specs = SpecsOf(request.tiebreaks, "", err);
    if (!specs) return ExitUsage;
    auto model = std::make_unique<TournamentModel>();
    const std::optional<LoadedFile> file = LoadFile(request.file, *model, err);
    if (!file) return ExitFileStopped;
    if (request.tiebreaks.empty() && !file->fileTiebreaks.empty()) {
        specs = SpecsOf(file->fileTiebreaks, request.file + ": tiebreak record: ", err);
        if (!specs) return ExitFileStopped;
    }
    FideOptions options;
    options.rules = request.rules == "2024"   ? FideRules::Rules2024
                    : request.rules == "2026" ? FideRules::Rules2026
                                              : DefaultFideRules(model->StartDate);
    options.roundRobin = file->roundRobin;
    int explainPlayer = 0;
    if (request.explain != 0) {
        explainPlayer = PlayerOfStartNumber(*model, request.explain);
        if (explainPlayer == 0) {
            err << request.file << ": no player with start number " << request.explain << '\n';
            return ExitUsage;
        }
    }
    const FideResult result = ComputeFide(*model, options, *specs, explainPlayer);
    if (explainPlayer > 0) {
        for (const std::string& line : FideExplanationText(result, explainPlayer))
            out << Cp1252ToUtf8(line) << '\n';
        return ExitOk;
    }
    if (request.format == "csv") {
        PrintCsv(*model, *file, result, out);
        return ExitOk;
    }
    const Table table = BuildTable(*model, *file, result);
    if (request.format == "json") {
        PrintJson(table, result.rules == FideRules::Rules2024 ? "2024" : "2026", out);
    } else {
        PrintTextTable(out, table, 2);
    }
    return ExitOk;
}

void AddStandingsCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions) {
    auto request = std::make_shared<StandingsRequest>();
    CLI::App* command = app.add_subcommand(
        "standings", "Rank the players of a TRF or crosstable by points and FIDE tiebreaks (handbook C.07)");
    if (!withOptions) return;
    command
        ->add_option("--rules", request->rules,
                     "Rule version: 2024 or 2026 (default: by the event's start date, 2026 from 2026-03-01 "
                     "or without a date)")
        ->check(CLI::IsMember({"2024", "2026"}));
    command->add_option("-t,--tiebreak", request->tiebreaks,
                        "A FIDE tiebreak with modifiers (BH/C1, SB, DE, KS/L60, ARO/U1000, ...), in order; "
                        "`tiebreak list --fide` lists them. Default: the file's 202/212 record");
    command->add_option("--format", request->format, "Output: text, csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    command->add_option("--explain", request->explain,
                        "Explain player N's values (start number) round by round instead of the standings");
    command->add_option("FILE", request->file, "TRF or crosstable")->required();
    command->footer(
        "Exit codes: 0 printed, 1 the file could not be read, 2 usage error (an unknown tiebreak).");
    command->callback([request, &io, &exitCode] { exitCode = RunStandings(*request, io.out, io.err); });
}

}  // namespace tiebreak::cli
