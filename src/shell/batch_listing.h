// The files of an all-files run: the directory tree walked in a fixed order and the entries that
// are analysed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tiebreak {

inline constexpr std::string_view ReportFileName = "TIEBREAK.TXT";
inline constexpr int MaxDirectories = 10000;  // slots of the directory list
inline constexpr int MaxBatchFiles = 32767;   // files of one batch (a 16-bit count)

// The directory + "/" + name of a file of the run ("" + "/" + name for the root).
std::string JoinPath(const std::string& directory, const std::string& name);

// Appends `directory` and every directory below it to `directoryList`: the root, its children,
// then the subtree of each child in turn. Hidden directories and symbolic links are not walked;
// within a directory names are taken in byte order. Throws RunError beyond `limit` directories or when
// a directory exists but cannot be listed. `limit` is the number of slots (tests pass a smaller one).
void CollectDirectories(const std::string& directory, std::vector<std::string>& directoryList,
                        size_t limit = MaxDirectories);

// A *.txt entry (extension in any letter case) is analysed when it is not hidden, is an ordinary
// file (also through a symbolic link), has its owner write bit set and is not TIEBREAK.TXT in any
// letter case.
bool IsAnalysedEntry(const std::string& directory, const std::string& name);

struct BatchFile {
    std::string directory;
    std::string name;
    FileIdentity identity = {};
};
// The error of a directory that cannot be listed (set with failureName).
struct BatchListingFailure {
    std::string directory;
    int systemError = 0;
};
// The files of a batch in order. A directory that cannot be listed ends the listing there; the
// run analyses the files found before it and then takes its error path with `failureName`.
struct BatchPlan {
    std::vector<BatchFile> files;
    std::optional<std::string> failureName;
    BatchListingFailure failure;
};
// `report` is the identity of the report being written, which is never read as a crosstable.
BatchPlan ListBatchFiles(const std::vector<std::string>& directoryList, const std::string& inputFileName,
                         const FileIdentity& report = {});

}  // namespace tiebreak
