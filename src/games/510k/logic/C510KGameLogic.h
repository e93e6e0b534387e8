#pragma once

// Card logic of 510K: type codes, comparison, sort orders and the hint search. Stateless apart from
// two rule switches the table sets from the room's rule word.
//
// Card byte: suit << 4 | face (1 = A ... 13 = K), small joker 0x4E, big joker 0x4F, 0 no card.
// Rank: 3..K face, A 14, 2 15, small joker 16, big joker 17.

#include "kit/KdSingleton.h"

#include <cstdint>

namespace QX510k {

using BYTE = std::uint8_t;

constexpr int MAX_COUNT = 27;

// Type codes; every code above 8 is a bomb. 4, 5, 7, 8 and 20 are never produced.
enum : BYTE {
    CT_ERROR = 0,
    CT_SINGLE = 1,
    CT_DOUBLE = 2,
    CT_SINGLE_LINK = 3,
    CT_DOUBLE_LINK = 6,
    CT_THREE = 9,
    CT_FOUR = 10,
    CT_FIVE = 11,
    CT_SIX_WILD = 12,
    CT_510K_MIXED = 13,
    CT_510K_PURE = 14,
    CT_SIX = 15,
    CT_SEVEN_WILD = 16,
    CT_TWO_JOKER = 17,
    CT_SEVEN = 18,
    CT_EIGHT_WILD = 19,
    CT_THREE_JOKER = 21,
    CT_EIGHT = 22,
    CT_FOUR_JOKER = 23,
    CT_HS_510K_MIXED = 24,
    CT_HS_510K_PURE = 25,
    CT_HS_TWO_JOKER = 26,
    CT_HS_THREE_JOKER = 27,
    CT_HS_FOUR_JOKER = 28,
};

struct tagAnalyseResult {
    BYTE cbGroupCount[12];
    BYTE cbGroupCards[12][MAX_COUNT];
};
struct tagMagicResult {
    BYTE cbWildCount;
    BYTE cbNormalCount;
    BYTE cbWildCards[4];
    BYTE cbNormalCards[MAX_COUNT];
};
struct tagDistributing {
    BYTE cbCardTotal;
    BYTE cbDistributing[15][6];
};
struct tagOutCardResult {
    BYTE cbCardCount;
    BYTE cbResultCard[MAX_COUNT];
};
static_assert(sizeof(tagOutCardResult) == 28);

class C510KGameLogic : public KdSingleton<C510KGameLogic> {
public:
    static constexpr int kDeckCount = 108;
    static const BYTE m_cbCardData[kDeckCount];

    BYTE m_cbHuangshiOrder = 0;  // rule bit 0x40
    BYTE m_cbWildJoker = 0;      // rule bit 0x100

    C510KGameLogic() = default;

    static bool IsValidCard(BYTE card);
    // Every byte a card, none more often than two decks hold, at most MAX_COUNT of them.
    static bool IsValidList(const BYTE cbCardData[], int cbCardCount);
    static BYTE GetCardLogicValue(BYTE card);
    static int IsContainWang(const BYTE cbCardData[], int cbCardCount);
    static bool IsAllWang(const BYTE cbCardData[], int cbCardCount);
    static BYTE GetCardColor(const BYTE cbCardData[], int cbCardCount);
    static BYTE MakeCardData(BYTE cbValueIndex, BYTE cbColorIndex);
    static int CountUserCard(const BYTE cbCardData[], int cbCardCount);

    static void SortCardList(BYTE cbCardData[], int cbCardCount, BYTE cbSortType);
    static void AnalysebCardData(const BYTE cbCardData[], int cbCardCount, tagAnalyseResult& result);
    static void AnalyseMagicData(const BYTE cbCardData[], int cbCardCount, tagMagicResult& result);
    static void AnalysebDistributing(const BYTE cbCardData[], int cbCardCount, tagDistributing& result);

    BYTE GetCardType(const BYTE cbCardData[], int cbCardCount, int cbHoldCount) const;
    bool CompareCard(const BYTE cbFirstCard[], const BYTE cbNextCard[], int cbFirstCount, int cbNextCount,
                     int cbFirstHold, int cbNextHold) const;
    static bool CompareCard(BYTE cbFirstCard, BYTE cbNextCard);
    bool CompareCardByValue(const BYTE cbFirstCard[], const BYTE cbNextCard[], int cbFirstCount,
                            int cbNextCount) const;

    bool SearchOutCard(const BYTE cbHandCardData[], int cbHandCardCount, const BYTE cbTurnCardData[],
                       int cbTurnCardCount, tagOutCardResult& result, int cbTurnHold, int cbHandHold) const;

    static bool IsStructureLink(const BYTE cbCardData[], int cbCardCount, int cbCellCount);
    static bool IsStructureLinkMagic(const BYTE cbCardData[], int cbCardCount, int cbCellCount, int cbMagicCount);
    static bool IsStructureDoubleLinkMagic(const BYTE cbCardData[], int cbCardCount, int cbMagicCount);
};

}  // namespace QX510k
