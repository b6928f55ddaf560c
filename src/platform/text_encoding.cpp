/*
 * Converts between Windows-1252 bytes and UTF-8, and escapes control bytes for terminal output.
 * Bytes 0x80..0x9F map through kHigh and every other byte maps to the code point of the same
 * value. The reverse direction decodes each UTF-8 sequence and searches kHigh for code points
 * outside those ranges, writing '?' when nothing matches.
 */
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

#include "model/utf8.h"

namespace tiebreak {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                            0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Example: byte 0xE9 is outside 0x80..0x9F and returns code point 0xE9.
char32_t CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80u];
    return byte;
}

// Every value CodePoint returns is below 0x10000, so at most three bytes are written. Example:
// 0xE9 gives 0xC0|(233>>6)=0xC3, then 0x80|(233&0x3F)=0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        // A length of zero means no valid sequence starts at i; that one byte becomes '?' and
        // decoding resumes at the next byte.
        const size_t length = Utf8Sequence(text, i, cp);
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        i += length;
        // These code points have a byte of the same value.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        for (size_t k = 0; k < kHigh.size(); ++k) {
            // Entries of 0xFFFD are skipped, so U+FFFD in the text becomes '?' and never one of
            // those bytes.
            if (kHigh[k] == cp && cp != 0xFFFD) mapped = static_cast<char>(0x80 + k);
        }
        out += mapped;
    }
    return out;
}

std::string FileNameToCp1252(std::string_view name) {
    return IsUtf8(name) ? Utf8ToCp1252(name) : std::string(name);
}

std::string EscapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 0x80 and above pass through unchanged; only 0..31 and 127 are escaped.
        if (b >= 0x20 && b != 0x7F) {
            escaped += c;
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else {
            // Example: byte 0x1B gives kHex[1] and kHex[0xB], which is "\x1B".
            escaped += "\\x";
            escaped += kHex[b >> 4];
            escaped += kHex[b & 0xFu];
        }
    }
    return escaped;
}

}  // namespace tiebreak
