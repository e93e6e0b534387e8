/*
 * Checks the zipai card rules against answers written out by hand, from byte conversion and hu-xi
 * to chi search, hand grouping and picture paths. A card is one byte: the low half is the value 1
 * to 10, the high half 0 for small or 1 for big, so a card's other colour is 16 away. countsOf
 * builds the twenty counts the chi rules read, and handOf the twenty-one places the grouping
 * passes read. Take-out and the passes edit what they are given, so their tests compare both the
 * answer and what is left.
 */
#include "games/zipai/logic/DayeZipaiGameLogic.h"
#include "games/zipai/logic/GamePaoHuZiLogic.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

using PaoHuZi::tagChiCardInfo;
using PaoHuZi::tagWeaveItem;
using R = GamePaoHuZiLogic;
using Groups = ZipaiCardRules::CardGroupMap;
using Cards = std::vector<uint8_t>;

namespace {

// The index is used as it comes, so a case may list only real cards. Card 21 is 0x15 and lands on
// place 5 + 10 - 1 = 14.
std::array<uint8_t, 20> countsOf(std::initializer_list<uint8_t> cards)
{
    std::array<uint8_t, 20> counts{};
    for (uint8_t c : cards) ++counts[R::SwitchToCardIndex(c)];
    return counts;
}

// The list may hold at most 21 cards; places after the last one stay 0, which means empty.
std::array<uint8_t, 21> handOf(std::initializer_list<uint8_t> cards)
{
    std::array<uint8_t, 21> hand{};
    std::size_t k = 0;
    for (uint8_t c : cards) hand[k++] = c;
    return hand;
}

// Cards keep the order of their places, so a comparison also checks the order a pass leaves
// behind.
Cards leftIn(const std::array<uint8_t, 21>& hand)
{
    Cards left;
    for (uint8_t c : hand)
        if (c != 0) left.push_back(c);
    return left;
}

Cards row(const uint8_t (&r)[3]) { return {r[0], r[1], r[2]}; }

}  // namespace

// ------------------------------------------------------------------------------------ conversions

TEST(ZipaiCards, IndexAndByteConvertBothWaysAndRejectNonCards)
{
    // The expected index is the low half plus ten times the high half, less one: 17 is 0x11 and
    // gives 1 + 10 - 1 = 10, 26 is 0x1A and gives 10 + 10 - 1 = 19.
    struct Case {
        uint8_t card, index;
    } cases[] = {{1, 0}, {10, 9}, {17, 10}, {18, 11}, {26, 19}};
    for (const auto& c : cases) {
        EXPECT_EQ(R::SwitchToCardIndex(c.card), c.index) << int(c.card);
        EXPECT_EQ(R::SwitchToCardData(c.index), c.card) << int(c.index);
    }
    // Bytes 11-16 would read as big cards and 0 as 255 if the index were computed blindly.
    for (uint8_t bad : {0, 11, 15, 16, 27, 0x21, 0x2A, 0xFF}) {
        // By the same sum 27 and 0x21 would both give 20, one past the last place, so each half of
        // the byte needs its own range check.
        EXPECT_FALSE(R::IsValidCard(bad)) << int(bad);
        EXPECT_EQ(R::SwitchToCardIndex(bad), R::kNoIndex) << int(bad);
    }
    EXPECT_EQ(R::SwitchToCardData(20), 0);
    EXPECT_EQ(R::SwitchToCardData(255), 0);
}

TEST(ZipaiCards, ListCountClearsOldCountsAndSkipsNonCards)
{
    std::array<uint8_t, 20> counts;
    counts.fill(9);
    const uint8_t list[] = {1, 1, 0, 26, 11, 0xFF, 17, 16};
    // The answer is the length of the list, including the four bytes that are not cards; only 1,
    // 1, 26 and 17 are counted.
    EXPECT_EQ(R::SwitchToCardIndex(list, counts), 8);
    std::array<uint8_t, 20> expected{};
    expected[0] = 2, expected[10] = 1, expected[19] = 1;
    EXPECT_EQ(counts, expected);
}

TEST(ZipaiCards, PlaceLookupsIgnoreEmptyPlacesAndNonCards)
{
    // 7 stands at places 0 and 2, and the lookup gives the first. The jiao lookup for 7 seeks 7 +
    // 16 = 23 and finds it at place 1; 3 would need 19, which is missing.
    const auto hand = handOf({7, 23, 7, 3});
    EXPECT_EQ(R::findIndexByValue(7, hand), 0);
    EXPECT_EQ(R::findIndexByValue(0, hand), -1);
    EXPECT_EQ(R::findIndexByValue(9, hand), -1);
    EXPECT_EQ(R::getjiaoCradValue(7, hand), 1);
    EXPECT_EQ(R::getjiaoCradValue(23, hand), 0);
    EXPECT_EQ(R::getjiaoCradValue(3, hand), -1);
    EXPECT_EQ(R::getjiaoCradValue(0, hand), -1);   // 0 + 16 would look for byte 16
    EXPECT_EQ(R::getjiaoCradValue(39, hand), -1);  // 39 - 16 = 23 is in the hand, 39 is no card
}

// ------------------------------------------------------------------------------------ hu-xi

TEST(ZipaiHuXi, BrotherIsTheNextValueInEitherColourAndWraps)
{
    // Only the value counts: 19 is big 3, so small 4 follows it. The low halves of 3 and 0x24 are
    // neighbours too, but 0x24 is no card, so it is refused.
    struct Case {
        uint8_t jiang, centre;
        bool brother;
    } cases[] = {
        {3, 4, true},  {3, 20, true},  {19, 4, true},  {10, 1, true},   {26, 17, true},
        {10, 17, true}, {9, 1, false}, {3, 3, false},  {0, 1, false},   {3, 0, false},
        {11, 1, false}, {3, 0x24, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::IsLpBrother(c.jiang, c.centre), c.brother) << int(c.jiang) << "->" << int(c.centre);
}

TEST(ZipaiHuXi, WeaveValuesFollowKindSizeAndBrother)
{
    // A brother doubles the big values (12 to 24, 9 to 18, 6 to 12, 3 to 6), while the small ones
    // go 9 to 12, 6 to 9, 3 to 6 and 1 to 3. No single factor fits, hence a case for each.
    struct Case {
        const char* what;
        uint8_t jiang;
        tagWeaveItem weave;
        int huxi;
    } cases[] = {
        {"big ti, no jiang", 0, {1, 4, 17, {17, 17, 17, 17}}, 12},
        {"small peng, no jiang", 0, {32, 3, 4, {4, 4, 4, 0}}, 1},
        {"small ti", 5, {1, 4, 3, {3, 3, 3, 3}}, 9},
        {"small ti, brother", 3, {1, 4, 4, {4, 4, 4, 4}}, 12},
        {"big ti, brother", 3, {1, 4, 20, {20, 20, 20, 20}}, 24},
        {"small pao", 0, {2, 4, 6, {6, 6, 6, 6}}, 6},
        {"small pao, brother", 5, {2, 4, 6, {6, 6, 6, 6}}, 9},
        {"big pao", 0, {2, 4, 22, {22, 22, 22, 22}}, 9},
        {"big pao, brother", 21, {2, 4, 22, {22, 22, 22, 22}}, 18},
        {"small wei", 0, {4, 3, 2, {2, 2, 2, 0}}, 3},
        {"big kan, brother", 17, {145, 3, 18, {18, 18, 18, 0}}, 12},
        {"small peng, brother", 3, {32, 3, 4, {4, 4, 4, 0}}, 3},
        {"big peng, brother", 3, {32, 3, 20, {20, 20, 20, 0}}, 6},
        {"wrap 10 -> 1", 10, {4, 3, 1, {1, 1, 1, 0}}, 6},
        {"wrap big 10 -> big 1", 26, {4, 3, 17, {17, 17, 17, 0}}, 12},
        {"9 -> 1 is no brother", 9, {4, 3, 1, {1, 1, 1, 0}}, 3},
        {"jiang not a card", 0x1B, {4, 3, 12, {12, 12, 12, 0}}, 3},
        {"chi 1-2-3", 0, {8, 3, 2, {1, 2, 3, 0}}, 3},
        {"chi stored 3-2-1", 0, {8, 3, 2, {3, 2, 1, 0}}, 0},
        {"big 2-7-10 ignores the jiang", 17, {16, 3, 18, {18, 23, 26, 0}}, 6},
        {"hand 2-7-10", 0, {146, 3, 2, {2, 7, 10, 0}}, 3},
        {"hand 1-2-3 big", 0, {147, 3, 17, {17, 18, 19, 0}}, 6},
        {"chi 4-5-6", 0, {8, 3, 5, {4, 5, 6, 0}}, 0},
        {"unknown kind", 3, {64, 3, 4, {4, 4, 4, 0}}, 0},
        {"empty weave", 3, {0, 0, 0, {0, 0, 0, 0}}, 0},
    };
    // Some cases catch shortcuts. Jiang 0x1B and centre 12 have low halves 11 and 12, which would
    // pass as neighbours without a card check. Big 2-7-10 stays at 6 although its centre 18 is the
    // brother of jiang 17.
    for (const auto& c : cases) EXPECT_EQ(R::GetWeaveHuXi(c.jiang, c.weave), c.huxi) << c.what;
}

TEST(ZipaiRecords, WeaveAndChiLayoutsMatchTheWire)
{
    // The card list starts at offset 3, so the 0 at offset 6 must arrive in cardList[3], even
    // though the count says four.
    const uint8_t bytes[7] = {1, 4, 17, 17, 17, 17, 0};
    tagWeaveItem w;
    std::memcpy(&w, bytes, sizeof w);
    EXPECT_EQ(w.kind, 1);
    EXPECT_EQ(w.cardCount, 4);
    EXPECT_EQ(w.centerCard, 17);
    EXPECT_EQ(w.cardList[3], 0);
    EXPECT_EQ(offsetof(tagChiCardInfo, cardData), 3u);
    EXPECT_TRUE((std::is_same_v<DayeZipai::tagWeaveItem, PaoHuZi::tagWeaveItem>));
}

// ------------------------------------------------------------------------------------ chi search

TEST(ZipaiChi, SearchOffersEveryWayInTheServersOrder)
{
    // The first row of a way takes the eaten card; later rows are bi rows for copies already in
    // the hand. Kind 1 is two small and one big, 2 is one small and two big, 4 is 2-7-10, and 16,
    // 32 and 64 are runs with the card lowest, in the middle and highest.
    struct Entry {
        uint8_t kind;
        std::vector<Cards> rows;
    };
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> hand;
        uint8_t card;
        std::vector<Entry> ways;
    };
    // With 2, 2, 7, 10, 1, 3, 3, 4 in hand and a 2 to eat, the way 2-7-10 spends the 7 and the 10.
    // The two own 2s then go into 2-3-4 and 1-2-3, which makes three rows. If an own copy finds no
    // row, the whole way is dropped, as 4-5-6 is in the second case.
    const Case cases[] = {
        {"a lone own copy eats nothing", {5}, 5, {}},
        {"the 4-5-6 is dropped: its own 5 has no bi", {4, 5, 6, 21}, 5, {{1, {{5, 5, 21}}}}},
        {"a kan of the card blocks every chi", {5, 5, 5, 4, 6, 21}, 5, {}},
        {"jiao with two of the other colour", {21, 21}, 5, {{2, {{5, 21, 21}}}}},
        {"big card with two small", {5, 5}, 21, {{1, {{21, 5, 5}}}}},
        {"2-7-10", {2, 10}, 7, {{4, {{2, 7, 10}}}}},
        {"big 2-7-10 before the run", {18, 23, 24, 25}, 26, {{4, {{18, 23, 26}}}, {64, {{24, 25, 26}}}}},
        {"a place of four gives a card", {4, 4, 4, 4, 6}, 5, {{32, {{4, 5, 6}}}}},
        {"a triple never gives one", {4, 4, 4, 6}, 5, {}},
        {"runs with one bi each",
         {1, 2, 3, 4, 5},
         3,
         {{16, {{3, 4, 5}, {1, 2, 3}}}, {64, {{1, 2, 3}, {3, 4, 5}}}}},
        {"jiao and run, each with its bi",
         {2, 2, 18, 1, 3},
         2,
         {{1, {{2, 2, 18}, {1, 2, 3}}}, {32, {{1, 2, 3}, {2, 2, 18}}}}},
        {"two own copies need two bi rows",
         {2, 2, 7, 10, 1, 3, 3, 4},
         2,
         {{4, {{2, 7, 10}, {2, 3, 4}, {1, 2, 3}}},
          {16, {{2, 3, 4}, {2, 7, 10}, {1, 2, 3}}},
          {32, {{1, 2, 3}, {2, 7, 10}, {2, 3, 4}}}}},
        {"8-9-10 is the highest run", {8, 9, 1, 2}, 10, {{64, {{8, 9, 10}}}}},
    };
    for (const auto& c : cases) {
        const auto counts = countsOf(c.hand);
        tagChiCardInfo out[6];
        // The pattern exposes bytes the search fails to write, both in the ways it returns and in
        // the unused entries after them.
        std::memset(out, 0xAB, sizeof out);
        const uint8_t n = R::GetActionChiCard(counts, c.card, out);
        ASSERT_EQ(n, c.ways.size()) << c.what;
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_EQ(out[k].chiKind, c.ways[k].kind) << c.what << " #" << k;
            EXPECT_EQ(out[k].centerCard, c.card) << c.what;
            ASSERT_EQ(out[k].resultCount, c.ways[k].rows.size()) << c.what << " #" << k;
            for (std::size_t r = 0; r < c.ways[k].rows.size(); ++r)
                EXPECT_EQ(row(out[k].cardData[r]), c.ways[k].rows[r]) << c.what << " #" << k << " row " << r;
        }
        const tagChiCardInfo empty{};
        for (std::size_t k = n; k < 6; ++k) EXPECT_EQ(std::memcmp(&out[k], &empty, sizeof empty), 0) << c.what;
    }
}

TEST(ZipaiChi, BytesThatAreNotCardsGetNoAnswerAndAClearedResult)
{
    // This hand can form runs, so an answer of 0 is due to the byte and not to a lack of cards.
    const auto counts = countsOf({1, 2, 3, 4, 5, 17, 18});
    for (uint8_t bad : {0, 11, 16, 0x21, 0xFF}) {
        tagChiCardInfo out[6];
        std::memset(out, 0xAB, sizeof out);
        EXPECT_EQ(R::GetActionChiCard(counts, bad, out), 0) << int(bad);
        const tagChiCardInfo empty{};
        for (const auto& e : out) EXPECT_EQ(std::memcmp(&e, &empty, sizeof empty), 0);
    }
}

TEST(ZipaiChi, TakeOutRemovesOneCombinationHoldingTheOwnCopy)
{
    // The copy to lay out is already in the hand, so a jiao of kind 1 for small 5 takes two 5s
    // from the counts, where the search takes one. Jiao is tried before runs: 5, 5, 21, 4, 6 gives
    // 5-5-21 and not 4-5-6. Three own copies block the search but not this call.
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> hand;
        uint8_t card;
        uint8_t kind;
        Cards out;
        std::initializer_list<uint8_t> left;
    } cases[] = {
        {"two own and one other", {5, 5, 21, 4, 6}, 5, 1, {5, 5, 21}, {4, 6}},
        {"one own and two other", {5, 21, 21}, 5, 2, {5, 21, 21}, {}},
        {"big own with two small", {21, 5, 5}, 21, 1, {21, 5, 5}, {}},
        {"2-7-10", {2, 7, 10, 7}, 7, 4, {2, 7, 10}, {7}},
        {"run with the card in the middle", {7, 8, 9}, 8, 32, {7, 8, 9}, {}},
        {"a kan of the card still pairs with the other colour", {5, 5, 5, 21}, 5, 1, {5, 5, 21}, {5}},
        {"nothing fits", {5, 9}, 5, 0, {0, 0, 0}, {5, 9}},
        // Without the own copy the second rule would take one of it anyway and wrap its count.
        {"no own copy", {21, 21}, 5, 0, {0, 0, 0}, {21, 21}},
        {"not a card", {5, 21, 21}, 0x15 + 0x20, 0, {0, 0, 0}, {5, 21, 21}},
    };
    for (const auto& c : cases) {
        auto counts = countsOf(c.hand);
        uint8_t out[3] = {0, 0, 0};
        EXPECT_EQ(R::TakeOutChiCard(counts, c.card, out), c.kind) << c.what;
        EXPECT_EQ(row(out), c.out) << c.what;
        EXPECT_EQ(counts, countsOf(c.left)) << c.what;
    }
}

// ------------------------------------------------------------------------------------ hand grouping

TEST(ZipaiGrouping, EachPassTakesItsGroupsInListOrder)
{
    // Groups are numbered from 0 in the order taken. In the named-triple case 18-23-26 and
    // 17-18-19 both need the single 18; the first one gets it, so 19 and 17 are left over.
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> hand;
        Groups (*pass)(ZipaiCardRules::HandList);
        Groups groups;
        Cards left;
    } cases[] = {
        {"di", {5, 5, 5, 5, 20, 20, 20, 20, 3}, &R::getDiCradMap, {{0, {20, 20, 20, 20}}, {1, {5, 5, 5, 5}}}, {3}},
        {"kan, empty places are none", {2, 7, 7, 7}, &R::getKanCradMap, {{0, {7, 7, 7}}}, {2}},
        {"two small 1-2-3", {1, 2, 3, 3, 2, 1, 9}, &R::getShun1232710CradMap, {{0, {1, 2, 3}}, {1, {1, 2, 3}}}, {9}},
        {"named triples in their order",
         {1, 2, 3, 2, 7, 10, 17, 18, 19, 23, 26},
         &R::getShun1232710CradMap,
         {{0, {18, 23, 26}}, {1, {2, 7, 10}}, {2, {1, 2, 3}}},
         {19, 17}},
        {"pairs", {4, 9, 4, 9, 4}, &R::getDuiCradMap, {{0, {9, 9}}, {1, {4, 4}}}, {4}},
        {"runs from the top", {26, 25, 24, 23, 5, 6, 7, 7}, &R::getShunCradMap, {{0, {26, 25, 24}}, {1, {7, 6, 5}}}, {23, 7}},
        // A small 2 and 1 before the empty places are no run of three.
        {"no run with an empty place", {2, 1}, &R::getShunCradMap, {}, {2, 1}},
    };
    for (const auto& c : cases) {
        auto hand = handOf(c.hand);
        EXPECT_EQ(c.pass(hand), c.groups) << c.what;
        // The pass also sorts from high to low: 17 is dealt before 19, yet 19 is left first.
        EXPECT_EQ(leftIn(hand), c.left) << c.what;
    }
}

TEST(ZipaiGrouping, JiaoTakesTheOtherColourOfAPairAndRemovesThePair)
{
    // The pair of 9 takes 9 + 16 = 25 and leaves the map. The pair of 4 would need 20, so it
    // stays, and the entry without cards is passed over. Remaining entries keep their old keys.
    Groups pairs = {{0, {9, 9}}, {1, {4, 4}}, {2, {}}};
    auto hand = handOf({7, 25});
    EXPECT_EQ(R::getmJiaoCradMap(pairs, hand), (Groups{{0, {9, 9, 25}}}));
    EXPECT_EQ(pairs, (Groups{{1, {4, 4}}, {2, {}}}));
    EXPECT_EQ(leftIn(hand), (Cards{7}));
}

TEST(ZipaiGrouping, RunsOfPairsKeepTheWalksBound)
{
    // Three neighbouring pairs hold six cards, so 8, 8, 7, 7, 6, 6 makes 8-7-6 twice. Rising pairs
    // count as well, as 18, 19, 20 show.
    struct Case {
        const char* what;
        Groups pairs;
        Groups groups;
        Groups left;
    } cases[] = {
        {"fewer than three pairs", {{0, {8, 8}}, {1, {7, 7}}}, {}, {{0, {8, 8}}, {1, {7, 7}}}},
        {"falling pairs give the run twice",
         {{0, {8, 8}}, {1, {7, 7}}, {2, {6, 6}}, {3, {3, 3}}},
         {{0, {8, 7, 6}}, {1, {8, 7, 6}}},
         {{3, {3, 3}}}},
        {"an empty entry is passed over",
         {{0, {}}, {1, {18, 18}}, {2, {19, 19}}, {3, {20, 20}}},
         {{0, {18, 19, 20}}, {1, {18, 19, 20}}},
         {{0, {}}}},
        // After the first run the walk has one step left, so 5-4-3 stays as pairs.
        {"the bound shrinks with the pairs taken",
         {{0, {9, 9}}, {1, {8, 8}}, {2, {7, 7}}, {3, {1, 1}}, {4, {5, 5}}, {5, {4, 4}}, {6, {3, 3}}},
         {{0, {9, 8, 7}}, {1, {9, 8, 7}}},
         {{3, {1, 1}}, {4, {5, 5}}, {5, {4, 4}}, {6, {3, 3}}}},
    };
    for (auto c : cases) {
        EXPECT_EQ(R::getShunInDui(c.pairs), c.groups) << c.what;
        EXPECT_EQ(c.pairs, c.left) << c.what;
    }
}

TEST(ZipaiGrouping, RestPutsEachCardBesideItsOtherColour)
{
    // 19 is big 3, so small 3 comes straight after it, ahead of the larger byte 7, which has no
    // partner here.
    auto hand = handOf({19, 3, 7});
    EXPECT_EQ(R::getDuiCrad(hand), (Cards{19, 3, 7}));
    EXPECT_TRUE(leftIn(hand).empty());
    auto named = handOf({1, 3, 2});
    EXPECT_EQ(R::getSpecialshun(named, 1, 2, 3), (Cards{1, 2, 3}));
    EXPECT_TRUE(leftIn(named).empty());
    // All three cards must be found before the first is removed, or a failed call would lose
    // cards.
    auto missing = handOf({1, 3});
    EXPECT_TRUE(R::getSpecialshun(missing, 1, 2, 3).empty());
    EXPECT_EQ(leftIn(missing), (Cards{1, 3}));
}

// ------------------------------------------------------------------------------------ picture paths

TEST(ZipaiPaths, PathsUseEachTablesOwnSkinNumbers)
{
    // Different numbers show which one each path uses. They must be set before the table below,
    // because the paths are built while its entries are initialised.
    GamePaoHuZiLogic::kSkinValueTag = 1;
    GamePaoHuZiLogic::kSkinForegroundTag = 2;
    GamePaoHuZiLogic::kSkinBackgroundTag = 3;
    DayeZipaiGameLogic::kSkinValueTag = 3;
    struct Case {
        std::string path, expected;
    } cases[] = {
        {GamePaoHuZiLogic::getCardPath(true, 18), "GamePaoHuZi/images/skin1/big_card/18.png"},
        {GamePaoHuZiLogic::getCardPath(false, 5), "GamePaoHuZi/images/skin1/small_crad/5.png"},
        {GamePaoHuZiLogic::getsmallCardBgPath1(), "GamePaoHuZi/images/skin2/small_crad/card_bg1.png"},
        {GamePaoHuZiLogic::getsmallCardBgPath2(), "GamePaoHuZi/images/skin3/small_crad/card_bg2.png"},
        {GamePaoHuZiLogic::getbigCardBgPath1(), "GamePaoHuZi/images/skin2/middle_card_bg.png"},
        {GamePaoHuZiLogic::getbigCardBgPath2(), "GamePaoHuZi/images/skin3/middle_card_bg_back.png"},
        {GamePaoHuZiLogic::getbigbigCardBgPath1(), "GamePaoHuZi/images/skin2/card_bg1.png"},
        {GamePaoHuZiLogic::getbigbigCardBgPath2(), "GamePaoHuZi/images/skin3/card_bg2.png"},
        {DayeZipaiGameLogic::getCardPath(true, 26), "GamePaoHuZi/images/skin3/big_card/26.png"},
        {DayeZipaiGameLogic::getbigbigCardBgPath2(), "GamePaoHuZi/images/skin1/card_bg2.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.path, c.expected);
    // These numbers are static and would carry over into later tests in the same process.
    GamePaoHuZiLogic::kSkinForegroundTag = GamePaoHuZiLogic::kSkinBackgroundTag = 1;
    DayeZipaiGameLogic::kSkinValueTag = 1;
    EXPECT_TRUE(DayeZipaiGameLogic::DayeZipaicompare(18, 17));
}
