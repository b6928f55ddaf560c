/*
 * Finds the command that opens a document. MimeAppsFiles lists the mimeapps.list files in
 * precedence order. ApplicationsFor reads them, plus each data folder's mimeinfo.cache, into an
 * ordered list of desktop ids. InstalledEntry turns an id into the first desktop entry found for
 * it, and CommandOfEntry turns that entry into an argument vector whose program is resolved on the
 * search path. ChooseViewer runs this chain after any stored program, then tries xdg-open, then a
 * fixed list of program names, and stops at the first that gives a command.
 */
#include "platform/desktop_apps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "model/text_util.h"

namespace tiebreak {

namespace {

std::string TrimWhitespace(std::string_view text) {
    return std::string(tiebreak::Trim(text, " \t\r\n"));
}

std::optional<std::string> ReadText(const std::string& path) {
    struct stat info {};
    // Checking for a regular file first makes a directory or device at a list's path count as
    // missing rather than as an empty or unreadable text.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each piece is trimmed and empty pieces are dropped, so "a.desktop; ;b.desktop;" gives two ids
// and an empty text gives none.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        part = TrimWhitespace(part);
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// The ids a group of a mimeapps.list (or mimeinfo.cache) gives for the MIME type.
std::vector<std::string> GroupIds(const std::string& text, const std::string& group,
                                  const std::string& mimeType) {
    std::istringstream stream(text);
    std::string line;
    bool inGroup = false;
    std::vector<std::string> ids;
    // Only lines under the exact header count. A group that appears twice in one text is read both
    // times, and any duplicate ids are left for AppendNew to drop.
    while (std::getline(stream, line)) {
        line = TrimWhitespace(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // The whole trimmed line must equal the header, so "[Added Associations]" matches but
            // "[ Added Associations ]" does not.
            inGroup = line == "[" + group + "]";
            continue;
        }
        const auto equals = line.find('=');
        // The key is trimmed before comparing, so "text/plain = a.desktop;" matches the type
        // "text/plain". Lines without '=' or outside the group are skipped.
        if (!inGroup || equals == std::string::npos || TrimWhitespace(line.substr(0, equals)) != mimeType)
            continue;
        for (std::string& id : SplitList(line.substr(equals + 1), ';')) ids.push_back(std::move(id));
    }
    return ids;
}

// The mimeapps.list files in precedence order: the desktop-specific one before the plain one in
// each config directory, then the same in each applications folder.
std::vector<std::string> MimeAppsFiles(const EnvironmentLookup& env) {
    std::vector<std::string> desktops;
    if (env) {
        // Desktop names are lowercased in ASCII only. "GNOME:Unity" gives gnome-mimeapps.list and
        // unity-mimeapps.list, in that order, before mimeapps.list in every folder.
        for (std::string& name : SplitList(env("XDG_CURRENT_DESKTOP").value_or(""), ':')) {
            std::transform(name.begin(), name.end(), name.begin(), [](char c) {
                return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            });
            desktops.push_back(name);
        }
    }
    std::vector<std::string> files;
    auto add = [&](const std::string& dir) {
        for (const std::string& desktop : desktops) files.push_back(dir + "/" + desktop + "-mimeapps.list");
        files.push_back(dir + "/mimeapps.list");
    };
    for (const std::string& dir : XdgSearchDirectories(XdgBase::Config, env)) add(dir);
    for (const std::string& dir : XdgSearchDirectories(XdgBase::Data, env)) add(dir + "/applications");
    return files;
}

// The first occurrence keeps its place; later duplicates and removed ids are skipped.
void AppendNew(std::vector<std::string>& list, const std::vector<std::string>& ids,
               const std::vector<std::string>& removed) {
    for (const std::string& id : ids) {
        if (std::find(list.begin(), list.end(), id) == list.end() &&
            std::find(removed.begin(), removed.end(), id) == removed.end()) {
            list.push_back(id);
        }
    }
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    // access() checks execute permission for this process, and the regular-file test keeps
    // directories, which also carry the x bit, out.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The terminal emulator a terminal program runs in; nothing when the system has none.
std::optional<std::string> FindTerminal(const EnvironmentLookup& env) {
    if (env) {
        const std::string chosen = env("TERMINAL").value_or("");
        // A $TERMINAL that is set but cannot be found falls through to x-terminal-emulator instead
        // of failing.
        if (const auto found = chosen.empty() ? std::nullopt : FindExecutable(chosen, env)) return found;
    }
    return FindExecutable("x-terminal-emulator", env);
}

struct EntryOutcome {
    std::optional<std::vector<std::string>> command;
    bool terminalPassedOver = false;
};

EntryOutcome CommandOfEntry(const DesktopEntry& entry, const std::string& document,
                            const EnvironmentLookup& env) {
    EntryOutcome outcome;
    // A non-empty TryExec that cannot be found rejects the entry. In that case terminalPassedOver
    // stays false, so xdg-open remains possible.
    if (!entry.tryExec.empty() && !FindExecutable(entry.tryExec, env)) return outcome;
    auto command = ExpandExec(entry, {document});
    if (!command) return outcome;
    const auto program = FindExecutable(command->front(), env);
    if (!program) return outcome;
    // The program word is replaced by its full path, so an entry whose program is not installed
    // gives no command.
    command->front() = *program;
    if (!entry.terminal) {
        outcome.command = std::move(command);
        return outcome;
    }
    // Without a terminal a terminal program shows nothing and hangs on: the next choice is taken.
    if (const auto terminal = FindTerminal(env)) {
        outcome.command = InTerminal(*terminal, *command);
    } else {
        outcome.terminalPassedOver = true;
    }
    return outcome;
}

}  // namespace

// Every list file is read once and searched for three groups.
std::vector<std::string> ApplicationsFor(const std::string& mimeType, const EnvironmentLookup& env) {
    std::vector<std::string> texts;
    for (const std::string& file : MimeAppsFiles(env)) {
        if (auto text = ReadText(file)) texts.push_back(std::move(*text));
    }
    // Removals from all files are collected before any additions are taken. A removal in a
    // lower-precedence file therefore still drops an id added in a higher one.
    std::vector<std::string> removed;
    for (const std::string& text : texts) {
        const auto ids = GroupIds(text, "Removed Associations", mimeType);
        removed.insert(removed.end(), ids.begin(), ids.end());
    }
    std::vector<std::string> ids;
    // Defaults are appended with no removed list, so a default id stays even when some file
    // removes it.
    for (const std::string& text : texts)
        AppendNew(ids, GroupIds(text, "Default Applications", mimeType), {});
    for (const std::string& text : texts)
        AppendNew(ids, GroupIds(text, "Added Associations", mimeType), removed);
    for (const std::string& dir : XdgSearchDirectories(XdgBase::Data, env)) {
        // A folder without a cache is skipped; the caches are read in search-folder order.
        if (const auto cache = ReadText(dir + "/applications/mimeinfo.cache")) {
            AppendNew(ids, GroupIds(*cache, "MIME Cache", mimeType), removed);
        }
    }
    return ids;
}

std::optional<DesktopEntry> InstalledEntry(const std::string& desktopId, const EnvironmentLookup& env) {
    // An id containing '/' could name a file outside the applications folders, so it is refused
    // outright.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos) return std::nullopt;
    for (const std::string& dir : XdgSearchDirectories(XdgBase::Data, env)) {
        const std::string path = dir + "/applications/" + desktopId;
        const auto text = ReadText(path);
        if (!text) continue;
        // The first installed file of an id hides the later ones, also when it is itself hidden.
        auto entry = ParseDesktopEntry(*text, path);
        // A file without an Exec key also ends the search here, hiding entries for the same id in
        // later folders.
        if (!entry || entry->hidden) return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

std::optional<std::string> FindExecutable(const std::string& name, const EnvironmentLookup& env) {
    if (name.empty()) return std::nullopt;
    // A name containing a slash is taken as a path and is never searched on PATH.
    if (name.find('/') != std::string::npos) {
        if (IsExecutableFile(name)) return name;
        return std::nullopt;
    }
    // Without PATH, or without any lookup, this default search path is used. Empty PATH pieces are
    // dropped by SplitList, so they never mean the current folder.
    const std::string path =
        env ? env("PATH").value_or("/usr/local/bin:/usr/bin:/bin") : "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& dir : SplitList(path, ':')) {
        const std::string candidate = dir + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

const ViewerKind& TextEditorKind() {
    // These names are tried in this order, and only after the desktop's choices and xdg-open.
    static const ViewerKind kind{"text/plain",
                                 {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed",
                                  "featherpad", "leafpad", "geany"},
                                 "editor",
                                 "Editor"};
    return kind;
}

const ViewerKind& PdfReaderKind() {
    static const ViewerKind kind{
        "application/pdf",
        {"evince", "okular", "atril", "xreader", "qpdfview", "zathura", "mupdf", "xpdf", "epdfview"},
        "PDF reader",
        "AcrobatReader"};
    return kind;
}

ViewerChoice ChooseViewer(const ViewerKind& kind, const std::string& storedProgram,
                          const std::string& document, const EnvironmentLookup& env) {
    ViewerChoice choice;
    // A stored program that is found wins at once and takes the document as its only argument; the
    // desktop is not consulted.
    if (!storedProgram.empty()) {
        if (const auto program = FindExecutable(storedProgram, env)) {
            choice.command = {*program, document};
            return choice;
        }
        choice.notes.push_back("The " + kind.storedWhat + " \"" + storedProgram + "\" of " +
                               kind.settingsKey + "= in TIEBREAK.INI was not found; the desktop's " +
                               kind.storedWhat + " is used instead.");
    }
    bool terminalPassedOver = false;
    // The first id whose entry is installed and yields a command wins. Ids without an installed
    // entry are skipped.
    for (const std::string& id : ApplicationsFor(kind.mimeType, env)) {
        const auto entry = InstalledEntry(id, env);
        if (!entry) continue;
        EntryOutcome outcome = CommandOfEntry(*entry, document, env);
        if (outcome.command) {
            choice.command = std::move(*outcome.command);
            return choice;
        }
        terminalPassedOver = terminalPassedOver || outcome.terminalPassedOver;
    }
    // xdg-open would start the same terminal program without a terminal.
    if (!terminalPassedOver) {
        if (const auto opener = FindExecutable("xdg-open", env)) {
            choice.command = {*opener, document};
            return choice;
        }
    }
    // When nothing is found, the command stays empty while the notes may still hold the
    // stored-program message.
    for (const std::string& name : kind.fallbacks) {
        if (const auto program = FindExecutable(name, env)) {
            choice.command = {*program, document};
            return choice;
        }
    }
    return choice;
}

}  // namespace tiebreak
