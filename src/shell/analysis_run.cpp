#include "shell/analysis_run.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

#include "methods/registry.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "report/text_format.h"

namespace tiebreak {

AnalysisWorker::AnalysisWorker() : model(std::make_unique<TournamentModel>()) {}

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

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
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

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory == "/") return directory + name;
    return directory + "/" + name;
}

bool OutputFileInUse(const std::string& xfilename) {
    return OutputProblem(xfilename) != 0;
}

std::string ReportIsInputText(const std::string& report, const std::string& input) {
    return "The report " + EscapeControls(report) + " is the input file " + EscapeControls(input) +
           ": the report would replace it. Choose another report file.";
}

std::string CommandLineFailureText(const RunError& failure, const std::string& reportLabel) {
    const std::string report = EscapeControls(reportLabel);
    const std::string path = EscapeControls(failure.path.empty() ? std::string("/") : failure.path);
    const std::string reason = failure.error != 0 ? std::string(": ") + std::strerror(failure.error) : "";
    switch (failure.failure) {
        case RunFailure::ReportNotWritten:
            return "cannot write " + report + reason;
        case RunFailure::DirectoryUnlisted:
            return "cannot list directory " + path + reason;
        case RunFailure::TooManyDirectories:
            return "more than " + std::to_string(MaxDirectories) + " directories in the tree of " + path;
        case RunFailure::TooManyFiles:
            return "more than " + std::to_string(MaxBatchFiles) + " files in the tree of " + path;
        case RunFailure::TotalsOverflow:
            return "the batch totals overflow at " + path;
        case RunFailure::AnalysisFailed:
            return "the analysis of " + path + " failed" + reason;
        case RunFailure::Unknown:
            break;
    }
    return "the run failed" + reason;
}

namespace {

// True when the bytes form whole UTF-8 sequences: a lead byte, then its continuation bytes.
bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = lead <= 0xEF ? 3 : 0;
        } else if (lead >= 0xC2) {
            length = 2;
        } else if (lead >= 0x80) {
            length = 0;
        }
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u) return false;
        }
        i += length;
    }
    return true;
}

// A Windows-1252 letter in upper case, as the system's upper-case conversion gives it.
char UpperCp1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<char>(b - 0x20);
    if (b == 0x9A || b == 0x9C || b == 0x9E) return static_cast<char>(b - 0x10);  // š œ ž
    if (b == 0xFF) return '\x9F';                                                 // ÿ
    return c;
}

// The run's error message. Messages carry Windows-1252 bytes while the name comes from the file
// system in UTF-8; a name that is not UTF-8 is taken as Windows-1252 already.
std::string RunErrorText(const std::string& fileName) {
    std::string name = IsUtf8(fileName) ? Utf8ToCp1252(fileName) : fileName;
    for (char& c : name) c = UpperCp1252(c);
    return std::string(RunErrorMessage) + name;
}

bool IsHidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

bool HasExtension(const std::string& name, std::string_view upperExtension) {
    return name.size() > upperExtension.size() &&
           UpperCase(std::string_view(name).substr(name.size() - upperExtension.size())) == upperExtension;
}

// Crosstables are text files; a FIDE TRF keeps its own extensions (what a file holds is decided
// by its content, not by its name).
bool HasInputExtension(const std::string& name) {
    return HasExtension(name, ".TXT") || HasExtension(name, ".TRF") || HasExtension(name, ".TRFX");
}

}  // namespace

void CollectDirectories(const std::string& directory, std::vector<std::string>& directoryList, size_t limit) {
    if (directoryList.empty()) directoryList.push_back(directory);
    const size_t mark = directoryList.size();
    std::vector<DirectoryEntry> entries;
    if (ListDirectory(directory, entries) == ListingStatus::Failed)
        throw RunError{RunFailure::DirectoryUnlisted, directory, errno};
    for (const DirectoryEntry& entry : entries) {
        if (!entry.isDirectory || IsHidden(entry.name)) continue;
        if (directoryList.size() >= limit)
            throw RunError{RunFailure::TooManyDirectories, directoryList[0], 0};
        directoryList.push_back(JoinPath(directory, entry.name));
    }
    // The listing of this directory is complete before any recursion; directories that the
    // recursion appends are not visited again by this loop.
    const size_t end = directoryList.size();
    for (size_t k = mark; k < end; ++k) {
        const std::string child = directoryList[k];
        CollectDirectories(child, directoryList, limit);
    }
}

namespace {

// The attribute test of a listed entry; `attributes` receives what the file system said.
bool IsAnalysedEntry(const std::string& directory, const std::string& name, FileAttributes& attributes) {
    if (IsHidden(name) || !HasInputExtension(name) || UpperCase(name) == ReportFileName) return false;
    attributes = GetFileAttributes(JoinPath(directory, name));
    return attributes.isOrdinaryFile && !attributes.readOnly;
}

}  // namespace

bool IsAnalysedEntry(const std::string& directory, const std::string& name) {
    FileAttributes attributes;
    return IsAnalysedEntry(directory, name, attributes);
}

BatchPlan ListBatchFiles(const std::vector<std::string>& directoryList, const std::string& inputFileName,
                         const FileIdentity& report) {
    BatchPlan plan;
    std::vector<DirectoryEntry> entries;
    for (size_t k = 0; k < directoryList.size(); ++k) {
        const std::string& directory = directoryList[k];
        if (ListDirectory(directory, entries) == ListingStatus::Failed) {
            // The current name is still the input's name before the first listing, and empty once a
            // listing has been exhausted.
            plan.failure = {directory, errno};
            plan.failureName = k == 0 ? inputFileName : std::string();
            break;
        }
        for (const DirectoryEntry& entry : entries) {
            FileAttributes attributes;
            if (entry.isDirectory || !IsAnalysedEntry(directory, entry.name, attributes)) continue;
            if (report.inode != 0 && attributes.identity == report) continue;
            plan.files.push_back({directory, entry.name, attributes.identity});
        }
    }
    return plan;
}

std::string BatchTotalsText(const Selection& selection, const BatchCounters& totals, int filesAnalysed) {
    const int64_t p = totals.TotalPredicted;
    const int64_t n = totals.TotalNotPredicted;
    const int64_t dp = totals.TotalDirectPredicted;
    const int64_t dn = totals.TotalDirectNotPredicted;
    const int64_t d = totals.TotalDraws;
    auto count = [](int64_t value) { return TrimmedNumber(static_cast<double>(value)); };
    auto percent = [](int64_t part, int64_t whole) {
        return static_cast<double>(100 * part) / static_cast<double>(whole);
    };

    std::string text = "\r\n";
    for (int k = 1; k <= selection.SelectedCount; ++k) {
        const std::string label = TiebreakLabel(selection.SelectedTiebreaks[static_cast<size_t>(k)]);
        const std::string name = label.size() >= 2 ? label.substr(1, label.size() - 2) : std::string();
        text += TrimmedNumber(k) + ". " + name + "\r\n";
    }
    text += "\r\n";
    text += "Total statistics for all " + count(filesAnalysed) + " files:\r\n";
    if (p + n < 1) {
        text += "   No predictions could be made\r\n";
        return text;
    }
    std::string predicted =
        "   Predicted (" + count(p) + "/" + count(p + n) + ") = " + TrimmedNumber(percent(p, p + n)) + "%";
    if (dp + dn >= 1) {
        PadRightInPlace(predicted, 60);
        predicted += "Direct prediction: (" + count(dp) + "/" + count(dp + dn) +
                     ") = " + TrimmedNumber(percent(dp, dp + dn)) + "%";
    }
    text += predicted + "\r\n";
    if (dp + dn >= 1) {
        text += std::string(60, ' ') + "Draw % last round: (" + count(d) + "/" + count(dp + dn + d) +
                ") = " + StandardNumber(percent(d, dp + dn + d)) + "%\r\n";
    }
    return text;
}

namespace {

// The report of the run, written as it is produced: to the command line's stdout as it is, or
// through an OutputFile (a new file that takes the target's place at Close). Any failure is an error
// of the run itself.
class ReportWriter : public ReportSink {
  public:
    explicit ReportWriter(const AnalysisRequest& request)
        : stream_(request.reportStream), utf8_(request.reportUtf8) {
        if (stream_ != nullptr) return;
        if (const int error = output_.Open(request.reportPath); error != 0)
            throw RunError{RunFailure::ReportNotWritten, request.reportPath, error};
    }
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;
    ~ReportWriter() override = default;

    void Append(std::string_view report) override {
        if (report.empty() || closed_) return;
        const std::string converted = utf8_ ? AsUtf8WithLf(report) : std::string();
        const std::string_view text = utf8_ ? std::string_view(converted) : report;
        if (text.empty()) return;
        int error = 0;
        if (stream_ != nullptr) {
            if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size())
                error = errno != 0 ? errno : EIO;
        } else {
            error = output_.Write(text);
        }
        if (error != 0) throw RunError{RunFailure::ReportNotWritten, std::string(), error};
    }
    // Ends the report: what was written is the report, also after a failure part-way. Returns the
    // errno of a failure, 0 when all went well.
    int Close() {
        if (closed_) return 0;
        if (pendingCr_) {
            pendingCr_ = false;
            closing_ = true;
            Append("\r");  // a CR that no LF followed stays as it was
        }
        closed_ = true;
        if (stream_ == nullptr) return output_.Commit();
        errno = 0;
        if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) return errno != 0 ? errno : EIO;
        return 0;
    }

  private:
    // The Windows-1252 report text as UTF-8, CR LF as LF; a CR at the end of one piece waits for
    // the next, which may start with its LF.
    std::string AsUtf8WithLf(std::string_view text) {
        std::string crlf;
        if (pendingCr_) crlf += '\r';
        crlf.append(text);
        pendingCr_ = !crlf.empty() && crlf.back() == '\r' && !closing_;
        if (pendingCr_) crlf.pop_back();
        std::string lf;
        lf.reserve(crlf.size());
        for (size_t i = 0; i < crlf.size(); ++i) {
            if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') continue;
            lf += crlf[i];
        }
        return Cp1252ToUtf8(lf);
    }

    std::FILE* stream_ = nullptr;
    bool utf8_ = false;
    bool pendingCr_ = false;
    bool closing_ = false;
    OutputFile output_;
    bool closed_ = false;
};

class RecordingMessages : public Messages {
  public:
    explicit RecordingMessages(std::vector<std::string>& texts) : texts_(texts) {}
    void show(const std::string& text) override { texts_.push_back(text); }

  private:
    std::vector<std::string>& texts_;
};

// What the analysis of one file leaves for the run.
struct FileResult {
    ReadStatus read = ReadStatus::Read;
    ReportStatus report = ReportStatus::Written;
    bool failed = false;  // an exception escaped the analysis: an error of the run
    std::string text;
    BatchCounters counters;
    std::vector<std::string> messages;
};

// The section goes to `sink` as it is produced, or without one into the result's text.
void AnalyseFile(AnalysisWorker& worker, const AnalysisRequest& request, const std::string& directory,
                 const std::string& name, Messages& messages, FileResult& result, ReportSink* sink) {
    try {
        worker.model->ClearForNextFile();
        const ReadContext read{*worker.model, worker.workspace, request.selection, request.options, messages};
        result.read = ReadInputFile(read, directory, name);
        const ReportContext report{*worker.model, request.selection, !request.allFiles, result.counters,
                                   messages};
        result.report = sink != nullptr ? ReportFile(report, directory, name, *sink)
                                        : ReportFile(report, directory, name, result.text);
    } catch (const std::exception&) {
        result.failed = true;
    }
}

void AddCounters(BatchCounters& totals, const BatchCounters& file, const std::string& path) {
    auto add = [&path](int32_t& total, int32_t value) {
        const int64_t sum = static_cast<int64_t>(total) + value;
        if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
            throw RunError{RunFailure::TotalsOverflow, path, 0};
        total = static_cast<int32_t>(sum);
    };
    add(totals.TotalPredicted, file.TotalPredicted);
    add(totals.TotalNotPredicted, file.TotalNotPredicted);
    add(totals.TotalDirectPredicted, file.TotalDirectPredicted);
    add(totals.TotalDirectNotPredicted, file.TotalDirectNotPredicted);
    add(totals.TotalDraws, file.TotalDraws);
}

// The merging side of a run: takes every file's result in order into the report and the totals.
class RunState {
  public:
    RunState(const AnalysisRequest& request, Messages& messages, RunObserver& observer, ReportWriter& report,
             RunResult& result, std::string& currentName)
        : request_(request),
          messages_(messages),
          observer_(observer),
          report_(report),
          result_(result),
          currentName_(currentName) {}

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
        report_.Append(fileResult.text);
        fileResult.text = std::string();  // the section is in the report: hold nothing of it
        AddCounters(result_.totals, fileResult.counters, JoinPath(file.directory, file.name));
        result_.filesAnalysed += 1;
        if (fileResult.read != ReadStatus::Read || fileResult.report != ReportStatus::Written)
            result_.filesStopped += 1;
        observer_.fileFinished(k, n, file.directory, file.name);
        return !(request_.allFiles && observer_.cancelRequested());
    }

    // One file after the other on the calling thread, messages shown as they come.
    bool RunInOrder(AnalysisWorker& worker, const std::vector<BatchFile>& files, size_t count) {
        FileResult fileResult;
        for (size_t i = 0; i < count; ++i) {
            currentName_ = files[i].name;
            observer_.fileStarted(static_cast<int>(i + 1), static_cast<int>(count), files[i].directory,
                                  files[i].name);
            fileResult.text.clear();
            fileResult.counters = {};
            fileResult.failed = false;
            AnalyseFile(worker, request_, files[i].directory, files[i].name, messages_, fileResult, &report_);
            if (!Merge(i, count, files[i], fileResult, false)) return false;
        }
        return true;
    }

    bool RunOnWorkers(const std::vector<BatchFile>& files, size_t count, unsigned jobs);

  private:
    const AnalysisRequest& request_;
    Messages& messages_;
    RunObserver& observer_;
    ReportWriter& report_;
    RunResult& result_;
    std::string& currentName_;
};

// Worker threads analyse files ahead, each with its own model and workspace, recording the
// messages of every file; the calling thread takes the results in file order, so the report and
// the messages come out as one thread would write them. A file's section is held until it is taken,
// so at most one file per worker is ahead of the report: memory does not grow with the batch.
class WorkerPool {
  public:
    WorkerPool(const AnalysisRequest& request, const std::vector<BatchFile>& files, size_t count,
               unsigned jobs)
        : request_(request),
          files_(files),
          count_(count),
          window_(jobs),
          slots_(window_),
          ready_(window_, 0) {
        threads_.reserve(jobs);
        for (unsigned j = 0; j < jobs; ++j) threads_.emplace_back([this] { Work(); });
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        workAvailable_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // Waits for file `index` and hands over its result.
    FileResult Take(size_t index) {
        FileResult result;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            resultReady_.wait(lock, [&] { return ready_[index % window_] != 0; });
            result = std::move(slots_[index % window_]);
            ready_[index % window_] = 0;
            taken_ = index + 1;
        }
        workAvailable_.notify_all();
        return result;
    }

  private:
    void Work() {
        AnalysisWorker worker;
        for (;;) {
            size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                workAvailable_.wait(lock,
                                    [&] { return stop_ || next_ >= count_ || next_ < taken_ + window_; });
                if (stop_ || next_ >= count_) return;
                index = next_++;
            }
            FileResult result;
            RecordingMessages messages(result.messages);
            AnalyseFile(worker, request_, files_[index].directory, files_[index].name, messages, result,
                        nullptr);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                slots_[index % window_] = std::move(result);
                ready_[index % window_] = 1;
            }
            resultReady_.notify_all();
        }
    }

    const AnalysisRequest& request_;
    const std::vector<BatchFile>& files_;
    const size_t count_;
    const size_t window_;  // files in flight beyond the last one taken

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable resultReady_;
    size_t next_ = 0;
    size_t taken_ = 0;
    bool stop_ = false;
    std::vector<FileResult> slots_;
    std::vector<char> ready_;
    std::vector<std::thread> threads_;
};

bool RunState::RunOnWorkers(const std::vector<BatchFile>& files, size_t count, unsigned jobs) {
    WorkerPool pool(request_, files, count, jobs);
    for (size_t i = 0; i < count; ++i) {
        FileResult fileResult = pool.Take(i);
        if (!Merge(i, count, files[i], fileResult, true)) return false;
    }
    return true;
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

}  // namespace

namespace {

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
    RunResult result;
    if (session.running) {
        result.outcome = RunOutcome::AlreadyRunning;
        return result;
    }
    RunningGuard guard(session);
    if (request.allFiles && request.selection.SelectedCount == 0) {
        messages.show(std::string(NoTieMethodMessage));
        result.outcome = RunOutcome::NoTieMethod;
        return result;
    }
    if (request.reportStream == nullptr) {
        if (const int problem = OutputProblem(request.reportPath); problem != 0) {
            messages.show(request.commandLineMessages ? CommandLineFailureText({RunFailure::ReportNotWritten,
                                                                                request.reportPath, problem},
                                                                               ReportLabel(request))
                                                      : std::string(OutputInUseMessage));
            result.outcome = RunOutcome::OutputFileInUse;
            return result;
        }
    }
    std::string currentName = request.fileName;
    auto fail = [&](const RunError& error) {
        messages.show(request.commandLineMessages ? CommandLineFailureText(error, ReportLabel(request))
                                                  : RunErrorText(currentName));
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

    std::optional<ReportWriter> report;
    try {
        report.emplace(request);
    } catch (const RunError& error) {
        return fail(error);
    }
    std::optional<RunError> failure;
    bool cancelled = false;
    try {
        RunState state(request, messages, observer, *report, result, currentName);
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
                throw RunError{RunFailure::DirectoryUnlisted, plan.failure.directory, plan.failure.error};
            } else {
                currentName.clear();  // the listing is exhausted
                report->Append(BatchTotalsText(request.selection, result.totals, result.filesAnalysed));
            }
        }
    } catch (const RunError& error) {
        failure = error;
    } catch (const std::exception&) {  // no thread or no memory for the batch: an error of the run too
        failure = RunError{};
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
    if (!observer.showReport(shownPath)) return fail(RunError{});
    return result;
}

RunResult AnalyzeClicked(AnalysisSession& session, const WindowInputs& inputs, Messages& messages,
                         RunObserver& observer) {
    RunResult result;
    if (session.running) {
        result.outcome = RunOutcome::AlreadyRunning;
        return result;
    }
    if (inputs.fileText.empty() || inputs.fileText == InitialFileText) {
        messages.show(std::string(FileNameMissingMessage));
        result.outcome = RunOutcome::FileNameMissing;
        return result;
    }
    const std::string appPath = inputs.appPath.empty() ? AppPath() : inputs.appPath;
    const SplitPath split = SplitInputPath(inputs.fileText, appPath);
    AnalysisRequest request;
    request.directory = split.directory;
    request.fileName = split.fileName;
    request.allFiles = inputs.allFiles;
    request.reportPath = JoinPath(appPath, std::string(ReportFileName));
    request.selection = inputs.selection;
    request.options = inputs.options;
    request.jobs = inputs.jobs;
    return RunAnalysis(session, request, messages, observer);
}

}  // namespace tiebreak
