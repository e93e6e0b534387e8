#pragma once

#include <cstdint>

// One way to eat an offered card (12 bytes, packed):
//   offset 0  chiKind      1/2 jiao, 4 2-7-10, 16/32/64 sequence with the card low/middle/high
//   offset 1  centerCard   the offered card
//   offset 2  resultCount  rows used in cardData, 1-3
//   offset 3  cardData     row 0 the eaten combination; rows 1-2 the compulsory bi combinations
namespace PaoHuZi {

#pragma pack(push, 1)
struct tagChiCardInfo {
    uint8_t chiKind;
    uint8_t centerCard;
    uint8_t resultCount;
    uint8_t cardData[3][3];
};
#pragma pack(pop)
static_assert(sizeof(tagChiCardInfo) == 12, "chi record is 12 bytes");

}  // namespace PaoHuZi

namespace DayeZipai {
using PaoHuZi::tagChiCardInfo;
}
