#include "shell/study_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "output/study_file.h"

namespace tiebreak {

namespace {

class RecordedMessages : public Messages {
  public:
    void show(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

std::string Trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool Listed(std::vector<FileIdentity>& seen, const FileIdentity& identity) {
    if (identity.inode == 0) return false;
    if (std::find(seen.begin(), seen.end(), identity) != seen.end()) return true;
    seen.push_back(identity);
    return false;
}

}  // namespace

void StudyObserver::filesListed(int) {}
void StudyObserver::fileDone(int, int, const BatchFile&, const std::vector<std::string>&) {}

std::vector<BatchFile> StudyFiles(const std::vector<std::string>& paths, std::string& problem) {
    std::vector<BatchFile> files;
    std::vector<FileIdentity> seen;
    for (const std::string& given : paths) {
        const std::string path = Trimmed(given);
        const FileAttributes attributes = GetFileAttributes(path);
        if (!attributes.exists) {
            problem = "no such file or directory: " + given;
            return {};
        }
        if (attributes.isDirectory) {
            std::vector<std::string> directories;
            try {
                CollectDirectories(path == "/" ? std::string() : path, directories);
            } catch (const RunError& error) {
                problem = "cannot list the tree " + given + ": " +
                          (error.failure == RunFailure::TooManyDirectories
                               ? std::string("too many directories")
                               : std::string(std::strerror(error.systemError)));
                return {};
            }
            const BatchPlan plan = ListBatchFiles(directories, std::string());
            if (plan.failureName) {
                problem =
                    "cannot list " + plan.failure.directory + ": " + std::strerror(plan.failure.systemError);
                return {};
            }
            for (const BatchFile& file : plan.files) {
                if (!Listed(seen, file.identity)) files.push_back(file);
            }
            continue;
        }
        const SplitPath split = SplitInputPath(path, ".");
        if (!Listed(seen, attributes.identity))
            files.push_back({split.directory, split.fileName, attributes.identity});
    }
    return files;
}

StudyResult RunStudy(const StudyRequest& request, StudyObserver& observer, const std::atomic<bool>& cancel) {
    std::string problem;
    const std::vector<BatchFile> files = StudyFiles(request.paths, problem);
    if (!problem.empty()) return {StudyOutcome::Failed, StudyTable(request.options), problem};
    return RunStudyOnFiles(request, files, observer, cancel);
}

StudyResult RunStudyOnFiles(const StudyRequest& request, const std::vector<BatchFile>& files,
                            StudyObserver& observer, const std::atomic<bool>& cancel) {
    StudyResult result{StudyOutcome::Completed, StudyTable(request.options), {}};
    const int count = static_cast<int>(files.size());
    observer.filesListed(count);
    std::mutex mutex;
    std::atomic<size_t> next{0};
    int done = 0;
    bool cancelled = false;
    // Counts are whole numbers and their sums do not depend on the order: each worker keeps its own
    // table and the tables are added at the end.
    auto work = [&](StudyTable& table) {
        AnalysisWorker worker;
        while (true) {
            if (cancel.load()) {
                const std::lock_guard<std::mutex> lock(mutex);
                cancelled = true;
                return;
            }
            const size_t k = next.fetch_add(1);
            if (k >= files.size()) return;
            RecordedMessages messages;
            const FileStudy file = StudyFile(*worker.model, worker.workspace, request.options, messages,
                                             files[k].directory, files[k].name);
            table.AddFile(file);
            const std::lock_guard<std::mutex> lock(mutex);
            observer.fileDone(++done, count, files[k], messages.texts);
        }
    };
    const size_t jobs =
        std::clamp<size_t>(request.jobs, 1, std::min<size_t>(MaxJobs, std::max<size_t>(files.size(), 1)));
    std::vector<StudyTable> tables(jobs, StudyTable(request.options));
    std::vector<std::thread> threads;
    for (size_t j = 1; j < jobs; ++j) threads.emplace_back(work, std::ref(tables[j]));
    work(tables[0]);
    for (std::thread& thread : threads) thread.join();
    for (const StudyTable& table : tables) result.table.Add(table);
    if (cancelled) result.outcome = StudyOutcome::Cancelled;
    return result;
}

}  // namespace tiebreak
