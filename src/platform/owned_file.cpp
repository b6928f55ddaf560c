#include "platform/owned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace tiebreak {

namespace {

constexpr int kMaxLinkHops = 40;

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and tells whether the close succeeded (a delayed write error shows here).
    bool CloseChecked() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_;
};

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OwnedByUsOrRoot(const struct stat& info) {
    return info.st_uid == geteuid() || info.st_uid == 0;
}

bool OthersMayWrite(const struct stat& info) {
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A directory where nobody else can put a file of his under the name we read: ours or root's, and
// not writable by others unless the sticky bit keeps them from replacing what is not theirs.
bool DirectoryKeepsOthersOut(const std::string& directory) {
    struct stat info {};
    if (stat(directory.c_str(), &info) != 0) return false;
    return OwnedByUsOrRoot(info) && (!OthersMayWrite(info) || (info.st_mode & S_ISVTX) != 0);
}

// The path that a chain of symbolic links ends at; the path itself when it is no link. Nothing
// when the chain is too long or a link cannot be read.
std::optional<std::string> FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::nullopt;
        target.resize(static_cast<size_t>(length));
        path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
    }
    return std::nullopt;
}

// Whether only this user (or root) could have put the file open on `fd` at `path`: the file itself,
// the directory it was found in, and for a symbolic link the link and the directory of its target.
bool OnlyOwnerCouldWrite(int fd, const std::string& path) {
    struct stat file {};
    if (fstat(fd, &file) != 0 || !OwnedByUsOrRoot(file) || OthersMayWrite(file)) return false;
    if (!DirectoryKeepsOthersOut(DirectoryOf(path))) return false;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) return false;
    if (!S_ISLNK(link.st_mode)) return true;
    if (!OwnedByUsOrRoot(link)) return false;
    const auto target = FollowLinks(path);
    return target && DirectoryKeepsOthersOut(DirectoryOf(*target));
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A new file beside `target` under a name no other process uses: two programs saving in the same
// directory at once never write into each other's file.
std::optional<std::pair<std::string, int>> CreateUniqueBeside(const std::string& target) {
    std::random_device seed;
    std::mt19937_64 random(static_cast<uint64_t>(seed()) << 32 ^ seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%ld.%016llx", static_cast<long>(getpid()),
                      static_cast<unsigned long long>(random()));
        const std::string temp = DirectoryOf(target) + "/." + NameOf(target) + suffix;
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return std::make_pair(temp, fd);
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Makes a finished rename survive a crash of the machine.
void SyncDirectory(const std::string& directory) {
    Descriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) fsync(dir.get());
}

}  // namespace

std::optional<OwnedFileText> ReadOwnedFile(const std::string& path) {
    // Not blocking on the open keeps a FIFO under this name from holding the program.
    Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    OwnedFileText result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        result.text.append(buffer, static_cast<size_t>(n));
    }
    result.onlyOwnerCouldWrite = OnlyOwnerCouldWrite(fd.get(), path);
    return result;
}

ReplaceStatus ReplaceOwnedFile(const std::string& path, std::string_view text) {
    const auto target = FollowLinks(path);
    if (!target) return ReplaceStatus::Failed;
    struct stat old {};
    const bool hasOld = stat(target->c_str(), &old) == 0;
    if (hasOld && !S_ISREG(old.st_mode)) return ReplaceStatus::Failed;
    if (hasOld && (old.st_mode & S_IWUSR) == 0) return ReplaceStatus::ReadOnly;
    auto created = CreateUniqueBeside(*target);
    if (!created) return ReplaceStatus::Failed;
    const std::string& temp = created->first;
    Descriptor fd(created->second);
    if (hasOld) {
        // Owner first: a change of owner clears set-id bits that the mode then restores.
        if (fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Only root may give the file away; anyone else keeps it as his own.
        }
        fchmod(fd.get(), old.st_mode & 07777);
    }
    const bool written = WriteAll(fd.get(), text) && fsync(fd.get()) == 0;
    if (!fd.CloseChecked() || !written || rename(temp.c_str(), target->c_str()) != 0) {
        unlink(temp.c_str());
        return ReplaceStatus::Failed;
    }
    SyncDirectory(DirectoryOf(*target));
    return ReplaceStatus::Replaced;
}

}  // namespace tiebreak
