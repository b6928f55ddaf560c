/*
 * Small text helpers: trimming a chosen set of characters from the ends, upper-casing in ASCII or
 * Windows-1252, strict decimal parsing and ASCII case-insensitive comparison. The string overloads
 * apply the per-character forms to a copy.
 */
#include "model/text_util.h"

namespace tiebreak {

std::string_view Trim(std::string_view text, std::string_view characters) {
    const size_t first = text.find_first_not_of(characters);
    // Text made only of the trimmed characters, or empty text, yields an empty view rather than a
    // substring computed from npos.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

char UpperCp1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Letters a-z and accented letters 0xE0-0xFE lie 0x20 above their capitals; 0xF7, the division
    // sign, is left alone.
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<char>(b - 0x20);
    if (b == 0x9A || b == 0x9C || b == 0x9E) return static_cast<char>(b - 0x10);  // s, oe, z with caron
    if (b == 0xFF) return '\x9F';                                                 // y with diaeresis
    return c;
}

std::string UpperCp1252(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperCp1252(c);
    return upper;
}

std::string_view TrimEnd(std::string_view text, std::string_view characters) {
    const size_t last = text.find_last_not_of(characters);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::optional<double> ParseDecimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    // The sign is taken off before the check, so only digits and at most one point reach
    // from_chars; "-2.5" parses as 2.5 and returns -2.5.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    size_t digits = 0;
    size_t points = 0;
    for (const char c : text) {
        if (IsDigit(c)) {
            ++digits;
        } else if (c == '.' && points == 0) {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    // A lone point or empty text has no digit and is rejected.
    if (digits == 0) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end) return std::nullopt;
    return negative ? -value : value;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}

}  // namespace tiebreak
