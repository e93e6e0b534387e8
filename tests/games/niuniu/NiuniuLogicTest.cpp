/*
 * These tests pin down a five-card niu-niu rules engine, from its search for three cards that sum
 * to a multiple of ten up to hand types, payout multiples, comparison, sorting and dealing.
 * Hand-written tables fix the expected answers first, then one exhaustive run compares the search
 * and the special-hand flags with an independent oracle over the full deck. A card is one byte:
 * the low nibble is the rank 1 to 13, the high nibble the suit 0 to 3, and J, Q and K count ten.
 * Calls go through one shared logic instance, while each test supplies its own output buffers.
 */
#include "games/poker/niuniu/logic/NNGameLogic.h"
#include "tests/games/niuniu/NiuniuOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

using Hand = std::array<std::uint8_t, 5>;
using Marks = std::array<int, 5>;
using Flags = std::array<int, 6>;

NNGameLogic& logic() { return *NNGameLogic::Instance(); }

// The niu number the seat shows: the two unmarked cards, modulo 10, 0 read as 10.
int niuNumber(const Hand& hand, const Marks& marks)
{
    // Call this only after a niu was found: with all marks zero it would add all five cards.
    // Leftovers 3 and 4 give 7, while 5 and 5 sum to 10 and read as 10.
    int sum = 0;
    for (int i = 0; i < 5; ++i) {
        if (!marks[i]) sum += logic().GetCardLogicValue(hand[i]);
    }
    return sum % 10 == 0 ? 10 : sum % 10;
}

// A nonzero mark puts the card in the triple. The number is ignored when hasNiu is 0.
struct OxCase {
    const char* what;
    Hand hand;
    int hasNiu;
    Marks marks;
    int number;
};

TEST(NiuniuNiuSearch, FirstLeftOverPairWins)
{
    // Order decides the marks when several triples fit. In 5 5 K Q J the total is 40, so leaving
    // out K and Q would also work (20 remain), but the pair at positions 0 and 1 is tried first.
    const OxCase cases[] = {
        {"10 J Q 3 4: only the last pair leaves 30", {0x0A, 0x1B, 0x2C, 0x03, 0x34}, 1, {1, 1, 1, 0, 0}, 7},
        {"5 5 K Q J: the first pair already leaves 30", {0x05, 0x15, 0x0D, 0x1C, 0x2B}, 1, {0, 0, 1, 1, 1}, 10},
        {"A 9 10 5 5: A and 9 are left over though other triples fit", {0x01, 0x09, 0x1A, 0x25, 0x35}, 1,
         {0, 0, 1, 1, 1}, 10},
        {"A A 2 2 3: no three sum to ten", {0x01, 0x11, 0x02, 0x12, 0x03}, 0, {0, 0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        Marks marks{};
        EXPECT_EQ(logic().GetOxCard(c.hand.data(), 5, marks.data()), c.hasNiu) << c.what;
        EXPECT_EQ(marks, c.marks) << c.what;
        if (c.hasNiu) {
            EXPECT_EQ(niuNumber(c.hand, marks), c.number) << c.what;
        }
        // Marks are optional: a null pointer must give the same answer.
        EXPECT_EQ(logic().GetOxCard(c.hand.data(), 5, nullptr), c.hasNiu) << c.what << " (no marks)";
    }
}

TEST(NiuniuNiuSearch, ForeignBytesAndLongHandsAnswerNoNiu)
{
    // The first five cards are the niu 7 hand, so the 0 expected below comes from the length
    // alone.
    const std::uint8_t longHand[6] = {0x0A, 0x1B, 0x2C, 0x03, 0x34, 0x01};
    // Rank 14, suit 4 and 0xFF lie outside the deck. The first two hands still hold 10 J Q, a
    // valid triple, so one bad byte has to reject the whole hand.
    const Hand foreign[] = {{0x0A, 0x1B, 0x2C, 0x0E, 0x35}, {0x0A, 0x1B, 0x2C, 0x45, 0x35}, {0xFF, 0, 0, 0, 0}};
    Marks marks{};
    EXPECT_EQ(logic().GetOxCard(longHand, 6, marks.data()), 0);
    for (const auto& h : foreign) EXPECT_EQ(logic().GetOxCard(h.data(), 5, marks.data()), 0);
    EXPECT_EQ(logic().GetOxCard(nullptr, 5, marks.data()), 0);
    EXPECT_EQ(marks, (Marks{}));
    Flags flags{};
    EXPECT_EQ(logic().isSpecialNiu(foreign[0].data(), 5, flags.data()), 0);
    EXPECT_EQ(logic().GetCardType(longHand, 6), 0);
    // Counted by rank, these cards would sum to 40, a multiple of ten, so only the byte 0x45 makes
    // this false.
    EXPECT_FALSE(logic().IsIntValue(foreign[1].data(), 5));
}

struct SpecialCase {
    const char* what;
    Hand hand;
    // Slot order is straight, one colour, five face cards, full house, four of a kind, five small.
    Flags flags;
};

TEST(NiuniuSpecialHands, Table)
{
    const SpecialCase cases[] = {
        {"A 2 3 4 5 is a straight, not five small (sum 15)", {0x01, 0x12, 0x23, 0x34, 0x05}, {1, 0, 0, 0, 0, 0}},
        {"10 J Q K A is no straight: A counts 1 only", {0x0A, 0x1B, 0x2C, 0x3D, 0x01}, {0, 0, 0, 0, 0, 0}},
        {"A A 2 3 3 is five small (sum 10)", {0x01, 0x11, 0x02, 0x03, 0x13}, {0, 0, 0, 0, 0, 1}},
        {"A 2 2 3 4 sums to 12: nothing", {0x01, 0x02, 0x12, 0x03, 0x04}, {0, 0, 0, 0, 0, 0}},
        {"four of a kind is a bomb and no full house", {0x07, 0x17, 0x27, 0x37, 0x03}, {0, 0, 0, 0, 1, 0}},
        {"three and a pair", {0x07, 0x17, 0x27, 0x03, 0x13}, {0, 0, 0, 1, 0, 0}},
        {"one colour and consecutive sets both", {0x27, 0x23, 0x25, 0x24, 0x26}, {1, 1, 0, 0, 0, 0}},
        {"J J J K K: five face cards and a full house", {0x0B, 0x1B, 0x2B, 0x0D, 0x1D}, {0, 0, 1, 1, 0, 0}},
        {"one colour, not consecutive", {0x31, 0x39, 0x3A, 0x3C, 0x33}, {0, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Flags flags{};
        // The return value is 1 however many flags are set; a hand that is both straight and one
        // colour still returns 1, not 2.
        const int any = std::any_of(c.flags.begin(), c.flags.end(), [](int f) { return f != 0; }) ? 1 : 0;
        EXPECT_EQ(logic().isSpecialNiu(c.hand.data(), 5, flags.data()), any) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
    }
    // A short hand or an empty slot is no special hand (no cards at all would be "all face cards").
    const Hand withEmpty = {0x04, 0x03, 0x02, 0x01, 0x00};
    Flags flags{};
    // The bytes 4 3 2 1 0 are consecutive, share a suit and sum to 10, so without the empty-slot
    // check several flags could match.
    EXPECT_EQ(logic().isSpecialNiu(withEmpty.data(), 5, flags.data()), 0);
    EXPECT_EQ(logic().isSpecialNiu(withEmpty.data(), 0, flags.data()), 0);
    EXPECT_EQ(flags, (Flags{}));
}

// Every five-card hand of the deck, in deck order, plus seeded shuffles of each for the order the
// niu search depends on.
TEST(NiuniuDifferential, EveryHandAgreesWithThePlainReading)
{
    const std::uint8_t* deck = NNGameLogic::m_cbCardListData;
    // The fixed seed makes runs repeatable with a given standard library; std::shuffle itself may
    // order cards differently in another one.
    std::mt19937 rng(26);
    long checked = 0;
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            for (int c = b + 1; c < 52; ++c)
                for (int d = c + 1; d < 52; ++d)
                    for (int e = d + 1; e < 52; ++e) {
                        Hand hand = {deck[a], deck[b], deck[c], deck[d], deck[e]};
                        // About one hand in sixteen is shuffled in place and is then checked only
                        // in that order.
                        if (rng() % 16 == 0) std::shuffle(hand.begin(), hand.end(), rng);
                        Marks m1{}, m2{};
                        Flags f1{}, f2{};
                        const int o1 = logic().GetOxCard(hand.data(), 5, m1.data());
                        const int o2 = niuniu_oracle::getOxCard(hand.data(), 5, m2.data());
                        const int s1 = logic().isSpecialNiu(hand.data(), 5, f1.data());
                        const int s2 = niuniu_oracle::isSpecialNiu(hand.data(), 5, f2.data());
                        if (o1 != o2 || m1 != m2 || s1 != s2 || f1 != f2) {
                            ADD_FAILURE() << "hand " << int(hand[0]) << ' ' << int(hand[1]) << ' ' << int(hand[2])
                                          << ' ' << int(hand[3]) << ' ' << int(hand[4]);
                            // Stop at the first mismatch, since a broken rule could otherwise log
                            // a huge number of failures.
                            return;
                        }
                        ++checked;
                    }
    // 52 choose 5, which proves that the nested loops visited each combination once.
    EXPECT_EQ(checked, 2598960);
}

struct TypeCase {
    const char* what;
    Hand hand;
    std::uint8_t type;
    std::uint8_t times;
};

TEST(NiuniuServerRules, TypesAndMultiples)
{
    // Special types outrank the niu number: J J J J Q also leaves J and Q, which would read 10,
    // yet the type is 103. A A 2 3 3 has no niu at all, as its best triple sums to 8, and still
    // pays 8.
    const TypeCase cases[] = {
        {"niu 7", {0x0A, 0x1B, 0x2C, 0x03, 0x34}, 7, 1},
        {"niu 8", {0x0A, 0x1B, 0x2C, 0x03, 0x35}, 8, 2},
        {"niu 9", {0x0A, 0x1B, 0x2C, 0x04, 0x35}, 9, 2},
        {"niuniu", {0x05, 0x15, 0x0D, 0x1C, 0x2B}, 10, 3},
        {"no niu", {0x01, 0x11, 0x02, 0x12, 0x03}, 0, 1},
        {"four of a kind reads 103", {0x0B, 0x1B, 0x2B, 0x3B, 0x1C}, 103, 4},
        {"logic values summing to 10 read 105", {0x01, 0x11, 0x02, 0x03, 0x13}, 105, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logic().GetCardType(c.hand.data(), 5), c.type) << c.what;
        EXPECT_EQ(logic().GetTimes(c.hand.data(), 5), c.times) << c.what;
    }
    // A wrong card count yields 0, distinct from the multiple 1 of a valid hand without niu.
    EXPECT_EQ(logic().GetTimes(cases[0].hand.data(), 4), 0);
    // 10+10+10+3+7 is 40, a multiple of ten; the niu 7 hand below sums to 37.
    EXPECT_TRUE(logic().IsIntValue(std::array<std::uint8_t, 5>{0x0A, 0x1B, 0x2C, 0x03, 0x37}.data(), 5));
    EXPECT_FALSE(logic().IsIntValue(cases[0].hand.data(), 5));
}

TEST(NiuniuServerRules, SortAndCompare)
{
    Hand hand = {0x0B, 0x3D, 0x0A, 0x01, 0x1D};
    logic().SortCardList(hand.data(), 5);
    // Descending by rank, then by suit: K, J and 10 keep their rank order although all count ten,
    // and 0x3D precedes 0x1D.
    EXPECT_EQ(hand, (Hand{0x3D, 0x1D, 0x0B, 0x0A, 0x01}));

    const Hand niu7 = {0x0A, 0x1B, 0x2C, 0x03, 0x34};
    const Hand niu8 = {0x0A, 0x1B, 0x2C, 0x03, 0x35};
    const Hand niu7High = {0x3D, 0x1B, 0x2C, 0x03, 0x24};
    // True means the first hand wins. The two flags say whether each hand has niu and override the
    // cards, so niu 7 beats niu 8 here.
    EXPECT_TRUE(logic().CompareCard(niu7.data(), niu8.data(), 5, true, false));
    EXPECT_FALSE(logic().CompareCard(niu7.data(), niu8.data(), 5, false, true));
    EXPECT_FALSE(logic().CompareCard(niu7.data(), niu8.data(), 5, true, true));
    EXPECT_TRUE(logic().CompareCard(niu8.data(), niu7.data(), 5, true, true));
    // Both hands leave 3 and 4, so the highest card decides: K over Q.
    EXPECT_TRUE(logic().CompareCard(niu7High.data(), niu7.data(), 5, true, true));
    EXPECT_FALSE(logic().CompareCard(niu7.data(), niu7High.data(), 5, true, true));
}

TEST(NiuniuServerRules, DealsDistinctDeckCards)
{
    std::mt19937 rng(5);
    std::array<std::uint8_t, 52> out{};
    logic().RandCardList(out.data(), 52, [&] { return static_cast<unsigned>(rng()); });
    std::array<std::uint8_t, 52> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    // Equality after sorting shows that no card was repeated or lost, and relies on the deck table
    // being in ascending order.
    EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), NNGameLogic::m_cbCardListData));

    // Always drawing the first place: the last remaining card moves into it each time.
    std::array<std::uint8_t, 3> first{};
    logic().RandCardList(first.data(), 3, [] { return 0u; });
    // 0x01 is drawn, 0x3D moves into its place and is drawn next, then 0x3C.
    EXPECT_EQ(first, (std::array<std::uint8_t, 3>{0x01, 0x3D, 0x3C}));

    // Sixty slots leave room for 53 writes, so a missing limit check would show up as changed
    // bytes rather than an overrun.
    std::array<std::uint8_t, 60> tooMany{};
    logic().RandCardList(tooMany.data(), 53, [] { return 0u; });
    EXPECT_EQ(tooMany, (std::array<std::uint8_t, 60>{}));
}

}  // namespace
