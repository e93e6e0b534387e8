#pragma once

// Gandengyan card rules as the client sees them: the deck, card values, the six wild cards, the
// shape tests, the answer types a last play allows, the hint search and the readings of a play
// that holds wild cards. The server referees; the client offers hints, refuses plays whose type
// cannot answer and tells the server what each wild card stands for.
//
// Card byte: colour << 4 | face, colour 0-3, face 1 = A, 2-10, 11 = J, 12 = Q, 13 = K; small joker
// 0x4E, big joker 0x4F; 0 is no card. Logic values: 3..13, A 14, 2 15, small joker 16, big joker
// 17. The four 3s and both jokers are wild, so a 3 is never natural: value 3 in any shape is always
// filled by a wild card, and the shape tests count natural cards only.
//
// A byte that is no card of the deck, or more than 27 cards, gives "no type" or "no answer".
// Searches build their answer aside and hand it over only when it is complete.

#include "games/gandengyan/logic/tagCardResult.h"
#include "games/gandengyan/logic/tagSouCardResult.h"
#include "kit/KdSingleton.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace WBGDY {

class CGDYGameLogic : public KdSingleton<CGDYGameLogic> {
public:
    static constexpr std::size_t kMaxCount = 27;  // cards a hand can hold
    static constexpr std::size_t kDeckCount = 54;

    // Type codes; the same numbers travel in the play record and the replay steps.
    static constexpr std::uint8_t CT_ERROR = 0;
    static constexpr std::uint8_t CT_SINGLE = 1;
    static constexpr std::uint8_t CT_DOUBLE = 2;
    static constexpr std::uint8_t CT_THREE = 3;
    static constexpr std::uint8_t CT_SINGLE_LINK = 4;
    static constexpr std::uint8_t CT_DOUBLE_LINK = 5;
    static constexpr std::uint8_t CT_THREE_LINK = 6;
    static constexpr std::uint8_t CT_RUAN_BOMB = 7;
    static constexpr std::uint8_t CT_BOMB = 8;
    static constexpr std::uint8_t CT_WANG_BOMB = 9;

    static const std::uint8_t m_cbCardData[kDeckCount];

    CGDYGameLogic();
    virtual ~CGDYGameLogic() = default;

    // Bit 0x40 of the room's rule word, set by the table whenever it applies a rule word: every
    // hard bomb then outranks every soft bomb.
    std::uint8_t m_cbHardBombRule = 0;

    static constexpr bool IsValidCard(std::uint8_t card)
    {
        const std::uint8_t face = card & 0x0F;
        return card == 0x4E || card == 0x4F || ((card >> 4) <= 3 && face >= 1 && face <= 13);
    }
    static constexpr std::uint8_t GetCardLogicValue(std::uint8_t card)
    {
        const std::uint8_t face = card & 0x0F;
        if (card >= 0x40 && card <= 0x4F) return static_cast<std::uint8_t>(face + 2);
        if (face == 1 || face == 2) return static_cast<std::uint8_t>(face + 13);
        return face;
    }
    // The colour-less byte a play sends for a value: 3-13 as is, 14 the A, 15 the 2, 16 the small
    // joker, anything else the big joker.
    static constexpr std::uint8_t CardLogicValueToCardValue(std::uint8_t value)
    {
        if (value >= 3 && value <= 13) return value;
        if (value == 14) return 1;
        if (value == 15) return 2;
        return value == 16 ? 0x4E : 0x4F;
    }

    void setLaiziPai(const std::uint8_t* cards, std::size_t n);
    bool isLaiziCard(std::uint8_t card) const { return m_bLaizi[card]; }
    std::uint8_t getLaiziNum(const std::uint8_t* cards, std::size_t n) const;

    static constexpr bool IsWang(std::uint8_t card) { return card == 0x4E || card == 0x4F; }
    std::uint8_t IsWangNum(const std::uint8_t* cards, std::size_t n) const;
    bool isWang_Card(const std::uint8_t* cards, std::size_t n) const;
    static constexpr bool is2Pai(std::uint8_t card) { return (card & 0x0F) == 2; }
    bool isHas2Card(const std::uint8_t* cards, std::size_t n) const;

    // Zeroes the counters and counts each card under its logic value.
    void FenxiCardData(const std::uint8_t* cards, std::size_t n, tagCardResult& result) const;

    // Shape tests: the value that identifies the shape, 0 when the cards do not have it.
    std::uint8_t isDouble(const std::uint8_t* cards, std::size_t n) const;
    std::uint8_t isThree(const std::uint8_t* cards, std::size_t n) const;
    std::uint8_t isSingle_link(const std::uint8_t* cards, std::size_t n, std::uint8_t start) const;
    std::uint8_t isDoubleSingle_link(const std::uint8_t* cards, std::size_t n, std::uint8_t start) const;
    std::uint8_t isThreeSingle_link(const std::uint8_t* cards, std::size_t n, std::uint8_t start) const;
    std::uint8_t isBomb_card(const std::uint8_t* cards, std::size_t n) const;
    std::uint8_t isRuan_Bomb(const std::uint8_t* cards, std::size_t n) const;

    // The first type that applies, in the fixed order per count.
    std::uint8_t GetCardType(const std::uint8_t* cards, std::size_t n) const;
    // Appends every type that applies, in the same order.
    void GetCardType(const std::uint8_t* cards, std::size_t n, std::vector<std::uint8_t>& types) const;
    // Appends the types that may answer the last play; returns its start for links, else 0.
    std::uint8_t GetCardGreat(const std::uint8_t* last, std::size_t n, std::uint8_t type,
                              std::vector<std::uint8_t>& allowed) const;
    // The hint: 1 with the cards in result, or 0 with an empty result. last holds the values the
    // last play's cards stood for.
    std::uint8_t SouHandCard(const std::uint8_t* hand, std::size_t handCount, const std::uint8_t* last,
                             std::size_t lastCount, std::uint8_t lastType, tagSouCardResult& result) const;
    // The readings of cards as type: one byte list per reading, one substituted value per card.
    std::vector<std::vector<std::uint8_t>> CardTypeToCardValue(std::uint8_t start, std::uint8_t type,
                                                               const std::uint8_t* cards, std::size_t n) const;
    // Bytes from 1 to 0x4F in a card buffer.
    std::uint8_t CountUserCard(const std::uint8_t* buffer, std::size_t n) const;

    // Sub-searches of the hint. Each appends its cards to result on success only.
    bool GetSingleCard(const std::uint8_t* hand, std::size_t n, std::uint8_t value, tagSouCardResult& result) const;
    bool GetDoubleCard(const std::uint8_t* hand, std::size_t n, std::uint8_t value, tagSouCardResult& result) const;
    bool GetThreeCard(const std::uint8_t* hand, std::size_t n, std::uint8_t value, tagSouCardResult& result) const;
    bool GetBombCard(const std::uint8_t* hand, std::size_t n, std::uint8_t value, tagSouCardResult& result) const;
    bool GetRuanBomb(const std::uint8_t* hand, std::size_t n, std::uint8_t value, tagSouCardResult& result) const;
    bool GetWangBomb(const std::uint8_t* hand, std::size_t n, tagSouCardResult& result) const;
    // Link searches clear result first; on failure it stays empty.
    bool GetSingleLinkCard(const std::uint8_t* hand, std::size_t n, std::uint8_t start, std::size_t len,
                           tagSouCardResult& result) const;
    bool GetDoubleLinkCard(const std::uint8_t* hand, std::size_t n, std::uint8_t start, std::size_t len,
                           tagSouCardResult& result) const;
    bool GetThreeLinkCard(const std::uint8_t* hand, std::size_t n, std::uint8_t start, std::size_t len,
                          tagSouCardResult& result) const;

private:
    struct Counted;
    bool count(const std::uint8_t* cards, std::size_t n, Counted& c) const;
    std::uint8_t linkStart(const Counted& c, std::size_t n, std::uint8_t k, std::uint8_t start) const;
    bool linkSearch(const std::uint8_t* hand, std::size_t n, std::uint8_t k, std::uint8_t start, std::size_t len,
                    tagSouCardResult& result) const;
    bool groupSearch(const std::uint8_t* hand, std::size_t n, std::uint8_t value, std::uint8_t want,
                     std::uint8_t minNatural, std::uint8_t minWild, tagSouCardResult& result) const;

    std::uint8_t m_cbLaiziCards[16] = {};
    std::uint8_t m_cbLaiziCount = 0;
    bool m_bLaizi[256] = {};
};

}  // namespace WBGDY
