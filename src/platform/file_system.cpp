#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

namespace tiebreak {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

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

std::string ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    const std::filesystem::path directory = exe.parent_path();
    return directory.empty() ? std::string("/") : directory.string();
}

}  // namespace tiebreak
