#pragma once

// Where a byte limit may cut a UTF-8 text. Log lines and bounded copies are read by tools that show
// a split character as garbage (or drop the whole line), so a cut backs off to the character start.

#include <cstddef>
#include <string>
#include <string_view>

namespace QX {

// The longest prefix of `text` of at most `maxBytes` bytes that does not end inside a well-formed
// multi-byte character. Damaged bytes count as characters of their own, so the cut never backs off
// further than one character.
size_t utf8CutLength(std::string_view text, size_t maxBytes);

// That prefix as a text.
inline std::string utf8Cut(std::string_view text, size_t maxBytes)
{
    return std::string(text.substr(0, utf8CutLength(text, maxBytes)));
}

}  // namespace QX
