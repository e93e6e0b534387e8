#pragma once

// The answer of a search: up to 27 card bytes, then how many are filled in.

#include <cstdint>

namespace WBGDY {

struct tagSouCardResult {
    std::uint8_t cbResultCard[27];
    std::uint8_t cbCardCount;
};
static_assert(sizeof(tagSouCardResult) == 28);

}  // namespace WBGDY
