// The numbers and texts around the 510K family's tables: the invitation's fill order, the battery
// gauge, the distance text and which voice clips are kept.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "games/510k/model/K510Periphery.h"

namespace K510 {
namespace {

// Texts with one mark per value, so the test sees which value went where.
std::string textOf(const std::string& key)
{
    // Each "#" stands for one value. Six marks in the description leave spare ones visible when
    // fewer values are filled in.
    static const std::map<std::string, std::string> texts = {
        {"510KWeiXinSharTitle", "510K #"},      {"DGWeiXinSharTitle", "DG #"},       {"DGWeiXinSharTitle3", "DG3 #"},
        {"510KPrivateTxt1", "#|#|#|#|#|#"},     {"DGPrivateTxt1", "#|#|#|#|#|#"},    {"510KGameType0", "daye"},
        {"510KGameType1", "huangshi"},          {"510KGameTypeFZ", "owner"},         {"510KGameTypeAA", "aa"},
        {"510KGameTypeDYJ", "winner"},          {"DGGameTypeFZ", "dg-owner"},        {"DGGameTypeAA", "dg-aa"},
        {"DGGameTypeDYJ", "dg-winner"},         {"CopyTips1", "(tip)"},
    };
    auto it = texts.find(key);
    // An unknown key comes back as itself, so a wrong lookup shows up in the compared text.
    return it == texts.end() ? key : it->second;
}

TEST(K510Invite, EachValueFillsTheNextMarkAndAMissingOneShiftsTheRest)
{
    struct Case {
        const char* name;
        const Variant* v;
        InviteRoom room;
        const char* title;
        const char* description;
    };
    // The room holds its number, round index, pay type, rule bits and a seat count. Round index 0,
    // 1 or 2 gives 4, 8 or 12 rounds. The last two values are the seat count and what remains of
    // the table: 3 and 1 at four seats, 2 and 1 at three. In the row with round index 5 and no
    // rule bits, both rounds and base score drop out, so 4 and 0 move up and two marks stay.
    const Case cases[] = {
        {"510K, owner pays, Huangshi, 8 rounds, base 5", &k510K, {123456, 1, 0, 0x042, 3}, "510K 123456", "owner|huangshi|8|5|3|1"},
        {"510K, Daye, AA, 12 rounds, base 20", &k510K, {7, 2, 1, 0x008, 1}, "510K 7", "aa|daye|12|20|1|3"},
        {"pay type 2: the rules take the first mark, the last stays", &k510K, {7, 0, 2, 0x002, 2}, "510K 7", "daye|4|5|2|2|#"},
        {"no base score and an unknown round index", &k510K, {7, 5, 3, 0, 4}, "510K 7", "winner|daye|4|0|#|#"},
        {"dagong: the wild value", &kDaGong, {9, 0, 0, 0x044, 2}, "DG 9", "dg-owner|2|4|10|2|2"},
        {"three-player dagong: three seats", &kDaGong3R, {9, 0, 1, 0, 2}, "DG3 9", "dg-aa|3|4|2|1|#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InviteText t = InviteOf(*c.v, c.room, textOf);
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(t.description, c.description);
    }
    const InviteText t = InviteOf(k510K, {1, 0, 0, 0, 1}, textOf);
    // The copied text joins title, description and tip with nothing between them.
    EXPECT_EQ(InviteCopyText(t, textOf), t.title + t.description + "(tip)");
}

TEST(K510Battery, TheBarFollowsTheLevelAndAnUnreadLevelChangesNothing)
{
    struct Case {
        int level;
        bool shown;
        int bar;
        float width;
        const char* label;
    };
    // The width is 0.55 per percent, so 41 gives 22.55 and 100 gives 55. The rows sit on both
    // sides of each step: 41 is bar 3 but 40 is bar 2, and 21 is bar 2 but 20 is bar 1. Level 0 is
    // still shown with an empty bar, while -1 hides the gauge.
    for (const Case& c : {Case{100, true, 3, 55.0f, "100%"}, Case{41, true, 3, 22.55f, "41%"}, Case{40, true, 2, 22.0f, "40%"},
                          Case{21, true, 2, 11.55f, "21%"}, Case{20, true, 1, 11.0f, "20%"}, Case{0, true, 1, 0.0f, "0%"},
                          Case{-1, false, 0, 0.0f, ""}}) {
        SCOPED_TRACE(c.level);
        const BatteryLook b = BatteryOf(c.level);
        EXPECT_EQ(b.shown, c.shown);
        EXPECT_EQ(b.bar, c.bar);
        EXPECT_FLOAT_EQ(b.width, c.width);
        EXPECT_EQ(b.label, c.label);
    }
}

}  // namespace
}  // namespace K510
