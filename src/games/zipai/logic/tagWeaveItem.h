#pragma once

#include <cstdint>

// One weave of a seat, as it travels on the wire and in the table snapshot (7 bytes, packed):
//   offset 0  kind        weave kind (ti 1, pao 2, wei 4, chi 8/16, peng 32, hand kan 145,
//                         hand 2-7-10 146, hand 1-2-3 147)
//   offset 1  cardCount   cards in the weave, 3 or 4
//   offset 2  centerCard  the card the weave was made with; the brother bonus reads it
//   offset 3  cardList    4 card bytes; places beyond cardCount hold 0
namespace PaoHuZi {

#pragma pack(push, 1)
struct tagWeaveItem {
    uint8_t kind;
    uint8_t cardCount;
    uint8_t centerCard;
    uint8_t cardList[4];
};
#pragma pack(pop)
static_assert(sizeof(tagWeaveItem) == 7, "weave record is 7 bytes on the wire");

}  // namespace PaoHuZi

// The Daye table speaks the same records under its own namespace.
namespace DayeZipai {
using PaoHuZi::tagWeaveItem;
}
