// Small text helpers for the Windows-1252 bytes the core works on: trimming, upper case, line
// splitting and whole-number parsing. Plain functions, no locale.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tiebreak {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text without the given characters at either end (blanks by default).
std::string_view Trim(std::string_view text, std::string_view characters = " ");

// ASCII letters in upper case; every other byte as it is.
inline char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);

// Windows-1252 letters in upper case, accented ones included (a with grave to A with grave,
// s with caron to S with caron, y with diaeresis to Y with diaeresis); other bytes as they are.
char UpperCp1252(char c);
std::string UpperCp1252(std::string_view text);

// True when both texts are the same but for the case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Splits text into lines: a line ends at CR LF, at CR alone or at LF alone; the text after the
// last line end is a line when it is not empty. Next() gives the lines in order, without their
// ends.
class LineSplitter {
  public:
    explicit LineSplitter(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        const size_t n = text_.size();
        if (pos_ >= n) return false;
        const size_t end = FindLineEnd(pos_);
        line = text_.substr(pos_, end - pos_);
        if (end < n) {
            // CR LF counts once; CR alone and LF alone each end a line.
            pos_ = (text_[end] == '\r' && end + 1 < n && text_[end + 1] == '\n') ? end + 2 : end + 1;
        } else {
            pos_ = n;
        }
        return true;
    }

  private:
    // The first CR or LF at or after `from`, else the text's size. Sixteen bytes go at a time
    // where the processor compares them at once; then eight: the bytes below 14, which hold CR (13)
    // and LF (10), are marked, the lowest mark exactly, and only the marked bytes are looked at.
    size_t FindLineEnd(size_t from) const {
        constexpr uint64_t kOnes = 0x0101010101010101u;
        constexpr uint64_t kHighs = 0x8080808080808080u;
        const size_t n = text_.size();
        size_t i = from;
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        for (; i + 16 <= n; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + i));
            const int ends =
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
            if (ends != 0) return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(ends)));
        }
#endif
        for (; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
            uint64_t word = 0;
            std::memcpy(&word, text_.data() + i, sizeof word);
            for (uint64_t marks = (word - kOnes * 14) & ~word & kHighs; marks != 0; marks &= marks - 1) {
                const size_t at = i + static_cast<size_t>(std::countr_zero(marks)) / 8;
                if (text_[at] == '\r' || text_[at] == '\n') return at;
            }
        }
        for (; i < n; ++i) {
            if (text_[i] == '\r' || text_[i] == '\n') return i;
        }
        return n;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// The whole text as a number of type T (an optional minus sign and decimal digits, nothing
// else, within T's range); nothing otherwise.
template <typename T>
std::optional<T> ParseWholeNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The text without the given characters at its end (blanks by default).
std::string_view TrimEnd(std::string_view text, std::string_view characters = " ");

// The whole text as a decimal number: an optional sign, digits with an optional decimal part, at
// least one digit, nothing else (no blanks, exponent, "inf" or "nan"); nothing otherwise. The
// value is the nearest double, as std::from_chars gives it.
std::optional<double> ParseDecimal(std::string_view text);

}  // namespace tiebreak
