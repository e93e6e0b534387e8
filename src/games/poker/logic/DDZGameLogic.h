#pragma once

// Doudizhu card logic (kind 211): the wild-card poker logic plus the three searches the table and its
// hand row call. One per process, reached through Instance(); the table sets the wild card when it
// shows the bottom cards and the hard-bomb flag from the room's rule word (bit 0x10).

#include "games/poker/logic/TestGameLogic.h"
#include "kit/KdSingleton.h"

class DDZGameLogic : public TestGame::TestGameLogic, public KdSingleton<DDZGameLogic> {
public:
    using BYTE = TestGame::BYTE;

    DDZGameLogic();
    virtual ~DDZGameLogic();

    BYTE GetCardLogicValue(BYTE card) const override;

    // Hint and can-beat check: 1 when result holds a play that beats the turn. The stage is the
    // previous hint's cbStage on a repeated press, 0 on the first.
    int SearchOutCard(const BYTE* handCards, BYTE handCount, const BYTE* turnCards, BYTE turnCount, BYTE turnType,
                      int stage, TestGame::tagOutCardResult& result);

    // Every reading of the selected cards that may be played on the turn, bombs first (14, 13, 12, 11),
    // then types 10 down to 1. turnCards are the shown cards of the play on the table (none: a lead).
    int GetAllTypeCardsList(const BYTE* cards, BYTE count, const BYTE* turnCards, BYTE turnCount, BYTE turnType,
                            TestGame::CardsLists& lists);

    // The longest chain among the cards, for a drag over the hand row: straights, then pair straights,
    // then threes with pairs, with singles, plain; ties keep the earlier kind.
    int SearchMaxLongCard(const BYTE* cards, BYTE count, TestGame::tagOutCardResult& result);

    // Removes each card of the first list once from the second; 0 (and the list unchanged) when the
    // first list is longer, the second is over 20 cards, or a card is missing.
    int RemoveCard(const BYTE* remove, BYTE removeCount, BYTE* cards, BYTE cardCount) const;

    void SetHardBomb(bool on) { m_cbHardBomb = on ? 1 : 0; }
    bool IsHardBomb() const { return m_cbHardBomb != 0; }

private:
    // Bytes from a caller: the hand must be real cards; a turn may also hold substitute cards.
    static bool ValidHand(const BYTE* cards, BYTE count);
    static bool ValidTurn(const BYTE* cards, BYTE count);

    BYTE m_cbHardBomb = 0;
};
