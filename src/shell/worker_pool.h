// Worker threads that analyse the files of a batch ahead of the thread that writes the report.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/file_analysis.h"

namespace tiebreak {

// Each worker thread has its own model and workspace and records the messages of every file; the
// calling thread takes the results in file order, so the report and the messages come out as one
// thread would write them. A file's result is held until it is taken, so at most a few files per
// worker are ahead of the report: memory does not grow with the batch. The few let a worker go on
// while the report is written, without a hand-over of the threads for every file.
class WorkerPool {
  public:
    // `analyse` turns file `index` into its result on a worker thread, with that thread's worker and
    // a recorder for its messages.
    using Analyse = std::function<FileResult(AnalysisWorker& worker, size_t index, Messages& messages)>;

    WorkerPool(size_t count, unsigned jobs, Analyse analyse);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // Waits for file `index` and hands over its result. Files are taken in order from 0.
    FileResult Take(size_t index);

  private:
    void Work();
    // Whether the files from taken_ to awaited_ that the waiting thread needs are in (under the lock).
    bool Gathered() const;

    static constexpr size_t kFilesAheadPerWorker = 8;
    // How long the calling thread gathers files after the one it takes is in.
    static constexpr std::chrono::milliseconds kGatherWait{5};

    const size_t count_;
    const size_t window_;  // files in flight beyond the last one taken
    // Files the calling thread waits for at once when the next one is not in: each wait costs a
    // switch of threads, which would otherwise come with every file.
    const size_t gather_;
    const Analyse analyse_;

    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable resultReady_;
    size_t next_ = 0;
    size_t taken_ = 0;
    unsigned idle_ = 0;     // workers waiting for room in the window
    bool waiting_ = false;  // the calling thread waits for files taken_..awaited_
    size_t awaited_ = 0;
    bool stop_ = false;
    std::vector<FileResult> slots_;
    std::vector<char> ready_;
    std::vector<std::thread> threads_;
};

}  // namespace tiebreak
