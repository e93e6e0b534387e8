/*
 * Fills the two invitation templates from the room's rule word, hand choice and number, and builds
 * the link with a query carrying the room and user.
 */
#include "games/gandengyan/table/GDYInvite.h"

#include <cstdio>

#include "kit/util/ScriptData.h"

namespace WBGDY {

Invite MakeInvite(const std::string& titleTemplate, const std::string& textTemplate, uint32_t rule, uint8_t handChoice,
                  uint32_t roomNumber, uint32_t userId, const std::string& webBase)
{
    int cap = 3;
    if (rule & 0x02) cap = 1;
    if (rule & 0x04) cap = 2;
    if (rule & 0x08) cap = 3;
    Invite i;
    i.text = utility::fillPlaceholders(textTemplate, {std::to_string(cap)});
    i.title = utility::fillPlaceholders(titleTemplate, {std::to_string(roomNumber), handChoice == 1 ? "16" : "8"});
    // Two ten-digit numbers make 35 characters plus the terminator, so 64 bytes are enough.
    char query[64];
    std::snprintf(query, sizeof query, "roomid=%u&UserID=%u", unsigned(roomNumber), unsigned(userId));
    i.link = webBase + "/mycenterusers/Download.aspx?" + query;
    return i;
}

}  // namespace WBGDY
