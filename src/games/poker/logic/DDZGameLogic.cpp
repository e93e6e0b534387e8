/*
 * Answers questions about cards: which play beats the turn, how a selection can be read, which
 * long chain a set holds. The three searches check their bytes, group the cards with
 * AnalysebCardData_LaiZi and run the base class's search for the wanted type on that record. Those
 * searches also read state kept in the object between calls: the wild card, the hard-bomb flag and
 * the play stored by setNeedSearchCards, so these must fit the current round before a hint is
 * asked for. A repeated hint feeds the last answer and its stage back in.
 */
#include "games/poker/logic/DDZGameLogic.h"

#include <algorithm>
#include <cstring>

using namespace TestGame;

DDZGameLogic::DDZGameLogic() = default;
DDZGameLogic::~DDZGameLogic() = default;

BYTE DDZGameLogic::GetCardLogicValue(BYTE card) const { return LogicValue(card); }

bool DDZGameLogic::ValidHand(const BYTE* cards, BYTE count)
{
    if (count > MAX_COUNT || (count > 0 && !cards)) return false;
    for (int i = 0; i < count; ++i)
        if (!IsValidCard(cards[i])) return false;
    return true;
}

// A hint fed back as the turn holds shown cards, where a wild card appears as 0x51 to 0x5D, so
// these pass here although a hand may not hold them. Zero passes too, as an empty place.
bool DDZGameLogic::ValidTurn(const BYTE* cards, BYTE count)
{
    if (count > MAX_COUNT || (count > 0 && !cards)) return false;
    for (int i = 0; i < count; ++i) {
        BYTE c = cards[i];
        if (c != 0 && !IsValidCard(c) && !(c >= 0x51 && c <= 0x5D)) return false;
    }
    return true;
}

int DDZGameLogic::SearchOutCard(const BYTE* handCards, BYTE handCount, const BYTE* turnCards, BYTE turnCount,
                                BYTE turnType, int stage, tagOutCardResult& result)
{
    // The table passes its kept hint both as the turn and as the result: take the turn before the
    // result is cleared.
    BYTE turn[MAX_COUNT] = {};
    const bool valid = ValidHand(handCards, handCount) && ValidTurn(turnCards, turnCount) &&
                       turnType <= CT_MISSILE_CARD && stage >= 0;
    if (valid && turnCount) std::memcpy(turn, turnCards, turnCount);
    std::memset(&result, 0, sizeof result);
    if (!valid) return 0;
    SortCardList(turn, turnCount, 1);
    // With an empty turn the array stays zeroed, so lowest is 0 and ranks below every card.
    const BYTE lowest = turn[0];
    tagAnalyseResult analyse;
    AnalysebCardData_LaiZi(handCards, handCount, analyse);

    bool found = false;
    if (turnType <= CT_FOUR_TAKE_TWO) {
        switch (turnType) {
        case CT_SINGLE: found = Find_Single_Card(lowest, analyse, result, stage); break;
        case CT_DOUBLE: found = Find_Double_Card(lowest, analyse, result, stage); break;
        case CT_THREE:
        case CT_THREE_LINE:
        case CT_THREE_TAKE_ONE:
        case CT_THREE_TAKE_TWO:
            found = Find_Three_Line_card(handCards, handCount, turn, turnCount, turnType, analyse, result, stage);
            break;
        case CT_SINGLE_LINE:
            found = Find_Single_Line_card(handCards, handCount, turn, turnCount, analyse, result, stage);
            break;
        case CT_DOUBLE_LINE:
            found = Find_Double_Line_card(handCards, handCount, turn, turnCount, analyse, result, stage);
            break;
        case CT_FOUR_TAKE_ONE:
        case CT_FOUR_TAKE_TWO:
            found = Find_Four_TAKE_Card(turn, turnCount, analyse, turnType, result, stage);
            break;
        default: break;
        }
        // The stage belonged to the same-type search, where it may be a number of wild cards. The
        // bomb searches number their stages differently, so they begin at 0.
        if (!found) stage = 0;
    }
    if (!found) {
        if (!m_cbHardBomb) {
            found = Find_Four_Card(lowest, analyse, turnType, result, stage) ||
                    Find_Four_Laizi_Card(lowest, analyse, turnType, result) ||
                    Find_King_Bomb(turn, turnCount, analyse, result);
        } else {
            // Weakest kind first, and || stops at the first hit, so the cheapest bomb is offered.
            // Each search refuses a turn type it cannot beat: on a CT_BOMB_CARD turn the soft
            // search returns false and the natural fours come next.
            found = Find_Four_Ruan_Card(lowest, analyse, turnType, result, stage) ||
                    Find_Four_Ying_Card(lowest, analyse, turnType, result) ||
                    Find_Four_Laizi_Card(lowest, analyse, turnType, result) ||
                    Find_King_Bomb(turn, turnCount, analyse, result);
        }
    }
    if (!found) std::memset(&result, 0, sizeof result);
    return found ? 1 : 0;
}

int DDZGameLogic::GetAllTypeCardsList(const BYTE* cards, BYTE count, const BYTE* turnCards, BYTE turnCount,
                                      BYTE turnType, CardsLists& lists)
{
    // The caller's list may already hold entries; the return value counts those added here.
    const std::size_t before = lists.size();
    if (count == 0 || !ValidHand(cards, count) || !ValidTurn(turnCards, turnCount) || turnType > CT_MISSILE_CARD)
        return 0;
    // The listings read as many turn bytes as there are selected cards; a lead has none.
    BYTE turn[MAX_COUNT] = {};
    if (turnCount) std::memcpy(turn, turnCards, turnCount);

    // GetCardType sets one bit for each reading, and GetBigType drops those the turn type does not
    // admit. Three 3s with a wild card read as CT_THREE_TAKE_ONE or CT_BOMB_SOFT; on a CT_SINGLE
    // turn CT_BOMB_SOFT remains.
    const unsigned allowed = GetBigType(GetCardType(cards, count), turnType);
    tagAnalyseResult analyse;
    AnalysebCardData_LaiZi(cards, count, analyse);
    auto has = [&](BYTE type) { return (allowed & 1u << type) != 0; };

    if (has(CT_MISSILE_CARD)) Find_King_Bomb_AllCards(turn, count, analyse, lists);
    for (BYTE type : {CT_BOMB_LAIZI, CT_BOMB_CARD, CT_BOMB_SOFT})
        if (has(type)) Find_Four_Bomb_AllCards(turn, type, analyse, lists);

    // Outside the bombs an answer needs as many cards as the turn. A zero first byte is a lead,
    // where any count may be played.
    if (turn[0] == 0 || count == turnCount) {
        for (BYTE type : {CT_FOUR_TAKE_TWO, CT_FOUR_TAKE_ONE})
            if (has(type)) Find_Four_TAKE_AllCards(cards, turn, count, type, analyse, lists);
        for (BYTE type : {CT_THREE_TAKE_TWO, CT_THREE_TAKE_ONE, CT_THREE_LINE})
            if (has(type)) Find_Three_Line_AllCards(cards, turn, count, type, analyse, lists);
        if (has(CT_DOUBLE_LINE)) Find_Double_Line_AllCards(cards, turn, count, analyse, lists);
        if (has(CT_SINGLE_LINE)) Find_Single_Line_AllCards(cards, turn, count, analyse, lists);
        if (has(CT_THREE)) Find_Three_Line_AllCards(cards, turn, count, CT_THREE, analyse, lists);
        if (has(CT_DOUBLE)) Find_Double_AllCard(turn[0], analyse, lists);
        if (has(CT_SINGLE)) Find_Single_AllCard(turn[0], analyse, lists);
    }
    return static_cast<int>(lists.size() - before);
}

int DDZGameLogic::SearchMaxLongCard(const BYTE* cards, BYTE count, tagOutCardResult& result)
{
    std::memset(&result, 0, sizeof result);
    if (!ValidHand(cards, count) || count < 5) return 0;
    tagAnalyseResult analyse;
    AnalysebCardData_LaiZi(cards, count, analyse);
    // Every line search here must use all the wild cards of the range: a chain that leaves one out is
    // not offered.
    const int wild = GetLaiZiCount(cards, count);
    // Zero cards have logic value 0, so there is nothing to beat; the length passed with them sets
    // how many cards the chain must have.
    const BYTE zero[MAX_COUNT] = {};
    tagOutCardResult scratch;
    int best = 0;

    // Lengths fall, so the first hit is the longest. Passing wild as the stage starts LineSearch
    // at the highest wild card count it can try, which forces all of them into the chain.
    for (int L = count; L >= 5; --L)
        if (Find_Single_Line_card(cards, count, zero, static_cast<BYTE>(L), analyse, scratch, wild)) {
            result = scratch;
            best = scratch.cbCount;
            break;
        }
    if (count >= 6)
        for (int L = count & ~1; L >= 6; L -= 2)
            if (Find_Double_Line_card(cards, count, zero, static_cast<BYTE>(L), analyse, scratch, wild)) {
                if (scratch.cbCount > best) {
                    result = scratch;
                    best = scratch.cbCount;
                }
                break;
            }
    for (BYTE type : {CT_THREE_TAKE_TWO, CT_THREE_TAKE_ONE, CT_THREE_LINE}) {
        const int per = type == CT_THREE_TAKE_TWO ? 5 : type == CT_THREE_TAKE_ONE ? 4 : 3;
        // Stopping at 6 leaves out a lone three: the shortest chains are 10 cards with pairs, 8
        // with singles and 6 plain.
        for (int L = count; L >= 6; --L) {
            if (L % per) continue;
            if (Find_Three_Line_card(cards, count, zero, static_cast<BYTE>(L), type, analyse, scratch, wild)) {
                if (scratch.cbCount > best) {
                    result = scratch;
                    best = scratch.cbCount;
                }
                break;
            }
        }
    }
    if (result.cbCount == 0) std::memset(&result, 0, sizeof result);
    return result.cbCount ? 1 : 0;
}

int DDZGameLogic::RemoveCard(const BYTE* remove, BYTE removeCount, BYTE* cards, BYTE cardCount) const
{
    if (removeCount > cardCount || cardCount > MAX_COUNT || (removeCount && !remove) || (cardCount && !cards))
        return 0;
    // The work is done on a copy, so a failure halfway leaves the caller's cards untouched.
    BYTE tmp[MAX_COUNT];
    std::memcpy(tmp, cards, cardCount);
    // A card found is zeroed at once, so a byte listed twice needs two copies in the hand. The
    // loop below then closes the gaps and keeps the order.
    for (int i = 0; i < removeCount; ++i) {
        BYTE* at = std::find(tmp, tmp + cardCount, remove[i]);
        if (at == tmp + cardCount) return 0;
        *at = 0;
    }
    BYTE out = 0;
    for (int i = 0; i < cardCount; ++i)
        if (tmp[i] != 0) cards[out++] = tmp[i];
    std::memset(cards + out, 0, cardCount - out);
    return 1;
}
