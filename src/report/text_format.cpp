#include "report/text_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/tournament_model.h"

namespace tiebreak {

namespace {

// x rounded to 15 significant digits, as the decimal d0.d1...d14 x 10^exponent.
struct Decimal15 {
    bool negative = false;
    bool zero = false;
    char digits[15] = {};
    int exponent = 0;
};

Decimal15 ToDecimal15(double x) {
    if (!std::isfinite(x)) RaiseRunTimeError("a value that is not finite");
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, "%.14e", x);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) RaiseRunTimeError("number rendering failed");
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
    d.exponent = std::atoi(c);
    d.zero = true;
    for (char digit : d.digits) {
        if (digit != '0') d.zero = false;
    }
    return d;
}

}  // namespace

std::string PlainNumber(double x) {
    const Decimal15 d = ToDecimal15(x);
    if (d.zero) return " 0";
    int count = 15;
    while (count > 1 && d.digits[count - 1] == '0') --count;

    std::string text(1, d.negative ? '-' : ' ');
    if (d.exponent >= 0) {
        const int integerDigits = d.exponent + 1;
        for (int i = 0; i < integerDigits; ++i) text += i < count ? d.digits[i] : '0';
        if (count > integerDigits) {
            text += '.';
            text.append(d.digits + integerDigits, static_cast<size_t>(count - integerDigits));
        }
    } else {
        text += '.';
        text.append(static_cast<size_t>(-d.exponent - 1), '0');
        text.append(d.digits, static_cast<size_t>(count));
    }
    return text;
}

std::string TrimmedNumber(double x) {
    std::string text = PlainNumber(x);
    if (text[0] == ' ') text.erase(0, 1);
    return text;
}

std::string StandardNumber(double x) {
    std::string text = TrimmedNumber(x);
    const size_t sign = text[0] == '-' ? 1 : 0;
    if (text[sign] == '.') text.insert(sign, 1, '0');
    return text;
}

std::string ScoreText(double x) {
    std::string text = PlainNumber(x);
    const size_t n = text.size();
    if (n >= 2 && text.compare(n - 2, 2, ".5") == 0) {
        text.replace(n - 2, 2, "\xBD");
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, " \xBD") == 0) text += ' ';
    } else {
        text += ' ';
    }
    return text;
}

std::string FixedNumber(double x, int decimals) {
    if (decimals < 0) RaiseRunTimeError("negative number of decimals");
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
    std::string text;
    if (d.negative && !isZero) text += '-';
    text.append(whole, 0, whole.size() - places);
    if (places > 0) {
        text += '.';
        text.append(whole, whole.size() - places, places);
    }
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
