/*
 * Checks the TRF text reader: LooksLikeTrf, which decides from content alone whether a text is
 * TRF; ParseTrf, which turns the text into a TrfDocument or an error that names a line; and
 * TrfRoundRobin, which reads the tournament type of a parsed document. Most inputs start from the
 * swiss5 fixture, whose lines end in CR LF. Helper functions derive layout variants from it or
 * replace one round block of one record, so each case differs from a known good file by a single
 * change. Small files built with TrfRecord cover the player limit, the scoring records, the case
 * of letter codes and the notes the parser returns.
 */
#include "input/trf_file.h"

#include <gtest/gtest.h>

#include "support/trf_test_support.h"

namespace tiebreak {
namespace {

using testing::ReadFixture;
using testing::TrfRecord;
using testing::TrfRound;

// The fixture most cases start from; its CR LF line ends are what WithLineEnds, WithTabs and the
// trailing-blank variant look for.
std::string Swiss5() {
    return ReadFixture("trf/swiss5.trf");
}

// Replaces every line end of a CR LF text.
std::string WithLineEnds(const std::string& text, const std::string& end) {
    // Only a CR directly followed by LF counts as a line end; a lone CR or LF is copied as it is.
    // For example "a\r\nb" with end "\n" gives "a\nb", and with end "\r" gives "a\rb".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += end;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// In every line, the first run of two or more blanks that ends on a tab stop (every 8 columns)
// becomes a tab, as an editor that saves with tabs writes it.
std::string TabbedLine(std::string line) {
    // Only stops 8, 16, ... inside the line are tried, and the function returns after the first
    // replacement, so a line gets at most one tab.
    for (size_t stop = 8; stop <= line.size(); stop += 8) {
        // start walks back over blanks from the stop but never below stop - 7, so at most 7 blanks
        // are taken and a tab written at start expands back to exactly the stop. For "ab      c"
        // (blanks at 2 to 7), start reaches 2 and the six blanks become one tab, giving "ab\tc".
        size_t start = stop;
        while (start > stop - 7 && line[start - 1] == ' ') --start;
        // A single blank before the stop is left as it is.
        if (stop - start >= 2) return line.replace(start, stop - start, "\t");
    }
    return line;
}

std::string WithTabs(const std::string& text) {
    std::string out;
    size_t pos = 0;
    // Each CR LF line is tabbed and keeps its CR LF; any text after the last CR LF is appended
    // unchanged.
    for (size_t end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        out += TabbedLine(text.substr(pos, end - pos)) + "\r\n";
    return out + text.substr(pos);
}

// One detection case: the test name suffix, the input text and the answer LooksLikeTrf must give.
struct DetectCase {
    const char* name;
    std::string text;
    bool trf;
};

class LooksLikeTrfTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(LooksLikeTrfTest, RecognisesByContent) {
    EXPECT_EQ(LooksLikeTrf(GetParam().text), GetParam().trf);
}

// Two records paired with each other in round 1, player 1 winning with white, so the pairing and
// the points columns 1.0 and 0.0 agree; these lines end in LF only.
std::string TwoPlayers() {
    return TrfRecord(1, "Avery, Lane", 2100, "1.0", {{2, 'w', '1'}}) + "\n" +
           TrfRecord(2, "Brook, Sam", 2000, "0.0", {{1, 'b', '0'}}) + "\n";
}

// Accepted: the fixture in every layout, bare player records, other record codes, comment lines
// and blank lines. Rejected: crosstables, including one of the same event, a leading line that is
// no record, text without a 001 record, a 001 line without a start number, a lower-case code and
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Detection, LooksLikeTrfTest,
    ::testing::Values(DetectCase{"Fixture", Swiss5(), true},
                      DetectCase{"FixtureWithLfAndBom", "\xEF\xBB\xBF" + WithLineEnds(Swiss5(), "\n"), true},
                      DetectCase{"FixtureWithCrOnly", WithLineEnds(Swiss5(), "\r"), true},
                      DetectCase{"FixtureWithTabs", WithTabs(Swiss5()), true},
                      DetectCase{"PlayerRecordsOnly", TwoPlayers(), true},
                      DetectCase{"NationalRatingAndEngineRecords",
                                 TwoPlayers() + "NOR    1 m    Avery, Lane  1950\nXXC white1\n", true},
                      DetectCase{"CommentsWithoutBlank", "#####\n###Rd 1\n" + TwoPlayers(), true},
                      DetectCase{"BlankLinesAndTrailingBlanks", "\n012 Event   \n\n" + TwoPlayers() + "   \n",
                                 true},
                      DetectCase{"CrosstableWith001Title", ReadFixture("trf/title_001.txt"), false},
                      DetectCase{"CrosstableOfTheSameEvent", ReadFixture("trf/swiss5.txt"), false},
                      DetectCase{"RecordsWithAHeaderLine", "Final report\n" + TwoPlayers(), false},
                      DetectCase{"NoPlayerRecord", "012 Event\nXXR 9\n", false},
                      DetectCase{"001WithoutStartNumber", "001 Avery, Lane 2100 +W2\n012 Event\n", false},
                      DetectCase{"LowerCaseCode", "xxr 9\n" + TwoPlayers(), false},
                      DetectCase{"Empty", "", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ParseTrfTest, ReadsEveryFieldOfTheFixture) {
    const TrfParseResult result = ParseTrf(Swiss5());
    // The streamed message is built only when the assertion fails, that is when error holds a
    // value.
    ASSERT_FALSE(result.error) << result.error->Message();
    const TrfDocument& doc = result.document;
    EXPECT_EQ(doc.tournamentName, "Harbour Autumn Rapid 2026");
    EXPECT_EQ(doc.startDate, "2026/10/03");
    EXPECT_EQ(doc.endDate, "2026/10/04");
    EXPECT_EQ(doc.roundDates, (std::vector<std::string>{"26/10/03", "26/10/03", "26/10/04"}));
    EXPECT_EQ(doc.declaredRounds, 3);
    EXPECT_EQ(doc.tiebreakRecords, std::vector<std::string>{"BH:C1, BH, SB"});
    EXPECT_EQ(doc.tiebreakRecordIds, std::vector<std::string>{"202"});
    EXPECT_TRUE(doc.notes.empty());
    ASSERT_EQ(doc.players.size(), 5u);
    const TrfPlayer& avery = doc.players[0];
    EXPECT_EQ(avery.startNumber, 1);
    EXPECT_EQ(avery.sex, 'm');
    EXPECT_EQ(avery.title, "FM");
    EXPECT_EQ(avery.name, "Avery, Lane");
    EXPECT_EQ(avery.rating, 2100);
    EXPECT_EQ(avery.federation, "NOR");
    EXPECT_EQ(avery.fideId, "1503014");
    EXPECT_EQ(avery.birthDate, "1990/04/12");
    // points2 holds the points doubled, so Avery's 2.5 points read as 5.
    EXPECT_EQ(avery.points2, 5);
    EXPECT_EQ(avery.rank, 1);
    // lineNumber is the 1-based line of the record in the file.
    EXPECT_EQ(avery.lineNumber, 7);
    const TrfPlayer& cole = doc.players[2];
    ASSERT_EQ(cole.rounds.size(), 3u);
    // Each entry joins opponent, colour and result: "0-U" is a bye with opponent 0 and colour '-',
    // "1b-" a forfeit loss with black against player 1.
    const char* expected[] = {"0-U", "4w0", "1b-"};
    for (size_t r = 0; r < 3; ++r) {
        const TrfRoundEntry& e = cole.rounds[r];
        EXPECT_EQ(std::to_string(e.opponent) + e.color + e.result, expected[r]) << "round " << r + 1;
    }
    EXPECT_EQ(doc.players[4].rating, 0);
    EXPECT_EQ(doc.players[4].rounds.size(), 2u);  // the record ends after round 2
}

// Line ends, a byte order mark, tabs and trailing blanks change nothing that is read.
TEST(ParseTrfTest, LayoutVariantsReadTheSame) {
    // The unmodified fixture is the reference every variant must match.
    const TrfDocument base = ParseTrf(Swiss5()).document;
    std::string trailing = Swiss5();
    // pos += 5 steps past the inserted "   \r\n" (three blanks plus CR LF), so the same line end
    // is not found again.
    for (size_t pos = 0; (pos = trailing.find("\r\n", pos)) != std::string::npos; pos += 5)
        trailing.replace(pos, 2, "   \r\n");
    const std::vector<std::pair<std::string, std::string>> variants = {
        {"LF", WithLineEnds(Swiss5(), "\n")}, {"CR", WithLineEnds(Swiss5(), "\r")},
        {"BOM", "\xEF\xBB\xBF" + Swiss5()},   {"tabs", WithTabs(Swiss5())},
        {"trailing blanks", trailing},
    };
    for (const auto& [name, text] : variants) {
        SCOPED_TRACE(name);
        // A helper that left the text unchanged would make the comparison pass without testing
        // anything.
        ASSERT_NE(text, Swiss5());
        const TrfParseResult result = ParseTrf(text);
        ASSERT_FALSE(result.error) << result.error->Message();
        const TrfDocument& doc = result.document;
        ASSERT_EQ(doc.players.size(), base.players.size());
        for (size_t i = 0; i < doc.players.size(); ++i) {
            EXPECT_EQ(doc.players[i].name, base.players[i].name);
            EXPECT_EQ(doc.players[i].rating, base.players[i].rating);
            EXPECT_EQ(doc.players[i].points2, base.players[i].points2);
            ASSERT_EQ(doc.players[i].rounds.size(), base.players[i].rounds.size());
            for (size_t r = 0; r < doc.players[i].rounds.size(); ++r) {
                EXPECT_EQ(doc.players[i].rounds[r].opponent, base.players[i].rounds[r].opponent);
                EXPECT_EQ(doc.players[i].rounds[r].result, base.players[i].rounds[r].result);
            }
        }
        // Only expanding tabs produces a note; every other variant must leave notes empty.
        const bool tabs = name == std::string("tabs");
        EXPECT_EQ(doc.notes, tabs ? std::vector<std::string>{"Tabs were expanded to stops every 8 columns"}
                                  : std::vector<std::string>{});
    }
}

// line is the 1-based line the error names, 0 when no single line is at fault; what is the message
// without the "TRF line N: " prefix that Message() adds.
struct ErrorCase {
    const char* name;
    std::string text;
    int line;
    std::string what;
};

class ParseTrfErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParseTrfErrorTest, NamesTheLineAndTheFault) {
    const TrfParseResult result = ParseTrf(GetParam().text);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->line, GetParam().line);
    EXPECT_EQ(result.error->what, GetParam().what);
    EXPECT_EQ(result.error->Message(),
              "TRF line " + std::to_string(GetParam().line) + ": " + GetParam().what);
}

// The "012 Event\n" header puts record k on line k + 1 and shifts every offset in the text by 10
// characters: RatingNotANumber's offset 58 is offset 48 of the record, columns 49-52.
std::string Players(const std::vector<std::string>& records) {
    std::string text = "012 Event\n";
    for (const std::string& record : records) text += record + "\n";
    return text;
}

std::string ThousandAndOnePlayers() {
    std::vector<std::string> records;
    for (int sn = 1; sn <= 1001; ++sn) records.push_back(TrfRecord(sn, "Player", 0, "0.0", {}));
    return Players(records);
}

// The third record of Swiss5 with one round block replaced.
std::string ColeWith(const std::string& block) {
    std::string text = Swiss5();
    const size_t line = text.find("001    3");
    // Round blocks start at offset 91 (column 92) and are 10 columns wide, so round 2 starts at
    // offset 101, column 102. The 8 replaced characters are columns 102-109: the opponent in
    // 102-105, blanks in 106 and 108, the colour in 107 and the result in 109.
    const size_t round2 = line + 91 + 10;
    text.replace(round2, 8, block);
    return text;
}

// Cole's round 2 in the fixture is "4w0". In PointsDisagree his rounds give the pairing-allocated
// bye 1, then 0, then a forfeit loss 0, total 1.0 as his column says; making round 2 a win gives
// 2.0. The pairing cases rely on player 5 having no opponent and player 2 naming player 1 in round
// 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, ParseTrfErrorTest,
    ::testing::Values(
        ErrorCase{"UnknownResultCode", ColeWith("   4 w X"), 9,
                  "round 2 (columns 102-109): 'X' is no TRF result code"},
        ErrorCase{"UnknownColour", ColeWith("   4 x 0"), 9,
                  "round 2 (columns 102-109): the colour 'x' is not w, b or -"},
        ErrorCase{"OpponentNotANumber", ColeWith("  4a w 0"), 9,
                  "round 2 (columns 102-109): the opponent '  4a' is not a start number"},
        ErrorCase{
            "OutOfLine", ColeWith("   4w  0"), 9,
            "round 2 (columns 102-109): 'w' in column 106 where a blank belongs; the record is out of line"},
        ErrorCase{"PlayedWithoutColour", ColeWith("   4 - 0"), 9,
                  "round 2 (columns 102-109): the played result '0' has no colour w or b"},
        ErrorCase{"ByeWithOpponent", ColeWith("   4 - H"), 9,
                  "round 2 (columns 102-109): the bye 'H' names opponent 4"},
        ErrorCase{"GameWithoutResult", ColeWith("   4 w  "), 9,
                  "round 2 (columns 102-109): the game against 4 has no result"},
        ErrorCase{"OpponentWithoutRecord", ColeWith("  17 w 0"), 9, "round 2: opponent 17 has no 001 record"},
        ErrorCase{"PairingNotMutual", ColeWith("   5 w 0"), 9,
                  "round 2: opponent 5 names no opponent in that round"},
        ErrorCase{"PairingNamesAnother", ColeWith("   2 w 0"), 9,
                  "round 2: opponent 2 names 1 in that round"},
        ErrorCase{"PairedWithItself", ColeWith("   3 w 0"), 9,
                  "round 2: start number 3 is paired with itself"},
        ErrorCase{"PointsDisagree", ColeWith("   4 w 1"), 9,
                  "the points column says 1.0 but the results give 2.0"},
        ErrorCase{"StartNumberTwice",
                  Players({TrfRecord(1, "A", 0, "", {}), TrfRecord(2, "B", 0, "", {}),
                           TrfRecord(1, "C", 0, "", {})}),
                  4, "start number 1 is used twice: lines 2 and 4"},
        ErrorCase{"StartNumberZero", Players({TrfRecord(0, "A", 0, "", {})}), 2,
                  "start number 0 is no start number"},
        ErrorCase{"StartNumberNotANumber", "001   x1 m    Avery\n", 1,
                  "the start number in columns 5-8 is not a number"},
        ErrorCase{"RatingNotANumber", Players({TrfRecord(1, "A", 0, "", {}) + ""}).replace(58, 4, "21x0"), 2,
                  "the rating '21x0' in columns 49-52 is not a number"},
        ErrorCase{"PointsNotANumber", Players({TrfRecord(1, "A", 0, "1/2", {})}), 2,
                  "the points ' 1/2' in columns 81-84 are not a number"},
        ErrorCase{"RoundCountNotANumber", "XXR nine\n" + TwoPlayers(), 1,
                  "the number of rounds is not a number"},
        ErrorCase{"ThousandAndOnePlayers", ThousandAndOnePlayers(), 1002, "more than 1000 players"},
        ErrorCase{"NoPlayer", "012 Event\n", 0, "no 001 player record"}),
    [](const auto& p) { return std::string(p.param.name); });

// 1000 is the largest player count the parser accepts.
TEST(ParseTrfTest, ThousandPlayersAreRead) {
    std::vector<std::string> records;
    for (int sn = 1; sn <= 1000; ++sn) records.push_back(TrfRecord(sn, "Player", 0, "0.0", {}));
    const TrfParseResult result = ParseTrf(Players(records));
    ASSERT_FALSE(result.error) << result.error->Message();
    EXPECT_EQ(result.document.players.size(), 1000u);
}

// XXR 1 keeps one round per player, yet A's points column 2.0 agrees only if both wins count, so
// the points check uses every round written.
TEST(ParseTrfTest, RoundsAfterXxrAreNotReadButCountForThePoints) {
    const std::string text = "XXR 1\n" + TrfRecord(1, "A", 0, "2.0", {{2, 'w', '1'}, {2, 'b', '1'}}) + "\n" +
                             TrfRecord(2, "B", 0, "0.0", {{1, 'b', '0'}, {1, 'w', '0'}}) + "\n";
    const TrfParseResult result = ParseTrf(text);
    ASSERT_FALSE(result.error) << result.error->Message();
    EXPECT_EQ(result.document.players[0].rounds.size(), 1u);
    EXPECT_EQ(result.document.players[1].rounds.size(), 1u);
    EXPECT_EQ(result.document.notes, std::vector<std::string>{"Rounds after round 1 (XXR) are not read"});
}

// The 310 and 320 lines produce neither players nor an error, and one note covers all of them.
TEST(ParseTrfTest, TeamRecordsAreIgnoredWithOneNote) {
    const std::string text =
        TwoPlayers() + "310   1 Harbour                                                            1    2\n" +
        "310   2 Bay\n320  1.0  2.0   0\n";
    const TrfParseResult result = ParseTrf(text);
    ASSERT_FALSE(result.error) << result.error->Message();
    EXPECT_EQ(result.document.players.size(), 2u);
    EXPECT_EQ(result.document.notes, std::vector<std::string>{"Team records (310, 320) are ignored"});
}

// A 162 record sets the points the points column is checked against; 299 records turn the check off.
TEST(ParseTrfTest, PointsCheckFollowsTheScoringSystem) {
    // A has a win and a half-point bye, B a loss and a zero-point bye. Under the 162 record (W
    // 3.0, D 1.0) A scores 3 + 1 = 4.0, matching the column; with default points A's results give
    // 1 + 0.5 = 1.5 and the parse fails.
    const std::string threePoints = TrfRecord(1, "A", 0, "4.0", {{2, 'w', '1'}, {0, '-', 'H'}}) + "\n" +
                                    TrfRecord(2, "B", 0, "0.0", {{1, 'b', '0'}, {0, '-', 'Z'}}) + "\n";
    const std::string scoring = "162  W 3.0    D 1.0    L 0.0\n";
    EXPECT_FALSE(ParseTrf(scoring + threePoints).error);
    const TrfParseResult defaults = ParseTrf(threePoints);
    ASSERT_TRUE(defaults.error);
    EXPECT_EQ(defaults.error->what, "the points column says 4.0 but the results give 1.5");
    // With a 299 record the same mismatch passes, and the note says why.
    const TrfParseResult adjusted = ParseTrf(threePoints + "299 W  0.0    0.0\n");
    ASSERT_FALSE(adjusted.error);
    EXPECT_EQ(adjusted.document.notes,
              std::vector<std::string>{
                  "The points columns are not checked: 299 records assign points outside the rounds"});
}

// Older files write a bye as a result without an opponent.
TEST(ParseTrfTest, ResultWithoutOpponentIsReadAsByeWithANote) {
    // The '=' and '1' with opponent 0 count 0.5 + 1 = 1.5, matching the column; the note lists
    // every result code read this way.
    const std::string text = TrfRecord(1, "A", 0, "1.5", {{0, '-', '='}, {0, '-', '1'}}) + "\n";
    const TrfParseResult result = ParseTrf(text);
    ASSERT_FALSE(result.error) << result.error->Message();
    EXPECT_EQ(result.document.players[0].rounds[0].result, '=');
    EXPECT_EQ(result.document.notes,
              std::vector<std::string>{"Results 1, =, 0, W, D, L without an opponent are read as byes"});
}

TEST(ParseTrfTest, LetterCodesInEitherCase) {
    // Colours are stored lower case and result letters upper case whatever case the record uses;
    // A's 'w' and 'h' give 1 + 0.5 = 1.5.
    const std::string text = TrfRecord(1, "A", 0, "1.5", {{2, 'W', 'w'}, {0, '-', 'h'}}) + "\n" +
                             TrfRecord(2, "B", 0, "0.0", {{1, 'B', 'l'}, {0, '-', 'z'}}) + "\n";
    const TrfParseResult result = ParseTrf(text);
    ASSERT_FALSE(result.error) << result.error->Message();
    EXPECT_EQ(result.document.players[0].rounds[0].color, 'w');
    EXPECT_EQ(result.document.players[0].rounds[0].result, 'W');
    EXPECT_EQ(result.document.players[0].rounds[1].result, 'H');
    EXPECT_EQ(result.document.players[1].rounds[0].color, 'b');
    EXPECT_EQ(result.document.players[1].rounds[1].result, 'Z');
}

// Record 092 names the tournament type; only a Swiss or a round robin it names decides.
TEST(TrfRoundRobinTest, TournamentTypeOfRecord092) {
    // roundRobin is the answer TrfRoundRobin must give: nullopt when no type is named or the named
    // type is neither Swiss nor a round robin.
    struct Case {
        std::string record;
        std::optional<bool> roundRobin;
    };
    const std::vector<Case> cases = {
        {"092 Individual: Swiss-System", false},
        {"092 Individual: Round Robin", true},
        {"092 Double RR", true},
        {"092 Berger tables", true},
        {"092 Knock-out", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case is a one-player file, preceded by the 092 line when there is one.
        const std::string text = c.record + "\n" + TrfRecord(1, "Avery, Lane", 2100, "0.0", {}) + "\n";
        const TrfParseResult parsed = ParseTrf(text);
        ASSERT_FALSE(parsed.error) << c.record << ": " << parsed.error->Message();
        // tournamentType is the record text after the code and the blank that follows it, empty
        // when there is no 092 line.
        EXPECT_EQ(parsed.document.tournamentType, c.record.empty() ? "" : c.record.substr(4));
        EXPECT_EQ(TrfRoundRobin(parsed.document), c.roundRobin) << c.record;
    }
}

}  // namespace
}  // namespace tiebreak
