#pragma once

// The three tables of the 510K family differ in a handful of numbers: seats, the length of every card
// array on the wire, whether plays carry a declared type byte, and the dealt hand. Everything else in
// the family is written once against these numbers.

#include <cstdint>

namespace K510 {

constexpr uint16_t kNobody = 0xFFFF;
constexpr int kMaxSeats = 4;
constexpr int kMaxCards = 40;
constexpr int kDeckCards = 108;  // two decks

// Rule-word bits the table reads.
constexpr uint32_t kRuleNoCounter = 0x10;  // the card counter is hidden
constexpr uint32_t kRuleCounter = 0x20;    // the card counter is shown
constexpr uint32_t kRuleHuangshi = 0x40;   // 510K: Huangshi order; dagong: the wild value card is 0x02
constexpr uint32_t kRuleWildJoker = 0x100; // 510K: wild jokers; three-player dagong: automatic du
constexpr uint32_t kRule23Cards = 0x200;   // 510K: 23-card hands

enum class Game : uint8_t { QX510K, DaGong, DaGong3R };

struct Variant {
    Game game;
    uint16_t kind;
    int seats;
    int cards;   // length of every card array in a record
    bool typed;  // plays carry the declared type byte
    int dealt;   // cards in a dealt hand (before the 3P bottom cards)
    int bottom;  // bottom cards the lone player takes
    // Record sizes.
    int gameStart, callBanker, bankerOver, outCard, passCard, gameEnd;
    int statusFree, statusCall, statusPlay, clientOut;

    // Cards dealt under this rule word: 23 in 510K rooms with the short-hand rule.
    int DealtUnder(uint32_t rule) const { return game == Game::QX510K && (rule & kRule23Cards) ? 23 : dealt; }
};

inline constexpr Variant k510K{Game::QX510K, 217, 4, 27, false, 27, 0, 29, 5, 6, 66, 45, 224, 13, 46, 267, 28};
inline constexpr Variant kDaGong{Game::DaGong, 251, 4, 27, true, 27, 0, 29, 5, 6, 67, 45, 224, 13, 46, 268, 29};
inline constexpr Variant kDaGong3R{Game::DaGong3R, 253, 3, 40, true, 34, 6, 42, 5, 12, 80, 37, 210, 12, 60, 282, 42};

// The variant of a kind; null for a kind outside the family.
const Variant* VariantOfKind(uint16_t kind);

// A card byte of the two decks (suits 0-3 with faces 1-13, the jokers 0x4E and 0x4F), else false.
constexpr bool IsCard(uint8_t c)
{
    const int face = c & 0x0F, suit = c >> 4;
    return (suit <= 3 && face >= 1 && face <= 13) || c == 0x4E || c == 0x4F;
}
constexpr bool IsJoker(uint8_t c) { return c == 0x4E || c == 0x4F; }

// Points a card carries: 5 for a five, 10 for a ten or a king.
constexpr int CardPoints(uint8_t c)
{
    if (!IsCard(c) || IsJoker(c)) return 0;
    const int face = c & 0x0F;
    return face == 5 ? 5 : (face == 10 || face == 13) ? 10 : 0;
}

}  // namespace K510
