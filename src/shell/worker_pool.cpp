#include "shell/worker_pool.h"

#include <algorithm>
#include <utility>

namespace tiebreak {

WorkerPool::WorkerPool(size_t count, unsigned jobs, Analyse analyse)
    : count_(count),
      window_(static_cast<size_t>(jobs) * kFilesAheadPerWorker),
      gather_(std::max<size_t>(window_ / 2, 1)),
      analyse_(std::move(analyse)),
      slots_(window_),
      ready_(window_, 0) {
    threads_.reserve(jobs);
    for (unsigned j = 0; j < jobs; ++j) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

FileResult WorkerPool::Take(size_t index) {
    FileResult result;
    bool wake = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (ready_[index % window_] == 0) {
            // The files up to awaited_ lie within the window, so the workers reach them all
            // without another take.
            awaited_ = std::min(index + gather_, count_) - 1;
            waiting_ = true;
            // Gathering saves wake-ups on small files; a file that is in while the ones after it
            // take long is handed on within one wait, so progress and cancelling do not lag.
            while (!resultReady_.wait_for(lock, kGatherWait, [&] { return Gathered(); })) {
                if (ready_[index % window_] != 0) break;
            }
            waiting_ = false;
        }
        result = std::move(slots_[index % window_]);
        ready_[index % window_] = 0;
        taken_ = index + 1;
        wake = idle_ > 0;
    }
    // Workers wait only when the window is full; most takes have nobody to wake.
    if (wake) workAvailable_.notify_all();
    return result;
}

bool WorkerPool::Gathered() const {
    return ready_[taken_ % window_] != 0 && ready_[awaited_ % window_] != 0;
}

void WorkerPool::Work() {
    AnalysisWorker worker;
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++idle_;
            workAvailable_.wait(lock, [&] { return stop_ || next_ >= count_ || next_ < taken_ + window_; });
            --idle_;
            if (stop_ || next_ >= count_) return;
            index = next_++;
        }
        std::vector<std::string> messages;
        RecordingMessages recorder(messages);
        FileResult result = analyse_(worker, index, recorder);
        result.messages = std::move(messages);
        bool awaited = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slots_[index % window_] = std::move(result);
            ready_[index % window_] = 1;
            awaited = waiting_ && Gathered();
        }
        // Only the calling thread waits for results, and only until the files it waits for are in.
        if (awaited) resultReady_.notify_one();
    }
}

}  // namespace tiebreak
