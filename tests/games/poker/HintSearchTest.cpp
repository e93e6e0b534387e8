// The hint button as the table drives it: the first press searches against the play on the table, each
// further press feeds the previous hint back as the turn with its stage, until nothing more is found.
#include "games/poker/logic/DDZGameLogic.h"
#include "tests/games/poker/TestCards.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace TestGame;
using pokertest::Cards;
using pokertest::Names;

namespace {

// Checks the hint search with cards written as text, comparing each answer's cards, type and stage
// with a written form such as "J t1 s2". A case sets the wild face and the bomb rule, stores the
// play to beat in the logic, then runs its presses in order through one kept result. The later
// tests hold the edges: refused input, a turn that lies inside the result, the stored play, the
// shared instance and the removal of cards.
struct HintCase {
    const char* name;
    int wildFace;
    bool hardBombs;
    const char* table;  // shown cards of the play to beat, "~7" style substitutes allowed
    BYTE tableType;
    const char* hand;
    std::vector<std::string> presses;  // "shown cards tTYPE sSTAGE" per press, "none" when it fails
};

// Shown cards of the table may hold substitutes, written "~F".
std::vector<BYTE> TableCards(const std::string& text, int wildFace)
{
    std::vector<BYTE> out;
    std::string plain;
    std::istringstream in(text);
    std::string t;
    while (in >> t) {
        if (t[0] == '~') {
            // A substitute is colour 5 over the face it stands for, so "~7" becomes 0x57.
            out.push_back(static_cast<BYTE>(0x50 | pokertest::FaceOf(t.substr(1))));
        } else {
            plain += t + " ";
        }
    }
    // All natural cards are converted in one call because colours are counted per call: "7 7 7 ~7"
    // gives 0x07, 0x17, 0x27 and then 0x57. They go in front of the substitutes wherever the text
    // had them.
    auto natural = Cards(plain, wildFace);
    out.insert(out.begin(), natural.begin(), natural.end());
    return out;
}

std::string Describe(const tagOutCardResult& r)
{
    return Names(r.cbShownCards, r.cbCount) + " t" + std::to_string(r.cbType) + " s" + std::to_string(r.cbStage);
}

bool AllZero(const tagOutCardResult& r)
{
    // The whole record is compared, so a card left behind beyond cbCount also counts as not clear.
    tagOutCardResult zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

class HintCycle : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintCycle, PressesStepThroughAnswers)
{
    const HintCase& c = GetParam();
    DDZGameLogic logic;
    logic.SetLaiZiCard(static_cast<BYTE>(c.wildFace));
    logic.SetHardBomb(c.hardBombs);
    auto hand = Cards(c.hand, c.wildFace);
    auto table = TableCards(c.table, c.wildFace);
    // setNeedSearchCards sorts the array it is given, so it gets a copy and table keeps the order
    // of the text.
    std::vector<BYTE> need = table;
    logic.setNeedSearchCards(need.data(), static_cast<BYTE>(need.size()), c.tableType);

    // A count of zero marks the first press, which searches at stage 0 against the table's play.
    tagOutCardResult kept{};
    for (std::size_t press = 0; press < c.presses.size(); ++press) {
        const BYTE* turn = kept.cbCount ? kept.cbShownCards : table.data();
        BYTE count = kept.cbCount ? kept.cbCount : static_cast<BYTE>(table.size());
        BYTE type = kept.cbCount ? kept.cbType : c.tableType;
        int found = logic.SearchOutCard(hand.data(), static_cast<BYTE>(hand.size()), turn, count, type, kept.cbStage, kept);
        if (c.presses[press] == "none") {
            EXPECT_EQ(found, 0) << c.name << " press " << press << ": " << Describe(kept);
            EXPECT_TRUE(AllZero(kept)) << c.name << ": a failed search leaves its result clear";
            // The failed search has emptied kept, so one more press would start the cycle again
            // from the table.
            break;
        }
        ASSERT_EQ(found, 1) << c.name << " press " << press;
        EXPECT_EQ(Describe(kept), c.presses[press]) << c.name << " press " << press;
    }
}

// In the first case the 5 cannot beat the 9, so the pair gives up a 10 at stage 1, then the three
// gives up a J at stage 2. With hard bombs a natural four is type 12 and a soft one 11, so the
// soft one comes first; otherwise both are 11 and the natural one leads. A list without "none" at
// its end checks just the presses it names.
INSTANTIATE_TEST_SUITE_P(Hints, HintCycle, ::testing::Values(
    HintCase{"single from pair then three", 0, false, "9", 1, "5 10 10 J J J", {"10 t1 s1", "J t1 s2", "none"}},
    HintCase{"single joker after singles", 0, false, "2", 1, "5 sj", {"sj t1 s0", "none"}},
    HintCase{"single wild card last", 2, false, "K", 1, "4 w", {"~2 t1 s3", "none"}},
    HintCase{"pair from single and wild", 5, false, "6 6", 2, "4 8 w", {"8 ~8 t2 s2", "none"}},
    HintCase{"pair from two wild cards", 2, false, "K K", 2, "4 8 w w", {"~2 ~2 t2 s3", "none"}},
    HintCase{"straight natural", 0, false, "3 4 5 6 7", 4, "8 9 10 J Q K", {"8 9 10 J Q t4 s0", "9 10 J Q K t4 s0", "none"}},
    HintCase{"straight wild on top", 2, false, "3 4 5 6 7", 4, "9 10 J Q w", {"9 10 J Q ~K t4 s1", "none"}},
    HintCase{"straight wild start below an ace", 2, false, "5 6 7 8 9", 4, "J Q K A w", {"~10 J Q K A t4 s1", "none"}},
    HintCase{"nothing beats the top straight", 2, false, "10 J Q K A", 4, "J Q K A w", {"none"}},
    HintCase{"pair straight with wild cards", 2, false, "3 3 4 4 5 5", 5, "6 6 7 8 8 w", {"6 6 7 ~7 8 8 t5 s1", "none"}},
    HintCase{"triple straight with wild cards", 2, false, "3 3 3 4 4 4", 6, "6 6 7 7 w w 9", {"6 6 ~6 7 7 ~7 t6 s2", "6 6 ~6 ~6 t11 s2", "7 7 ~7 ~7 t11 s2", "none"}},
    HintCase{"three with one takes no card of its own value", 0, false, "3 3 3 4", 7, "6 6 6 7 7 7", {"6 6 6 7 t7 s0", "7 7 7 6 t7 s0", "none"}},
    HintCase{"three with one takes a joker last", 0, false, "3 3 3 4", 7, "5 5 5 sj", {"5 5 5 sj t7 s0"}},
    HintCase{"three with a pair", 0, false, "3 3 3 4 4", 8, "9 9 9 5 5 6", {"9 9 9 5 5 t8 s0", "none"}},
    HintCase{"three wild cards alone", 2, false, "K K K", 3, "w w w 4", {"~2 ~2 ~2 t3 s3"}},
    HintCase{"four with two singles", 0, false, "3 3 3 3 4 5", 9, "6 6 6 6 7 8 9", {"6 6 6 6 7 8 t9 s0", "6 6 6 6 t11 s0", "none"}},
    HintCase{"four with two pairs", 0, false, "3 3 3 3 4 4 5 5", 10, "6 6 6 6 7 7 8 8 9", {"6 6 6 6 7 7 8 8 t10 s0"}},
    HintCase{"a lead hint offers bombs only", 0, false, "", 0, "3 4 5 5 5 5", {"5 5 5 5 t11 s0", "none"}},
    HintCase{"bombs: natural four before soft", 5, false, "7 7 7 ~7", 11, "8 8 8 w 9 9 9 9", {"9 9 9 9 t11 s0", "8 8 8 ~8 t11 s1", "none"}},
    HintCase{"hard bombs: soft before natural", 5, true, "7 7 7 ~7", 11, "8 8 8 w 9 9 9 9", {"8 8 8 ~8 t11 s0", "9 9 9 9 t12 s0", "none"}},
    HintCase{"hard bombs: soft bomb answers a pair", 5, true, "K K", 2, "9 9 9 w", {"9 9 9 ~9 t11 s0", "none"}},
    HintCase{"hard bombs: no soft bomb on a bomb", 5, true, "7 7 7 7", 12, "8 8 8 w 3", {"none"}},
    HintCase{"any bomb: no soft bomb on a natural one", 4, false, "J J J J", 12, "2 2 2 w 3", {"none"}},
    HintCase{"any bomb: after a natural four no soft one either", 4, false, "J J J J", 12, "2 2 2 w K K K K",
             {"K K K K t11 s0", "none"}},
    HintCase{"wild bomb", 5, false, "9 9 9 9", 12, "w w w w 3", {"~5 ~5 ~5 ~5 t13 s0", "none"}},
    HintCase{"rocket", 0, false, "3 3", 2, "sj bj 4", {"sj bj t14 s0", "none"}},
    HintCase{"one joker is no rocket", 0, false, "3 3", 2, "bj 5", {"none"}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores and must be unique in the
        // suite, so two titles that differ in punctuation alone would clash.
        std::string s = info.param.name;
        for (char& ch : s) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(HintSearch, BadBytesGiveNoAnswerAndAClearResult)
{
    DDZGameLogic logic;
    logic.SetLaiZiCard(0x05);
    auto hand = Cards("3 4 5 5 5 5 sj bj");
    auto turn = Cards("3");
    BYTE junkHand[] = {0x03, 0x0E, 0x04};
    BYTE junkTurn[] = {0x60};
    std::vector<BYTE> big(30, 0x03);
    struct Case {
        const BYTE* hand;
        BYTE handCount;
        const BYTE* turn;
        BYTE turnCount;
        BYTE type;
        int stage;
    };
    // The hand's 4 beats the 3, so the rows that change only the type or the stage are refused for
    // that one value. Type 15 is one past the rocket's 14.
    const Case cases[] = {
        {junkHand, 3, turn.data(), 1, 1, 0},
        {hand.data(), 8, junkTurn, 1, 1, 0},
        {big.data(), 21, turn.data(), 1, 1, 0},
        {hand.data(), 8, big.data(), 25, 1, 0},
        {hand.data(), 8, turn.data(), 1, 15, 0},
        {hand.data(), 8, turn.data(), 1, 1, -1},
        {nullptr, 5, turn.data(), 1, 1, 0},
    };
    for (const auto& c : cases) {
        tagOutCardResult r;
        // Filled with junk first, so that AllZero passes only if the search itself wiped the
        // result.
        std::memset(&r, 0xAB, sizeof r);
        EXPECT_EQ(logic.SearchOutCard(c.hand, c.handCount, c.turn, c.turnCount, c.type, c.stage, r), 0);
        EXPECT_TRUE(AllZero(r));
    }
}

TEST(HintSearch, KeptHintMayBeBothTurnAndResult)
{
    DDZGameLogic logic;
    auto hand = Cards("5 10 10 J J J");
    auto table = Cards("9");
    logic.setNeedSearchCards(table.data(), 1, 1);
    tagOutCardResult kept{};
    ASSERT_EQ(logic.SearchOutCard(hand.data(), 6, table.data(), 1, 1, 0, kept), 1);
    // The turn is the 10 stored in kept itself. A search that cleared its result before reading
    // the turn would lose the card to beat and could not step on to the J.
    ASSERT_EQ(logic.SearchOutCard(hand.data(), 6, kept.cbShownCards, kept.cbCount, kept.cbType, kept.cbStage, kept), 1);
    EXPECT_EQ(Describe(kept), "J t1 s2");
}

TEST(HintSearch, NeedSearchCardsAreSortedAndClearedApart)
{
    DDZGameLogic logic;
    BYTE play[] = {0x07, 0x03, 0x05};
    logic.setNeedSearchCards(play, 3, 4);
    EXPECT_EQ(play[0], 0x03);  // the caller's array is sorted in place
    EXPECT_EQ(logic.GetNeedSearchCards()[0], 0x03);
    EXPECT_EQ(logic.GetNeedSearchCards()[2], 0x07);
    logic.ClearNeedSearchCards();
    EXPECT_EQ(logic.GetNeedSearchCards()[0], 0);
    // Clearing wipes the cards but leaves the type of the play, here 4 for a straight.
    EXPECT_EQ(logic.GetNeedSearchType(), 4);
}

}  // namespace

namespace {

TEST(DDZLogic, OneInstancePerProcessStartsWithNoWildCardOrRule)
{
    DDZGameLogic* logic = DDZGameLogic::Instance();
    logic->SetLaiZiCard(0x05);
    logic->SetHardBomb(true);
    EXPECT_EQ(DDZGameLogic::Instance(), logic);
    // This ends the object behind logic, so the pointer must not be used afterwards. hasInstance
    // looks without creating a new object, as Instance would.
    DDZGameLogic::destroy();
    EXPECT_FALSE(DDZGameLogic::hasInstance());
    EXPECT_EQ(DDZGameLogic::Instance()->GetLaiZiCard(), 0);
    EXPECT_FALSE(DDZGameLogic::Instance()->IsHardBomb());
    DDZGameLogic::destroy();
}

}  // namespace

namespace {

TEST(DDZLogic, RemoveCardTakesEachCardOnceOrNothing)
{
    DDZGameLogic logic;
    BYTE hand[] = {0x03, 0x13, 0x04, 0x4F};
    const BYTE gone[] = {0x13, 0x4F};
    // The cards that stay move to the front in their old order; the caller works out the new count
    // itself, here 4 - 2.
    EXPECT_EQ(logic.RemoveCard(gone, 2, hand, 4), 1);
    EXPECT_EQ(Names(hand, 2), "3 4");
    BYTE again[] = {0x03, 0x04};
    // The 3 is in the hand but the 5 is not; one missing card cancels the whole removal, so the 3
    // stays too.
    const BYTE missing[] = {0x03, 0x05};
    EXPECT_EQ(logic.RemoveCard(missing, 2, again, 2), 0);
    EXPECT_EQ(again[0], 0x03);
    EXPECT_EQ(again[1], 0x04);
    BYTE big[30] = {};
    EXPECT_EQ(logic.RemoveCard(gone, 2, big, 21), 0);
}

}  // namespace
