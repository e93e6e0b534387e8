#pragma once

// What a player at this mahjong table would press now, read from the model: the headless driver and
// the end-to-end tests play whole rooms through it with the table's own buttons.

#include "games/mahjong/model/QXMJTableModel.h"

#include <cstdint>

namespace QXMJ {

struct Press {
    enum class Kind : uint8_t { None, Hu, Gang, Peng, Chi, Pass, Liang, Discard };
    Kind kind = Kind::None;
    uint8_t tile = 0;      // Discard: the tile; Gang: the candidate
    uint32_t chiKind = 0;  // Chi: the run chosen
};

// Takes every hu, gang, peng and chi it is offered (the first choice of each), and otherwise discards
// the tile with the fewest neighbours, never the laizi unless nothing else is left.
Press NextPress(const QXMJTableModel& table);

// Carries a press out on the table; false when the table refused it.
bool Apply(QXMJTableModel& table, const Press& press);

}  // namespace QXMJ
