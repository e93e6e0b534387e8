#pragma once

// What the 510K family's tables show around the cards, in numbers and texts: the invitation to the
// room, the battery gauge, the distance between two players and whether a voice clip is kept.
// Pure, so every rule here is tested without the engine.

#include <cstdint>
#include <functional>
#include <string>

#include "games/510k/rules/K510Variant.h"

namespace K510 {

using TextOf = std::function<std::string(const std::string& key)>;

struct InviteRoom {
    uint32_t roomNumber = 0;
    uint8_t roundIndex = 0;  // 0, 1, 2: 4, 8, 12 rounds
    uint8_t payType = 0;     // 0, 1, 3
    uint32_t rule = 0;
    int present = 0;         // players at the table, the local one too
};

struct InviteText {
    std::string title;
    std::string description;
};

// The invitation's title and description. Each value fills the first "#" left; a value the room
// has none of (an unknown pay type or round index) fills nothing, so the next value takes the mark.
InviteText InviteOf(const Variant& v, const InviteRoom& room, const TextOf& text);
// What the copy button puts on the clipboard: the title, the description and the copy tip.
std::string InviteCopyText(const InviteText& invite, const TextOf& text);

// The battery gauge: which bar picture (1 to 3), its width and the label; none for a level the
// phone could not read (negative).
struct BatteryLook {
    bool shown = false;
    int bar = 0;
    float width = 0;
    std::string label;
};
BatteryLook BatteryOf(int level);

}  // namespace K510
