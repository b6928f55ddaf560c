#include "cli/list_command.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "cli/cli_support.h"
#include "methods/registry.h"
#include "model/tournament_model.h"
#include "platform/text_encoding.h"

namespace tiebreak::cli {

namespace {

int RunList(std::ostream& out) {
    size_t nameWidth = 0;
    for (int id = 1; id <= TiebreakCount; ++id)
        nameWidth = std::max(nameWidth, FindTiebreak(id)->cliName.size());
    for (int id = 1; id <= TiebreakCount; ++id) {
        const TiebreakEntry& info = *FindTiebreak(id);
        std::string line = id < 10 ? " " + std::to_string(id) : std::to_string(id);
        line += "  " + std::string(info.cliName) + std::string(nameWidth - info.cliName.size(), ' ');
        line += "  " + Cp1252ToUtf8(TiebreakLabel(id));
        if (info.alwaysComputed) line += "  (computed for every file)";
        out << line << '\n';
    }
    return ExitOk;
}

// The FIDE acronyms with the modifiers each takes, for `tiebreak standings -t`.
int RunFideList(std::ostream& out) {
    for (const FideTiebreakEntry& entry : FideTiebreakRegistry()) {
        std::string modifiers;
        for (char letter : entry.modifiers) {
            if (!modifiers.empty()) modifiers += ' ';
            modifiers += letter == 'C' || letter == 'M' || letter == 'U' || letter == 'L'
                             ? std::string("/") + letter + "n"
                             : std::string("/") + letter;
        }
        std::string line = std::string(entry.acronym) + std::string(6 - entry.acronym.size(), ' ');
        line += modifiers + std::string(modifiers.size() < 16 ? 16 - modifiers.size() : 1, ' ');
        line += entry.description;
        out << line << '\n';
    }
    out << "Modifiers: /Cn cut the n lowest, /Mn cut the n lowest and highest, /P forfeits counted as "
           "played, /Un rating n for unrated players, /Ln KS limit in percent, /V2024 /V2026 rule version.\n";
    return ExitOk;
}

}  // namespace

void AddListCommand(CLI::App& app, const Console& io, int& exitCode, bool withOptions) {
    CLI::App* command = app.add_subcommand(
        "list", "List the 22 tiebreak ids with the names -t accepts and the labels the report prints");
    if (!withOptions) return;
    command->footer("Exit codes: 0 always.");
    auto fide = std::make_shared<bool>(false);
    command->add_flag("--fide", *fide,
                      "List the FIDE tiebreaks that `tiebreak standings -t` accepts instead");
    command->callback([&io, &exitCode, fide] { exitCode = *fide ? RunFideList(io.out) : RunList(io.out); });
}

}  // namespace tiebreak::cli
