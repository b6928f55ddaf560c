// Where a program installed for many users keeps each user's files: the report, the settings and
// the chooser's last directory, by the XDG base directory rules.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiebreak {

// Reads an environment variable; tests give their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
EnvironmentLookup ProcessEnvironment();

// The folder of this program's files inside each base directory.
inline constexpr std::string_view PlacesFolderName = "kalveron-tiebreak";
inline constexpr std::string_view LastDirectoryFileName = "last-directory";

enum class XdgBase { Data, Config, State };

// The user's base directory of that kind: the variable when it holds an absolute path, otherwise
// the default below $HOME. Empty when neither is known.
std::string XdgHome(XdgBase base, const EnvironmentLookup& env);

// The user's base directory followed by the system ones ($XDG_DATA_DIRS or $XDG_CONFIG_DIRS), in
// the order their files take precedence.
std::vector<std::string> XdgSearchDirectories(XdgBase base, const EnvironmentLookup& env);

// This program's folder in the user's base directory: XdgHome + "/kalveron-tiebreak", or empty.
std::string PlacesFolder(XdgBase base, const EnvironmentLookup& env);

// The report beside the program when its directory is writable (a build tree, a portable copy),
// otherwise in the user's data folder. Falls back to the program directory when no home is known.
std::string ChooseReportPath(const std::string& appPath, bool appPathWritable, const EnvironmentLookup& env);

// The directory of TIEBREAK.INI: the working directory when the file is there already, otherwise the
// user's config folder (the working directory when no home is known).
std::string ChooseSettingsDirectory(const std::string& workingDirectory, bool settingsFileThere,
                                    const EnvironmentLookup& env);

// ChooseReportPath and ChooseSettingsDirectory with the answers taken from the file system.
std::string ReportPathFor(const std::string& appPath, const EnvironmentLookup& env);
std::string SettingsDirectoryFor(const std::string& workingDirectory, const EnvironmentLookup& env);

// True when this process may create files in the directory.
bool DirectoryWritable(const std::string& directory);

// Creates the directory and its missing parents (new ones only for this user); false with the
// system's error text in `error` when it cannot.
bool MakeDirectories(const std::string& directory, std::string* error = nullptr);

// The last directory the file chooser was in, kept in the user's state folder; empty when none.
std::string ReadLastDirectory(const EnvironmentLookup& env);
bool SaveLastDirectory(const std::string& directory, const EnvironmentLookup& env);

}  // namespace tiebreak
