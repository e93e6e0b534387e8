#pragma once

// Paodekuai card rules as the client needs them: values, sorting, grouping, the type of a play,
// the comparisons of the play button, the hint list, the can-beat test, the hosted lead and the
// cards that can take part in no answer. The server referees every play; this only refuses what it
// knows to be invalid and helps the player.
//
// Card byte: colour << 4 | face, colour 0-3, face 3-13 for 3-K, 14 for an A, 15 for a 2. No jokers,
// no wild cards. One pack without three of the 2s and one A (48 cards); 15 or 16 cards a hand.
//
// Every type test and search first checks its input: a byte that is no card of the deck, or more
// cards than a hand holds (16), gives "no type" or "no answer". Hands and plays are read highest
// first whatever order they arrive in (the hand row keeps that order anyway); the order in which
// answers are offered is the one the server-side rules were written against, so keep it.

#include "games/poker/paodekuai/logic/PDKOneCardsList.h"
#include "games/poker/paodekuai/logic/tagAnalyseResult.h"
#include "games/poker/paodekuai/logic/tagOutCardResult.h"
#include "kit/KdSingleton.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PDK {

class PDKGameLogic : public KdSingleton<PDKGameLogic> {
public:
    static constexpr std::size_t kMaxCount = 16;  // cards a hand can hold

    // Type codes; the same numbers travel in the play record. 4 and 5 are known to the searches
    // only: the type test never yields them.
    static constexpr std::uint8_t CT_ERROR = 0;
    static constexpr std::uint8_t CT_SINGLE = 1;
    static constexpr std::uint8_t CT_SINGLE_LINE = 2;
    static constexpr std::uint8_t CT_DOUBLE_LINE = 3;
    static constexpr std::uint8_t CT_THREE_LINE = 4;
    static constexpr std::uint8_t CT_THREE_TAKE_ONE = 5;
    static constexpr std::uint8_t CT_THREE_LINE_TAKE = 6;
    static constexpr std::uint8_t CT_FOUR_TAKE_THREE = 7;
    static constexpr std::uint8_t CT_BOMB_CARD = 8;

    PDKGameLogic() = default;
    virtual ~PDKGameLogic() = default;

    // True for a card of the deck: colour 0-3, face 3-15.
    static constexpr bool IsValidCard(std::uint8_t card)
    {
        const std::uint8_t face = card & 0x0F;
        return (card >> 4) <= 3 && face >= 3;
    }
    // 0 for the byte 0; colour 4 gives the face plus 2; otherwise the face.
    static constexpr std::uint8_t GetCardLogicValue(std::uint8_t card)
    {
        if (card == 0) return 0;
        const std::uint8_t face = card & 0x0F;
        return (card >> 4) == 4 ? static_cast<std::uint8_t>(face + 2) : face;
    }

    // Descending by logic value, equal values by card byte descending.
    void SortCardList(std::uint8_t* cards, std::size_t n) const;
    // How many of the n cards share the face nibble of card.
    std::uint8_t GetCardValueNum(const std::uint8_t* cards, std::size_t n, std::uint8_t card) const;
    // Groups runs of equal value in the given order (callers sort first). A run longer than four
    // (only a corrupt selection has one) belongs to no group; at most 16 cards are read.
    void AnalysebCardData(const std::uint8_t* cards, std::size_t n, tagAnalyseResult& result) const;

    // handCount: cards the player holds before the play; only three-based plays look at it.
    std::uint8_t GetCardType(const std::uint8_t* cards, std::size_t n, std::size_t handCount) const;
    // 6 or 0: the three-based part of the type test.
    std::uint8_t IsThreeLineCard(const std::uint8_t* cards, std::size_t n, std::size_t handCount) const;
    // True when each value is one below the one before it.
    bool isAddLine(const std::uint8_t* values, std::size_t m) const;

    // Straight against straight: equal counts and the second's lowest value above the first's.
    // Sorts first in place, ascending by logic value (the table relies on nothing else).
    bool isBigShunzi(std::uint8_t* first, std::size_t firstCount, const std::uint8_t* second,
                     std::size_t secondCount) const;
    // Three-based play against three-based play: the same number of threes and every three of the
    // second above the highest three of the first.
    bool ThreeBigOther(const std::uint8_t* first, std::size_t firstCount, const std::uint8_t* second,
                       std::size_t secondCount) const;

    // Non-zero when the hand can beat the turn; result holds one answer (wings are not looked for).
    std::uint8_t SearchOutCard(const std::uint8_t* hand, std::size_t handCount, const std::uint8_t* turn,
                               std::size_t turnCount, std::uint8_t turnType, tagOutCardResult& result) const;
    // Clears the list and fills it with every hint in the order they are shown; non-zero when a
    // bomb was listed.
    std::uint8_t SearchAllOutCard(const std::uint8_t* hand, std::size_t handCount, const std::uint8_t* turn,
                                  std::size_t turnCount, std::uint8_t turnType,
                                  std::vector<tagOutCardResult>& list) const;
    // Hosted lead: every card of the lowest value that is not a four. allowLong changes nothing.
    // Zero (empty result) when there is nothing to lead.
    std::uint8_t SearchMaxLongCard(const std::uint8_t* hand, std::size_t handCount, tagOutCardResult& result,
                                   bool allowLong, bool allowLowest) const;
    // Hand cards that can take part in no answer to a single or a pair turn, in hand order.
    void Find_NotCanOutCarslist(const std::uint8_t* hand, std::size_t handCount, const std::uint8_t* turn,
                                std::size_t turnCount, PDKOneCardsList& list) const;

    void ClearNeedSearchCards();
    const std::uint8_t* NeedSearchCards() const { return m_cbNeedSearchCards; }

private:
    std::uint8_t m_cbNeedSearchCards[16] = {};
};

}  // namespace PDK
