/*
 * Works out display values from plain numbers. InviteOf picks text keys by game and pay type,
 * looks them up through the caller's function and fills the marks in order; InviteCopyText joins
 * its result with a tip. BatteryOf stands apart and maps a charge level to a gauge.
 */
#include "games/510k/model/K510Periphery.h"

#include <cstdio>

#include "kit/util/ScriptData.h"

namespace K510 {

InviteText InviteOf(const Variant& v, const InviteRoom& room, const TextOf& text)
{
    const bool dg = v.game != Game::QX510K;
    InviteText out;
    out.title = utility::fillPlaceholders(
        text(v.game == Game::QX510K ? "510KWeiXinSharTitle" : v.game == Game::DaGong ? "DGWeiXinSharTitle" : "DGWeiXinSharTitle3"),
        {std::to_string(room.roomNumber)});
    const char* pay = room.payType == 0 ? "FZ" : room.payType == 1 ? "AA" : room.payType == 3 ? "DYJ" : nullptr;
    const std::string payText = pay ? text(std::string(dg ? "DGGameType" : "510KGameType") + pay) : std::string();
    const bool huangshi = (room.rule & kRuleHuangshi) != 0;
    const std::string rules = dg ? (huangshi ? "2" : "3") : text(huangshi ? "510KGameType1" : "510KGameType0");
    const std::string rounds = room.roundIndex == 0 ? "4" : room.roundIndex == 1 ? "8" : room.roundIndex == 2 ? "12" : "";
    // Clamped to the range 0 to seats so that the free-seat count below cannot go negative: 5
    // present at 4 seats gives 4 and 0.
    const int present = room.present < 0 ? 0 : room.present > v.seats ? v.seats : room.present;
    out.description = utility::fillPlaceholders(
        text(dg ? "DGPrivateTxt1" : "510KPrivateTxt1"),
        {payText, rules, rounds, room.rule & 0x002 ? "5" : "", room.rule & 0x004 ? "10" : "", room.rule & 0x008 ? "20" : "",
         std::to_string(present), std::to_string(v.seats - present)});
    return out;
}

std::string InviteCopyText(const InviteText& invite, const TextOf& text)
{
    return invite.title + invite.description + text("CopyTips1");
}

BatteryLook BatteryOf(int level)
{
    BatteryLook b;
    if (level < 0) return b;
    b.shown = true;
    // The limits are strict: 40 gives bar 2 and 20 gives bar 1. A level of 100 is 55 wide.
    b.bar = level > 40 ? 3 : level > 20 ? 2 : 1;
    b.width = float(level) * 0.55f;
    b.label = std::to_string(level) + "%";
    return b;
}

}  // namespace K510
