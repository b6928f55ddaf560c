// `tiebreak`: the command line front end for scripts and batches.
#include <CLI/CLI.hpp>

#include "cli/analyze_command.h"
#include "cli/cli_support.h"
#include "cli/list_command.h"
#include "cli/study_command.h"
#include "cli/values_command.h"

int main(int argc, char** argv) {
    using namespace tiebreak::cli;
    CLI::App app{
        "Chess tiebreak analysis: reads crosstables, computes up to 22 tiebreak methods and reports how "
        "well they predict the last rounds.",
        "tiebreak"};
    app.set_version_flag("--version", std::string("tiebreak ") + TIEBREAK_VERSION);
    app.require_subcommand(1);
    app.footer(
        "Exit codes: 0 all files read, 1 some file stopped by a check or a parse error, 2 usage error, "
        "3 the run itself failed.");
    int exitCode = ExitOk;
    AddAnalyzeCommand(app, exitCode);
    AddValuesCommand(app, exitCode);
    AddListCommand(app, exitCode);
    AddStudyCommand(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? ExitOk : ExitUsage;
    }
    return exitCode;
}
