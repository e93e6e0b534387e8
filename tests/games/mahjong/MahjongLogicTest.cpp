/*
 * Checks the tile codes, hand sorting, tile removal, picture names and win-right word of the
 * mahjong logic. Tables of worked cases pin the edge rules; for sorting and removal, seeded loops
 * then run the logic and the plain versions in mahjong_oracle on copies of the same random hand.
 * The logic edits a hand in place through a pointer and a length, so the tests compare the whole
 * buffer, including the bytes behind the tiles that are left. A refused call has to leave that
 * buffer as it was.
 */
#include "games/mahjong/logic/CChiHuRight.h"
#include "games/mahjong/logic/CGameLogic.h"
#include "tests/games/mahjong/MahjongOracle.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using QXMJ::CChiHuRight;
using QXMJ::CGameLogic;
using Hand = std::vector<std::uint8_t>;

namespace {

CGameLogic& logic() { return *CGameLogic::Instance(); }

struct IndexCase {
    std::uint8_t code;
    std::uint8_t index;
};

TEST(MahjongTileCode, IndexOfEveryKindAndNoneForNonTiles)
{
    // The index is the high nibble times 9 plus the low nibble minus 1, so 0x35 gives 3 * 9 + 5 -
    // 1 = 31. Honours end at 0x37, index 33, and 34 is the answer for a byte that is no tile, such
    // as 0x0A, whose low nibble is above 9.
    const IndexCase cases[] = {
        {0x01, 0},  {0x09, 8},  {0x11, 9},  {0x19, 17}, {0x21, 18}, {0x29, 26}, {0x31, 27}, {0x35, 31},
        {0x37, 33}, {0x00, 34}, {0x0A, 34}, {0x10, 34}, {0x38, 34}, {0x39, 34}, {0x41, 34}, {0xFF, 34},
    };
    for (const auto& c : cases) EXPECT_EQ(logic().SwitchToCardIndex(c.code), c.index) << int(c.code);
    // The colour counts from 1, one more than the high nibble.
    EXPECT_EQ(logic().GetCardColor(0x35), 4);
    EXPECT_EQ(logic().GetCardValue(0x35), 5);
}

TEST(MahjongTileCode, CountsSkipEmptyAndForeignBytesAndClearFirst)
{
    // 0x3A and 0x4F would index past the 34 counts if taken by the formula.
    const Hand hand = {0x01, 0x01, 0x00, 0x3A, 0x37, 0x4F, 0xFF, 0x29};
    std::array<std::uint8_t, 35> counts;
    // The 9s show up in the total if the counts are added to without being cleared. The 35th entry
    // lies behind the 34 counts and has to keep its 9.
    counts.fill(9);
    EXPECT_EQ(logic().SwitchToCardIndex(hand.data(), static_cast<std::uint8_t>(hand.size()), counts.data()), 4);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[33], 1);
    EXPECT_EQ(counts[26], 1);
    int total = 0;
    for (int i = 0; i < 34; ++i) total += counts[i];
    EXPECT_EQ(total, 4);
    EXPECT_EQ(counts[34], 9) << "wrote past the counts";
    // This count leaves out only the zero byte. The foreign 0x3A, 0x4F and 0xFF are included, so
    // eight bytes give 7 where the index counts gave 4.
    EXPECT_EQ(logic().GetCardValidCardCound(hand.data(), static_cast<std::uint8_t>(hand.size())), 7);
}

struct SortCase {
    const char* what;
    Hand hand;
    Hand special;
    std::uint8_t laizi;
    bool ok;
    Hand expected;
};

TEST(MahjongHandOrder, Table)
{
    // A laizi sorts by its code minus 80 and a listed special tile by its code minus 64, lowest
    // first. In the first row 0x12 is both and gets just the laizi key, -62, ahead of 0x11 at -47
    // and 0x35 at -11. In the second row 0x01 gets -63 and so passes the laizi 0x29 at -39.
    const SortCase cases[] = {
        {"laizi, then special tiles, then by code", {0x01, 0x35, 0x11, 0x12}, {0x35, 0x11, 0x12}, 0x12, true,
         {0x12, 0x11, 0x35, 0x01}},
        {"a low pizi sorts before a high laizi (keys taken literally)", {0x29, 0x05, 0x01, 0x35}, {0x35, 0x01, 0x29},
         0x29, true, {0x01, 0x29, 0x35, 0x05}},
        {"suits then honours, copies together", {0x31, 0x21, 0x11, 0x01, 0x21, 0x09}, {}, 0, true,
         {0x01, 0x09, 0x11, 0x21, 0x21, 0x31}},
        {"a pizi of 0 in the list leaves empty bytes at key 0", {0x03, 0x00, 0x35}, {0x35, 0x00}, 0x11, true,
         {0x35, 0x00, 0x03}},
        {"15 tiles are refused and left as they were",
         {0x09, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x19, 0x18, 0x17, 0x16, 0x15, 0x14}, {}, 0, false,
         {0x09, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x19, 0x18, 0x17, 0x16, 0x15, 0x14}},
        {"an empty hand is refused", {}, {}, 0, false, {}},
    };
    for (const auto& c : cases) {
        Hand hand = c.hand;
        EXPECT_EQ(logic().SortCardList(hand.data(), static_cast<std::uint8_t>(hand.size()), c.special, c.laizi), c.ok)
            << c.what;
        EXPECT_EQ(hand, c.expected) << c.what;
    }
}

// Hands drawn mostly from a few kinds so that copies, laizi and special tiles collide often; some
// bytes are no tile at all.
std::uint8_t drawByte(std::mt19937& rng)
{
    static const std::uint8_t common[] = {0x01, 0x05, 0x09, 0x11, 0x12, 0x29, 0x35, 0x36, 0x37, 0x00};
    switch (rng() % 4) {
    case 0: return static_cast<std::uint8_t>(rng());
    case 1: {
        // Colour 3 has seven values instead of nine, so this branch yields real tiles only.
        const std::uint8_t colour = rng() % 4, value = 1 + rng() % (colour == 3 ? 7 : 9);
        return static_cast<std::uint8_t>(colour << 4 | value);
    }
    default: return common[rng() % std::size(common)];
    }
}

TEST(MahjongHandOrder, SameAsAdjacentSwapPassesOnSeededHands)
{
    std::mt19937 rng(20261227);
    for (int round = 0; round < 20000; ++round) {
        // Sizes run from 0 to 15, which brings in the refused sizes 0 and 15 beside the accepted 1
        // to 14.
        const int n = static_cast<int>(rng() % 16);
        Hand hand(n), special(rng() % 5);
        for (auto& t : hand) t = drawByte(rng);
        for (auto& t : special) t = drawByte(rng);
        const std::uint8_t laizi = rng() % 3 == 0 ? 0 : drawByte(rng);
        Hand ours = hand, plain = hand;
        const bool a = logic().SortCardList(ours.data(), static_cast<std::uint8_t>(n), special, laizi);
        const bool b = mahjong_oracle::sortCardList(plain.data(), n, special, laizi);
        ASSERT_EQ(a, b) << "round " << round;
        // Ties between different bytes matter here: a listed 0x41 has key 65 - 64 = 1, the same as
        // a plain 0x01, and the two must stay in hand order.
        ASSERT_EQ(ours, plain) << "round " << round;
    }
}

struct RemoveCase {
    const char* what;
    Hand hand;
    Hand remove;
    bool ok;
    Hand expected;
};

TEST(MahjongRemoveTiles, AllOrNothing)
{
    // In the first row 0x35 takes the copy at position 1 and 0x02 the one at position 2. The other
    // three tiles fill the front, and positions 3 and 4 still hold their old 0x35 and 0x03, so a
    // caller has to shorten its own tile count.
    const RemoveCase cases[] = {
        {"removed tiles leave, the rest packs forward, the tail keeps its bytes", {0x01, 0x35, 0x02, 0x35, 0x03},
         {0x35, 0x02}, true, {0x01, 0x35, 0x03, 0x35, 0x03}},
        {"two copies asked, one held: nothing changes", {0x01, 0x05, 0x09}, {0x05, 0x05}, false, {0x01, 0x05, 0x09}},
        {"one of several missing: nothing changes", {0x35, 0x36, 0x11}, {0x35, 0x36, 0x37}, false, {0x35, 0x36, 0x11}},
        {"a byte that is no tile is never removed", {0x3A, 0x01}, {0x3A}, false, {0x3A, 0x01}},
        {"more than 14 tiles held is refused",
         {0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x04, 0x04, 0x04, 0x05, 0x05, 0x06}, {0x01}, false,
         {0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x04, 0x04, 0x04, 0x05, 0x05, 0x06}},
        {"nothing to remove succeeds", {0x07}, {}, true, {0x07}},
    };
    for (const auto& c : cases) {
        Hand hand = c.hand;
        EXPECT_EQ(logic().RemoveValueCard(hand.data(), static_cast<std::uint8_t>(hand.size()), c.remove.data(),
                                          static_cast<std::uint8_t>(c.remove.size())),
                  c.ok)
            << c.what;
        EXPECT_EQ(hand, c.expected) << c.what;
    }

    Hand one = {0x11, 0x12, 0x11};
    EXPECT_TRUE(logic().RemoveValueCardOne(one.data(), 3, 0x11));
    EXPECT_EQ(one, (Hand{0x12, 0x11, 0x11}));

    Hand all = {0x11, 0x12, 0x11, 0x13};
    EXPECT_EQ(logic().RemoveValueCardAll(all.data(), 4, 0x11), 2);
    EXPECT_EQ(all, (Hand{0x12, 0x13, 0x11, 0x13}));
    // The result is the number of tiles left. The call above removed two and left two, which fits
    // either reading; this one removes nothing and returns 4.
    EXPECT_EQ(logic().RemoveValueCardAll(all.data(), 4, 0x14), 4);
}

TEST(MahjongRemoveTiles, SameAsFirstCopyRemovalOnSeededHands)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        const int n = static_cast<int>(rng() % 16), m = static_cast<int>(rng() % 5);
        Hand hand(n), remove(m);
        for (auto& t : hand) t = drawByte(rng);
        // Drawing about half the requests from the hand lets many removals succeed. The test on n
        // also keeps the modulo from dividing by zero for an empty hand.
        for (auto& t : remove) t = rng() % 2 && n > 0 ? hand[rng() % n] : drawByte(rng);
        Hand ours = hand, plain = hand;
        const bool a = logic().RemoveValueCard(ours.data(), static_cast<std::uint8_t>(n), remove.data(),
                                               static_cast<std::uint8_t>(m));
        const bool b = mahjong_oracle::removeValueCard(plain.data(), n, remove.data(), m);
        ASSERT_EQ(a, b) << "round " << round;
        ASSERT_EQ(ours, plain) << "round " << round;
    }
}

TEST(MahjongTileCode, PictureNames)
{
    const std::string prefix = "GameQXMJ/2/handmah_";
    // The first digit is the high nibble plus 1 and the second is the tile value, so 0x05 becomes
    // 15. A byte that is no tile gives an empty name without the prefix.
    EXPECT_EQ(logic().GetCardImageStr(prefix, 0x05), prefix + "15.png");
    EXPECT_EQ(logic().GetCardImageStr(prefix, 0x35), prefix + "45.png");
    EXPECT_EQ(logic().GetCardImageStr(prefix, 0x29), prefix + "39.png");
    EXPECT_EQ(logic().GetCardImageStr(prefix, 0x00), "");
    EXPECT_EQ(logic().GetCardImageStr(prefix, 0x3A), "");
}

struct RightCase {
    const char* what;
    std::uint32_t start;
    std::uint32_t assigned;
    std::uint32_t stored;
};

TEST(MahjongHuRight, AssignKeepsOnlyRightsOrTheirComplement)
{
    // The top four bits decide: all clear stores the value, all set stores its complement, and a
    // mixture is refused. For example, ~0x400 is 0xFFFFFBFF and is stored as 0x400. The refused
    // rows start from a right other than 0, so that keeping the old word can be told from clearing
    // it.
    const RightCase cases[] = {
        {"a plain right is stored", 0, 0x400, 0x400},
        {"the top nibble set refuses the value", 0x10, 1u << 28, 0x10},
        {"a negated right stores its complement", 0, ~0x400u, 0x400},
        {"a server word with a high flag nibble becomes its complement", 0, 0xF0000041u, 0x0FFFFFBEu},
        {"mixed top nibble is refused", 0x2, 0x70000001u, 0x2},
    };
    for (const auto& c : cases) {
        CChiHuRight r;
        r = c.start;
        r = c.assigned;
        EXPECT_EQ(r.GetRightWord(), c.stored) << c.what;
    }
}

TEST(MahjongHuRight, AndTestsSingleRights)
{
    CChiHuRight r;
    r = 0x10400;
    EXPECT_FALSE((r & 0x400).IsEmpty());
    EXPECT_TRUE((r & 0x800).IsEmpty());
    // An invalid right is in no set, even one that holds every right.
    r = 0x0FFFFFFF;
    EXPECT_TRUE((r & 0xF0000400u).IsEmpty());

    const std::uint32_t words[2] = {0x41, 0x80};
    CChiHuRight s;
    EXPECT_TRUE(s.SetRightData(words, 1));
    EXPECT_EQ(s.GetRightWord(), 0x41u);
    // One word is the accepted length; two are refused and the right stays 0x41. A length of 0
    // succeeds but does not clear the right either.
    EXPECT_FALSE(s.SetRightData(words + 1, 2));
    EXPECT_EQ(s.GetRightWord(), 0x41u);
    EXPECT_TRUE(s.SetRightData(nullptr, 0));
    EXPECT_EQ(s.GetRightWord(), 0x41u);
    EXPECT_TRUE(CChiHuRight().IsEmpty());
}

}  // namespace
