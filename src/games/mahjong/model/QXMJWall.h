#pragma once

// The wall of face-down tiles: sides of stacks two tiles high, broken where the dice say, and
// shortened from the front as the tiles-left figure falls. Side s stands in front of the seat of view
// s (0 bottom, 1 right, 2 top, 3 left); tile j of a side is the upper one of its stack when j is even.

#include <cstdint>
#include <utility>
#include <vector>

namespace QXMJ {

class QXMJWall {
public:
    static constexpr int kSides = 4;
    static constexpr int kTilesPerSide = 34;

    // Tiles in play and tiles a side for a kind: two seats 84 on three sides of 28, Daye 136 on four
    // of 34, the others 120 on four of 30.
    static int CountOfKind(uint16_t kind);
    static int PerSideOfKind(uint16_t kind);
    static int SidesOfKind(uint16_t kind);

    // Lays the wall out for a deal; false (and the wall as it was) unless both dice are 1 to 6.
    bool Start(uint16_t kind, int bankerView, int die1, int die2);
    // Shows the tiles still to draw: the last `left` places of the draw order.
    void SetLeft(int left);
    void Clear();

    int count() const { return static_cast<int>(order_.size()); }
    int perSide() const { return perSide_; }
    bool shown(int side, int index) const;
    // The draw order: (side, index) of every tile in play, first drawn first.
    const std::vector<std::pair<int, int>>& order() const { return order_; }

private:
    int perSide_ = 0;
    std::vector<std::pair<int, int>> order_;
    bool shown_[kSides][kTilesPerSide] = {};
};

}  // namespace QXMJ
