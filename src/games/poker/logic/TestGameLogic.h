#pragma once

// Card logic of the shared poker layer: wild-card (laizi) doudizhu as the client needs it.
//
// Card byte: colour << 4 | face. Colours 0..3, faces 1 = A, 2..10, 11 = J, 12 = Q, 13 = K; small joker
// 0x4E, big joker 0x4F; 0 is no card. A substitute card (colour 5, 0x51..0x5D) shows the value a wild
// card plays as; only the searches make them, and they may come back as the play on the table.
// Logic values: 3..13 for 3..K, A 14, 2 15, small joker 16, big joker 17.
//
// Sections: records; values and sorting; analysis; type test; type masks; searches (single, pair,
// lines, fours, rocket) and the listings built on them.

#include <cstdint>
#include <vector>

namespace TestGame {

using BYTE = std::uint8_t;

inline constexpr int PokerViceNum = 1;
inline constexpr BYTE MAX_COUNT = 20;

// Type codes (one byte on the wire).
inline constexpr BYTE CT_ERROR = 0;
inline constexpr BYTE CT_SINGLE = 1;
inline constexpr BYTE CT_DOUBLE = 2;
inline constexpr BYTE CT_THREE = 3;
inline constexpr BYTE CT_SINGLE_LINE = 4;
inline constexpr BYTE CT_DOUBLE_LINE = 5;
inline constexpr BYTE CT_THREE_LINE = 6;
inline constexpr BYTE CT_THREE_TAKE_ONE = 7;
inline constexpr BYTE CT_THREE_TAKE_TWO = 8;
inline constexpr BYTE CT_FOUR_TAKE_ONE = 9;
inline constexpr BYTE CT_FOUR_TAKE_TWO = 10;
inline constexpr BYTE CT_BOMB_SOFT = 11;
inline constexpr BYTE CT_BOMB_CARD = 12;
inline constexpr BYTE CT_BOMB_LAIZI = 13;
inline constexpr BYTE CT_MISSILE_CARD = 14;

// Grouping of cards by logic value. Each array holds its groups back to back.
struct tagAnalyseResult {
    BYTE cbLaiZiCount;
    BYTE cbFourCount;
    BYTE cbThreeCount;
    BYTE cbPairCount;
    BYTE cbSingleCount;
    BYTE cbJokerCount;
    BYTE cbJokerCards[20];
    BYTE cbFourCards[60];
    BYTE cbThreeCards[200];
    BYTE cbPairCards[200];
    BYTE cbSingleCards[200];
    BYTE cbLaiZiCards[20];
    BYTE cbReserved;
};
static_assert(sizeof(tagAnalyseResult) == 707);

struct tagOutCardResult {
    BYTE cbCount;
    BYTE cbCards[20];       // real cards, wild cards as themselves
    BYTE cbShownCards[20];  // wild cards replaced by the substitute of the value they take
    BYTE cbType;
    BYTE cbStage;
};
static_assert(sizeof(tagOutCardResult) == 43);

struct OneCardsList {
    BYTE cbCards[20];
    BYTE cbCount;
};
static_assert(sizeof(OneCardsList) == 21);

using CardsLists = std::vector<OneCardsList>;

class TestGameLogic {
public:
    TestGameLogic();

    static const BYTE m_cbCardData[54];

    // --- values and sorting -------------------------------------------------------------------
    virtual BYTE GetCardLogicValue(BYTE card) const;
    static bool IsValidCard(BYTE card);
    BYTE GetCardValueNum(const BYTE* cards, BYTE n, BYTE card) const;
    BYTE CountUserCard(const BYTE* cards, BYTE n) const;
    void SortCardList(BYTE* cards, BYTE n, BYTE order) const;

    // --- analysis -------------------------------------------------------------------------------
    void AnalysebCardData(const BYTE* cards, BYTE n, tagAnalyseResult& result) const;
    void AnalysebCardData_LaiZi(const BYTE* cards, BYTE n, tagAnalyseResult& result) const;
    BYTE GetLaiZiCount(const BYTE* cards, BYTE n) const;
    bool IsLaiZiCard(BYTE card) const;

    // --- types ----------------------------------------------------------------------------------
    virtual unsigned GetCardType(const BYTE* cards, BYTE n);
    virtual BYTE GetType(const tagAnalyseResult& result, const BYTE* cards, BYTE n, const BYTE* playedCards);
    BYTE GetCardOnlyType(const BYTE* cards, BYTE n);
    static unsigned TransListToInt(unsigned mask, BYTE type);
    static BYTE GetMaxType(unsigned mask);
    static BYTE GetSameType(unsigned maskA, unsigned maskB);
    static unsigned GetBigType(unsigned mask, BYTE turnType);
    BYTE GetRandomCard(BYTE card, int offset) const;

    // --- wild card and search state -------------------------------------------------------------
    void SetLaiZiCard(BYTE card) { m_cbLaiZiCard = card; }
    BYTE GetLaiZiCard() const { return m_cbLaiZiCard; }
    void setNeedSearchCards(BYTE* cards, BYTE n, BYTE type);
    void ClearNeedSearchCards();
    const BYTE* GetNeedSearchCards() const { return m_cbNeedSearchCards; }
    BYTE GetNeedSearchType() const { return m_cbNeedSearchType; }
    int GetSearchLaiZiNum() const { return m_nSearchLaiZiNum; }

    // --- searches: each clears its result and leaves it clear when it finds nothing -----------
    bool Find_Single_Card(BYTE turnCard, const tagAnalyseResult& analyse, tagOutCardResult& result, int stage);
    bool Find_Double_Card(BYTE turnCard, const tagAnalyseResult& analyse, tagOutCardResult& result, int stage);
    bool Find_Single_Line_card(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                               const tagAnalyseResult& analyse, tagOutCardResult& result, int stage);
    bool Find_Double_Line_card(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                               const tagAnalyseResult& analyse, tagOutCardResult& result, int stage);
    bool Find_Three_Line_card(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount, BYTE turnType,
                              const tagAnalyseResult& analyse, tagOutCardResult& result, int stage);
    bool Find_Four_TAKE_Card(const BYTE* turn, BYTE turnCount, const tagAnalyseResult& analyse, BYTE turnType,
                             tagOutCardResult& result, int stage);
    bool Find_Four_Ruan_Card(BYTE turnCard, const tagAnalyseResult& analyse, BYTE turnType, tagOutCardResult& result,
                             int stage);
    bool Find_Four_Ying_Card(BYTE turnCard, const tagAnalyseResult& analyse, BYTE turnType, tagOutCardResult& result);
    bool Find_Four_Card(BYTE turnCard, const tagAnalyseResult& analyse, BYTE turnType, tagOutCardResult& result,
                        int stage);
    bool Find_Four_Laizi_Card(BYTE turnCard, const tagAnalyseResult& analyse, BYTE turnType, tagOutCardResult& result);
    bool Find_King_Bomb(const BYTE* turn, BYTE turnCount, const tagAnalyseResult& analyse, tagOutCardResult& result);
    // Adds to the result without clearing it first; the caller sets the type.
    bool Find_NumLaiZi_cards(BYTE turnCard, BYTE k, const tagAnalyseResult& analyse, tagOutCardResult& result);

    // --- listings: every way to play all the given cards against the turn ------------------------
    void Find_Single_AllCard(BYTE turnCard, const tagAnalyseResult& analyse, CardsLists& lists);
    void Find_Double_AllCard(BYTE turnCard, const tagAnalyseResult& analyse, CardsLists& lists);
    void Find_Single_Line_AllCards(const BYTE* cards, const BYTE* turn, BYTE count, const tagAnalyseResult& analyse,
                                   CardsLists& lists);
    void Find_Double_Line_AllCards(const BYTE* cards, const BYTE* turn, BYTE count, const tagAnalyseResult& analyse,
                                   CardsLists& lists);
    void Find_Three_Line_AllCards(const BYTE* cards, const BYTE* turn, BYTE count, BYTE type,
                                  const tagAnalyseResult& analyse, CardsLists& lists);
    void Find_Four_TAKE_AllCards(const BYTE* cards, const BYTE* turn, BYTE count, BYTE type,
                                 const tagAnalyseResult& analyse, CardsLists& lists);
    void Find_Four_Bomb_AllCards(const BYTE* turn, BYTE type, const tagAnalyseResult& analyse, CardsLists& lists);
    void Find_King_Bomb_AllCards(const BYTE* turn, BYTE count, const tagAnalyseResult& analyse, CardsLists& lists);

    // A listing that keeps finding answers is cut here; real selections give a handful.
    static constexpr int kMaxListEntries = 64;

protected:
    ~TestGameLogic() = default;

    static BYTE LogicValue(BYTE card);
    static BYTE ShownCardOfValue(BYTE value);
    BYTE LaiZiValue() const { return m_cbLaiZiCard == 0 ? 0 : LogicValue(m_cbLaiZiCard); }
    BYTE NeedSearchFourValue() const;
    static void AddToList(const tagOutCardResult& result, CardsLists& lists);

    void AddWings(const tagAnalyseResult& analyse, std::uint32_t taken, int want, tagOutCardResult& result) const;

    struct SearchStage;
    bool StagedSearch(const SearchStage* stages, int count, int first, int beat, int laterBeat, bool compare,
                      BYTE type, const tagAnalyseResult& analyse, tagOutCardResult& result);

    bool FindSingleLinecard(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                            const tagAnalyseResult& analyse, tagOutCardResult& result);
    bool FindDoubleLinecard(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                            const tagAnalyseResult& analyse, tagOutCardResult& result);
    bool FindThreeLinecard(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount, BYTE turnType,
                           const tagAnalyseResult& analyse, tagOutCardResult& result);
    bool FourRuanByValue(int beat, const tagAnalyseResult& analyse, BYTE turnType, tagOutCardResult& result, int stage);
    bool FourYingByValue(int beat, const tagAnalyseResult& analyse, BYTE turnType, tagOutCardResult& result);
    bool NumLaiZiByValue(int beat, BYTE k, const tagAnalyseResult& analyse, tagOutCardResult& result);
    bool FourLaiziByValue(int beat, const tagAnalyseResult& analyse, BYTE turnType, tagOutCardResult& result);
    bool LineSearch(int kind, const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount, BYTE turnType,
                    const tagAnalyseResult& analyse, tagOutCardResult& result, int stage);
    void LineListing(int kind, const BYTE* cards, const BYTE* turn, BYTE count, BYTE type,
                     const tagAnalyseResult& analyse, CardsLists& lists);

    BYTE m_cbLaiZiCard = 0;
    BYTE m_cbNeedSearchCards[20] = {};
    BYTE m_cbNeedSearchType = 0;
    int m_nSearchLaiZiNum = 0;
    BYTE m_bFillLowWithLaiZi = 0;
};

}  // namespace TestGame
