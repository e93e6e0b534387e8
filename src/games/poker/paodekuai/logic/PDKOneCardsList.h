#pragma once

// A list of hand cards (the cards first, then the count). 17 bytes.

#include <cstdint>

namespace PDK {

struct PDKOneCardsList {
    std::uint8_t cbCards[16];
    std::uint8_t cbCount;
};
static_assert(sizeof(PDKOneCardsList) == 17);

}  // namespace PDK
