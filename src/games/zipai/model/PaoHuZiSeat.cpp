/*
 * Records the weaves and played cards of a seat, and takes the matching cards out of a hand. The
 * Add methods change only the seat, so a caller that tracks the hand pairs them with TakeForSame
 * or TakeForChi.
 */
#include "games/zipai/model/PaoHuZiSeat.h"

#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/model/PaoHuZiHand.h"

namespace PaoHuZi {
namespace {

// count may be at most 4, the size of cardList; places beyond it stay 0.
tagWeaveItem Same(uint8_t kind, uint8_t count, uint8_t card)
{
    tagWeaveItem w{};
    w.kind = kind;
    w.cardCount = count;
    w.centerCard = card;
    for (int i = 0; i < count; ++i) w.cardList[i] = card;
    return w;
}

}  // namespace

void PaoHuZiSeat::AddTi(uint8_t card)
{
    if (card) weaves.push_back(Same(ZipaiCardRules::kWeaveTi, 4, card));
}

void PaoHuZiSeat::AddPao(uint8_t card)
{
    if (!card) return;
    // A peng or wei of the same card is upgraded in place from 3 cards to 4, so HuXi does not
    // count both weaves.
    for (tagWeaveItem& w : weaves)
        if ((w.kind == ZipaiCardRules::kWeavePeng || w.kind == ZipaiCardRules::kWeaveWei) && w.centerCard == card) {
            w = Same(ZipaiCardRules::kWeavePao, 4, card);
            return;
        }
    weaves.push_back(Same(ZipaiCardRules::kWeavePao, 4, card));
}

void PaoHuZiSeat::AddPeng(uint8_t card)
{
    if (card) weaves.push_back(Same(ZipaiCardRules::kWeavePeng, 3, card));
}

void PaoHuZiSeat::AddChi(const BoundedList<ChiRow, kMaxChiRows>& rows, uint8_t card)
{
    for (const ChiRow& r : rows) {
        tagWeaveItem w{};
        w.kind = ZipaiCardRules::kWeaveChi;
        w.cardCount = 3;
        w.centerCard = card;
        for (int i = 0; i < 3; ++i) w.cardList[i] = r[i];
        weaves.push_back(w);
    }
}

void PaoHuZiSeat::AddPlayed(uint8_t card)
{
    if (card && played.size() < std::size_t(kMaxPlayed)) played.push_back(card);
}

int PaoHuZiSeat::HuXi(uint8_t jiang) const
{
    int total = 0;
    for (const tagWeaveItem& w : weaves) total += ZipaiCardRules::GetWeaveHuXi(jiang, w);
    return total;
}

// Clears the count instead of subtracting, so one call serves peng, pao and ti.
void TakeForSame(CardCounts& hand, uint8_t card)
{
    if (ZipaiCardRules::IsValidCard(card)) CountOf(hand, card) = 0;
}

void TakeForChi(CardCounts& hand, uint8_t card, const BoundedList<ChiRow, kMaxChiRows>& rows)
{
    // A complete chi uses up every copy of the card, so they all go first and the rows then remove
    // the others. For a 5, rows 4-5-6 and 3-4-5 take two 4s, a 6 and a 3.
    TakeForSame(hand, card);
    for (const ChiRow& r : rows)
        for (uint8_t c : r)
            if (ZipaiCardRules::IsValidCard(c) && CountOf(hand, c) > 0) --CountOf(hand, c);
}

}  // namespace PaoHuZi
