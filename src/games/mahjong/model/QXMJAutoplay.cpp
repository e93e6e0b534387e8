/*
 * Chooses one button press or discard from the table model and carries it out through the same
 * offer and table calls. NextPress only reads the model; Apply hands the resulting command to the
 * table, whose answer it returns.
 */
#include "games/mahjong/model/QXMJAutoplay.h"

#include <algorithm>

namespace QXMJ {

Press NextPress(const QXMJTableModel& table)
{
    const QXMJOffer& o = table.offer();
    // The order of these tests is the priority. An offer in which none of them matches falls
    // through to the discard below.
    if (o.shown) {
        if (o.hu) return {Press::Kind::Hu};
        if (o.gang) return {Press::Kind::Gang, o.gangChoices.empty() ? o.tile : o.gangChoices.front()};
        if (o.peng) return {Press::Kind::Peng};
        if (o.chi && !o.chiChoices.empty()) return {Press::Kind::Chi, 0, o.chiChoices.front().kind};
        if (o.liang) return {Press::Kind::Liang};
        if (o.pass) return {Press::Kind::Pass};
    }
    if (!table.CanTouchHand()) return {};
    const QXMJSeatModel* own = table.seatOfView(0);
    if (own == nullptr || own->handCount() == 0) return {};
    const auto hand = own->hand();
    auto copies = [&](uint8_t t) { return int(std::count(hand.begin(), hand.end(), t)); };
    uint8_t best = 0;
    int bestScore = 1 << 30;
    for (uint8_t t : hand) {
        if (t == table.laizi() && table.laizi() != 0) continue;
        if (own->isInGangPai(t) && table.isYangXinLuan()) continue;
        // Low scores are discarded: 4 per copy, 2 per tile one step away, 1 per tile two steps
        // away. Holding 0x11, 0x11 and 0x12, 0x11 scores 8 + 2 = 10 and 0x12 scores 4 + 4 = 8, so
        // 0x12 goes. Honours form no runs and get no neighbour points.
        int score = copies(t) * 4;
        if ((t >> 4) <= 2)
            for (int d : {-2, -1, 1, 2}) {
                const int v = (t & 0x0F) + d;
                if (v >= 1 && v <= 9) score += copies(uint8_t((t & 0xF0) | v)) * (d == 1 || d == -1 ? 2 : 1);
            }
        // Strictly less, so the earliest tile in the hand wins a tie.
        if (score < bestScore) {
            bestScore = score;
            best = t;
        }
    }
    // Still 0 when every tile was skipped above; something must be discarded, so the last tile
    // goes.
    if (best == 0) best = hand.back();
    return {Press::Kind::Discard, best};
}

bool Apply(QXMJTableModel& table, const Press& press)
{
    const QXMJOffer& o = table.offer();
    switch (press.kind) {
    case Press::Kind::Hu: return table.Operate(o.PressHu());
    case Press::Kind::Gang:
        // press.tile matters only when there are several candidates; otherwise the offer supplies
        // the tile itself.
        return table.Operate(o.GangNeedsChoice() ? o.ChooseGang(press.tile) : o.PressGang());
    case Press::Kind::Peng: return table.Operate(o.PressPeng());
    case Press::Kind::Chi: return table.Operate(o.ChiNeedsChoice() ? o.ChooseChi(press.chiKind) : o.PressChi());
    case Press::Kind::Pass: return table.Operate(o.PressPass());
    case Press::Kind::Liang: return table.Liang(true);
    case Press::Kind::Discard: return table.Discard(press.tile);
    case Press::Kind::None: return false;
    }
    return false;
}

}  // namespace QXMJ
