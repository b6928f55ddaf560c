// Desktop entries (*.desktop files): the keys that say how to start an application, and its Exec
// line turned into the argument vector for a list of files, by the Desktop Entry rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiebreak {

struct DesktopEntry {
    std::string exec;
    std::string tryExec;
    std::string name;
    std::string icon;
    std::string location;  // the file the entry was read from, for the %k field code
    bool terminal = false;
    bool hidden = false;  // Hidden=true: the entry counts as deleted
};

// Undoes the escapes of a string value: \s \n \t \r \\ (an unknown escape is kept as written).
std::string UnescapeStringValue(std::string_view value);

// The [Desktop Entry] group of a desktop file; nothing when the group or its Exec key is missing.
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view fileText, std::string location = {});

// The argument vector that opens `files`: quoting undone, field codes expanded (%f %u one file,
// %F %U all of them as separate arguments, %i the icon, %c the name, %k the location, %% a
// percent sign, the deprecated codes dropped). A line without a file field code gets the files
// appended. Nothing for an invalid line: an unknown field code, %F %U or %i inside a longer word,
// more than one file field code, an unclosed quote, or no program.
std::optional<std::vector<std::string>> ExpandExec(const DesktopEntry& entry,
                                                   const std::vector<std::string>& files);

// The program a terminal entry runs in: {terminal, "-e", command...}.
std::vector<std::string> InTerminal(const std::string& terminal, const std::vector<std::string>& command);

}  // namespace tiebreak
