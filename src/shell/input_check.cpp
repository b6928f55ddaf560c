#include "shell/input_check.h"

#include <sys/stat.h>

#include "platform/text_encoding.h"
#include "shell/analysis_run.h"

namespace tiebreak {

std::optional<std::string> MissingInputText(const std::string& fileText, bool allFiles,
                                            const std::string& appPath) {
    if (fileText.empty() || fileText == InitialFileText) return std::nullopt;
    const SplitPath split = SplitInputPath(fileText, appPath);
    struct stat info {};
    if (allFiles) {
        const std::string folder = split.directory.empty() ? std::string("/") : split.directory;
        if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return std::nullopt;
        return "The folder " + Utf8ToCp1252(folder) + " does not exist.";
    }
    const std::string file = JoinPath(split.directory, split.fileName);
    if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return std::nullopt;
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return Utf8ToCp1252(file) + " is a folder. Tick \"All files\" to analyse the files in it.";
    }
    return "The file " + Utf8ToCp1252(file) + " does not exist.";
}

}  // namespace tiebreak
