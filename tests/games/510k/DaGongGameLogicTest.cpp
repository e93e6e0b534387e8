#include "games/510k/logic/DaGong3RGameLogic.h"
#include "games/510k/logic/DaGongGameLogic.h"
#include "tests/games/510k/CardText.h"
#include "tests/games/510k/DaGongTypeOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

namespace {

using DaGong::BYTE;
using Logic = DaGong::CGameLogic;

constexpr std::uint32_t B(int type) { return 1u << type; }

std::uint32_t typeOf(const Logic& l, const std::string& text)
{
    auto c = cardsOf(text);
    return l.GetCardType(c.data(), static_cast<int>(c.size()));
}

struct TypeCase {
    const char* cards;
    std::uint32_t mask;
};

TEST(DaGongType, ReadsEveryTypeTheJokersCanMake)
{
    const TypeCase cases[] = {
        {"90", B(1)},
        {"W", B(1)},
        {"W 70", B(2)},                      // a joker with any card is a pair
        {"90 80", 0},
        {"W w 90", B(3)},                    // two jokers and a card: a triple...
        {"W w 50", B(7)},                    // ...or a pure 510K when the card is a 5, 10 or K
        {"W w W", B(7)},
        {"W K3 T3", B(7)},
        {"W K3 T2", B(6)},
        {"W 93 92", B(3)},
        {"W 93 83", 0},
        {"K3 T2 50", B(6)},
        {"K3 T3 53", B(7)},
        {"93 92 91", B(3)},
        {"W w W w", B(8)},
        {"W 90 91 92", B(8)},                // a joker with three 9s is a bomb of four
        {"W w 90 91", B(8) | B(4)},          // bomb of four, or 10-10-9-9 / 9-9-8-8
        {"W w 90 91 80 81", B(4) | B(5)},    // pair link or triple link: the player declares
        {"90 91 80 81", B(4)},
        {"90 91 92 80 81 82", B(5)},
        {"90 91 80 81 70", 0},
        {"A0 A1 K0 K1", B(4)},
        {"20 21 A0 A1", 0},                  // a 2 is never part of a link
        {"W w W 20", B(8)},
        {"W w W w 20", 0},                   // the fourth joker never stands for a 2
        {"W w W w 20 21", 0},
        {"W w W w 90", B(9)},
        {"W w W w 90 91", B(10) | B(4) | B(5)},
        {"W w 90 91 92 80 81 70 71", B(5)},
        {"90 91 92 93 90 91 92 93", B(12)},
        {"W 90 91 92 93 90 91 92 93", 0},    // nine of one rank is no bomb
        {"", 0},
    };
    Logic l;
    for (const auto& c : cases) EXPECT_EQ(typeOf(l, c.cards), c.mask) << c.cards;
}

TEST(DaGongType, RefusesBytesThatAreNotCardsAndOverlongLists)
{
    Logic l;
    const char* bad[] = {"#0E", "#50", "#00 90", "#3E", "#10", "W W W 90"};  // three big jokers: not two decks
    for (const char* b : bad) EXPECT_EQ(typeOf(l, b), 0u) << b;
    std::vector<BYTE> many(28, 0x09);
    for (int i = 0; i < 28; ++i) many[i] = Logic::m_cbCardData[i];
    EXPECT_EQ(l.GetCardType(many.data(), 28), 0u);
    EXPECT_EQ(l.GetCardType(many.data(), -1), 0u);
    EXPECT_EQ(l.GetCardType(nullptr, 3), 0u);
    // The three-player lists take 40 cards, and no more.
    DaGong3R::CGameLogic l3;
    std::vector<BYTE> link;
    for (int v = 3; v <= 12; ++v)
        for (int s = 0; s < 4; ++s) link.push_back(static_cast<BYTE>((s << 4) | v));
    EXPECT_EQ(l3.GetCardType(link.data(), 36), 0u);
    link.push_back(0x4F);
    EXPECT_EQ(l3.GetCardType(link.data(), 41), 0u);
}

TEST(DaGongType, DoesNotDependOnTheOrderOfTheCards)
{
    Logic l;
    auto c = cardsOf("K3 W T3");
    EXPECT_EQ(l.GetCardType(c.data(), 3), B(7));
    c = cardsOf("80 W 90 81 w 91");
    EXPECT_EQ(l.GetCardType(c.data(), 6), B(4) | B(5));
}

struct CompareCase {
    const char* last;
    const char* next;
    int declared;
    BYTE wild;
    bool beats;
};

TEST(DaGongCompare, FollowsTheTableRules)
{
    const CompareCase cases[] = {
        {"K2 T2 52", "W w W", 0, 3, true},   // three jokers play as the pure 510K of suit 3
        {"K3 T3 53", "W w W", 0, 3, false},
        {"A0 A1 A2 A3", "W w W w", 0, 3, true},  // four jokers play as four 2s
        {"20 21 22 23", "W w W w", 0, 3, false},
        {"40", "W", 0, 3, false},             // wild value 3: a lone joker beats no single
        {"30", "W", 0, 3, false},
        {"W", "40", 0, 3, true},
        {"W", "A0", 0, 2, false},             // wild value 2: it beats every single but a 2
        {"K0", "W", 0, 2, true},
        {"20", "W", 0, 2, false},
        {"W w", "40 41", 0, 3, true},
        {"90 91 80 81", "K0 T1 52", 0, 3, true},   // a mixed 510K beats links and triples...
        {"90 91 92", "K0 T1 52", 0, 3, true},
        {"K1 T0 50", "K0 T1 52", 0, 3, false},     // ...but never another 510K or a bomb
        {"K2 T2 52", "K0 T1 53", 0, 3, false},
        {"40 41 42 43", "K0 T1 52", 0, 3, false},
        {"40 41 42 43", "K0 T0 50", 0, 3, false},  // a pure 510K loses to every bomb
        {"K1 T1 51", "K2 T2 52", 0, 3, true},
        {"K2 T2 52", "K2 T2 52", 0, 3, false},
        {"W w 90 91 80 81", "T0 T1 90 91 80 81", 4, 3, false},  // declared a pair link topped by 10
        {"W w 90 91 80 81", "J0 J1 T0 T1 90 91", 4, 3, true},
        {"W w 90 91 80 81", "T0 T1 T2 90 91 92", 5, 3, true},   // declared a triple link topped by 9
        {"W w 90 91 80 81", "J0 J1 T0 T1 90 91", 5, 3, false},
        {"W 90 91 92", "T0 T1 T2 T3", 0, 3, true},  // a joker with three 9s loses to four 10s
        {"T0 T1 T2 T3", "W 90 91 92", 0, 3, false},
        {"90 91 80 81", "T0 T1 90 91 80 81", 0, 3, false},  // equal types, other counts
        {"90 91", "T0 T1", 0, 3, true},
        {"90 91", "W T1", 0, 3, true},
        {"40 41 42 43", "30 31 32 33 30", 0, 3, true},
        {"#0E", "90", 0, 3, false},
    };
    for (const auto& c : cases) {
        Logic l;
        l.m_cbWildValueCard = c.wild;
        auto a = cardsOf(c.last), b = cardsOf(c.next);
        EXPECT_EQ(l.CompareCard(a.data(), b.data(), int(a.size()), int(b.size()), c.declared), c.beats)
            << c.last << " / " << c.next;
    }
}

TEST(DaGongCompare, RemembersTheTypeOfTheLastPlay)
{
    Logic l;
    auto a = cardsOf("W w 90 91 80 81"), b = cardsOf("J0 J1 T0 T1 90 91");
    l.CompareCard(a.data(), b.data(), 6, 6, 5);
    EXPECT_EQ(l.m_cbCompareType, DaGong::CT_THREE_LINK);
    l.CompareCard(a.data(), b.data(), 6, 6, 4);
    EXPECT_EQ(l.m_cbCompareType, DaGong::CT_DOUBLE_LINK);
}

struct HintCase {
    const char* hand;
    const char* last;
    int declared;
    const char* expect;  // "" for no answer
};

TEST(DaGongHint, OffersPlaysInTheTableOrder)
{
    const HintCase cases[] = {
        {"90 80 81", "70", 0, "90"},                         // runs of one card before split pairs
        {"T0 T1 90 91 J0 J1", "90 91 80 81", 4, "T0 T1 90 91"},
        {"J0 J1 J2 J3 T0 T1 T2 W", "90 91 92 93", 0, "W T0 T1 T2"},  // the joker bomb ranks lower
        {"J0 J1 J2 J3 T0 T1 T2 T3 W", "90 91 92 93", 0, "T0 T1 T2 T3"},
        {"40 30 31", "", 0, "30 31"},                        // a lead: the lowest rank whole
        {"40 41 W 60", "50 51", 0, "W 60"},
        {"K0 T1 52 60", "90 91 92", 0, "K0 T1 52"},
        {"60 61 62", "90 91 92", 0, ""},
    };
    for (const auto& c : cases) {
        Logic l;
        auto h = cardsOf(c.hand), t = cardsOf(c.last), e = cardsOf(c.expect);
        DaGong::tagOutCardResult r;
        bool found = l.SearchOutCard(h.data(), int(h.size()), t.data(), int(t.size()), r, c.declared);
        ASSERT_EQ(found, !e.empty()) << c.hand << " vs " << c.last;
        std::vector<BYTE> got(r.cbResultCard, r.cbResultCard + r.cbCardCount);
        auto rank = [](BYTE x) -> int { return Logic::GetCardLogicValue(x); };
        EXPECT_EQ(sortedDesc(got, +rank), sortedDesc(e, +rank)) << c.hand << " vs " << c.last;
    }
}

TEST(DaGongHint, AFailedSearchLeavesNoCards)
{
    Logic l;
    DaGong::tagOutCardResult r;
    const char* hands[] = {"60 61 62", "#0E 90", "#51"};
    for (const char* hand : hands) {
        std::memset(&r, 0xAB, sizeof(r));
        auto h = cardsOf(hand), t = cardsOf("90 91 92");
        EXPECT_FALSE(l.SearchOutCard(h.data(), int(h.size()), t.data(), 3, r, 0)) << hand;
        EXPECT_EQ(r.cbCardCount, 0);
        EXPECT_TRUE(std::all_of(r.cbResultCard, r.cbResultCard + 27, [](BYTE b) { return b == 0; }));
    }
}

TEST(DaGongSort, GroupOrderPutsBombsThenJokersThenThreesPairsSingles)
{
    auto c = cardsOf("50 K0 W 90 91 30 31 32 33 w K1 92");
    Logic::SortCardList(c.data(), int(c.size()), 1);
    EXPECT_EQ(c, cardsOf("33 32 31 30 W w 92 91 90 K1 K0 50"));
    c = cardsOf("30 K0 31");
    Logic::SortCardList(c.data(), 3, 3);
    EXPECT_EQ(c, cardsOf("31 K0 30"));
}

// ---------------------------------------------------------------------------------------------
// The counting mask against the plain substitution of every joker value.

template <int L>
void expectSame(DaGongTypeOracle<L>& oracle, DaGong::DaGongLogicCore<L>& logic, const std::vector<BYTE>& cards)
{
    int n = static_cast<int>(cards.size());
    ASSERT_EQ(logic.GetCardType(cards.data(), n), oracle.GetCardType(cards.data(), n)) << [&] {
        std::string s;
        for (BYTE b : cards) s += std::to_string(b) + " ";
        return s;
    }();
}

// Every multiset of `naturals` faces (suits by copy) with the given jokers.
void everySelection(int naturals, int jokers, const std::function<void(const std::vector<BYTE>&)>& visit)
{
    std::vector<int> faces(naturals, 1);
    while (true) {
        std::vector<BYTE> cards;
        int copy[14] = {};
        for (int f : faces) cards.push_back(static_cast<BYTE>(((copy[f]++ % 4) << 4) | f));
        for (int j = 0; j < jokers; ++j) cards.push_back(j % 2 ? 0x4E : 0x4F);
        visit(cards);
        int i = naturals - 1;
        while (i >= 0 && faces[i] == 13) --i;
        if (i < 0) break;
        ++faces[i];
        for (int k = i + 1; k < naturals; ++k) faces[k] = faces[i];
    }
}

TEST(DaGongTypeDifferential, ExhaustiveOnShortSelections)
{
    DaGongTypeOracle<27> oracle;
    Logic logic;
    const struct { int n, jokers; } spaces[] = {
        {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {4, 2}, {5, 2}, {6, 2}, {5, 3}, {6, 3}, {5, 4},
    };
    for (auto s : spaces)
        everySelection(s.n - s.jokers, s.jokers, [&](const std::vector<BYTE>& c) { expectSame(oracle, logic, c); });
}

// Hands near a link or a bomb, with some cards turned to jokers and now and then one card moved:
// random deals alone almost never land on a type.
std::vector<BYTE> nearType(std::mt19937& rng, int maxCount, int jokers)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<BYTE> cards;
    int shape = pick(0, 3);
    if (shape == 0) {  // random deal
        std::vector<BYTE> deck(Logic::m_cbCardData, Logic::m_cbCardData + 108);
        deck.erase(std::remove_if(deck.begin(), deck.end(), [](BYTE b) { return b == 0x4E || b == 0x4F; }), deck.end());
        std::shuffle(deck.begin(), deck.end(), rng);
        cards.assign(deck.begin(), deck.begin() + pick(4, maxCount) - jokers);
    } else if (shape == 3) {  // a bomb, perhaps of 2s
        int face = pick(1, 13);
        int n = pick(std::max(4, jokers + 1), 8);
        for (int i = 0; i < n - jokers; ++i) cards.push_back(static_cast<BYTE>(((i % 4) << 4) | face));
    } else {  // a pair or triple link
        int g = shape == 1 ? 2 : 3;
        int len = pick(2, std::min(12, maxCount / g));
        int low = pick(3, 14 - len + 1);
        for (int r = low; r < low + len; ++r)
            for (int k = 0; k < g; ++k) cards.push_back(static_cast<BYTE>(((k % 4) << 4) | (r == 14 ? 1 : r)));
        std::shuffle(cards.begin(), cards.end(), rng);
        cards.resize(std::max<int>(1, int(cards.size()) - jokers));
        if (pick(0, 2) == 0) cards[0] = static_cast<BYTE>((cards[0] & 0xF0) | pick(1, 13));
    }
    for (int j = 0; j < jokers; ++j) cards.push_back(j % 2 ? 0x4E : 0x4F);
    if (int(cards.size()) > maxCount) cards.resize(maxCount);
    std::shuffle(cards.begin(), cards.end(), rng);
    return cards;
}

bool validDeckList(const std::vector<BYTE>& c)
{
    int seen[256] = {};
    for (BYTE b : c)
        if (++seen[b] > 2) return false;
    return true;
}

TEST(DaGongTypeDifferential, SeededHandsUpToTheLargestDeal)
{
    DaGongTypeOracle<27> oracle;
    Logic logic;
    std::mt19937 rng(510);
    const struct { int jokers, count, maxCards; } plan[] = {{1, 1500, 27}, {2, 1500, 27}, {3, 300, 27}, {4, 40, 27}, {4, 150, 12}};
    for (auto p : plan)
        for (int i = 0; i < p.count; ++i) {
            auto c = nearType(rng, p.maxCards, p.jokers);
            if (!validDeckList(c)) continue;
            expectSame(oracle, logic, c);
        }
}

TEST(DaGongTypeDifferential, ThreePlayerListsUpToForty)
{
    DaGongTypeOracle<40> oracle;
    DaGong3R::CGameLogic logic;
    std::mt19937 rng(253);
    for (int i = 0; i < 300; ++i) {
        auto c = nearType(rng, 40, 1 + i % 3);
        if (!validDeckList(c)) continue;
        expectSame(oracle, logic, c);
    }
}

// The hint search gives the same answers over the plain mask, since it only ever asks for types.
TEST(DaGongTypeDifferential, HintSearchAgreesWithThePlainReading)
{
    DaGongTypeOracle<27> oracle;
    Logic logic;
    std::mt19937 rng(251);
    std::vector<BYTE> deck(Logic::m_cbCardData, Logic::m_cbCardData + 108);
    int typed = 0;
    for (int i = 0; i < 300; ++i) {
        std::shuffle(deck.begin(), deck.end(), rng);
        std::vector<BYTE> hand(deck.begin(), deck.begin() + 20);
        for (int j = 0; j < i % 3; ++j) hand.push_back(j ? 0x4E : 0x4F);
        auto last = nearType(rng, 8, i % 4);
        if (!validDeckList(last) || !validDeckList(hand)) continue;
        typed += logic.GetCardType(last.data(), int(last.size())) != 0;
        DaGong::tagOutCardResult a, b;
        bool fa = logic.SearchOutCard(hand.data(), int(hand.size()), last.data(), int(last.size()), a, 4 + i % 2);
        bool fb = oracle.SearchOutCard(hand.data(), int(hand.size()), last.data(), int(last.size()), b, 4 + i % 2);
        ASSERT_EQ(fa, fb);
        ASSERT_EQ(0, std::memcmp(&a, &b, sizeof(a)));
    }
    EXPECT_GT(typed, 50);  // the sample must reach real plays, not only leads
}

// Every answer holds cards of the hand and beats the last play as declared.
TEST(DaGongHint, AnswersComeFromTheHandAndBeatTheTable)
{
    std::mt19937 rng(253);
    std::vector<BYTE> deck(Logic::m_cbCardData, Logic::m_cbCardData + 108);
    for (int i = 0; i < 400; ++i) {
        Logic l;
        l.m_cbWildValueCard = i % 2 ? 0x02 : 0x03;
        std::shuffle(deck.begin(), deck.end(), rng);
        std::vector<BYTE> hand(deck.begin(), deck.begin() + 27);
        auto last = nearType(rng, 8, i % 3);
        if (!validDeckList(last)) continue;
        const int declared = 4 + i % 2;
        DaGong::tagOutCardResult r;
        if (!l.SearchOutCard(hand.data(), 27, last.data(), int(last.size()), r, declared)) continue;
        std::vector<BYTE> left = hand;
        for (int k = 0; k < r.cbCardCount; ++k) {
            auto it = std::find(left.begin(), left.end(), r.cbResultCard[k]);
            ASSERT_NE(it, left.end());
            left.erase(it);
        }
        if (l.GetCardType(last.data(), int(last.size())) != 0) {
            EXPECT_TRUE(l.CompareCard(last.data(), r.cbResultCard, int(last.size()), r.cbCardCount, declared));
        }
    }
}

}  // namespace
