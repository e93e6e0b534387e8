/*
 * Finds how many bytes of a text fit a limit without splitting a multi-byte character, walking
 * from the start because boundaries cannot be told reliably from the middle.
 */
#include "kit/records/WireBytes.h"

namespace records {

std::size_t Utf8CutLength(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text.size();
    std::size_t i = 0;
    while (i < maxBytes) {
        auto c = static_cast<uint8_t>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A lead byte whose continuation bytes are missing or wrong is no character: take it alone.
        for (std::size_t k = 1; k < len; ++k) {
            if (i + k >= text.size() || (static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        }
        // With two ASCII letters, a three-byte character and a limit of 4, i is 2 and 2+3 exceeds
        // 4, so the cut is at 2.
        if (i + len > maxBytes) break;
        i += len;
    }
    return i;
}

std::size_t GbkCutLength(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text.size();
    std::size_t i = 0;
    while (i < maxBytes) {
        auto c = static_cast<uint8_t>(text[i]);
        // A lead byte takes its follower unchecked; at the very end of the text it counts alone.
        std::size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        if (i + len > maxBytes) break;
        i += len;
    }
    return i;
}

}  // namespace records
