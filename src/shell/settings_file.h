// TIEBREAK.INI: 26 lines of key, equals sign and value, read at start-up and written at close.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "model/tournament_model.h"
#include "shell/settings.h"

namespace tiebreak {

inline constexpr std::string_view SettingsFileName = "TIEBREAK.INI";

// Fills the settings from TIEBREAK.INI in `directory` (the window passes the working directory).
// Keys are recognised in any letter case, the last of repeated keys wins, unknown lines are
// ignored; a missing file leaves every setting as it is. A file that another user owns or could
// have written or put there (his own, writable by others, or in a directory others may write
// without the sticky bit) does not choose the editor or the PDF reader: those keep their values.
void ReadIniFile(Settings& settings, const std::filesystem::path& directory);

// The same for a settings file named by its full path (the command line's --settings), with the
// same rule for the programs. Returns
// false, leaving the settings as they are, when there is no such ordinary file or it cannot be read.
bool ReadSettingsFile(Settings& settings, const std::filesystem::path& file);

// Applies the lines of a settings file's text (lines end in CR, CR LF or LF).
void ApplySettingsText(Settings& settings, std::string_view text);

// The 26 lines of the file as written, each ended by CR LF.
std::string SettingsFileText(const Settings& settings);

// Writes TIEBREAK.INI in `directory`: a uniquely named new file beside it, flushed to the disk and
// renamed over the old one (which keeps its permission bits; a symbolic link is written through),
// so a failed write or a crash never loses the previous settings. A read-only file is left as it
// is. When it cannot write, shows one message and returns false; the caller goes on (the program
// still ends).
bool SaveIniFile(const Settings& settings, const std::filesystem::path& directory, Messages& messages);

// The message shown when the settings cannot be written.
inline constexpr std::string_view SettingsNotSavedMessage =
    "The settings could not be saved in TIEBREAK.INI!";

}  // namespace tiebreak
