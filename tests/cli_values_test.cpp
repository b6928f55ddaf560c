// The `tiebreak values` command, run as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct CliRun {
    int exitCode;
    std::string out;
};

CliRun RunCli(const std::string& arguments) {
    const std::string command = std::string(TIEBREAK_CLI) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

const std::string kWorkedExample = std::string(TIEBREAK_FIXTURES) + "/worked_example.txt";

TEST(CliValuesTest, PrintsTheValuesOfEveryPlayer) {
    const CliRun run = RunCli("values " + kWorkedExample);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("kalveron-final"), std::string::npos);
    EXPECT_NE(run.out.find("35.7175"), std::string::npos);
    EXPECT_NE(run.out.find("13.385"), std::string::npos);
}

TEST(CliValuesTest, CsvHasOneRowPerPlayerAndTheSelectedColumns) {
    const CliRun run = RunCli("values --format csv -t buchholz -t 3 " + kWorkedExample);
    EXPECT_EQ(run.exitCode, 0);
    size_t rows = 0;
    for (char c : run.out) rows += c == '\n';
    EXPECT_EQ(rows, 9u);  // header and eight players
    EXPECT_EQ(run.out.rfind("no,player,rating,score-before,score-final,kalveron-before", 0), 0u);
    EXPECT_NE(run.out.find("most-wins-final"), std::string::npos);
    EXPECT_NE(run.out.find("combined-place-final"), std::string::npos);
}

TEST(CliValuesTest, ExitCodes) {
    EXPECT_EQ(RunCli("values /nonexistent/file.txt").exitCode, 1);
    EXPECT_EQ(RunCli("values -t no-such-method " + kWorkedExample).exitCode, 2);
    EXPECT_EQ(RunCli("values --format xml " + kWorkedExample).exitCode, 2);
    EXPECT_EQ(RunCli("values").exitCode, 2);
    EXPECT_EQ(RunCli("--version").exitCode, 0);
}

// Each option of the command reaches the values: Bob's row of the average-rule fixture.
TEST(CliValuesTest, EveryOptionChangesTheValuesItGoverns) {
    const std::string fixture = std::string(TIEBREAK_FIXTURES) + "/average_rule.txt";
    auto bobRow = [&](const std::string& options) {
        const std::string out = RunCli("values --format csv " + options + " " + fixture).out;
        const size_t start = out.find("\n2,");
        return start == std::string::npos ? std::string()
                                          : out.substr(start + 1, out.find('\n', start + 1) - start - 1);
    };
    // sb, winbonus, buchholz, progressive and buchholz-cut-1, before and final.
    const std::string off = bobRow("--rounds-to-cut 1 -t buchholz-cut-1");
    EXPECT_NE(off.find(",1,2.5,0.01,0.04,2.5,4,1,3,1.5,3.5,"), std::string::npos) << off;
    const std::string on = bobRow("--rounds-to-cut 1 --unplayed-average -t buchholz-cut-1");
    EXPECT_NE(on.find(",1,2,0.01,0.04,3,4,1,3,2,4,"), std::string::npos) << on;
    const std::string cutZero = bobRow("--rounds-to-cut ' 0\t'");
    EXPECT_NE(cutZero.find(",1700,2,2,27.54,27.54,"), std::string::npos) << cutZero;
    EXPECT_EQ(bobRow("--rounds-to-cut 1").find("buchholz-cut-1"), std::string::npos);
    EXPECT_EQ(RunCli("values --format csv " + fixture).out.find("buchholz-cut-1"), std::string::npos);
    EXPECT_NE(RunCli("values --format csv -t 12 " + fixture).out.find("buchholz-cut-1-final"),
              std::string::npos);
}

}  // namespace
