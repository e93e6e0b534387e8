#pragma once

// What the table knows of one seat: its weaves on the table and its played cards, in order. Live
// records, the snapshot and the replay all change a seat through these operations, so they agree.

#include "games/zipai/protocol/PaoHuZiProtocol.h"

#include <vector>

namespace PaoHuZi {

struct PaoHuZiSeat {
    std::vector<tagWeaveItem> weaves;
    std::vector<uint8_t> played;

    void Clear() { *this = {}; }
    void AddTi(uint8_t card);
    // A pao turns the seat's peng or wei of the card into the pao where one stands (one column, one
    // count of hu-xi), else it adds its own column.
    void AddPao(uint8_t card);
    void AddPeng(uint8_t card);
    void AddChi(const BoundedList<ChiRow, kMaxChiRows>& rows, uint8_t card);
    void AddPlayed(uint8_t card);
    // Every weave counted, however many there are.
    int HuXi(uint8_t jiang) const;
};

// The cards a weave takes out of the local hand, applied to its counts: ti, pao and peng take every
// copy of the card; a chi takes every copy of the eaten card and the other cards of each row.
void TakeForSame(CardCounts& hand, uint8_t card);
void TakeForChi(CardCounts& hand, uint8_t card, const BoundedList<ChiRow, kMaxChiRows>& rows);

}  // namespace PaoHuZi
