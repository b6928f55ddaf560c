#include "cli/run_cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <iostream>
#include <string_view>
#include <utility>

#include "cli/analyze_command.h"
#include "cli/cli_support.h"
#include "cli/list_command.h"
#include "cli/standings_command.h"
#include "cli/study_command.h"
#include "cli/values_command.h"

namespace tiebreak::cli {

namespace {

using AddCommand = void (*)(CLI::App& app, const Console& io, int& exitCode, bool withOptions);

// Every command, in the order of the help.
constexpr std::array<std::pair<std::string_view, AddCommand>, 5> Commands = {{
    {"analyze", AddAnalyzeCommand},
    {"values", AddValuesCommand},
    {"standings", AddStandingsCommand},
    {"list", AddListCommand},
    {"study", AddStudyCommand},
}};

// The command the words name: the first word that is not an option (the program's own options are
// flags, so no word is an option's value). Empty when that word is no command's name.
std::string_view NamedCommand(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg.starts_with('-')) continue;
        for (const auto& command : Commands) {
            if (arg == command.first) return command.first;
        }
        return {};
    }
    return {};
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, CommandSetUp setUp) {
    CLI::App app{
        "Chess tiebreak analysis: reads crosstables, computes up to 22 tiebreak methods and reports how "
        "well they predict the last rounds.",
        "tiebreak"};
    app.set_version_flag("--version", std::string("tiebreak ") + TIEBREAK_VERSION);
    app.require_subcommand(1);
    app.footer(
        "Exit codes: 0 all files read, 1 some file stopped by a check or a parse error, 2 usage error, "
        "3 the run itself failed.");
    const Console io{out, err, &err == &std::cerr && isatty(STDERR_FILENO) == 1};
    int exitCode = ExitOk;
    // A word that names no command sets up every one, so that the error is the same as ever.
    const std::string_view named = setUp == CommandSetUp::Every ? std::string_view() : NamedCommand(args);
    for (const auto& [name, add] : Commands) add(app, io, exitCode, named.empty() || named == name);
    // CLI11 takes the words as argv does, the program name first.
    std::vector<const char*> argv{"tiebreak"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return code == 0 ? ExitOk : ExitUsage;
    }
    return exitCode;
}

}  // namespace tiebreak::cli
