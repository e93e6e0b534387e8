#pragma once

// One answer of a search: the count, then the cards. 17 bytes; the table keeps its hint list as a
// vector of these.

#include <cstdint>

namespace PDK {

struct tagOutCardResult {
    std::uint8_t cbCount;
    std::uint8_t cbCards[16];
};
static_assert(sizeof(tagOutCardResult) == 17);

}  // namespace PDK
