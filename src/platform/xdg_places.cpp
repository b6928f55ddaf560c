/*
 * Resolves the user's XDG base directories through an injectable environment lookup, then builds
 * this program's paths from them. Data, Config and State each take their variable when it is
 * absolute, otherwise a default below $HOME. The choosers fall back to the program's or working
 * directory when no home is known. MakeDirectories creates missing folders as 0700. The
 * last-directory file is read and replaced whole through the owned-file helpers, and its text is
 * ignored when another user could have written it.
 */
#include "platform/xdg_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/owned_file.h"

namespace tiebreak {

namespace {

std::string Variable(const EnvironmentLookup& env, const char* name) {
    // A missing lookup function, an unset variable and an empty value all give the empty string.
    if (!env) return {};
    return env(name).value_or(std::string());
}

std::string Join(const std::string& directory, std::string_view name) {
    // An empty directory gives the bare name, and a trailing slash is not doubled. Example:
    // Join("/home/a/", "x") is "/home/a/x".
    if (directory.empty() || directory.back() == '/') return directory + std::string(name);
    return directory + "/" + std::string(name);
}

// Example: "/usr/share::rel:/opt" gives {"/usr/share", "/opt"}.
std::vector<std::string> AbsoluteParts(const std::string& list) {
    std::vector<std::string> parts;
    std::stringstream stream(list);
    std::string part;
    while (std::getline(stream, part, ':')) {
        // Relative entries are invalid by the base directory rules and are ignored.
        if (!part.empty() && part.front() == '/') parts.push_back(part);
    }
    return parts;
}

// stat follows symbolic links, so a link to an ordinary file counts as one.
bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
    // The lookup reads the live environment at each call, not a copy taken now.
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

std::string XdgHome(XdgBase base, const EnvironmentLookup& env) {
    const char* variable = base == XdgBase::Data     ? "XDG_DATA_HOME"
                           : base == XdgBase::Config ? "XDG_CONFIG_HOME"
                                                     : "XDG_STATE_HOME";
    const std::string value = Variable(env, variable);
    // An empty or relative value is ignored and the $HOME default is used.
    if (!value.empty() && value.front() == '/') return value;
    const std::string home = Variable(env, "HOME");
    // Without an absolute $HOME no base directory is known, and callers fall back to their own
    // directory.
    if (home.empty() || home.front() != '/') return {};
    const char* below = base == XdgBase::Data     ? ".local/share"
                        : base == XdgBase::Config ? ".config"
                                                  : ".local/state";
    // Example: HOME=/home/a with Data gives "/home/a/.local/share".
    return Join(home, below);
}

std::vector<std::string> XdgSearchDirectories(XdgBase base, const EnvironmentLookup& env) {
    std::vector<std::string> dirs;
    if (std::string home = XdgHome(base, env); !home.empty()) dirs.push_back(std::move(home));
    // State has no system directories to search.
    if (base == XdgBase::State) return dirs;
    const bool data = base == XdgBase::Data;
    std::vector<std::string> system =
        AbsoluteParts(Variable(env, data ? "XDG_DATA_DIRS" : "XDG_CONFIG_DIRS"));
    // The defaults apply when the variable is unset, empty or holds only relative entries.
    if (system.empty()) system = AbsoluteParts(data ? "/usr/local/share:/usr/share" : "/etc/xdg");
    dirs.insert(dirs.end(), system.begin(), system.end());
    return dirs;
}

std::string PlacesFolder(XdgBase base, const EnvironmentLookup& env) {
    const std::string home = XdgHome(base, env);
    // Example: a config home of "/home/a/.config" gives "/home/a/.config/kalveron-tiebreak".
    return home.empty() ? std::string() : Join(home, PlacesFolderName);
}

std::string ChooseReportPath(const std::string& appPath, bool appPathWritable, const EnvironmentLookup& env) {
    // The data folder is consulted only when the program directory is not writable; an empty
    // folder then falls back to appPath.
    const std::string folder = appPathWritable ? std::string() : PlacesFolder(XdgBase::Data, env);
    return Join(folder.empty() ? appPath : folder, "TIEBREAK.TXT");
}

std::string ChooseSettingsDirectory(const std::string& workingDirectory, bool settingsFileThere,
                                    const EnvironmentLookup& env) {
    const std::string folder = settingsFileThere ? std::string() : PlacesFolder(XdgBase::Config, env);
    return folder.empty() ? workingDirectory : folder;
}

std::string ReportPathFor(const std::string& appPath, const EnvironmentLookup& env) {
    return ChooseReportPath(appPath, DirectoryWritable(appPath), env);
}

std::string SettingsDirectoryFor(const std::string& workingDirectory, const EnvironmentLookup& env) {
    // The working directory wins only when TIEBREAK.INI there is an ordinary file or a link to
    // one.
    return ChooseSettingsDirectory(workingDirectory, IsFile(Join(workingDirectory, "TIEBREAK.INI")), env);
}

bool DirectoryWritable(const std::string& directory) {
    // access checks the real user id; both write and search permission are needed to create a file
    // inside.
    return !directory.empty() && access(directory.c_str(), W_OK | X_OK) == 0;
}

bool MakeDirectories(const std::string& directory, std::string* error) {
    std::string path;
    std::stringstream stream(directory);
    std::string part;
    // An absolute path is built from "/", while a relative one stays relative because Join with an
    // empty path gives the part alone.
    if (!directory.empty() && directory.front() == '/') path = "/";
    while (std::getline(stream, part, '/')) {
        // Empty parts from "//" or a trailing slash are skipped.
        if (part.empty()) continue;
        path = Join(path, part);
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        // Only the user reads what the program keeps for him.
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            // The message names the first component that could not be made.
            if (error) *error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

std::string ReadLastDirectory(const EnvironmentLookup& env) {
    const std::string folder = PlacesFolder(XdgBase::State, env);
    if (folder.empty()) return {};
    const auto file = ReadOwnedFile(Join(folder, LastDirectoryFileName));
    // A file another user could have written counts as no file.
    if (!file || !file->onlyOwnerCouldWrite) return {};
    // Trailing CR and LF are stripped, including the newline that SaveLastDirectory appends.
    std::string text = file->text;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool SaveLastDirectory(const std::string& directory, const EnvironmentLookup& env) {
    const std::string folder = PlacesFolder(XdgBase::State, env);
    // An empty directory is never saved; the state folder is created first when it is missing.
    if (folder.empty() || directory.empty() || !MakeDirectories(folder)) return false;
    // ReadOnly and Failed both report false.
    return ReplaceOwnedFile(Join(folder, LastDirectoryFileName), directory + "\n") == ReplaceStatus::Replaced;
}

}  // namespace tiebreak
