#pragma once

// Card logic shared by dagong (27-card hands) and three-player dagong (40-card hands); the two differ
// only in the length of their lists. Every joker is wild: a set is read as every type its jokers can
// make, returned as a mask with bit (1 << type) per reading.
//
// Card byte: suit << 4 | face (1 = A ... 13 = K), small joker 0x4E, big joker 0x4F, 0 no card.
// Rank: 3..K face, A 14, 2 15, both jokers 16.

#include <cstdint>

namespace DaGong {

using BYTE = std::uint8_t;

// Type numbers; GetCardType sets bit (1 << type) for each.
enum : BYTE {
    CT_ERROR = 0,
    CT_SINGLE = 1,
    CT_DOUBLE = 2,
    CT_THREE = 3,
    CT_DOUBLE_LINK = 4,
    CT_THREE_LINK = 5,
    CT_510K_MIXED = 6,
    CT_510K_PURE = 7,
    CT_BOMB_4 = 8,
    CT_BOMB_5 = 9,
    CT_BOMB_6 = 10,
    CT_BOMB_7 = 11,
    CT_BOMB_8 = 12,
};

template <int L>
class DaGongLogicCore {
public:
    static constexpr int kMaxCount = L;
    static constexpr int kDeckCount = 108;

    struct tagAnalyseResult {
        BYTE cbGroupCount[12];
        BYTE cbGroupCards[12][L];
    };
    struct tagMagicResult {
        BYTE cbWildCount;
        BYTE cbNormalCount;
        BYTE cbWildCards[4];
        BYTE cbNormalCards[L];
    };
    struct tagDistributing {
        BYTE cbCardTotal;
        BYTE cbDistributing[15][6];
    };
    struct tagOutCardResult {
        BYTE cbCardCount;
        BYTE cbResultCard[L];
    };

    static const BYTE m_cbCardData[kDeckCount];

    // The card a lone joker or a pair of jokers counts as against a single or a pair (0x02 or 0x03).
    BYTE m_cbWildValueCard = 0x03;
    // The last play's type as the latest CompareCard saw it.
    BYTE m_cbCompareType = 0;

    DaGongLogicCore() = default;
    virtual ~DaGongLogicCore() = default;

    static bool IsValidCard(BYTE card);
    static BYTE GetCardLogicValue(BYTE card);
    static bool IsLaiZi(BYTE card) { return card == 0x4E || card == 0x4F; }
    static int GetLaiZiCount(const BYTE cbCardData[], int cbCardCount);
    static bool IsAllWang(const BYTE cbCardData[], int cbCardCount);
    static int CountUserCard(const BYTE cbCardData[], int cbCardCount);
    static BYTE MakeCardData(BYTE cbValueIndex, BYTE cbColorIndex);
    // True when every byte is a card, no byte appears more often than the two decks hold and the
    // count fits this game's lists.
    static bool IsValidList(const BYTE cbCardData[], int cbCardCount);

    static void SortCardList(BYTE cbCardData[], int cbCardCount, BYTE cbSortType);
    static void AnalysebCardData(const BYTE cbCardData[], int cbCardCount, tagAnalyseResult& result);
    static void AnalyseMagicData(const BYTE cbCardData[], int cbCardCount, tagMagicResult& result);
    static void AnalysebDistributing(const BYTE cbCardData[], int cbCardCount, tagDistributing& result);

    std::uint32_t GetCardType(const BYTE cbCardData[], int cbCardCount) const;
    static BYTE GetMaxType(std::uint32_t mask);
    static BYTE GetCardLaiZiType(const BYTE cbCardData[], int cbCardCount);
    static BYTE GetMaxCardValue(const BYTE cbCardData[], int cbCardCount, BYTE cbLinkType);

    bool CompareCard(const BYTE cbFirstCard[], const BYTE cbNextCard[], int cbFirstCount, int cbNextCount,
                     int cbDeclaredType);
    static bool CompareCard(BYTE cbFirstCard, BYTE cbNextCard);

    bool SearchOutCard(const BYTE cbHandCardData[], int cbHandCardCount, const BYTE cbTurnCardData[],
                       int cbTurnCardCount, tagOutCardResult& result, int cbDeclaredType);

    bool SearchLinkCard(const BYTE cbHandCardData[], int cbHandCardCount, BYTE cbReferCard, BYTE cbLinkType,
                        int cbTurnCardCount, tagOutCardResult& result) const;
    bool SearchMagicLink(const BYTE cbHandCardData[], int cbHandCardCount, BYTE cbReferCard, BYTE cbLinkType,
                         int cbTurnCardCount, tagOutCardResult& result) const;
    // cbReferCard 0: any rank.
    bool SearchMagicSameCard(const BYTE cbHandCardData[], int cbHandCardCount, BYTE cbReferCard, int cbSameCount,
                             tagOutCardResult& result) const;

protected:
    // Mask of a set of four or more cards holding 1 to 4 jokers (sorted by rank, jokers first). Virtual
    // so that a checker can put the substitution of every joker value beside the counting answer.
    virtual std::uint32_t WildTypeMask(const BYTE sorted[], int count, int jokers) const;

private:
    std::uint32_t MaskOfSorted(const BYTE sorted[], int count) const;
    bool Accept(const BYTE turn[], int turnCount, const BYTE cand[], int candCount, int declared);
};

// Both sizes are instantiated once, in DaGongLogicCore.cpp (with the card table).
extern template class DaGongLogicCore<27>;
extern template class DaGongLogicCore<40>;

}  // namespace DaGong
