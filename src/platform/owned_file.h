// Small files of the user's own that must be read only as he wrote them and replaced whole: reading
// one while telling whether someone else could have written it, and replacing one so that a crash or
// a second process never leaves it half-written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tiebreak {

struct OwnedFileText {
    std::string text;
    // False when a user other than this process's user (or root) owns the file, other users may
    // write it, or it was found in a directory where other users may create or replace files.
    bool onlyOwnerCouldWrite = false;
};

// Reads the ordinary file at `path` (symbolic links followed). Nothing when there is no ordinary
// file there or it cannot be read; a FIFO or device is never opened for reading.
std::optional<OwnedFileText> ReadOwnedFile(const std::string& path);

enum class ReplaceStatus {
    Replaced,
    ReadOnly,  // the file's owner write bit is clear: left as it is
    Failed,    // nothing could be written, or the file is not an ordinary file: left as it is
};

// Replaces the content of the file at `path` with `text`: a uniquely named new file in the same
// directory, flushed to the disk and renamed over the old one, which keeps its permission bits. A
// symbolic link is followed and stays a link to the replaced file.
ReplaceStatus ReplaceOwnedFile(const std::string& path, std::string_view text);

}  // namespace tiebreak
