/*
 * Classifies, compares and searches plays of cards coded as one byte, with the suit in the high
 * four bits and the face in the low four. The work rests on the ranks of GetCardLogicValue and on
 * SortCardList's descending order, which puts jokers first; much of the code indexes sorted copies
 * on that assumption. GetCardType names a play, CompareCard tells whether a second play beats the
 * first, and SearchOutCard runs a Search whose answers to a play must pass CompareCard. Two
 * switches, m_cbWildJoker and m_cbHuangshiOrder, change which types exist and how they rank. Type
 * codes are compared as numbers, so their order is part of the rules.
 */
#include "games/510k/logic/C510KGameLogic.h"

#include "games/510k/logic/GroupByValue.h"

#include <algorithm>
#include <cstring>

namespace QX510k {

namespace {

inline BYTE face(BYTE c) { return c & 0x0F; }
inline BYTE suitOf(BYTE c) { return c >> 4; }
inline bool isJoker(BYTE c) { return c == 0x4E || c == 0x4F; }
inline int rk(BYTE c) { return C510KGameLogic::GetCardLogicValue(c); }

// A fixed list for building a candidate; a card pushed when 32 are already held is dropped, so n
// stays within v.
struct Cards {
    BYTE v[32];
    int n = 0;
    void push(BYTE c)
    {
        if (n < 32) v[n++] = c;
    }
};

}  // namespace

// The two halves are identical, so a card occurs at most twice; IsValidList enforces the same
// limit.
const BYTE C510KGameLogic::m_cbCardData[kDeckCount] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D,
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
    0x4E, 0x4F,
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D,
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
    0x4E, 0x4F,
};

bool C510KGameLogic::IsValidCard(BYTE card)
{
    if (isJoker(card)) return true;
    return suitOf(card) <= 3 && face(card) >= 1 && face(card) <= 13;
}

bool C510KGameLogic::IsValidList(const BYTE cards[], int n)
{
    if (n < 0 || n > MAX_COUNT || (n > 0 && !cards)) return false;
    // Indexed by the card byte, up to 0x4F. IsValidCard has to be tested first in the condition
    // below, since it keeps larger bytes from indexing past the array.
    BYTE seen[0x50] = {};
    for (int i = 0; i < n; ++i)
        if (!IsValidCard(cards[i]) || ++seen[cards[i]] > 2) return false;
    return true;
}

// Ranks run 3 to 13 by face, then ace 14, two 15, small joker 16 and big joker 17; an invalid card
// gives 0. For example 0x21, an ace, has face 1 and gives 14.
BYTE C510KGameLogic::GetCardLogicValue(BYTE card)
{
    if (!IsValidCard(card)) return 0;
    if (card == 0x4E) return 16;
    if (card == 0x4F) return 17;
    BYTE v = face(card);
    return v <= 2 ? v + 13 : v;
}

int C510KGameLogic::IsContainWang(const BYTE cards[], int n)
{
    if (!cards || n <= 0) return 0;
    int j = 0;
    for (int i = 0; i < n; ++i) j += isJoker(cards[i]);
    return j;
}

bool C510KGameLogic::IsAllWang(const BYTE cards[], int n)
{
    // The test on n keeps an empty list from counting as all jokers.
    return n > 0 && IsContainWang(cards, n) == n;
}

// Returns the suit unshifted, such as 0x20 for suit 2, and 0xF0 when the suits differ or there are
// no cards. Both jokers share 0x40.
BYTE C510KGameLogic::GetCardColor(const BYTE cards[], int n)
{
    if (!cards || n <= 0) return 0xF0;
    BYTE s = cards[0] & 0xF0;
    for (int i = 1; i < n; ++i)
        if ((cards[i] & 0xF0) != s) return 0xF0;
    return s;
}

BYTE C510KGameLogic::MakeCardData(BYTE index, BYTE suit)
{
    // The index counts from 0 while faces count from 1: index 4 in suit 2 gives 0x25.
    return static_cast<BYTE>((suit << 4) | (index + 1));
}

int C510KGameLogic::CountUserCard(const BYTE cards[], int n)
{
    if (!cards || n <= 0) return 0;
    int c = 0;
    // A looser test than IsValidCard: zero bytes are skipped as empty places, but 0x1F counts
    // although it is no valid card.
    for (int i = 0; i < n; ++i) c += cards[i] != 0 && cards[i] < 0x50;
    return c;
}

// Sorts in place. Types 0 and 2 order by rank, 3 by suit and then rank, and 1 by group size; with
// a type of 4 or more, or more than kDeckCount cards, the list is left as it is.
void C510KGameLogic::SortCardList(BYTE cards[], int n, BYTE type)
{
    if (!cards || n <= 0 || n > kDeckCount || type >= 4) return;
    // Ranks of natural cards end at 15, so a step of 16 per suit keeps the suits apart. Jokers
    // have suit number 4 and therefore still come first.
    auto key = [type](BYTE c) { return rk(c) + (type == 3 ? suitOf(c) * 16 : 0); };
    // Key descending, the higher byte first on equal keys: a total order, so any sort agrees.
    for (int i = 1; i < n; ++i) {
        BYTE c = cards[i];
        int kc = key(c);
        int j = i - 1;
        while (j >= 0 && (key(cards[j]) < kc || (key(cards[j]) == kc && cards[j] < c))) {
            cards[j + 1] = cards[j];
            --j;
        }
        cards[j + 1] = c;
    }
    if (type != 1) return;
    // Group order: runs of 11 down to 4, then the jokers (a big joker's run takes every joker after
    // it), then threes, pairs and singles.
    struct Group { int at, len; bool jokers; };
    Group groups[kDeckCount];
    int ng = 0;
    for (int i = 0; i < n;) {
        int j = i + 1;
        if (cards[i] == 0x4F) {
            while (j < n && isJoker(cards[j])) ++j;
        } else {
            while (j < n && rk(cards[j]) == rk(cards[i])) ++j;
        }
        groups[ng++] = {i, j - i, isJoker(cards[i])};
        i = j;
    }
    BYTE out[kDeckCount];
    int o = 0;
    // Groups were collected in descending rank, so groups of one size keep that order: K K 8 8 8 3
    // becomes 8 8 8 K K 3. The size is ignored for jokers, which go out as one block.
    auto emit = [&](bool jokers, int size) {
        for (int g = 0; g < ng; ++g)
            if (groups[g].jokers == jokers && (jokers || groups[g].len == size))
                for (int k = 0; k < groups[g].len; ++k) out[o++] = cards[groups[g].at + k];
    };
    for (int size = 11; size >= 4; --size) emit(false, size);
    emit(true, 0);
    for (int size = 3; size >= 1; --size) emit(false, size);
    // Only a run longer than 11 (not a hand of two decks) leaves cards out; keep the plain order then.
    if (o == n) std::memcpy(cards, out, n);
}

void C510KGameLogic::AnalysebCardData(const BYTE cards[], int n, tagAnalyseResult& r)
{
    games510k::GroupByValue<MAX_COUNT>(cards, n, r, [](BYTE c) { return rk(c); });
}

// Splits jokers from the other cards, keeping the order within both lists. The result is cleared
// first, so empty input gives zero counts; a fifth joker, or a card beyond MAX_COUNT, is dropped.
void C510KGameLogic::AnalyseMagicData(const BYTE cards[], int n, tagMagicResult& r)
{
    std::memset(&r, 0, sizeof(r));
    if (!cards || n <= 0) return;
    for (int i = 0; i < n; ++i) {
        if (isJoker(cards[i])) {
            if (r.cbWildCount < 4) r.cbWildCards[r.cbWildCount++] = cards[i];
        } else if (r.cbNormalCount < MAX_COUNT) {
            r.cbNormalCards[r.cbNormalCount++] = cards[i];
        }
    }
}

void C510KGameLogic::AnalysebDistributing(const BYTE cards[], int n, tagDistributing& r)
{
    std::memset(&r, 0, sizeof(r));
    if (!cards || n <= 0) return;
    for (int i = 0; i < n; ++i) {
        if (!IsValidCard(cards[i])) continue;
        int v = face(cards[i]);
        int s = suitOf(cards[i]);
        ++r.cbCardTotal;
        // The row is the face less one and the column the suit, with column 5 as the total over
        // the suits. 0x2A adds to row 9 in columns 2 and 5; the jokers use rows 13 and 14 with
        // column 4.
        ++r.cbDistributing[v - 1][s];
        ++r.cbDistributing[v - 1][5];
    }
}

bool C510KGameLogic::IsStructureLink(const BYTE cards[], int n, int size)
{
    if (!cards || n <= 0 || n > MAX_COUNT || size <= 0 || n % size != 0) return false;
    BYTE s[MAX_COUNT];
    std::memcpy(s, cards, n);
    SortCardList(s, n, 2);
    int top = rk(s[0]);
    // After the sort s[0] is the highest card, so this one test keeps twos and jokers out of the
    // whole straight.
    if (top > 14) return false;
    // Only the first card of each group is looked at: 9 9 8 8 7 7 with size 2 checks 9, 8 and 7.
    // That the cards within a group are equal must be established by the caller, as GetCardType
    // does by counting runs.
    for (int i = 0; i * size < n; ++i)
        if (rk(s[i * size]) != top - i) return false;
    return true;
}

bool C510KGameLogic::IsStructureLinkMagic(const BYTE cards[], int n, int size, int jokers)
{
    if (!cards || n <= 0 || n > MAX_COUNT || size <= 0 || n % size != 0) return false;
    BYTE s[MAX_COUNT];
    std::memcpy(s, cards, n);
    SortCardList(s, n, 2);
    int expect = rk(s[0]);
    if (expect > 14) return false;
    // Each gap takes one joker and the same group is tried again a rank lower.
    for (int i = 0; i * size < n;) {
        // With one joker, 9 7 6 passes: 9 matches, the joker stands for 8, then 7 and 6 match.
        // Jokers left at the end are accepted, as they lengthen the straight. A repeated rank uses
        // up the jokers without matching and fails.
        if (rk(s[i * size]) == expect) {
            ++i;
            --expect;
        } else if (jokers > 0) {
            --jokers;
            --expect;
        } else {
            return false;
        }
    }
    return true;
}

bool C510KGameLogic::IsStructureDoubleLinkMagic(const BYTE cards[], int n, int jokers)
{
    // Here n counts natural cards and jokers come on top. An even total ensures that jokers left
    // over after the walk form whole pairs.
    if (!cards || n <= 0 || n > MAX_COUNT || (n + jokers) % 2 != 0) return false;
    BYTE s[MAX_COUNT];
    std::memcpy(s, cards, n);
    SortCardList(s, n, 2);
    int expect = rk(s[0]);
    if (expect > 14) return false;
    for (int i = 0; i < n; --expect) {
        int seen = 0;
        while (i < n && rk(s[i]) == expect && seen < 2) {
            ++i;
            ++seen;
        }
        if (i < n && rk(s[i]) > expect) return false;  // a rank held three times
        // A single card needs one joker and a rank that is absent needs two. So 9 9 8 7 7 passes
        // with one joker, while 9 9 7 7 needs two for the missing 8.
        int need = 2 - seen;
        if (need > jokers) return false;
        jokers -= need;
    }
    return true;
}

// Tests run from the most specific form to the loosest, and the first match decides, so their
// order is part of the rules. The hold argument matters only for a lone joker under the wild rule,
// which is a single when hold is 1 and otherwise an error.
BYTE C510KGameLogic::GetCardType(const BYTE cards[], int n, int hold) const
{
    if (n <= 0 || !IsValidList(cards, n)) return CT_ERROR;
    const bool W = m_cbWildJoker != 0;
    const bool H = m_cbHuangshiOrder != 0;
    BYTE s[MAX_COUNT];
    std::memcpy(s, cards, n);
    SortCardList(s, n, 0);
    // From here s[0] to s[J - 1] are the jokers, r(J) is the highest natural rank and r(n - 1) the
    // lowest.
    const int J = IsContainWang(s, n);
    auto r = [&](int i) { return rk(s[i]); };

    if (n == 1) return (W && J == 1) ? (hold == 1 ? CT_SINGLE : CT_ERROR) : CT_SINGLE;
    if (n == 2) {
        if (r(0) == r(1) && J < 2) return CT_DOUBLE;
        // This return comes before the wild-joker test, so a joker completes a pair only while H
        // is off.
        if (H) return J == 2 ? CT_HS_TWO_JOKER : CT_ERROR;
        if (J == 2) return CT_TWO_JOKER;
        return (W && J == 1) ? CT_DOUBLE : CT_ERROR;
    }
    if (n == 3) {
        if (r(0) == 13 && r(1) == 10 && r(2) == 5) {
            bool pure = suitOf(s[0]) == suitOf(s[1]) && suitOf(s[1]) == suitOf(s[2]);
            if (H) return pure ? CT_HS_510K_PURE : CT_HS_510K_MIXED;
            return pure ? CT_510K_PURE : CT_510K_MIXED;
        }
        if (W && J == 1) {
            int hi = r(1), lo = r(2);
            // Of the two natural cards one may be K or 10 and the other 10 or 5, and they must
            // differ; the joker supplies the third value. K and 5 of one suit with a joker
            // therefore count as pure.
            if ((hi == 13 || hi == 10) && (lo == 10 || lo == 5) && hi != lo)
                return suitOf(s[1]) == suitOf(s[2]) ? CT_510K_PURE : CT_510K_MIXED;
        }
        // Two jokers can take the suit of the one natural card, so the set is pure. This precedes
        // the equal-rank test: two jokers with a 10 make a 510K, with a 9 three of a kind.
        if (W && J == 2 && (r(2) == 5 || r(2) == 10 || r(2) == 13)) return CT_510K_PURE;
        if (J == 3) return H ? CT_HS_THREE_JOKER : CT_THREE_JOKER;
    }
    if (n == 4 && J == 4) return H ? CT_HS_FOUR_JOKER : CT_FOUR_JOKER;

    // Both tables are indexed by the number of cards. Up to five cards a set completed with jokers
    // shares the code of a natural one; from six up it has its own code and so its own place in
    // the order.
    static const BYTE kSame[9] = {0, 0, 0, CT_THREE, CT_FOUR, CT_FIVE, CT_SIX, CT_SEVEN, CT_EIGHT};
    static const BYTE kWild[9] = {0, 0, 0, CT_THREE, CT_FOUR, CT_FIVE, CT_SIX_WILD, CT_SEVEN_WILD, CT_EIGHT_WILD};
    if (n <= 8 && J == 0 && r(0) == r(n - 1)) return kSame[n];
    if (W && J >= 1 && J <= 4 && n <= 8 && J < n && r(J) == r(n - 1)) return kWild[n];

    // Runs of equal rank among the natural cards.
    int most = 0, runs = 0, pairs = 0;
    for (int i = J; i < n;) {
        int j = i + 1;
        while (j < n && r(j) == r(i)) ++j;
        most = std::max(most, j - i);
        ++runs;
        pairs += (j - i) == 2;
        i = j;
    }
    if (J == 0) {
        if (most == 1 && IsStructureLink(s, n, 1)) return CT_SINGLE_LINK;
        // Equality of pairs and runs means there is nothing but pairs, which IsStructureLink does
        // not check itself. More than five cards means at least three pairs.
        if (n > 5 && most == 2 && pairs == runs && IsStructureLink(s, n, 2)) return CT_DOUBLE_LINK;
    }
    if (W && J >= 1) {
        const BYTE* rest = s + J;
        const int nr = n - J;
        // The single straight is tried before the pairs: 9 8 7 with three jokers could also be
        // read as three pairs, but is a single straight.
        if (most == 1 && IsStructureLinkMagic(rest, nr, 1, J)) return CT_SINGLE_LINK;
        if (n > 5 && most <= 2 && IsStructureDoubleLinkMagic(rest, nr, J)) return CT_DOUBLE_LINK;
    }
    return CT_ERROR;
}

bool C510KGameLogic::CompareCard(BYTE first, BYTE next)
{
    return rk(next) > rk(first);
}

namespace {

// The top rank of a straight or pair straight whose jokers fill its gaps first and then lengthen it,
// capped at A.
int linkTop(const BYTE* s, int n, int size, bool wild)
{
    const int J = C510KGameLogic::IsContainWang(s, n);
    // Without wild jokers, or with nothing but jokers, the highest card held is the top.
    if (!wild || J == 0 || J == n) return rk(s[0]);
    int jokers = J;
    // The walk goes from the lowest card up. Two jokers with 9 7 6 spend one on the 8 and the
    // other lengthens the straight, so the top is 10.
    int top = rk(s[n - 1]);
    int held = 0;
    for (int i = n - 1; i >= J; --i) {
        int r = rk(s[i]);
        if (r == top) {
            ++held;
            continue;
        }
        // Close the current rank, then each missing rank below r.
        jokers -= std::max(0, size - held);
        jokers -= (r - top - 1) * size;
        top = r;
        held = 1;
    }
    jokers -= std::max(0, size - held);
    // One more rank costs size jokers, so a pair straight grows only by two spare jokers at a
    // time.
    if (jokers > 0) top += jokers / size;
    return std::min(top, 14);
}

}  // namespace

bool C510KGameLogic::CompareCardByValue(const BYTE first[], const BYTE next[], int nA, int nB) const
{
    if (!IsValidList(first, nA) || !IsValidList(next, nB) || nA <= 0 || nB <= 0) return false;
    BYTE a[MAX_COUNT], b[MAX_COUNT];
    std::memcpy(a, first, nA);
    std::memcpy(b, next, nB);
    SortCardList(a, nA, 0);
    SortCardList(b, nB, 0);
    // The group size is taken from the first play alone and applied to both, so the two must be of
    // the same type; CompareCard checks that before it calls here.
    const int size = GetCardType(a, nA, MAX_COUNT) == CT_DOUBLE_LINK ? 2 : 1;
    const bool W = m_cbWildJoker != 0;
    return linkTop(b, nB, size, W) > linkTop(a, nA, size, W);
}

// True only when next beats first; a tie, an empty list or an invalid one gives false. Both lists
// are copied because sorting works in place.
bool C510KGameLogic::CompareCard(const BYTE first[], const BYTE next[], int nA, int nB, int holdA, int holdB) const
{
    if (nA <= 0 || nB <= 0 || !IsValidList(first, nA) || !IsValidList(next, nB)) return false;
    BYTE a[MAX_COUNT], b[MAX_COUNT];
    std::memcpy(a, first, nA);
    std::memcpy(b, next, nB);
    SortCardList(a, nA, 0);
    SortCardList(b, nB, 0);
    const int tA = GetCardType(a, nA, holdA);
    const int tB = GetCardType(b, nB, holdB);
    if (tB == CT_ERROR) return false;
    const bool bombA = tA > 8, bombB = tB > 8;
    // Codes above 8 are bombs. A play that is no bomb must match the type on the table, a bomb
    // beats whatever is no bomb, and bombs of different types go by their codes.
    if (!bombB && tA != tB) return false;
    if (bombB && !bombA) return true;
    if (bombA && tA != tB) return tA < tB;
    // The lowest card decides. Jokers sort to the front, so in a set with wild jokers this is a
    // natural card: joker 9 9 against 10 10 10 compares 9 with 10.
    auto lastRank = [&] { return rk(b[nB - 1]) > rk(a[nA - 1]); };
    if (tA == CT_SINGLE_LINK || tA == CT_DOUBLE_LINK) return nA == nB && CompareCardByValue(a, b, nA, nB);
    if (!m_cbHuangshiOrder) {
        // With H off, one mixed 510K does not beat another.
        if (tA == CT_510K_MIXED) return false;
        if (tA == CT_510K_PURE) {
            int sA = suitOf(a[nA - 1]), sB = suitOf(b[nB - 1]);
            bool jokerA = IsContainWang(a, nA) > 0, jokerB = IsContainWang(b, nB) > 0;
            // At equal suits a pure 510K without a joker beats one that uses a joker, and no other
            // pairing wins.
            if (sA == sB) return !jokerB && jokerA;
            return sB > sA;
        }
        if (bombA || tA == CT_SINGLE || tA == CT_DOUBLE) return lastRank();
        return false;
    }
    if (bombA) {
        if (tA == CT_HS_510K_PURE) return suitOf(b[0]) > suitOf(a[0]);
        // Two mixed 510Ks without jokers both end in a 5, so neither beats the other here.
        return lastRank();
    }
    if (tA == CT_SINGLE || tA == CT_DOUBLE) return rk(b[0]) > rk(a[0]);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Hint search: an ordered list of steps whose first accepted candidate is the answer. The order is
// what the players see on repeated presses, so it follows the table's rules step by step.

namespace {

// Holds sorted copies of the hand and of the play to beat, and cuts the hand into runs of equal
// rank. Runs are stored from high to low, so loops from nr - 1 down meet the lowest rank first. It
// keeps a reference to the logic object, which must outlive it. A c of 0 from an empty turn means
// the player leads.
class Search {
public:
    Search(const C510KGameLogic& logic, const BYTE* hand, int n, const BYTE* turn, int tn, int holdTurn, int holdHand)
        : L(logic), n(n), tn(tn), holdTurn(holdTurn), holdHand(holdHand)
    {
        std::memcpy(h, hand, n);
        C510KGameLogic::SortCardList(h, n, 0);
        if (tn > 0) std::memcpy(t, turn, tn);
        C510KGameLogic::SortCardList(t, tn, 0);
        W = logic.m_cbWildJoker != 0;
        H = logic.m_cbHuangshiOrder != 0;
        for (int i = 0; i < n;) {
            int j = i + 1;
            while (j < n && rk(h[j]) == rk(h[i])) ++j;
            runs[nr++] = {i, j - i};
            i = j;
        }
        J = C510KGameLogic::IsContainWang(h, n);  // the jokers stand first, big before small
        c = tn > 0 ? logic.GetCardType(t, tn, holdTurn) : 0;
    }

    bool run(tagOutCardResult& out);

private:
    struct Run { int at, len; };

    const C510KGameLogic& L;
    BYTE h[MAX_COUNT];
    BYTE t[MAX_COUNT];
    int n, tn, holdTurn, holdHand;
    Run runs[MAX_COUNT];
    int nr = 0;
    int J = 0;
    int c = 0;
    bool W = false, H = false;
    Cards found;

    // The gate for answers to a play: found is replaced only when CompareCard accepts the
    // candidate, so a failed step leaves nothing behind. Unless realHold is set, both hand sizes
    // are given as MAX_COUNT, and a lone wild joker is not accepted as a single.
    bool offer(const BYTE* cards, int cn, bool realHold = false)
    {
        if (cn <= 0 || cn > MAX_COUNT) return false;
        int hA = realHold ? holdTurn : MAX_COUNT;
        int hB = realHold ? holdHand : MAX_COUNT;
        if (!L.CompareCard(t, cards, tn, cn, hA, hB)) return false;
        found = Cards{};
        for (int i = 0; i < cn; ++i) found.push(cards[i]);
        return true;
    }
    // Takes a copy because it sorts, which puts the answer in descending order. linkWindows uses
    // the other form, and its cards stay in the order they were gathered, low ranks first.
    bool offer(Cards cs)
    {
        C510KGameLogic::SortCardList(cs.v, cs.n, 0);
        return offer(cs.v, cs.n);
    }
    bool isJokerRun(const Run& r) const { return isJoker(h[r.at]); }
    int runRank(const Run& r) const { return rk(h[r.at]); }

    // The lowest natural run of exactly `len` cards ranked above `above` (and at most `atMost`).
    const Run* lowestRun(int len, int above, int atMost = 99) const
    {
        for (int i = nr - 1; i >= 0; --i)
            if (runs[i].len == len && !isJokerRun(runs[i]) && runRank(runs[i]) > above && runRank(runs[i]) <= atMost)
                return &runs[i];
        return nullptr;
    }
    bool stepSingleOrPair();
    bool stepLink();
    bool linkWindows(int refRank, bool jokers);
    bool wild();
    bool wildGroup(int size, int above);
    bool scan(int from, int minAccept, int maxAccept);
    bool search510K(bool magic);
    bool jokers(int count);
    bool twoBigJokers();
    bool swarch510KAndWang();
};

bool Search::stepSingleOrPair()
{
    // The type code itself serves as the number of cards, so the codes of single and pair must
    // stay 1 and 2.
    const int k = c;
    // Runs of exactly the needed size come first, so that larger groups stay whole: against a
    // single 8, a hand of 9 9 10 J offers the 10. The second loop then breaks up runs of at most
    // three; larger ones are left alone here.
    for (int i = nr - 1; i >= 0; --i) {
        const Run& r = runs[i];
        if (r.len != k) continue;
        if (k == 2 && isJokerRun(r)) continue;  // never two jokers as a pair
        if (offer(h + r.at, k, true)) return true;
    }
    for (int size = k + 1; size <= 3; ++size)
        for (int i = nr - 1; i >= 0; --i)
            if (runs[i].len == size && offer(h + runs[i].at, k, true)) return true;
    return false;
}

// Windows of v values above the last play's lowest, lowest first; each value takes its cards in
// the suit order 3, 0, 1, 2; with jokers allowed the gaps take the jokers held, small ones first.
bool Search::linkWindows(int refRank, bool withJokers)
{
    const int g = c == CT_DOUBLE_LINK ? 2 : 1;
    const int v = tn / g;
    if (v < 3 || refRank <= 0 || refRank >= 14) return false;
    static const BYTE kOrder[4] = {3, 0, 1, 2};
    // refRank is the top of the last play, so its lowest value is refRank - v + 1 and the search
    // starts one above. After 5 6 7, lo is 7 - 3 + 2 = 6 and the first window is 6 7 8. The last
    // window ends at the ace.
    for (int lo = std::max(3, refRank - v + 2); lo + v - 1 <= 14; ++lo) {
        Cards cs;
        int missing = 0;
        for (int r = lo; r < lo + v; ++r) {
            int got = 0;
            for (int k = 0; k < 4 && got < g; ++k)
                for (int i = J; i < n && got < g; ++i)
                    if (rk(h[i]) == r && suitOf(h[i]) == kOrder[k]) {
                        cs.push(h[i]);
                        ++got;
                    }
            missing += g - got;
        }
        if (missing > 0 && (!withJokers || missing > J)) continue;
        for (int i = J - 1; i >= 0 && missing > 0; --i, --missing) cs.push(h[i]);
        if (offer(cs.v, cs.n)) return true;
    }
    return false;
}

bool Search::stepLink()
{
    int refRank = rk(t[0]);
    // A joker on top: the lowest card plus the number of values less one.
    if (isJoker(t[0])) refRank = rk(t[tn - 1]) + tn / (c == CT_DOUBLE_LINK ? 2 : 1) - 1;
    return linkWindows(refRank, W);
}

// A group of `size` completed with jokers, the jokers taken from the highest held.
bool Search::wildGroup(int size, int above)
{
    // Fewer jokers are tried first. For size 4 and one joker that means three equal cards and the
    // joker, then four equal cards and the joker, which makes five. Runs must have exactly the
    // wanted length, so larger groups are not split.
    for (int j = 1; j <= J; ++j) {
        auto withJokers = [&](const Run* r, int count, int jokersUsed) {
            if (!r) return false;
            Cards cs;
            for (int i = 0; i < jokersUsed; ++i) cs.push(h[i]);
            for (int i = 0; i < count; ++i) cs.push(h[r->at + i]);
            return offer(cs);
        };
        if (size - j >= 1 && withJokers(lowestRun(size - j, above), size - j, j)) return true;
        if (j == 1 && size >= 3 && withJokers(lowestRun(size, above), size, 1)) return true;
        if (j == 2 && size - 1 >= 1 && withJokers(lowestRun(size - 1, above, 14), size - 1, 2)) return true;
    }
    return false;
}

bool Search::wild()
{
    if (!W || J == 0) return false;
    if (c == CT_DOUBLE) {
        const int pairRank = rk(t[tn - 1]);
        // Looks from the lowest natural card up for the first one above the pair and joins it to
        // the highest joker. The search stops after that card whether or not it is accepted.
        for (int i = n - 1; i >= J; --i)
            if (rk(h[i]) > pairRank) {
                BYTE cs[2] = {h[0], h[i]};
                if (offer(cs, 2)) return true;
                break;
            }
    }
    if (c == CT_SINGLE_LINK || c == CT_DOUBLE_LINK) {
        // Reference top: a joker at the front means the natural cards decide.
        int refRank = rk(t[0]);
        if (isJoker(t[0])) {
            const int tj = C510KGameLogic::IsContainWang(t, tn);
            int hi = tj < tn ? rk(t[tj]) : 0;
            bool links = tj < tn && hi <= 14;
            for (int i = tj + 1; i < tn && links; ++i) {
                int d = rk(t[i - 1]) - rk(t[i]);
                links = d == 0 || d == 1;
            }
            // If the natural cards already follow on, the joker is taken to lengthen the straight:
            // joker 9 8 7 gives 10. With a gap it is taken to fill it: joker 9 7 6 gives 9.
            refRank = links ? hi + 1 : hi;
            if (hi <= 5) refRank = links ? 6 : 5;
        }
        if (linkWindows(refRank, true)) return true;
    }
    if (c == CT_SINGLE || c == CT_DOUBLE || c == CT_SINGLE_LINK || c == CT_DOUBLE_LINK) {
        // Against singles, pairs and straights the rank of the set does not matter, so the lower
        // bound is 0.
        if (wildGroup(3, 0)) return true;
        return search510K(true);
    }
    switch (c) {
    case CT_THREE: case CT_FOUR: case CT_FIVE: case CT_SIX_WILD: case CT_SIX: case CT_SEVEN_WILD:
    case CT_SEVEN: case CT_EIGHT_WILD: case CT_EIGHT:
        if (wildGroup(tn, rk(t[tn - 1]))) return true;
        return c <= CT_SIX_WILD && search510K(true);
    case CT_510K_MIXED: case CT_510K_PURE: case CT_HS_510K_MIXED: case CT_HS_510K_PURE:
        if (search510K(true)) return true;
        for (int size = 7; size <= 11; ++size)
            if (wildGroup(size, 0)) return true;
        return false;
    default:
        return false;
    }
}

// Every run of from..12 equal cards, lowest size first and lowest rank within a size; only sizes
// in [minAccept, maxAccept] may be offered.
bool Search::scan(int from, int minAccept, int maxAccept)
{
    for (int size = from; size <= 12; ++size) {
        if (size < minAccept || size > maxAccept) continue;
        for (int i = nr - 1; i >= 0; --i)
            if (runs[i].len == size && offer(h + runs[i].at, size)) return true;
    }
    return false;
}

// 510Ks from the hand; with `magic` a joker stands in for the 5, then the 10, then the K. Pure ones
// are set aside first (the lower value outermost) so that a mixed one is built from what is left.
bool Search::search510K(bool magic)
{
    if (magic && J == 0) return false;
    const bool hs = H && !magic;
    // With below set any 510K outranks the turn, so the cheapest is offered; with mixed set a pure
    // one is needed. With neither, the suits decide in the last two branches.
    int below, mixed;
    if (hs) {
        below = (c < CT_HS_510K_MIXED && c != CT_510K_MIXED) ? 1 : 0;
        mixed = (c == CT_HS_510K_MIXED || c == CT_510K_MIXED) ? 1 : 0;
    } else {
        below = c < CT_510K_MIXED ? 1 : 0;
        mixed = c == CT_510K_MIXED ? 1 : 0;
    }
    const bool turnJoker = C510KGameLogic::IsContainWang(t, tn) > 0;
    static const int kValues[3][3] = {{10, 13, 0}, {5, 13, 0}, {5, 10, 0}};  // for each missing 5, 10, K
    const int passes = magic ? 3 : 1;
    for (int p = 0; p < passes; ++p) {
        int vals[3];
        int nv;
        if (magic) {
            vals[0] = kValues[p][0];
            vals[1] = kValues[p][1];
            nv = 2;
        } else {
            vals[0] = 5;
            vals[1] = 10;
            vals[2] = 13;
            nv = 3;
        }
        BYTE lists[3][8];
        int counts[3] = {};
        // The hand is sorted with the higher suit first among equal ranks, so the lists, and the
        // pure sets built from them, run from high suit to low. Eight places are enough, as two
        // packs hold eight cards of one face.
        for (int i = J; i < n; ++i)
            for (int k = 0; k < nv; ++k)
                if (face(h[i]) == vals[k] && counts[k] < 8) lists[k][counts[k]++] = h[i];
        bool all = true;
        for (int k = 0; k < nv; ++k) all = all && counts[k] > 0;
        if (!all) continue;
        bool used[3][8] = {};
        BYTE pure[8][3];
        int np = 0;
        for (int a = 0; a < counts[0]; ++a) {
            int pick[3] = {a, -1, -1};
            bool ok = true;
            for (int k = 1; k < nv && ok; ++k) {
                ok = false;
                for (int x = 0; x < counts[k]; ++x)
                    if (!used[k][x] && suitOf(lists[k][x]) == suitOf(lists[0][a])) {
                        pick[k] = x;
                        ok = true;
                        break;
                    }
            }
            if (!ok) continue;
            for (int k = 0; k < nv; ++k) {
                used[k][pick[k]] = true;
                pure[np][k] = lists[k][pick[k]];
            }
            ++np;
        }
        auto make = [&](const BYTE* cards) {
            Cards cs;
            for (int k = 0; k < nv; ++k) cs.push(cards[k]);
            if (magic) cs.push(h[0]);
            return cs;
        };
        auto suitOfSet = [&](const BYTE* cards) { return suitOf(cards[0]); };
        bool done = false;
        if (below) {
            // Takes the first unused card of each value. With fives of suits 3 and 1, tens of 3
            // and 2 and kings of 3 and 0, the suit 3 set is put aside and the remaining three make
            // the mixed one.
            BYTE left[3];
            bool haveLeft = true;
            for (int k = 0; k < nv && haveLeft; ++k) {
                haveLeft = false;
                for (int x = 0; x < counts[k]; ++x)
                    if (!used[k][x]) {
                        left[k] = lists[k][x];
                        haveLeft = true;
                        break;
                    }
            }
            if (haveLeft) {
                done = offer(make(left));
            } else if (np > 0) {
                // Nothing mixed is left, so a pure set has to go; the last one has the lowest
                // suit.
                done = offer(make(pure[np - 1]));
            } else {
                BYTE firsts[3] = {lists[0][0], lists[1][0], nv > 2 ? lists[2][0] : BYTE(0)};
                done = offer(make(firsts));
            }
        } else if (mixed) {
            done = np > 0 && offer(make(pure[np - 1]));
        } else if (turnJoker) {
            // Judged by the suit of the last card, an equal suit only for a set without a joker.
            const int s = suitOf(t[tn - 1]);
            for (int i = np - 1; i >= 0 && !done; --i) {
                int ps = suitOfSet(pure[i]);
                // The equal-suit case mirrors CompareCard, where a set without a joker beats one
                // of the same suit that uses a joker.
                if (ps > s || (ps == s && !magic)) done = offer(make(pure[i]));
            }
        } else {
            const int s = suitOf(t[0]);
            for (int i = 0; i < np && !done; ++i)
                if (suitOfSet(pure[i]) > s) done = offer(make(pure[i]));
        }
        if (done) return true;
    }
    return false;
}

bool Search::jokers(int count)
{
    if (J < count) return false;
    // Jokers lead the sorted hand, so the first count cards are the highest jokers held.
    return offer(h, count);
}

bool Search::twoBigJokers()
{
    bool smallPair = tn == 2 && t[0] == 0x4E && t[1] == 0x4E;
    return smallPair && n >= 2 && h[0] == 0x4F && h[1] == 0x4F && offer(h, 2);
}

bool Search::swarch510KAndWang()
{
    if (c < CT_HS_510K_MIXED && search510K(false)) return true;
    // Two, three and four jokers are offered in turn, so no more are spent than the first accepted
    // offer needs.
    if (c < CT_HS_TWO_JOKER) return jokers(2) || jokers(3) || jokers(4);
    return false;
}

bool Search::run(tagOutCardResult& out)
{
    std::memset(&out, 0, sizeof(out));
    auto done = [&] {
        if (found.n <= 0) return false;
        out.cbCardCount = static_cast<BYTE>(found.n);
        std::memcpy(out.cbResultCard, found.v, found.n);
        return true;
    };
    if (n <= 0) return false;
    if (c == 0) {
        // With nothing to beat, the whole lowest run is played and CompareCard is not asked: K K 4
        // 4 leads with 4 4.
        const Run& low = runs[nr - 1];
        found = Cards{};
        for (int i = 0; i < low.len; ++i) found.push(h[low.at + i]);
        return done();
    }
    if (c > CT_HS_TWO_JOKER || c == 4 || c == 5 || c == 7 || c == 8 || c == 20 || c == CT_FOUR_JOKER) return false;

    // Where each code enters the bomb stages.
    int stage = 10;
    if (c == CT_SINGLE || c == CT_DOUBLE) {
        if (stepSingleOrPair() || wild()) return done();
    } else if (c == CT_SINGLE_LINK || c == CT_DOUBLE_LINK) {
        if (stepLink() || wild()) return done();
    } else if (c == CT_510K_MIXED || c == CT_510K_PURE) {
        stage = 30;
    } else if (c == CT_SIX) {
        stage = 40;
    } else if (c == CT_TWO_JOKER) {
        stage = 55;
    } else if (c == CT_SEVEN) {
        stage = 60;
    } else if (c == CT_THREE_JOKER || c == CT_EIGHT) {
        stage = 80;
    } else if (c == CT_HS_510K_MIXED || c == CT_HS_510K_PURE) {
        stage = 100;
    } else if (c == CT_HS_TWO_JOKER) {
        stage = 105;
    }
    const int anySize = 12;
    if (stage <= 10) {
        // Against plays that are no bombs the sets start at three cards, against sets of up to
        // five at the size on the table. With H off the scan stops at five, because 510Ks are
        // tried before six equal cards; with H on sets of up to 12 come first.
        int from = c <= 8 ? 3 : (c <= CT_FIVE ? tn : 6);
        if (scan(from, 0, H ? anySize : 5)) return done();
    }
    if (stage <= 20 && !H && (search510K(false) || wild())) return done();
    if (stage <= 30 && (search510K(false) || wild())) return done();
    if (stage <= 40) {
        if (scan(6, 6, H ? anySize : 6)) return done();
        // With H on this ends the search, found or not, for every turn that entered at 40 or
        // below.
        if (H) return swarch510KAndWang() && done();
    }
    if (stage <= 50) {
        if (wild()) return done();
        if (c <= CT_SEVEN_WILD && jokers(2)) return done();
    }
    if (stage <= 55 && twoBigJokers()) return done();
    if (stage <= 60) {
        int from = c == CT_EIGHT_WILD ? 8 : 7;
        if (scan(from, from, H ? anySize : 7)) return done();
        if (H) return swarch510KAndWang() && done();
    }
    if (stage <= 70) {
        if (wild()) return done();
        if (c <= 20 && jokers(3)) return done();
    }
    if (stage <= 80) {
        if (scan(8, 8, anySize)) return done();
        if (H) return swarch510KAndWang() && done();
    }
    if (stage <= 90) {
        if (c == CT_EIGHT && wild()) return done();
        if (c <= CT_EIGHT && jokers(4)) return done();
    }
    if (stage <= 100) {
        if (search510K(false) || wild()) return done();
        if (c <= CT_HS_510K_PURE && jokers(2)) return done();
    }
    // Reached from any entry stage if no earlier block has returned, and the only block left for a
    // turn that entered at 105.
    if (twoBigJokers() || jokers(3)) return done();
    return false;
}

}  // namespace

bool C510KGameLogic::SearchOutCard(const BYTE hand[], int n, const BYTE turn[], int tn, tagOutCardResult& result,
                                   int holdTurn, int holdHand) const
{
    // Cleared before the checks, so a false return leaves a count of zero.
    std::memset(&result, 0, sizeof(result));
    // These checks must precede the Search, whose constructor copies both lists into arrays of
    // MAX_COUNT. An empty turn passes and means a lead; an empty hand does not.
    if (n <= 0 || !IsValidList(hand, n) || !IsValidList(turn, tn)) return false;
    Search s(*this, hand, n, turn, tn, holdTurn, holdHand);
    return s.run(result);
}

}  // namespace QX510k
