/*
 * Checks how a rule word and a round's end become the texts, scores and picture paths shown to
 * players. A variant is a game kind plus a word of rule bits, and the same bit can mean different
 * things in kinds 360, 361 and 362. The fixture first loads a small string table, since the
 * expected lines are made of its texts. The result tests then fill a GameEnd, point a ResultInput
 * at it and read the seats BuildRoundResult returns; the GameEnd has to outlive those calls
 * because the input holds just its address.
 */
#include "games/mahjong/model/QXMJRules.h"

#include "kit/util/ScriptData.h"

#include <gtest/gtest.h>

using namespace QXMJ;

namespace {

// Keys resolve to themselves in brackets, so the tests read which lines were chosen and in what order.
class MahjongRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table goes into the shared ScriptData instance before each test, so no test depends
        // on another having run.
        std::string xml = "<s>";
        for (const char* k : {"HSRule1", "HSRule3", "HSRule12", "HSRule2", "DAYE3", "DAYE20", "DAYE21", "DAYE22",
                              "YXRule1", "YXRule26", "HSRule6", "HSRule8", "HSRule9", "HSRule10", "HuRight0", "HuRight1", "HuRight6", "HuRight11",
                              "DayeRight0", "DayeRight6", "DayeRight11", "HuRight13", "SanZhu", "siZhu", "kaikou",
                              "MenQing", "DayeZimo", "DayeFangpao"})
            xml += std::string("<item key=\"") + k + "\">[" + k + "]</item>";
        // The # in these texts is where the count goes: [AnGang#] with two such gangs is expected
        // as [AnGang2].
        for (const char* k : {"AnGang", "MingGang", "LaiziGang", "YangXinLaiziGang", "HongZhongGang", "LiangPai"})
            xml += std::string("<item key=\"") + k + "\">[" + k + "#]</item>";
        // HSRule24 exists but has no text, which is the case the rule-line test needs for a bit
        // that must not add a blank line.
        xml += "<item key=\"HSRule24\"></item></s>";
        ScriptData::Instance()->parseStrings(xml, "test");
    }
};

TEST_F(MahjongRules, ScoresAreWrittenExactlyAndRoundedFirst)
{
    // Values such as 0.29 and 8.2 have no exact binary form: 0.29 * 100 comes out just under 29,
    // and cutting it off would print 0.28. The -0.5 row checks that the sign survives when the
    // whole part is 0.
    const std::pair<double, const char*> cases[] = {
        {2.5, "2.5"},   {2.25, "2.25"}, {3.0, "3"},    {2.3, "2.3"},  {8.2, "8.2"},
        {-6.0, "-6"},   {-0.5, "-0.5"}, {0.0, "0"},    {0.29, "0.29"}, {100.0, "100"}, {-2.3, "-2.3"},
    };
    for (auto [v, text] : cases) EXPECT_EQ(isLastZeroStr(v), text) << v;
}

TEST_F(MahjongRules, RuleLinesFollowTheVariantsOrder)
{
    EXPECT_EQ(RuleLines({360, (1u << 1) | (1u << 12) | (1u << 2)}),
              (std::vector<std::string>{"[HSRule1]", "[HSRule2]", "[HSRule12]"}));
    // Daye's 20 and 21 only in its huang variant.
    EXPECT_EQ(RuleLines({361, (1u << 3) | (1u << 20)}), (std::vector<std::string>{"[DAYE3]"}));
    // Bit 4 in place of bit 3 lets bit 20 through, so three set bits give three lines, where the
    // word above gave one for two bits.
    EXPECT_EQ(RuleLines({361, (1u << 4) | (1u << 20) | (1u << 22)}).size(), 3u);
    EXPECT_TRUE(RuleLines({360, 0}).empty());
    // A bit with an empty text adds no empty line.
    EXPECT_EQ(RuleLines({362, (1u << 1) | (1u << 24)}), (std::vector<std::string>{"[YXRule1]"}));
}

TEST_F(MahjongRules, YangxinCapLines)
{
    struct Case {
        uint32_t rule;
        std::vector<std::string> lines;
    };
    // Bits 8 and 10 give cap lines only together with bit 12; the third row has bits 8 and 9
    // without it and shows no cap. Bit 11 replaces the numbered cap, so the second row drops the
    // 100 line but still keeps the shared line of bit 8. The cap of 60 comes from bit 14 and needs
    // no bit 12.
    const Case cases[] = {
        // Bits 8 to 10 also name the shared Huangshi lines that follow the caps.
        {(1u << 12) | (1u << 8) | (1u << 10), {"100封顶", "400封顶", "[HSRule8]", "[HSRule10]"}},
        {(1u << 12) | (1u << 8) | (1u << 11), {"无封顶", "[HSRule8]"}},
        {(1u << 8) | (1u << 9), {"[HSRule8]", "[HSRule9]"}},
        {(1u << 14) | (1u << 9), {"60封顶", "[HSRule9]"}},
    };
    for (const Case& c : cases) EXPECT_EQ(RuleLines({362, c.rule}), c.lines) << std::hex << c.rule;
}

TEST_F(MahjongRules, BaseScoreOrCapOfTheRuleWord)
{
    struct Case {
        uint16_t kind;
        uint32_t rule;
        double base;
        bool cap;
    };
    // Whether the number is a cap depends on more than the kind: 361 gives a cap of 25 with bit 4
    // but a base score of 0.5 with bit 3.
    const Case cases[] = {
        {360, (1u << 11) | (1u << 12), 200, true},  // the first bit wins
        {360, 1u << 14, 25, true},
        {362, (1u << 6) | (1u << 10), 3, false},    // the last bit wins
        {361, (1u << 4) | (1u << 12) | (1u << 14), 25, true},
        {361, (1u << 3) | (1u << 7), 0.5, false},
        {360, 0, 0, true},                          // nothing named: 0, never the last room's
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoomBaseScore({c.kind, c.rule}), c.base) << c.kind << " " << std::hex << c.rule;
        EXPECT_EQ(BaseScoreIsCap({c.kind, c.rule}), c.cap) << c.kind;
    }
}

TEST_F(MahjongRules, PlayCountShowsTheDealAboutToStart)
{
    EXPECT_EQ(PlayCountText(2, 8, true), "2/8");
    // With false the count moves on by one, from 2 to 3, but stops at the total, so 8 of 8 does
    // not become 9.
    EXPECT_EQ(PlayCountText(2, 8, false), "3/8");
    EXPECT_EQ(PlayCountText(8, 8, false), "8/8");
}

// Builds an end with one winner, whose seat alone has a valid provider. A provider equal to the
// winner means a self-drawn win; another chair means that chair gave the tile.
GameEnd OneWin(uint16_t winner, uint16_t provider, uint32_t rights, std::array<double, 4> scores)
{
    GameEnd e;
    for (uint16_t c = 0; c < 4; ++c) {
        e.seats[c].score = scores[c];
        e.seats[c].provider = kInvalidChair;
    }
    e.seats[winner].provider = provider;
    e.seats[winner].rights = rights;
    return e;
}

TEST_F(MahjongRules, BannerAndWinKinds)
{
    GameEnd e = OneWin(0, 2, 0x02, {6, 0, -6, 0});
    ResultInput in;
    in.variant = {360, 0x1002};
    in.end = &e;
    in.localChair = 0;
    RoundResult r = BuildRoundResult(in);
    EXPECT_EQ(r.banner, 1);
    EXPECT_EQ(r.seats[0].huType, "platform/ExitUi/image/GameEnd/over_jp.png");
    EXPECT_EQ(r.seats[2].huType, "platform/ExitUi/image/GameEnd/over_dp.png");
    EXPECT_EQ(r.seats[1].huType, "");  // a non-winner never reads as self-drawn
    EXPECT_EQ(r.seats[0].info, "[HuRight1]");
    EXPECT_EQ(r.seats[2].score, "-6");

    // Chair 1 neither won nor paid while others did, which has its own banner, 4. Banner 3 below
    // is for a round in which all four scores are 0.
    in.localChair = 1;
    EXPECT_EQ(BuildRoundResult(in).banner, 4);
    GameEnd zero = OneWin(0, 0, 0, {0, 0, 0, 0});
    in.end = &zero;
    EXPECT_EQ(BuildRoundResult(in).banner, 3);
}

TEST_F(MahjongRules, DayeRightsAddTheirWeights)
{
    // 0x841 is 0x800 + 0x40 + 0x01, that is bits 11, 6 and 0, which name the three DayeRight lines
    // expected below.
    GameEnd e = OneWin(0, 0, 0x841, {6, -2, -2, -2});
    ResultInput in;
    in.variant = {361, 1u << 3};
    in.end = &e;
    in.localChair = 0;
    RoundResult r = BuildRoundResult(in);
    // 2 + 4 + 9 from the rights, 1 for the self-drawn line of its own providing entry.
    EXPECT_EQ(r.seats[0].gross, 16);
    EXPECT_EQ(r.seats[0].info, "[DayeRight0][DayeRight6][DayeRight11][DayeZimo]");
}

TEST_F(MahjongRules, GangAndLiangLines)
{
    GameEnd e = OneWin(0, 0, 0x02, {6, -2, -2, -2});
    e.seats[0].anGang = 2;
    e.seats[0].laiZiGang = 1;
    e.seats[0].weaves.push({WIK_LIANG, 0, true, 0});
    ResultInput in;
    in.variant = {360, 1u << 1};
    in.end = &e;
    in.laizi = 0x36;
    in.localChair = 0;
    EXPECT_EQ(BuildRoundResult(in).seats[0].info, "[HuRight1][LiangPai4][LaiziGang1][AnGang2]");
    // The same end reads differently in kind 362: the liang line shows 2 instead of 4, and the
    // laizi gang uses another text.
    in.variant = {362, 0};
    EXPECT_EQ(BuildRoundResult(in).seats[0].info, "[HuRight1][LiangPai2][YangXinLaiziGang1][AnGang2]");
}

TEST_F(MahjongRules, ThreeOpenMeldsAndAClosedHand)
{
    GameEnd e = OneWin(0, 2, 0x10002, {6, 0, -6, 0});
    for (int i = 0; i < 3; ++i) e.seats[0].weaves.push({WIK_PENG, uint8_t(0x11 + i), true, 1});
    ResultInput in;
    in.variant = {360, 0};
    in.end = &e;
    in.localChair = 0;
    EXPECT_EQ(BuildRoundResult(in).seats[0].info, "[HuRight1][SanZhu]");

    // The one meld here is a gang that is not open, so the hand still counts as closed and gets
    // the MenQing line after its gang line.
    GameEnd closed = OneWin(0, 0, 0x10002, {6, -2, -2, -2});
    closed.seats[0].weaves.push({WIK_GANG, 0x11, false, 0});
    closed.seats[0].anGang = 1;
    in.end = &closed;
    EXPECT_EQ(BuildRoundResult(in).seats[0].info, "[HuRight1][AnGang1][MenQing]");
}

TEST_F(MahjongRules, DayeCapMarkMatchesBaseScoresBelowOne)
{
    // A base of 0.5 caps a loser at -4: the test compares rounded cents, not truncated ones.
    GameEnd e = OneWin(0, 0, 0x841, {12, -4, -4, -4});
    ResultInput in;
    in.variant = {361, 1u << 3};
    in.end = &e;
    in.localChair = 0;
    // In cents the base is 50 and each loser's score is -400, eight times the base. Cut to a whole
    // number the base would be 0.
    in.baseScore = 0.5;
    in.holdsWinTile[0] = true;
    RoundResult r = BuildRoundResult(in);
    EXPECT_EQ(r.seats[1].jinding, "platform/ExitUi/image/GameEnd/fengding.png");
}

TEST_F(MahjongRules, BaoPeiMarksThePayer)
{
    // Chair 1 gives the winning tile and pays all 8 points alone, while chairs 2 and 3 stay at 0.
    // Only the payer gets the mark, so chair 2 is checked for an empty one.
    GameEnd e = OneWin(0, 1, 0x02, {8, -8, 0, 0});
    for (int i = 0; i < 3; ++i) e.seats[0].weaves.push({WIK_PENG, uint8_t(0x11 + i), true, 1});
    ResultInput in;
    in.variant = {362, 1u << 1};  // Yangxin 258
    in.end = &e;
    in.localChair = 0;
    in.holdsWinTile[0] = true;
    RoundResult r = BuildRoundResult(in);
    EXPECT_EQ(r.seats[1].jinding, "platform/ExitUi/image/GameEnd/baopei.png");
    EXPECT_EQ(r.seats[2].jinding, "");
}

TEST_F(MahjongRules, GangPlacesAreMarkedByWhatTheyAre)
{
    GameEnd e = OneWin(0, 0, 0, {0, 0, 0, 0});
    ResultInput in;
    in.variant = {360, 0};
    in.end = &e;
    // Five entries give three places: the 0 takes none, and neither does 0x04 behind the laizi.
    // The laizi mark follows the tile's value, so it lands on 0x05 in the third place.
    in.gangTiles = {0x35, 0x36, 0x00, 0x05, 0x04};
    in.laizi = 0x05;
    RoundResult r = BuildRoundResult(in);
    ASSERT_EQ(r.gangPlaces.size(), 3u);
    EXPECT_FALSE(r.gangPlaces[0].laizi);
    EXPECT_FALSE(r.gangPlaces[1].laizi);
    EXPECT_EQ(r.gangPlaces[2].tile, 0x05);
    EXPECT_TRUE(r.gangPlaces[2].laizi);
}

}  // namespace
