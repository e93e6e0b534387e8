#include "games/poker/paodekuai/logic/PDKGameLogic.h"
#include "tests/games/paodekuai/PDKOracle.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using PDK::PDKGameLogic;
using PDK::PDKOneCardsList;
using PDK::tagOutCardResult;
using Bytes = std::vector<std::uint8_t>;

// "2 K K T T T 5": faces 3-9, T J Q K A 2; the n-th card of a face gets colour n, so repeated
// faces are distinct cards. Highest first unless the case says otherwise.
Bytes C(const std::string& text)
{
    Bytes out;
    int seen[16] = {};
    for (char ch : text) {
        int face = 0;
        if (ch >= '3' && ch <= '9') face = ch - '0';
        else if (ch == 'T') face = 10;
        else if (ch == 'J') face = 11;
        else if (ch == 'Q') face = 12;
        else if (ch == 'K') face = 13;
        else if (ch == 'A') face = 14;
        else if (ch == '2') face = 15;
        else continue;
        out.push_back(static_cast<std::uint8_t>((seen[face]++ % 4) << 4 | face));
    }
    return out;
}

std::string Faces(const std::uint8_t* cards, std::size_t n)
{
    static const char* kName = "???3456789TJQKA2";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += kName[cards[i] & 0x0F];
    return s;
}

PDKGameLogic& L() { return *PDKGameLogic::Instance(); }

struct TypeCase {
    const char* cards;
    std::size_t hand;  // 0: a hand larger than the play
    std::uint8_t type;
};

TEST(PDKGameLogic, TypeOfAPlay)
{
    const TypeCase cases[] = {
        {"A", 0, 1},
        {"T J Q K A", 0, 2},
        {"A K Q J T", 0, 2},
        {"2 A K Q J", 0, 0},  // a straight never reaches the 2
        {"6 5 4 3", 0, 0},
        {"9 8 7 6 5 4 3", 0, 2},
        {"K K", 0, 3},
        {"K Q", 0, 0},
        {"K K Q Q", 0, 3},
        {"K K J J", 0, 0},
        {"A A K K", 0, 3},
        {"A A K K Q", 0, 0},
        {"7 7 7 5 5", 0, 6},
        {"7 7 7 5 4", 0, 6},
        {"7 7 7 5", 0, 0},
        {"7 7 7 5", 4, 6},  // a three with one only as the last cards of the hand
        {"7 7 7", 0, 0},
        {"7 7 7", 3, 6},
        {"8 8 8 7 7 7 5 5 4 4", 0, 6},
        {"8 8 8 6 6 6 5 5 4 4", 0, 0},
        {"8 8 8 7 7 7 5", 7, 6},
        {"8 8 8 7 7 7 5", 0, 0},
        {"9 9 9 8 8 8 4 4 4 3", 0, 6},  // the third three counts among the wings
        {"9 9 9 8 8 8 7 7 7 6 5 4 3 3 3", 0, 6},
        {"9 9 9 9 5 5 4", 0, 7},
        {"9 9 9 9", 0, 8},
        {"9 9 9 9 5", 0, 0},
        {"9 9 9 9 8 8 8 7 7 7", 0, 6},  // a four may stand as wings
        {"5 7 3 4 6", 0, 2},            // read highest first whatever the order
    };
    for (const auto& c : cases) {
        const Bytes cards = C(c.cards);
        const std::size_t hand = c.hand ? c.hand : 16;
        EXPECT_EQ(L().GetCardType(cards.data(), cards.size(), hand), c.type) << c.cards << " hand " << hand;
    }
}

TEST(PDKGameLogic, ComparisonsOfThePlayButton)
{
    Bytes last = C("7 6 5 4 3");
    const Bytes longer = C("9 8 7 6 5 4"), higher = C("8 7 6 5 4");
    EXPECT_TRUE(L().isBigShunzi(last.data(), last.size(), higher.data(), higher.size()));
    EXPECT_EQ(Faces(last.data(), last.size()), "34567");  // sorted ascending in place
    EXPECT_FALSE(L().isBigShunzi(last.data(), last.size(), longer.data(), longer.size()));
    EXPECT_FALSE(L().isBigShunzi(last.data(), last.size(), last.data(), last.size()));

    const Bytes t1 = C("8 8 8 5 4"), t2 = C("9 9 9 3 3"), t3 = C("7 7 7 K K");
    const Bytes l1 = C("8 8 8 7 7 7 5 5 4 4"), l2 = C("9 9 9 8 8 8 4 4 3 3");
    EXPECT_TRUE(L().ThreeBigOther(t1.data(), t1.size(), t2.data(), t2.size()));
    EXPECT_FALSE(L().ThreeBigOther(t1.data(), t1.size(), t3.data(), t3.size()));
    EXPECT_FALSE(L().ThreeBigOther(t1.data(), t1.size(), l2.data(), l2.size()));  // other number of threes
    // Every three of the answer must top the highest three of the play: 8 does not top 8.
    EXPECT_FALSE(L().ThreeBigOther(l1.data(), l1.size(), l2.data(), l2.size()));
}

struct HintCase {
    const char* hand;
    const char* turn;
    std::uint8_t type;
    std::vector<std::string> hints;  // faces of each entry, in the order offered
    bool bomb;
};

TEST(PDKGameLogic, HintListInTheOrderOffered)
{
    const HintCase cases[] = {
        {"2 K K T T T 5", "9", 1, {"2", "K", "T"}, false},
        {"A 9 9 9 9 8 4", "8", 1, {"A", "9999"}, true},
        {"K K Q Q Q 7 7", "6 6", 3, {"77", "KK", "QQ"}, false},
        // runs of pairs, highest start first; a single ends a run
        {"A A K K Q Q J T T 9 9", "T T 9 9", 3, {"AAKK", "KKQQ"}, false},
        // straights, highest top first
        {"A K Q J T 9 8 4", "9 8 7 6 5", 2, {"AKQJT", "KQJT9", "QJT98"}, false},
        {"2 A K Q J T", "9 8 7 6 5", 2, {"AKQJT"}, false},
        // a three with the lowest singles, then the lowest pair; only single threes, lowest first
        {"K K K 9 9 9 8 8 5 4", "7 7 7 3 3", 6, {"99945", "KKK45"}, false},
        {"K K K 8 8 6", "7 7 7 3 3", 6, {"KKK68"}, false},
        {"K K K 6", "7 7 7 3 3", 6, {"KKK6"}, false},              // the whole hand
        {"K K K 6 5", "7 7 7 3 3", 6, {"KKK56", "KKK56"}, false},  // five cards and the whole hand
        // linked threes only by as many linked threes above their highest
        {"K K K Q Q Q 8 7 6 5", "9 9 9 8 8 8 5 5 4 4", 6, {"KKKQQQ5678"}, false},
        {"K K K Q Q Q 9 9 9 7 6 5 5", "T T T 9 9 9 5 5 4 4", 6, {"KKKQQQ6755"}, false},
        {"K K K Q Q Q 8 7 6", "J J J T T T 5 5 4 4", 6, {"KKKQQQ678"}, false},  // the whole hand
        {"K K K Q Q Q 8 7 6", "Q Q Q J J J 5 5 4 4", 6, {}, false},
        {"8 8 8 8 6 6 6 6 5", "7 7 7 7", 8, {"8888"}, true},
        {"8 8 8 8 6 6 6 6 5", "9 9 9 9 3 3 3", 7, {"8888", "6666"}, true},
        {"A K 4", "2", 1, {}, false},
    };
    for (const auto& c : cases) {
        const Bytes hand = C(c.hand), turn = C(c.turn);
        std::vector<tagOutCardResult> list;
        const auto bomb = L().SearchAllOutCard(hand.data(), hand.size(), turn.data(), turn.size(), c.type, list);
        std::vector<std::string> got;
        for (const auto& e : list) got.push_back(Faces(e.cbCards, e.cbCount));
        EXPECT_EQ(got, c.hints) << c.hand << " against " << c.turn;
        EXPECT_EQ(bomb != 0, c.bomb) << c.hand << " against " << c.turn;
        tagOutCardResult one;
        EXPECT_EQ(L().SearchOutCard(hand.data(), hand.size(), turn.data(), turn.size(), c.type, one) != 0,
                  !c.hints.empty())
            << c.hand << " against " << c.turn;
    }
}

TEST(PDKGameLogic, CanBeatIgnoresWingsAndFallsBackOnAnyFour)
{
    struct Case {
        const char* hand;
        const char* turn;
        std::uint8_t type;
        bool beat;
    } cases[] = {
        {"K K K", "7 7 7 5 4", 6, true},  // wings are not looked for
        {"6 6 6 5 5", "7 7 7 5 4", 6, false},
        {"6 6 6 6", "7 7 7 5 4", 6, true},
        {"4 4 4 4", "5 5 5 5", 8, false},
        {"6 6 6 6", "5 5 5 5", 8, true},
        {"4 4 4 4 3", "9 9 9 9 8 7 6", 7, true},
        {"A A K K", "Q Q J J", 3, true},
        {"A A Q Q", "Q Q J J", 3, false},
    };
    for (const auto& c : cases) {
        const Bytes hand = C(c.hand), turn = C(c.turn);
        tagOutCardResult r;
        EXPECT_EQ(L().SearchOutCard(hand.data(), hand.size(), turn.data(), turn.size(), c.type, r) != 0, c.beat)
            << c.hand << " against " << c.turn;
    }
}

TEST(PDKGameLogic, CardsThatTakePartInNoAnswer)
{
    struct Case {
        const char* hand;
        const char* turn;
        const char* out;
    } cases[] = {
        {"A 9 9 9 9 8 4", "9", "84"},  // the four 9s stay: a bomb
        {"A 9 9 8 8 4", "7 7", "A4"},  // singles above can make no pair either
        {"A 9 9 8 8 4", "7 6 5 4 3", ""},
    };
    for (const auto& c : cases) {
        const Bytes hand = C(c.hand), turn = C(c.turn);
        PDKOneCardsList list;
        L().Find_NotCanOutCarslist(hand.data(), hand.size(), turn.data(), turn.size(), list);
        EXPECT_EQ(Faces(list.cbCards, list.cbCount), c.out) << c.hand << " against " << c.turn;
    }
}

TEST(PDKGameLogic, HostedLeadIsTheLowestValueThatIsNoBomb)
{
    struct Case {
        const char* hand;
        const char* lead;
    } cases[] = {
        {"K 5 5 5 5 4 4", "44"},
        {"4 4 4 4 9", "9"},
        {"K Q 7 7 7", "777"},
        {"5 5 5 5 4 4 4 4", "4444"},  // nothing but fours: the lowest four still leads
    };
    for (const auto& c : cases) {
        const Bytes hand = C(c.hand);
        tagOutCardResult r;
        EXPECT_NE(L().SearchMaxLongCard(hand.data(), hand.size(), r, true, true), 0) << c.hand;
        EXPECT_EQ(Faces(r.cbCards, r.cbCount), c.lead) << c.hand;
    }
    tagOutCardResult r;
    EXPECT_EQ(L().SearchMaxLongCard(nullptr, 0, r, true, true), 0);
    EXPECT_EQ(r.cbCount, 0);
}

// Bytes that are no card of the deck, and more cards than a hand holds, give no type and no answer.
TEST(PDKGameLogic, ForeignBytesAndOversizedSelectionsGiveNothing)
{
    const Bytes bad[] = {
        {0x4E},          // a joker: not in this deck
        {0x01},          // face 1: A is 14 here
        {0x35, 0x00},    // no card
        {0x55, 0x55},    // colour 5
        Bytes(17, 0x35), // more than a hand holds
    };
    const Bytes hand = C("A K K 9 9 9 9 5 4");
    for (const auto& b : bad) {
        EXPECT_EQ(L().GetCardType(b.data(), b.size(), 16), 0);
        std::vector<tagOutCardResult> list(3);
        EXPECT_EQ(L().SearchAllOutCard(hand.data(), hand.size(), b.data(), b.size(), 1, list), 0);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(L().SearchAllOutCard(b.data(), b.size(), hand.data(), 1, 1, list), 0);
        EXPECT_TRUE(list.empty());
        tagOutCardResult r;
        EXPECT_EQ(L().SearchOutCard(hand.data(), hand.size(), b.data(), b.size(), 8, r), 0);
        EXPECT_EQ(r.cbCount, 0);
        EXPECT_EQ(L().SearchMaxLongCard(b.data(), b.size(), r, true, true), 0);
        PDKOneCardsList none;
        L().Find_NotCanOutCarslist(b.data(), b.size(), hand.data(), 1, none);
        EXPECT_EQ(none.cbCount, 0);
    }
}

// Random hands of up to 16 cards from the 48-card deck, every turn type, against the plain reading.
TEST(PDKGameLogic, SearchesAgreeWithThePlainReading)
{
    Bytes deck;
    for (int f = 3; f <= 13; ++f)
        for (int c = 0; c < 4; ++c) deck.push_back(static_cast<std::uint8_t>(c << 4 | f));
    for (int c = 0; c < 3; ++c) deck.push_back(static_cast<std::uint8_t>(c << 4 | 14));
    deck.push_back(0x0F);
    std::mt19937 rng(20261227);
    for (int round = 0; round < 1500; ++round) {
        std::shuffle(deck.begin(), deck.end(), rng);
        const std::size_t hn = 1 + rng() % 16, tn = 1 + rng() % 10;
        Bytes hand(deck.begin(), deck.begin() + hn), turn(deck.begin() + 16, deck.begin() + 16 + tn);
        L().SortCardList(hand.data(), hand.size());
        L().SortCardList(turn.data(), turn.size());
        for (std::uint8_t type = 0; type <= 8; ++type) {
            std::vector<tagOutCardResult> ours, plain;
            const auto a = L().SearchAllOutCard(hand.data(), hn, turn.data(), tn, type, ours);
            const auto b = pdk_oracle::AllOutCard(hand.data(), hn, turn.data(), tn, type, plain);
            ASSERT_EQ(a, b) << Faces(hand.data(), hn) << " / " << Faces(turn.data(), tn) << " type " << int(type);
            ASSERT_EQ(ours.size(), plain.size()) << Faces(hand.data(), hn) << " / " << Faces(turn.data(), tn)
                                                 << " type " << int(type);
            for (std::size_t i = 0; i < ours.size(); ++i)
                ASSERT_EQ(Bytes(ours[i].cbCards, ours[i].cbCards + ours[i].cbCount),
                          Bytes(plain[i].cbCards, plain[i].cbCards + plain[i].cbCount))
                    << Faces(hand.data(), hn) << " / " << Faces(turn.data(), tn) << " type " << int(type);
            tagOutCardResult r;
            ASSERT_EQ(L().SearchOutCard(hand.data(), hn, turn.data(), tn, type, r) != 0,
                      pdk_oracle::CanBeat(hand.data(), hn, turn.data(), tn, type))
                << Faces(hand.data(), hn) << " / " << Faces(turn.data(), tn) << " type " << int(type);
        }
        // Every subset of a short hand, and random subsets of a long one, as a play.
        const std::size_t subsets = hn <= 10 ? (1u << hn) : 512;
        for (std::size_t k = 1; k < subsets; ++k) {
            const std::size_t mask = hn <= 10 ? k : (rng() & ((1u << hn) - 1));
            Bytes play;
            for (std::size_t i = 0; i < hn; ++i)
                if (mask >> i & 1) play.push_back(hand[i]);
            ASSERT_EQ(L().GetCardType(play.data(), play.size(), hn),
                      pdk_oracle::CardType(play.data(), play.size(), hn))
                << Faces(play.data(), play.size()) << " hand " << hn;
        }
    }
}

}  // namespace
