// What the zipai results show, from the records alone: hu types and multiplier, the shown player's
// weave columns with their hu-xi and the hu card, and the room's big winners.

#include <gtest/gtest.h>

#include "games/zipai/view/ZipaiRoundResult.h"

namespace PaoHuZi {
namespace {

TEST(ZipaiRoundResult, HuBitsGiveTypesAndTheLastMatchingMultiplier)
{
    struct Case {
        uint32_t bits;
        bool flag;
        std::vector<int> types;
        const char* key;
    };
    const Case cases[] = {
        {0, false, {}, "paohuzi_1"},
        {(1u << 1) | (1u << 15), false, {2}, "paohuzi_2"},
        {1u | (1u << 19), false, {}, "paohuzi_1"},
        {1u | (1u << 19), true, {}, "paohuzi_8"},
        {(1u << 14) | (1u << 16) | (1u << 18), false, {15, 16, 18}, "paohuzi_2"},
        {(1u << 3) | (1u << 20) | (1u << 31), false, {4}, "paohuzi_8"},  // 20 and above add no type
    };
    for (const Case& c : cases) {
        const HuTypeList t = HuTypes(c.bits, c.flag);
        EXPECT_EQ(t.numbers, c.types) << c.bits;
        EXPECT_EQ(t.multiplierKey, c.key) << c.bits;
    }
}

TEST(ZipaiRoundResult, BigWinnersAreTheTopOrTwoEqualAboveAThirdBelowZero)
{
    struct Case {
        std::array<int32_t, 3> totals;
        std::array<bool, 3> marked;
    };
    const Case cases[] = {
        {{10, -5, -5}, {true, false, false}}, {{5, 5, -10}, {true, true, false}}, {{-10, 5, 5}, {false, true, true}},
        {{5, -10, 5}, {true, false, true}},   {{0, 0, 0}, {false, false, false}}, {{5, 5, 0}, {false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(BigWinners(c.totals), c.marked) << c.totals[0] << " " << c.totals[1];
}

tagWeaveItem weave(uint8_t kind, uint8_t centre, std::initializer_list<uint8_t> cards)
{
    tagWeaveItem w{kind, 0, centre, {0, 0, 0, 0}};
    for (uint8_t c : cards) w.cardList[w.cardCount++] = c;
    return w;
}

TEST(ZipaiRoundResult, HandWeavesAreShownAsTheServerGroupedThemAndEveryWeaveCounts)
{
    GameEnd e{};
    e.winner = 1;
    e.huCard = 5;
    e.pairCard = 20;
    // Seven weaves on the table already: the hand's weaves and the pair lie past the shown columns.
    for (int i = 0; i < 7; ++i) e.tableWeaves.push(weave(32, 17 + i, {uint8_t(17 + i), uint8_t(17 + i), uint8_t(17 + i)}));
    e.handWeaves.push(weave(32, 5, {5, 5, 5}));           // the peng the hu card made stays a peng
    e.handWeaves.push(weave(32, 6, {6, 6, 6}));           // any other three of the hand is a kan
    e.handWeaves.push(weave(8, 2, {2, 7, 10}));           // 2-7-10 of the hand
    e.handWeaves.push(weave(8, 3, {3, 4, 5}));            // a run that counts nothing
    const RoundResult r = BuildRoundResult({&e, 0, 0, {}, {}});
    ASSERT_EQ(r.weaves.size(), 12u);
    EXPECT_EQ(r.weaves[7].weave.kind, 32);
    EXPECT_EQ(r.weaves[8].weave.kind, 145);
    EXPECT_EQ(r.weaves[9].weave.kind, 146);
    EXPECT_EQ(r.weaves[10].weave.kind, 0);
    EXPECT_EQ(r.weaves[11].weave.kind, 0);
    EXPECT_EQ(r.weaves[11].weave.cardCount, 2);
    int sum = 0;
    for (const ResultWeave& w : r.weaves) sum += w.huXi;
    EXPECT_EQ(r.huXiTotal, sum);
    EXPECT_GT(r.weaves[8].huXi, 0);  // counted although its column is not shown
    // The hu card is looked for among the shown columns only.
    EXPECT_EQ(r.huColumn, -1);
}

TEST(ZipaiRoundResult, TheHuCardIsMarkedInTheLastShownColumnHoldingItFaceUp)
{
    GameEnd e{};
    e.winner = 2;
    e.huCard = 4;
    e.tableWeaves.push(weave(1, 4, {4, 4, 4, 4}));  // a ti: three of its four face down
    e.handWeaves.push(weave(8, 4, {3, 4, 5}));
    const RoundResult r = BuildRoundResult({&e, 0, 0, {}, {}});
    EXPECT_EQ(r.huColumn, 1);
    EXPECT_EQ(r.huCard, 1);
    EXPECT_EQ(r.weaves[1].markAt, 1);
}

TEST(ZipaiRoundResult, ADrawnRoundShowsTheLocalWeavesAndTheRestOfItsHand)
{
    GameEnd e{};
    e.winner = kInvalidChair;
    for (uint8_t c : {1, 1, 2, 3, 7}) e.hands[0].push(c);
    const RoundResult r = BuildRoundResult({&e, 0, 1, {}, {weave(32, 9, {9, 9, 9})}});
    EXPECT_TRUE(r.drawn);
    EXPECT_TRUE(r.huTypes.empty());
    ASSERT_GE(r.weaves.size(), 2u);
    EXPECT_EQ(r.weaves[0].weave.kind, 32);
    int cards = 0;
    for (std::size_t i = 1; i < r.weaves.size(); ++i) cards += r.weaves[i].weave.cardCount;
    EXPECT_EQ(cards, 5);
    EXPECT_EQ(r.huColumn, -1);
}

}  // namespace
}  // namespace PaoHuZi
