#include "framework/log/TextCut.h"

namespace QX {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length a lead byte announces; 0 for a byte that starts no multi-byte character.
size_t leadLength(unsigned char c)
{
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

}  // namespace

size_t utf8CutLength(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text.size();
    const size_t n = maxBytes;
    // text[n] is the first byte left out; only a continuation byte there can mean a split.
    if (!isContinuation(static_cast<unsigned char>(text[n]))) return n;
    size_t p = n;
    while (p > 0 && n - p < 3 && isContinuation(static_cast<unsigned char>(text[p - 1]))) --p;
    if (p == 0) return n;
    const size_t lead = p - 1;
    const size_t len = leadLength(static_cast<unsigned char>(text[lead]));
    if (len == 0 || lead + len <= n) return n;
    // The character runs past the limit: check it is whole in the text before dropping it, so a
    // damaged sequence is not mistaken for one character.
    if (lead + len > text.size()) return lead;
    for (size_t i = lead + 1; i < lead + len; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) return n;
    }
    return lead;
}

}  // namespace QX
