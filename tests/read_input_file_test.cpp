/*
 * Tests for reading crosstable input: how each result notation is parsed into opponent, result and
 * colour, how round-robin and double-round-robin files are detected, how the round count and
 * rounds-to-cut text are derived, and which checks stop a file. The tests also cover the run-time
 * limits that end a read with a parse error and which kinds of file (directory, device, FIFO,
 * symlink) the loaders accept. Most tests build an Analysis from the test support, feed it text
 * built with Lines or read from disk, and then inspect status, shown messages and the model
 * returned by m(). Bounded-input tests call ReadInputFile and LoadInputFile directly to see the
 * problem text they report.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "generator.h"
#include "input/crosstable_reader.h"
#include "shell_support.h"
#include "support/model_test_support.h"

namespace tiebreak {
namespace {

using testing::Analysis;
using testing::Lines;

// Expected entry for one round of a worked example; the result and colour use the model's own
// constants.
struct Round {
    int opponent;  // 0 stands for the player himself (unplayed)
    int16_t result;
    int16_t color;
};

// One parameterised case: the player line, the rating it should yield and the rounds it should
// store in order.
struct NotationCase {
    const char* name;
    std::string line;
    int16_t rating;
    std::vector<Round> rounds;
};

class NotationTest : public ::testing::TestWithParam<NotationCase> {};

// Each worked example as the only player line of a file: the checks then stop the file (the
// opponents do not exist), but the reading phase has stored every round.
TEST_P(NotationTest, StoresEveryRoundOfTheWorkedExample) {
    // Each line is the file's only player, so checks against the absent opponents stop the read,
    // but the values stored while reading remain to be inspected.
    const NotationCase& c = GetParam();
    Analysis a;
    a.Read(Lines({"Crosstable", c.line}));
    ASSERT_EQ(a.m().PlayerCount, 1);
    EXPECT_EQ(a.m().Rating(1), c.rating);
    for (size_t i = 0; i < c.rounds.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const Round& expected = c.rounds[i];
        SCOPED_TRACE("round " + std::to_string(r));
        // An unplayed round is stored with the player as his own opponent; the only player here is
        // number 1, so a 0 in the table is compared against 1.
        EXPECT_EQ(a.m().Opponent(r, 1), expected.opponent == 0 ? 1 : expected.opponent);
        EXPECT_EQ(a.m().GameResult(r, 1), expected.result);
        EXPECT_EQ(a.m().GameColor(r, 1), expected.color);
    }
    // The round after the last expected one must stay empty, so the trailing score column (such as
    // "2.5") is not read as one more result.
    EXPECT_EQ(a.m().GameResult(static_cast<int>(c.rounds.size()) + 1, 1), ResultNone);
}

// Short names keep the case table below readable.
constexpr int16_t W = ResultWin, D = ResultDraw, L = ResultLoss;
constexpr int16_t White = ColorWhite, Black = ColorBlack, None = ColorNone;

// The lambda names each instantiation from the case name, so names must be unique identifiers.
// Cases pin edge rules by their expected values: a rating of 600 is not taken (rating 0), a bare
// number followed by a spaced cell is one unplayed win, and a final lone "1" on a colon line is a
// round-robin cell against player 1 with no colour.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, NotationTest,
    ::testing::Values(
        NotationCase{"SignColourNumber",
                     "1. Avery, Lane   2104  +W12  =B5  -W7  +B3   2.5",
                     2104,
                     {{12, W, White}, {5, D, Black}, {7, L, White}, {3, W, Black}}},
        NotationCase{"NumberColourResult",
                     "2. Brook, Sam   1987  12w1  5b\xBD  7w0  3b+   2.5",
                     1987,
                     {{12, W, White}, {5, D, Black}, {7, L, White}, {0, W, Black}}},
        NotationCase{"Colon",
                     "3. Cole, Ada   1850  12:W  5:D  7:L  :+   2.5",
                     1850,
                     {{12, W, White}, {5, D, White}, {7, L, White}, {0, W, White}}},
        NotationCase{"SignNumberColour",
                     "4. Dale, Kim   1795  +12W  =5b  -7W  >9   2.5",
                     1795,
                     {{12, W, White}, {5, D, Black}, {7, L, White}, {0, W, White}}},
        NotationCase{"Byes",
                     "5. Eden, Joy   1702  -BYE  +BYE  =BYE  -\xBD   2",
                     1702,
                     {{0, L, White}, {0, W, White}, {0, D, White}, {0, D, White}}},
        // Every unplayed form without a colour of its own counts as white, b- included.
        NotationCase{"UnplayedForms",
                     "6. Fox, Ole   1500  w+  b-  :-  <9  -1  -0  :  0:  ",
                     1500,
                     {{0, W, White},
                      {0, L, White},
                      {0, L, White},
                      {0, L, White},
                      {0, W, White},
                      {0, L, White},
                      {0, L, White},
                      {0, L, White}}},
        NotationCase{"RoundRobin",
                     "1. Gale, Ian   2105   *  1  \xBD  1   2\xBD",
                     2105,
                     {{2, W, None}, {3, D, None}, {4, W, None}}},
        NotationCase{"SpacedNumberIsUnplayed", "Ives 1500 12 w1 3:W", 1500, {{0, W, White}, {3, W, White}}},
        NotationCase{"ColonWithoutNumber", "Jay 1500 :W 4:L", 1500, {{0, W, White}, {4, L, White}}},
        NotationCase{
            "SignColourZeroIsUnplayed", "Kai 1500 +W0 +Wx =B4", 1500, {{0, W, White}, {4, D, Black}}},
        NotationCase{"RatingNeedsMoreThan600", "Lou 600 +W4", 0, {{4, W, White}}},
        NotationCase{"IdentificationNumberGivesRating", "Max 7123456 2250 +W4", 712, {{4, W, White}}},
        NotationCase{"FinalLoneOneIsARoundRobinCell",
                     "Ned 1500 2:W 3:L 1",
                     1500,
                     {{2, W, White}, {3, L, White}, {1, W, None}}}),
    [](const ::testing::TestParamInfo<NotationCase>& param) { return param.param.name; });

TEST(ReadInputFileTest, RoundRobinMessageNamesTheCellAndTheLine) {
    Analysis a;
    a.Read(Lines({"Title", "1. Gale, Ian   2105   *  1  \xBD  1   2\xBD"}));
    ASSERT_FALSE(a.messages.shown.empty());
    EXPECT_EQ(
        a.messages.shown.front(),
        "RoundRobin determined based on ' 1 ' in line 2\r\n1. Gale, Ian   2105   *  1  \xBD  1   2\xBD");
    EXPECT_EQ(a.m().IsRoundRobin, FlagTrue);
}

// Results are taken in pairs per column: "0 1" is column 1, "***" is the player's own column 2 and
// is skipped, and "1 1" is column 3, giving rounds L, W against 1 and W, W against 3.
TEST(ReadInputFileTest, DoubleRoundRobinPairsResultsTwoByTwo) {
    Analysis a;
    a.Read(Lines({"Double round robin *** ", "2. Hart, Una   1987  0 1  ***  1 1"}));
    ASSERT_EQ(a.m().PlayerCount, 1);
    EXPECT_EQ(a.m().IsDoubleRoundRobin, FlagTrue);
    const std::vector<std::pair<int, int16_t>> expected = {{1, L}, {1, W}, {3, W}, {3, W}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(a.m().Opponent(static_cast<int>(i) + 1, 1), expected[i].first);
        EXPECT_EQ(a.m().GameResult(static_cast<int>(i) + 1, 1), expected[i].second);
    }
}

// An odd number of results in front of the first cell of a double round robin leaves the column at
// 0: that cell is still a played game, against column 0, not an unplayed one.
TEST(ReadInputFileTest, DoubleRoundRobinCellInColumnZeroIsPlayed) {
    Analysis a;
    a.Read(Lines({"Double round robin *** ", "1. Bob    ***   1 1", "2. Ann  +BYE  0 0  ***"}));
    ASSERT_EQ(a.status, ReadStatus::Read);
    ASSERT_EQ(a.m().RoundCount, 2);      // (2 + 3) / 2 with the half to even
    EXPECT_EQ(a.m().Opponent(1, 2), 2);  // the bye
    EXPECT_EQ(a.m().Opponent(2, 2), 0);
    EXPECT_EQ(a.m().GameResult(2, 2), ResultLoss);
    EXPECT_EQ(a.m().GameColor(2, 2), ColorNone);
    EXPECT_EQ(a.m().Opponent(3, 2), 1);
    // Only rounds up to RoundCount 2 are counted: Bob's two games and Ann's column-0 game are
    // played (3); Ann's bye is the one unplayed entry, and her third stored result lies beyond the
    // round count.
    EXPECT_EQ(a.m().UnplayedGameCount, 1);
    EXPECT_EQ(a.m().PlayedGameCount, 3);
    // Round 1: the virtual opponent of the bye 0 + 1/2 for the one later round; round 2: column 0
    // reads 0.
    EXPECT_EQ(a.m().TieValue(StageAfter, 11, 2), 0.5);
}

// A line of bare round numbers is a header, not a player; a sign and number without a colour
// letter ("x +12") is not taken as a result, while "+12w" is.
TEST(ReadInputFileTest, HeaderWithRoundNumbersIsNotAPlayerLine) {
    EXPECT_FALSE(IsPlayerLine("No Name  1  2  3  Pts"));
    EXPECT_TRUE(IsPlayerLine("Ann 1 "));
    EXPECT_FALSE(IsPlayerLine("Team T:W result"));
    EXPECT_TRUE(IsPlayerLine("x +12w"));
    EXPECT_FALSE(IsPlayerLine("x +12"));
}

// The window is the six characters after a result sign; digits must be directly followed by the
// colour letter, which comes back upper case. A blank between them gives number 0 and letter ' ',
// and five digits give 0 and '\0'.
TEST(ReadInputFileTest, OpponentWindowReadsUpToFourDigits) {
    struct Case {
        std::string window;
        int64_t number;
        char letter;
    };
    const std::vector<Case> cases = {
        {"+12W  ", 12, 'W'}, {"+12 W ", 0, ' '}, {"+12345", 0, '\0'}, {"=5b  -", 5, 'B'}};
    for (const Case& c : cases) {
        int64_t number = 0;
        char letter = '\0';
        ParseOpponentWindow(c.window, number, letter);
        EXPECT_EQ(number, c.number) << c.window;
        EXPECT_EQ(letter, c.letter) << c.window;
    }
}

// Builds a player line with the given number of unplayed wins, so a test controls how many results
// a line holds.
std::string ByeLine(int results) {
    std::string line = "Player 1500";
    for (int i = 0; i < results; ++i) line += " +BYE";
    return line;
}

// Means of the result counts: 32 / 4 = 8; 17 / 2 = 8.5 rounds to even 8; 19 / 2 = 9.5 rounds to
// even 10.
TEST(ReadInputFileTest, RoundCountIsTheMeanWithHalvesToEven) {
    const std::vector<std::pair<std::vector<int>, int>> cases = {
        {{9, 9, 8, 6}, 8}, {{9, 8}, 8}, {{9, 10}, 10}};
    for (const auto& [counts, expected] : cases) {
        std::vector<std::string> lines;
        for (int n : counts) lines.push_back(ByeLine(n));
        Analysis a;
        a.Read(Lines(lines));
        EXPECT_EQ(a.m().RoundCount, expected);
    }
}

// 120 results are offered, but only 100 are kept; all are unplayed wins, so the final score is
// exactly 100.
TEST(ReadInputFileTest, OnlyTheFirstHundredResultsOfALineAreStored) {
    Analysis a;
    a.Read(Lines({ByeLine(120)}));
    EXPECT_EQ(a.m().RoundCount, 100);
    EXPECT_EQ(a.m().GameResult(100, 1), W);
    EXPECT_EQ(a.m().Score(StageAfter, 1), 100);
}

// Each line ending is tried on its own; the stored player line carries no end-of-line characters,
// and players are indexed from 1.
TEST(ReadInputFileTest, LinesEndAtCrLfCrOrLf) {
    for (const std::string eol : {"\r\n", "\r", "\n"}) {
        Analysis a;
        a.Read("Ann 1500 +W2" + eol + "Bob 1400 -B1" + eol);
        EXPECT_EQ(a.status, ReadStatus::Read);
        EXPECT_EQ(a.m().PlayerCount, 2);
        EXPECT_EQ(a.m().PlayerLine[2], "Bob 1400 -B1");
    }
}

// Each tab is replaced by one blank in the stored line.
TEST(ReadInputFileTest, TabsBecomeBlanks) {
    Analysis a;
    a.Read("Ann\t1500\t+W2\r\nBob\t1400\t-B1");
    EXPECT_EQ(a.status, ReadStatus::Read);
    EXPECT_EQ(a.m().PlayerLine[1], "Ann 1500 +W2");
}

// The first read shows the file passes the checks; the same Analysis is then read again with one
// round cut, so the before stage covers rounds 1 and 2: Ann 2, Bob 0, and Ann's final score 3.
TEST(ReadInputFileTest, BeforeStageHoldsAllButTheCutRoundsForEveryPlayer) {
    Analysis a;
    a.Read(Lines({"Ann 1500 +W2 +W2 +W2", "Bob 1400 -B1 -B1 -B1"}));
    ASSERT_EQ(a.status, ReadStatus::Read);
    a.options.RoundsToCutText = "1";
    a.Read(Lines({"Ann 1500 +W2 +W2 +W2", "Bob 1400 -B1 -B1 -B1"}));
    EXPECT_EQ(a.m().Score(StageBefore, 1), 2);  // player 1 completed after the checks
    EXPECT_EQ(a.m().Score(StageBefore, 2), 0);
    EXPECT_EQ(a.m().Score(StageAfter, 1), 3);
}

TEST(ReadInputFileTest, UnplayedResultsCountHalfInTheAdjustedScoreWithoutTheAverageRule) {
    Analysis a;
    // With no round cut, both stages cover all three rounds.
    a.options.RoundsToCutText = "0";
    a.Read(Lines({"Ann 1500 +BYE -BYE +W2", "Bob 1400 =BYE =BYE -B1"}));
    EXPECT_EQ(a.m().Score(StageAfter, 1), 2);
    EXPECT_EQ(a.m().AdjustedScore(StageAfter, 1), 2);  // 1/2 + 1/2 + 1
    a.options.UnplayedAsAverage = true;
    a.Read(Lines({"Ann 1500 +BYE -BYE +W2", "Bob 1400 =BYE =BYE -B1"}));
    EXPECT_EQ(a.m().AdjustedScore(StageAfter, 1), 2);  // 1 + 0 + 1
    // Under the rule Bob's two unplayed draws still count a half each and his loss 0, giving 1.
    EXPECT_EQ(a.m().AdjustedScore(StageAfter, 2), 1);
}

// Unreadable, empty or multi-number text falls back to 2; halves round to even (2.5 to 2, 3.5 to
// 4); negatives give 0 and values above 100 give 100; blanks and tabs around the number are
// ignored.
TEST(ReadInputFileTest, RoundsToCutText) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"2", 2},   {" 3 ", 3}, {"2.5", 2},     {"3.5", 4}, {"+1", 1},    {".6", 1},
        {"-1", 0},  {"abc", 2}, {"", 2},        {"1e2", 2}, {"250", 100}, {"0", 0},
        {"\t3", 3}, {"3\t", 3}, {" \t1 \t", 1}, {"\t", 2},  {"1 2", 2}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(RoundsToCutFromText(text), expected) << text;
}

// The checks.

TEST(ReadInputFileTest, ResultMismatchIsReportedFromBothSides) {
    // A consistent four-player file reads fully before the inconsistent one is tried with the same
    // Analysis.
    Analysis a;
    a.Read(Lines({"P1 1500 +W2 =B3", "P2 1500 -B1 =W4", "P3 1500 -W4 =W1", "P4 1500 +B3 =B2"}));
    EXPECT_EQ(a.status, ReadStatus::Read);
    // Player 3 beat player 4 in round 1, but player 4 shows a win too.
    a.Read(Lines({"P1 1500 +W2", "P2 1500 -B1", "P3 1500 +W4", "P4 1500 +B3"}));
    // Both players claim a win in round 1, and each side reports the pair with its own line first,
    // the second line after a CRLF.
    EXPECT_EQ(a.status, ReadStatus::StoppedByCheck);
    ASSERT_EQ(a.messages.shown.size(), 2u);
    EXPECT_EQ(a.messages.shown[0], "Wrong result in round 1 between P3 1500 +W4 and \r\nP4 1500 +B3");
    EXPECT_EQ(a.messages.shown[1], "Wrong result in round 1 between P4 1500 +B3 and \r\nP3 1500 +W4");
}

// Every player line has a mismatch, yet only five messages are shown before the read stops.
TEST(ReadInputFileTest, AtMostFiveMessages) {
    Analysis a;
    a.Read(
        Lines({"P1 1500 +W2 +W3 +W4", "P2 1500 +B1 -B4 -W3", "P3 1500 +W4 +B1 +B2", "P4 1500 -B3 +W2 +B1"}));
    EXPECT_EQ(a.status, ReadStatus::StoppedByCheck);
    EXPECT_EQ(a.messages.shown.size(), 5u);
}

// Two black colours are reported from each side; two whites give no message at all.
TEST(ReadInputFileTest, BothBlackGivesTwoColourMessagesBothWhiteNone) {
    Analysis a;
    a.Read(Lines({"P1 1500 +B2", "P2 1500 -B1"}));
    ASSERT_EQ(a.messages.shown.size(), 2u);
    EXPECT_EQ(a.messages.shown[0].rfind("Wrong color in round 1 between P1 1500 +B2 and \r\n", 0), 0u);
    // Messages are cleared by hand so the second check sees only what the second read adds.
    a.messages.shown.clear();
    a.Read(Lines({"P1 1500 +W2", "P2 1500 -W1"}));
    EXPECT_TRUE(a.messages.shown.empty());
    EXPECT_EQ(a.status, ReadStatus::Read);
}

// Round 1 gives a result message (both claim a win); round 2 names opponent 9, which does not
// exist and stops the checks at once.
TEST(ReadInputFileTest, WrongOpponentStopsAtOnce) {
    Analysis a;
    a.Read(Lines({"P1 1500 +W2 +W9", "P2 1500 +B1 -B1", "P3 1500 +BYE -BYE"}));
    EXPECT_EQ(a.status, ReadStatus::StoppedByCheck);
    ASSERT_EQ(a.messages.shown.size(), 2u);  // a result message, then the wrong opponent
    EXPECT_EQ(a.messages.shown.back(), "Wrong opponent 9 in round 2 for P1 1500 +W2 +W9");
    // A stopped file keeps what the reading stored, but nothing after the checks.
    EXPECT_EQ(a.m().RoundCount, 2);
    EXPECT_EQ(a.m().PlayedGameCount, 0);
    EXPECT_EQ(a.m().TieValue(StageAfter, 11, 1), 0);
}

// Each pair of players claims a win against the other, which would fail the checks of a Swiss
// file, yet the read succeeds.
TEST(ReadInputFileTest, RoundRobinFilesAreNeverChecked) {
    Analysis a;
    a.Read(Lines({"1. Ann 1500  *  1  1", "2. Bob 1400  1  *  1", "3. Cid 1300  1  1  *  "}));
    EXPECT_EQ(a.status, ReadStatus::Read);
    EXPECT_EQ(a.messages.shown.size(), 1u);  // only the round-robin notice
    EXPECT_EQ(a.m().IsSwiss, FlagFalse);
}

// Counts of 2, 2 and 1 results give a round count of 2; the three byes are unplayed, while P1 and
// P2's round-1 game plus P3's missing round 2 make 3 played.
TEST(ReadInputFileTest, CountsPlayedAndUnplayedEntries) {
    Analysis a;
    a.Read(Lines({"P1 1500 +W2 +BYE", "P2 1500 -B1 -BYE", "P3 1500 +BYE"}));
    ASSERT_EQ(a.status, ReadStatus::Read);
    EXPECT_EQ(a.m().RoundCount, 2);
    EXPECT_EQ(a.m().UnplayedGameCount, 3);
    EXPECT_EQ(a.m().PlayedGameCount, 3);  // the missing second round of P3 counts as played
    EXPECT_EQ(a.m().IsSwiss, FlagTrue);
}

// Run-time errors end the call with the parse-error message and the trimmed last line.

TEST(ReadInputFileTest, MissingFileIsAParseErrorWithoutLine) {
    // The file never opens, so no line has been read and the message ends after "Line: ".
    Analysis a;
    a.ReadFile("/nonexistent-directory", "missing.txt");
    EXPECT_EQ(a.status, ReadStatus::ParseError);
    ASSERT_EQ(a.messages.shown.size(), 1u);
    EXPECT_EQ(a.messages.shown[0], "ParseError! Line: ");
}

// Each case ends in a parse error whose message ends with the last line read, trimmed of
// surrounding blanks.
TEST(ReadInputFileTest, RunTimeErrorsGiveTheParseErrorMessage) {
    struct Case {
        const char* name;
        std::string text;
        std::string lastLine;
    };
    std::string thousandAndOne;
    for (int i = 0; i < 1000; ++i) thousandAndOne += "Pl BYE\r\n";
    std::string tooManyResults;
    // 400 lines of 82 results total 32,800, past 32,767.
    for (int i = 0; i < 400; ++i) tooManyResults += "  " + ByeLine(82) + "\r\n";
    const std::vector<Case> cases = {
        {"OpponentBeyondSixteenBits", "Title\r\n  Ann 1500 40000:W  \r\nBob 1400 +BYE", "Ann 1500 40000:W"},
        {"PendingBeyondThirtyTwoBits", "  Ann 1500 999999999999:W  ", "Ann 1500 999999999999:W"},
        {"ThousandAndFirstPlayer", thousandAndOne + " Cy BYE ", "Cy BYE"},
        {"ResultTotalBeyond32767", tooManyResults, ByeLine(82)},
        {"OpponentBeyondCapacityInRoundRobin", "1. Ann  *  1  +W5000\r\n2. Bob  0  *\r\n  last line  ",
         "last line"},
        {"NoResultsAtAll", "Ann 1500 +W\r\n  last line  ", "last line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Analysis a;
        a.Read(c.text);
        EXPECT_EQ(a.status, ReadStatus::ParseError);
        ASSERT_FALSE(a.messages.shown.empty());
        EXPECT_EQ(a.messages.shown.back(), "ParseError! Line: " + c.lastLine);
        // Even a read that stops early never leaves more players than the table holds.
        EXPECT_LE(a.m().PlayerCount, MaxPlayers);
    }
}

// Neither line has results, so nothing is a player line and the only message is the no-data
// notice.
TEST(ReadInputFileTest, NoPlayerLineGivesNoData) {
    Analysis a;
    a.Read("Just a title\r\nand a note\r\n");
    EXPECT_EQ(a.status, ReadStatus::NoData);
    EXPECT_EQ(a.messages.shown, std::vector<std::string>{"No data found in input file!"});
}

// A 50-player file is followed by a 10-player one in the same Analysis; every value of players 11
// to 50 must read as zero afterwards.
TEST(ReadInputFileTest, NextFileClearsOnlyThePreviousPlayers) {
    Analysis a;
    GeneratorOptions big;
    big.players = 50;
    big.rounds = 7;
    a.Read(GenerateTournament(big));
    ASSERT_EQ(a.status, ReadStatus::Read);
    const std::string line40 = a.m().PlayerLine[40];
    GeneratorOptions small = big;
    small.players = 10;
    small.seed = 2;
    a.Read(GenerateTournament(small));
    ASSERT_EQ(a.status, ReadStatus::Read);
    for (int p = 11; p <= 50; ++p) {
        EXPECT_EQ(a.m().Score(StageAfter, p), 0);
        EXPECT_EQ(a.m().Opponent(1, p), 0);
        EXPECT_EQ(a.m().TieValue(StageAfter, 11, p), 0);
        EXPECT_EQ(a.m().RankList(StageAfter, ListKalveron, p), 0);
    }
    // The stored line of player 40 is checked as non-empty first, so its later emptiness shows it
    // was cleared and not absent from the start.
    EXPECT_NE(line40, "");
    EXPECT_EQ(a.m().PlayerLine[40], "");  // nothing of the previous file stays
}

TEST(ReadInputFileTest, ReadsFromADirectoryAndName) {
    const auto dir = std::filesystem::temp_directory_path() / "tiebreak_read_test";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "event.txt", std::ios::binary) << "Ann 1500 +W2\r\nBob 1400 -B1\r\n";
    Analysis a;
    a.ReadFile(dir.string(), "event.txt");
    EXPECT_EQ(a.status, ReadStatus::Read);
    EXPECT_EQ(a.m().PlayerCount, 2);
    // Naming the directory itself as the file must fail with a parse error.
    a.ReadFile(dir.parent_path().string(), dir.filename().string());  // a directory is no file
    EXPECT_EQ(a.status, ReadStatus::ParseError);
    std::filesystem::remove_all(dir);
}

// Bounded input.

struct ProblemRead {
    ReadStatus status;
    std::vector<std::string> messages;
    // Reason text reported by ReadInputFile; empty when the file was read.
    std::string problem;
};

ProblemRead ReadWithProblem(const std::string& directory, const std::string& name) {
    Analysis a;
    // Starting from a non-empty value shows whether ReadInputFile overwrites the reason; the
    // regular case expects it emptied.
    std::string problem = "stale";
    const ReadStatus status = ReadInputFile(a.Context(), directory, name, problem);
    return {status, a.messages.shown, problem};
}

// Only regular files are read; anything else ends with the parse error of a file that cannot be
// opened, and the reason says what it is.
TEST(ReadInputFileTest, OnlyRegularFilesAreRead) {
    // A symlink to a regular file is followed and read; a directory, a missing name and the
    // character devices /dev/null and /dev/zero are each refused with their own reason.
    test::TempDir dir;
    dir.write("event.txt", "Ann 1500 +W2\r\nBob 1400 -B1\r\n");
    std::filesystem::create_symlink(dir.path() / "event.txt", dir.path() / "link.txt");
    dir.mkdir("folder.txt");
    const ProblemRead regular = ReadWithProblem(dir.str(), "link.txt");  // a link to a regular file
    EXPECT_EQ(regular.status, ReadStatus::Read);
    EXPECT_EQ(regular.problem, "");
    const ProblemRead folder = ReadWithProblem(dir.str(), "folder.txt");
    EXPECT_EQ(folder.status, ReadStatus::ParseError);
    EXPECT_EQ(folder.messages, std::vector<std::string>{"ParseError! Line: "});
    EXPECT_EQ(folder.problem, "is a directory");
    const ProblemRead missing = ReadWithProblem(dir.str(), "missing.txt");
    EXPECT_EQ(missing.messages, std::vector<std::string>{"ParseError! Line: "});
    EXPECT_EQ(missing.problem.rfind("cannot be opened: ", 0), 0u) << missing.problem;
    // /dev/null reads as an empty file where devices are opened ("No data"); it must not be read.
    const ProblemRead null = ReadWithProblem("/dev", "null");
    ASSERT_EQ(null.status, ReadStatus::ParseError);
    EXPECT_EQ(null.messages, std::vector<std::string>{"ParseError! Line: "});
    EXPECT_EQ(null.problem, "is a character device, not a regular file");
    const ProblemRead zero = ReadWithProblem("/dev", "zero");  // endless when read
    EXPECT_EQ(zero.status, ReadStatus::ParseError);
    EXPECT_EQ(zero.problem, "is a character device, not a regular file");
}

// A FIFO without a writer blocks an ordinary open for ever; the reader must neither open it for
// reading nor wait.
TEST(ReadInputFileTest, AFifoIsNeitherReadNorWaitedFor) {
    test::TempDir dir;
    const std::string fifo = (dir.path() / "pipe.txt").string();
    // Mode 0600 lets only the test's user open the FIFO.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading runs on another thread, so a blocked open cannot hang the test itself.
    auto read = std::async(std::launch::async, [&] { return ReadWithProblem(dir.str(), "pipe.txt"); });
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader waits for a writer of the FIFO";
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // releases the waiting open
        // The writer is closed only if the non-blocking open succeeded.
        if (writer >= 0) ::close(writer);
    }
    const ProblemRead result = read.get();
    EXPECT_EQ(result.status, ReadStatus::ParseError);
    EXPECT_EQ(result.messages, std::vector<std::string>{"ParseError! Line: "});
    EXPECT_EQ(result.problem, "is a FIFO, not a regular file");
}

// A file an all-files listing found regular is opened without a look first; whatever the name
// holds by the time it is opened (the listing may be old), it loads as a looked-at name does: the
// same bytes or the same problem, and a FIFO is still neither read nor waited for.
TEST(ReadInputFileTest, AListedFileLoadsAsALookedAtOne) {
    // Each kind of name is loaded both ways, and the listed load must give the same bytes,
    // truncation flag and problem as the looked-at one.
    test::TempDir dir;
    dir.write("event.txt", "Title\r\nAnn 1500 +W2\r\nBob 1400 -B1\r\n");
    dir.write("locked.txt", "Ann 1500 +W2\r\n");
    std::filesystem::create_directory(dir.path() / "folder.txt");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.txt").c_str(), 0600), 0);
    // Root ignores the missing read permission, so locked.txt counts as readable only for root.
    const bool root = ::geteuid() == 0;  // root opens a file without read permission
    // Mode 0200 leaves the owner write permission only.
    ASSERT_EQ(::chmod((dir.path() / "locked.txt").c_str(), 0200), 0);
    for (const char* name : {"event.txt", "locked.txt", "folder.txt", "pipe.txt", "missing.txt"}) {
        SCOPED_TRACE(name);
        const LoadedInput looked = LoadInputFile(dir.str(), name, InputOpening::LookFirst);
        auto load = std::async(std::launch::async,
                               [&] { return LoadInputFile(dir.str(), name, InputOpening::Listed); });
        if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the listed open waits for a writer of the FIFO";
            const int writer = ::open((dir.path() / name).c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        const LoadedInput listed = load.get();
        EXPECT_EQ(listed.bytes, looked.bytes);
        EXPECT_EQ(listed.truncated, looked.truncated);
        EXPECT_EQ(listed.problem, looked.problem);
        // Only event.txt, and locked.txt when run as root, may load without a problem.
        const bool readable =
            std::string_view(name) == "event.txt" || (root && std::string_view(name) == "locked.txt");
        EXPECT_EQ(listed.problem.empty(), readable) << listed.problem;
    }
    EXPECT_EQ(LoadInputFile(dir.str(), "event.txt", InputOpening::Listed).bytes,
              "Title\r\nAnn 1500 +W2\r\nBob 1400 -B1\r\n");
    EXPECT_EQ(LoadInputFile(dir.str(), "pipe.txt", InputOpening::Listed).problem,
              "is a FIFO, not a regular file");
}

// A line longer than 65,535 bytes ends the file with the parse error naming its number and first
// 80 characters; what the lines before it stored stays.
TEST(ReadInputFileTest, OverlongLineEndsTheFile) {
    const std::string head = "Bob 1400 -B1 ";
    // A line of exactly the limit reads fully; one byte more, or 2 MiB, ends the file.
    for (const size_t length : {MaxInputLineBytes, MaxInputLineBytes + 1, size_t{2} * 1024 * 1024}) {
        SCOPED_TRACE(length);
        test::TempDir dir;
        // The line is padded with tabs so its length, counted before tabs become blanks, is
        // exactly the requested length.
        const std::string longLine = head + std::string(length - head.size(), '\t');
        dir.write("event.txt", "Title\r\nAnn 1500 +W2\r\n" + longLine + "\r\nCid 1300 +BYE\r\n");
        Analysis a;
        std::string problem;
        const ReadStatus status = ReadInputFile(a.Context(), dir.str(), "event.txt", problem);
        if (length <= MaxInputLineBytes) {
            EXPECT_EQ(status, ReadStatus::Read);
            EXPECT_EQ(a.m().PlayerCount, 3);
            EXPECT_EQ(problem, "");
            continue;
        }
        EXPECT_EQ(status, ReadStatus::ParseError);
        // 80 characters: the head and 67 tabs shown as blanks, trimmed.
        EXPECT_EQ(a.messages.shown, std::vector<std::string>{"ParseError! Line: 3: Bob 1400 -B1"});
        EXPECT_EQ(problem, "line 3 is longer than 65535 bytes");
        // Only Ann, read before the overlong line, is stored; Bob and Cid are not, but Ann's
        // round-1 opponent 2 remains.
        EXPECT_EQ(a.m().PlayerCount, 1);
        EXPECT_EQ(a.m().Opponent(1, 1), 2);
    }
}

// Input beyond 64 MiB ends the file with the parse error at the line the bound falls on.
TEST(ReadInputFileTest, InputBeyondSixtyFourMebibytesEndsTheFile) {
    // Lines of 'a' are not player lines, so a file of them alone yields no data rather than a
    // check stop.
    const std::string line = std::string(998, 'a') + "\r\n";  // 1000 bytes, not a player line
    std::string text;
    text.reserve(MaxInputFileBytes + 1);
    while (text.size() + line.size() <= MaxInputFileBytes) text += line;
    const size_t fullLines = text.size() / line.size();
    text.append(MaxInputFileBytes - text.size(), 'b');
    ASSERT_EQ(text.size(), MaxInputFileBytes);
    Analysis exact;
    EXPECT_EQ(exact.Read(text), ReadStatus::NoData);  // exactly at the bound: read whole
    text += 'b';
    Analysis beyond;
    // One byte past the bound stops at the unfinished 'b' line, numbered one after the full lines
    // and shown as its first 80 characters.
    EXPECT_EQ(beyond.Read(text), ReadStatus::ParseError);
    EXPECT_EQ(beyond.messages.shown,
              std::vector<std::string>{"ParseError! Line: " + std::to_string(fullLines + 1) + ": " +
                                       std::string(80, 'b')});
}

// The example files in the TIEBREAK_EXAMPLES directory cover each notation and both round-robin
// forms, and every one must read to the end without a check stop.
TEST(ReadInputFileTest, ShippedExamplesReadWithoutStops) {
    for (const char* name :
         {"swiss_open_44.txt", "club_colon.txt", "club_number_colour_result.txt",
          "club_sign_number_colour.txt", "round_robin_8.txt", "double_round_robin_4.txt"}) {
        Analysis a;
        a.ReadFile(TIEBREAK_EXAMPLES, name);
        EXPECT_EQ(a.status, ReadStatus::Read) << name;
    }
}

}  // namespace
}  // namespace tiebreak
