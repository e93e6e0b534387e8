#pragma once

// What the zipai round result and room result show, from the records alone: the hu types and the
// multiplier text of the hu bits, the shown player's weave columns with their hu-xi and the card he
// won with, a hand grouped into columns, and the big winners of a room.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "games/zipai/protocol/PaoHuZiProtocol.h"

namespace PaoHuZi {

struct HuTypeList {
    std::vector<int> numbers;  // ascending bit order
    std::string multiplierKey = "paohuzi_1";
};
HuTypeList HuTypes(uint32_t huRight, bool paohuzi8);

struct ResultWeave {
    tagWeaveItem weave{};
    int huXi = 0;
    int markAt = -1;  // the card of the column that carries the centre mark
};

struct RoundResultInput {
    const GameEnd* end = nullptr;
    uint16_t localChair = kInvalidChair;
    uint8_t jiang = 0;
    CardCounts localHand{};
    std::vector<tagWeaveItem> localWeaves;  // the local seat's weaves, for a drawn round
};

struct RoundResult {
    bool drawn = false;
    uint16_t shownChair = kInvalidChair;
    std::vector<ResultWeave> weaves;  // every listed weave; the panel shows the first seven
    int huXiTotal = 0;                // over every listed weave, shown or not
    std::vector<int> huTypes;
    std::string multiplierKey;
    int huColumn = -1, huCard = -1;  // where the hu card is marked, among the shown columns
};
RoundResult BuildRoundResult(const RoundResultInput& in);

// A hand in columns of up to four, grouped as the table groups the local hand.
std::vector<std::array<uint8_t, 4>> HandColumns(const CardCounts& hand);
std::vector<std::array<uint8_t, 4>> HandColumns(const Cards21& hand);

// The chairs wearing the big-winner mark: the one above both others, or two equal above 0 while the
// third is below 0; none when all are 0.
std::array<bool, kChairs> BigWinners(const std::array<int32_t, kChairs>& totals);

}  // namespace PaoHuZi
