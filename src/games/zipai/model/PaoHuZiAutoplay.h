#pragma once

// "What would a player press now" at the zipai table, from its model: hu, then peng, then the first
// chi choice, else pass; pao when asked; a single card when the hand must play.

#include "games/zipai/model/PaoHuZiTableModel.h"

#include <optional>

namespace PaoHuZi {

struct AutoPress {
    enum class Kind : uint8_t { Operate, Pao, Play } kind;
    OperateCommand command{};
    bool pao = false;
    uint8_t card = 0;
};

std::optional<AutoPress> NextPress(const PaoHuZiTableModel& table);
// Carries the press out on the table; false when the table refused it.
bool Press(PaoHuZiTableModel& table, const AutoPress& press);

}  // namespace PaoHuZi
