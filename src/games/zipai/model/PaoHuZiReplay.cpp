/*
 * Reads and writes a recorded deal and plays it back step by step. Start loads the data and calls
 * Restart, which deals the starting hands. Each Step passes one recorded step to apply, which
 * updates the hands, the seats and the centre card. Playback only moves forward, so an earlier
 * position is reached by Restart and stepping again.
 */
#include "games/zipai/model/PaoHuZiReplay.h"

#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/model/PaoHuZiChi.h"
#include "games/zipai/model/PaoHuZiHand.h"

#include <algorithm>

namespace PaoHuZi {
namespace {

// An entry of at least this many bytes must still be there for a count to go on.
constexpr std::size_t kMinPlayerBytes = 16;
// These must equal the bytes popped per entry: 1 + 2 + 7 for a step, 1 + 2 + 2 + 4 + 1 for an end.
constexpr std::size_t kStepBytes = 10;
constexpr std::size_t kEndBytes = 10;

}  // namespace

bool PaoHuZiReplayData::Read(datastream& s)
{
    *this = {};
    int32_t n = 0;
    s.pop(n);
    for (int32_t i = 0; i < n && s.remaining() >= kMinPlayerBytes; ++i) {
        PaoHuZiRecordPlayer p;
        uint32_t k = 0;
        s.pop(p.userId).popValue(p.hidden).popValue(p.name).pop(k);
        // The count is cut to the bytes left before the resize, so a corrupt length cannot demand
        // a huge buffer.
        const uint32_t take = static_cast<uint32_t>(std::min<std::size_t>(k, s.remaining()));
        p.cards.resize(take);
        if (take) s.popValue(p.cards.data(), take);
        players.push_back(std::move(p));
    }
    int32_t m = 0;
    s.pop(m);
    for (int32_t i = 0; i < m && s.remaining() >= kStepBytes; ++i) {
        PaoHuZiRecordStep r;
        s.pop(r.kind).pop(r.chair).pop(r.chiKind).pop(r.biCount).pop(r.mask).pop(r.card).pop(r.bi1Kind)
            .pop(r.bi2Kind).pop(r.bankerCard);
        steps.push_back(r);
    }
    uint32_t unused = 0;
    uint8_t spare = 0;
    s.pop(unused).pop(unused).pop(jiang).pop(spare);
    int32_t e = 0;
    s.pop(e);
    for (int32_t i = 0; i < e && s.remaining() >= kEndBytes; ++i) {
        PaoHuZiRecordEnd end;
        uint16_t skip = 0;
        uint8_t flag = 0;
        s.pop(spare).pop(end.winner).pop(skip).pop(end.huRight).pop(flag);
        end.winner = CheckedChair(end.winner);
        end.paohuzi8 = flag != 0;
        ends.push_back(end);
    }
    // Only the number of players decides the result; steps or ends that were cut short still give
    // true.
    return players.size() == kChairs;
}

// Pushes the fields in the order Read pops them. Unused fields go out as zeros, so whatever they
// held when read is not kept.
void PaoHuZiReplayData::Write(datastream& s) const
{
    s.push(static_cast<int32_t>(players.size()));
    for (const auto& p : players) {
        s.push(p.userId).pushValue(p.hidden).pushValue(p.name).push(static_cast<uint32_t>(p.cards.size()));
        if (!p.cards.empty()) s.pushValue(p.cards.data(), static_cast<unsigned>(p.cards.size()));
    }
    s.push(static_cast<int32_t>(steps.size()));
    for (const auto& r : steps)
        s.push(r.kind).push(r.chair).push(r.chiKind).push(r.biCount).push(r.mask).push(r.card).push(r.bi1Kind)
            .push(r.bi2Kind).push(r.bankerCard);
    s.push(uint32_t(0)).push(uint32_t(0)).push(jiang).push(uint8_t(0));
    s.push(static_cast<int32_t>(ends.size()));
    for (const auto& e : ends)
        s.push(uint8_t(0)).push(e.winner).push(uint16_t(0)).push(e.huRight).push(uint8_t(e.paohuzi8 ? 1 : 0));
}

bool PaoHuZiReplay::Start(datastream& stream)
{
    // A local copy is filled first, so a failed read leaves the current deal and its position
    // untouched.
    PaoHuZiReplayData d;
    if (!d.Read(stream)) return false;
    data_ = std::move(d);
    Restart();
    return true;
}

// Needs the three players that a successful Start loads, because they are indexed by chair. The
// playback interval is kept.
void PaoHuZiReplay::Restart()
{
    next_ = 0;
    for (auto& s : seats_) s.Clear();
    for (int c = 0; c < kChairs; ++c) {
        hands_[c] = {};
        for (uint8_t card : data_.players[c].cards) AddCard(hands_[c], card);
    }
    centreCard_ = 0;
    centreChair_ = kInvalidChair;
    winner_ = kInvalidChair;
    ended_ = false;
}

bool PaoHuZiReplay::Step()
{
    if (next_ >= data_.steps.size()) return false;
    apply(data_.steps[next_++]);
    return true;
}

void PaoHuZiReplay::apply(const PaoHuZiRecordStep& s)
{
    // Handled before the chair check, because a drawn deal carries no valid chair and its end
    // would otherwise be skipped.
    if (s.kind == PaoHuZiRecordStep::End) {
        winner_ = CheckedChair(s.chair);
        ended_ = true;
        return;
    }
    const uint16_t chair = CheckedChair(s.chair);
    if (chair == kInvalidChair) return;
    const uint8_t card = CheckedCard(s.card);
    CardCounts& hand = hands_[chair];
    PaoHuZiSeat& seat = seats_[chair];
    switch (s.kind) {
    case PaoHuZiRecordStep::Played:
        if (card && CountOf(hand, card) > 0) --CountOf(hand, card);
        centreCard_ = card;
        centreChair_ = chair;
        break;
    case PaoHuZiRecordStep::WallCard:
        // An unclaimed centre card goes to the chair that showed it, before the new card
        // overwrites it. A claim resets centreChair_, so a taken card is not added here.
        if (centreChair_ != kInvalidChair) seats_[centreChair_].AddPlayed(centreCard_);
        centreCard_ = card;
        centreChair_ = chair;
        break;
    case PaoHuZiRecordStep::Done:
        if (!card) break;
        // Every named operation runs, in this order.
        if (s.mask & ACK_PENG) {
            seat.AddPeng(card);
            TakeForSame(hand, card);
        }
        if (s.mask & ACK_TI) {
            seat.AddTi(card);
            TakeForSame(hand, card);
        }
        if (s.mask & ACK_PAO) {
            seat.AddPao(card);
            TakeForSame(hand, card);
        }
        if (s.mask & kChiMask) {
            // The search needs the hand as it was before the chi. If no choice matches all the
            // recorded kinds, hand and seat stay unchanged.
            const OperateCommand want{s.chiKind, s.biCount, s.bi1Kind, s.bi2Kind, ACK_CHI};
            for (const ChiChoice& c : ChiChoices(hand, card))
                if (c.command == want) {
                    seat.AddChi(c.rows, card);
                    TakeForChi(hand, card, c.rows);
                    break;
                }
        }
        // An operation on a card other than the centre one leaves the centre alone, as does a mask
        // with only hu.
        if ((s.mask & (ACK_PENG | ACK_TI | ACK_PAO | kChiMask)) && centreCard_ == card) {
            centreCard_ = 0;
            centreChair_ = kInvalidChair;
        }
        break;
    default:
        break;
    }
}

}  // namespace PaoHuZi
