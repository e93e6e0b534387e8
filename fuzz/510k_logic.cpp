// Feeds arbitrary bytes and counts to every type test and search of the 510K and dagong logics.
// Layout: [switches] [hand count] [last count] [declared type] then the card bytes. With switch bit
// 0x80 the bytes are folded onto the deck, so that real hands are reached as well as garbage.
// Checks: no read outside the lists, every answer comes from the hand, a failed search leaves an
// empty result, and on small sets the dagong mask equals the plain substitution.
#include "games/510k/logic/C510KGameLogic.h"
#include "games/510k/logic/DaGong3RGameLogic.h"
#include "games/510k/logic/DaGongGameLogic.h"
#include "tests/games/510k/DaGongTypeOracle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Judges a search by its result alone. The caller must fill r with a nonzero pattern beforehand;
// otherwise a failed search that never touched r would pass for one that cleared it.
template <typename Result>
void checkAnswer(bool found, const Result& r, const std::vector<std::uint8_t>& hand, int limit)
{
    if (!found) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
        // Every byte is compared, padding included, so clearing the fields one by one may not be
        // enough to pass.
        for (std::size_t i = 0; i < sizeof(r); ++i)
            if (p[i] != 0) std::abort();
        return;
    }
    if (r.cbCardCount == 0 || r.cbCardCount > hand.size() || r.cbCardCount > limit) std::abort();
    // Cards are struck off a copy as they are matched, so duplicates count: with hand 5 5 6, an
    // answer of 5 5 5 aborts at the third 5, though each card is present in the hand.
    std::vector<std::uint8_t> left = hand;
    for (int i = 0; i < r.cbCardCount; ++i) {
        auto it = std::find(left.begin(), left.end(), r.cbResultCard[i]);
        if (it == left.end()) std::abort();
        left.erase(it);
    }
}

// Runs one dagong logic; both variants share this body. L is the most cards an answer may hold and
// also sets up the oracle. The calls cast to void are made only to catch crashes and bad reads.
template <typename Logic, int L>
void dagong(const std::vector<std::uint8_t>& hand, const std::vector<std::uint8_t>& last, int declared, std::uint8_t sw)
{
    Logic l;
    l.m_cbWildValueCard = (sw & 1) ? 0x02 : 0x03;
    std::uint32_t mask = l.GetCardType(hand.data(), int(hand.size()));
    (void)Logic::GetMaxType(mask);
    (void)Logic::GetCardLaiZiType(hand.data(), int(hand.size()));
    (void)Logic::GetMaxCardValue(hand.data(), int(hand.size()), 4 + (sw & 1));
    (void)l.CompareCard(last.data(), hand.data(), int(last.size()), int(hand.size()), declared);
    typename Logic::tagOutCardResult r;
    // The 0xEE fill lets checkAnswer tell a cleared result from an untouched one.
    std::memset(&r, 0xEE, sizeof(r));
    bool found = l.SearchOutCard(hand.data(), int(hand.size()), last.data(), int(last.size()), r, declared);
    checkAnswer(found, r, hand, L);
    int jokers = Logic::GetLaiZiCount(hand.data(), int(hand.size()));
    // Plain substitution multiplies its work with each joker, so it is tried only on up to nine
    // cards with at most two jokers. Larger hands skip the mask comparison.
    if (hand.size() <= 9 && jokers <= 2) {
        DaGongTypeOracle<L> oracle;
        if (oracle.GetCardType(hand.data(), int(hand.size())) != mask) std::abort();
    }
    // Sorting reorders in place, so it works on a copy and leaves hand as it was. The three
    // analyses below then read the sorted cards; sw % 5 gives sort modes 0 to 4.
    std::vector<std::uint8_t> copy = hand;
    Logic::SortCardList(copy.data(), int(copy.size()), sw % 5);
    typename Logic::tagAnalyseResult a;
    Logic::AnalysebCardData(copy.data(), int(copy.size()), a);
    typename Logic::tagMagicResult m;
    Logic::AnalyseMagicData(copy.data(), int(copy.size()), m);
    typename Logic::tagDistributing d;
    Logic::AnalysebDistributing(copy.data(), int(copy.size()), d);
}

// The same treatment for the 510K logic, which has no oracle here: only its search answer is
// checked. One hold value, from 1 to 27, serves as the count for both sides.
void c510k(const std::vector<std::uint8_t>& hand, const std::vector<std::uint8_t>& last, int hold, std::uint8_t sw)
{
    QX510k::C510KGameLogic l;
    l.m_cbHuangshiOrder = sw & 2;
    l.m_cbWildJoker = sw & 4;
    int n = int(hand.size()), tn = int(last.size());
    (void)l.GetCardType(hand.data(), n, hold);
    (void)l.CompareCard(last.data(), hand.data(), tn, n, hold, hold);
    (void)l.CompareCardByValue(last.data(), hand.data(), tn, n);
    (void)QX510k::C510KGameLogic::IsStructureLinkMagic(hand.data(), n, 1 + (sw & 1), sw & 3);
    (void)QX510k::C510KGameLogic::IsStructureDoubleLinkMagic(hand.data(), n, sw & 3);
    (void)QX510k::C510KGameLogic::GetCardColor(hand.data(), n);
    (void)QX510k::C510KGameLogic::IsStructureLink(hand.data(), n, 1 + (sw & 1));
    // The single-card comparison reads two cards, so shorter hands skip it.
    if (n >= 2) (void)QX510k::C510KGameLogic::CompareCard(hand[0], hand[1]);
    QX510k::tagOutCardResult r;
    std::memset(&r, 0xEE, sizeof(r));
    bool found = l.SearchOutCard(hand.data(), n, last.data(), tn, r, hold, hold);
    checkAnswer(found, r, hand, QX510k::MAX_COUNT);
    std::vector<std::uint8_t> copy = hand;
    QX510k::C510KGameLogic::SortCardList(copy.data(), n, sw % 5);
    QX510k::tagAnalyseResult a;
    QX510k::C510KGameLogic::AnalysebCardData(copy.data(), n, a);
    QX510k::tagMagicResult m;
    QX510k::C510KGameLogic::AnalyseMagicData(copy.data(), n, m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs without the four header bytes are ignored; exactly four is allowed and gives an empty
    // hand and an empty last play.
    if (size < 4) return 0;
    const std::uint8_t sw = data[0];
    std::size_t handCount = data[1] % 48, lastCount = data[2] % 16;
    const int declared = data[3] % 14;
    data += 4;
    size -= 4;
    // The hand takes its bytes first and the last play gets what remains. With 10 card bytes, a
    // hand count of 8 and a last count of 5, the last play is cut to 2. Clamping the hand first
    // keeps size - handCount from wrapping below zero.
    handCount = std::min(handCount, size);
    lastCount = std::min(lastCount, size - handCount);
    // Folding wraps a byte over the 108 deck entries, so 200 picks entry 92. Equal bytes pick the
    // same entry, so a hand may hold more copies of a card than the deck does.
    auto card = [&](std::uint8_t b) { return (sw & 0x80) ? QX510k::C510KGameLogic::m_cbCardData[b % 108] : b; };
    std::vector<std::uint8_t> hand, last;
    for (std::size_t i = 0; i < handCount; ++i) hand.push_back(card(data[i]));
    for (std::size_t i = 0; i < lastCount; ++i) last.push_back(card(data[handCount + i]));
    // The shift leaves 0 to 31 and the remainder brings that to 0 to 26, so hold is 1 to 27. A
    // switch byte of 0xFF gives 31 % 27 + 1 = 5.
    c510k(hand, last, 1 + (sw >> 3) % 27, sw);
    // The hand can reach 47 cards, more than either answer limit of 27 or 40, so oversized hands
    // are tried as well.
    dagong<DaGong::CGameLogic, 27>(hand, last, declared, sw);
    dagong<DaGong3R::CGameLogic, 40>(hand, last, declared, sw);
    return 0;
}
