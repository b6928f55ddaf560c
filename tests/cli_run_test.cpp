// The program's command line set up for the named command only, against every command set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.h"

namespace {

using tiebreak::cli::CommandSetUp;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Outcome RunWith(const std::vector<std::string>& args, CommandSetUp setUp) {
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.exitCode = tiebreak::cli::RunCli(args, out, err, setUp);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// CLI11 lists the options an option excludes in the order of their addresses, which differ with
// what was allocated before: each such list is sorted.
std::string WithExcludesSorted(const std::string& text) {
    std::istringstream lines(text);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("Excludes: ");
        if (at != std::string::npos) {
            std::istringstream words(line.substr(at + 10));
            std::vector<std::string> names;
            for (std::string word; words >> word;) names.push_back(word);
            std::sort(names.begin(), names.end());
            line.resize(at + 10);
            for (const std::string& name : names) line += name + " ";
        }
        result += line + "\n";
    }
    return result;
}

// Help, usage errors, words that name no command, a second command's name and real runs: each gives
// the same streams and exit code whichever commands were set up.
TEST(CliRunTest, OnlyTheNamedCommandSetUpBehavesAsEveryCommandSetUp) {
    const std::string example = std::string(TIEBREAK_EXAMPLES) + "/round_robin_8.txt";
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"--help"},
        {"-h"},
        {"--version"},
        {"bogus"},
        {"--bogus"},
        {"help"},
        {"--", "analyze"},
        {"analyze"},
        {"analyze", "--help"},
        {"--help", "values"},
        {"values", "--bogus", example},
        {"values", "analyze"},
        {"values", "--format", "csv", "-t", "buchholz", example},
        {"list"},
        {"list", "standings"},
        {"standings", "--help"},
        {"standings", example, "-t", "PTS", "BH"},
        {"study", "--help"},
        {"analyze", "-t", "buchholz", "-o", "-", example},
        {"analyze", "-t", "nonsense", "-o", "-", example},
        {"analyze", "--jobs", "0", example},
        {"list", "values", "study"},
        {"ANALYZE"},
    };
    for (const std::vector<std::string>& args : lines) {
        std::string shown;
        for (const std::string& arg : args) shown += " " + arg;
        const Outcome named = RunWith(args, CommandSetUp::Named);
        const Outcome every = RunWith(args, CommandSetUp::Every);
        EXPECT_EQ(named.exitCode, every.exitCode) << shown;
        EXPECT_EQ(WithExcludesSorted(named.out), WithExcludesSorted(every.out)) << shown;
        EXPECT_EQ(named.err, every.err) << shown;
    }
}

// The program's help still lists every command with its description.
TEST(CliRunTest, TheHelpListsEveryCommand) {
    const Outcome help = RunWith({"--help"}, CommandSetUp::Named);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"analyze", "values", "standings", "list", "study"}) {
        EXPECT_NE(help.out.find(std::string("  ") + command), std::string::npos) << command << "\n"
                                                                                 << help.out;
    }
    EXPECT_NE(help.out.find("Rank the players of a TRF"), std::string::npos) << help.out;
}

}  // namespace
