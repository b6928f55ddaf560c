/*
 * Starts viewer and helper programs as child processes and reaps them without ever blocking on a
 * viewer. Each spawn goes through SpawnSetup, which gives the child an empty signal mask, default
 * handling for five signals and /dev/null as standard input. A viewer gets its own process group
 * and, where the kernel allows, a process handle for signalling. When a viewer object is destroyed
 * its id joins a list shared with the starter, and every start, destruction and starter teardown
 * reaps the listed children that have ended. RunForOutput instead waits for its child and collects
 * its standard output through a pipe.
 */
#include "platform/posix_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

// Passed to posix_spawnp so that each child gets this process's environment.
extern char** environ;

namespace tiebreak {

namespace {

// A process handle that stays bound to our child even after its id could be given to another
// process; -1 where the kernel has no such handles.
int OpenProcessHandle(pid_t pid) {
#ifdef SYS_pidfd_open
    // The syscall returns -1 on failure as well, so a caller sees -1 both where the call does not
    // exist and where it fails.
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

bool SignalThroughHandle(int handle, int signal) {
#ifdef SYS_pidfd_send_signal
    // False on any failure; requestClose does not look at the result.
    return syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0) == 0;
#else
    (void)handle;
    (void)signal;
    return false;
#endif
}

// True while our child has not ended; an ended child stays unreaped, so its id stays ours.
bool StillRunning(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves the child waitable, so this check never reaps it. An error, such as an id
    // that is not an unreaped child of ours, counts as not running, so no signal is sent.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    // With WNOHANG and no change of state the zero-initialised si_pid stays 0, which means the
    // child still runs.
    return info.si_pid == 0;
}

// Spawn settings destroyed once in the destructor, so copying is deleted.
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        // The child starts with no blocked signals, whatever this process blocks.
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        // Ignored dispositions survive exec, so these five are reset to their default action in
        // the child.
        for (int s : {SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        posix_spawnattr_setflags(&attributes, flags);
        // Standard input comes from /dev/null, so the child never reads from this program's input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    // Own process group, so that a terminal's interrupt to this program leaves the viewer alone.
    void OwnProcessGroup() {
        // A group id of 0 makes the child the leader of a new group named by its own id.
        posix_spawnattr_setpgroup(&attributes, 0);
        short flags = 0;
        // The current flags are read first, so the signal flags set in the constructor are kept.
        posix_spawnattr_getflags(&attributes, &flags);
        posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
    }

    // The program name is also argv[0], and posix_spawnp searches PATH when it contains no slash.
    pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments) {
        std::vector<std::string> all;
        all.reserve(arguments.size() + 1);
        all.push_back(program);
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers point into `all`, which must live until posix_spawnp returns.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // Any spawn error gives -1; on success the child's id is returned.
        if (posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) return -1;
        return pid;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

void ReapEnded(std::vector<int>& ending) {
    // waitpid returns 0 only for a child that is still running, which stays listed. It returns the
    // id once the child is reaped, or -1 for an error, and either removes the entry.
    std::erase_if(ending, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

class PosixViewer final : public ViewerProcess {
  public:
    PosixViewer(std::shared_ptr<std::vector<int>> ending, pid_t pid)
        : ending_(std::move(ending)), pid_(pid), handle_(OpenProcessHandle(pid)) {}
    PosixViewer(const PosixViewer&) = delete;
    PosixViewer& operator=(const PosixViewer&) = delete;
    ~PosixViewer() override {
        if (handle_ >= 0) close(handle_);
        // The viewer may go on after we let go of it; it is reaped once it has ended.
        ending_->push_back(pid_);
        // The viewer just added may already have ended, so it can be reaped at once.
        ReapEnded(*ending_);
    }

    void requestClose() override {
        if (handle_ >= 0) {
            SignalThroughHandle(handle_, SIGTERM);
        } else if (StillRunning(pid_)) {
            kill(pid_, SIGTERM);
        }
    }

  private:
    std::shared_ptr<std::vector<int>> ending_;
    pid_t pid_;
    int handle_;
};

PosixProcessStarter::~PosixProcessStarter() {
    // Children still running stay in the shared list, which the living viewers keep alive.
    ReapEnded(*ending_);
}

std::unique_ptr<ViewerProcess> PosixProcessStarter::start(const std::string& program,
                                                          const std::vector<std::string>& arguments) {
    // Each start first reaps viewers that were let go of and have ended since.
    ReapEnded(*ending_);
    if (program.empty()) return nullptr;
    SpawnSetup setup;
    setup.OwnProcessGroup();
    const pid_t pid = setup.Spawn(program, arguments);
    // Spawn returns -1 when the spawn fails, so any id of 0 or below yields nullptr.
    if (pid <= 0) return nullptr;
    return std::make_unique<PosixViewer>(ending_, pid);
}

std::optional<std::string> RunForOutput(const std::string& program,
                                        const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the child; the dup2 below gives it the write end as fd 1
    // only.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, pipeEnds[1], 1);
    // The helper's standard error is discarded; it stays in this process's group because
    // OwnProcessGroup is not called.
    posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = setup.Spawn(program, arguments);
    // The parent's write end must be closed before reading, or read would never see end of file.
    close(pipeEnds[1]);
    if (pid <= 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, or one that exited non-zero, yields nothing even when it wrote
    // output.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

}  // namespace tiebreak
