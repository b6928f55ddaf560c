// The file system facilities the analysis run stands on: directory listing and file attributes,
// in the place of the Windows listing by pattern and its attribute bits.
#pragma once

#include <string>
#include <vector>

namespace tiebreak {

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;  // a directory itself; a symbolic link to one is not
};

enum class ListingStatus {
    Listed,
    NotFound,  // no such directory: nothing to list
    Failed,    // it exists but cannot be listed
};

// The entries of `directory` ("" is the root) other than "." and "..", in byte order of their names.
ListingStatus ListDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries);

// Which file a path leads to: two paths with the same identity are the same file.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileAttributes {
    FileIdentity identity;
    bool exists = false;
    bool isDirectory = false;     // after following symbolic links
    bool isOrdinaryFile = false;  // a regular file, after following symbolic links
    bool readOnly = false;        // the owner's write bit is clear
};

// The attributes of the file a path leads to (symbolic links followed).
FileAttributes GetFileAttributes(const std::string& path);

// The identity of an open file.
FileIdentity IdentityOfOpenFile(int descriptor);

// The directory of the running program: no trailing '/', except the root "/".
std::string ProgramDirectory();

}  // namespace tiebreak
