// Every rendering of a number or a column in the report. Texts are Windows-1252 bytes, so one
// byte is one character; the half-point sign is the byte 0xBD. The decimal separator is a point.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tiebreak {

// Decimal text of x with at most 15 significant digits, never in exponent form: a leading blank
// for x >= 0 (a leading '-' otherwise), no trailing zeros or point, no 0 before the point below 1.
// 5 -> " 5", 0.5 -> " .5", 200/3 -> " 66.6666666666667", 0 -> " 0".
// A value that is not finite is a run-time error of the report.
std::string PlainNumber(double x);

// PlainNumber without its leading blank: "5", ".5". For counts, positions and percentages.
std::string TrimmedNumber(double x);

// The standard number-to-text form: TrimmedNumber, but with the 0 before the point below 1 ("0.5").
std::string StandardNumber(double x);

// The half-point rule on PlainNumber: 5 -> " 5 ", 5.5 -> " 5\xBD", 0.5 -> " \xBD ", 12.5 -> " 12\xBD".
std::string ScoreText(double x);

// x with exactly `decimals` decimals, at least one digit before the point, '-' for negatives, no
// blanks. x is first rounded to 15 significant digits, then halves go away from zero, so the
// value as the user reads it decides (35.7175 -> "35.718"). Never "-0.00".
std::string FixedNumber(double x, int decimals);

// The same texts appended to `out`, without a string of their own: for the rows and lines of the
// report, which use them by the thousand.
void AppendPlainNumber(std::string& out, double x);
void AppendTrimmedNumber(std::string& out, double x);
void AppendScoreText(std::string& out, double x);
void AppendFixedNumber(std::string& out, double x, int decimals);

// The same texts written from `at`, returning where they end: for lines put together in a buffer
// of their own. Each may use up to kNumberRoom bytes from `at` (a double's longest text) and
// writes at most kMostWrittenDecimals decimals (more are a run-time error).
constexpr size_t kNumberRoom = 352;
constexpr int kMostWrittenDecimals = 40;
char* WritePlainNumber(char* at, double x);
char* WriteTrimmedNumber(char* at, double x);
char* WriteScoreText(char* at, double x);
char* WriteFixedNumber(char* at, double x, int decimals);

// A string literal's characters, without its terminating zero, from `at`; returns where they end.
template <size_t N>
char* WriteLiteral(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// The text [text, end) right-aligned in `width` characters from `at` (only its last `width`
// characters when longer); returns where it ends.
inline char* WriteRightAligned(char* at, const char* text, const char* end, size_t width) {
    const auto length = static_cast<size_t>(end - text);
    if (length >= width) {
        std::memcpy(at, end - width, width);
    } else {
        std::memset(at, ' ', width - length);
        std::memcpy(at + width - length, text, length);
    }
    return at + width;
}

// RightAlign(s, width) appended to `out`.
void AppendRightAligned(std::string& out, std::string_view s, size_t width);

// s preceded by blanks up to `width`; only the last `width` characters when s is longer.
std::string RightAlign(std::string_view s, size_t width);

// s followed by blanks up to `width`; never cut.
std::string PadRight(std::string_view s, size_t width);

// Appends blanks to `line` until it has `width` characters; never cuts.
void PadRightInPlace(std::string& line, size_t width);

}  // namespace tiebreak
