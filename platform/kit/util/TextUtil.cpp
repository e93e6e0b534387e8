#include "kit/util/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace utility {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length and code point of the well-formed sequence at text[i], or 0 when there is none (overlong
// forms, surrogates, values above U+10FFFF, cut sequences).
size_t decodeUtf8(std::string_view text, size_t i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - i < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(b)) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Whether the lead byte at text[i] announces more bytes than the text holds, all of those it holds
// being continuation bytes: a character the text's own cut left short.
bool cutShortAtEnd(std::string_view text, size_t i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    const size_t len = b0 >= 0xC2 && b0 <= 0xDF   ? 2
                       : b0 >= 0xE0 && b0 <= 0xEF ? 3
                       : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                  : 0;
    if (len == 0 || text.size() - i >= len) return false;
    for (size_t k = i + 1; k < text.size(); ++k)
        if (!isContinuation(static_cast<unsigned char>(text[k]))) return false;
    return true;
}

// GBK: a lead byte 0x81..0xFE with a trail byte 0x40..0xFE other than 0x7F is one character.
size_t gbkCharLength(std::string_view text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) {
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) return 2;
    }
    return 1;
}

bool isEmoji(char32_t cp)
{
    return cp >= 0x10000                       // pictographs, flags, skin tones, tags
           || (cp >= 0x2600 && cp <= 0x27BF)   // miscellaneous symbols, dingbats
           || (cp >= 0x2B00 && cp <= 0x2BFF)   // stars and arrows drawn as emoji
           || (cp >= 0xFE00 && cp <= 0xFE0F)   // variation selectors
           || cp == 0x200D || cp == 0x20E3;    // zero-width joiner, keycap
}

}  // namespace

size_t utf8CharLength(std::string_view text, size_t i)
{
    if (i >= text.size()) return 0;
    char32_t cp;
    const size_t len = decodeUtf8(text, i, cp);
    return len ? len : 1;
}

size_t utf8Length(std::string_view text)
{
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i += utf8CharLength(text, i)) ++n;
    return n;
}

std::string utf8Head(std::string_view text, size_t count)
{
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n) i += utf8CharLength(text, i);
    return std::string(text.substr(0, i));
}

size_t boundedLength(std::string_view text, size_t maxBytes, TextEncoding enc, TextEnd end)
{
    if (text.size() <= maxBytes) return text.size();
    if (enc == TextEncoding::Utf8) {
        // Only a well-formed sequence that starts within three bytes before the cut can span it; a
        // stray continuation byte is a character of its own and may be cut after.
        if (!isContinuation(static_cast<unsigned char>(text[maxBytes]))) return maxBytes;
        for (size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
            const size_t j = maxBytes - back;
            if (isContinuation(static_cast<unsigned char>(text[j]))) continue;
            char32_t cp;
            const size_t len = decodeUtf8(text, j, cp);
            if (len == 0 && end == TextEnd::Cut && cutShortAtEnd(text, j)) return j;
            return len > back ? j : maxBytes;
        }
        return maxBytes;
    }
    // GBK is walked from the start: a trail byte looks like ASCII or like another lead byte, so no
    // backward scan can tell where a character begins.
    size_t i = 0;
    while (i < text.size()) {
        const size_t step = gbkCharLength(text, i);
        if (i + step > maxBytes) break;
        i += step;
    }
    return i;
}

size_t strncpyBounded(char* dst, std::string_view src, size_t size, TextEncoding enc)
{
    if (!dst || size == 0) return 0;
    const size_t nul = src.find('\0');
    if (nul != std::string_view::npos) src = src.substr(0, nul);
    const size_t n = boundedLength(src, size - 1, enc);
    if (n) std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
    return n;
}

std::string TruncationName(std::string_view text, int maxChars, int keepChars)
{
    const size_t limit = static_cast<size_t>(std::max(maxChars, 0));
    if (utf8Length(text) <= limit) return std::string(text);
    return utf8Head(text, static_cast<size_t>(std::max(keepChars, 0))) + "...";
}

std::string FilterEmoji(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        const size_t len = decodeUtf8(text, i, cp);
        if (len == 0) {
            ++i;
            continue;
        }
        if (!isEmoji(cp)) out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string StringReplace(std::string_view text, std::string_view pattern, std::string_view replacement,
                          bool all)
{
    std::string out(text);
    if (pattern.empty()) return out;
    size_t pos = 0;
    while ((pos = out.find(pattern, pos)) != std::string::npos) {
        out.replace(pos, pattern.size(), replacement);
        if (!all) break;
        pos += replacement.size();
    }
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t start = 0;
    while (true) {
        const size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
}

int parseInt(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return 0;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::string paddedInt(long long value, int width)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%*lld", std::clamp(width, 0, 64), value);
    return buf;
}

std::string toFixed(double value, int decimals)
{
    char buf[400];  // %f of the largest double has 309 digits before the point
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 17), value);
    return buf;
}

}  // namespace utility
