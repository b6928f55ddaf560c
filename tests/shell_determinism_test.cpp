// A batch gives the same report whatever number of workers reads it, run after run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/analysis_run.h"
#include "shell_support.h"
#include "support/mixed_files.h"
#include "support/recording_messages.h"

namespace tiebreak {
namespace {

using testing::MixedFiles;
using testing::NamedFile;

using RecordedMessages = test::RecordingMessages;

class QuietObserver : public RunObserver {
  public:
    bool showReport(const std::string&) override { return true; }
};

// The mixed files in several directories, in an order that differs from one directory to the
// next, so that each file follows different neighbours on every worker.
void WriteMixedTree(const test::TempDir& tree) {
    const std::vector<NamedFile> files = MixedFiles();
    size_t shift = 0;
    for (const char* dir : {"", "a/", "a/b/", "c/"}) {
        for (size_t i = 0; i < files.size(); ++i) {
            const NamedFile& file = files[(i + shift) % files.size()];
            tree.write(std::string(dir) + (i < 10 ? "0" : "") + std::to_string(i) + "_" + file.name,
                       file.bytes);
        }
        shift += 7;
    }
}

TEST(ShellDeterminismTest, OneTwoAndEightJobsGiveByteIdenticalReports) {
    test::TempDir tree;
    WriteMixedTree(tree);
    std::string first;
    std::string firstMessages;
    for (int repetition = 0; repetition < 3; ++repetition) {
        for (unsigned jobs : {1U, 2U, 8U}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs) + ", repetition " + std::to_string(repetition));
            test::TempDir out;
            RecordedMessages messages;
            QuietObserver observer;
            AnalysisSession session;
            AnalysisRequest request;
            request.directory = tree.str();
            request.fileName = "ignored.txt";
            request.allFiles = true;
            request.reportPath = out.str() + "/TIEBREAK.TXT";
            request.selection = Selection::FromIds({2, 11, 20, 21, 18, 19, 22, 3});
            request.options.UnplayedAsAverage = repetition == 1;
            request.jobs = jobs;
            const RunResult result = RunAnalysis(session, request, messages, observer);
            EXPECT_EQ(result.outcome, RunOutcome::Completed);
            EXPECT_EQ(result.filesAnalysed, static_cast<int>(4 * MixedFiles().size()));
            std::string joined;
            for (const std::string& text : messages.shown) joined += text + "\n";
            const std::string report = test::ReadWhole(out.path() / "TIEBREAK.TXT");
            ASSERT_NE(report.find("Total statistics for all"), std::string::npos);
            if (jobs == 1) {
                first = report;
                firstMessages = joined;
            } else {
                EXPECT_EQ(report, first);
                EXPECT_EQ(joined, firstMessages);
            }
        }
    }
}

}  // namespace
}  // namespace tiebreak
