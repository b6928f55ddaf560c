/*
 * Reads desktop entry files and turns their Exec line into an argument vector. ParseDesktopEntry
 * scans only the [Desktop Entry] group for the few keys used and unescapes their string values.
 * ExpandExec passes the unescaped Exec line to an ExecExpander, which walks it once: it splits on
 * unquoted blanks, applies quotes and backslashes, and replaces field codes with the files, icon,
 * name or location. An Exec value is therefore unescaped by the parser before the expander sees
 * its quoting. InTerminal wraps a finished command for a terminal emulator.
 */
#include "platform/desktop_entry.h"

#include <sstream>

#include "model/text_util.h"

namespace tiebreak {

namespace {

std::string TrimWhitespace(std::string_view text) {
    return std::string(tiebreak::Trim(text, " \t\r\n"));
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Characters that a backslash escapes inside a quoted argument.
bool QuotedEscapable(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

// Builds the argument vector while the line is read once: quoted text and escaped characters are
// literal, field codes count only outside quotes.
class ExecExpander {
  public:
    ExecExpander(const DesktopEntry& entry, const std::vector<std::string>& files)
        : entry_(entry), files_(files) {}

    // word_ gathers the current argument. inWord_ says a word has started, and literal_ says it
    // must survive even if empty.
    std::optional<std::vector<std::string>> Run(const std::string& line) {
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                if (c == '"') {
                    quoted = false;
                } else if (c == '\\' && i + 1 < line.size() && QuotedEscapable(line[i + 1])) {
                    Literal(line[++i]);
                } else {
                    Literal(c);
                }
            } else if (c == '"') {
                quoted = true;
                inWord_ = true;
                literal_ = true;
            } else if (IsSeparator(c)) {
                EndWord();
            } else if (c == '\\' && i + 1 < line.size()) {
                Literal(line[++i]);
            } else if (c == '%') {
                if (i + 1 >= line.size()) return std::nullopt;
                // A code is alone when no word is in progress and the character after the code is
                // a separator or the line's end. "%F" is alone, "x%F" and "%Fx" are not.
                const bool alone = !inWord_ && (i + 2 >= line.size() || IsSeparator(line[i + 2]));
                if (!FieldCode(line[++i], alone)) return std::nullopt;
            } else {
                Literal(c);
            }
        }
        // An unclosed quote rejects the whole line.
        if (quoted) return std::nullopt;
        EndWord();
        // There must be a non-empty program word first; a line that only expands to nothing fails.
        if (args_.empty() || args_.front().empty()) return std::nullopt;
        // An entry that names no file field code still has to be given the file.
        if (!fileCodeSeen_) args_.insert(args_.end(), files_.begin(), files_.end());
        return args_;
    }

  private:
    void Literal(char c) {
        word_ += c;
        inWord_ = true;
        literal_ = true;
    }

    // Empty text leaves literal_ unset, so a word made only of a %f with no files, or an empty %c,
    // disappears at EndWord.
    void Text(const std::string& text) {
        word_ += text;
        inWord_ = true;
        if (!text.empty()) literal_ = true;
    }

    // A word made only of field codes that gave nothing is no argument at all.
    void EndWord() {
        if (inWord_ && literal_) args_.push_back(word_);
        word_.clear();
        inWord_ = false;
        literal_ = false;
    }

    // At most one of %f, %u, %F and %U may appear; a second one fails the whole expansion.
    bool FileCode() {
        if (fileCodeSeen_) return false;
        fileCodeSeen_ = true;
        return true;
    }

    bool FieldCode(char code, bool alone) {
        switch (code) {
            case '%':
                Literal('%');
                return true;
            case 'f':
            case 'u':
                if (!FileCode()) return false;
                // Only the first file is given, even when several were passed.
                if (!files_.empty()) Text(files_.front());
                inWord_ = true;
                return true;
            case 'F':
            case 'U':
                // A list stands on its own and never in the program's place.
                if (!alone || args_.empty() || !FileCode()) return false;
                // Because the code is alone, no word is in progress, and every file becomes an
                // argument of its own.
                args_.insert(args_.end(), files_.begin(), files_.end());
                return true;
            case 'i':
                // %i expands to two arguments, or to none when the entry has no icon.
                if (!alone || args_.empty()) return false;
                if (!entry_.icon.empty()) {
                    args_.push_back("--icon");
                    args_.push_back(entry_.icon);
                }
                return true;
            case 'c':
                Text(entry_.name);
                inWord_ = true;
                return true;
            case 'k':
                Text(entry_.location);
                inWord_ = true;
                return true;
            // These codes give nothing, so a word holding only one of them is dropped.
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm':
                inWord_ = true;
                return true;
            // An unknown code rejects the line.
            default:
                return false;
        }
    }

    const DesktopEntry& entry_;
    const std::vector<std::string>& files_;
    std::vector<std::string> args_;
    std::string word_;
    bool inWord_ = false;
    bool literal_ = false;  // the word holds text of its own (or quotes), so it stays even when empty
    bool fileCodeSeen_ = false;
};

}  // namespace

std::string UnescapeStringValue(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // Only backslash escapes are decoded. A lone trailing backslash is kept as it is.
        if (value[i] != '\\' || i + 1 >= value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
            case 's':
                text += ' ';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
                text += '\\';
                break;
            // Other escapes, such as \" or \$, keep their backslash so the Exec quoting layer can
            // act on it later.
            default:
                text += '\\';
                text += next;
        }
    }
    return text;
}

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view fileText, std::string location) {
    std::istringstream stream{std::string(fileText)};
    std::string line;
    bool inEntry = false;
    bool hasExec = false;
    DesktopEntry entry;
    entry.location = std::move(location);
    while (std::getline(stream, line)) {
        line = TrimWhitespace(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Other groups, such as action groups, are ignored even when they contain an Exec key.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Localised keys (Name[de]) are not ours: the untranslated value is used.
        const std::string key = TrimWhitespace(std::string_view(line).substr(0, equals));
        const std::string value = TrimWhitespace(std::string_view(line).substr(equals + 1));
        // Keys are compared exactly, so a later duplicate overwrites an earlier one, and keys like
        // Name[de] never match.
        if (key == "Exec") {
            entry.exec = UnescapeStringValue(value);
            hasExec = true;
        } else if (key == "TryExec") {
            entry.tryExec = UnescapeStringValue(value);
        } else if (key == "Name") {
            entry.name = UnescapeStringValue(value);
        } else if (key == "Icon") {
            entry.icon = UnescapeStringValue(value);
        } else if (key == "Terminal") {
            // Only the exact value "true" sets the flag; any other value clears it.
            entry.terminal = value == "true";
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        }
    }
    // An entry without Exec is treated as unusable. The other keys default to empty or false.
    if (!hasExec) return std::nullopt;
    return entry;
}

std::optional<std::vector<std::string>> ExpandExec(const DesktopEntry& entry,
                                                   const std::vector<std::string>& files) {
    ExecExpander expander(entry, files);
    return expander.Run(entry.exec);
}

std::vector<std::string> InTerminal(const std::string& terminal, const std::vector<std::string>& command) {
    // For example, "xterm" with {"/usr/bin/vim", "/tmp/a.txt"} gives {"xterm", "-e",
    // "/usr/bin/vim", "/tmp/a.txt"}.
    std::vector<std::string> args{terminal, "-e"};
    args.insert(args.end(), command.begin(), command.end());
    return args;
}

}  // namespace tiebreak
