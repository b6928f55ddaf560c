#include "cli/analyze_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "analysis/analysis.h"
#include "cli/batch_console.h"
#include "cli/cli_support.h"
#include "model/text_util.h"
#include "platform/text_encoding.h"
#include "report/report_file.h"
#include "shell/analysis_run.h"
#include "shell/settings_file.h"
#include "shell/tiebreak_selection.h"

namespace tiebreak::cli {

namespace {

struct AnalyzeOptions {
    AnalysisOptions analysis;
    std::string output = "TIEBREAK.TXT";
    std::string file;
    bool allFiles = false;
    std::string settingsFile;
    unsigned jobs = 0;  // 0: one per core
    bool quiet = false;
    std::string encoding;         // of the report: "windows-1252" or "utf-8"; empty: UTF-8 on a terminal
    std::string format = "text";  // "json": the predictiveness figures as data instead of the report
    bool json = false;            // --json, the short form of --format json
    bool outputGiven = false;
    // Whether these were given on the command line, where they take precedence over --settings.
    bool tiebreaksGiven = false;
    bool roundsToCutGiven = false;
};

// The selection and the reader's options: from --settings when given, then the options given on the
// command line (-t replaces the stored selection; --rounds-to-cut replaces the stored value; the
// unplayed option is on when either turns it on).
void ResolveSettings(const AnalyzeOptions& options, Selection& selection, ReadOptions& readOptions) {
    selection = SelectionFromNames(options.analysis.tiebreaks);
    readOptions.RoundsToCutText = options.analysis.roundsToCut;
    readOptions.UnplayedAsAverage = options.analysis.unplayedAverage;
    if (options.settingsFile.empty()) return;
    Settings settings;
    if (!ReadSettingsFile(settings, options.settingsFile)) {
        throw CLI::ValidationError("--settings",
                                   "cannot read the settings file '" + options.settingsFile + "'");
    }
    if (!options.tiebreaksGiven) selection = ReplayStoredSelection(settings);
    // A stored 0 means not set: the rounds-to-cut box then keeps its text "2".
    if (!options.roundsToCutGiven && settings.RoundsToCutSetting != 0) {
        readOptions.RoundsToCutText = std::to_string(settings.RoundsToCutSetting);
    }
    readOptions.UnplayedAsAverage = readOptions.UnplayedAsAverage || settings.UnplayedUseAverage;
}

// The directory to walk and the file-name part: a directory is walked itself, a file in its directory.
SplitPath WalkedPath(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::string directory = path;
        while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
        return {directory, std::string()};
    }
    const SplitPath split = SplitInputPath(path, ".");
    return {split.directory, split.fileName};
}

// A single input that cannot be opened is said so with the system's reason; the run still gives it its
// section and the reader's message. Opened without waiting, so that a FIFO does not block here.
void SayWhenUnreadable(const std::string& path, Messages& messages) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        messages.show("cannot open " + EscapeControls(path) + ": " + std::strerror(errno));
        return;
    }
    close(descriptor);
}

constexpr std::string_view JobsRangeMessage = "--jobs must be a whole number from 1 to 64";

// 1 to MaxJobs, digits only.
std::string CheckJobs(const std::string& text) {
    const std::optional<unsigned> value = text.size() <= 2 ? ParseWholeNumber<unsigned>(text) : std::nullopt;
    return value && *value >= 1 && *value <= MaxJobs ? std::string() : std::string(JobsRangeMessage);
}

// One file, or with --all-files the tree, through the same run as the window's Analyze button.
int RunAnalyze(const AnalyzeOptions& options, const Console& io) {
    AnalysisRequest request;
    ResolveSettings(options, request.selection, request.options);
    if (options.allFiles) {
        const SplitPath walked = WalkedPath(options.file);
        request.directory = walked.directory;
        request.fileName = walked.fileName;
    } else {
        const SplitPath split = SplitInputPath(options.file, ".");
        request.directory = split.directory;
        request.fileName = split.fileName;
    }
    request.allFiles = options.allFiles;
    request.figuresAsJson = options.json || options.format == "json";
    // The figures are data, for a pipe or a file named with -o: TIEBREAK.TXT stays the report's name.
    const std::string output = request.figuresAsJson && !options.outputGiven ? "-" : options.output;
    if (output == "-") {
        request.reportStream = &io.out;
        request.reportLabel = "standard output";
    } else {
        request.reportPath = output;
        request.reportLabel = output;
    }
    // The JSON is UTF-8 with LF line ends as it is made.
    request.reportUtf8 =
        !request.figuresAsJson && (options.encoding.empty() ? output == "-" && isatty(STDOUT_FILENO) == 1
                                                            : options.encoding == "utf-8");
    request.commandLineMessages = true;
    const unsigned cores = std::thread::hardware_concurrency();
    request.jobs = options.jobs != 0 ? options.jobs : (cores != 0 ? cores : 1);

    const bool progress = options.allFiles && !options.quiet && io.errIsTerminal;
    BatchConsole console(io.err, "tiebreak analyze", progress);
    if (!options.allFiles) SayWhenUnreadable(options.file, console);
    AnalysisSession session;
    const RunResult result = RunAnalysis(session, request, console, console);
    console.Finish();
    switch (result.outcome) {
        case RunOutcome::Completed:
            return result.filesStopped > 0 ? ExitFileStopped : ExitOk;
        case RunOutcome::NoTieMethod:
        case RunOutcome::ReportIsInput:
            return ExitUsage;
        default:
            return ExitRunFailed;
    }
}

}  // namespace

void AddAnalyzeCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions) {
    auto options = std::make_shared<AnalyzeOptions>();
    CLI::App* command = app.add_subcommand(
        "analyze",
        "Analyse one crosstable or TRF file, or with --all-files every *.txt, *.trf and *.trfx file of a "
        "directory tree, and "
        "write the tiebreak report");
    if (!withOptions) return;
    AddAnalysisOptions(*command, options->analysis);
    command->add_option("-o,--output", options->output, "Report file (default TIEBREAK.TXT; '-' for stdout)")
        ->type_name("FILE");
    command->add_flag("--all-files", options->allFiles,
                      "Analyse every eligible *.txt, *.trf and *.trfx file of the tree below PATH (a "
                      "directory, or a file whose "
                      "directory is walked) and end the report with the totals; needs at least one -t or a "
                      "selection from --settings");
    command
        ->add_option(
            "--settings", options->settingsFile,
            "Take the selection, the rounds to cut and the unplayed option from a TIEBREAK.INI file; "
            "-t and --rounds-to-cut given as well replace its values")
        ->type_name("FILE");
    command
        ->add_option("-j,--jobs", options->jobs,
                     "Worker threads of an all-files run (default: the number of cores); the report is the "
                     "same for any number")
        ->check(CLI::Validator(CheckJobs, "", "jobs"))
        ->type_name("N");
    command
        ->add_option("--encoding", options->encoding,
                     "Encoding of the report: windows-1252 with CR LF line ends (the default) or utf-8 "
                     "with LF line ends (the default when -o - writes to a terminal)")
        ->check(CLI::IsMember({"windows-1252", "utf-8"}))
        ->type_name("NAME");
    command
        ->add_option("--format", options->format,
                     "text: the report (the default); json: the predictiveness figures of every file and "
                     "the totals as JSON, to standard output unless -o names a file")
        ->check(CLI::IsMember({"text", "json"}))
        ->type_name("text|json");
    command->add_flag("--json", options->json, "The same as --format json");
    command->add_flag("-q,--quiet", options->quiet, "No progress line on a terminal during an all-files run");
    command->add_option("PATH", options->file, "Crosstable file, or with --all-files the directory to walk")
        ->required();
    command->footer(
        "Files of a tree are taken directory by directory (the start, its subdirectories, then the subtree "
        "of each "
        "in turn), names in byte order; hidden, read-only and TIEBREAK.TXT files are passed over.\n"
        "Exit codes: 0 all files read, 1 some file stopped by a check or a parse error (its report section "
        "is "
        "still written) or its report failed, 2 usage error (also a report that would replace an input "
        "file), 3 the run itself failed (the report could not "
        "be "
        "written or the tree not listed).");
    command->callback([options, command, &io, &exitCode] {
        options->tiebreaksGiven = command->count("--tiebreak") > 0;
        options->roundsToCutGiven = command->count("--rounds-to-cut") > 0;
        options->outputGiven = command->count("--output") > 0;
        if (options->json && command->count("--format") > 0 && options->format != "json")
            throw CLI::ValidationError("--json",
                                       "--json asks for --format json, not --format " + options->format);
        // The JSON is always UTF-8: an encoding asked for would be silently ignored.
        if ((options->json || options->format == "json") && command->count("--encoding") > 0)
            throw CLI::ValidationError("--encoding", "the encoding is the text report's; JSON is UTF-8");
        if (options->allFiles) {
            std::error_code error;
            if (!std::filesystem::exists(options->file, error)) {
                throw CLI::ValidationError("PATH", "no such file or directory: " + options->file);
            }
        }
        exitCode = RunAnalyze(*options, io);
    });
}

}  // namespace tiebreak::cli
