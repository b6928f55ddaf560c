#include "platform/desktop_key_store.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/text_util.h"
#include "platform/posix_process.h"

namespace tiebreak {

namespace {

namespace fs = std::filesystem;

// Graphical editors and readers that take a file as their one argument, tried in this order
// when the desktop names no default application.
const std::vector<std::string>& TextEditorFallbacks() {
    static const std::vector<std::string> names{"gnome-text-editor", "gedit", "kate", "kwrite",
                                                "mousepad",          "pluma", "xed",  "featherpad",
                                                "leafpad",           "geany"};
    return names;
}

const std::vector<std::string>& PdfReaderFallbacks() {
    static const std::vector<std::string> names{"evince",  "okular", "atril", "xreader", "qpdfview",
                                                "zathura", "mupdf",  "xpdf",  "epdfview"};
    return names;
}

std::string TrimWhiteSpace(std::string_view text) {
    return std::string(Trim(text, " \t\r\n"));
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ':')) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Splits an Exec line into arguments by the desktop entry quoting rules: double quotes group,
// a backslash inside quotes escapes the next character.
std::optional<std::vector<std::string>> SplitExec(std::string_view line) {
    std::vector<std::string> args;
    std::string current;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size()) {
                current += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) args.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) args.push_back(current);
    return args;
}

bool IsFieldCode(const std::string& arg) {
    return arg.size() == 2 && arg[0] == '%';
}

bool IsExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

DesktopEnvironment DesktopEnvironment::FromProcess() {
    DesktopEnvironment environment;
    environment.variable = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
    environment.defaultApplication = [](const std::string& mimeType) {
        return RunForOutput("xdg-mime", {"query", "default", mimeType});
    };
    return environment;
}

std::optional<std::string> ExecProgram(std::string_view execLine) {
    const auto args = SplitExec(execLine);
    if (!args || args->empty() || IsFieldCode(args->front())) return std::nullopt;
    for (size_t i = 1; i < args->size(); ++i) {
        if (!IsFieldCode((*args)[i])) return std::nullopt;
    }
    return args->front();
}

std::optional<std::string> DesktopEntryExec(std::string_view fileText) {
    LineSplitter lines(fileText);
    std::string_view rawLine;
    bool inEntry = false;
    while (lines.Next(rawLine)) {
        const std::string line = TrimWhiteSpace(rawLine);
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
        } else if (inEntry && line.starts_with("Exec")) {
            const auto equals = line.find('=');
            if (equals != std::string::npos && TrimWhiteSpace(line.substr(4, equals - 4)).empty()) {
                return TrimWhiteSpace(line.substr(equals + 1));
            }
        }
    }
    return std::nullopt;
}

DesktopKeyStore::DesktopKeyStore(DesktopEnvironment environment) : environment_(std::move(environment)) {}

std::optional<KeyValue> DesktopKeyStore::queryValue(uint32_t root, std::string_view keyPath,
                                                    std::string_view valueName) const {
    if (!valueName.empty()) return std::nullopt;
    std::optional<std::string> program;
    if (root == KeyRootLocalMachine && keyPath == WordpadKey) {
        program = ProgramFor("text/plain", TextEditorFallbacks());
    } else if (root == KeyRootCurrentUser && keyPath == AcrobatInstallPathKey) {
        program = ProgramFor("application/pdf", PdfReaderFallbacks());
    }
    if (!program) return std::nullopt;
    return KeyValue{KeyTypeString, *program};
}

std::optional<std::string> DesktopKeyStore::ProgramFor(const std::string& mimeType,
                                                       const std::vector<std::string>& fallbacks) const {
    if (environment_.defaultApplication) {
        if (const auto answer = environment_.defaultApplication(mimeType)) {
            const std::string desktopId = TrimWhiteSpace(*answer);
            if (const auto file = desktopId.empty() ? std::nullopt : DesktopFilePath(desktopId)) {
                std::ifstream in(*file, std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                if (const auto exec = DesktopEntryExec(text.str())) {
                    if (const auto program = ExecProgram(*exec)) {
                        if (const auto found = FindExecutable(*program)) return found;
                    }
                }
            }
        }
    }
    for (const std::string& name : fallbacks) {
        if (const auto found = FindExecutable(name)) return found;
    }
    return std::nullopt;
}

std::optional<std::string> DesktopKeyStore::FindExecutable(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (IsExecutableFile(name)) return name;
        return std::nullopt;
    }
    const auto path = environment_.variable ? environment_.variable("PATH") : std::nullopt;
    for (const std::string& dir : SplitList(path.value_or("/usr/local/bin:/usr/bin:/bin"))) {
        const fs::path candidate = fs::path(dir) / name;
        if (IsExecutableFile(candidate)) return candidate.string();
    }
    return std::nullopt;
}

// Desktop files live in the applications folder of the user's data directory and of every
// system data directory, the user's first.
std::optional<std::string> DesktopKeyStore::DesktopFilePath(const std::string& desktopId) const {
    if (desktopId.find('/') != std::string::npos) return std::nullopt;
    auto get = [this](const char* name) {
        return environment_.variable ? environment_.variable(name) : std::optional<std::string>();
    };
    std::vector<std::string> dirs;
    if (const auto home = get("XDG_DATA_HOME"); home && !home->empty()) {
        dirs.push_back(*home);
    } else if (const auto user = get("HOME"); user && !user->empty()) {
        dirs.push_back(*user + "/.local/share");
    }
    const auto system = get("XDG_DATA_DIRS");
    for (const std::string& dir :
         SplitList(system && !system->empty() ? *system : "/usr/local/share:/usr/share")) {
        dirs.push_back(dir);
    }
    for (const std::string& dir : dirs) {
        const fs::path candidate = fs::path(dir) / "applications" / desktopId;
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    return std::nullopt;
}

}  // namespace tiebreak
