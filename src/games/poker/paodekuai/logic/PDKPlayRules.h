#pragma once

// What a paodekuai play may be at the table, shared by the table (its checks and its hints) and the
// stand-in dealer (its referee and its robots), so both judge a play alike.
//
// Rule word bits: 0x4 15 cards, 0x2 16 cards (0x2 wins); 0x8 the first play of every hand holds 0x33,
// 0x10 only in the room's first hand; 0x100 a player may pass when able to beat; 0x800 four with
// three may be played. A word with neither hand size is no word of the creation panel: the table
// plays its default, 16 cards with 0x33 first in the room's first hand.

#include "games/poker/paodekuai/logic/PDKGameLogic.h"

#include <cstdint>
#include <vector>

namespace PDK {

using PDKCards = std::vector<std::uint8_t>;

constexpr std::uint32_t kDefaultRule = 0x2 | 0x10;
constexpr std::uint8_t kFirstCard = 0x33;

constexpr std::uint32_t EffectiveRule(std::uint32_t rule) { return (rule & 0x6) ? rule : (rule | kDefaultRule); }
constexpr int HandSize(std::uint32_t rule) { return (EffectiveRule(rule) & 0x2) ? 16 : 15; }
constexpr bool MayPassWhenAble(std::uint32_t rule) { return (rule & 0x100) != 0; }
constexpr bool FourWithThree(std::uint32_t rule) { return (rule & 0x800) != 0; }
// Whether the first play of this hand (1 for the room's first) must hold 0x33.
constexpr bool FirstCardRule(std::uint32_t rule, std::uint32_t handNumber)
{
    const std::uint32_t r = EffectiveRule(rule);
    return (r & 0x8) || ((r & 0x10) && handNumber <= 1);
}

// The 48 cards: 3 to K of every colour, three As (no 0x3E) and one 2 (0x0F).
PDKCards Deck();

// Cards highest first.
PDKCards Sorted(PDKCards cards);

// True when play (of playType) beats turn (of turnType); everything beats an empty turn.
bool Beats(const PDKCards& turn, std::uint8_t turnType, const PDKCards& play, std::uint8_t playType);

struct PlayContext {
    const PDKCards* hand = nullptr;  // the player's hand before the play
    PDKCards turn;                   // the play to beat, empty on a lead
    std::uint8_t turnType = 0;
    std::uint32_t rule = 0;
    bool firstPlay = false;          // the hand's first play, under the 0x33 rule
    bool nextHasOne = false;         // the next player holds one card
};

enum class PlayCheck : std::uint8_t { Ok, NotHeld, NoType, NotAllowed, NoFirstCard, NotHighest, DoesNotBeat };

// The type of the play when the table takes it, with why not otherwise.
PlayCheck Check(const PDKGameLogic& logic, const PlayContext& ctx, const PDKCards& play, std::uint8_t* type = nullptr);

// Every play the table would take, in the hint order (the lead: the hosted lead first).
std::vector<PDKCards> Answers(const PDKGameLogic& logic, const PlayContext& ctx);

}  // namespace PDK
