#pragma once

// Mahjong tile logic shared by the table, its seats, the result panel and the replay.
//
// Tile code: one byte, colour << 4 | value. Colours 0-2 are the suits (values 1-9), colour 3 the
// honours (values 1-7; 0x35 red dragon, 0x36 green dragon). 0 is "no tile". Tile index 0-33 is
// colour * 9 + value - 1; index 34 means "none". The server decides what may be claimed or won;
// this class only names, orders, counts and removes tiles.

#include "kit/KdSingleton.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace QXMJ {

class CGameLogic : public KdSingleton<CGameLogic> {
public:
    static constexpr std::uint8_t kMaxIndex = 34;  // tile kinds; also the "none" index
    static constexpr std::uint8_t kMaxCount = 14;  // tiles a hand can hold

    virtual ~CGameLogic() = default;

    static constexpr bool IsValidCard(std::uint8_t code)
    {
        const std::uint8_t colour = code >> 4;
        const std::uint8_t value = code & 0x0F;
        return value >= 1 && ((colour <= 2 && value <= 9) || (colour == 3 && value <= 7));
    }

    // Colour number 1-4 and value, as the picture and sound names use them.
    std::uint8_t GetCardColor(std::uint8_t code) const { return static_cast<std::uint8_t>((code >> 4) + 1); }
    std::uint8_t GetCardValue(std::uint8_t code) const { return code & 0x0F; }

    // Index 0-33 of a valid code; kMaxIndex for 0 and for any byte that is no tile.
    std::uint8_t SwitchToCardIndex(std::uint8_t code) const;
    // Clears counts[0..33] and counts the first n codes into it; 0 and non-tiles are skipped so a
    // bad byte can never write past the array. Returns the number of tiles counted.
    std::uint8_t SwitchToCardIndex(const std::uint8_t* codes, std::uint8_t n, std::uint8_t counts[kMaxIndex]) const;

    std::uint8_t GetCardValidCardCound(const std::uint8_t* codes, std::uint8_t n) const;

    // All or nothing: false (codes unchanged) when n > 14 or any of the m tiles is missing. On
    // success the remaining n - m codes are packed to the front in their old order; the tail past
    // n - m keeps its old bytes (the seat lowers its own count).
    bool RemoveValueCard(std::uint8_t* codes, std::uint8_t n, const std::uint8_t* remove, std::uint8_t m) const;
    bool RemoveValueCardOne(std::uint8_t* codes, std::uint8_t n, std::uint8_t code) const;
    // Removes every copy, packing the rest to the front; returns n minus the number removed.
    std::uint8_t RemoveValueCardAll(std::uint8_t* codes, std::uint8_t n, std::uint8_t code) const;

    // Hand order: key = code; the laizi gets laizi - 80; then a special gang tile whose key is still
    // above 0 gets key - 64. Stable ascending by signed key. False when n is 0 or above 14.
    bool SortCardList(std::uint8_t* codes, std::uint8_t n, std::span<const std::uint8_t> specialGangTiles,
                      std::uint8_t laizi) const;

    // prefix + colour number + value + ".png"; empty for a byte that is no tile.
    std::string GetCardImageStr(std::string_view prefix, std::uint8_t code) const;
};

}  // namespace QXMJ
