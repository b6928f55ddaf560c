// The report file on disk: a new file renamed over the target at the end, devices and FIFOs written
// as they are, links followed, the in-use check that changes nothing.
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "shell_support.h"

namespace tiebreak {
namespace {

namespace fs = std::filesystem;
using test::ReadWhole;
using test::TempDir;

struct stat StatOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The names in a directory: a leftover temporary file shows here.
std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A character device of the test's own, standing in for /dev/null (1,3) or /dev/full (1,7), so that
// a fault can only ever remove the test's node. Empty when this system does not allow one.
std::string OwnDevice(const TempDir& dir, const std::string& name, unsigned minor) {
    const std::string path = dir.str() + "/" + name;
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return {};
    const int descriptor = open(path.c_str(), O_WRONLY);
    if (descriptor < 0) return {};  // a file system mounted without devices
    close(descriptor);
    return path;
}

TEST(OutputFile, ARegularFileIsReplacedOnlyAtCommitWithItsPermissions) {
    TempDir dir;
    const fs::path target = dir.write("report.txt", "old report");
    chmod(target.c_str(), 0640);
    const ino_t oldInode = StatOf(target).st_ino;
    OutputFile out;
    ASSERT_EQ(out.Open(target.string()), 0);
    ASSERT_EQ(out.Write("new "), 0);
    ASSERT_EQ(out.Write(std::string(200000, 'x')), 0);  // beyond the buffer: written through
    EXPECT_EQ(ReadWhole(target), "old report");         // nobody reads a half-written report
    EXPECT_EQ(Names(dir.path()).size(), 2U);            // the report and the new file beside it
    ASSERT_EQ(out.Commit(), 0);
    EXPECT_EQ(ReadWhole(target), "new " + std::string(200000, 'x'));
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0640U);
    EXPECT_NE(StatOf(target).st_ino, oldInode);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"report.txt"});
}

TEST(OutputFile, ANewReportGetsTheUsualPermissions) {
    TempDir dir;
    const mode_t mask = umask(022);
    {
        OutputFile out;
        ASSERT_EQ(out.Open(dir.str() + "/new.txt"), 0);
        ASSERT_EQ(out.Write("text"), 0);
        ASSERT_EQ(out.Commit(), 0);
    }
    umask(mask);
    EXPECT_EQ(ReadWhole(dir.path() / "new.txt"), "text");
    EXPECT_EQ(StatOf(dir.path() / "new.txt").st_mode & 07777, 0644U);
}

TEST(OutputFile, SymbolicLinksAreFollowedAndStay) {
    TempDir dir;
    const fs::path target = dir.write("real/report.txt", "old");
    dir.mkdir("links");
    fs::create_symlink("../real/report.txt", dir.path() / "links/one");  // relative, then a chain
    fs::create_symlink(dir.path() / "links/one", dir.path() / "two");
    fs::create_symlink("nothing_yet.txt", dir.path() / "dangling");
    for (const char* link : {"links/one", "two", "dangling"}) {
        SCOPED_TRACE(link);
        OutputFile out;
        ASSERT_EQ(out.Open((dir.path() / link).string()), 0);
        ASSERT_EQ(out.Write(link), 0);
        ASSERT_EQ(out.Commit(), 0);
        EXPECT_TRUE(fs::is_symlink(dir.path() / link));
        EXPECT_EQ(ReadWhole(dir.path() / link), link);
    }
    EXPECT_EQ(ReadWhole(target), "two");
    EXPECT_EQ(ReadWhole(dir.path() / "nothing_yet.txt"), "dangling");
}

TEST(OutputFile, ADeviceIsWrittenAsItIsAndStaysADevice) {
    TempDir dir;
    const std::string null = OwnDevice(dir, "null", 3);
    if (null.empty()) GTEST_SKIP() << "no device nodes here";
    const std::string viaLink = dir.str() + "/to_null";
    fs::create_symlink(null, viaLink);
    for (const std::string& path : {null, viaLink}) {
        OutputFile out;
        ASSERT_EQ(out.Open(path), 0);
        ASSERT_EQ(out.Write("discarded"), 0);
        ASSERT_EQ(out.Commit(), 0);
    }
    const struct stat info = StatOf(null);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(info.st_rdev, makedev(1, 3));
    EXPECT_TRUE(fs::is_symlink(viaLink));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"null", "to_null"}));

    // A full device: the failure is told, the device stays.
    const std::string full = OwnDevice(dir, "full", 7);
    ASSERT_FALSE(full.empty());
    OutputFile out;
    ASSERT_EQ(out.Open(full), 0);
    const int error = out.Write(std::string(100000, 'x'));
    EXPECT_EQ(error != 0 ? error : out.Commit(), ENOSPC);
    EXPECT_TRUE(S_ISCHR(StatOf(full).st_mode));
}

TEST(OutputFile, AFifoIsWrittenAsItIs) {
    TempDir dir;
    const std::string fifo = dir.str() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadWhole(fifo); });
    {
        OutputFile out;
        ASSERT_EQ(out.Open(fifo), 0);
        ASSERT_EQ(out.Write("through the pipe"), 0);
        ASSERT_EQ(out.Commit(), 0);
    }
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
}

TEST(OutputFile, AKilledWriterLeavesThePreviousReportWhole) {
    TempDir dir;
    const fs::path target = dir.write("report.txt", "previous report");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OutputFile out;
        if (out.Open(target.string()) != 0) _exit(1);
        for (int k = 0; k < 100; ++k) (void)out.Write(std::string(10000, 'n'));
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadWhole(target), "previous report");
    // An uncommitted file of a writer that ends normally is removed.
    {
        OutputFile out;
        ASSERT_EQ(out.Open((dir.path() / "other.txt").string()), 0);
        ASSERT_EQ(out.Write("never committed"), 0);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "other.txt"));
}

TEST(OutputProblem, ChecksWithoutChangingAnything) {
    TempDir dir;
    const fs::path old = dir.write("old.txt", "old text");
    EXPECT_EQ(OutputProblem(old.string()), 0);
    EXPECT_EQ(ReadWhole(old), "old text");
    EXPECT_EQ(OutputProblem(dir.str() + "/new.txt"), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "new.txt"));
    EXPECT_EQ(OutputProblem(dir.str() + "/missing/new.txt"), ENOENT);
    dir.mkdir("sub");
    EXPECT_EQ(OutputProblem(dir.str() + "/sub"), EISDIR);
    const std::string fifo = dir.str() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(OutputProblem(fifo), 0);  // no reader yet: the run's open waits for one
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"old.txt", "pipe", "sub"}));
    const std::string null = OwnDevice(dir, "null", 3);
    if (null.empty()) return;
    EXPECT_EQ(OutputProblem(null), 0);
    EXPECT_TRUE(S_ISCHR(StatOf(null).st_mode));
}

}  // namespace
}  // namespace tiebreak
