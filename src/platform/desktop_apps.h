// The desktop's programs for a kind of document, found the way the desktop finds them: the
// mimeapps.list files, the installed desktop entries, then plain programs on the search path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_entry.h"
#include "platform/xdg_places.h"

namespace tiebreak {

// Desktop ids for the MIME type, the preferred first: the [Default Applications] of every
// mimeapps.list in precedence order, then their [Added Associations], then each applications
// folder's mimeinfo.cache. Ids in [Removed Associations] are left out of the last two.
std::vector<std::string> ApplicationsFor(const std::string& mimeType, const EnvironmentLookup& env);

// The installed desktop entry of an id (the user's applications folder first); nothing when
// none is installed or it is hidden.
std::optional<DesktopEntry> InstalledEntry(const std::string& desktopId, const EnvironmentLookup& env);

// The full path of an executable file: a path as given, or a name on $PATH.
std::optional<std::string> FindExecutable(const std::string& name, const EnvironmentLookup& env);

// What shows a document, and why the choice fell where it did.
struct ViewerChoice {
    std::vector<std::string> command;  // program and arguments; empty when nothing was found
    std::vector<std::string> notes;    // for the user: a stored program that is gone
};

struct ViewerKind {
    std::string mimeType;
    std::vector<std::string> fallbacks;  // graphical programs tried on the search path last
    std::string storedWhat;              // "editor" or "PDF reader", for the note
    std::string settingsKey;             // "Editor" or "AcrobatReader"
};
const ViewerKind& TextEditorKind();
const ViewerKind& PdfReaderKind();

// The program that opens `document`: the one stored in the settings when it exists; otherwise the
// desktop's default for the MIME type (a terminal program inside $TERMINAL or
// x-terminal-emulator, passed over when there is none), then xdg-open, then a fallback program.
ViewerChoice ChooseViewer(const ViewerKind& kind, const std::string& storedProgram,
                          const std::string& document, const EnvironmentLookup& env);

}  // namespace tiebreak
