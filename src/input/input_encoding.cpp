/*
 * Converts an input file's bytes into the Windows-1252 text the readers work on. DecodeInputBytes
 * chooses the encoding from a UTF-16 or UTF-8 byte order mark, or else from whether the bytes are
 * valid UTF-8 holding a multi-byte sequence; any other bytes pass through unchanged. Both decoders
 * route each code point through AppendCp1252, which adds every character the code page lacks to
 * the shared replaced count, and that count yields the single note. IsPlainWindows1252 repeats the
 * same tests, so DecodeOwnedInputBytes can move a plain file's string instead of copying it.
 */
#include "input/input_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "model/utf8.h"

namespace tiebreak {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page equals Latin-1. The five bytes
// the code page leaves undefined keep the C1 control of the same number, as Windows maps them.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Appends the Windows-1252 byte of a code point, or '?' (counted) when the code page lacks it.
void AppendCp1252(std::string& out, char32_t cp, int& replaced) {
    // Below 0x80 and from 0xA0 to 0xFF the code point equals its byte. A code point from 0x80 to
    // 0x9F is mapped only when kHigh lists it, so 0x81 maps back to byte 0x81 while 0x80 becomes
    // '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out += static_cast<char>(cp);
        return;
    }
    // The index gives the byte: U+20AC at index 0 becomes 0x80, and U+0178 at index 31 becomes
    // 0x9F.
    for (size_t k = 0; k < kHigh.size(); ++k) {
        if (kHigh[k] == cp) {
            out += static_cast<char>(0x80 + k);
            return;
        }
    }
    out += '?';
    ++replaced;
}

unsigned char Byte(std::string_view bytes, size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// True when the bytes are valid UTF-8 and hold at least one multi-byte sequence.
bool IsUtf8WithMultiByte(std::string_view bytes) {
    // This mask holds the high bit of each of eight bytes, so a word masked to zero is eight ASCII
    // bytes.
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    bool multi = false;
    for (size_t i = 0; i < bytes.size();) {
        // Plain ASCII, by far the most of any file: 32 bytes, then eight, at a time while no high
        // bit is set.
        if (i + 4 * sizeof(uint64_t) <= bytes.size()) {
            std::array<uint64_t, 4> words{};
            std::memcpy(words.data(), bytes.data() + i, sizeof words);
            // The OR of the four words is zero under the mask only when all 32 bytes are below
            // 0x80; memcpy avoids unaligned reads.
            if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) == 0) {
                i += sizeof words;
                continue;
            }
        }
        // This runs when fewer than 32 bytes remain or the block held a high byte; the 8-byte
        // step, then the 1-byte step, narrow the scan down to the first high byte.
        std::uint64_t word = 0;
        if (i + sizeof word <= bytes.size()) {
            std::memcpy(&word, bytes.data() + i, sizeof word);
            if ((word & kHighBits) == 0) {
                i += sizeof word;
                continue;
            }
        }
        if (Byte(bytes, i) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t length = Utf8Sequence(bytes, i, cp);
        // One broken sequence makes the whole file not UTF-8, so it falls back to Windows-1252
        // unchanged.
        if (length == 0) return false;
        multi = multi || length > 1;
        i += length;
    }
    // Valid text that is all ASCII returns false, so it stays on the unchanged path.
    return multi;
}

void DecodeUtf8(std::string_view bytes, DecodedInput& out) {
    out.text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const size_t length = Utf8Sequence(bytes, i, cp);
        // Each byte that starts no valid sequence becomes its own '?', and the scan moves on by
        // one byte.
        if (length == 0) {
            out.text += '?';
            ++out.replaced;
            ++i;
            continue;
        }
        AppendCp1252(out.text, cp, out.replaced);
        i += length;
    }
}

void DecodeUtf16(std::string_view bytes, bool littleEndian, DecodedInput& out) {
    auto unit = [&](size_t i) -> char32_t {
        const char32_t a = Byte(bytes, i), b = Byte(bytes, i + 1);
        // Little-endian puts the low byte first: the bytes 41 00 give U+0041.
        return littleEndian ? (b << 8) | a : (a << 8) | b;
    };
    out.text.reserve(bytes.size() / 2);
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600, which AppendCp1252 then turns into '?'. The extra step of 2 skips the
        // low unit.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            out.text += '?';  // a surrogate without its partner
            ++out.replaced;
            continue;
        }
        AppendCp1252(out.text, cp, out.replaced);
    }
    // The loop stops with one byte left over when the byte count is odd.
    if (i < bytes.size()) {
        out.text += '?';  // an odd last byte
        ++out.replaced;
    }
}

const char* EncodingName(InputEncoding encoding) {
    switch (encoding) {
        case InputEncoding::Utf8:
            return "UTF-8";
        case InputEncoding::Utf16Le:
            return "UTF-16 LE";
        case InputEncoding::Utf16Be:
            return "UTF-16 BE";
        default:
            return "Windows-1252";
    }
}

}  // namespace

bool IsPlainWindows1252(std::string_view bytes) {
    const bool utf16 = bytes.size() >= 2 && ((Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xFE) ||
                                             (Byte(bytes, 0) == 0xFE && Byte(bytes, 1) == 0xFF));
    return !utf16 && bytes.substr(0, kUtf8Bom.size()) != kUtf8Bom && !IsUtf8WithMultiByte(bytes);
}

DecodedInput DecodeOwnedInputBytes(std::string bytes) {
    // Bytes that need decoding are read through a view; the owned string is not reused.
    if (!IsPlainWindows1252(bytes)) return DecodeInputBytes(bytes);
    DecodedInput out;
    out.text = std::move(bytes);
    return out;
}

DecodedInput DecodeInputBytes(std::string_view bytes) {
    DecodedInput out;
    if (bytes.size() >= 2 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xFE) {
        out.encoding = InputEncoding::Utf16Le;
        DecodeUtf16(bytes.substr(2), true, out);
    } else if (bytes.size() >= 2 && Byte(bytes, 0) == 0xFE && Byte(bytes, 1) == 0xFF) {
        out.encoding = InputEncoding::Utf16Be;
        DecodeUtf16(bytes.substr(2), false, out);
    } else if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        out.encoding = InputEncoding::Utf8;
        DecodeUtf8(bytes.substr(kUtf8Bom.size()), out);
    } else if (IsUtf8WithMultiByte(bytes)) {
        out.encoding = InputEncoding::Utf8;
        DecodeUtf8(bytes, out);
    } else {
        // Nothing can have been replaced here, so the result has no note and keeps the default
        // encoding.
        out.text.assign(bytes);
        return out;
    }
    // Only the three decoding branches reach this point, so the name given is never Windows-1252.
    if (out.replaced > 0) {
        out.note = std::string("The file is ") + EncodingName(out.encoding) + ": " +
                   std::to_string(out.replaced) + (out.replaced == 1 ? " character" : " characters") +
                   " that Windows-1252 lacks became '?'";
    }
    return out;
}

}  // namespace tiebreak
