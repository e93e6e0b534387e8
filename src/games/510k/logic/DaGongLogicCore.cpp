/*
 * Reads lists of card bytes as plays, decides whether one play beats another, and searches a hand
 * for an answer to the play on the table. A list is copied and sorted jokers first, MaskOfSorted
 * turns it into a bit mask of type codes, and GetMaxType or a declared link type picks one
 * reading. CompareCard works on those readings and keeps the first play's type in m_cbCompareType.
 * Against a readable turn, SearchOutCard passes what it returns through Accept to CompareCard, so
 * search and comparison follow one rule.
 */
#include "games/510k/logic/DaGongLogicCore.h"

#include "games/510k/logic/GroupByValue.h"

#include <algorithm>
#include <cstring>

namespace DaGong {

namespace {

// A play with jokers can have several readings, so types travel as a mask with one bit per code;
// codes must stay below 32.
constexpr std::uint32_t bit(int type) { return 1u << type; }
inline BYTE face(BYTE c) { return c & 0x0F; }
inline BYTE suitOf(BYTE c) { return c >> 4; }
inline bool isJoker(BYTE c) { return c == 0x4E || c == 0x4F; }

// A small fixed list; the searches build candidates in it without touching the heap.
struct Cards {
    BYTE v[64];
    int n = 0;
    void push(BYTE c)
    {
        // A push past 64 is dropped silently; fill later refuses lists longer than its limit.
        if (n < 64) v[n++] = c;
    }
};

// Cards of the hand by rank (3..16), each in the order met.
struct ByRank {
    // Only count is zeroed, so read a row no further than count[r]. Twelve places are enough for a
    // valid hand, which has at most eight cards of one rank; row 16 takes the jokers.
    BYTE cards[17][12];
    int count[17] = {};
    void add(BYTE c, int r)
    {
        if (r < 17 && count[r] < 12) cards[r][count[r]++] = c;
    }
};

}  // namespace

// Two copies of the same 54 cards: four suits from A to K, then the two jokers. The limit of two
// equal bytes in IsValidList rests on this.
template <int L>
const BYTE DaGongLogicCore<L>::m_cbCardData[kDeckCount] = {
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

template <int L>
bool DaGongLogicCore<L>::IsValidCard(BYTE card)
{
    if (isJoker(card)) return true;
    return suitOf(card) <= 3 && face(card) >= 1 && face(card) <= 13;
}

// 3 to K keep their face, A becomes 14 and 2 becomes 15, so 0x01 gives 14 and 0x12 gives 15. Both
// jokers share rank 16, which sorts them ahead of the natural cards and lets two of them match as
// a pair. An invalid byte gives 0.
template <int L>
BYTE DaGongLogicCore<L>::GetCardLogicValue(BYTE card)
{
    if (!IsValidCard(card)) return 0;
    if (isJoker(card)) return 16;
    BYTE v = face(card);
    return v <= 2 ? v + 13 : v;
}

template <int L>
int DaGongLogicCore<L>::GetLaiZiCount(const BYTE cards[], int n)
{
    if (!cards || n <= 0) return 0;
    int j = 0;
    for (int i = 0; i < n; ++i) j += IsLaiZi(cards[i]);
    return j;
}

template <int L>
bool DaGongLogicCore<L>::IsAllWang(const BYTE cards[], int n)
{
    // Without the n > 0 test an empty list would count as all jokers, since 0 equals 0.
    return n > 0 && GetLaiZiCount(cards, n) == n;
}

template <int L>
int DaGongLogicCore<L>::CountUserCard(const BYTE cards[], int n)
{
    if (!cards || n <= 0) return 0;
    int c = 0;
    // Any byte from 0x01 to 0x4F counts, whatever its face, so 0x0E is counted here although
    // IsValidCard rejects it.
    for (int i = 0; i < n; ++i) c += cards[i] != 0 && cards[i] < 0x50;
    return c;
}

template <int L>
BYTE DaGongLogicCore<L>::MakeCardData(BYTE index, BYTE suit)
{
    // The index starts at zero for A: index 12 with suit 3 gives 0x3D. Neither argument is
    // range-checked.
    return static_cast<BYTE>((suit << 4) | (index + 1));
}

template <int L>
bool DaGongLogicCore<L>::IsValidList(const BYTE cards[], int n)
{
    // An empty list passes, even with a null pointer, so callers that need a card test n
    // themselves.
    if (n < 0 || n > L || (n > 0 && !cards)) return false;
    BYTE seen[0x50] = {};
    for (int i = 0; i < n; ++i) {
        // The validity test must run first: it keeps the index inside seen, as the largest valid
        // byte is 0x4F.
        if (!IsValidCard(cards[i]) || ++seen[cards[i]] > 2) return false;
    }
    return true;
}

// Types 0 and 2 order by rank, type 3 by suit and then rank, and type 1 regroups the ranked list
// by run length. The typing and search code relies on type 0: jokers in front, then falling rank.
template <int L>
void DaGongLogicCore<L>::SortCardList(BYTE cards[], int n, BYTE type)
{
    if (!cards || n <= 0 || n > kDeckCount || type >= 4) return;
    auto key = [type](BYTE c) {
        int k = GetCardLogicValue(c);
        // Sixteen is more than the highest natural rank, so the suit decides first: 0x13 gets 3 +
        // 16 = 19 and goes ahead of 0x02 with 15.
        if (type == 3) k += suitOf(c) * 16;
        return k;
    };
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
    // Group order: runs of 11 down to 4, then the jokers, then threes, pairs and singles.
    BYTE out[kDeckCount];
    int o = 0;
    // Each call scans the whole list and copies the runs that fit, so runs of equal length keep
    // their falling rank. For example 9 8 8 7 7 7 becomes 7 7 7 8 8 9.
    auto emit = [&](bool jokers, int lo, int hi) {
        for (int i = 0; i < n;) {
            int j = i;
            while (j < n && GetCardLogicValue(cards[j]) == GetCardLogicValue(cards[i])) ++j;
            int len = j - i;
            bool isJ = isJoker(cards[i]);
            if (isJ == jokers && (jokers || (len >= lo && len <= hi)))
                for (int k = i; k < j; ++k) out[o++] = cards[k];
            i = j;
        }
    };
    for (int size = 11; size >= 4; --size) emit(false, size, size);
    emit(true, 0, 0);
    emit(false, 3, 3);
    emit(false, 2, 2);
    emit(false, 1, 1);
    // Only a run longer than 11 (not a hand of two decks) leaves cards out; keep the plain order then.
    if (o == n) std::memcpy(cards, out, n);
}

template <int L>
void DaGongLogicCore<L>::AnalysebCardData(const BYTE cards[], int n, tagAnalyseResult& r)
{
    games510k::GroupByValue<L>(cards, n, r, [](BYTE c) { return GetCardLogicValue(c); });
}

template <int L>
void DaGongLogicCore<L>::AnalyseMagicData(const BYTE cards[], int n, tagMagicResult& r)
{
    std::memset(&r, 0, sizeof(r));
    if (!cards || n <= 0) return;
    for (int i = 0; i < n; ++i) {
        BYTE v = face(cards[i]);
        // Only the low four bits decide what is wild, and no card is checked for validity. Wild
        // cards past the fourth and others past L are dropped, so the two counts can add up to
        // less than n.
        if (v == 14 || v == 15) {
            if (r.cbWildCount < 4) r.cbWildCards[r.cbWildCount++] = cards[i];
        } else if (r.cbNormalCount < L) {
            r.cbNormalCards[r.cbNormalCount++] = cards[i];
        }
    }
}

template <int L>
void DaGongLogicCore<L>::AnalysebDistributing(const BYTE cards[], int n, tagDistributing& r)
{
    std::memset(&r, 0, sizeof(r));
    if (!cards || n <= 0) return;
    for (int i = 0; i < n; ++i) {
        if (!IsValidCard(cards[i])) continue;
        int v = face(cards[i]);
        int s = suitOf(cards[i]);
        ++r.cbCardTotal;
        // The row is the face less one, the column is the suit, and column 5 keeps the row total.
        // 0x2A adds to [9][2] and [9][5]; 0x4F adds to [14][4] and [14][5].
        ++r.cbDistributing[v - 1][s];
        ++r.cbDistributing[v - 1][5];
    }
}

// The highest code in the mask wins. 3 3 with two jokers sets both the four-card bomb and the pair
// link, and is taken as the bomb.
template <int L>
BYTE DaGongLogicCore<L>::GetMaxType(std::uint32_t mask)
{
    for (int t = CT_BOMB_8; t >= CT_SINGLE; --t)
        if (mask & bit(t)) return static_cast<BYTE>(t);
    return CT_ERROR;
}

namespace {

// Links of runs of `size` cards: the run at i*size ranks exactly i below the first, top at most A.
bool isLink(const BYTE* s, int n, int size)
{
    // Only the first card of each block is ranked below, so callers run allRuns first to know that
    // the blocks are uniform.
    if (size <= 0 || n % size != 0) return false;
    // The 27-card instance serves only for its rank function, which does not depend on L.
    int top = DaGongLogicCore<27>::GetCardLogicValue(s[0]);
    if (top > 14) return false;
    for (int i = 0; i * size < n; ++i)
        if (DaGongLogicCore<27>::GetCardLogicValue(s[i * size]) != top - i) return false;
    return true;
}

// Every run of equal rank in a sorted list has exactly `size` cards.
bool allRuns(const BYTE* s, int n, int size)
{
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && DaGongLogicCore<27>::GetCardLogicValue(s[j]) == DaGongLogicCore<27>::GetCardLogicValue(s[i])) ++j;
        if (j - i != size) return false;
        i = j;
    }
    return true;
}

}  // namespace

// Types a list at face value: a joker is just a card of rank 16 here and replaces nothing.
// MaskOfSorted therefore calls it only for lists without jokers.
template <int L>
BYTE DaGongLogicCore<L>::GetCardLaiZiType(const BYTE cards[], int n)
{
    if (!cards || n <= 0 || n > L) return CT_ERROR;
    BYTE s[L];
    std::memcpy(s, cards, n);
    SortCardList(s, n, 0);
    auto r = [&](int i) { return GetCardLogicValue(s[i]); };
    if (n == 1) return CT_SINGLE;
    if (n == 2) return r(0) == r(1) ? CT_DOUBLE : CT_ERROR;
    if (n == 3) {
        if (r(0) == 13 && r(1) == 10 && r(2) == 5)
            return (suitOf(s[0]) == suitOf(s[1]) && suitOf(s[1]) == suitOf(s[2])) ? CT_510K_PURE : CT_510K_MIXED;
        if (r(0) == r(2)) return CT_THREE;
    }
    // The bomb codes must stay consecutive, because the size is added to the first one: seven
    // equal cards give CT_BOMB_4 + 3. SearchOutCard reverses the same sum.
    if (n >= 4 && n <= 8 && r(0) == r(n - 1)) return static_cast<BYTE>(CT_BOMB_4 + n - 4);
    if (allRuns(s, n, 2) && isLink(s, n, 2)) return CT_DOUBLE_LINK;
    if (n > 5 && allRuns(s, n, 3) && isLink(s, n, 3)) return CT_THREE_LINK;
    return CT_ERROR;
}

// Returns every reading found as a mask, or 0 when the list is empty, invalid or forms no play.
// Sorting a copy leaves the caller's order alone.
template <int L>
std::uint32_t DaGongLogicCore<L>::GetCardType(const BYTE cards[], int n) const
{
    if (n <= 0 || !IsValidList(cards, n)) return 0;
    BYTE s[L];
    std::memcpy(s, cards, n);
    SortCardList(s, n, 0);
    return MaskOfSorted(s, n);
}

template <int L>
std::uint32_t DaGongLogicCore<L>::MaskOfSorted(const BYTE s[], int n) const
{
    // The list must be in type 0 order: jokers then fill the first places, and the fixed indexes
    // below reach the natural cards behind them.
    auto r = [&](int i) { return GetCardLogicValue(s[i]); };
    auto is510 = [](int rank) { return rank == 5 || rank == 10 || rank == 13; };
    const int jokers = GetLaiZiCount(s, n);

    if (n == 1) return bit(CT_SINGLE);
    if (n == 2) return (r(0) == r(1) || jokers > 0) ? bit(CT_DOUBLE) : 0;
    if (n == 3) {
        if (r(0) == 13 && r(1) == 10 && r(2) == 5) {
            bool pure = suitOf(s[0]) == suitOf(s[1]) && suitOf(s[1]) == suitOf(s[2]);
            return bit(pure ? CT_510K_PURE : CT_510K_MIXED);
        }
        switch (jokers) {
        case 3: return bit(CT_510K_PURE);
        // Two jokers complete a lone 5, 10 or K in its own suit, so the result is pure; with any
        // other card they make a triple.
        case 2: return bit(is510(r(2)) ? CT_510K_PURE : CT_THREE);
        case 1:
            // Equal ranks are tested first, so a joker with 5 5 is a triple. With 5 and 10 it is a
            // 510K, pure only if the two suits agree.
            if (r(1) == r(2)) return bit(CT_THREE);
            if (is510(r(1)) && is510(r(2)))
                return bit(suitOf(s[1]) == suitOf(s[2]) ? CT_510K_PURE : CT_510K_MIXED);
            return 0;
        default:
            if (face(s[0]) == face(s[2])) return bit(CT_THREE);
            break;
        }
    }
    // Four jokers are settled here because WildTypeMask needs a natural card and would return 0
    // for them.
    if (n == 4 && jokers == 4) return bit(CT_BOMB_4);
    if (jokers == 0) {
        BYTE t = GetCardLaiZiType(s, n);
        return t ? bit(t) : 0;
    }
    return WildTypeMask(s, n, jokers);
}

// Which readings a substitution of the jokers can reach depends only on the rank histogram of the
// natural cards, since four or more cards never make a 510K:
//  - a bomb when the natural cards share one rank (the fourth joker never stands for a 2, so four
//    jokers with 2s make no bomb);
//  - a pair or triple link when some window of n/size ranks topped at most by A holds every natural
//    rank with at most `size` cards each; the jokers then fill the window exactly.
template <int L>
std::uint32_t DaGongLogicCore<L>::WildTypeMask(const BYTE s[], int n, int jokers) const
{
    int count[17] = {};
    int lo = 99, hi = 0, most = 0, distinct = 0;
    for (int i = 0; i < n; ++i) {
        if (isJoker(s[i])) continue;
        int rk = GetCardLogicValue(s[i]);
        if (count[rk]++ == 0) ++distinct;
        lo = std::min(lo, rk);
        hi = std::max(hi, rk);
        most = std::max(most, count[rk]);
    }
    std::uint32_t mask = 0;
    if (distinct == 0) return mask;
    if (n >= 4 && n <= 8 && distinct == 1 && !(jokers == 4 && lo == 15)) mask |= bit(CT_BOMB_4 + n - 4);
    const int span = hi - lo + 1;
    if (hi <= 14) {
        // Ranks 3 to A allow twelve steps at most. Take 3 3 4 4 and two jokers: n is 6, span 2 and
        // most 2, so it fits three pairs as well as two triples and both bits are set.
        if (n % 2 == 0 && n / 2 <= 12 && most <= 2 && span <= n / 2) mask |= bit(CT_DOUBLE_LINK);
        if (n % 3 == 0 && n >= 6 && n / 3 <= 12 && most <= 3 && span <= n / 3) mask |= bit(CT_THREE_LINK);
    }
    return mask;
}

// Gives a card whose rank is the top of the link, which is what two links are compared by. It
// expects a list already known to read as linkType and does not check that.
template <int L>
BYTE DaGongLogicCore<L>::GetMaxCardValue(const BYTE cards[], int n, BYTE linkType)
{
    if (!IsValidList(cards, n) || n <= 0) return 0;
    BYTE s[L];
    std::memcpy(s, cards, n);
    SortCardList(s, n, 0);
    const int size = linkType == CT_THREE_LINK ? 3 : 2;
    const int jokers = GetLaiZiCount(s, n);
    if (jokers == 0 || jokers == n) return s[0];
    BYTE low = s[n - 1];
    // The lowest natural card is taken as the bottom and the jokers extend the link upward. 5 5 6
    // and a joker as pairs give 5 + 2 - 1 = 6.
    int top = GetCardLogicValue(low) + n / size - 1;
    if (top <= 13) return static_cast<BYTE>((low & 0xF0) | top);
    // Rank 14 has to be written as face 1, because a low nibble of 14 is not a natural card.
    if (top == 14) return static_cast<BYTE>((low & 0xF0) | 0x01);
    // The link would run past A, so jokers go below instead and the highest natural card is the
    // top. K K A A and two jokers give 13 + 3 - 1 = 15, and the A is returned.
    for (int i = jokers; i < n; ++i)
        if (GetCardLogicValue(s[i]) <= 14) return s[i];
    return s[jokers];
}

template <int L>
bool DaGongLogicCore<L>::CompareCard(BYTE first, BYTE next)
{
    // Strictly greater: equal ranks do not beat each other, nor does one joker beat the other.
    return GetCardLogicValue(next) > GetCardLogicValue(first);
}

namespace {
BYTE firstNatural(const BYTE* s, int n)
{
    // Jokers take the rank of the cards beside them, so a mixed set is ranked by a natural card. A
    // list of jokers alone falls back to its first card.
    for (int i = 0; i < n; ++i)
        if (!isJoker(s[i])) return s[i];
    return n > 0 ? s[0] : 0;
}
}  // namespace

// Tells whether nextCards beats firstCards; both lists may come in any order. m_cbCompareType is
// reset first and then keeps the first play's type even when the answer is false.
template <int L>
bool DaGongLogicCore<L>::CompareCard(const BYTE firstCards[], const BYTE nextCards[], int nA, int nB, int declared)
{
    m_cbCompareType = CT_ERROR;
    if (nA <= 0 || nB <= 0 || !IsValidList(firstCards, nA) || !IsValidList(nextCards, nB)) return false;
    const std::uint32_t maskA = GetCardType(firstCards, nA);
    int tA = GetMaxType(maskA);
    // The declared link type counts only for a play that can be read that way.
    if ((tA == CT_DOUBLE_LINK || tA == CT_THREE_LINK) && (declared == CT_DOUBLE_LINK || declared == CT_THREE_LINK) &&
        (maskA & bit(declared)))
        tA = declared;
    m_cbCompareType = static_cast<BYTE>(tA);
    if (tA == CT_ERROR) return false;

    // The jokers are replaced in copies, so the caller's lists keep their own cards.
    BYTE a[L], b[L];
    std::memcpy(a, firstCards, nA);
    std::memcpy(b, nextCards, nB);
    SortCardList(a, nA, 0);
    SortCardList(b, nB, 0);
    static const BYTE k510[3] = {0x3D, 0x3A, 0x35};
    if (IsAllWang(a, nA)) {
        // Three jokers stand for K 10 5 of suit 3, the highest suit, so no other pure 510K can
        // beat them. tA was read before this swap and is not changed by it.
        if (nA == 3) std::memcpy(a, k510, 3);
        if (nA == 4) std::memset(a, 0x02, 4);
        if (nB <= 2) std::memset(a, m_cbWildValueCard, nA);
    }
    if (IsAllWang(b, nB)) {
        if (nB == 3) {
            std::memcpy(b, k510, 3);
        } else {
            std::memset(b, m_cbWildValueCard, nB);
            if (nB == 4) std::memset(b, 0x02, 4);
        }
    }
    // Four jokers stand as four 2s, more copies than a list of the decks holds: type them as they are.
    const std::uint32_t maskB = MaskOfSorted(b, nB);
    int tB = GetMaxType(maskB);
    // A candidate that fits both links follows the first play's link, otherwise GetMaxType could
    // choose the other one and the types would not match.
    if ((maskB & bit(CT_DOUBLE_LINK)) && (maskB & bit(CT_THREE_LINK)) && (tA == CT_DOUBLE_LINK || tA == CT_THREE_LINK))
        tB = tA;
    if (tB == CT_ERROR) return false;
    // Within one type the length must agree: three linked pairs cannot answer four.
    if (tA == tB && nA != nB) return false;
    auto rk = [](BYTE c) { return GetCardLogicValue(c); };
    // Codes up to CT_THREE_LINK are the ordinary plays, which answer only their own type. Any code
    // above beats all of them, and among those higher codes the larger wins.
    if (tA <= CT_THREE_LINK && tB <= CT_THREE_LINK) {
        if (tA != tB) return false;
        if (tA == CT_DOUBLE_LINK || tA == CT_THREE_LINK)
            return rk(GetMaxCardValue(b, nB, static_cast<BYTE>(tB))) > rk(GetMaxCardValue(a, nA, static_cast<BYTE>(tA)));
        return rk(firstNatural(b, nB)) > rk(firstNatural(a, nA));
    }
    if (tB <= CT_THREE_LINK) return false;
    if (tA <= CT_THREE_LINK) return true;
    if (tA != tB) return tB > tA;
    // Mixed 510Ks are all equal, so one cannot answer another; pure ones are ordered by suit.
    if (tA == CT_510K_MIXED) return false;
    if (tA == CT_510K_PURE) return suitOf(firstNatural(b, nB)) > suitOf(firstNatural(a, nA));
    return rk(firstNatural(b, nB)) > rk(firstNatural(a, nA));
}

// The last word on a candidate. Each call runs CompareCard and so writes m_cbCompareType again
// with the type of the turn.
template <int L>
bool DaGongLogicCore<L>::Accept(const BYTE turn[], int turnCount, const BYTE cand[], int candCount, int declared)
{
    return candCount > 0 && candCount <= L && CompareCard(turn, cand, turnCount, candCount, declared);
}

namespace {

constexpr BYTE kSuitOrderLink[4] = {3, 0, 1, 2};
constexpr BYTE kSuitOrderMagic[4] = {0, 1, 2, 3};

void byRank(const BYTE* hand, int n, ByRank& out)
{
    for (int i = 0; i < n; ++i) out.add(hand[i], DaGongLogicCore<27>::GetCardLogicValue(hand[i]));
}

// Up to `want` cards of one rank, walking the suits in the given order.
int takeSuits(const ByRank& br, int rank, int want, const BYTE order[4], Cards& out)
{
    // Both copies of a card in one suit are taken before the next suit is tried. Jokers have suit
    // 4, which is in neither order, so they are not picked here.
    int got = 0;
    for (int k = 0; k < 4 && got < want; ++k)
        for (int i = 0; i < br.count[rank] && got < want; ++i)
            if (suitOf(br.cards[rank][i]) == order[k]) {
                out.push(br.cards[rank][i]);
                ++got;
            }
    return got;
}

template <typename Result>
bool fill(Result& result, const Cards& c, int limit)
{
    // The result is cleared before the size test, so a refused list leaves a count of zero.
    std::memset(&result, 0, sizeof(result));
    if (c.n <= 0 || c.n > limit) return false;
    result.cbCardCount = static_cast<BYTE>(c.n);
    std::memcpy(result.cbResultCard, c.v, c.n);
    return true;
}

}  // namespace

template <int L>
bool DaGongLogicCore<L>::SearchLinkCard(const BYTE hand[], int n, BYTE refer, BYTE linkType, int turnCount,
                                        tagOutCardResult& result) const
{
    std::memset(&result, 0, sizeof(result));
    if (!IsValidList(hand, n)) return false;
    const int g = linkType == CT_THREE_LINK ? 3 : 2;
    const int v = turnCount / g;
    const int referRank = GetCardLogicValue(refer);
    if (v < 2 || referRank == 0 || referRank >= 14 || n < v * g) return false;
    ByRank br;
    byRank(hand, n, br);
    // The turn's lowest rank is referRank - v + 1, so the search starts one above it and stops
    // when the top reaches A. For 4 to 6, referRank 6 and v 3 give lo = 5, and 5 to 7 is tried
    // first.
    for (int lo = std::max(3, referRank - v + 2); lo + v - 1 <= 14; ++lo) {
        bool ok = true;
        for (int r = lo; r < lo + v && ok; ++r) ok = br.count[r] >= g;
        if (!ok) continue;
        Cards c;
        for (int r = lo + v - 1; r >= lo; --r) takeSuits(br, r, g, kSuitOrderLink, c);
        return fill(result, c, L);
    }
    return false;
}

template <int L>
bool DaGongLogicCore<L>::SearchMagicLink(const BYTE hand[], int n, BYTE refer, BYTE linkType, int turnCount,
                                         tagOutCardResult& result) const
{
    std::memset(&result, 0, sizeof(result));
    if (!IsValidList(hand, n)) return false;
    const int g = linkType == CT_THREE_LINK ? 3 : 2;
    const int v = turnCount / g;
    const int referRank = GetCardLogicValue(refer);
    const int jokers = GetLaiZiCount(hand, n);
    if (v < 2 || referRank == 0 || referRank >= 14 || jokers == 0 || n < v * g) return false;
    ByRank br;
    byRank(hand, n, br);
    for (int lo = std::max(3, referRank - v + 2); lo + v - 1 <= 14; ++lo) {
        int natural = 0;
        // At most g cards of a rank are useful, so surplus cards must not hide a gap elsewhere.
        // With g = 2, counts of 4 and 0 give 2, not 4.
        for (int r = lo; r < lo + v; ++r) natural += std::min(br.count[r], g);
        if (natural + jokers < v * g) continue;
        // These would read as a bomb rather than the link asked for.
        if ((g == 2 && v == 2 && natural == 2) || (g == 2 && v == 3 && natural == 2) || (g == 3 && v == 2 && natural == 3))
            return false;
        Cards c;
        for (int r = lo; r < lo + v; ++r) takeSuits(br, r, g, kSuitOrderMagic, c);
        // Natural cards go in first and the jokers fill only the places still open.
        for (int i = 0; i < n && c.n < v * g; ++i)
            if (isJoker(hand[i])) c.push(hand[i]);
        return fill(result, c, L);
    }
    return false;
}

template <int L>
bool DaGongLogicCore<L>::SearchMagicSameCard(const BYTE hand[], int n, BYTE refer, int k, tagOutCardResult& result) const
{
    std::memset(&result, 0, sizeof(result));
    if (!IsValidList(hand, n) || k <= 0) return false;
    const int jokers = GetLaiZiCount(hand, n);
    if (jokers == 0 || n < k || (jokers == 4 && k <= 4)) return false;
    const int referRank = refer ? GetCardLogicValue(refer) : 0;
    ByRank br;
    byRank(hand, n, br);
    int bestRank = 0, bestJokers = 0;
    // j is the number of jokers used, and j < k keeps at least one natural card to give the rank.
    for (int j = 1; j <= jokers && j < k; ++j) {
        for (int r = std::max(3, referRank + 1); r <= 15; ++r) {
            // The count must match exactly, so a larger set is not broken up for this.
            if (br.count[r] != k - j) continue;
            if (jokers == 2 && k == 3 && (r == 5 || r == 10 || r == 13)) continue;
            // The lowest rank wins, whatever the number of jokers it costs. For k = 4 with two
            // jokers, three 9s and two 6s, j = 1 finds 9, j = 2 finds 6, and the 6s are used.
            if (bestRank == 0 || r < bestRank) {
                bestRank = r;
                bestJokers = j;
            }
            break;
        }
    }
    if (bestRank == 0) return false;
    Cards c;
    for (int i = 0; i < n && c.n < bestJokers; ++i)
        if (isJoker(hand[i])) c.push(hand[i]);
    for (int i = 0; i < br.count[bestRank]; ++i) c.push(br.cards[bestRank][i]);
    return fill(result, c, L);
}

namespace {

// The 510K searches walk the rank-sorted hand; `offer` returns true to stop.
template <typename Offer>
bool search510K(const BYTE* h, int n, const BYTE* turn, int tn, int t, Offer&& offer)
{
    // The hand comes in sorted, so each array starts with its highest suit, and the pure sets
    // built from them also run from high suit to low.
    BYTE fives[8], tens[8], kings[8];
    int nf = 0, nt = 0, nk = 0;
    for (int i = 0; i < n; ++i) {
        BYTE v = face(h[i]);
        if (isJoker(h[i])) continue;
        if (v == 5 && nf < 8) fives[nf++] = h[i];
        if (v == 10 && nt < 8) tens[nt++] = h[i];
        if (v == 13 && nk < 8) kings[nk++] = h[i];
    }
    if (!nf || !nt || !nk) return false;
    bool usedF[8] = {}, usedT[8] = {}, usedK[8] = {};
    BYTE pure[8][3];
    int np = 0;
    for (int f = 0; f < nf; ++f) {
        bool made = false;
        for (int x = 0; x < nt && !made; ++x) {
            if (usedT[x] || suitOf(tens[x]) != suitOf(fives[f])) continue;
            for (int y = 0; y < nk && !made; ++y) {
                if (usedK[y] || suitOf(kings[y]) != suitOf(fives[f])) continue;
                // Marking all three cards keeps one card out of two sets, which matters as a suit
                // can hold two copies.
                usedF[f] = usedT[x] = usedK[y] = made = true;
                pure[np][0] = kings[y];
                pure[np][1] = tens[x];
                pure[np][2] = fives[f];
                ++np;
            }
        }
    }
    // Against an ordinary play the cards left over from the pure sets go first. They cannot share
    // one suit, as they would have been matched above, so this spends a mixed 510K. Failing that,
    // the last pure set, the one of lowest suit, is used.
    if (t <= CT_THREE_LINK) {
        int f = -1, x = -1, y = -1;
        for (int i = 0; i < nf && f < 0; ++i) if (!usedF[i]) f = i;
        for (int i = 0; i < nt && x < 0; ++i) if (!usedT[i]) x = i;
        for (int i = 0; i < nk && y < 0; ++i) if (!usedK[i]) y = i;
        if (f >= 0 && x >= 0 && y >= 0) {
            BYTE c[3] = {kings[y], tens[x], fives[f]};
            return offer(c, 3);
        }
        if (np > 0) return offer(pure[np - 1], 3);
        BYTE c[3] = {kings[0], tens[0], fives[0]};
        return offer(c, 3);
    }
    if (t == CT_510K_MIXED) return np > 0 && offer(pure[np - 1], 3);
    if (t == CT_510K_PURE && tn >= 3) {
        // The turn is sorted too, so its jokers are in front and turn[2] is a natural card that
        // shows the suit to beat.
        for (int i = 0; i < np; ++i)
            if (suitOf(pure[i][0]) > suitOf(turn[2])) return offer(pure[i], 3);
    }
    return false;
}

template <typename Offer>
bool searchMagic510K(const BYTE* h, int n, const BYTE* turn, int tn, int t, Offer&& offer)
{
    BYTE jk[4];
    int nj = 0;
    BYTE first5 = 0, first10 = 0, firstK = 0;
    for (int i = 0; i < n; ++i) {
        if (isJoker(h[i])) {
            if (nj < 4) jk[nj++] = h[i];
            continue;
        }
        BYTE v = face(h[i]);
        if (v == 5 && !first5) first5 = h[i];
        if (v == 10 && !first10) first10 = h[i];
        if (v == 13 && !firstK) firstK = h[i];
    }
    if (nj == 0) return false;
    const int m = (first5 != 0) + (first10 != 0) + (firstK != 0);
    if (t <= CT_THREE_LINK) {
        if (m >= 2) {
            // At least two of the three ranks are present, so the K fills at most one of the two
            // slots. Here the suits are ignored and the result may be mixed.
            BYTE c[3] = {jk[0], first5 ? first5 : firstK, first10 ? first10 : firstK};
            if (offer(c, 3)) return true;
        } else if (nj >= 2 && m >= 1) {
            BYTE c[3] = {jk[0], jk[1], first5 ? first5 : (first10 ? first10 : firstK)};
            if (offer(c, 3)) return true;
        }
    }
    int referSuit = -1;
    for (int i = 0; i < tn && i < 3; ++i)
        if (!isJoker(turn[i])) {
            referSuit = suitOf(turn[i]);
            break;
        }
    const int thirdSuit = tn >= 3 ? suitOf(turn[2]) : -1;
    auto has = [&](int v, int s) {
        // Zero can mean not found because it is not a valid card byte.
        for (int i = 0; i < n; ++i)
            if (!isJoker(h[i]) && face(h[i]) == v && suitOf(h[i]) == s) return h[i];
        return BYTE(0);
    };
    if (m >= 2) {
        static const int pairs[3][2] = {{13, 10}, {13, 5}, {10, 5}};
        for (const auto& p : pairs) {
            // Two ranks in one suit plus a joker read as pure. Suits are tried upward, so against
            // a pure turn of suit 1 the first to be tried is 2.
            for (int s = 0; s < 4; ++s) {
                BYTE x = has(p[0], s), y = has(p[1], s);
                if (!x || !y) continue;
                if (t == CT_510K_PURE && !(s > referSuit)) continue;
                BYTE c[3] = {jk[0], x, y};
                if (offer(c, 3)) return true;
            }
        }
    }
    if (nj >= 2 && m >= 1) {
        BYTE x = first5 ? first5 : (first10 ? first10 : firstK);
        // The joker pair takes the suit of the single card, so against a pure turn that suit must
        // be higher.
        if (t != CT_510K_PURE || suitOf(x) > thirdSuit) {
            BYTE c[3] = {jk[0], jk[1], x};
            if (offer(c, 3)) return true;
        }
    }
    // Three jokers count as suit 3 in CompareCard, so they are offered only when the turn's third
    // card has a lower suit or does not exist.
    if (nj >= 3 && (thirdSuit < 0 || thirdSuit <= 2)) {
        BYTE c[3] = {jk[0], jk[1], jk[2]};
        if (offer(c, 3)) return true;
    }
    return false;
}

}  // namespace

// Looks for an answer in a fixed order: the turn's own type, then 510Ks, then bombs from small to
// large. The result stays cleared when nothing fits.
template <int L>
bool DaGongLogicCore<L>::SearchOutCard(const BYTE hand[], int n, const BYTE turnCards[], int tn,
                                       tagOutCardResult& result, int declared)
{
    std::memset(&result, 0, sizeof(result));
    if (n <= 0 || !IsValidList(hand, n) || !IsValidList(turnCards, tn)) return false;
    BYTE h[L], turn[L];
    std::memcpy(h, hand, n);
    SortCardList(h, n, 0);
    if (tn > 0) std::memcpy(turn, turnCards, tn);
    SortCardList(turn, tn, 0);

    // Runs of equal rank in the sorted hand, kept high first; the searches walk them from the end.
    struct Run { int at, len; };
    Run runs[L];
    int nr = 0;
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && GetCardLogicValue(h[j]) == GetCardLogicValue(h[i])) ++j;
        runs[nr++] = {i, j - i};
        i = j;
    }

    int t = CT_ERROR;
    if (tn > 0) {
        std::uint32_t mask = GetCardType(turn, tn);
        t = GetMaxType(mask);
        if ((t == CT_DOUBLE_LINK || t == CT_THREE_LINK) && (declared == CT_DOUBLE_LINK || declared == CT_THREE_LINK) &&
            (mask & bit(declared)))
            t = declared;
    }
    auto take = [&](const BYTE* c, int cn) {
        if (!Accept(turn, tn, c, cn, t)) return false;
        Cards cs;
        for (int i = 0; i < cn; ++i) cs.push(c[i]);
        return fill(result, cs, L);
    };

    // With no turn, or one that has no reading, the whole run of lowest rank is led without asking
    // Accept. From 9 9 4 4 4 this gives 4 4 4.
    if (t == CT_ERROR) {
        const Run& low = runs[nr - 1];
        Cards c;
        for (int i = 0; i < low.len; ++i) c.push(h[low.at + i]);
        return fill(result, c, L);
    }
    auto tryRuns = [&](int size, int cards, int jokersMode) {  // jokersMode 0 skip, 1 only, 2 any
        // The last run has the lowest rank, so the cheapest answer comes first. The run length
        // must equal size, while cards says how many to take: (3, 2, 0) takes a pair out of a
        // triple.
        for (int i = nr - 1; i >= 0; --i) {
            if (runs[i].len != size) continue;
            bool jr = isJoker(h[runs[i].at]);
            if ((jokersMode == 0 && jr) || (jokersMode == 1 && !jr)) continue;
            if (take(h + runs[i].at, cards)) return true;
        }
        return false;
    };
    tagOutCardResult tmp;
    auto takeResult = [&](bool found) { return found && take(tmp.cbResultCard, tmp.cbCardCount); };

    if (t == CT_SINGLE) {
        // Lone cards go before pairs and pairs before triples; runs of four or more are left
        // whole.
        for (int size = 1; size <= 3; ++size)
            if (tryRuns(size, 1, 2)) return true;
    } else if (t == CT_DOUBLE) {
        if (tryRuns(2, 2, 0) || tryRuns(3, 2, 0)) return true;
        // Jokers sort to the front, so the last card of the turn is its natural one and gives the
        // rank to beat.
        if (takeResult(SearchMagicSameCard(hand, n, turn[1], 2, tmp))) return true;
        // Two jokers compare as two wild-value cards.
        if (tryRuns(2, 2, 1) || tryRuns(3, 2, 1)) return true;
    } else if (t == CT_THREE) {
        if (tryRuns(3, 3, 2)) return true;
        if (takeResult(SearchMagicSameCard(hand, n, turn[2], 3, tmp))) return true;
    } else if (t == CT_DOUBLE_LINK || t == CT_THREE_LINK) {
        const int g = t == CT_THREE_LINK ? 3 : 2;
        const int v = tn / g;
        const int tj = GetLaiZiCount(turn, tn);
        BYTE refer = turn[0];
        if (tj > 0) {
            BYTE low = turn[tn - 1];
            // Same sum as in GetMaxCardValue, so the search starts from the top that CompareCard
            // will use. For pairs 7 7 8 and a joker, 7 + 2 - 1 gives 8.
            int top = GetCardLogicValue(low) + v - 1;
            if (top <= 13) refer = static_cast<BYTE>((low & 0xF0) | top);
            else if (top == 14) refer = static_cast<BYTE>((low & 0xF0) | 0x01);
            else refer = firstNatural(turn, tn);
        }
        if (takeResult(SearchLinkCard(h, n, refer, static_cast<BYTE>(t), tn, tmp))) return true;
        if (takeResult(SearchMagicLink(hand, n, refer, static_cast<BYTE>(t), tn, tmp))) return true;
    }

    // Three jokers on the table already stand for the highest pure 510K, so only bombs are left to
    // try.
    if (t >= CT_SINGLE && t <= CT_510K_PURE && !(tn == 3 && IsAllWang(turn, tn))) {
        if (search510K(h, n, turn, tn, t, take)) return true;
        if (searchMagic510K(h, n, turn, tn, t, take)) return true;
    }

    // A bomb on the table sets the smallest size worth trying: a five-card bomb starts at 5. Eight
    // is the most that one rank has in two decks.
    const int kFrom = t >= CT_BOMB_4 ? t - CT_BOMB_4 + 4 : 4;
    for (int k = kFrom; k <= 8; ++k) {
        Cards natural;
        for (int i = nr - 1; i >= 0 && natural.n == 0; --i) {
            if (runs[i].len != k) continue;
            if (Accept(turn, tn, h + runs[i].at, k, t))
                for (int x = 0; x < k; ++x) natural.push(h[runs[i].at + x]);
        }
        Cards magic;
        // Only a bomb of the same size has to be outranked. For a larger size refer is 0 and the
        // search starts from rank 3.
        BYTE refer = (t == CT_BOMB_4 + k - 4) ? turn[tn - 1] : 0;
        if (SearchMagicSameCard(hand, n, refer, k, tmp) && Accept(turn, tn, tmp.cbResultCard, tmp.cbCardCount, t))
            for (int x = 0; x < tmp.cbCardCount; ++x) magic.push(tmp.cbResultCard[x]);
        if (natural.n && magic.n) {
            // With a natural and a joker bomb of equal size, the lower rank is spent.
            int rn = GetCardLogicValue(firstNatural(natural.v, natural.n));
            int rm = GetCardLogicValue(firstNatural(magic.v, magic.n));
            return fill(result, rm < rn ? magic : natural, L);
        }
        if (natural.n) return fill(result, natural, L);
        if (magic.n) return fill(result, magic, L);
    }
    return false;
}

// The member definitions live in this file, so other list sizes need a line here to link. The
// 27-card instance also serves the helper functions above.
template class DaGongLogicCore<27>;
template class DaGongLogicCore<40>;

}  // namespace DaGong
