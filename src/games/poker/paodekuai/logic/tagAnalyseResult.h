#pragma once

// Cards of a play grouped by logic value. The groups follow the order of the cards analysed
// (highest first when given highest first); each group's cards sit one after the other in its
// cards array (four, three, two or one bytes a group). 101 bytes, all unsigned, no padding.

#include <cstdint>

namespace PDK {

struct tagAnalyseResult {
    std::uint8_t cbFourCount;
    std::uint8_t cbThreeCount;
    std::uint8_t cbPairCount;
    std::uint8_t cbSingleCount;
    std::uint8_t cbFourValues[4];
    std::uint8_t cbThreeValues[5];
    std::uint8_t cbPairValues[8];
    std::uint8_t cbSingleValues[16];
    std::uint8_t cbFourCards[16];
    std::uint8_t cbThreeCards[16];
    std::uint8_t cbPairCards[16];
    std::uint8_t cbSingleCards[16];
};
static_assert(sizeof(tagAnalyseResult) == 101);

}  // namespace PDK
