#include "games/mahjong/model/QXMJReplay.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace QXMJ;

namespace {

using Tiles = std::vector<uint8_t>;


QXMJReplayData Deal(uint32_t kind, int players)
{
    QXMJReplayData d;
    d.kindId = kind;
    d.laizi = 0x05;
    d.pizi = 0x04;
    d.gangFlag = 1;
    for (int i = 0; i < players; ++i)
        d.players.push_back({uint32_t(1001 + i), "", "p", {0x01, 0x01, 0x02, uint8_t(0x11 + i), 0x21, 0x22, 0x23,
                                                          0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x31}});
    return d;
}

datastream Stream(const QXMJReplayData& d)
{
    datastream s;
    d.Write(s);
    return s;
}

TEST(MahjongReplay, TheStreamReadsBackFieldByField)
{
    QXMJReplayData d = Deal(360, 4);
    d.steps = {{3, 0, 0, 0, 0x09}, {4, 0, 0, 0, 0x09}, {2, 1, 0, WIK_PENG, 0x09}};
    d.ruleWord = 0x1002;
    datastream s = Stream(d);
    // The first player entry as it lies in the stream.
    const uint8_t* b = s.data();
    EXPECT_EQ(b[0], 4);                      // i32 n
    EXPECT_EQ(b[4] | b[5] << 8, 1001);       // u32 user id
    EXPECT_EQ(b[8], 0);                      // empty string: length 0 alone
    EXPECT_EQ(b[12], 1);                     // nickname length
    EXPECT_EQ(b[16], 'p');
    EXPECT_EQ(b[17], 14);                    // tile count
    QXMJReplayData back;
    ASSERT_TRUE(back.Read(s));
    EXPECT_EQ(back.players.size(), 4u);
    ASSERT_EQ(back.steps.size(), 3u);
    EXPECT_EQ(back.steps[2].code, WIK_PENG);
    EXPECT_EQ(back.ruleWord, 0x1002u);
    EXPECT_EQ(back.gangFlag, 1);
}

TEST(MahjongReplay, DamagedCountsAreBoundedByTheBytesLeft)
{
    datastream s;
    s.push(std::numeric_limits<int32_t>::max());  // players
    s.push(uint32_t(1)).pushValue(std::string()).pushValue(std::string("x")).push(uint32_t(4000000000u));
    s.push(uint8_t(0x01));
    QXMJReplayData d;
    EXPECT_FALSE(d.Read(s));  // one player, with one tile
    ASSERT_EQ(d.players.size(), 1u);
    EXPECT_EQ(d.players[0].tiles, (Tiles{0x01}));

    datastream steps;
    steps.push(int32_t(0)).push(std::numeric_limits<int32_t>::max());
    QXMJReplayData none;
    none.Read(steps);
    EXPECT_TRUE(none.steps.empty());
}

TEST(MahjongReplay, FewerThanTwoPlayersDoNotStart)
{
    datastream s = Stream(Deal(360, 1));
    QXMJReplay r;
    EXPECT_FALSE(r.Start(s, 1001));
}

TEST(MahjongReplay, TheViewerSitsAtTheBottom)
{
    struct Case {
        uint32_t kind;
        int players;
        uint32_t viewerId;
        std::vector<int> views;  // by chair
    };
    const Case cases[] = {
        {360, 4, 1003, {2, 1, 0, 3}},
        {360, 4, 9999, {0, 3, 2, 1}},  // a stranger watches from chair 0
        {364, 2, 1002, {2, 0}},
        {365, 3, 1001, {0, 3, 1}},
        {365, 4, 1001, {0, 3, 1, -1}},  // the kind's seats decide, not the stream's count
    };
    for (const Case& c : cases) {
        datastream s = Stream(Deal(c.kind, c.players));
        QXMJReplay r;
        ASSERT_TRUE(r.Start(s, c.viewerId));
        for (std::size_t chair = 0; chair < c.views.size(); ++chair)
            EXPECT_EQ(r.viewOfChair(uint16_t(chair)), c.views[chair]) << c.kind << " chair " << chair;
    }
}

TEST(MahjongReplay, StepsPlayTheDealToItsEnd)
{
    QXMJReplayData d = Deal(360, 4);
    d.steps = {
        {3, 0, 0, 0, 0x09},          // chair 0 draws
        {4, 0, 0, 0, 0x11},          // and plays 0x11
        {1, 1, 0, WIK_PENG, 0x11},   // chair 1 is offered a peng (caption only)
        {2, 1, 0, WIK_PENG, 0x11},   // and takes it from chair 0
        {4, 1, 1, 0, 0x35},          // a single-tile gang tile: never in the discards
        {2, 2, 2, WIK_GANG, 0x21},   // a gang of one's own takes no discard
        {9, 0, 0, 0, 0},             // an unknown step changes nothing
        {3, 7, 7, 0, 0x09},          // a chair without a seat is skipped
        {5, 3, 1, 0x02, 0x31},       // chair 3 wins on chair 1's tile
    };
    datastream s = Stream(d);
    QXMJReplay r;
    ASSERT_TRUE(r.Start(s, 1001));
    EXPECT_EQ(r.gangTiles(), (Tiles{0x05, 0x35}));
    EXPECT_EQ(r.percent(), 0);
    while (r.Next()) {
    }
    EXPECT_EQ(r.percent(), 100);
    EXPECT_TRUE(r.ended());
    QXMJSeatModel* s0 = r.seatOfView(0);
    QXMJSeatModel* s1 = r.seatOfView(r.viewOfChair(1));
    EXPECT_TRUE(s0->discards().empty());  // the peng took it
    EXPECT_EQ(s0->handCount(), 13);
    ASSERT_EQ(s1->weaves().size(), 1u);
    EXPECT_TRUE(s1->discards().empty());
    EXPECT_EQ(r.seatOfView(r.viewOfChair(3))->getChiHuCard(), 0x31);
    EXPECT_FALSE(r.Next());
}

TEST(MahjongReplay, SpeedSteps)
{
    QXMJReplay r;
    for (int i = 0; i < 4; ++i) r.Slower();
    EXPECT_DOUBLE_EQ(r.delay(), 4.0);
    for (int i = 0; i < 10; ++i) r.Faster();
    EXPECT_DOUBLE_EQ(r.delay(), 0.5);
}

}  // namespace
