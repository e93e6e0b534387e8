#pragma once

// UTF-8 to code points. Never reads past the end; every ill-formed sequence (stray continuation
// byte, overlong form, surrogate, beyond U+10FFFF, cut short) becomes one U+FFFD per maximal invalid
// prefix, and decoding resumes at the first byte that did not fit, so one bad byte never swallows the
// valid text after it.

#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace engine
