#include "input/input_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/text_encoding.h"

namespace tiebreak {
namespace {

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::string text;
    InputEncoding encoding;
    int replaced;
};

class DecodeInputBytesTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DecodeInputBytesTest, GivesWindows1252) {
    const EncodingCase& c = GetParam();
    const DecodedInput decoded = DecodeInputBytes(c.bytes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(decoded.replaced, c.replaced);
    EXPECT_EQ(decoded.note.empty(), c.replaced == 0);
    // Handing the bytes over decodes them the same way.
    const DecodedInput owned = DecodeOwnedInputBytes(c.bytes);
    EXPECT_EQ(owned.text, c.text);
    EXPECT_EQ(owned.encoding, c.encoding);
    EXPECT_EQ(owned.replaced, c.replaced);
    EXPECT_EQ(owned.note, decoded.note);
}

using E = InputEncoding;
const std::string kBom = "\xEF\xBB\xBF";
std::string Bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeInputBytesTest,
    ::testing::Values(
        EncodingCase{"Ascii", "1. Avery +W2\r\n", "1. Avery +W2\r\n", E::Windows1252, 0},
        EncodingCase{"Cp1252Half", "2\xBD", "2\xBD", E::Windows1252, 0},
        EncodingCase{"Cp1252ThatLooksHalfUtf8", "\xC3\xA9\xFF", "\xC3\xA9\xFF", E::Windows1252, 0},
        EncodingCase{"OverlongIsNoUtf8", "\xC0\x80", "\xC0\x80", E::Windows1252, 0},
        EncodingCase{"SurrogateIsNoUtf8", "\xED\xA0\x80", "\xED\xA0\x80", E::Windows1252, 0},
        EncodingCase{"TruncatedIsNoUtf8", "ab\xE2\x82", "ab\xE2\x82", E::Windows1252, 0},
        EncodingCase{"Utf8Half", "2\xC2\xBD", "2\xBD", E::Utf8, 0},
        // Past eight plain bytes, whichever byte of the next eight is the first high one.
        EncodingCase{"Utf8AfterLongAscii", "abcdefghijk2\xC2\xBD.", "abcdefghijk2\xBD.", E::Utf8, 0},
        EncodingCase{"Cp1252AfterLongAscii", "abcdefghijklmnop\xBDq", "abcdefghijklmnop\xBDq", E::Windows1252,
                     0},
        // ASCII is passed over eight bytes at a time: what follows a long run still decides.
        EncodingCase{"Utf8HalfAfterLongAscii", "1. Avery, Lane  2104  +W12 2\xC2\xBD",
                     "1. Avery, Lane  2104  +W12 2\xBD", E::Utf8, 0},
        EncodingCase{"Cp1252HalfAfterLongAscii", "1. Avery, Lane  2104  +W12 2\xBD",
                     "1. Avery, Lane  2104  +W12 2\xBD", E::Windows1252, 0},
        EncodingCase{"BrokenUtf8AfterLongAscii", "abcdefgh\xC2\xBDijklmnop\xC2",
                     "abcdefgh\xC2\xBDijklmnop\xC2", E::Windows1252, 0},
        EncodingCase{"Utf8EuroAndZcaron", "\xE2\x82\xAC\xC5\xBD", "\x80\x8E", E::Utf8, 0},
        EncodingCase{"Utf8BomAscii", kBom + "abc", "abc", E::Utf8, 0},
        EncodingCase{"Utf8Cyrillic",
                     "\xD0\x96"
                     "a",
                     "?a", E::Utf8, 1},
        EncodingCase{"Utf8FourBytes", "\xF0\x9F\x98\x80\xC3\xA9", "?\xE9", E::Utf8, 1},
        EncodingCase{"Utf8BomThenBrokenBytes", kBom + "a\xFF\xC3", "a??", E::Utf8, 2},
        EncodingCase{"Utf16Le", Bytes({0xFF, 0xFE, 'a', 0, 0xBD, 0, 0xAC, 0x20}), "a\xBD\x80", E::Utf16Le, 0},
        EncodingCase{"Utf16Be", Bytes({0xFE, 0xFF, 0, 'a', 0x04, 0x16, 0x01, 0x7D}), "a?\x8E", E::Utf16Be, 1},
        EncodingCase{"Utf16LeSurrogatePair", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 'b', 0}), "?b",
                     E::Utf16Le, 1},
        EncodingCase{"Utf16LeLoneSurrogate", Bytes({0xFF, 0xFE, 0x00, 0xD8, 'A', 0}), "?A", E::Utf16Le, 1},
        EncodingCase{"Utf16LeOddByte", Bytes({0xFF, 0xFE, 'a', 0, 'b'}), "a?", E::Utf16Le, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DecodeInputBytesNote, SaysHowManyWereReplaced) {
    EXPECT_EQ(DecodeInputBytes("\xD0\x96\xD0\x96 \xC2\xBD").note,
              "The file is UTF-8: 2 characters that Windows-1252 lacks became '?'");
    EXPECT_EQ(DecodeInputBytes(Bytes({0xFF, 0xFE, 0x16, 0x04})).note,
              "The file is UTF-16 LE: 1 character that Windows-1252 lacks became '?'");
}

// Plain bytes are passed over many at a time: a high byte at any place of a long plain run still
// decides, a UTF-8 pair making the file UTF-8, a lone half sign keeping it Windows-1252 (also
// behind a valid pair).
TEST(DecodeInputBytesLongAscii, AHighByteAnywhereDecides) {
    const std::string plain(80, 'a');
    for (size_t at = 0; at + 2 <= plain.size(); ++at) {
        std::string pair = plain;
        pair.replace(at, 2, "\xC2\xBD");
        EXPECT_FALSE(IsPlainWindows1252(pair)) << at;
        EXPECT_EQ(DecodeInputBytes(pair).encoding, InputEncoding::Utf8) << at;
        std::string lone = plain;
        lone[at] = '\xBD';
        EXPECT_TRUE(IsPlainWindows1252(lone)) << at;
        if (at >= 2) {
            lone.replace(0, 2, "\xC2\xBD");
            EXPECT_TRUE(IsPlainWindows1252(lone)) << at;
        }
    }
}

// Code points of valid UTF-8 as UTF-16 little-endian with its byte order mark.
std::string Utf16LeOf(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
        for (size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
        i += length;
    }
    return out;
}

// Every crosstable we ship or test with, saved as UTF-8 with and without a mark and as UTF-16 LE,
// comes back byte for byte.
TEST(DecodeInputBytesRoundTrip, EveryExampleAndFixture) {
    std::vector<std::filesystem::path> files;
    for (const char* root : {TIEBREAK_EXAMPLES, TIEBREAK_FIXTURES}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    ASSERT_GE(files.size(), 14u);
    int nonAscii = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string utf8 = Cp1252ToUtf8(original);
        if (utf8 != original) ++nonAscii;
        for (const std::string& saved : {utf8, "\xEF\xBB\xBF" + utf8, Utf16LeOf(utf8)}) {
            const DecodedInput decoded = DecodeInputBytes(saved);
            EXPECT_EQ(decoded.text, original);
            EXPECT_EQ(decoded.replaced, 0);
        }
    }
    EXPECT_GE(nonAscii, 3);  // the files with "½" make the round trip more than a copy
}

}  // namespace
}  // namespace tiebreak
