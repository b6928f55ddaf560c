#include "cli/analyze_command.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "cli/cli_support.h"
#include "model/read_input_file.h"
#include "report/report_file.h"

namespace tiebreak::cli {

namespace {

struct AnalyzeOptions {
    AnalysisOptions analysis;
    std::string output = "TIEBREAK.TXT";
    std::string file;
};

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int RunAnalyze(const AnalyzeOptions& options) {
    const Selection selection = SelectionFromNames(options.analysis.tiebreaks);
    ReadOptions readOptions;
    readOptions.RoundsToCutText = options.analysis.roundsToCut;
    readOptions.UnplayedAsAverage = options.analysis.unplayedAverage;
    StderrMessages messages(options.file);

    // The report is created before the file is read, so an unwritable report stops the run early.
    const bool toStdout = options.output == "-";
    std::ofstream report;
    if (!toStdout) {
        report.open(options.output, std::ios::binary | std::ios::trunc);
        if (!report.is_open()) {
            StderrMessages runMessages("tiebreak analyze");
            runMessages.show("Error trying to open file " + UpperCase(BaseName(options.output)));
            return ExitRunFailed;
        }
    }

    auto model = std::make_unique<TournamentModel>();
    auto workspace = std::make_unique<MethodWorkspace>();
    const auto [directory, name] = SplitInputPath(options.file);
    const ReadStatus readStatus =
        ReadInputFile(ReadContext{*model, *workspace, selection, readOptions, messages}, directory, name);
    // The section is written also for a stopped file, from the model as the reader left it.
    BatchCounters counters;
    std::string text;
    const ReportStatus reportStatus =
        ReportFile(ReportContext{*model, selection, true, counters, messages}, directory, name, text);

    if (toStdout) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    } else {
        report.write(text.data(), static_cast<std::streamsize>(text.size()));
        report.close();
        if (!report) {
            StderrMessages runMessages("tiebreak analyze");
            runMessages.show("Error trying to open file " + UpperCase(BaseName(options.output)));
            return ExitRunFailed;
        }
    }
    if (readStatus != ReadStatus::Read || reportStatus != ReportStatus::Written) return ExitFileStopped;
    return ExitOk;
}

}  // namespace

void AddAnalyzeCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<AnalyzeOptions>();
    CLI::App* command = app.add_subcommand("analyze", "Analyse one crosstable file and write its tiebreak report");
    AddAnalysisOptions(*command, options->analysis);
    command->add_option("-o,--output", options->output, "Report file (default TIEBREAK.TXT; '-' for stdout)")
        ->type_name("FILE");
    command->add_option("FILE", options->file, "Crosstable file")->required();
    command->footer(
        "Exit codes: 0 the file was read and reported, 1 the file was stopped by a check or a parse error (its "
        "report section is still written) or its report failed, 2 usage error, 3 the report could not be written.");
    command->callback([options, &exitCode] { exitCode = RunAnalyze(*options); });
}

}  // namespace tiebreak::cli
