/*
 * Turns a recorded deal into seat models that can be stepped forward one event at a time. Start
 * parses the stream, settles the seat count and the viewer, then puts each player's opening tiles
 * into the seat model of that player's view. Each call of Next applies one step, advancing next_
 * and finding its seats through viewOfChair. Start has to succeed before Next has any step to
 * apply.
 */
#include "games/mahjong/model/QXMJReplay.h"

#include <algorithm>

namespace QXMJ {
namespace {

// An entry of at least this many bytes must still be there for a count to go on: four for the id,
// four for each string's length, four for the tile count.
constexpr std::size_t kMinPlayerBytes = 16;
// One step is 1 + 2 + 2 + 4 + 1 bytes: kind, two chairs, code and tile.
constexpr std::size_t kStepBytes = 10;

}  // namespace

bool QXMJReplayData::Read(datastream& s)
{
    *this = {};
    int32_t n = 0;
    s.pop(n);
    // The count is signed, so a negative one reads no players.
    for (int32_t i = 0; i < n && s.remaining() >= kMinPlayerBytes; ++i) {
        QXMJGameRecordPlayer p;
        uint32_t k = 0;
        s.pop(p.userId).popValue(p.hidden).popValue(p.nickname).pop(k);
        // k comes from the stream, so it is cut to the bytes left before the resize: a count of a
        // million with 20 bytes left allocates 20.
        const uint32_t take = static_cast<uint32_t>(std::min<std::size_t>(k, s.remaining()));
        p.tiles.resize(take);
        if (take) s.popValue(p.tiles.data(), take);
        players.push_back(std::move(p));
    }
    int32_t m = 0;
    s.pop(m);
    for (int32_t i = 0; i < m && s.remaining() >= kStepBytes; ++i) {
        QXMJGameRecordOperateResult r;
        s.pop(r.kind).pop(r.chairA).pop(r.chairB).pop(r.code).pop(r.tile);
        steps.push_back(r);
    }
    s.pop(kindId).pop(spare).pop(ruleWord).pop(laizi).pop(pizi).pop(gangFlag);
    return players.size() >= 2;
}

void QXMJReplayData::Write(datastream& s) const
{
    // Field order and widths must stay matched with Read, or a written deal no longer reads back.
    s.push(static_cast<int32_t>(players.size()));
    for (const auto& p : players) {
        s.push(p.userId).pushValue(p.hidden).pushValue(p.nickname).push(static_cast<uint32_t>(p.tiles.size()));
        if (!p.tiles.empty()) s.pushValue(p.tiles.data(), static_cast<unsigned>(p.tiles.size()));
    }
    s.push(static_cast<int32_t>(steps.size()));
    for (const auto& r : steps) s.push(r.kind).push(r.chairA).push(r.chairB).push(r.code).push(r.tile);
    s.push(kindId).push(spare).push(ruleWord).push(laizi).push(pizi).push(gangFlag);
}

bool QXMJReplay::Start(datastream& stream, uint32_t viewerUserId)
{
    // Parsing into a local keeps the replay already loaded intact when Read fails.
    QXMJReplayData d;
    if (!d.Read(stream)) return false;
    data_ = std::move(d);
    // Both seats_ and viewer_ must be set before viewOfChair is called below.
    seats_ = SeatsOfKind(static_cast<uint16_t>(data_.kindId));
    if (seats_ == 0) seats_ = kMaxChairs;
    next_ = 0;
    delay_ = 2.0;
    last_.reset();

    viewer_ = 0;
    for (std::size_t i = 0; i < data_.players.size(); ++i)
        if (data_.players[i].userId == viewerUserId) viewer_ = static_cast<uint16_t>(i);

    // The replay's gang list: the laizi first, then the dragons its kind plays with.
    gangTiles_.clear();
    if (data_.laizi) gangTiles_.push_back(data_.laizi);
    const uint16_t kind = static_cast<uint16_t>(data_.kindId);
    if (kind == 361) {
        gangTiles_.insert(gangTiles_.end(), {0x35, 0x36});
    } else if (kind == 360 || kind == 364 || kind == 365) {
        if (data_.gangFlag == 1) gangTiles_.push_back(0x35);
        if (data_.gangFlag == 2) gangTiles_.insert(gangTiles_.end(), {0x35, 0x36});
    }

    for (auto& s : seatsByView_) s.reset();
    for (std::size_t i = 0; i < data_.players.size() && i < kMaxChairs; ++i) {
        const int v = viewOfChair(static_cast<uint16_t>(i));
        if (v < 0 || seatsByView_[v]) continue;
        QXMJSeatModel& seat = seatsByView_[v].emplace();
        // The known flag, laizi and gang tiles go in before the hand, because setHandCard sorts at
        // once and the sort depends on all three.
        seat.setTilesKnown(true);
        seat.setPiaiPaiAndLaiziPai(data_.pizi, data_.laizi);
        seat.setVtGangPai(gangTiles_);
        const auto& tiles = data_.players[i].tiles;
        seat.setHandCard(std::span<const uint8_t>(tiles.data(), std::min<std::size_t>(tiles.size(), 13)));
        seat.setMingPai(true);
    }
    return true;
}

int QXMJReplay::viewOfChair(uint16_t chair) const
{
    if (chair >= seats_) return -1;
    // Counts backwards from the viewer, who gets view 0. With four seats and viewer 0, chair 1
    // gives ((-1) % 4 + 4) % 4 = 3; adding seats_ keeps the remainder from staying negative.
    const int d = ((viewer_ - chair) % seats_ + seats_) % seats_;
    // Three players use views 0, 1 and 3; two players face each other at 0 and 2.
    if (seats_ == 3) return d == 2 ? 3 : d;
    if (seats_ == 2) return d == 0 ? 0 : 2;
    return d;
}

QXMJSeatModel* QXMJReplay::seatOfView(int view)
{
    if (view < 0 || view >= kMaxChairs || !seatsByView_[view]) return nullptr;
    return &*seatsByView_[view];
}

int QXMJReplay::percent() const
{
    // The early return also avoids a division by zero. Otherwise the result truncates: 3 of 8
    // steps is 37.
    if (data_.steps.empty()) return 100;
    return static_cast<int>(next_ * 100 / data_.steps.size());
}

bool QXMJReplay::Next()
{
    if (ended()) return false;
    const QXMJGameRecordOperateResult s = data_.steps[next_++];
    last_ = s;
    QXMJSeatModel* a = seatOfChair(s.chairA);
    QXMJSeatModel* b = seatOfChair(s.chairB);
    // The step is already consumed, so returning true lets playback go on past it.
    if (a == nullptr) return true;
    switch (static_cast<ReplayStep>(s.kind)) {
    case ReplayStep::Result: {
        OperateResult r;
        r.chair = s.chairA;
        r.provider = s.chairB;
        r.code = s.code;
        r.tile = s.tile;
        if (b && r.TakesDiscard()) {
            b->removeHandOutCard(s.tile);
            b->setOutCardPointEnd();
        }
        a->setOperateResoult(r);
        break;
    }
    case ReplayStep::Draw:
        a->addNewInCard(s.tile);
        break;
    case ReplayStep::Discard:
        for (auto& seat : seatsByView_)
            if (seat) seat->setOutCardPointEnd();
        a->sendOutCard(s.tile);
        a->showMJPoint();
        break;
    case ReplayStep::Hu:
        a->setChiHuCard(s.tile);
        // On a self-drawn win the Draw step has already put the tile in the hand, so it is added
        // here just when another chair provided it.
        if (s.chairA != s.chairB) a->addNewInCard(s.tile);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace QXMJ
