#include "report/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "model/tournament_model.h"
#include "report/decimal15.h"

namespace tiebreak {

namespace {

// x = quarters / 4 with |x| < 10^12: x * 100 is a whole number of at most 14 digits, so its
// decimal digits are the exact value and no rounding to 15 digits happens.
Decimal15 QuartersToDecimal15(double x, double quarters) {
    Decimal15 d;
    d.negative = std::signbit(x);
    auto hundredths = static_cast<uint64_t>(std::fabs(quarters)) * 25;
    std::fill(std::begin(d.digits), std::end(d.digits), '0');
    if (hundredths == 0) {
        d.zero = true;
        return d;
    }
    char reversed[20];
    int length = 0;
    for (; hundredths > 0; hundredths /= 10) reversed[length++] = static_cast<char>('0' + hundredths % 10);
    for (int i = 0; i < length; ++i) d.digits[i] = reversed[length - 1 - i];
    d.exponent = length - 1 - 2;
    return d;
}

}  // namespace

Decimal15 ToDecimal15(double x) {
    const double quarters = x * 4;  // exact: a power of two
    if (std::fabs(x) < 1e12 && quarters == std::trunc(quarters)) return QuartersToDecimal15(x, quarters);
    return ToDecimal15ByCharconv(x);
}

Decimal15 ToDecimal15ByCharconv(double x) {
    if (!std::isfinite(x)) RaiseRunTimeError("a value that is not finite");
    char buffer[40];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, x, std::chars_format::scientific, 14);
    if (written.ec != std::errc()) RaiseRunTimeError("number rendering failed");
    *written.ptr = '\0';
    // buffer: [-]d.ddddddddddddddde(+|-)dd[d]
    Decimal15 d;
    const char* c = buffer;
    if (*c == '-') {
        d.negative = true;
        ++c;
    }
    d.digits[0] = *c++;
    ++c;  // the point
    for (int i = 1; i < 15; ++i) d.digits[i] = *c++;
    ++c;  // 'e'
    const bool negativeExponent = *c++ == '-';
    int exponent = 0;
    while (*c >= '0' && *c <= '9') exponent = exponent * 10 + (*c++ - '0');
    d.exponent = negativeExponent ? -exponent : exponent;
    d.zero = true;
    for (char digit : d.digits) {
        if (digit != '0') d.zero = false;
    }
    return d;
}

namespace {

constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// "00" to "99": two digits a step.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* WriteDigitPair(char* end, uint64_t pair) {
    *--end = kDigitPairs[pair * 2 + 1];
    *--end = kDigitPairs[pair * 2];
    return end;
}

// The decimal digits of v (one at least), written backwards ending before `end`; returns where
// they start.
char* WriteDigitsBefore(char* end, uint64_t v) {
    for (; v >= 100; v /= 100) end = WriteDigitPair(end, v % 100);
    if (v >= 10) return WriteDigitPair(end, v);
    *--end = static_cast<char>('0' + v);
    return end;
}

// The last `count` decimal digits of v, zeros in front, written backwards ending before `end`.
char* WriteLastDigitsBefore(char* end, uint64_t v, int count) {
    for (; count >= 2; count -= 2, v /= 100) end = WriteDigitPair(end, v % 100);
    if (count == 1) *--end = static_cast<char>('0' + v % 10);
    return end;
}

// PlainNumber of a value in quarters below 10^12, whose digits are its exact value; false for
// any other value.
bool AppendPlainQuarters(std::string& out, double x) {
    const double quarters = x * 4;  // exact: a power of two
    if (!(std::fabs(x) < 1e12) || quarters != std::trunc(quarters)) return false;
    const auto q = static_cast<uint64_t>(std::fabs(quarters));
    if (q == 0) {
        out += " 0";
        return true;
    }
    static constexpr std::string_view kFraction[] = {"", ".25", ".5", ".75"};
    const std::string_view fraction = kFraction[q % 4];
    char text[32];
    char* const end = text + sizeof text;
    char* start = end - fraction.size();
    std::memcpy(start, fraction.data(), fraction.size());
    if (q >= 4) start = WriteDigitsBefore(start, q / 4);
    *--start = std::signbit(x) ? '-' : ' ';
    out.append(start, static_cast<size_t>(end - start));
    return true;
}

// PlainNumber from the 15 digits of any finite value.
void AppendPlainDecimal15(std::string& out, double x) {
    const Decimal15 d = ToDecimal15(x);
    if (d.zero) {
        out += " 0";
        return;
    }
    int count = 15;
    while (count > 1 && d.digits[count - 1] == '0') --count;

    out += d.negative ? '-' : ' ';
    if (d.exponent >= 0) {
        const int integerDigits = d.exponent + 1;
        for (int i = 0; i < integerDigits; ++i) out += i < count ? d.digits[i] : '0';
        if (count > integerDigits) {
            out += '.';
            out.append(d.digits + integerDigits, static_cast<size_t>(count - integerDigits));
        }
    } else {
        out += '.';
        out.append(static_cast<size_t>(-d.exponent - 1), '0');
        out.append(d.digits, static_cast<size_t>(count));
    }
}

// FixedNumber where the double alone settles the rounding: y = |x| x 10^decimals below 10^12 and
// more than y x 10^-14 away from the middle between two whole numbers. Rounding x to 15
// significant digits first moves y by at most y x 5 x 10^-15 (the product's own rounding adds
// far less), so it cannot carry y across that middle. A y exactly in the middle, worked out
// without rounding, belongs to an x of at most 13 significant digits: it rounds up. False for
// any other value.
bool AppendFixedDirect(std::string& out, double x, int decimals) {
    if (decimals > 6) return false;
    const double scale = kPowersOfTen[decimals];
    const double scaled = std::fabs(x) * scale;
    if (!(scaled < 1e12)) return false;
    const auto whole = static_cast<uint64_t>(scaled);             // the floor: scaled is not negative
    const double fraction = scaled - static_cast<double>(whole);  // exact below 2^52
    uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);
    if (std::fabs(fraction - 0.5) <= scaled * 1e-14) {
        if (fraction != 0.5 || std::fma(std::fabs(x), scale, -scaled) != 0) return false;
        rounded = whole + 1;
    }
    const bool minus = std::signbit(x) && rounded != 0;
    static constexpr uint64_t kUnits[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const uint64_t unit = kUnits[decimals];
    char text[40];
    char* const end = text + sizeof text;
    char* start = end;
    if (decimals > 0) {
        start = WriteLastDigitsBefore(start, rounded % unit, decimals);
        *--start = '.';
    }
    start = WriteDigitsBefore(start, rounded / unit);
    if (minus) *--start = '-';
    out.append(start, static_cast<size_t>(end - start));
    return true;
}

// FixedNumber with two decimals of a value in quarters below 10^12, the form of most tiebreak
// values: the quarters give the decimals exactly. False for any other value.
bool AppendFixedQuarters(std::string& out, double x, int decimals) {
    const double quarters = x * 4;  // exact: a power of two
    if (decimals != 2 || !(std::fabs(x) < 1e12) || quarters != std::trunc(quarters)) return false;
    const auto q = static_cast<uint64_t>(std::fabs(quarters));
    static constexpr char kDecimals[4][4] = {".00", ".25", ".50", ".75"};
    char text[24];
    char* const end = text + sizeof text;
    char* start = end - 3;
    std::memcpy(start, kDecimals[q % 4], 3);
    start = WriteDigitsBefore(start, q / 4);
    if (std::signbit(x) && q != 0) *--start = '-';
    out.append(start, static_cast<size_t>(end - start));
    return true;
}

// FixedNumber from the 15 digits of any finite value.
void AppendFixedDecimal15(std::string& out, double x, int decimals) {
    const Decimal15 d = ToDecimal15(x);

    // The digits of round(|x| x 10^decimals): the digits down to the last decimal kept, then the
    // first digit left out decides (halves away from zero; the 15 digits are the value itself).
    const int keep = d.exponent + 1 + decimals;
    std::string whole;
    bool roundUp = false;
    if (keep >= 0) {
        for (int i = 0; i < keep; ++i) whole += i < 15 ? d.digits[i] : '0';
        roundUp = keep < 15 && d.digits[keep] >= '5';
    }
    if (roundUp) {
        size_t i = whole.size();
        while (i > 0 && whole[i - 1] == '9') whole[--i] = '0';
        if (i == 0) {
            whole.insert(whole.begin(), '1');
        } else {
            ++whole[i - 1];
        }
    }
    const size_t firstNonZero = whole.find_first_not_of('0');
    const bool isZero = firstNonZero == std::string::npos;
    whole.erase(0, isZero ? whole.size() : firstNonZero);

    const auto places = static_cast<size_t>(decimals);
    if (whole.size() < places + 1) whole.insert(0, places + 1 - whole.size(), '0');
    if (d.negative && !isZero) out += '-';
    out.append(whole, 0, whole.size() - places);
    if (places > 0) {
        out += '.';
        out.append(whole, whole.size() - places, places);
    }
}

}  // namespace

void AppendPlainNumber(std::string& out, double x) {
    if (!AppendPlainQuarters(out, x)) AppendPlainDecimal15(out, x);
}

void AppendTrimmedNumber(std::string& out, double x) {
    const size_t start = out.size();
    AppendPlainNumber(out, x);
    if (out[start] == ' ') out.erase(start, 1);
}

void AppendScoreText(std::string& out, double x) {
    const size_t start = out.size();
    AppendPlainNumber(out, x);
    const std::string_view text = std::string_view(out).substr(start);
    if (text.ends_with(".5")) {
        out.resize(out.size() - 2);
        out += '\xBD';
        if (std::string_view(out).substr(start).ends_with(" \xBD")) out += ' ';
    } else {
        out += ' ';
    }
}

void AppendFixedNumber(std::string& out, double x, int decimals) {
    if (decimals < 0) RaiseRunTimeError("negative number of decimals");
    if (AppendFixedQuarters(out, x, decimals)) return;
    if (!AppendFixedDirect(out, x, decimals)) AppendFixedDecimal15(out, x, decimals);
}

void AppendRightAligned(std::string& out, std::string_view s, size_t width) {
    if (s.size() >= width) {
        out.append(s.substr(s.size() - width));
        return;
    }
    out.append(width - s.size(), ' ');
    out.append(s);
}

std::string PlainNumber(double x) {
    std::string text;
    AppendPlainNumber(text, x);
    return text;
}

std::string TrimmedNumber(double x) {
    std::string text;
    AppendTrimmedNumber(text, x);
    return text;
}

std::string StandardNumber(double x) {
    std::string text = TrimmedNumber(x);
    const size_t sign = text[0] == '-' ? 1 : 0;
    if (text[sign] == '.') text.insert(sign, 1, '0');
    return text;
}

std::string ScoreText(double x) {
    std::string text;
    AppendScoreText(text, x);
    return text;
}

std::string FixedNumber(double x, int decimals) {
    std::string text;
    AppendFixedNumber(text, x, decimals);
    return text;
}

std::string RightAlign(std::string_view s, size_t width) {
    if (s.size() >= width) return std::string(s.substr(s.size() - width));
    std::string text(width - s.size(), ' ');
    text += s;
    return text;
}

std::string PadRight(std::string_view s, size_t width) {
    std::string text(s);
    PadRightInPlace(text, width);
    return text;
}

void PadRightInPlace(std::string& line, size_t width) {
    if (line.size() < width) line.append(width - line.size(), ' ');
}

}  // namespace tiebreak
