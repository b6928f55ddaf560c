/*
 * Checks a POSIX process starter and a helper that runs a command for its output. Each fixture
 * test works in its own temporary directory and writes small shell scripts there as viewers. The
 * starter must pass arguments straight to the program without a shell, return null when the
 * program cannot start, and send a request to end to a running viewer. Closing a viewer that has
 * already exited must be harmless.
 */
#include "platform/posix_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tiebreak {
namespace {

namespace fs = std::filesystem;

class PosixProcessTest : public ::testing::Test {
  protected:
    // The directory is named after the running test, so tests never share files. It is removed
    // both before and after each test.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("posix_process_test_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Script(const std::string& name, const std::string& body) {
        const fs::path path = dir_ / name;
        // The script is marked 0755 so the starter can execute it directly through its "#!/bin/sh"
        // line.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        chmod(path.c_str(), 0755);
        return path.string();
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits for a file the child writes, at most five seconds.
    static bool WaitFor(const fs::path& path) {
        // 500 tries of 10 ms each. The size check waits past the moment the child has created the
        // file but not yet written to it.
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(path) && fs::file_size(path) > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    fs::path dir_;
};

TEST_F(PosixProcessTest, ArgumentsReachTheProgramVerbatimWithoutAShell) {
    const fs::path out = dir_ / "args.txt";
    // The program's own name holds a space. The script prints each argument it receives on its own
    // line.
    const std::string program = Script("my viewer", "printf '%s\\n' \"$@\" > \"" + out.string() + "\"\n");
    PosixProcessStarter starter;
    // If a shell parsed this argument, the semicolon and the command substitution would create the
    // pwned files. "pwned" is checked in the current directory, where such a touch would run.
    const std::string tricky = (dir_ / "a b; touch pwned $(touch pwned2)").string();
    auto viewer = starter.start(program, {tricky});
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(WaitFor(out));
    EXPECT_EQ(Read(out), tricky + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "pwned2"));
}

// An empty path, a missing file and a script without execute permission all give a null viewer.
TEST_F(PosixProcessTest, ProgramsThatCannotStartGiveNothing) {
    PosixProcessStarter starter;
    EXPECT_EQ(starter.start("", {"x"}), nullptr);
    EXPECT_EQ(starter.start((dir_ / "missing").string(), {"x"}), nullptr);
    std::ofstream(dir_ / "not-executable") << "#!/bin/sh\n";
    EXPECT_EQ(starter.start((dir_ / "not-executable").string(), {}), nullptr);
}

TEST_F(PosixProcessTest, CloseAsksTheRunningViewerToEnd) {
    const fs::path ready = dir_ / "ready";
    const fs::path closed = dir_ / "closed";
    // The script writes "closed" only from its TERM trap. The file appearing shows that
    // requestClose delivered SIGTERM to the child.
    const std::string program =
        Script("viewer", "trap 'echo closed > \"" + closed.string() + "\"; exit 0' TERM\necho up > \"" +
                             ready.string() + "\"\nwhile :; do sleep 0.05; done\n");
    PosixProcessStarter starter;
    auto viewer = starter.start(program, {"doc"});
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(WaitFor(ready));
    viewer->requestClose();
    EXPECT_TRUE(WaitFor(closed));
}

TEST_F(PosixProcessTest, ClosingAViewerThatEndedByItselfDoesNothing) {
    const fs::path done = dir_ / "done";
    const std::string program = Script("quick", "echo done > \"" + done.string() + "\"\n");
    PosixProcessStarter starter;
    auto viewer = starter.start(program, {});
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(WaitFor(done));
    // The pause lets the finished child exit before requestClose is called twice and the viewer is
    // destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    viewer->requestClose();  // must neither fail nor reach another process
    viewer->requestClose();
    viewer.reset();
    SUCCEED();
}

TEST(RunForOutput, GivesStandardOutputOfASuccessfulCommand) {
    // echo joins its arguments with spaces. A command that exits with nonzero status, or cannot be
    // run at all, gives nullopt.
    EXPECT_EQ(RunForOutput("echo", {"text/plain", "a b"}), std::optional<std::string>("text/plain a b\n"));
    EXPECT_EQ(RunForOutput("false", {}), std::nullopt);
    EXPECT_EQ(RunForOutput("/no/such/program", {}), std::nullopt);
}

}  // namespace
}  // namespace tiebreak
