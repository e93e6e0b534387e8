// Readings of a selection (the play button), the longest chain of a dragged range, and properties of
// every hint and reading on seeded random hands.
#include "games/poker/logic/DDZGameLogic.h"
#include "tests/games/poker/TestCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace TestGame;
using pokertest::Cards;
using pokertest::Names;

namespace {

// Checks what the logic makes of cards a player has picked: the readings of a selection and the
// longest chain within a range, each against written answers. The last test deals random hands,
// walks the hints against a set of low plays, then lists the readings of a few cards. It judges
// them with a second logic that has no wild face, after turning substitutes into natural cards.
struct ListCase {
    const char* name;
    int wildFace;
    const char* selection;
    const char* table;
    BYTE tableType;
    std::vector<std::string> readings;
};

class Readings : public ::testing::TestWithParam<ListCase> {};

TEST_P(Readings, InOfferedOrder)
{
    const ListCase& c = GetParam();
    DDZGameLogic logic;
    logic.SetLaiZiCard(static_cast<BYTE>(c.wildFace));
    auto sel = Cards(c.selection, c.wildFace);
    auto table = Cards(c.table);
    std::vector<BYTE> need = table;
    logic.setNeedSearchCards(need.data(), static_cast<BYTE>(need.size()), c.tableType);
    CardsLists lists;
    int n = logic.GetAllTypeCardsList(sel.data(), static_cast<BYTE>(sel.size()), table.data(),
                                      static_cast<BYTE>(table.size()), c.tableType, lists);
    std::vector<std::string> got;
    for (const auto& one : lists) got.push_back(Names(one.cbCards, one.cbCount));
    EXPECT_EQ(n, static_cast<int>(lists.size()));
    // The whole list is compared, so a reading out of order or offered twice fails just as a
    // missing one does.
    EXPECT_EQ(got, c.readings) << c.name;
}

// With a 7 and four wild fives the three with a pair comes first, then each straight of five that
// holds the 7, from start 3 to start 7. With a 4 instead, the starts are just 3 and 4.
INSTANTIATE_TEST_SUITE_P(Selections, Readings, ::testing::Values(
    ListCase{"rocket", 0, "sj bj", "", 0, {"sj bj"}},
    ListCase{"four cards on a pair are bombs only", 5, "8 8 8 w", "6 6", 2, {"8 8 8 ~8"}},
    ListCase{"a wild card is never a wing", 5, "8 8 8 w", "", 0, {"8 8 8 ~8"}},
    ListCase{"pair with a wild card", 5, "8 w", "6 6", 2, {"8 ~8"}},
    ListCase{"pair too small", 0, "5 5", "6 6", 2, {}},
    ListCase{"one natural and four wild cards", 5, "7 w w w w", "", 0,
             {"7 ~7 ~7 ~5 ~5", "~3 ~4 ~5 ~6 7", "~4 ~5 ~6 7 ~8", "~5 ~6 7 ~8 ~9", "~6 7 ~8 ~9 ~10", "7 ~8 ~9 ~10 ~J"}},
    ListCase{"straight on a straight", 2, "9 10 J w K", "3 4 5 6 7", 4, {"9 10 J ~Q K"}},
    // regressions: no line starts below a 3 on a lead, and a failed wild start tries the next value
    ListCase{"no line below a three", 5, "4 w w w w", "", 0, {"4 ~4 ~4 ~5 ~5", "~3 4 ~5 ~6 ~7", "4 ~5 ~6 ~7 ~8"}},
    ListCase{"wild card below the lowest natural", 2, "9 10 J Q w", "", 0, {"~8 9 10 J Q", "9 10 J Q ~K"}},
    ListCase{"four wild cards are only the wild bomb", 5, "w w w w", "", 0, {"~5 ~5 ~5 ~5"}}),
    [](const auto& info) {
        std::string s = info.param.name;
        for (char& ch : s) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

struct LongCase {
    int wildFace;
    const char* range;
    const char* chain;  // shown cards, "" for none
};

TEST(LongestChain, PicksTheLongestEarlierKindOnTies)
{
    // In the second range the straight 3 to Q and the pairs 3 to 7 both use ten cards, and the
    // straight wins the tie. In the fifth, two threes with two pairs use ten, more than the eight
    // of the pairs 3 to 6.
    const LongCase cases[] = {
        {0, "3 4 5 6", ""},
        {0, "3 4 5 6 7 8 9 10 J Q 3 4 5 6 7", "3 4 5 6 7 8 9 10 J Q"},
        {0, "3 3 4 4 5 5 6 6 7 8", "3 3 4 4 5 5 6 6"},
        {2, "3 4 5 6 7 w", "3 4 5 6 7 ~8"},
        {0, "3 3 3 4 4 4 5 5 6 6 9", "3 3 3 4 4 4 5 5 6 6"},
        {0, "9 9 9 10 10 10 J", "9 9 9 10 10 10"},
    };
    for (const auto& c : cases) {
        DDZGameLogic logic;
        logic.SetLaiZiCard(static_cast<BYTE>(c.wildFace));
        auto range = Cards(c.range, c.wildFace);
        // Starts uninitialised, so the case with no chain relies on the search setting cbCount to
        // 0 even when it finds nothing.
        tagOutCardResult r;
        int found = logic.SearchMaxLongCard(range.data(), static_cast<BYTE>(range.size()), r);
        EXPECT_EQ(found, *c.chain ? 1 : 0) << c.range;
        EXPECT_EQ(Names(r.cbShownCards, r.cbCount), c.chain) << c.range;
    }
}

// Shown cards read as plain cards: a substitute becomes a natural card of its face.
std::vector<BYTE> AsNatural(const BYTE* shown, int n)
{
    std::vector<BYTE> out;
    // 0x57 becomes 0x07, while jokers, colour 4, pass unchanged. The same byte may then occur
    // twice, as when 7 and ~7 both become 0x07, so the result serves to read a type, not as a
    // hand.
    for (int i = 0; i < n; ++i) out.push_back((shown[i] >> 4) == 5 ? (shown[i] & 0x0F) : shown[i]);
    return out;
}

bool SameBombFamily(BYTE a, BYTE b)
{
    // A bomb made with wild cards reads as a natural four once its substitutes are plain, so the
    // bomb types in this range match one another; any other type must be equal.
    return a == b || (a >= CT_BOMB_SOFT && a <= CT_BOMB_LAIZI && b >= CT_BOMB_SOFT && b <= CT_BOMB_LAIZI);
}

std::vector<BYTE> Deal(std::mt19937& rng, int n)
{
    std::vector<BYTE> deck(std::begin(TestGameLogic::m_cbCardData), std::end(TestGameLogic::m_cbCardData));
    std::shuffle(deck.begin(), deck.end(), rng);
    deck.resize(n);
    return deck;
}

struct Play {
    const char* cards;
    BYTE type;
};

// The four 3s appear as type 11 and as type 12 because the bomb rule decides which of the two a
// natural four has. The last entry is a lead.
const Play kPlays[] = {
    {"4", 1}, {"4 4", 2}, {"4 4 4", 3}, {"3 4 5 6 7", 4}, {"3 3 4 4 5 5", 5}, {"3 3 3 4 4 4", 6},
    {"3 3 3 4", 7}, {"3 3 3 4 4", 8}, {"3 3 3 3 4 5", 9}, {"3 3 3 3 4 4 6 6", 10}, {"3 3 3 3", 11},
    {"3 3 3 3", 12}, {"", 0},
};

// Every hint of a full cycle is made of distinct cards of the hand and, read as plain cards, has the
// type it claims; every reading of a selection plays all of it as an allowed type.
TEST(SearchProperties, HintsAndReadingsAreRealPlaysOfTheHand)
{
    // The fixed seed makes a failure repeat on the same build. Adding or moving a draw changes the
    // hands dealt after it.
    std::mt19937 rng(2024);
    int hints = 0;
    for (int round = 0; round < 150; ++round) {
        DDZGameLogic logic;
        int wildFace = 1 + static_cast<int>(rng() % 13);
        logic.SetLaiZiCard(static_cast<BYTE>(wildFace));
        logic.SetHardBomb(rng() % 2);
        auto hand = Deal(rng, 17 + static_cast<int>(rng() % 4));
        for (const Play& p : kPlays) {
            auto table = Cards(p.cards);
            std::vector<BYTE> need = table;
            logic.setNeedSearchCards(need.data(), static_cast<BYTE>(need.size()), p.type);
            tagOutCardResult kept{};
            for (int press = 0; press < 40; ++press) {
                const BYTE* turn = kept.cbCount ? kept.cbShownCards : table.data();
                BYTE count = kept.cbCount ? kept.cbCount : static_cast<BYTE>(table.size());
                BYTE type = kept.cbCount ? kept.cbType : p.type;
                if (!logic.SearchOutCard(hand.data(), static_cast<BYTE>(hand.size()), turn, count, type, kept.cbStage, kept))
                    break;
                ++hints;
                // cbCards holds the real cards taken from the hand and cbShownCards what they are
                // played as, so the first is checked against the hand and the second against the
                // type.
                std::vector<BYTE> used(kept.cbCards, kept.cbCards + kept.cbCount);
                std::sort(used.begin(), used.end());
                ASSERT_TRUE(std::adjacent_find(used.begin(), used.end()) == used.end()) << Names(used);
                for (BYTE c : used) ASSERT_NE(std::find(hand.begin(), hand.end(), c), hand.end());
                auto plain = AsNatural(kept.cbShownCards, kept.cbCount);
                // A fresh logic has no wild face; the one above would take plain cards of its wild
                // face as wild again.
                BYTE plainType = DDZGameLogic().GetCardOnlyType(plain.data(), static_cast<BYTE>(plain.size()));
                EXPECT_TRUE(SameBombFamily(plainType, kept.cbType))
                    << Names(kept.cbShownCards, kept.cbCount) << " claims " << int(kept.cbType) << " reads " << int(plainType);
                if (p.type == 0) break;
            }
        }
        // Readings of a random selection of the hand on a lead.
        std::vector<BYTE> sel(hand.begin(), hand.begin() + 2 + static_cast<int>(rng() % 6));
        unsigned mask = logic.GetCardType(sel.data(), static_cast<BYTE>(sel.size()));
        CardsLists lists;
        logic.GetAllTypeCardsList(sel.data(), static_cast<BYTE>(sel.size()), nullptr, 0, 0, lists);
        for (const auto& one : lists) {
            ASSERT_EQ(one.cbCount, sel.size()) << Names(one.cbCards, one.cbCount);
            auto plain = AsNatural(one.cbCards, one.cbCount);
            BYTE t = DDZGameLogic().GetCardOnlyType(plain.data(), one.cbCount);
            // A four with wild cards reads as CT_BOMB_CARD once plain, while the mask may carry it
            // as 11 or 13, so either bit will do.
            EXPECT_TRUE(t != 0 && ((mask & 1u << t) || (t == CT_BOMB_CARD && (mask & (1u << 11 | 1u << 13)))))
                << Names(sel) << " read as " << Names(one.cbCards, one.cbCount);
        }
    }
    // The loops above would pass without checking a hint if the search found none, so a minimum
    // count proves they did their work.
    EXPECT_GT(hints, 1000);
}

}  // namespace
