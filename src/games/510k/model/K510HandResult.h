#pragma once

// The hand-result panel's content without widgets: which row each player takes, the side totals,
// the finish place, the gain or loss pair and the multiple picture, from the hand-end record.

#include "games/510k/protocol/K510Protocol.h"

#include <vector>

namespace K510 {

struct ResultRow {
    enum class Sign : uint8_t { Gain, Loss };
    uint16_t chair = kNobody;
    bool winner = false;      // score above 0
    int64_t score = 0;
    int32_t grasped = 0;
    Cards cards;              // the cards still held
    int place = -1;           // finish place, -1 none
    Sign sign = Sign::Loss;
    int32_t amount = 0;
    bool amountShown = false;
    bool totalShown = false;  // the side total with its win or lose text
    int32_t total = 0;
};

struct HandResult {
    std::vector<ResultRow> rows;  // by row
    int multiple = 0;             // the multiple picture; 0 none
    bool localWins = false;
    int32_t winnersTotal = 0, losersTotal = 0;
    int callType = 3;             // three-player banker-call text: 0, 1, or none
};

// `baseScore` is the room's base score (0 when the room has none); `ruleWord` the room's.
HandResult BuildHandResult(const Variant& v, const GameEnd& e, uint16_t localChair, int baseScore, uint32_t ruleWord);

}  // namespace K510
