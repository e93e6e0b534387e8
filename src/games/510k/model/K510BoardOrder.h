#pragma once

// The hand board's arithmetic without widgets: the orders a hand is shown in and where each card of
// a row stands. The board and the benchmarks use the same functions.

#include "games/510k/rules/K510Variant.h"

#include <cstdint>
#include <vector>

namespace K510 {

enum class BoardOrder : uint8_t {
    Plain,     // by rank: 2 and jokers high, higher suit first
    Order510K, // K, 10, 5, jokers, 2, A, Q down to 3 (dagong: the 5s, 10s and Ks first)
    Group510K, // pure 510Ks, then mixed 510Ks, then the rest by rank
};

// The order a hand is shown in after `sortMode` presses of the sort button (the model's sort mode).
BoardOrder OrderOfSortMode(const Variant& v, int sortMode);
void SortBoard(const Variant& v, std::vector<uint8_t>& cards, BoardOrder order);

struct BoardSpot {
    float x = 0, y = 0;  // about the board's origin; y is the row's base (raised cards add to it)
    float raise = 0;     // the height a raised card of this spot stands at
};

struct BoardLayout {
    float spacing = 0;
    float width = 0;
    std::vector<BoardSpot> spots;
};

// The hand board's spacing fits the variant's full hand; three-player dagong lays a hand of more
// than 34 cards in two rows.
BoardLayout LayoutBoard(const Variant& v, int count, float cardWidth);

}  // namespace K510
