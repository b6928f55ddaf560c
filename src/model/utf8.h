// The one UTF-8 decoder: strict, so that overlong forms, surrogates and code points beyond
// U+10FFFF are no characters. Readers and the platform layer both decode with it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tiebreak {

// Length of the valid UTF-8 sequence at i, with its code point in cp; 0 when the bytes there
// are none.
size_t Utf8Sequence(std::string_view bytes, size_t i, char32_t& cp);

// True when the bytes are whole, valid UTF-8 sequences (plain ASCII included).
bool IsUtf8(std::string_view bytes);

}  // namespace tiebreak
