// The key store of a Linux desktop: the text editor's key answers with the desktop's default
// application for text/plain, the PDF reader's key with the default for application/pdf.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_store.h"

namespace tiebreak {

// What the look-up reads from its surroundings, so that tests can give their own.
struct DesktopEnvironment {
    std::function<std::optional<std::string>(const std::string&)> variable;  // environment variable
    // Output of `xdg-mime query default MIME`; nothing when the command is missing or fails.
    std::function<std::optional<std::string>(const std::string& mimeType)> defaultApplication;

    static DesktopEnvironment FromProcess();
};

// The program of a desktop entry's Exec line when the line is the program followed by field
// codes only ("gedit %U"); nothing for anything more (extra arguments, a wrapper command).
std::optional<std::string> ExecProgram(std::string_view execLine);

// The Exec line of a desktop file's [Desktop Entry] group; nothing when it has none.
std::optional<std::string> DesktopEntryExec(std::string_view fileText);

class DesktopKeyStore final : public KeyStore {
  public:
    explicit DesktopKeyStore(DesktopEnvironment environment);

    std::optional<KeyValue> queryValue(uint32_t root, std::string_view keyPath,
                                       std::string_view valueName) const override;

    // The full path of the program that opens the MIME type: the desktop's default application,
    // else the first of the fallback programs found on the search path.
    std::optional<std::string> ProgramFor(const std::string& mimeType,
                                          const std::vector<std::string>& fallbacks) const;

    // The full path of an executable file named `name` (a path or a name on PATH).
    std::optional<std::string> FindExecutable(const std::string& name) const;

  private:
    std::optional<std::string> DesktopFilePath(const std::string& desktopId) const;

    DesktopEnvironment environment_;
};

}  // namespace tiebreak
