#pragma once

// The local zipai hand as the table shows it: 9 columns of 4 cards, grouped the way a player holds
// them (four equal, kan, 1-2-3 and 2-7-10, jiao, sequences, pairs, the rest), one group per column,
// centred. The card counts are the authoritative hand; the grid only shows them. After a card leaves,
// the grid is compacted; when the grid and the counts disagree it is regrouped, once, from the counts.

#include "games/zipai/protocol/PaoHuZiProtocol.h"

#include <array>
#include <cstdint>

namespace PaoHuZi {

constexpr int kColumns = 9;
constexpr int kRows = 4;
using HandGrid = std::array<std::array<uint8_t, kRows>, kColumns>;

// Counts of a hand with at most 4 of a card and at most 21 cards, by card index.
int CardTotal(const CardCounts& counts);
uint8_t& CountOf(CardCounts& counts, uint8_t card);  // card must be valid
uint8_t CountOf(const CardCounts& counts, uint8_t card);
// Adds a card when it is one and the hand has room for it; returns whether it was added.
bool AddCard(CardCounts& counts, uint8_t card);

class PaoHuZiHand {
public:
    const HandGrid& grid() const { return grid_; }
    int cardsShown() const;

    // Lays the whole hand out again from its counts.
    void Regroup(const CardCounts& counts);
    // Takes columns laid out before when they hold exactly these counts (compacted), else regroups;
    // returns whether they were taken.
    bool Restore(const HandGrid& columns, const CardCounts& counts);
    // Empties the cell at column and row when it holds the card, else the first cell holding it.
    bool Remove(uint8_t card, int column = -1, int row = -1);
    // Empties the last cell holding the card, from the last column and its top row down.
    bool RemoveFromEnd(uint8_t card);
    // Empties cells until the grid shows no more of each card than the counts hold, then compacts.
    void Sync(const CardCounts& counts);
    // Closes the gaps and centres the columns; regroups once when the grid misses cards.
    void Compact(const CardCounts& counts);
    // Moves a card to the end of a column, its own too (a drag that stays below the play line); a full
    // column takes none.
    bool Move(int column, int row, int toColumn, const CardCounts& counts);
    void Clear() { grid_ = {}; }

private:
    HandGrid grid_{};
    void compactOnly();
};

}  // namespace PaoHuZi
