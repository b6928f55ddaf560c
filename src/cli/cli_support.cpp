#include "cli/cli_support.h"

#include "methods/registry.h"
#include "platform/text_encoding.h"

namespace tiebreak::cli {

void ConsoleMessages::show(const std::string& text) {
    // A carriage return parts a message into lines (CR LF as well); every other control character,
    // as an input line or a file name may carry, is shown escaped.
    std::string shown;
    shown.reserve(text.size());
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r') continue;
        shown += EscapeControls(std::string_view(text).substr(begin, i - begin));
        if (i == text.size()) break;
        shown += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    const std::string line = EscapeControls(fileLabel_) + ": " + Cp1252ToUtf8(shown) + "\n";
    err_ << line << std::flush;
}

void AddAnalysisOptions(CLI::App& command, AnalysisOptions& options) {
    command
        .add_option("-t,--tiebreak", options.tiebreaks,
                    "Select a tiebreak by id (1-22) or name (see `tiebreak list`); repeat in priority order")
        ->type_name("ID|NAME");
    command
        .add_option("--rounds-to-cut", options.roundsToCut,
                    "Final rounds left out of the before stage (default 2)")
        ->type_name("TEXT");
    command.add_flag("--unplayed-average", options.unplayedAverage,
                     "Count unplayed games as the average of the score group");
}

Selection SelectionFromNames(const std::vector<std::string>& names) {
    std::vector<int> ids;
    for (const std::string& name : names) {
        const auto id = ParseTiebreakId(name);
        if (!id)
            throw CLI::ValidationError("--tiebreak", "unknown tiebreak '" + name + "' (see `tiebreak list`)");
        ids.push_back(*id);
    }
    return Selection::FromIds(ids);
}

}  // namespace tiebreak::cli
