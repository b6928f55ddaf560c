#include "model/text_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tiebreak {
namespace {

TEST(TextUtilTest, TrimEndKeepsTheStart) {
    EXPECT_EQ(TrimEnd("  12  Ann   "), "  12  Ann");
    EXPECT_EQ(TrimEnd("Ann\r\n", "\r\n"), "Ann");
    EXPECT_EQ(TrimEnd("   "), "");
    EXPECT_EQ(TrimEnd(""), "");
}

TEST(TextUtilTest, ParseDecimalTakesOnlyThePlainDecimalSpelling) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"2", 2.0},
        {"-1", -1.0},
        {"+5", 5.0},
        {".5", 0.5},
        {"1.", 1.0},
        {"2.5", 2.5},
        {"0.3", 0.3},
        {"007", 7.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {" 2", std::nullopt},
        {"2 ", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0x1", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextUtilTest, TrimTakesOnlyTheGivenCharactersAtTheEnds) {
    EXPECT_EQ(Trim("  Ann  1500  "), "Ann  1500");
    EXPECT_EQ(Trim("\tAnn "), "\tAnn");  // blanks only by default
    EXPECT_EQ(Trim("\t Ann\r\n", " \t\r\n"), "Ann");
    EXPECT_EQ(Trim("    "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("x"), "x");
}

TEST(TextUtilTest, UpperCase) {
    EXPECT_EQ(UpperAscii("tiebreak.txt 1/2 \xE9"), "TIEBREAK.TXT 1/2 \xE9");
    // Windows-1252: accented letters, s/oe/z with caron and y with diaeresis have capitals;
    // the division sign 0xF7 and the half sign 0xBD do not.
    EXPECT_EQ(UpperCp1252("a\xE9\xFE\xF7\x9A\x9C\x9E\xFF\xBD"), "A\xC9\xDE\xF7\x8A\x8C\x8E\x9F\xBD");
    EXPECT_TRUE(EqualsIgnoringAsciiCase("Tiebreak.Txt", "TIEBREAK.TXT"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("TIEBREAK.TXT", "TIEBREAK.TX"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\xE9", "\xC9"));
}

TEST(TextUtilTest, LinesEndAtCrLfCrOrLfAndTheLastNeedsNoEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"CrLf", "a\r\nb\r\n", {"a", "b"}},
        {"CrAlone", "a\rb\r", {"a", "b"}},
        {"LfAlone", "a\nb", {"a", "b"}},
        {"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
        {"EmptyLinesKept", "\r\n\r\nx", {"", "", "x"}},
        {"Empty", "", {}},
        {"NoEnd", "only", {"only"}},
        // Long lines are searched eight bytes at a time: ends on and beside the block borders,
        // and tabs, vertical tabs and form feeds, which are no line ends, among them.
        {"EndAfterEightBytes", "abcdefgh\r\nijklmnopq\nr", {"abcdefgh", "ijklmnopq", "r"}},
        {"EndAtSeventhByte", "abcdefg\rhijklmnopqrstuvw\r\n", {"abcdefg", "hijklmnopqrstuvw"}},
        {"ControlBytesAreNoEnds",
         "ab\tcd\x0B\x0C\x0E\x01"
         "efghijk\tlmn\r\nx\ty",
         {"ab\tcd\x0B\x0C\x0E\x01"
          "efghijk\tlmn",
          "x\ty"}},
        {"HighBytesAreNoEnds",
         "\xBD\x8D\x8A\xFF\x80\x90\xA0\xEE\xBD\n\xBD",
         {"\xBD\x8D\x8A\xFF\x80\x90\xA0\xEE\xBD", "\xBD"}},
        {"LongLineThenEnd",
         std::string(70, 'x') + "\n" + std::string(9, 'y'),
         {std::string(70, 'x'), std::string(9, 'y')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineSplitter splitter(c.text);
        std::vector<std::string> lines;
        std::string_view line;
        while (splitter.Next(line)) lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines);
    }
}

// Random texts of line ends, the other bytes below 14 and plain bytes, split as a scan byte by
// byte splits them: every end on every place within and across the sixteen- and eight-byte
// blocks, in texts with ends close together and in texts whose lines run over several blocks.
TEST(TextUtilTest, LineSplitterSplitsAsAByteByByteScan) {
    const std::string alphabet("ab \t\x0B\x0C\x0E\x01\x00\xFF\xBD\r\n\r\n", 15);
    std::mt19937_64 random(5);
    std::uniform_int_distribution<size_t> symbol(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> sparse(0, 24);
    for (int text_number = 0; text_number < 6000; ++text_number) {
        std::string text;
        const int length = text_number % 100;
        for (int k = 0; k < length; ++k) {
            // In every other text a byte is one of the line ends only once in 25 on average.
            const bool plain = text_number % 2 == 1 && sparse(random) != 0;
            text += plain ? alphabet[symbol(random) % 11] : alphabet[symbol(random)];
        }
        std::vector<std::string> expected;
        std::string current;
        bool open = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                expected.push_back(current);
                current.clear();
                open = false;
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                continue;
            }
            current += text[i];
            open = true;
        }
        if (open) expected.push_back(current);
        LineSplitter splitter(text);
        std::vector<std::string> lines;
        std::string_view line;
        while (splitter.Next(line)) lines.emplace_back(line);
        ASSERT_EQ(lines, expected) << "text " << text_number;
    }
}

TEST(TextUtilTest, WholeNumbers) {
    EXPECT_EQ(ParseWholeNumber<int>("22"), 22);
    EXPECT_EQ(ParseWholeNumber<int>("-3"), -3);
    EXPECT_EQ(ParseWholeNumber<int>("007"), 7);
    EXPECT_EQ(ParseWholeNumber<int>(""), std::nullopt);
    EXPECT_EQ(ParseWholeNumber<int>(" 7"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber<int>("7 "), std::nullopt);
    EXPECT_EQ(ParseWholeNumber<int>("+7"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber<int>("7x"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber<uint8_t>("255"), 255);
    EXPECT_EQ(ParseWholeNumber<uint8_t>("256"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber<int16_t>("-32768"), -32768);
    EXPECT_EQ(ParseWholeNumber<int16_t>("32768"), std::nullopt);
}

}  // namespace
}  // namespace tiebreak
