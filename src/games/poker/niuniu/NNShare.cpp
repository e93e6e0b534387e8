/*
 * Builds a room invitation by filling looked-up templates with values chosen from the rule bits
 * and the pay type, then joins the web base, room and user id into its link.
 */
#include "games/poker/niuniu/NNShare.h"

namespace NUINUI {

std::string FillMarks(const std::string& text, const std::vector<std::string>& values)
{
    std::string out;
    std::size_t k = 0;
    for (char ch : text) {
        if (ch != '#') {
            out += ch;
            continue;
        }
        // The index advances even when the values have run out, so a surplus mark vanishes: "a#b#"
        // with one value "1" gives "a1b".
        if (k < values.size()) out += values[k];
        ++k;
    }
    return out;
}

Invitation MakeInvitation(uint32_t room, uint32_t rule, uint32_t totalRounds, uint8_t payType, uint32_t userId,
                          const std::string& webBase, std::string (*lookup)(const std::string&))
{
    Invitation inv;
    inv.title = FillMarks(lookup("NNWeiXinSharTitle"), {std::to_string(room)});
    const char* pay = payType == 0 ? "NNPayTypeFZ" : payType == 1 ? "NNPayTypeAA" : payType == 3 ? "NNPayTypeDYJ" : nullptr;
    // One banker-mode mark: the first of the modes the rule names.
    const char* banker = (rule & 0x4) ? "NNGameType1" : (rule & 0x40) ? "NNGameType4" : (rule & 0x10) ? "NNGameType5" : nullptr;
    // All five values are passed every time, empty where nothing applies, which keeps the
    // template's positions fixed. Rule 0x50 names NNGameType4, because 0x40 is tested before 0x10.
    inv.text = FillMarks(lookup("NNPrivateTxt1"), {pay ? lookup(pay) : std::string(), banker ? lookup(banker) : std::string(),
                                                   std::to_string(totalRounds), (rule & 0x80) ? "4" : "",
                                                   (rule & 0x100) ? "8" : ""});
    inv.link = webBase + "/mycenterusers/Download.aspx?roomid=" + std::to_string(room) + "&UserID=" + std::to_string(userId);
    return inv;
}

}  // namespace NUINUI
