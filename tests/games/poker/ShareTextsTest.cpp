// The share texts fill each "#" with the value of its own place; a value left out leaves its place
// empty and never shifts the later ones.
#include "games/poker/logic/PokerShareTexts.h"

#include <gtest/gtest.h>

#include <map>

using namespace TestGame;

namespace {

std::string Lookup(const std::string& key)
{
    static const std::map<std::string, std::string> texts = {
        {"DDZRoomTitle", "斗地主 房号#"}, {"DDZRoomInfo", "[#][#局][底分#][#人][差#]"},
        {"PDKRoomTitle", "跑得快 #"},     {"PDKRoomInfo", "[#][#局][#张][#][#][#人][差#]"},
        {"RoomTypeFZ", "房主付"},         {"RoomTypeAA", "AA"}, {"RoomTypeDYJ", "大赢家付"},
        {"PDKRoomRule7", "必须管"},       {"PDKRoomRule8", "可不管"},
    };
    auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
}

TEST(ShareMarks, ByPlace)
{
    struct Case {
        const char* text;
        std::vector<std::optional<std::string>> values;
        const char* want;
    };
    const Case cases[] = {
        {"a#b#c", {"1", "2"}, "a1b2c"},
        {"a#b#c", {std::nullopt, "2"}, "ab2c"},
        {"a#b#c#", {"1"}, "a1b#c#"},
        {"a#", {"1", "2", "3"}, "a1"},
        {"", {"1"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FillMarks(c.text, c.values), c.want) << c.text;
}

TEST(ShareTexts, DoudizhuAndPaodekuai)
{
    ShareRoom r;
    r.roomNumber = 123456;
    r.payType = 2;  // no text: its place stays empty
    r.roundIndex = 1;  // no hand count either
    r.baseScore = 3;
    r.seated = 2;
    const ShareText d = DDZShareText(r, Lookup);
    EXPECT_EQ(d.title, "斗地主 房号123456");
    EXPECT_EQ(d.body, "[][局][底分3][2人][差1]");
    r.payType = 3;
    r.roundIndex = 2;
    EXPECT_EQ(DDZShareText(r, Lookup).body, "[大赢家付][12局][底分3][2人][差1]");

    r.payType = 1;
    r.roundIndex = 1;
    r.rule = 0x100;
    const ShareText p = PDKShareText(r, 15, Lookup);
    EXPECT_EQ(p.title, "跑得快 123456");
    EXPECT_EQ(p.body, "[AA][16局][15张][][可不管][2人][差1]");
    r.rule = 0x80;
    r.payType = 7;
    EXPECT_EQ(PDKShareText(r, 16, Lookup).body, "[][16局][16张][必须管][][2人][差1]");
}

}  // namespace
