// The study over files and directory trees: the files of every tree as an all-files run takes
// them, each file read once, spread over worker threads, counted into one table.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "output/study.h"
#include "shell/analysis_run.h"

namespace tiebreak {

struct StudyRequest {
    StudyOptions options;
    std::vector<std::string> paths;  // files and directory trees
    unsigned jobs = 1;               // worker threads (at most MaxJobs)
};

// What a front end learns while the study goes on. Calls come from the worker threads, one at a
// time (the run serialises them).
class StudyObserver {
  public:
    virtual ~StudyObserver() = default;
    // The files are listed: `count` will be read.
    virtual void filesListed(int count);
    // A file is counted; `messages` are what its reading showed.
    virtual void fileDone(int done, int count, const BatchFile& file,
                          const std::vector<std::string>& messages);
};

enum class StudyOutcome { Completed, Cancelled, Failed };

struct StudyResult {
    StudyOutcome outcome = StudyOutcome::Completed;
    StudyTable table;
    std::string problem;  // Failed: why, in words
};

// The files of the paths in order: a directory tree as an all-files run lists it, a file as it is;
// a file reached twice (by two paths, or links) is read once.
std::vector<BatchFile> StudyFiles(const std::vector<std::string>& paths, std::string& problem);

// Runs the study. `cancel` is read before each file is taken: a cancelled study ends after the
// files being read and keeps their counts.
StudyResult RunStudy(const StudyRequest& request, StudyObserver& observer, const std::atomic<bool>& cancel);

// The same on files already listed (by StudyFiles); request.paths is not used.
StudyResult RunStudyOnFiles(const StudyRequest& request, const std::vector<BatchFile>& files,
                            StudyObserver& observer, const std::atomic<bool>& cancel);

}  // namespace tiebreak
