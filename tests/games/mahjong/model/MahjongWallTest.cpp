// The wall: how many tiles each kind lays out, where the dice break it, and how it shrinks from the
// front of the draw order as the tiles-left figure falls.

#include <gtest/gtest.h>

#include "games/mahjong/model/QXMJWall.h"

namespace {

using QXMJ::QXMJWall;

TEST(MahjongWall, EveryKindLaysOutItsTiles)
{
    struct Case {
        uint16_t kind;
        int count, perSide, sides;
    };
    for (const Case& c : {Case{360, 120, 30, 4}, Case{362, 120, 30, 4}, Case{365, 120, 30, 4}, Case{367, 120, 30, 4},
                          Case{361, 136, 34, 4}, Case{364, 84, 28, 3}, Case{366, 84, 28, 3}}) {
        SCOPED_TRACE(c.kind);
        QXMJWall wall;
        ASSERT_TRUE(wall.Start(c.kind, 0, 6, 6));
        EXPECT_EQ(wall.count(), c.count);
        EXPECT_EQ(wall.perSide(), c.perSide);
        int shown[4] = {};
        for (int s = 0; s < 4; ++s)
            for (int j = 0; j < QXMJWall::kTilesPerSide; ++j) shown[s] += wall.shown(s, j);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(shown[s], s < c.sides ? c.perSide : 0) << s;
    }
}

// Dice 3 and 4, banker on the right: the banker's side is broken 14 tiles in; its later tiles are
// drawn first and its first 14 last, the other sides in turn between.
TEST(MahjongWall, TheDiceBreakTheBankersSide)
{
    QXMJWall wall;
    ASSERT_TRUE(wall.Start(360, 1, 3, 4));
    const auto& order = wall.order();
    ASSERT_EQ(order.size(), 120u);
    EXPECT_EQ(order[0], (std::pair<int, int>{1, 14}));
    EXPECT_EQ(order[15], (std::pair<int, int>{1, 29}));
    EXPECT_EQ(order[16], (std::pair<int, int>{2, 0}));
    EXPECT_EQ(order[45], (std::pair<int, int>{2, 29}));
    EXPECT_EQ(order[46], (std::pair<int, int>{3, 0}));
    EXPECT_EQ(order[76], (std::pair<int, int>{0, 0}));
    for (int j = 0; j < 14; ++j) EXPECT_EQ(order[std::size_t(106 + j)], (std::pair<int, int>{1, j}));
}

TEST(MahjongWall, TheWallShrinksFromTheFront)
{
    QXMJWall wall;
    ASSERT_TRUE(wall.Start(360, 0, 1, 1));
    wall.SetLeft(118);
    EXPECT_FALSE(wall.shown(0, 4));
    EXPECT_FALSE(wall.shown(0, 5));
    EXPECT_TRUE(wall.shown(0, 6));
    EXPECT_TRUE(wall.shown(0, 3)) << "the banker's first tiles go last";
    wall.SetLeft(0);
    for (int s = 0; s < 4; ++s)
        for (int j = 0; j < QXMJWall::kTilesPerSide; ++j) EXPECT_FALSE(wall.shown(s, j));
    wall.SetLeft(120);
    EXPECT_TRUE(wall.shown(0, 4));
    // Counts past the wall's ends change nothing more.
    wall.SetLeft(500);
    EXPECT_TRUE(wall.shown(3, 29));
    wall.SetLeft(-5);
    EXPECT_FALSE(wall.shown(3, 29));
}

TEST(MahjongWall, DiceOutsideOneToSixLeaveTheWallAsItWas)
{
    QXMJWall wall;
    ASSERT_TRUE(wall.Start(361, 2, 2, 5));
    const auto before = wall.order();
    for (auto [a, b] : {std::pair{0, 0}, {0, 3}, {7, 1}, {3, 9}}) EXPECT_FALSE(wall.Start(360, 0, a, b));
    EXPECT_EQ(wall.order(), before);
    EXPECT_FALSE(wall.shown(-1, 0));
    EXPECT_FALSE(wall.shown(0, 34));
}

}  // namespace
