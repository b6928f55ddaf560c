#include "shell/analysis_run.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "input/crosstable_reader.h"
#include "model/text_util.h"
#include "output/report_figures.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "shell/report_output.h"
#include "shell/worker_pool.h"

namespace tiebreak {

void RunObserver::fileStarted(int, int, const std::string&, const std::string&) {}
void RunObserver::fileFinished(int, int, const std::string&, const std::string&) {}
bool RunObserver::cancelRequested() {
    return false;
}
bool RunObserver::showReport(const std::string&) {
    return true;
}

std::string AppPath() {
    return ProgramDirectory();
}

SplitPath SplitInputPath(const std::string& text, const std::string& appPath) {
    SplitPath split;
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) {
        split.directory = appPath;
        split.fileName = text;
    } else {
        split.directory = text.substr(0, slash);
        split.fileName = text.substr(slash + 1);
    }
    if (split.directory == "/") split.directory.clear();
    return split;
}

bool OutputFileInUse(const std::string& reportPath) {
    return OutputProblem(reportPath) != 0;
}

std::string ReportIsInputText(const std::string& report, const std::string& input) {
    return "The report " + EscapeControls(report) + " is the input file " + EscapeControls(input) +
           ": the report would replace it. Choose another report file.";
}

namespace {

// The window's text for an error of the run: its fixed message and the run's current file name in
// upper case.
std::string RunErrorText(const std::string& fileName) {
    return std::string(RunErrorMessage) + UpperCp1252(FileNameToCp1252(fileName));
}

// The merging side of a run: takes every file's result in order into the report and the totals.
class RunState {
  public:
    RunState(const AnalysisRequest& request, Messages& messages, RunObserver& observer, ReportOutput& report,
             RunResult& result, std::string& currentName, std::vector<FileFigures>& figures)
        : request_(request),
          settings_{request.selection, request.options, !request.allFiles, request.figuresAsJson},
          messages_(messages),
          observer_(observer),
          report_(report),
          result_(result),
          currentName_(currentName),
          figures_(figures) {}

    // Merges file `index` (from 0) of `count`; false when the front end asks to stop.
    bool Merge(size_t index, size_t count, const BatchFile& file, FileResult& fileResult,
               bool replayMessages) {
        currentName_ = file.name;
        const int k = static_cast<int>(index + 1);
        const int n = static_cast<int>(count);
        if (replayMessages) {
            observer_.fileStarted(k, n, file.directory, file.name);
            for (const std::string& text : fileResult.messages) messages_.show(text);
        }
        if (fileResult.failed)
            throw RunError{RunFailure::AnalysisFailed, JoinPath(file.directory, file.name), 0};
        if (request_.figuresAsJson) {
            figures_.push_back({file.directory + "/" + file.name, fileResult.read, fileResult.report,
                                std::move(fileResult.figures)});
        } else {
            report_.append(fileResult.text);
        }
        fileResult.text = std::string();  // the section is in the report: hold nothing of it
        AddFileCounters(fileResult.counters, file);
        result_.filesAnalysed += 1;
        if (fileResult.read != ReadStatus::Read || fileResult.report != ReportStatus::Written)
            result_.filesStopped += 1;
        observer_.fileFinished(k, n, file.directory, file.name);
        return !(request_.allFiles && observer_.cancelRequested());
    }

    // One file after the other on the calling thread, messages shown as they come.
    bool RunInOrder(AnalysisWorker& worker, const std::vector<BatchFile>& files, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            currentName_ = files[i].name;
            observer_.fileStarted(static_cast<int>(i + 1), static_cast<int>(count), files[i].directory,
                                  files[i].name);
            // The figures as data take the place of the sections: these are made and dropped.
            ReportSink* sink = request_.figuresAsJson ? nullptr : &report_;
            FileResult fileResult =
                AnalyseFile(worker, settings_, files[i].directory, files[i].name, messages_, sink);
            if (!Merge(i, count, files[i], fileResult, false)) return false;
        }
        return true;
    }

    // The files analysed ahead on worker threads, merged in order on this one.
    bool RunOnWorkers(const std::vector<BatchFile>& files, size_t count, unsigned jobs) {
        WorkerPool pool(count, jobs,
                        [this, &files](AnalysisWorker& worker, size_t index, Messages& messages) {
                            return AnalyseFile(worker, settings_, files[index].directory, files[index].name,
                                               messages, nullptr);
                        });
        for (size_t i = 0; i < count; ++i) {
            FileResult fileResult = pool.Take(i);
            if (!Merge(i, count, files[i], fileResult, true)) return false;
        }
        return true;
    }

  private:
    // A total beyond 32 bits is an error of the run at the file that overflowed it.
    void AddFileCounters(const BatchCounters& counters, const BatchFile& file) {
        try {
            AddToBatchCounters(result_.totals, counters);
        } catch (const RunTimeError&) {
            throw RunError{RunFailure::TotalsOverflow, JoinPath(file.directory, file.name), 0};
        }
    }

    const AnalysisRequest& request_;
    const FileAnalysisSettings settings_;
    Messages& messages_;
    RunObserver& observer_;
    ReportOutput& report_;
    RunResult& result_;
    std::string& currentName_;
    std::vector<FileFigures>& figures_;
};

// The figures of the files done, with the totals when the run went through its listing.
std::string FiguresText(const AnalysisRequest& request, const RunResult& result,
                        std::vector<FileFigures>& files, bool complete) {
    RunFigures run;
    run.allFiles = request.allFiles;
    run.selection = request.selection;
    run.roundsToCut = RoundsToCutFromText(request.options.RoundsToCutText);
    run.unplayedAverage = request.options.UnplayedAsAverage;
    run.files = std::move(files);
    run.complete = complete;
    run.filesAnalysed = result.filesAnalysed;
    run.filesStopped = result.filesStopped;
    run.totals = result.totals;
    return ReportFiguresJson(run);
}

// A drive root has no name before its separator: the walk of "/" forms "/sub", never "//sub".
std::string WalkRoot(const std::string& directory) {
    return directory == "/" ? std::string() : directory;
}

class RunningGuard {
  public:
    explicit RunningGuard(AnalysisSession& session) : session_(session) { session_.running = true; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;
    ~RunningGuard() { session_.running = false; }

  private:
    AnalysisSession& session_;
};

// A run that ended before any file: only its outcome.
RunResult EndedAs(RunOutcome outcome) {
    RunResult result;
    result.outcome = outcome;
    return result;
}

std::string ReportLabel(const AnalysisRequest& request) {
    if (!request.reportLabel.empty()) return request.reportLabel;
    return request.reportStream != nullptr ? std::string("standard output") : request.reportPath;
}

// The files the run reads, known before anything is written.
BatchPlan PlanFiles(const AnalysisRequest& request) {
    if (!request.allFiles) {
        const FileAttributes input = GetFileAttributes(JoinPath(request.directory, request.fileName));
        BatchPlan plan;
        plan.files.push_back({request.directory, request.fileName, input.identity});
        return plan;
    }
    std::vector<std::string> directoryList;
    CollectDirectories(WalkRoot(request.directory), directoryList);
    return ListBatchFiles(directoryList, request.fileName);
}

// The first file of the plan that is the report itself (links followed), if any.
const BatchFile* FileThatIsTheReport(const AnalysisRequest& request, const BatchPlan& plan) {
    if (request.reportStream != nullptr) return nullptr;
    const FileAttributes report = GetFileAttributes(request.reportPath);
    if (!report.exists) return nullptr;
    for (const BatchFile& file : plan.files) {
        if (file.identity.inode != 0 && file.identity == report.identity) return &file;
    }
    return nullptr;
}

}  // namespace

RunResult RunAnalysis(AnalysisSession& session, const AnalysisRequest& request, Messages& messages,
                      RunObserver& observer) {
    if (session.running) return EndedAs(RunOutcome::AlreadyRunning);
    RunResult result;
    RunningGuard guard(session);
    if (request.allFiles && request.selection.SelectedCount == 0) {
        messages.show(std::string(NoTieMethodMessage));
        result.outcome = RunOutcome::NoTieMethod;
        return result;
    }
    if (request.reportStream == nullptr) {
        if (const int problem = OutputProblem(request.reportPath); problem != 0) {
            const RunError notWritten{RunFailure::ReportNotWritten, request.reportPath, problem};
            // The window's text names Excel; the second line gives the path and the system's reason.
            messages.show(request.commandLineMessages
                              ? CommandLineFailureText(notWritten, ReportLabel(request))
                              : std::string(OutputInUseMessage) + "\n" + WindowCauseLine(notWritten));
            result.outcome = RunOutcome::OutputFileInUse;
            return result;
        }
    }
    std::string currentName = request.fileName;
    auto fail = [&](const RunError& error) {
        const std::string cause = WindowCauseLine(error);
        messages.show(request.commandLineMessages ? CommandLineFailureText(error, ReportLabel(request))
                      : cause.empty()             ? RunErrorText(currentName)
                                                  : RunErrorText(currentName) + "\n" + cause);
        result.outcome = RunOutcome::Failed;
        return result;
    };

    BatchPlan plan;
    try {
        plan = PlanFiles(request);
    } catch (const RunError& error) {
        return fail(error);
    } catch (const std::exception&) {
        return fail(RunError{});
    }
    if (const BatchFile* input = FileThatIsTheReport(request, plan)) {
        messages.show(ReportIsInputText(ReportLabel(request), JoinPath(input->directory, input->name)));
        result.outcome = RunOutcome::ReportIsInput;
        return result;
    }

    std::optional<ReportOutput> report;
    try {
        report.emplace(request.reportPath, request.reportStream, request.reportUtf8);
    } catch (const RunError& error) {
        return fail(error);
    }
    std::optional<RunError> failure;
    bool cancelled = false;
    std::vector<FileFigures> figures;
    try {
        RunState state(request, messages, observer, *report, result, currentName, figures);
        if (!request.allFiles) {
            state.RunInOrder(session.worker, plan.files, 1);
        } else {
            const size_t count = std::min(plan.files.size(), static_cast<size_t>(MaxBatchFiles));
            const unsigned jobs = static_cast<unsigned>(
                std::min<size_t>({std::max(request.jobs, 1U), MaxJobs, std::max<size_t>(count, 1)}));
            const bool completed = jobs <= 1 ? state.RunInOrder(session.worker, plan.files, count)
                                             : state.RunOnWorkers(plan.files, count, jobs);
            if (!completed) {
                cancelled = true;
            } else if (plan.files.size() > count) {
                currentName = plan.files[count].name;  // the file that a 16-bit count cannot number
                throw RunError{RunFailure::TooManyFiles, request.directory, 0};
            } else if (plan.failureName) {
                currentName = *plan.failureName;
                throw RunError{RunFailure::DirectoryUnlisted, plan.failure.directory,
                               plan.failure.systemError};
            } else {
                currentName.clear();  // the listing is exhausted
                if (!request.figuresAsJson)
                    report->append(BatchTotalsText(request.selection, result.totals, result.filesAnalysed));
            }
        }
    } catch (const RunError& error) {
        failure = error;
    } catch (const std::exception&) {  // no thread or no memory for the batch: an error of the run too
        failure = RunError{};
    }
    if (request.figuresAsJson) {
        try {
            report->append(FiguresText(request, result, figures, !failure && !cancelled));
        } catch (const RunError& error) {
            if (!failure) failure = error;
        } catch (const std::exception&) {
            if (!failure) failure = RunError{};
        }
    }
    // What was written is the report, however the run ended.
    if (const int error = report->Close(); error != 0 && !failure)
        failure = RunError{RunFailure::ReportNotWritten, request.reportPath, error};
    if (failure) return fail(*failure);
    if (cancelled) {
        result.outcome = RunOutcome::Cancelled;
        return result;
    }
    const std::string shownPath = request.reportStream == nullptr ? request.reportPath : std::string();
    if (!observer.showReport(shownPath)) return fail(RunError{RunFailure::ReportNotShown, shownPath, 0});
    return result;
}

RunResult AnalyzeClicked(AnalysisSession& session, const WindowInputs& inputs, Messages& messages,
                         RunObserver& observer) {
    if (session.running) return EndedAs(RunOutcome::AlreadyRunning);
    if (inputs.fileText.empty() || inputs.fileText == InitialFileText) {
        messages.show(std::string(FileNameMissingMessage));
        return EndedAs(RunOutcome::FileNameMissing);
    }
    const std::string appPath = inputs.appPath.empty() ? AppPath() : inputs.appPath;
    const SplitPath split = SplitInputPath(inputs.fileText, appPath);
    AnalysisRequest request;
    request.directory = split.directory;
    request.fileName = split.fileName;
    request.allFiles = inputs.allFiles;
    request.reportPath =
        inputs.reportPath.empty() ? JoinPath(appPath, std::string(ReportFileName)) : inputs.reportPath;
    request.selection = inputs.selection;
    request.options = inputs.options;
    request.jobs = inputs.jobs;
    return RunAnalysis(session, request, messages, observer);
}

}  // namespace tiebreak
