// The `tiebreak values` command, run in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"

namespace {

using tiebreak::test::CliRun;

// The working directory does not matter here: every file is named by an absolute path built on
// TIEBREAK_FIXTURES.
CliRun RunCli(const std::string& arguments) {
    return tiebreak::test::RunTiebreak(std::filesystem::current_path(), arguments);
}

const std::string kWorkedExample = std::string(TIEBREAK_FIXTURES) + "/worked_example.txt";

TEST(CliValuesTest, PrintsTheValuesOfEveryPlayer) {
    // 35.7175 and 13.385 are player P's final and before-stage Kalveron, the same values the JSON
    // test below checks field by field.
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
    // Counting line ends counts rows, so every row, the last one included, must end with a
    // newline.
    for (char c : run.out) rows += c == '\n';
    EXPECT_EQ(rows, 9u);  // header and eight players
    // rfind with position 0 only matches at the start, so the header must begin with these columns
    // in this order.
    EXPECT_EQ(run.out.rfind("number,name,rating,score-before,score-final,kalveron-before", 0), 0u);
    EXPECT_NE(run.out.find("most-wins-final"), std::string::npos);
    // A selection adds a combined-place column; the JSON test below shows that it disappears
    // without one.
    EXPECT_NE(run.out.find("combined-place-final"), std::string::npos);
}

// The name column holds the name alone: no leading number, dot or bracket, no rating.
TEST(CliValuesTest, NamesAsPeopleWriteThem) {
    const std::string file = std::string(TIEBREAK_FIXTURES) + "/values_names.txt";
    const CliRun csv = RunCli("values --format csv " + file);
    EXPECT_EQ(csv.exitCode, 0);
    // A name holding a comma is quoted, and quotes inside it are doubled, as row 2 shows: van
    // Berg, "Jo" becomes "van Berg, ""Jo""".
    EXPECT_NE(csv.out.find("\n1,\"Avery, Lane Jr\",2104,0,1,"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("\n2,\"van Berg, \"\"Jo\"\"\",1987,0,0,"), std::string::npos) << csv.out;
    const CliRun json = RunCli("values --format json " + file);
    // JSON escapes the same quotes with backslashes instead.
    EXPECT_NE(json.out.find(R"({"number": 2, "name": "van Berg, \"Jo\"", "rating": 1987, )"),
              std::string::npos)
        << json.out;
}

// Every value of player P worked out by hand: scores, Buchholz, SB and Progressive at both stages
// (rounds 1-2 before), Kalveron as the text table shows it, and the positions.
TEST(CliValuesTest, JsonHoldsTheFileAndEveryPlayersValues) {
    const CliRun run = RunCli("values --format json -t buchholz -t direct-encounter " + kWorkedExample);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* field :
         {"\"kind\": \"swiss\",\n", "\"playerCount\": 8,\n", "\"rounds\": 4,\n", "\"roundsToCut\": 2,\n",
          "\"unplayedAverage\": false,\n", "\"selection\": [\"buchholz\", \"direct-encounter\"],\n",
          "\"computed\": [\"kalveron\", \"sb\", \"winbonus\", \"buchholz\", \"progressive\", "
          "\"direct-encounter\"],\n",
          "{\"number\": 1, \"name\": \"P\", \"rating\": 1800, \"score\": {\"before\": 1, \"final\": 2.5}, "
          "\"values\": {\"kalveron\": {\"before\": 13.385, \"final\": 35.7175}, \"sb\": {\"before\": 0.5, "
          "\"final\": 4.75}, ",
          "\"buchholz\": {\"before\": 2.5, \"final\": 9}, \"progressive\": {\"before\": 2, \"final\": 6.5}, ",
          "\"directEncounterPoints\": {\"before\": 0, \"final\": 0.5}, "}) {
        EXPECT_NE(run.out.find(field), std::string::npos) << field;
    }
    size_t players = 0;
    // Stepping one past each match finds every player object exactly once; eight are expected.
    for (size_t pos = 0; (pos = run.out.find("{\"number\": ", pos)) != std::string::npos; ++pos) ++players;
    EXPECT_EQ(players, 8u);
    // The output must end with exactly these six characters, the closing of the player array and
    // of the object.
    EXPECT_EQ(run.out.rfind("  ]\n}\n"), run.out.size() - 6);
    // The options reach the object; without a selection there is no combined standing.
    const CliRun plain =
        RunCli("values --format json --rounds-to-cut 1 --unplayed-average " + kWorkedExample);
    // The options are echoed in the object, and the selection is an empty array rather than
    // missing.
    EXPECT_NE(plain.out.find("\"roundsToCut\": 1,\n  \"unplayedAverage\": true,\n  \"selection\": [],"),
              std::string::npos);
    EXPECT_EQ(plain.out.find("combined-final"), std::string::npos);
    EXPECT_EQ(plain.out.find("\"deciding\""), std::string::npos);
}

TEST(CliValuesTest, ExitCodes) {
    // An unreadable input ends with 1, while usage errors such as an unknown method, an unknown
    // format or no file at all end with 2.
    EXPECT_EQ(RunCli("values /nonexistent/file.txt").exitCode, 1);
    EXPECT_EQ(RunCli("values -t no-such-method " + kWorkedExample).exitCode, 2);
    EXPECT_EQ(RunCli("values --format xml " + kWorkedExample).exitCode, 2);
    EXPECT_EQ(RunCli("values").exitCode, 2);
    EXPECT_EQ(RunCli("--version").exitCode, 0);
}

// Each option of the command reaches the values: Bob's row of the average-rule fixture.
TEST(CliValuesTest, EveryOptionChangesTheValuesItGoverns) {
    const std::string fixture = std::string(TIEBREAK_FIXTURES) + "/average_rule.txt";
    auto bobRowOf = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"values", "--format", "csv"});
        args.push_back(fixture);
        // Player number 2's row is taken from the first newline followed by "2,"; if it is missing
        // the result is empty, so the later finds fail and print it.
        const std::string out = tiebreak::test::RunTiebreak(args).out;
        const size_t start = out.find("\n2,");
        return start == std::string::npos ? std::string()
                                          : out.substr(start + 1, out.find('\n', start + 1) - start - 1);
    };
    auto bobRow = [&](const std::string& options) {
        std::istringstream words(options);
        std::vector<std::string> args;
        // Splitting on whitespace drops blanks, so a value that holds blanks has to go through
        // bobRowOf.
        for (std::string word; words >> word;) args.push_back(word);
        return bobRowOf(args);
    };
    // sb, winbonus, buchholz, progressive and buchholz-cut-1, before and final.
    const std::string off = bobRow("--rounds-to-cut 1 -t buchholz-cut-1");
    // Read as pairs of before and final: sb 1/2.5, winbonus 0.01/0.04, buchholz 2.5/4, progressive
    // 1/3, buchholz-cut-1 1.5/3.5.
    EXPECT_NE(off.find(",1,2.5,0.01,0.04,2.5,4,1,3,1.5,3.5,"), std::string::npos) << off;
    const std::string on = bobRow("--rounds-to-cut 1 --unplayed-average -t buchholz-cut-1");
    // With averaging the final sb falls from 2.5 to 2, the before-stage buchholz rises from 2.5 to
    // 3, and buchholz-cut-1 rises by 0.5 at both stages.
    EXPECT_NE(on.find(",1,2,0.01,0.04,3,4,1,3,2,4,"), std::string::npos) << on;
    // " 0\t" reaches the program with its blanks, so the cut text must be trimmed; with no rounds
    // cut, the before-stage score and Kalveron equal the final ones (2/2, 27.54/27.54).
    const std::string cutZero = bobRowOf({"--rounds-to-cut", " 0\t"});
    EXPECT_NE(cutZero.find(",1700,2,2,27.54,27.54,"), std::string::npos) << cutZero;
    // The cut alone does not add the buchholz-cut-1 column; it appears only when selected, here by
    // the number 12.
    EXPECT_EQ(bobRow("--rounds-to-cut 1").find("buchholz-cut-1"), std::string::npos);
    EXPECT_EQ(RunCli("values --format csv " + fixture).out.find("buchholz-cut-1"), std::string::npos);
    EXPECT_NE(RunCli("values --format csv -t 12 " + fixture).out.find("buchholz-cut-1-final"),
              std::string::npos);
}

}  // namespace
