// The core works on Windows-1252 bytes; front ends convert to UTF-8 only for display.
#pragma once

#include <string>
#include <string_view>

namespace tiebreak {

std::string Cp1252ToUtf8(std::string_view bytes);

// Characters that have no Windows-1252 byte become '?', and so does each byte that is no valid
// UTF-8.
std::string Utf8ToCp1252(std::string_view text);

// A name from the file system (UTF-8 here) in the Windows-1252 bytes of messages; a name that is not
// UTF-8 is taken as Windows-1252 already.
std::string FileNameToCp1252(std::string_view name);

// The text with every control character (bytes 0-31 and 127) written as an escape (\t, \n, \r,
// \x1B), so that a name or an input line cannot move the cursor or forge lines on a terminal.
std::string EscapeControls(std::string_view text);

}  // namespace tiebreak
