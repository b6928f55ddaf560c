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

// Whether y is a whole number of magnitude below 4 x 10^12 (false for NaN): four times a value
// below 10^12. The round trip through an integer is exact in that range.
bool IsWholeBelow4e12(double y) {
    return std::fabs(y) < 4e12 && static_cast<double>(static_cast<int64_t>(y)) == y;
}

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

constexpr double kExactPowersOfTen[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The last `count` decimal digits of v, zeros in front, ending before `end`.
void WriteDigitCharsBefore(char* end, uint64_t v, int count) {
    for (int i = 0; i < count; ++i, v /= 10) *--end = static_cast<char>('0' + v % 10);
}

// The 15 digits of x with 10^-8 <= |x| < 10^15 worked out from the exact product of |x| and
// the power of ten that gives it 15 digits before the point: the product is y + error, both
// doubles (error exact through fma), and its rounding to a whole number is that of the binary
// value. False when the product falls outside 15 digits (the power was misjudged) or sits
// exactly on a half, whose rounding is left to the general form.
bool ToDecimal15Direct(double x, Decimal15& d) {
    const double ax = std::fabs(x);
    if (!(ax >= 1e-8 && ax < 1e15)) return false;
    int exponent = 0;  // 10^exponent <= ax, judged exactly above 1 and roughly below
    if (ax >= 1) {
        while (ax >= kExactPowersOfTen[exponent + 1]) ++exponent;
    } else {
        exponent = -1;
        while (exponent > -8 && ax * kExactPowersOfTen[-exponent] < 1) --exponent;
    }
    const double scale = kExactPowersOfTen[14 - exponent];
    const double y = ax * scale;
    const double error = std::fma(ax, scale, -y);
    // The exact product within [10^14, 10^15).
    if (y < 1e14 || (y == 1e14 && error < 0) || y >= 1e15) return false;
    const auto whole = static_cast<uint64_t>(y);  // below 2^53: y - whole is exact
    const double aboveHalf = (y - static_cast<double>(whole) - 0.5) + error;  // its sign is exact
    if (aboveHalf == 0) return false;
    uint64_t rounded = whole + (aboveHalf > 0 ? 1 : 0);
    if (rounded == 1000000000000000) {
        rounded /= 10;
        ++exponent;
    }
    d.negative = std::signbit(x);
    d.zero = false;
    WriteDigitCharsBefore(d.digits + 15, rounded, 15);
    d.exponent = exponent;
    return true;
}

}  // namespace

Decimal15 ToDecimal15(double x) {
    const double quarters = x * 4;  // exact: a power of two
    if (IsWholeBelow4e12(quarters)) return QuartersToDecimal15(x, quarters);
    Decimal15 d;
    if (ToDecimal15Direct(x, d)) return d;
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

// The number of decimal digits of v, one at least.
int DigitCount(uint64_t v) {
    int count = 1;
    for (; v >= 100; v /= 100) count += 2;
    return v >= 10 ? count + 1 : count;
}

// The decimal digits of v written from `at`; returns the end.
char* WriteDigits(char* at, uint64_t v) {
    char* const end = at + DigitCount(v);
    WriteDigitsBefore(end, v);
    return end;
}

// PlainNumber of a value in quarters below 10^12, whose digits are its exact value; nullptr for
// any other value.
char* WritePlainQuarters(char* at, double x) {
    const double quarters = x * 4;  // exact: a power of two
    if (!IsWholeBelow4e12(quarters)) return nullptr;
    const auto q = static_cast<uint64_t>(std::fabs(quarters));
    *at++ = std::signbit(x) && q != 0 ? '-' : ' ';
    if (q == 0) {
        *at = '0';
        return at + 1;
    }
    if (q >= 4) at = WriteDigits(at, q / 4);
    // The fraction's text, its bytes in memory order; copied whole, only its length counts.
    static constexpr char kFraction[4][4] = {"", ".25", ".5", ".75"};
    static constexpr size_t kFractionLength[4] = {0, 3, 2, 3};
    std::memcpy(at, kFraction[q % 4], 3);
    return at + kFractionLength[q % 4];
}

// PlainNumber from the 15 digits of any finite value.
char* WritePlainDecimal15(char* at, double x) {
    const Decimal15 d = ToDecimal15(x);
    if (d.zero) {
        std::memcpy(at, " 0", 2);
        return at + 2;
    }
    int count = 15;
    while (count > 1 && d.digits[count - 1] == '0') --count;

    *at++ = d.negative ? '-' : ' ';
    if (d.exponent >= 0) {
        const int integerDigits = d.exponent + 1;
        for (int i = 0; i < integerDigits; ++i) *at++ = i < count ? d.digits[i] : '0';
        if (count > integerDigits) {
            *at++ = '.';
            for (int i = integerDigits; i < count; ++i) *at++ = d.digits[i];
        }
    } else {
        *at++ = '.';
        for (int i = 0; i < -d.exponent - 1; ++i) *at++ = '0';
        for (int i = 0; i < count; ++i) *at++ = d.digits[i];
    }
    return at;
}

// FixedNumber where the double alone settles the rounding: y = |x| x 10^decimals below 10^12 and
// more than y x 10^-14 away from the middle between two whole numbers. Rounding x to 15
// significant digits first moves y by at most y x 5 x 10^-15 (the product's own rounding adds
// far less), so it cannot carry y across that middle. A y exactly in the middle, worked out
// without rounding, belongs to an x of at most 13 significant digits: it rounds up. nullptr for
// any other value.
char* WriteFixedDirect(char* at, double x, int decimals) {
    if (decimals > 6) return nullptr;
    const double scale = kPowersOfTen[decimals];
    const double scaled = std::fabs(x) * scale;
    if (!(scaled < 1e12)) return nullptr;
    const auto whole = static_cast<uint64_t>(scaled);             // the floor: scaled is not negative
    const double fraction = scaled - static_cast<double>(whole);  // exact below 2^52
    uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);
    if (std::fabs(fraction - 0.5) <= scaled * 1e-14) {
        if (fraction != 0.5 || std::fma(std::fabs(x), scale, -scaled) != 0) return nullptr;
        rounded = whole + 1;
    }
    if (std::signbit(x) && rounded != 0) *at++ = '-';
    static constexpr uint64_t kUnits[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const uint64_t unit = kUnits[decimals];
    at = WriteDigits(at, rounded / unit);
    if (decimals > 0) {
        *at++ = '.';
        at += decimals;
        WriteLastDigitsBefore(at, rounded % unit, decimals);
    }
    return at;
}

// FixedNumber with two decimals of a value in quarters below 10^12, the form of most tiebreak
// values: the quarters give the decimals exactly. nullptr for any other value.
char* WriteFixedQuarters(char* at, double x, int decimals) {
    const double quarters = x * 4;  // exact: a power of two
    if (decimals != 2 || !IsWholeBelow4e12(quarters)) return nullptr;
    const auto q = static_cast<uint64_t>(std::fabs(quarters));
    if (std::signbit(x) && q != 0) *at++ = '-';
    at = WriteDigits(at, q / 4);
    static constexpr char kDecimals[4][4] = {".00", ".25", ".50", ".75"};
    std::memcpy(at, kDecimals[q % 4], 3);
    return at + 3;
}

// FixedNumber from the 15 digits of any finite value.
char* WriteFixedDecimal15(char* at, double x, int decimals) {
    const Decimal15 d = ToDecimal15(x);

    // The digits of round(|x| x 10^decimals): the digits down to the last decimal kept, then the
    // first digit left out decides (halves away from zero; the 15 digits are the value itself).
    // They are made in place after room for a sign and the point.
    const int keep = d.exponent + 1 + decimals;
    char* const whole = at + 2;
    int length = std::max(keep, 0);
    for (int i = 0; i < length; ++i) whole[i] = i < 15 ? d.digits[i] : '0';
    if (keep >= 0 && keep < 15 && d.digits[keep] >= '5') {
        int i = length;
        while (i > 0 && whole[i - 1] == '9') whole[--i] = '0';
        if (i == 0) {
            std::memmove(whole + 1, whole, static_cast<size_t>(length));
            whole[0] = '1';
            ++length;
        } else {
            ++whole[i - 1];
        }
    }
    int first = 0;
    while (first < length && whole[first] == '0') ++first;
    const bool isZero = first == length;

    // At least one digit before the point: zeros in front of a shorter number.
    const int shown = std::max(length - first, decimals + 1);
    char* const digits = at + (d.negative && !isZero ? 1 : 0);
    if (digits != at) *at = '-';
    char* const integer = digits;
    const int integerDigits = shown - decimals;
    const int pad = shown - (length - first);
    // Moving forward never overtakes the source: the digits start at least at the source.
    char* out = integer;
    for (int i = 0; i < pad && i < integerDigits; ++i) *out++ = '0';
    const char* source = whole + first;
    for (int i = std::min(pad, integerDigits); i < integerDigits; ++i) *out++ = *source++;
    if (decimals == 0) return out;
    // The decimals shift right by one for the point: copied backwards.
    char* const point = out;
    const int decimalZeros = std::max(pad - integerDigits, 0);
    const int decimalDigits = decimals - decimalZeros;
    std::memmove(point + 1 + decimalZeros, source, static_cast<size_t>(decimalDigits));
    for (int i = 0; i < decimalZeros; ++i) point[1 + i] = '0';
    *point = '.';
    return point + 1 + decimals;
}

}  // namespace

char* WritePlainNumber(char* at, double x) {
    if (char* end = WritePlainQuarters(at, x)) return end;
    return WritePlainDecimal15(at, x);
}

char* WriteTrimmedNumber(char* at, double x) {
    char* end = WritePlainNumber(at, x);
    if (*at == ' ') {
        std::memmove(at, at + 1, static_cast<size_t>(end - at - 1));
        --end;
    }
    return end;
}

namespace {

// The digits of v below 10^9, one at least, written from `at`; returns the end.
char* WriteSmallDigits(char* at, uint32_t v) {
    if (v < 10) {
        *at = static_cast<char>('0' + v);
        return at + 1;
    }
    if (v < 100) {
        std::memcpy(at, kDigitPairs + 2 * v, 2);
        return at + 2;
    }
    return WriteDigits(at, v);
}

// ScoreText of a score in halves from 0 to below 10^9, every score of a tournament: the
// digits of the whole points, then the half-point sign or a blank (" \xBD " for a lone half).
// nullptr for any other value.
char* WriteScoreHalves(char* at, double x) {
    const double halves = x * 2;  // exact: a power of two
    if (!(halves >= 0 && halves < 2e9)) return nullptr;
    const auto h = static_cast<uint32_t>(halves);
    if (static_cast<double>(h) != halves) return nullptr;
    *at++ = ' ';
    if (h == 1) {
        std::memcpy(at, "\xBD ", 2);
        return at + 2;
    }
    at = WriteSmallDigits(at, h / 2);
    *at = h % 2 == 1 ? '\xBD' : ' ';
    return at + 1;
}

// WriteFixedDirect with two decimals for |x| x 100 below 10^9, the decimals of most values of
// the report, in 32-bit steps. nullptr for any other value.
char* WriteFixedTwoDecimals(char* at, double x) {
    const double scaled = std::fabs(x) * 100;
    if (!(scaled < 1e9)) return nullptr;
    const auto whole = static_cast<uint32_t>(scaled);             // the floor: scaled is not negative
    const double fraction = scaled - static_cast<double>(whole);  // exact
    uint32_t rounded = whole + (fraction > 0.5 ? 1 : 0);
    if (std::fabs(fraction - 0.5) <= scaled * 1e-14) {
        if (fraction != 0.5 || std::fma(std::fabs(x), 100, -scaled) != 0) return nullptr;
        rounded = whole + 1;
    }
    if (std::signbit(x) && rounded != 0) *at++ = '-';
    at = WriteSmallDigits(at, rounded / 100);
    *at = '.';
    std::memcpy(at + 1, kDigitPairs + 2 * (rounded % 100), 2);
    return at + 3;
}

// FixedNumber with two decimals of a value in quarters below 10^9, the form of most values of
// the report: the quarters give the decimals exactly, as in WriteFixedQuarters, in 32-bit steps.
// nullptr for any other value.
char* WriteTwoDecimalQuarters(char* at, double x) {
    const double quarters = std::fabs(x) * 4;  // exact: a power of two
    if (!(quarters < 4e9)) return nullptr;
    const auto q = static_cast<uint32_t>(quarters);
    if (static_cast<double>(q) != quarters) return nullptr;
    if (std::signbit(x) && q != 0) *at++ = '-';
    at = WriteSmallDigits(at, q / 4);
    static constexpr char kDecimals[4][4] = {".00", ".25", ".50", ".75"};
    std::memcpy(at, kDecimals[q % 4], 3);
    return at + 3;
}

[[gnu::noinline]] char* WriteFixedAny(char* at, double x, int decimals) {
    if (decimals < 0 || decimals > kMostWrittenDecimals) RaiseRunTimeError("number of decimals out of range");
    if (char* end = WriteFixedQuarters(at, x, decimals)) return end;
    if (char* end = WriteFixedDirect(at, x, decimals)) return end;
    return WriteFixedDecimal15(at, x, decimals);
}

}  // namespace

char* WriteScoreText(char* at, double x) {
    if (char* end = WriteScoreHalves(at, x)) return end;
    char* end = WritePlainNumber(at, x);
    if (end - at >= 2 && end[-2] == '.' && end[-1] == '5') {
        end[-2] = '\xBD';
        --end;
        if (end - at >= 2 && end[-2] == ' ') *end++ = ' ';
    } else {
        *end++ = ' ';
    }
    return end;
}

char* WriteFixedNumber(char* at, double x, int decimals) {
    if (decimals == 2) {
        if (char* end = WriteTwoDecimalQuarters(at, x)) return end;
        if (char* end = WriteFixedTwoDecimals(at, x)) return end;
    }
    return WriteFixedAny(at, x, decimals);
}

void AppendPlainNumber(std::string& out, double x) {
    char text[kNumberRoom];
    out.append(text, static_cast<size_t>(WritePlainNumber(text, x) - text));
}

void AppendTrimmedNumber(std::string& out, double x) {
    char text[kNumberRoom];
    out.append(text, static_cast<size_t>(WriteTrimmedNumber(text, x) - text));
}

void AppendScoreText(std::string& out, double x) {
    char text[kNumberRoom];
    out.append(text, static_cast<size_t>(WriteScoreText(text, x) - text));
}

void AppendFixedNumber(std::string& out, double x, int decimals) {
    if (decimals < 0) RaiseRunTimeError("negative number of decimals");
    if (decimals <= kMostWrittenDecimals) {
        char text[kNumberRoom];
        out.append(text, static_cast<size_t>(WriteFixedNumber(text, x, decimals) - text));
        return;
    }
    // More decimals than any report column shows: room of their own.
    std::string text(kNumberRoom + static_cast<size_t>(decimals), '\0');
    text.resize(static_cast<size_t>(WriteFixedDecimal15(text.data(), x, decimals) - text.data()));
    out += text;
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
