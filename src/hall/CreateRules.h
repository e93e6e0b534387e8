#pragma once

// What the room-creation panel computes from the boxes a player ticked, kept apart from the widgets so
// that every reading can be checked on plain data: the mahjong rule readers, the game-type index and
// kind of each mahjong variant, the cost label and the diamonds a create needs, and the create record.
//
// A reader sees the boxes of one option panel through a Selection (is the box of this name ticked?).
// Numbered boxes are named "CheckBox_<k>" as in the scene files.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "kit/records/CMD_Private.h"

namespace hall {

using Selection = std::function<bool(std::string_view boxName)>;

// Ticked boxes by name, for tests and for panels built in code.
Selection selectionOf(std::set<std::string> names);
// "CheckBox_<k>" for each k.
std::set<std::string> boxes(std::initializer_list<int> numbers);

struct RuleRead {
    uint32_t rule = 0;
    int roundIndex = 0;  // the previous value when no round box is ticked
    uint8_t option = 0;
};

// Game-type indexes of the mahjong variants.
enum MahjongType : int {
    kHuangshi4 = 0,
    kHuangshi2 = 1,
    kHuangshi3 = 2,
    kYangxin4 = 3,
    kYangxin3 = 4,
    kYangxin2 = 5,
    kDaye = 6,
};

// Players box tag (0 four, 1 three, 2 two seats) to the game-type index.
int huangshiTypeIndex(int playersTag);
int yangxinTypeIndex(int playersTag);
bool isThreeSeats(int typeIndex);
// Kind id of a mahjong game-type index, 0 for any other index.
int mahjongKind(int typeIndex);
// Seats multiplier of the cost label for a mahjong game-type index.
int mahjongSeats(int typeIndex);

// Huangshi facai ("Panel_1") and hongzhong ("Panel_2"); typeIndex decides the three-seat box.
RuleRead readFacai(const Selection& panel, int typeIndex, int previousRound);
RuleRead readHongzhong(const Selection& panel, int typeIndex, int previousRound);
// Daye type 0 ("Panel_1") and type 1 ("Panel_2").
RuleRead readDaye0(const Selection& panel, int previousRound);
RuleRead readDaye1(const Selection& panel, int previousRound);
// Yangxin: the shown variant panel ("Panel_258" or "Panel_luan") and "Panel_tail".
RuleRead readYangxin(bool luan, const Selection& panel, const Selection& tail, int typeIndex, int previousRound);

// Cost unit of the numbered layouts: 1 when the first round box is ticked, else 2.
int numberedCostUnit(const Selection& panel);
// Yangxin: 1 when the 8-round box of the shown panel is ticked, else 2.
int yangxinCostUnit(bool luan, const Selection& panel);

// What the cost label shows: the unit for a shared payment, else unit x seats.
int costLabel(int unit, int seats, int payType);

// Diamonds the creator must hold; 0 for a room created for others.
int GetNeedZuan(int kindId, int roundIndex, int payType);

// The 42-byte create record, zero-filled but for these fields.
CMD_GR_Create_Private makeCreateRecord(int roundIndex, int typeIndex, int payType, uint8_t option, uint32_t rule);

}  // namespace hall
