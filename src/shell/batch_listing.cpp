#include "shell/batch_listing.h"

#include <cerrno>

#include "model/text_util.h"
#include "shell/run_error.h"

namespace tiebreak {

namespace {

bool IsHidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

bool HasExtension(const std::string& name, std::string_view extension) {
    return name.size() > extension.size() &&
           EqualsIgnoringAsciiCase(std::string_view(name).substr(name.size() - extension.size()), extension);
}

// Crosstables are text files; a FIDE TRF keeps its own extensions (what a file holds is decided
// by its content, not by its name).
bool HasInputExtension(const std::string& name) {
    return HasExtension(name, ".TXT") || HasExtension(name, ".TRF") || HasExtension(name, ".TRFX");
}

// The attribute test of a listed entry; `attributes` receives what the file system said.
bool IsAnalysedEntry(const std::string& directory, const std::string& name, FileAttributes& attributes) {
    if (IsHidden(name) || !HasInputExtension(name) || EqualsIgnoringAsciiCase(name, ReportFileName))
        return false;
    attributes = GetFileAttributes(JoinPath(directory, name));
    return attributes.isOrdinaryFile && !attributes.readOnly;
}

}  // namespace

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory == "/") return directory + name;
    // Built in one piece: the listing joins a path for every entry.
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path.append(directory).append(1, '/').append(name);
    return path;
}

bool IsAnalysedEntry(const std::string& directory, const std::string& name) {
    FileAttributes attributes;
    return IsAnalysedEntry(directory, name, attributes);
}

void CollectDirectories(const std::string& directory, std::vector<std::string>& directoryList, size_t limit) {
    if (directoryList.empty()) directoryList.push_back(directory);
    const size_t mark = directoryList.size();
    std::vector<DirectoryEntry> entries;
    if (ListDirectory(directory, entries) == ListingStatus::Failed)
        throw RunError{RunFailure::DirectoryUnlisted, directory, errno};
    for (const DirectoryEntry& entry : entries) {
        if (!entry.isDirectory || IsHidden(entry.name)) continue;
        if (directoryList.size() >= limit)
            throw RunError{RunFailure::TooManyDirectories, directoryList[0], 0};
        directoryList.push_back(JoinPath(directory, entry.name));
    }
    // The listing of this directory is complete before any recursion; directories that the
    // recursion appends are not visited again by this loop.
    const size_t end = directoryList.size();
    for (size_t k = mark; k < end; ++k) {
        const std::string child = directoryList[k];
        CollectDirectories(child, directoryList, limit);
    }
}

BatchPlan ListBatchFiles(const std::vector<std::string>& directoryList, const std::string& inputFileName,
                         const FileIdentity& report) {
    BatchPlan plan;
    std::vector<DirectoryEntry> entries;
    for (size_t k = 0; k < directoryList.size(); ++k) {
        const std::string& directory = directoryList[k];
        if (ListDirectory(directory, entries) == ListingStatus::Failed) {
            // The current name is still the input's name before the first listing, and empty once a
            // listing has been exhausted.
            plan.failure = {directory, errno};
            plan.failureName = k == 0 ? inputFileName : std::string();
            break;
        }
        for (const DirectoryEntry& entry : entries) {
            FileAttributes attributes;
            if (entry.isDirectory || !IsAnalysedEntry(directory, entry.name, attributes)) continue;
            if (report.inode != 0 && attributes.identity == report) continue;
            plan.files.push_back({directory, entry.name, attributes.identity});
        }
    }
    return plan;
}

}  // namespace tiebreak
