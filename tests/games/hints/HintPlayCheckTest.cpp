// Every answer the hint offers must pass the play check the table runs on the play button: the hint
// never selects cards the table then refuses to send. One row per family, seeded random deals, the
// play on the table built the way a table receives it (a typed play of another hand).
#include "games/510k/logic/C510KGameLogic.h"
#include "games/510k/logic/DaGong3RGameLogic.h"
#include "games/510k/logic/DaGongGameLogic.h"
#include "games/gandengyan/logic/CGDYGameLogic.h"
#include "games/poker/logic/DDZGameLogic.h"
#include "games/poker/paodekuai/logic/PDKGameLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each byte becomes two hex digits and a space, so 0x0A and 0x1B give "0A 1B ". The failure
// messages rely on that trailing space: they append words such as "type " or "hand " directly
// after the cards.
std::string Hex(const std::uint8_t* c, std::size_t n)
{
    std::string s;
    // Two digits, the space and the terminating zero fill this buffer exactly; a longer format
    // needs a larger one.
    char b[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%02X ", c[i]);
        s += b;
    }
    return s;
}
std::string Hex(const Bytes& c) { return Hex(c.data(), c.size()); }

// What one deal gave: the answers offered, and the first one the play check refused.
struct Tally {
    int offered = 0;
    int refused = 0;
    std::string first;
    // The counter is tested before it is raised, so only the first refusal stores its text and
    // later ones just add to the count.
    void check(bool accepted, const std::string& what)
    {
        ++offered;
        if (accepted) return;
        if (refused++ == 0) first = what;
    }
};

// A run of neighbouring cards of a hand sorted by value: most such runs are a type, unlike a random
// subset.
template <class SortFn>
Bytes Window(std::mt19937& rng, Bytes hand, std::size_t maxLen, SortFn sort)
{
    // The hand came in by value, so sorting leaves the caller's cards in their dealt order. It
    // must not be empty, or the modulo below divides by zero.
    sort(hand);
    const std::size_t len = 1 + rng() % std::min(maxLen, hand.size());
    // The start is limited so the run ends inside the hand: with 17 cards and a length of 8 it
    // falls between 0 and 9, and start 9 ends exactly at 17.
    const std::size_t at = rng() % (hand.size() - len + 1);
    return Bytes(hand.begin() + at, hand.begin() + at + len);
}

// Shuffles a copy, so the shared deck table keeps its order for later deals. The count must not
// exceed the table behind the pointer.
Bytes Shuffled(const std::uint8_t* deck, std::size_t n, std::mt19937& rng)
{
    Bytes d(deck, deck + n);
    std::shuffle(d.begin(), d.end(), rng);
    return d;
}

// --- doudizhu ------------------------------------------------------------------------------------

// The table type of a listed reading: its shown cards read without wild cards, a four by how many of
// its cards stand in for others.
TestGame::BYTE ShownType(DDZGameLogic& l, const TestGame::OneCardsList& e)
{
    Bytes plain(e.cbCards, e.cbCards + e.cbCount);
    int substitutes = 0;
    // A high nibble of 5 marks a card standing in for another. Only its value is kept, so 0x57
    // becomes 0x07 and counts as one substitute. The change is made in the copy; the listed
    // reading keeps its marks.
    for (auto& c : plain)
        if ((c >> 4) == 5) {
            c &= 0x0F;
            ++substitutes;
        }
    const auto t = l.GetCardOnlyType(plain.data(), static_cast<TestGame::BYTE>(plain.size()));
    // The plain cards can't tell the kinds of four apart, so the count decides: 0 substitutes keep
    // the plain bomb, 4 give the all-wild one, and 1 to 3 give the soft one.
    if (t == TestGame::CT_BOMB_CARD)
        return substitutes == 0 ? TestGame::CT_BOMB_CARD : substitutes == 4 ? TestGame::CT_BOMB_LAIZI
                                                                             : TestGame::CT_BOMB_SOFT;
    return t;
}

void DoudizhuDeal(std::mt19937& rng, bool hardBombs, Tally& tally)
{
    using namespace TestGame;
    // The logic object is shared between deals and between both doudizhu families, so the wild
    // card and the bomb rule are set again before anything is searched.
    DDZGameLogic& l = *DDZGameLogic::Instance();
    const int face = rng() % 14;  // 0: a room without a wild card
    l.SetLaiZiCard(face ? static_cast<BYTE>(face) : 0);
    l.SetHardBomb(hardBombs);
    const Bytes deck = Shuffled(TestGameLogic::m_cbCardData, 54, rng);
    // The hand takes 17 to 20 cards and the other hand starts at index 20, so the two never share
    // a card.
    const Bytes hand(deck.begin(), deck.begin() + 17 + rng() % 4);
    const Bytes other(deck.begin() + 20, deck.begin() + 37);

    // The play on the table: one reading of a typed run of the other hand.
    Bytes run;
    CardsLists readings;
    for (int tries = 0; tries < 50 && readings.empty(); ++tries) {
        run = Window(rng, other, 8, [&](Bytes& h) { l.SortCardList(h.data(), BYTE(h.size()), 1); });
        l.GetAllTypeCardsList(run.data(), BYTE(run.size()), nullptr, 0, 0, readings);
    }
    if (readings.empty()) return;
    // One run can have several readings when wild cards are in it. The choice is copied and stays
    // fixed for every press of this deal.
    const OneCardsList table = readings[rng() % readings.size()];
    const BYTE tableType = ShownType(l, table);
    if (tableType == CT_ERROR) return;

    // The answer must have a type by itself and also at least one reading that goes on the table
    // play. The list is local, so readings of an earlier answer can't count for this one.
    auto accepted = [&](const tagOutCardResult& r) {
        CardsLists lists;
        return l.GetCardType(r.cbCards, r.cbCount) != 0 &&
               l.GetAllTypeCardsList(r.cbCards, r.cbCount, table.cbCards, table.cbCount, tableType, lists) > 0;
    };
    // The hint button: first press against the table, then each kept hint fed back with its stage.
    Bytes need(table.cbCards, table.cbCards + table.cbCount);
    l.setNeedSearchCards(need.data(), BYTE(need.size()), tableType);
    // A zero count means no hint is kept yet, which sends the first press to the table play
    // instead of a previous answer.
    tagOutCardResult kept{};
    bool running = false;
    for (int press = 0; press < 6; ++press) {
        tagOutCardResult r{};
        // The next search starts from the kept hint's shown cards, type and stage, while the play
        // check gets its real cards. Mixing up the two arrays would test another selection than
        // the player sends.
        int found = kept.cbCount
            ? l.SearchOutCard(hand.data(), BYTE(hand.size()), kept.cbShownCards, kept.cbCount, kept.cbType,
                              kept.cbStage, r)
            : l.SearchOutCard(hand.data(), BYTE(hand.size()), table.cbCards, table.cbCount, tableType, 0, r);
        // When the chain of hints ends, the search starts over from the table play at stage 0. If
        // only A and B exist, six presses give A, B, A, B, A, B and count as six offers. Before
        // the first success a retry would just repeat the same call.
        if (!found && running)
            found = l.SearchOutCard(hand.data(), BYTE(hand.size()), table.cbCards, table.cbCount, tableType, 0, r);
        if (!found) break;
        running = true;
        kept = r;
        tally.check(accepted(r), "wild " + std::to_string(face) + " table " + Hex(table.cbCards, table.cbCount) +
                                     "type " + std::to_string(tableType) + " hand " + Hex(hand) + "press " +
                                     std::to_string(press) + " offers " + Hex(r.cbCards, r.cbCount) + "type " +
                                     std::to_string(r.cbType));
    }
}

// --- paodekuai -----------------------------------------------------------------------------------

void PaodekuaiDeal(std::mt19937& rng, Tally& tally)
{
    PDK::PDKGameLogic& l = *PDK::PDKGameLogic::Instance();
    Bytes deck;
    // The suit goes in the high nibble and the value in the low one, so suit 2 with value 11 is
    // 0x2B. Values 3 to 13 in four suits make 44 cards; three of value 14 and the single 0x0F
    // bring the deck to 48.
    for (int f = 3; f <= 13; ++f)
        for (int c = 0; c < 4; ++c) deck.push_back(static_cast<std::uint8_t>(c << 4 | f));
    for (int c = 0; c < 3; ++c) deck.push_back(static_cast<std::uint8_t>(c << 4 | 14));
    deck.push_back(0x0F);
    std::shuffle(deck.begin(), deck.end(), rng);
    // The hand has 15 or 16 cards and the other hand is always cards 16 to 31, so they stay apart
    // for both sizes.
    const Bytes hand(deck.begin(), deck.begin() + 15 + rng() % 2);
    const Bytes other(deck.begin() + 16, deck.begin() + 32);
    auto sortDown = [&](Bytes& h) { l.SortCardList(h.data(), h.size()); };

    Bytes table;
    std::uint8_t tableType = 0;
    for (int tries = 0; tries < 50 && !tableType; ++tries) {
        table = Window(rng, other, 12, sortDown);
        // The type also depends on how many cards the player holds, so the size of the other hand
        // goes along here and the size of the hint's own hand further down.
        tableType = l.GetCardType(table.data(), table.size(), other.size());
    }
    if (!tableType) return;
    using L = PDK::PDKGameLogic;
    std::vector<PDK::tagOutCardResult> hints;
    l.SearchAllOutCard(hand.data(), hand.size(), table.data(), table.size(), tableType, hints);
    for (const auto& h : hints) {
        Bytes sel(h.cbCards, h.cbCards + h.cbCount);
        sortDown(sel);
        const auto type = l.GetCardType(sel.data(), sel.size(), hand.size());
        // A separate copy for the straight comparison, which takes a writable pointer: the table
        // play must stay unchanged for the next hints and for the message.
        Bytes last = table;
        // An answer needs the type of the table play or must be a bomb. The steps after this only
        // narrow the result: each runs while it is still true and can turn it false.
        bool ok = type != L::CT_ERROR && (type == tableType || type == L::CT_BOMB_CARD);
        if (ok && type == L::CT_THREE_LINE_TAKE && tableType == L::CT_THREE_LINE_TAKE)
            ok = l.ThreeBigOther(table.data(), table.size(), sel.data(), sel.size());
        // Runs of pairs must match in length: against 6 cards on the table, an answer of 8 is
        // refused.
        if (ok && type == L::CT_DOUBLE_LINE && tableType == L::CT_DOUBLE_LINE) ok = sel.size() == table.size();
        if (ok && type == L::CT_SINGLE_LINE && tableType == L::CT_SINGLE_LINE)
            ok = l.isBigShunzi(last.data(), last.size(), sel.data(), sel.size());
        tally.check(ok, "table " + Hex(table) + "type " + std::to_string(tableType) + " hand " + Hex(hand) +
                            "offers " + Hex(sel) + "type " + std::to_string(type));
    }
}

// --- 510K ----------------------------------------------------------------------------------------

void K510Deal(std::mt19937& rng, Tally& tally)
{
    QX510k::C510KGameLogic l;
    // Both switches are drawn for each deal, so all four combinations come up. The object is
    // local, and nothing carries over to the next deal.
    l.m_cbHuangshiOrder = rng() % 2;
    l.m_cbWildJoker = rng() % 2;
    const Bytes deck = Shuffled(QX510k::C510KGameLogic::m_cbCardData, 108, rng);
    const Bytes hand(deck.begin(), deck.begin() + 1 + rng() % 27);
    const Bytes other(deck.begin() + 27, deck.begin() + 54);
    auto sortDown = [&](Bytes& h) { QX510k::C510KGameLogic::SortCardList(h.data(), int(h.size()), 0); };
    Bytes table;
    int tableHold = 0;
    for (int tries = 0; tries < 50; ++tries) {
        table = Window(rng, other, 10, sortDown);
        // The count held before the play includes the played cards, so it runs from the play's
        // size up to 27: a play of 10 gives 10 to 27.
        tableHold = int(table.size()) + rng() % (28 - table.size());
        if (l.GetCardType(table.data(), int(table.size()), tableHold)) break;
        // Clearing a run without a type makes an empty table mean that all 50 tries failed.
        // Otherwise the last untyped run would go on as the play.
        table.clear();
    }
    if (table.empty()) return;
    QX510k::tagOutCardResult r{};
    // Finding no answer is not a refusal: the deal ends without touching the tally.
    if (!l.SearchOutCard(hand.data(), int(hand.size()), table.data(), int(table.size()), r, tableHold,
                         int(hand.size())))
        return;
    // The comparison runs only if the answer has a type. Its arguments come in pairs, table before
    // answer: first the cards, then the counts, then the cards each side holds.
    const bool ok = l.GetCardType(r.cbResultCard, r.cbCardCount, int(hand.size())) != 0 &&
                    l.CompareCard(table.data(), r.cbResultCard, int(table.size()), r.cbCardCount, tableHold,
                                  int(hand.size()));
    tally.check(ok, "switches " + std::to_string(l.m_cbHuangshiOrder) + std::to_string(l.m_cbWildJoker) + " table " +
                        Hex(table) + "held " + std::to_string(tableHold) + " hand " + Hex(hand) + "offers " +
                        Hex(r.cbResultCard, r.cbCardCount));
}

// --- dagong and three-player dagong --------------------------------------------------------------

template <class Logic>
void DagongDeal(std::mt19937& rng, int handSize, Tally& tally)
{
    Logic l;
    l.m_cbWildValueCard = rng() % 2 ? 0x02 : 0x03;
    const Bytes deck = Shuffled(Logic::m_cbCardData, 108, rng);
    const Bytes hand(deck.begin(), deck.begin() + 1 + rng() % handSize);
    // Two full hands must fit in the 108 cards: sizes 27 and 40 use 54 and 80 of them.
    const Bytes other(deck.begin() + handSize, deck.begin() + 2 * handSize);
    auto sortDown = [&](Bytes& h) { Logic::SortCardList(h.data(), int(h.size()), 0); };
    Bytes table;
    std::uint32_t mask = 0;
    for (int tries = 0; tries < 50 && !mask; ++tries) {
        table = Window(rng, other, 10, sortDown);
        // The result is a set of bits, one for each type the cards can be read as; zero means no
        // type and draws another run.
        mask = l.GetCardType(table.data(), int(table.size()));
    }
    if (!mask) return;
    // A play readable as both links travels with the link its player chose.
    const int both = 1 << DaGong::CT_DOUBLE_LINK | 1 << DaGong::CT_THREE_LINK;
    int declared = Logic::GetMaxType(mask);
    // Both bits must be set for the choice to be open, so the masked value is compared with the
    // whole pair; a plain non-zero test would also catch a play with just one link.
    if ((mask & both) == both) declared = rng() % 2 ? DaGong::CT_DOUBLE_LINK : DaGong::CT_THREE_LINK;
    typename Logic::tagOutCardResult r{};
    // The declared type goes to the search and again to the comparison, so both judge the table
    // play under the same reading.
    if (!l.SearchOutCard(hand.data(), int(hand.size()), table.data(), int(table.size()), r, declared)) return;
    Bytes sel(r.cbResultCard, r.cbResultCard + r.cbCardCount);
    sortDown(sel);
    const bool ok = l.GetCardType(sel.data(), int(sel.size())) != 0 &&
                    l.CompareCard(table.data(), sel.data(), int(table.size()), int(sel.size()), declared);
    tally.check(ok, "wild value " + std::to_string(l.m_cbWildValueCard) + " table " + Hex(table) + "declared " +
                        std::to_string(declared) + " hand " + Hex(hand) + "offers " + Hex(sel));
}

// --- gandengyan ----------------------------------------------------------------------------------

void GandengyanDeal(std::mt19937& rng, bool hardBombs, Tally& tally)
{
    using L = WBGDY::CGDYGameLogic;
    L& l = *L::Instance();
    // Both gandengyan families use one shared object, so the bomb rule is written at every deal,
    // also when it is off.
    l.m_cbHardBombRule = hardBombs ? 0x40 : 0;
    const Bytes deck = Shuffled(L::m_cbCardData, 54, rng);
    const Bytes hand(deck.begin(), deck.begin() + 1 + rng() % 16);
    const Bytes other(deck.begin() + 27, deck.begin() + 54);
    auto sortUp = [&](Bytes& h) {
        std::sort(h.begin(), h.end(), [](auto a, auto b) { return L::GetCardLogicValue(a) < L::GetCardLogicValue(b); });
    };
    // The last play as the table keeps it: a typed selection, its type and the values of one reading.
    Bytes last;
    std::uint8_t lastType = 0;
    for (int tries = 0; tries < 50 && !lastType; ++tries) {
        const Bytes play = Window(rng, other, 8, sortUp);
        std::vector<std::uint8_t> types;
        l.GetCardType(play.data(), play.size(), types);
        // An untyped run, or a type without readings, moves on to the next try. The type is stored
        // last, so a non-zero value guarantees that the play was filled in too.
        if (types.empty()) continue;
        const auto type = types[rng() % types.size()];
        const auto readings = l.CardTypeToCardValue(0, type, play.data(), play.size());
        if (readings.empty()) continue;
        last = readings[rng() % readings.size()];
        // This type is kept as exactly two bytes, whatever the length of its reading.
        if (type == L::CT_WANG_BOMB) last.resize(2);
        lastType = type;
    }
    if (!lastType) return;
    WBGDY::tagSouCardResult r{};
    if (!l.SouHandCard(hand.data(), hand.size(), last.data(), last.size(), lastType, r)) return;
    const Bytes raised(r.cbResultCard, r.cbResultCard + r.cbCardCount);
    std::vector<std::uint8_t> allowed, types;
    // The last play is turned into a start value and a list of types that may follow it. Each type
    // of the answer found in that list adds its readings from that start value; one reading in
    // total is enough.
    const auto start = l.GetCardGreat(last.data(), last.size(), lastType, allowed);
    l.GetCardType(raised.data(), raised.size(), types);
    std::size_t readings = 0;
    for (auto t : types)
        if (std::find(allowed.begin(), allowed.end(), t) != allowed.end())
            readings += l.CardTypeToCardValue(start, t, raised.data(), raised.size()).size();
    tally.check(l.GetCardType(raised.data(), raised.size()) != 0 && readings > 0,
                "hard " + std::to_string(hardBombs) + " last " + Hex(last) + "type " + std::to_string(lastType) +
                    " hand " + Hex(hand) + "offers " + Hex(raised));
}

// A function object holds the deal because some rows are plain functions and others are lambdas
// that fix a rule, a logic class or a hand size.
struct Family {
    const char* name;
    std::function<void(std::mt19937&, Tally&)> deal;
};

// GoogleTest finds this by argument type and prints the family's name instead of the raw bytes of
// the struct.
void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

class HintPassesThePlayCheck : public ::testing::TestWithParam<Family> {};

TEST_P(HintPassesThePlayCheck, OnRandomDeals)
{
    // The fixed seed is planted anew for each family, so a failing deal comes back on the next
    // run. The exact deals can differ between standard libraries, since the standard leaves the
    // steps of std::shuffle open.
    std::mt19937 rng(0x51D);
    Tally tally;
    for (int i = 0; i < 4000; ++i) GetParam().deal(rng, tally);
    // Deals without a table play or an answer add nothing, so with no offers at all the refusal
    // check below would pass emptily. At least 501 offers are required.
    EXPECT_GT(tally.offered, 500) << "the deals must reach real answers";
    EXPECT_EQ(tally.refused, 0) << tally.refused << " of " << tally.offered << " refused, first: " << tally.first;
}

// The last argument builds each test's name from its row. GoogleTest needs these names to be
// unique and free of spaces and punctuation, which a new row must respect.
INSTANTIATE_TEST_SUITE_P(
    Families, HintPassesThePlayCheck,
    ::testing::Values(
        Family{"DoudizhuHardBombs", [](std::mt19937& r, Tally& t) { DoudizhuDeal(r, true, t); }},
        Family{"DoudizhuAnyBomb", [](std::mt19937& r, Tally& t) { DoudizhuDeal(r, false, t); }},
        Family{"Paodekuai", PaodekuaiDeal},
        Family{"K510", K510Deal},
        Family{"Dagong", [](std::mt19937& r, Tally& t) { DagongDeal<DaGong::CGameLogic>(r, 27, t); }},
        Family{"DagongThree", [](std::mt19937& r, Tally& t) { DagongDeal<DaGong3R::CGameLogic>(r, 40, t); }},
        Family{"Gandengyan", [](std::mt19937& r, Tally& t) { GandengyanDeal(r, false, t); }},
        Family{"GandengyanHardBombs", [](std::mt19937& r, Tally& t) { GandengyanDeal(r, true, t); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
