#pragma once

// Text helpers the client calls as utility::... Texts are UTF-8 unless a name says GBK (the login and
// game servers speak GBK; see GbkText.h for the conversion).
//
// Index
//   character boundaries   utf8CharLength, utf8Length, utf8Head, boundedLength, strncpyBounded
//   names                  TruncationName, FilterEmoji
//   replace and split      StringReplace, split
//   numbers                parseInt, paddedInt, toFixed

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace utility {

enum class TextEncoding { Utf8, Gbk };

// Whether the text's last byte is its real end, or the text was already cut there (a formatter's
// truncated buffer). After a cut, a UTF-8 character that runs past the end is a whole one cut short.
enum class TextEnd { Whole, Cut };

// Bytes of the character starting at text[i]: 1 for ASCII and for any byte that does not start a
// well-formed sequence, so a walk over damaged text always moves on.
size_t utf8CharLength(std::string_view text, size_t i);
// Characters, counted with utf8CharLength.
size_t utf8Length(std::string_view text);
// The first `count` whole characters.
std::string utf8Head(std::string_view text, size_t count);

// Longest prefix of `text` of at most `maxBytes` bytes that ends on a character boundary. Damaged
// bytes are characters of their own, so the cut never backs off further than one character.
size_t boundedLength(std::string_view text, size_t maxBytes, TextEncoding enc = TextEncoding::Utf8,
                     TextEnd end = TextEnd::Whole);

// Copies at most size - 1 bytes of `src` (up to its first NUL) into `dst` and terminates it, never
// splitting a multi-byte character: fixed wire fields (names, talk, addresses) are read by peers that
// show a split character as garbage. Returns the bytes copied; size 0 writes nothing.
size_t strncpyBounded(char* dst, std::string_view src, size_t size,
                      TextEncoding enc = TextEncoding::Utf8);

// The text when it has at most `maxChars` characters, otherwise its first `keepChars` characters
// followed by "...". Callers pass pairs such as (10, 6): names up to ten characters stand as they are.
std::string TruncationName(std::string_view text, int maxChars, int keepChars);

// Removes emoji (supplementary planes, the symbol and dingbat blocks, variation selectors, the
// zero-width joiner and the keycap mark) and any bytes that are not well-formed UTF-8, so the result
// fits the server's GBK name fields.
std::string FilterEmoji(std::string_view text);

// The first occurrence of `pattern` replaced, or every one when `all` is set. Replacements are not
// searched again, so a replacement that contains the pattern cannot loop. An empty pattern changes
// nothing.
std::string StringReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                          bool all);

// Pieces between separators, in order, empty ones kept ("a,,b" gives "a", "", "b"; "a," gives "a", "").
// An empty text gives no pieces; an empty separator gives the text as its only piece.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// The integer the text holds, or 0 unless the whole text, trailing blanks aside, is one integer in the
// range of int (an optional sign, then digits). Leading blanks make it no integer.
int parseInt(std::string_view text);

// Decimal right-aligned to `width` with leading blanks (wider numbers stand as they are).
std::string paddedInt(long long value, int width);
// Fixed-point with `decimals` digits after the point (0..17), rounded as printf rounds.
std::string toFixed(double value, int decimals);

}  // namespace utility
