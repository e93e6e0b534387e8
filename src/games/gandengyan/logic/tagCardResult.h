#pragma once

// Cards counted by logic value 0-17 (A 14, 2 15, small joker 16, big joker 17).

#include <cstdint>

namespace WBGDY {

struct tagCardResult {
    std::uint8_t cbCardCount[18];
};
static_assert(sizeof(tagCardResult) == 18);

}  // namespace WBGDY
