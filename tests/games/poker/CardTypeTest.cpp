/*
 * Checks the type mask, in which bit k says that a selection can be read as type k, along with the
 * card values and mask helpers used with it. The tables pair a written hand and a wild face with
 * the exact mask expected, and one parameterised test runs them through several card orders. The
 * remaining tests cover single values, substitute cards, answers to a turn and input that must be
 * refused. Each case or test that needs the logic builds its own, and the wild face is set before
 * a type is asked for.
 */
#include "games/poker/logic/DDZGameLogic.h"
#include "tests/games/poker/TestCards.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace TestGame;
using pokertest::Cards;

namespace {

constexpr unsigned Bit(int k) { return 1u << k; }

struct TypeCase {
    const char* cards;
    int wildFace;  // 0: no wild card this hand
    unsigned mask;
};

class CardType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(CardType, MaskOfEveryOrder)
{
    const TypeCase& c = GetParam();
    DDZGameLogic logic;
    logic.SetLaiZiCard(static_cast<BYTE>(c.wildFace));
    auto cards = Cards(c.cards, c.wildFace);
    // next_permutation stops after the last ascending order, so starting unsorted would skip some.
    // Six cards give at most 720 orders; a longer hand is checked in sorted order only.
    std::sort(cards.begin(), cards.end());
    // Every order of the selection reads the same: the hand row and the table pass different orders.
    do {
        EXPECT_EQ(logic.GetCardType(cards.data(), static_cast<BYTE>(cards.size())), c.mask)
            << c.cards << " as " << pokertest::Names(cards);
    } while (cards.size() <= 6 && std::next_permutation(cards.begin(), cards.end()));
}

// Chains end at the ace, so J Q K A 2 has no type. Two threes with 5 5 give bit 7, the pair
// counting as two loose cards, while bit 8 needs one pair per three.
INSTANTIATE_TEST_SUITE_P(Shapes, CardType, ::testing::Values(
    TypeCase{"3", 0, Bit(1)},
    TypeCase{"3 4 5 6 7", 0, Bit(4)},
    TypeCase{"10 J Q K A", 0, Bit(4)},
    TypeCase{"J Q K A 2", 0, 0},
    TypeCase{"3 4 5 6", 0, 0},
    TypeCase{"3 3 4 4", 0, 0},
    TypeCase{"3 3 4 4 5 5", 0, Bit(5)},
    TypeCase{"3 3 3 4 4 4", 0, Bit(6)},
    TypeCase{"3 3 3 5 5 5", 0, 0},
    TypeCase{"3 3 3 4 4 4 5 6", 0, Bit(7)},
    TypeCase{"3 3 3 4 4 4 5 5 6 6", 0, Bit(8)},
    TypeCase{"3 3 3 4 4 4 5 5", 0, Bit(7)},
    TypeCase{"2 2 2 3", 0, Bit(7)},
    TypeCase{"2 2 2 A A A", 0, 0},
    TypeCase{"4 4 4 4 5 6", 0, Bit(9)},
    TypeCase{"4 4 4 4 5 5", 0, Bit(9)},
    TypeCase{"4 4 4 4 5 5 6 6", 0, Bit(10)},
    TypeCase{"4 4 4 4 5 5 5 5", 0, 0},
    TypeCase{"7 7 7 7", 0, Bit(12)}));

// A mask can hold several bits: in 7 7 7 w the wild card as a 7 makes a four (bit 11), and as
// another face a loose card (bit 7). Wild cards alone are read as they stand, so four of them give
// bit 13 and three give bit 3.
INSTANTIATE_TEST_SUITE_P(WildCards, CardType, ::testing::Values(
    TypeCase{"w w w w", 5, Bit(13)},
    TypeCase{"7 7 7 w", 5, Bit(7) | Bit(11)},
    TypeCase{"7 7 7 7", 5, Bit(12)},
    TypeCase{"w w w", 5, Bit(3)},
    TypeCase{"7 w w w w", 5, Bit(4) | Bit(8)},
    TypeCase{"w w", 5, Bit(2)},
    TypeCase{"w 2", 5, Bit(2)},
    TypeCase{"w 3", 5, Bit(2)},
    TypeCase{"w sj", 5, 0},
    TypeCase{"w bj", 5, 0},  // the hand row's order puts the wild card first: still no pair
    TypeCase{"sj bj", 5, Bit(14)},
    TypeCase{"sj bj", 0, Bit(14)},
    TypeCase{"sj 3", 0, 0},
    TypeCase{"9 10 J Q w", 5, Bit(4)},
    TypeCase{"J Q K A w", 5, Bit(4)},
    TypeCase{"2 w w w w", 5, Bit(8)},  // no straight holds a 2
    TypeCase{"3 3 3 w 8 8", 5, Bit(9)}));

struct ValueCase {
    BYTE card;
    BYTE value;
};

TEST(CardValues, LogicValueTable)
{
    // A and 2 rank above K and below both jokers, and colour 5 cards rank like the ordinary card
    // of their face.
    const ValueCase cases[] = {{0x01, 14}, {0x02, 15}, {0x4E, 16}, {0x4F, 17}, {0x0D, 13},
                               {0x03, 3},  {0x52, 15}, {0x51, 14}, {0x5D, 13}, {0x00, 0}};
    DDZGameLogic logic;
    for (const auto& c : cases) EXPECT_EQ(logic.GetCardLogicValue(c.card), c.value) << int(c.card);
}

TEST(CardValues, SubstituteCards)
{
    DDZGameLogic logic;
    // The step moves along logic values and the result has colour 5: Q is 12, plus 2 is 14, which
    // is the ace, 0x51. A joker with step 0 comes back unchanged.
    EXPECT_EQ(logic.GetRandomCard(0x0C, 2), 0x51);
    EXPECT_EQ(logic.GetRandomCard(0x0D, 0), 0x5D);
    EXPECT_EQ(logic.GetRandomCard(0x4F, 0), 0x4F);
    EXPECT_EQ(logic.GetRandomCard(0x01, 0), 0x51);
    EXPECT_EQ(logic.GetRandomCard(0x02, 0), 0x52);
    EXPECT_EQ(logic.GetRandomCard(0x00, 4), 0x57);
}

struct BigTypeCase {
    unsigned mask;
    BYTE turn;
    unsigned allowed;
};

TEST(TypeMasks, AnswersToATurn)
{
    // Turn 0 keeps the whole mask. Turn 4 keeps 4 and also 12, turn 12 drops 11 but keeps 12 or
    // 13, and nothing here answers 14.
    const BigTypeCase cases[] = {
        {Bit(4) | Bit(12), 4, Bit(4) | Bit(12)},
        {Bit(11) | Bit(12), 12, Bit(12)},
        {Bit(14), 0, Bit(14)},
        {Bit(1) | Bit(2) | Bit(11), 0, Bit(1) | Bit(2) | Bit(11)},
        {Bit(2) | Bit(7), 7, Bit(7)},
        {Bit(7) | Bit(13), 12, Bit(13)},
        {Bit(9), 14, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TestGameLogic::GetBigType(c.mask, c.turn), c.allowed) << c.mask << "/" << int(c.turn);
    // Type 0 empties the mask, while 40, beyond the bits of the mask, must leave it as it was.
    EXPECT_EQ(TestGameLogic::TransListToInt(Bit(3), 0), 0u);
    EXPECT_EQ(TestGameLogic::TransListToInt(Bit(3), 5), Bit(3) | Bit(5));
    EXPECT_EQ(TestGameLogic::TransListToInt(Bit(3), 40), Bit(3));
    EXPECT_EQ(TestGameLogic::GetMaxType(Bit(2) | Bit(11)), 11);
    EXPECT_EQ(TestGameLogic::GetMaxType(0), 0);
    EXPECT_EQ(TestGameLogic::GetSameType(Bit(2) | Bit(7), Bit(7) | Bit(1)), 7);
    // A shared type 12 is reported as 0, so a zero result does not prove that the two masks have
    // nothing in common.
    EXPECT_EQ(TestGameLogic::GetSameType(Bit(12), Bit(12)), 0);
}

TEST(CardType, BytesThatAreNotAHandHaveNoType)
{
    DDZGameLogic logic;
    logic.SetLaiZiCard(0x05);
    const std::vector<std::vector<BYTE>> bad = {
        {0x00, 0x03, 0x04},             // no card
        {0x0E, 0x0E, 0x0E},             // face 14 of a suit
        {0x53, 0x54, 0x55, 0x56, 0x57}, // substitute cards are shown, never played
        {0x4D},                         // colour 4 that is no joker
        {0x40, 0x41},
        {0x05, 0x05, 0x05, 0x05, 0x05, 0x03}, // more wild cards than a deck holds
    };
    for (const auto& b : bad) EXPECT_EQ(logic.GetCardType(b.data(), static_cast<BYTE>(b.size())), 0u);
    std::vector<BYTE> many(21, 0x03);
    EXPECT_EQ(logic.GetCardType(many.data(), 21), 0u);
    EXPECT_EQ(logic.GetCardType(nullptr, 5), 0u);
    // The length is far beyond the 21 bytes held, so it must be refused before the cards are read.
    EXPECT_EQ(logic.GetCardType(many.data(), 255), 0u);
}

TEST(CardType, OnlyTypeIgnoresTheWildCard)
{
    DDZGameLogic logic;
    logic.SetLaiZiCard(0x05);
    auto c = Cards("7 7 7 5");
    // With 5 wild these cards could also form a four, yet only the three with one card is
    // expected. The wild face must still be set afterwards.
    EXPECT_EQ(logic.GetCardOnlyType(c.data(), 4), CT_THREE_TAKE_ONE);
    EXPECT_EQ(logic.GetLaiZiCard(), 0x05);
}

}  // namespace
