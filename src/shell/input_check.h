// The check of the input text that the window makes before a run: a path that names nothing is
// said so at once, rather than by the reader's messages about a file it could not read.
#pragma once

#include <optional>
#include <string>

namespace tiebreak {

// The message for an input text whose file (or, for all files, whose folder) does not exist;
// nothing when it exists, and nothing for an empty text or "click me!", which the run itself
// answers. The message is in the messages' Windows-1252. A bare name is looked for in `appPath`, as the run
// does.
std::optional<std::string> MissingInputText(const std::string& fileText, bool allFiles,
                                            const std::string& appPath);

}  // namespace tiebreak
