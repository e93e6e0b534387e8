#include "games/zipai/model/PaoHuZiChi.h"

#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/model/PaoHuZiHand.h"

namespace PaoHuZi {
namespace {

// The row's cards other than one copy of the card (the offered one, or the copy a bi lays down)
// leave the hand; false when the hand lacks one.
bool TakeRow(CardCounts& hand, uint8_t card, const uint8_t* row)
{
    bool skipped = false;
    for (int k = 0; k < 3; ++k) {
        if (row[k] == card && !skipped) {
            skipped = true;
            continue;
        }
        const uint8_t i = ZipaiCardRules::SwitchToCardIndex(row[k]);
        if (i == ZipaiCardRules::kNoIndex || hand[i] == 0) return false;
        --hand[i];
    }
    return true;
}

void Extend(const CardCounts& hand, uint8_t card, ChiChoice partial, std::vector<ChiChoice>& out)
{
    const uint8_t ci = ZipaiCardRules::SwitchToCardIndex(card);
    if (hand[ci] == 0) {
        out.push_back(partial);
        return;
    }
    if (partial.rows.size() >= std::size_t(kMaxChiRows)) return;  // a copy would be left over
    CardCounts rest = hand;
    --rest[ci];  // this copy is the bi's own card
    PaoHuZi::tagChiCardInfo ways[ZipaiCardRules::kMaxChiInfo];
    const uint8_t n = ZipaiCardRules::GetActionChiCard(rest, card, ways);
    for (uint8_t w = 0; w < n; ++w) {
        CardCounts after = rest;
        if (!TakeRow(after, card, ways[w].cardData[0])) continue;
        ChiChoice next = partial;
        const uint8_t bi = next.command.biCount++;
        (bi == 0 ? next.command.bi1Kind : next.command.bi2Kind) = ways[w].chiKind;
        next.rows.push(ChiRow{ways[w].cardData[0][0], ways[w].cardData[0][1], ways[w].cardData[0][2]});
        Extend(after, card, next, out);
    }
}

}  // namespace

std::vector<ChiChoice> ChiChoices(const CardCounts& hand, uint8_t card)
{
    std::vector<ChiChoice> out;
    if (!ZipaiCardRules::IsValidCard(card)) return out;
    PaoHuZi::tagChiCardInfo ways[ZipaiCardRules::kMaxChiInfo];
    const uint8_t n = ZipaiCardRules::GetActionChiCard(hand, card, ways);
    for (uint8_t w = 0; w < n; ++w) {
        CardCounts after = hand;
        if (!TakeRow(after, card, ways[w].cardData[0])) continue;
        ChiChoice c;
        c.command = OperateCommand{ways[w].chiKind, 0, 0, 0, ACK_CHI};
        c.rows.push(ChiRow{ways[w].cardData[0][0], ways[w].cardData[0][1], ways[w].cardData[0][2]});
        Extend(after, card, c, out);
    }
    return out;
}

}  // namespace PaoHuZi
