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

}  // namespace
