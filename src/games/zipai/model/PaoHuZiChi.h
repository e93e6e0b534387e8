#pragma once

// Every complete way for the local hand to eat an offered card: the chi and, while the hand still
// holds a copy of the card, the compulsory bi rows, each stage found with the family's chi search.
// Each choice carries the exact operate command it sends and the rows it makes.

#include "games/zipai/protocol/PaoHuZiProtocol.h"

#include <vector>

namespace PaoHuZi {

struct ChiChoice {
    OperateCommand command;
    BoundedList<ChiRow, kMaxChiRows> rows;
};

std::vector<ChiChoice> ChiChoices(const CardCounts& hand, uint8_t card);

}  // namespace PaoHuZi
