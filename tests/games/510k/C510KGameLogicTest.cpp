#include "games/510k/logic/C510KGameLogic.h"
#include "tests/games/510k/CardText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using QX510k::BYTE;
using QX510k::C510KGameLogic;

struct Switches {
    bool huangshi, wild;
};

C510KGameLogic logicWith(Switches s)
{
    C510KGameLogic l;
    l.m_cbHuangshiOrder = s.huangshi;
    l.m_cbWildJoker = s.wild;
    return l;
}

constexpr Switches kPlain{false, false}, kWild{false, true}, kHs{true, false}, kBoth{true, true};

struct TypeCase {
    Switches sw;
    const char* cards;
    int hold;
    int type;
};

TEST(C510KType, CodesFollowTheSwitches)
{
    const TypeCase cases[] = {
        {kPlain, "W W", 27, 17},       // two big jokers are a bomb, not a pair
        {kHs, "W W", 27, 26},
        {kPlain, "W w", 27, 17},
        {kPlain, "w w", 27, 17},
        {kPlain, "W", 27, 1},
        {kWild, "W", 1, 1},            // a lone joker only as its owner's last card
        {kWild, "W", 5, 0},
        {kWild, "w 70", 27, 2},        // a joker makes a pair of 7s...
        {kWild, "70 w", 27, 2},        // in either order
        {kWild, "T2 W K2", 27, 14},
        {kBoth, "w 70", 27, 0},        // ...but not under the Huangshi order
        {kPlain, "w 70", 27, 0},
        {kPlain, "90 91", 27, 2},
        {kPlain, "K0 T1 52", 27, 13},
        {kPlain, "K2 T2 52", 27, 14},
        {kHs, "K0 T1 52", 27, 24},
        {kHs, "K2 T2 52", 27, 25},
        {kWild, "W K2 T2", 27, 14},
        {kBoth, "W K2 T2", 27, 14},    // a joker 510K keeps 13/14 in either order
        {kWild, "W K2 T1", 27, 13},
        {kWild, "W K2 52", 27, 14},
        {kWild, "W w 50", 27, 14},
        {kWild, "W w 90", 27, 9},
        {kPlain, "Q0 K1 A2", 27, 3},
        {kPlain, "K0 A1 22", 27, 0},   // a 2 is never part of a link
        {kPlain, "30 41 52 63", 27, 3},
        {kPlain, "W w W", 27, 21},
        {kHs, "W w W", 27, 27},
        {kPlain, "W w W w", 27, 23},
        {kHs, "W w W w", 27, 28},
        {kPlain, "90 91 92", 27, 9},
        {kPlain, "90 91 92 93", 27, 10},
        {kPlain, "90 91 92 93 90", 27, 11},
        {kPlain, "90 91 92 93 90 91", 27, 15},
        {kPlain, "90 91 92 93 90 91 92", 27, 18},
        {kPlain, "90 91 92 93 90 91 92 93", 27, 22},
        {kWild, "W 90 91", 27, 9},
        {kWild, "W 90 91 92 93 90", 27, 12},
        {kWild, "W w 90 91 92 93 90", 27, 16},
        {kWild, "W w W 90 91 92 93 90", 27, 19},
        {kPlain, "W 90 91", 27, 0},
        {kPlain, "90 91 80 81 70 71", 27, 6},
        {kPlain, "90 91 80 81", 27, 0},
        {kWild, "W 90 80 60", 27, 3},          // the joker fills the 7
        {kWild, "W 90 91 80 70 71", 27, 6},    // the joker completes the 8s
        {kWild, "W w 90 91 92 80 81", 27, 0},
        {kPlain, "90 81", 27, 0},
        {kPlain, "", 27, 0},
    };
    for (const auto& c : cases) {
        auto l = logicWith(c.sw);
        auto cards = cardsOf(c.cards);
        EXPECT_EQ(l.GetCardType(cards.data(), int(cards.size()), c.hold), c.type)
            << c.cards << " huangshi " << c.sw.huangshi << " wild " << c.sw.wild;
    }
}

TEST(C510KType, RefusesBytesThatAreNotCardsAndOverlongLists)
{
    C510KGameLogic l;
    const char* bad[] = {"#0E", "#50", "#00 90", "#3E #3E #3E", "#10 #10", "W W W"};
    for (const char* b : bad) {
        auto c = cardsOf(b);
        EXPECT_EQ(l.GetCardType(c.data(), int(c.size()), 27), 0) << b;
    }
    std::vector<BYTE> many(C510KGameLogic::m_cbCardData, C510KGameLogic::m_cbCardData + 28);
    EXPECT_EQ(l.GetCardType(many.data(), 28, 28), 0);
    EXPECT_EQ(l.GetCardType(nullptr, 2, 2), 0);
    EXPECT_FALSE(l.CompareCard(many.data(), many.data(), 28, 28, 27, 27));
}

struct CompareCase {
    Switches sw;
    const char* last;
    const char* next;
    bool beats;
};

TEST(C510KCompare, FollowsTheTableRules)
{
    const CompareCase cases[] = {
        {kPlain, "30 41 52 63 73", "90 91 92", true},        // a three beats any straight
        {kPlain, "90 91 92 93 90", "K0 T1 52", true},        // a mixed 510K beats a five...
        {kPlain, "90 91 92 93 90 91", "K0 T1 52", false},    // ...not a six
        {kPlain, "K1 T1 51", "K2 T2 52", true},
        {kPlain, "K2 T2 52", "K1 T1 51", false},
        {kPlain, "K1 T0 50", "K0 T1 52", false},             // mixed 510Ks never beat each other
        {kWild, "W K2 T2", "K2 T2 52", true},                // natural pure over a joker pure of its suit
        {kWild, "K2 T2 52", "W K2 T2", false},
        {kWild, "W K1 T1", "W K2 T2", true},
        {kPlain, "w w", "W w", false},                       // big and small do not beat two small
        {kPlain, "W w", "W W", true},
        {kPlain, "w w", "W W", true},
        {kPlain, "90", "T0", true},
        {kPlain, "T0", "90", false},
        {kPlain, "30 41 52", "40 51 62", true},
        {kPlain, "30 41 52", "40 51 62 73", false},          // straights need equal counts
        {kWild, "W 50 71", "60 71 82", true},                // the joker's straight tops at 7
        {kWild, "W 50 61", "40 51 62", false},               // ...and here at 7 against 6
        {kHs, "K1 T1 51", "K2 T2 52", true},                 // Huangshi: 25 against 25 by the first card
        {kHs, "K0 T1 52", "90 91 92 93 90 91 92 93", false},  // Huangshi 510Ks top every bomb
        {kHs, "W W", "K2 T2 52", false},
        {kHs, "90", "T0", true},
        {kPlain, "90 91 92 93", "T0 T1 T2 T3", true},
        {kPlain, "T0 T1 T2 T3", "90 91 92 93 90", true},
    };
    for (const auto& c : cases) {
        auto l = logicWith(c.sw);
        auto a = cardsOf(c.last), b = cardsOf(c.next);
        EXPECT_EQ(l.CompareCard(a.data(), b.data(), int(a.size()), int(b.size()), 27, 27), c.beats)
            << c.last << " / " << c.next;
    }
}

struct HintCase {
    Switches sw;
    const char* hand;
    const char* last;
    const char* expect;  // "" for no answer
};

TEST(C510KHint, OffersPlaysInTheTableOrder)
{
    const HintCase cases[] = {
        {kPlain, "90 80 81", "70", "90"},                                // singles before split pairs
        {kPlain, "W W 90 91 92 93 40", "80 81", "90 91 92 93"},          // no joker pair, no broken four
        // Nothing ranks above the single: the lowest three, else four, else five, a 510K, a six.
        {kPlain, "70 71 72 30 31 32 33 K0 T1 52", "20", "70 71 72"},
        {kPlain, "30 31 32 33 K0 T1 52 60 61 62 63 60 61", "20", "30 31 32 33"},
        {kPlain, "K0 T1 52 60 61 62 63 60 61", "20", "K0 T1 52"},
        {kPlain, "60 61 62 63 60 61 A0", "20", "60 61 62 63 60 61"},
        {kPlain, "40 30 31", "", "30 31"},
        {kWild, "W 90 30", "80 81", "W 90"},
        {kPlain, "63 71 82 43 50 62", "30 41 52", "43 50 63"},
        {kPlain, "60 61 70 71 80 81 J0 J1 Q0 Q1 K0 K1", "50 51 40 41 30 31", "60 61 70 71 80 81"},
        {kPlain, "W w 60", "K0 K1 K2", "W w"},
        {kPlain, "W W", "w w", "W W"},
        {kPlain, "W w W w", "90 91 92 93 90 91 92 93", "W w W w"},
        {kPlain, "W w W w 90", "W w W w", ""},
        {kPlain, "K3 T3 53 K2 T2 52", "K1 T1 51", "K3 T3 53"},  // the first set aside above suit 1
    };
    for (const auto& c : cases) {
        auto l = logicWith(c.sw);
        auto h = cardsOf(c.hand), t = cardsOf(c.last), e = cardsOf(c.expect);
        QX510k::tagOutCardResult r;
        bool found = l.SearchOutCard(h.data(), int(h.size()), t.data(), int(t.size()), r, 27, 27);
        ASSERT_EQ(found, !e.empty()) << c.hand << " vs " << c.last;
        std::vector<BYTE> got(r.cbResultCard, r.cbResultCard + r.cbCardCount);
        auto rank = [](BYTE x) -> int { return C510KGameLogic::GetCardLogicValue(x); };
        EXPECT_EQ(sortedDesc(got, +rank), sortedDesc(e, +rank)) << c.hand << " vs " << c.last;
    }
}

// Regressions: what the hint offers must beat the table, and a joker-topped pair straight is
// measured by its values, not its cards.
TEST(C510KHint, NeverOffersAPlayThatCannotBeat)
{
    auto l = logicWith(kBoth);
    auto h = cardsOf("W 90 30 40"), t = cardsOf("80 81");
    QX510k::tagOutCardResult r;
    EXPECT_FALSE(l.SearchOutCard(h.data(), 4, t.data(), 2, r, 27, 27));  // a joker pair is no play here

    auto w = logicWith(kWild);
    h = cardsOf("60 61 70 71 80 81 J0 J1 Q0 Q1 K0 K1");
    t = cardsOf("W 70 71 60 50 51");
    ASSERT_TRUE(w.SearchOutCard(h.data(), int(h.size()), t.data(), 6, r, 27, 27));
    std::vector<BYTE> got(r.cbResultCard, r.cbResultCard + r.cbCardCount);
    auto rank = [](BYTE x) -> int { return C510KGameLogic::GetCardLogicValue(x); };
    EXPECT_EQ(sortedDesc(got, +rank), sortedDesc(cardsOf("60 61 70 71 80 81"), +rank));
}

// Every answer holds cards of the hand and beats the last play; a failed search leaves nothing.
TEST(C510KHint, AnswersComeFromTheHandAndBeatTheTable)
{
    std::mt19937 rng(217);
    std::vector<BYTE> deck(C510KGameLogic::m_cbCardData, C510KGameLogic::m_cbCardData + 108);
    const Switches all[] = {kPlain, kWild, kHs, kBoth};
    for (int i = 0; i < 400; ++i) {
        auto l = logicWith(all[i % 4]);
        std::shuffle(deck.begin(), deck.end(), rng);
        int tn = 1 + i % 6;
        std::vector<BYTE> hand(deck.begin(), deck.begin() + 27), last(deck.begin() + 27, deck.begin() + 27 + tn);
        QX510k::tagOutCardResult r;
        std::memset(&r, 0xCD, sizeof(r));
        bool found = l.SearchOutCard(hand.data(), 27, last.data(), tn, r, 27, 27);
        if (!found) {
            EXPECT_EQ(r.cbCardCount, 0);
            EXPECT_TRUE(std::all_of(r.cbResultCard, r.cbResultCard + 27, [](BYTE b) { return b == 0; }));
            continue;
        }
        std::vector<BYTE> left = hand;
        for (int k = 0; k < r.cbCardCount; ++k) {
            auto it = std::find(left.begin(), left.end(), r.cbResultCard[k]);
            ASSERT_NE(it, left.end());
            left.erase(it);
        }
        if (l.GetCardType(last.data(), tn, 27) != 0) {
            EXPECT_TRUE(l.CompareCard(last.data(), r.cbResultCard, tn, r.cbCardCount, 27, 27));
        }
    }
}

TEST(C510KSort, OrdersAndGroups)
{
    auto c = cardsOf("50 K0 W 90 91 30 31 32 33 w K1 92");
    C510KGameLogic::SortCardList(c.data(), int(c.size()), 0);
    EXPECT_EQ(c, cardsOf("W w K1 K0 92 91 90 50 33 32 31 30"));
    C510KGameLogic::SortCardList(c.data(), int(c.size()), 1);
    EXPECT_EQ(c, cardsOf("33 32 31 30 W w 92 91 90 K1 K0 50"));
    c = cardsOf("30 K0 31");
    C510KGameLogic::SortCardList(c.data(), 3, 3);
    EXPECT_EQ(c, cardsOf("31 K0 30"));
    C510KGameLogic::SortCardList(c.data(), 3, 4);
    EXPECT_EQ(c, cardsOf("31 K0 30"));

    QX510k::tagAnalyseResult a;
    c = cardsOf("W w 92 91 90 K1 K0 50");
    C510KGameLogic::AnalysebCardData(c.data(), int(c.size()), a);
    EXPECT_EQ(a.cbGroupCount[0], 3);  // the two jokers rank apart
    EXPECT_EQ(a.cbGroupCount[1], 1);
    EXPECT_EQ(a.cbGroupCount[2], 1);
    EXPECT_EQ(a.cbGroupCards[2][0], 0x29);
}

}  // namespace
