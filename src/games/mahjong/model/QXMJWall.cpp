/*
 * Lays the face-down wall out as a draw order of (side, index) places and derives from it which
 * tiles are still visible. Start builds the order from kind, banker and dice; SetLeft then
 * recomputes all visibility from that order, so it may be called repeatedly with any figure.
 */
#include "games/mahjong/model/QXMJWall.h"

#include "games/mahjong/protocol/QXMJProtocol.h"

namespace QXMJ {

int QXMJWall::CountOfKind(uint16_t kind)
{
    if (SeatsOfKind(kind) == 2) return 84;
    return kind == 361 ? 136 : 120;
}

int QXMJWall::PerSideOfKind(uint16_t kind)
{
    if (SeatsOfKind(kind) == 2) return 28;
    return kind == 361 ? 34 : 30;
}

int QXMJWall::SidesOfKind(uint16_t kind) { return SeatsOfKind(kind) == 2 ? 3 : 4; }

bool QXMJWall::Start(uint16_t kind, int bankerView, int die1, int die2)
{
    if (die1 < 1 || die1 > 6 || die2 < 1 || die2 > 6) return false;
    const int sides = SidesOfKind(kind);
    perSide_ = PerSideOfKind(kind);
    const int count = sides * perSide_;
    // The break lies between 4 and 24 tiles in, short of even the 28-tile side. Dice 3 and 4 with
    // banker view 2 at two seats give 14: places run 2/14 to 2/27, sides 0 and 1, then 2/0 to
    // 2/13.
    const int k = 2 * (die1 + die2);
    const int banker = bankerView >= 0 ? bankerView : 0;
    order_.assign(static_cast<std::size_t>(count), {-1, -1});
    // The first side is broken k tiles in: its later tiles are drawn first, its first k tiles last;
    // the other sides follow in turn.
    std::size_t at = 0;
    const int first = banker % sides;
    for (int j = k; j < perSide_; ++j) order_[at++] = {first, j};
    for (int i = 1; i < sides; ++i)
        for (int j = 0; j < perSide_; ++j) order_[at++] = {(banker + i) % sides, j};
    for (int j = 0; j < k && j < perSide_; ++j) order_[at++] = {first, j};
    order_.resize(at);
    SetLeft(count);
    return true;
}

void QXMJWall::SetLeft(int left)
{
    for (auto& side : shown_)
        for (bool& b : side) b = false;
    const int count = static_cast<int>(order_.size());
    for (int i = 0; i < count; ++i) {
        const auto [side, index] = order_[static_cast<std::size_t>(i)];
        if (side < 0 || side >= kSides || index < 0 || index >= kTilesPerSide) continue;
        // With 84 places and 80 left, places 0 to 3 are hidden; a figure above the count shows the
        // whole wall.
        shown_[side][index] = i >= count - left;
    }
}

void QXMJWall::Clear()
{
    // The order must be emptied before SetLeft, which then only wipes the flags.
    order_.clear();
    perSide_ = 0;
    SetLeft(0);
}

bool QXMJWall::shown(int side, int index) const
{
    return side >= 0 && side < kSides && index >= 0 && index < kTilesPerSide && shown_[side][index];
}

}  // namespace QXMJ
