// The card counter's counts: a full deck, removals, a reconnect's remaining cards, paodekuai's deck.
#include "games/poker/logic/PokerCardCounts.h"

#include <gtest/gtest.h>

#include <vector>

using TestGame::PokerCardCounts;

namespace {

TEST(PokerCardCounts, Decks)
{
    struct Case {
        bool pdk;
        int decks;
        int value, joker, ace, two;
    };
    // The rows expect two decks to double each count, three decks to hold nothing, and the
    // paodekuai deck to have three aces, one 2 and no jokers.
    const Case cases[] = {
        {false, 1, 4, 1, 4, 4}, {false, 2, 8, 2, 8, 8}, {false, 3, 0, 0, 0, 0}, {true, 1, 4, 0, 3, 1},
    };
    for (const Case& c : cases) {
        PokerCardCounts n(c.pdk);
        n.init(c.decks);
        EXPECT_EQ(n.count(7), c.value);
        EXPECT_EQ(n.count(14), c.joker);
        EXPECT_EQ(n.count(15), c.joker);
        EXPECT_EQ(n.count(1), c.ace);
        EXPECT_EQ(n.count(2), c.two);
        EXPECT_EQ(n.count(0), 0);
        EXPECT_EQ(n.count(16), 0);
    }
}

TEST(PokerCardCounts, RemovalsStopAtZeroAndIgnoreNoCard)
{
    PokerCardCounts n;
    // Five sevens leave a count of four, so the last must stop at zero. 0x00 must change nothing,
    // and 0x4F takes the only card of face 15 while face 14 keeps its one. There is no init call
    // here: a new counter already holds a full deck.
    const std::vector<uint8_t> sevens{0x07, 0x17, 0x27, 0x37, 0x07, 0x00, 0x4F};
    n.remove(sevens.data(), sevens.size());
    EXPECT_EQ(n.count(7), 0);
    EXPECT_EQ(n.count(15), 0);
    EXPECT_EQ(n.count(14), 1);
    // Paodekuai's A and 2 (faces 14 and 15) count as A and 2.
    PokerCardCounts p(true);
    const std::vector<uint8_t> aceTwo{0x0E, 0x0F};
    p.remove(aceTwo.data(), aceTwo.size());
    EXPECT_EQ(p.count(1), 2);
    EXPECT_EQ(p.count(2), 0);
    EXPECT_EQ(p.count(14), 0);
}

TEST(PokerCardCounts, RemainingCardsReplaceTheCounts)
{
    PokerCardCounts n;
    // A face absent from the list must drop to zero, as the 5 does, even though the new counter
    // started with four of them.
    const std::vector<uint8_t> out{0x01, 0x11, 0x4E, 0x0D};
    n.setRemaining(out.data(), out.size());
    EXPECT_EQ(n.count(1), 2);
    EXPECT_EQ(n.count(14), 1);
    EXPECT_EQ(n.count(13), 1);
    EXPECT_EQ(n.count(5), 0);
}

}  // namespace
