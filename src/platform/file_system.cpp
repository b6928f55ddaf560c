#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

namespace tiebreak {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// "dir/" for a directory, "/" for the root, so that a name can be appended.
std::string JoinDirectory(const std::string& directory) {
    return directory == "/" ? directory : directory + "/";
}

bool IsRealDirectory(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_UNKNOWN) return false;
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return S_ISDIR(info.st_mode);
}

}  // namespace

ListingStatus ListDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    const std::string path = directory.empty() ? std::string("/") : directory;
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    if (!dir) return errno == ENOENT ? ListingStatus::NotFound : ListingStatus::Failed;
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") entries.push_back({name, IsRealDirectory(dir.get(), entry)});
        errno = 0;
    }
    if (errno != 0) return ListingStatus::Failed;
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return ListingStatus::Listed;
}

FileAttributes GetFileAttributes(const std::string& path) {
    FileAttributes attributes;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return attributes;
    attributes.identity = {static_cast<unsigned long long>(info.st_dev),
                           static_cast<unsigned long long>(info.st_ino)};
    attributes.exists = true;
    attributes.isDirectory = S_ISDIR(info.st_mode);
    attributes.isOrdinaryFile = S_ISREG(info.st_mode);
    attributes.readOnly = (info.st_mode & S_IWUSR) == 0;
    return attributes;
}

FileIdentity IdentityOfOpenFile(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0) return {};
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

namespace {

constexpr int kMaxLinks = 40;
constexpr size_t kOutputBuffer = size_t{1} << 16;

std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A number no other process is likely to draw. The kernel's generator is asked directly:
// std::random_device probes the processor first, which costs a virtual machine more than a short run.
unsigned long RandomNumber() {
    unsigned long value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) return value;
    // Without entropy yet, the clock still varies between processes; O_EXCL settles any clash.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(now.tv_sec) << 30);
}

}  // namespace

std::string ResolveLinks(const std::string& path, int& error) {
    error = 0;
    std::string current = path;
    for (int k = 0; k < kMaxLinks; ++k) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            error = errno;
            return current;
        }
        target.resize(static_cast<size_t>(length));
        current = target.front() == '/' ? target : JoinDirectory(ParentOf(current)) + target;
    }
    error = ELOOP;
    return current;
}

int CreateUniqueFile(const std::string& target, std::string& name) {
    static std::atomic<unsigned long> counter{0};
    const std::string prefix = JoinDirectory(ParentOf(target)) + "." + BaseOf(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(RandomNumber()) + ".tmp";
        const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) return descriptor;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

int WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

int OutputProblem(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) return EISDIR;
        // A device or FIFO is not opened here: closing a FIFO would end its reader's input, and
        // opening some devices acts on them.
        return access(path.c_str(), W_OK) == 0 ? 0 : errno;
    }
    int error = 0;
    const std::string target = ResolveLinks(path, error);
    if (error != 0) return error;
    if (stat(target.c_str(), &info) == 0) {
        // Opened without emptying: a read-only or locked report is in use.
        const int descriptor = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) return errno;
        close(descriptor);
    } else if (errno != ENOENT) {
        return errno;
    }
    std::string probe;
    const int descriptor = CreateUniqueFile(target, probe);
    if (descriptor < 0) return errno;
    close(descriptor);
    unlink(probe.c_str());
    return 0;
}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
}

int OutputFile::Open(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        descriptor_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        return descriptor_ < 0 ? errno : 0;
    }
    int error = 0;
    target_ = ResolveLinks(path, error);
    if (error != 0) return error;
    const bool existed = stat(target_.c_str(), &info) == 0;
    if (!existed && errno != ENOENT) return errno;
    descriptor_ = CreateUniqueFile(target_, temporary_);
    if (descriptor_ < 0) {
        temporary_.clear();
        return errno;
    }
    if (existed) {
        // The new report takes the place of the old one with its permissions and, where allowed, owner.
        if (fchown(descriptor_, info.st_uid, info.st_gid) != 0) {
            // Only the superuser may give a file away; the bits are kept all the same.
        }
        if (fchmod(descriptor_, info.st_mode & 07777) != 0) return errno;
    }
    buffer_.reserve(kOutputBuffer);
    return 0;
}

int OutputFile::Flush() {
    const int error = WriteAll(descriptor_, buffer_);
    buffer_.clear();
    return error;
}

int OutputFile::Write(std::string_view bytes) {
    if (descriptor_ < 0) return EBADF;
    if (buffer_.size() + bytes.size() > kOutputBuffer) {
        if (const int error = Flush(); error != 0) return error;
        if (bytes.size() >= kOutputBuffer) return WriteAll(descriptor_, bytes);
    }
    buffer_.append(bytes);
    return 0;
}

int OutputFile::Commit() {
    if (descriptor_ < 0) return EBADF;
    // No fsync: the rename alone keeps a killed run from leaving half a report, and a report can be
    // made again, unlike the settings.
    int error = Flush();
    if (close(descriptor_) != 0 && error == 0) error = errno;
    descriptor_ = -1;
    if (temporary_.empty()) return error;
    // What was written takes the target's place even after a failure part-way.
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        if (error == 0) error = errno;
        return error;  // the destructor removes the temporary file
    }
    temporary_.clear();
    return error;
}

std::string ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    const std::filesystem::path directory = exe.parent_path();
    return directory.empty() ? std::string("/") : directory.string();
}

}  // namespace tiebreak
