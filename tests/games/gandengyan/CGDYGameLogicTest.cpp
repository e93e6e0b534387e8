#include "games/gandengyan/logic/CGDYGameLogic.h"
#include "tests/games/gandengyan/GDYOracle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using WBGDY::CGDYGameLogic;
using WBGDY::tagSouCardResult;
using Bytes = std::vector<std::uint8_t>;

// "5 5 3 X": faces 3-9, T J Q K, A, 2; X the small joker, D the big one. The n-th card of a face
// gets colour n, so repeated faces are distinct cards; 3s are wild.
Bytes C(const std::string& text)
{
    Bytes out;
    int seen[16] = {};
    for (char ch : text) {
        int face = 0;
        if (ch >= '3' && ch <= '9') face = ch - '0';
        else if (ch == '2') face = 2;
        else if (ch == 'A') face = 1;
        else if (ch == 'T') face = 10;
        else if (ch == 'J') face = 11;
        else if (ch == 'Q') face = 12;
        else if (ch == 'K') face = 13;
        else if (ch == 'X') { out.push_back(0x4E); continue; }
        else if (ch == 'D') { out.push_back(0x4F); continue; }
        else continue;
        out.push_back(static_cast<std::uint8_t>((seen[face]++ % 4) << 4 | face));
    }
    return out;
}

// Substituted values as a play sends them: 3-13, 1 for A, 2 for 2, 0x4E / 0x4F.
Bytes Values(std::initializer_list<int> logic)
{
    Bytes out;
    for (int v : logic) out.push_back(CGDYGameLogic::CardLogicValueToCardValue(static_cast<std::uint8_t>(v)));
    return out;
}

CGDYGameLogic& L() { return *CGDYGameLogic::Instance(); }

struct HardRule {
    explicit HardRule(bool on) { L().m_cbHardBombRule = on ? 0x40 : 0; }
    ~HardRule() { L().m_cbHardBombRule = 0; }
};

TEST(CGDYGameLogic, ValuesAndWildCards)
{
    EXPECT_EQ(CGDYGameLogic::GetCardLogicValue(0x01), 14);
    EXPECT_EQ(CGDYGameLogic::GetCardLogicValue(0x32), 15);
    EXPECT_EQ(CGDYGameLogic::GetCardLogicValue(0x2D), 13);
    EXPECT_EQ(CGDYGameLogic::GetCardLogicValue(0x4E), 16);
    EXPECT_EQ(CGDYGameLogic::GetCardLogicValue(0x4F), 17);
    EXPECT_EQ(CGDYGameLogic::CardLogicValueToCardValue(14), 0x01);
    EXPECT_EQ(CGDYGameLogic::CardLogicValueToCardValue(15), 0x02);
    EXPECT_EQ(CGDYGameLogic::CardLogicValueToCardValue(16), 0x4E);
    EXPECT_EQ(CGDYGameLogic::CardLogicValueToCardValue(99), 0x4F);
    const Bytes deck(CGDYGameLogic::m_cbCardData, CGDYGameLogic::m_cbCardData + 54);
    EXPECT_EQ(L().getLaiziNum(deck.data(), deck.size()), 6);
    EXPECT_EQ(L().IsWangNum(deck.data(), deck.size()), 2);
    const Bytes buffer = {0x05, 0, 0x4F, 0x50, 0x4E, 0};
    EXPECT_EQ(L().CountUserCard(buffer.data(), buffer.size()), 3);
}

struct TypeCase {
    const char* cards;
    Bytes types;  // every type, in the order listed; the first is GetCardType's answer
};

TEST(CGDYGameLogic, TypesOfAPlay)
{
    const TypeCase cases[] = {
        {"5", {1}},
        {"3", {1}},
        {"X", {}},  // a joker alone is no single
        {"X D", {9}},
        {"D X", {9}},
        {"3 X", {}},  // a 3 with a joker is no pair
        {"3 3", {2}},
        {"5 3", {2}},
        {"2 X", {2}},
        {"5 6", {}},
        {"3 3 5", {4, 3}},  // a straight 3-4-5 and a three of 5s
        {"5 6 7", {4}},
        {"3 3 3", {3}},
        {"3 3 X", {}},
        {"K A 2", {}},  // a straight never holds a 2
        {"Q K A", {4}},
        {"3 3 3 3", {8}},
        {"3 3 3 X", {}},
        {"5 5 5 3", {7}},
        {"5 5 5 5", {8}},
        {"5 5 3 3", {7, 5}},
        {"2 2 2 X", {7}},  // a soft bomb of 2s
        {"5 6 7 8", {4}},
        {"5 5 6 6", {5}},
        {"5 6 3 8", {4}},
        {"5 5 6 6 7 7", {5}},
        {"5 5 5 6 6 6", {6}},
        {"5 5 5 X 6 6", {6}},
        {"T J Q K A", {4}},
        {"J Q K A 2", {}},
        {"5 6 3 X D 3", {4, 5, 6}},  // all three shapes from one set
        {"5 5 6 X 3 D", {5, 6}},
        {"5 5 5 6", {}},
    };
    for (const auto& c : cases) {
        const Bytes cards = C(c.cards);
        std::vector<std::uint8_t> types;
        L().GetCardType(cards.data(), cards.size(), types);
        EXPECT_EQ(types, c.types) << c.cards;
        EXPECT_EQ(L().GetCardType(cards.data(), cards.size()), c.types.empty() ? 0 : c.types.front()) << c.cards;
    }
}

struct ReadingCase {
    std::uint8_t start;
    std::uint8_t type;
    const char* cards;
    std::vector<Bytes> readings;
};

TEST(CGDYGameLogic, ReadingsOfAPlayWithWildCards)
{
    const ReadingCase cases[] = {
        // every placement of the straight, lowest first, then the three of 5s from its own type
        {0, 4, "3 3 5", {Values({3, 4, 5}), Values({4, 5, 6}), Values({5, 6, 7})}},
        {0, 3, "3 3 5", {Values({5, 5, 5})}},
        // answering a straight that starts at 4: only the placement from 5
        {4, 4, "7 8 3", {}},
        {4, 4, "5 6 3", {Values({5, 6, 7})}},
        {4, 4, "9 8 7", {C("9 8 7")}},  // no wild card: the cards themselves, the server judges
        {0, 9, "X D", {{0x4E, 0x4F, 0, 0}}},
        {0, 8, "3 3 3 3", {C("3 3 3 3")}},
        {0, 7, "5 5 3 X", {Values({5, 5, 5, 5})}},
        {0, 2, "X 2", {Values({15, 15})}},
        {0, 1, "X", {{0x4E}}},  // a lone joker played as the last card
        {0, 5, "Q Q 3 X", {Values({11, 11, 12, 12}), Values({12, 12, 13, 13})}},
        {12, 5, "K K A 3", {Values({13, 13, 14, 14})}},
        {0, 2, "5 6", {C("5 6")}},
    };
    for (const auto& c : cases) {
        const Bytes cards = C(c.cards);
        EXPECT_EQ(L().CardTypeToCardValue(c.start, c.type, cards.data(), cards.size()), c.readings)
            << c.cards << " as " << int(c.type) << " from " << int(c.start);
    }
}

struct GreatCase {
    Bytes last;
    std::uint8_t type;
    bool hard;
    Bytes allowed;
    std::uint8_t start;
};

TEST(CGDYGameLogic, AnswerTypesOfALastPlay)
{
    const GreatCase cases[] = {
        {Values({9}), 1, false, {1, 8, 7, 9}, 0},
        {Values({15}), 1, false, {8, 7, 9}, 0},
        {Values({15, 15}), 2, false, {8, 7, 9}, 0},
        {Values({4, 5, 6}), 4, false, {4, 8, 7, 9}, 4},
        {Values({12, 13, 14}), 4, false, {8, 7, 9}, 12},  // Q-K-A cannot be topped by a straight
        {Values({12, 12, 13, 13}), 5, false, {5, 8, 7, 9}, 12},
        {Values({15, 15, 15, 15}), 7, false, {8, 9}, 0},
        {Values({7, 7, 7, 7}), 8, false, {8, 7, 9}, 0},
        {Values({7, 7, 7, 7}), 8, true, {8, 9}, 0},
        {Values({15, 15, 15, 15}), 8, false, {9}, 0},
        {{0x4E, 0x4F}, 9, false, {}, 0},
        {Values({7}), 0, false, {9}, 0},
    };
    for (const auto& c : cases) {
        HardRule rule(c.hard);
        std::vector<std::uint8_t> allowed;
        EXPECT_EQ(L().GetCardGreat(c.last.data(), c.last.size(), c.type, allowed), c.start) << int(c.type);
        EXPECT_EQ(allowed, c.allowed) << int(c.type);
    }
}

struct HintCase {
    const char* hand;
    Bytes last;
    std::uint8_t type;
    bool hard;
    const char* answer;  // "" for no answer
};

TEST(CGDYGameLogic, HintSearch)
{
    const HintCase cases[] = {
        {"K T T 9 4", Values({9}), 1, false, "T"},         // exactly one higher
        {"K J 2 4", Values({9}), 1, false, "2"},           // else a 2
        {"K J 4", Values({9}), 1, false, ""},
        {"T 3 5", Values({9, 9}), 2, false, "T 3"},        // the first wild card completes it
        {"X T", Values({9, 9}), 2, false, "T X"},
        {"2 2 5", Values({14, 14}), 2, false, "2 2"},
        {"2 3 5", Values({15, 15}), 2, false, ""},         // a pair of 2s is topped by bombs only
        {"8 7 6 3 X", Values({4, 5, 6}), 4, false, "7 6 3"},
        {"K K A A 9", Values({12, 12, 13, 13}), 5, false, "K K A A"},
        {"A A 3 3", Values({12, 12, 13, 13}), 5, false, "A A 3 3"},
        {"3 3 X D", Values({12, 12, 13, 13}), 5, false, "X D"},  // no run of wild cards alone
        // bombs against a bomb of 7s
        {"8 8 8 3 9 9 9 9", Values({7, 7, 7, 7}), 8, false, "8 8 8 3"},
        {"8 8 8 3 9 9 9 9", Values({7, 7, 7, 7}), 8, true, "9 9 9 9"},
        {"9 9 9 3 X D", Values({7, 7, 7, 7}), 8, true, "X D"},
        {"9 9 9 3 6 6 6 6", Values({7, 7, 7, 7}), 8, true, ""},
        // with the rule set a soft bomb is topped by any hard bomb, even a low one
        {"4 4 4 4 9 9 9 3", Values({8, 8, 8, 8}), 7, true, "9 9 9 3"},
        {"4 4 4 4 8 8 3", Values({8, 8, 8, 8}), 7, true, "4 4 4 4"},
        {"4 4 4 4 8 8 3", Values({8, 8, 8, 8}), 7, false, ""},
        {"5 3 3 3 3", Values({9}), 1, false, "5 3 3 3"},    // soft bombs come first
        {"3 3 3 3", Values({9}), 1, false, "3 3 3 3"},
        // no answer leaves nothing behind: the single joker of a failed king bomb, the one
        // natural of a failed pair
        {"X 5 6", Values({9, 9}), 2, false, ""},
        {"T 4 5", Values({9, 9}), 2, false, ""},
        {"K Q", Values({0x4E, 0x4F}), 9, false, ""},
    };
    for (const auto& c : cases) {
        HardRule rule(c.hard);
        const Bytes hand = C(c.hand);
        tagSouCardResult r;
        std::memset(&r, 0xAA, sizeof(r));
        const auto ok = L().SouHandCard(hand.data(), hand.size(), c.last.data(), c.last.size(), c.type, r);
        const Bytes want = C(c.answer);
        EXPECT_EQ(ok, want.empty() ? 0 : 1) << c.hand;
        EXPECT_EQ(Bytes(r.cbResultCard, r.cbResultCard + std::min<int>(r.cbCardCount, 27)), want) << c.hand;
    }
}

TEST(CGDYGameLogic, ForeignBytesAndOversizedSelectionsGiveNothing)
{
    const Bytes bad[] = {{0x00}, {0x0E}, {0x4D}, {0x51, 0x52, 0x53}, {0x05, 0x15, 0x60}, Bytes(28, 0x05)};
    const Bytes hand = C("5 5 6 7 8 9 3 X D");
    for (const auto& b : bad) {
        std::vector<std::uint8_t> types;
        L().GetCardType(b.data(), b.size(), types);
        EXPECT_TRUE(types.empty());
        EXPECT_EQ(L().GetCardType(b.data(), b.size()), 0);
        EXPECT_TRUE(L().CardTypeToCardValue(0, 4, b.data(), b.size()).empty());
        EXPECT_EQ(L().GetCardGreat(b.data(), b.size(), 4, types), 0);
        EXPECT_TRUE(types.empty());
        tagSouCardResult r;
        EXPECT_EQ(L().SouHandCard(hand.data(), hand.size(), b.data(), b.size(), 1, r), 0);
        EXPECT_EQ(r.cbCardCount, 0);
        EXPECT_EQ(L().SouHandCard(b.data(), b.size(), hand.data(), 1, 1, r), 0);
        EXPECT_EQ(r.cbCardCount, 0);
        EXPECT_EQ(L().isSingle_link(b.data(), b.size(), 3), 0);
    }
}

// Every ordered selection of up to three cards from a pool holding each face, a second natural
// and all six wild cards: types and readings against the plain reading.
TEST(CGDYGameLogic, ShortSelectionsAgreeWithThePlainReading)
{
    const Bytes pool = {0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                        0x0D, 0x15, 0x03, 0x13, 0x23, 0x33, 0x4E, 0x4F};
    std::vector<Bytes> sel;
    for (auto a : pool) {
        sel.push_back({a});
        for (auto b : pool) {
            sel.push_back({a, b});
            for (auto c : pool) sel.push_back({a, b, c});
        }
    }
    for (const auto& s : sel) {
        std::vector<std::uint8_t> types;
        L().GetCardType(s.data(), s.size(), types);
        ASSERT_EQ(types, gdy_oracle::Types(s));
        for (std::uint8_t type = 1; type <= 9; ++type)
            for (std::uint8_t start : {0, 3, 4, 9, 12})
                ASSERT_EQ(L().CardTypeToCardValue(start, type, s.data(), s.size()), gdy_oracle::Readings(start, type, s));
    }
}

// Random hands of up to 27 cards against last plays built the way the table builds them (a
// selection, its type and one of its readings), with the bomb rule off and on.
TEST(CGDYGameLogic, HintsAgreeWithThePlainReading)
{
    Bytes deck(CGDYGameLogic::m_cbCardData, CGDYGameLogic::m_cbCardData + 54);
    std::mt19937 rng(7101);
    int answered = 0;
    for (int round = 0; round < 4000; ++round) {
        std::shuffle(deck.begin(), deck.end(), rng);
        const std::size_t hn = 1 + rng() % 27, pn = 1 + rng() % 12;
        const Bytes hand(deck.begin(), deck.begin() + hn);
        const Bytes play(deck.begin() + 27, deck.begin() + 27 + pn);
        std::vector<std::uint8_t> types;
        L().GetCardType(play.data(), play.size(), types);
        ASSERT_EQ(types, gdy_oracle::Types(play));
        types.push_back(static_cast<std::uint8_t>(rng() % 10));  // and a type the play does not have
        for (auto type : types) {
            const auto readings = L().CardTypeToCardValue(0, type, play.data(), play.size());
            ASSERT_EQ(readings, gdy_oracle::Readings(0, type, play));
            const Bytes last = readings.empty() ? play : readings[rng() % readings.size()];
            const std::size_t lastCount = type == 9 ? 2 : std::min(last.size(), play.size());
            for (bool hard : {false, true}) {
                HardRule rule(hard);
                tagSouCardResult r;
                Bytes plain;
                const auto a = L().SouHandCard(hand.data(), hand.size(), last.data(), lastCount, type, r);
                const auto b = gdy_oracle::Hint(hand, Bytes(last.begin(), last.begin() + lastCount), type, hard, plain);
                ASSERT_EQ(a, b) << "round " << round;
                ASSERT_EQ(Bytes(r.cbResultCard, r.cbResultCard + r.cbCardCount), plain) << "round " << round;
                answered += a;
                std::vector<std::uint8_t> allowed, plainAllowed;
                const auto s = L().GetCardGreat(last.data(), lastCount, type, allowed);
                ASSERT_EQ(s, gdy_oracle::Great(Bytes(last.begin(), last.begin() + lastCount), type, hard, plainAllowed));
                ASSERT_EQ(allowed, plainAllowed);
            }
        }
    }
    EXPECT_GT(answered, 0);
}

}  // namespace
