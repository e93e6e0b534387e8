#pragma once

// The invitation to a gandengyan room: its title, its text and the link a friend opens, built from
// the room's information and the string file's templates.

#include <cstdint>
#include <string>

namespace WBGDY {

struct Invite {
    std::string title, text, link;
};

// titleTemplate: "#" the room number, then "#" the hands (8, or 16 for hand-count choice 1);
// textTemplate: "#" the cap (1, 2 or 3 by rule bits 0x02, 0x04, 0x08, a later bit over an earlier
// one; 3 when no cap bit is set, the room playing to the highest cap).
Invite MakeInvite(const std::string& titleTemplate, const std::string& textTemplate, uint32_t rule, uint8_t handChoice,
                  uint32_t roomNumber, uint32_t userId, const std::string& webBase);

}  // namespace WBGDY
