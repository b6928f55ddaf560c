// Turning the bytes of an input file into the Windows-1252 text the readers work on.
#pragma once

#include <string>
#include <string_view>

namespace tiebreak {

enum class InputEncoding { Windows1252, Utf8, Utf16Le, Utf16Be };

struct DecodedInput {
    std::string text;  // Windows-1252, without a byte order mark
    InputEncoding encoding = InputEncoding::Windows1252;
    int replaced = 0;  // characters Windows-1252 lacks (or bytes that were no valid character), now '?'
    std::string note;  // the file's one note when something was replaced; empty otherwise
};

// The encoding of a file, by its first bytes and its content:
//   a UTF-16 byte order mark (FF FE little-endian, FE FF big-endian): UTF-16;
//   a UTF-8 byte order mark, or valid UTF-8 with at least one multi-byte sequence: UTF-8;
//   anything else: Windows-1252, returned unchanged.
// UTF-8 and UTF-16 become Windows-1252; a character it lacks becomes '?', and so does each byte of
// a broken sequence in a file that declared UTF-8 by its mark.
DecodedInput DecodeInputBytes(std::string_view bytes);

// True when DecodeInputBytes would give the bytes as they are (Windows-1252, no note).
bool IsPlainWindows1252(std::string_view bytes);

// The same, taking the bytes over: a Windows-1252 file's bytes become the text without a copy.
DecodedInput DecodeOwnedInputBytes(std::string bytes);

}  // namespace tiebreak
