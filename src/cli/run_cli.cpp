#include "cli/run_cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/analyze_command.h"
#include "cli/cli_support.h"
#include "cli/list_command.h"
#include "cli/standings_command.h"
#include "cli/study_command.h"
#include "cli/values_command.h"

namespace tiebreak::cli {

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
    AddAnalyzeCommand(app, io, exitCode);
    AddValuesCommand(app, io, exitCode);
    AddStandingsCommand(app, io, exitCode);
    AddListCommand(app, io, exitCode);
    AddStudyCommand(app, io, exitCode);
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
