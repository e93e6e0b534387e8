#pragma once

// Niuniu card logic. The server deals, types and scores every hand; the client uses this for the
// hint (which three cards make a niu, which special hand is present), the niu number shown while
// three cards are raised and the card order of the last-game panel.
//
// Card byte: colour (0-3) << 4 | face (1 = A .. 13 = K); 0 is "no card"; no jokers. A hand is five
// cards. Every operation refuses more than five cards and any byte that is neither 0 nor a card of
// the deck, answering "no niu" / type 0 / nothing flagged.

#include "kit/KdSingleton.h"

#include <cstdint>
#include <functional>

class NNGameLogic : public KdSingleton<NNGameLogic> {
public:
    static constexpr std::uint8_t kMaxCount = 5;
    static constexpr std::uint8_t kFullCount = 52;

    // Hand type bytes as the server sends them.
    static constexpr std::uint8_t kTypeNoNiu = 0;      // 1-9 niu 1 to 9
    static constexpr std::uint8_t kTypeNiuNiu = 10;
    static constexpr std::uint8_t kTypeStraight = 103;
    static constexpr std::uint8_t kTypeFlush = 104;
    static constexpr std::uint8_t kTypeFiveFace = 105;
    static constexpr std::uint8_t kTypeFullHouse = 106;
    static constexpr std::uint8_t kTypeBomb = 107;
    static constexpr std::uint8_t kTypeFiveSmall = 108;

    // Special-hand flag positions; the room's switches (rule bits 19-24) and types 103-108 follow
    // the same order.
    enum SpecialFlag : int {
        kFlagStraight = 0,
        kFlagFlush,
        kFlagFiveFace,
        kFlagFullHouse,
        kFlagBomb,
        kFlagFiveSmall,
        kSpecialCount
    };

    static const std::uint8_t m_cbCardListData[kFullCount];

    virtual ~NNGameLogic() = default;

    static constexpr bool IsValidCard(std::uint8_t card)
    {
        return (card >> 4) <= 3 && (card & 0x0F) >= 1 && (card & 0x0F) <= 13;
    }

    // Face value with J, Q, K counting 10; 0 for the empty byte and for anything that is no card.
    std::uint8_t GetCardLogicValue(std::uint8_t card) const;

    // 1 when some three cards sum to a multiple of 10. The pair (j, k) left over is searched in the
    // order (0,1), (0,2) .. (3,4); the first one wins and marks[i] = 1 for every other i. marks may
    // be null; the caller zeroes it; the two left-over entries are not touched.
    int GetOxCard(const std::uint8_t* cards, std::uint8_t count, int* marks) const;

    // Sets flags[0..5] (zeroed by the caller) for each special hand present; 1 if any. Only a full
    // hand of five deck cards is read; faces, not logic values, and an A counts 1 only.
    int isSpecialNiu(const std::uint8_t* cards, std::uint8_t count, int* flags) const;

    // Descending logic value, equal values by descending card byte.
    void SortCardList(std::uint8_t* cards, std::uint8_t count) const;
    // Four of a kind gives 103 (the server's numbering here, not the straight of the table), logic
    // values summing to exactly 10 give 105, otherwise the niu number 1-10 or 0.
    std::uint8_t GetCardType(const std::uint8_t* cards, std::uint8_t count) const;
    std::uint8_t GetTimes(const std::uint8_t* cards, std::uint8_t count) const;
    bool CompareCard(const std::uint8_t* firstData, const std::uint8_t* nextData, std::uint8_t count, bool firstOx,
                     bool nextOx) const;
    // Deals count distinct cards of the deck; random() supplies the draws (the client never deals,
    // so nothing here owns a random source). More than 52 deals nothing.
    void RandCardList(std::uint8_t* out, std::uint8_t count, const std::function<unsigned()>& random) const;
    bool IsIntValue(const std::uint8_t* cards, std::uint8_t count) const;

private:
    // Cards present, within five, and every byte 0 or a deck card.
    static bool readable(const std::uint8_t* cards, std::uint8_t count);
};
