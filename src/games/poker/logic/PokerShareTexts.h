#pragma once

// The invitation texts of the doudizhu and paodekuai rooms, from their templates (script strings) and
// the room information. A lookup turns a script-string key into its text.

#include "games/poker/logic/ShareMarks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace TestGame {

using TextOf = std::function<std::string(const std::string& key)>;

struct ShareRoom {
    uint32_t roomNumber = 0;
    int payType = 0;
    int roundIndex = 0;  // the room's round-count choice
    uint32_t rule = 0;
    int baseScore = 1;
    int seated = 0;
};

struct ShareText {
    std::string title, body;
};

using Slot = std::optional<std::string>;

// What both tables' invitations share: the title's mark takes the room number; the text's marks take
// the pay type, then the table's own slots, then the players seated and the seats still free (of 3).
ShareText RoomShareText(const std::string& titleKey, const std::string& textKey, const ShareRoom& room,
                        const std::vector<Slot>& tableSlots, const TextOf& text);
// Doudizhu: pay type, hands (6 for choice 0, 12 for choice 2), base score, seated, seats free.
ShareText DDZShareText(const ShareRoom& room, const TextOf& text);
// Paodekuai: pay type, rounds (8, 16, else 4), hand size, 0x80's text, 0x100's text, seated, seats free.
ShareText PDKShareText(const ShareRoom& room, int handSize, const TextOf& text);

}  // namespace TestGame
