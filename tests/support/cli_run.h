// The command line run in-process: what it wrote to each stream and its exit code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tiebreak::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `tiebreak` with the words of `arguments` (split at blanks; no quoting) in `directory`, which
// is the working directory for the call and left again after it.
CliRun RunTiebreak(const std::filesystem::path& directory, const std::string& arguments);

// The same with the words as they are, in the current working directory.
CliRun RunTiebreak(const std::vector<std::string>& args);

}  // namespace tiebreak::test
