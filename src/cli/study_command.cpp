/*
 * The `study` subcommand reads a corpus of crosstable files and directory trees, or adds together
 * shard files written earlier, and prints one predictiveness table. CLI11 fills a shared
 * StudyCommandOptions, and the callback passes it to RunStudyCommand. Before any file is read,
 * RunStudyCommand checks both outputs, then runs RunStudyOnFiles with a StudyConsole that reports
 * each file on err. It writes the shard first and the table second. With --merge it goes to
 * RunMerge instead, which parses each shard and adds it to the first, rejecting any shard whose
 * options differ. Both outputs go through WriteOutput, where "-" means the console's out stream.
 */
#include "cli/study_command.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_console.h"
#include "cli/cli_support.h"
#include "output/study.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "shell/study_run.h"

namespace tiebreak::cli {

namespace {

// Filled by CLI11 from the command line; `by` must be a text ParseGrouping accepts, and an empty
// `partialOut` means no shard is written.
struct StudyCommandOptions {
    AnalysisOptions analysis;
    std::string format = "text";
    std::string output = "-";
    std::string by = "none";
    std::string partialOut;
    std::vector<std::string> merge;
    std::vector<std::string> paths;
    // Only stays 0 when -j is not given, since its check allows 1 to MaxJobs.
    unsigned jobs = 0;  // 0: one per core
};

// Every message is one line, prefixed with the command name.
void Say(std::ostream& err, const std::string& text) {
    err << "tiebreak study: " << text << '\n';
}

// Prints each file's messages with its path, as they come, and on a terminal the progress line an
// all-files analysis shows.
class StudyConsole : public StudyObserver {
  public:
    // The progress line is shown only when the caller reports err as a terminal; messages use the
    // same "tiebreak study" prefix as Say.
    StudyConsole(std::ostream& err, bool showProgress) : console_(err, "tiebreak study", showProgress) {}
    void fileDone(int done, int count, const BatchFile& file,
                  const std::vector<std::string>& messages) override {
        // Start, messages and finish are reported back to back in one call, so each file's
        // messages stay together under its own path.
        console_.fileStarted(done, count, file.directory, file.name);
        for (const std::string& text : messages) console_.show(text);
        console_.fileFinished(done, count, file.directory, file.name);
    }
    // RunStudyCommand calls this once, after the run and before any output is written.
    void Finish() { console_.Finish(); }

  private:
    BatchConsole console_;
};

StudyOptions OptionsOf(const StudyCommandOptions& options) {
    StudyOptions study;
    // The -t names become tiebreak ids; the Selection list is 1-based, so slots 1..SelectedCount
    // are copied. For example, two -t options fill slots 1 and 2.
    const Selection selection = SelectionFromNames(options.analysis.tiebreaks);
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        study.methods.push_back(selection.SelectedTiebreaks[static_cast<size_t>(k)]);
    }
    // With no -t, every id from 1 to TiebreakCount is studied, in id order.
    if (study.methods.empty()) {
        for (int id = 1; id <= TiebreakCount; ++id) study.methods.push_back(static_cast<uint8_t>(id));
    }
    study.roundsToCutText = options.analysis.roundsToCut;
    study.unplayedAverage = options.analysis.unplayedAverage;
    // The dereference relies on the --by check having limited the text to none, rounds, size or
    // kind.
    study.grouping = *ParseGrouping(options.by);
    return study;
}

// Writes `text` to `path` ("-": the output stream) through the same output file as the report: a
// regular file takes its place whole at the end, a device is written as it is. False after saying why.
bool WriteOutput(const std::string& path, const std::string& text, const Console& io) {
    // For "-", the result is the stream's state after the flush, so a failed console write returns
    // false without a message.
    if (path == "-") {
        io.out.write(text.data(), static_cast<std::streamsize>(text.size()));
        io.out.flush();
        return static_cast<bool>(io.out);
    }
    OutputFile file;
    // Open, Write and Commit run in turn, each only if the one before returned 0. The first
    // nonzero code is the one reported through strerror.
    int error = file.Open(path);
    if (error == 0) error = file.Write(text);
    if (error == 0) error = file.Commit();
    if (error != 0) Say(io.err, "cannot write " + EscapeControls(path) + ": " + std::strerror(error));
    return error == 0;
}

// Before anything is read: an output that cannot be written, or that is one of the files read.
bool OutputUsable(const std::string& path, const std::vector<BatchFile>& files, const Console& io,
                  int& exitCode) {
    // An empty path is an unset --partial-out, and "-" is the console; neither needs checking.
    if (path.empty() || path == "-") return true;
    // A nonzero errno-style code here makes it a run failure, not a usage error.
    if (const int problem = OutputProblem(path); problem != 0) {
        Say(io.err, "cannot write " + EscapeControls(path) + ": " + std::strerror(problem));
        exitCode = ExitRunFailed;
        return false;
    }
    const FileAttributes attributes = GetFileAttributes(path);
    // A path that does not exist yet cannot be one of the inputs.
    if (!attributes.exists) return true;
    for (const BatchFile& file : files) {
        // An input whose identity has inode 0 is passed over, so only a filled-in identity can
        // match the output's.
        if (file.identity.inode != 0 && file.identity == attributes.identity) {
            Say(io.err, "the output " + EscapeControls(path) + " is the input file " +
                            EscapeControls(file.directory + "/" + file.name) +
                            ": it would be replaced. Choose another file.");
            // Unlike an unwritable output, this is a usage error: choosing another name resolves
            // it.
            exitCode = ExitUsage;
            return false;
        }
    }
    return true;
}

// Names the first difference in the order methods, rounds to cut, unplayed rule, grouping. If the
// first three are equal, it assumes grouping differs, since it is only called after Add refused.
// `a` is the running total and `b` the refused shard. For example, --by size against --by rounds
// gives "--by size instead of --by rounds".
std::string OptionsDifference(const StudyOptions& a, const StudyOptions& b) {
    if (a.methods != b.methods) return "another list of tiebreaks";
    if (a.roundsToCutText != b.roundsToCutText) {
        return "rounds to cut '" + EscapeControls(b.roundsToCutText) + "' instead of '" +
               EscapeControls(a.roundsToCutText) + "'";
    }
    if (a.unplayedAverage != b.unplayedAverage) return "another unplayed-games rule";
    return "--by " + std::string(GroupingName(b.grouping)) + " instead of --by " +
           std::string(GroupingName(a.grouping));
}

// Shards are added in command-line order into the first one, and the first failure stops the run.
// An unreadable file is a run failure, while bad content or other options are usage errors.
// `merge` is never empty here, so `merged` is set after the loop.
int RunMerge(const StudyCommandOptions& options, StudyFormat format, const Console& io) {
    std::optional<StudyTable> merged;
    for (const std::string& path : options.merge) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // errno still holds the reason the open failed.
            Say(io.err, "cannot read the shard " + EscapeControls(path) + ": " + std::strerror(errno));
            return ExitRunFailed;
        }
        // The shard is read whole, in binary, before parsing.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        std::optional<StudyTable> shard = ParseStudyShard(text, error);
        if (!shard) {
            Say(io.err, EscapeControls(path) + " is not a study shard: " + error);
            return ExitUsage;
        }
        if (!merged) {
            // The first shard becomes the total, and its options are the reference that the
            // message below names through options.merge.front().
            merged = std::move(shard);
        } else if (!merged->Add(*shard)) {
            Say(io.err,
                "the shard " + EscapeControls(path) + " was made with other options than " +
                    EscapeControls(options.merge.front()) + " (" +
                    OptionsDifference(merged->options(), shard->options()) +
                    "): shards can only be added when they were made with the same -t, --rounds-to-cut, "
                    "--unplayed-average and --by");
            return ExitUsage;
        }
    }
    // The merged counts are written again as one shard, so merges can be chained. The shard is
    // written before the table, so a failed shard write leaves no table.
    if (!options.partialOut.empty() && !WriteOutput(options.partialOut, StudyShardJson(*merged), io))
        return ExitRunFailed;
    return WriteOutput(options.output, FormatStudy(*merged, format), io) ? ExitOk : ExitRunFailed;
}

int RunStudyCommand(const StudyCommandOptions& options, const Console& io) {
    // The dereference relies on the --format check allowing only text, csv or json.
    const StudyFormat format = *ParseStudyFormat(options.format);
    // Compares the two option texts as given.
    if (!options.partialOut.empty() && options.partialOut == options.output) {
        Say(io.err, "-o and --partial-out name the same file");
        return ExitUsage;
    }
    // --merge excludes PATH and the analysis options, so a merge reads no files and takes its
    // options from the shards.
    if (!options.merge.empty()) return RunMerge(options, format, io);
    StudyRequest request;
    request.options = OptionsOf(options);
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when the core count is unknown, and then one worker is used.
    request.jobs = options.jobs != 0 ? options.jobs : (cores != 0 ? cores : 1);
    std::string problem;
    // A non-empty problem stops the command before anything is checked or written.
    const std::vector<BatchFile> files = StudyFiles(options.paths, problem);
    if (!problem.empty()) {
        Say(io.err, EscapeControls(problem));
        return ExitRunFailed;
    }
    int exitCode = ExitOk;
    // Both outputs are checked before the run starts. Because of the short circuit, exitCode holds
    // the code from the first failing check.
    if (!OutputUsable(options.output, files, io, exitCode) ||
        !OutputUsable(options.partialOut, files, io, exitCode)) {
        return exitCode;
    }
    StudyConsole console(io.err, io.errIsTerminal);
    // Never set, so a command-line run always goes to the end.
    const std::atomic<bool> cancel{false};
    const StudyResult result = RunStudyOnFiles(request, files, console, cancel);
    console.Finish();
    if (!options.partialOut.empty() && !WriteOutput(options.partialOut, StudyShardJson(result.table), io)) {
        return ExitRunFailed;
    }
    if (!WriteOutput(options.output, FormatStudy(result.table, format), io)) return ExitRunFailed;
    // Stopped files still have their counts in the table; exit code 1 is given only after both
    // outputs are written.
    return result.table.total().filesStopped > 0 ? ExitFileStopped : ExitOk;
}

// An empty result means the text matched, which is how a CLI11 Validator passes a value. Otherwise
// it lists the choices, e.g. "must be one of text csv json".
std::string CheckChoice(const std::string& text, std::initializer_list<std::string_view> choices) {
    for (const std::string_view choice : choices) {
        if (text == choice) return {};
    }
    std::string message = "must be one of";
    for (const std::string_view choice : choices) message += " " + std::string(choice);
    return message;
}

}  // namespace

void AddStudyCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions) {
    // Shared with the callback, so the options live as long as the parser holds it.
    auto options = std::make_shared<StudyCommandOptions>();
    CLI::App* command = app.add_subcommand(
        "study",
        "For every tiebreak (default: all 22), the predictiveness totals an all-files run with that tiebreak "
        "alone would print, over every eligible file of the given files and trees, each read once; with 95% "
        "Wilson intervals, a ranking and paired counts");
    // The program's help only needs the name and the description.
    if (!withOptions) return;
    AddAnalysisOptions(*command, options->analysis);
    // One name per -t, so that the paths after it stay paths.
    command->get_option("--tiebreak")->allow_extra_args(false);
    command
        ->add_option("-j,--jobs", options->jobs,
                     "Worker threads (default: the number of cores); the table is the same for any number")
        ->check(CLI::Range(1U, static_cast<unsigned>(MaxJobs)))
        ->type_name("N");
    command->add_option("--format", options->format, "text (default), csv or json")
        ->check(CLI::Validator(
            [](std::string& v) {
                return CheckChoice(v, {"text", "csv", "json"});
            },
            "", "format"))
        ->type_name("text|csv|json");
    command->add_option("-o,--output", options->output, "Write the table to FILE (default '-': stdout)")
        ->type_name("FILE");
    command
        ->add_option("--by", options->by,
                     "Also break the table down by rounds, size (players in bands) or kind")
        ->check(CLI::Validator(
            [](std::string& v) {
                return CheckChoice(v, {"none", "rounds", "size", "kind"});
            },
            "", "by"))
        ->type_name("rounds|size|kind");
    command
        ->add_option("--partial-out", options->partialOut,
                     "Also write the raw counts of this run as a shard that --merge adds to others")
        ->type_name("FILE");
    auto* merge = command
                      ->add_option("--merge", options->merge,
                                   "Add shards written by --partial-out and print the table of them all; the "
                                   "options are the shards' own")
                      ->type_name("FILE...")
                      ->expected(1, -1);
    auto* paths = command->add_option("PATH", options->paths, "Crosstable files and directory trees to read");
    // CLI11 rejects --merge together with any of these options or with a PATH; -o, --format and
    // --partial-out may still be given.
    for (const char* excluded : {"--tiebreak", "--rounds-to-cut", "--unplayed-average", "--by", "--jobs"}) {
        merge->excludes(command->get_option(excluded));
    }
    merge->excludes(paths);
    command->footer(
        "Trees are walked as by analyze --all-files (hidden, read-only and TIEBREAK.TXT files are passed "
        "over); "
        "a file reached twice is read once.\n"
        "Exit codes: 0 all files read, 1 some file stopped by a check or a parse error (its counts are those "
        "an all-files run gives it), 2 usage error (also shards of other options), 3 the study failed (a "
        "path missing, an output not written).");
    // Runs after parsing succeeded. The check below is needed because neither PATH nor --merge is
    // required on its own.
    command->callback([options, &io, &exitCode] {
        if (options->merge.empty() && options->paths.empty()) {
            throw CLI::ValidationError("PATH", "give files or directories to read, or --merge with shards");
        }
        exitCode = RunStudyCommand(*options, io);
    });
}

}  // namespace tiebreak::cli
