#pragma once

// "What would a player press now" at a 510K family table: budu in the call, the lead suggestion,
// the hint when the hand can beat the table, a pass otherwise. Only the table's own presses are used,
// so whatever it sends went through the same checks as a player's tap.

#include "games/510k/model/K510TableModel.h"

namespace K510 {

// Presses for the local player; true when something was sent.
bool Autoplay(K510TableModel& table);

}  // namespace K510
