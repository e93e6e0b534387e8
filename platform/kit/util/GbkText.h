#pragma once

// GBK <-> UTF-8 for the texts of the login and game servers. Each direction opens its iconv
// descriptor once and keeps it for the run; a descriptor carries conversion state, so these run on
// the engine thread only (the fuzz target and the tests are single-threaded too).
//
// Damaged input never stops a conversion: a byte sequence that is no character of the source, or a
// character the target cannot hold (an emoji has no GBK form), becomes one "?" and the conversion
// goes on after it; a sequence cut at the end of the text is dropped.
//
// The text ends at its first NUL, so a fixed wire field can be passed whole (its size bounds the read,
// its terminator, when there is one, ends the text).

#include <string>
#include <string_view>

namespace utility {

std::string a_u8(std::string_view gbk);
std::string u8_a(std::string_view utf8);

}  // namespace utility
