#include "cli/list_command.h"

#include <algorithm>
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

}  // namespace

void AddListCommand(CLI::App& app, const Console& io, int& exitCode) {
    CLI::App* command = app.add_subcommand(
        "list", "List the 22 tiebreak ids with the names -t accepts and the labels the report prints");
    command->footer("Exit codes: 0 always.");
    command->callback([&io, &exitCode] { exitCode = RunList(io.out); });
}

}  // namespace tiebreak::cli
