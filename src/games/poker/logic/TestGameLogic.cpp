// Sections: values and sorting; analysis; type test (the counted mask); type masks; search state;
// the staged search; single and pair; lines; wings; fours and the rocket; listings.
#include "games/poker/logic/TestGameLogic.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace TestGame {

const BYTE TestGameLogic::m_cbCardData[54] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D,
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
    0x4E, 0x4F,
};

namespace {

constexpr BYTE kSmallJoker = 0x4E;
constexpr BYTE kBigJoker = 0x4F;

// Group counts of a record may come from a caller; never index past the arrays.
inline int Bounded(int count, int cap) { return count < cap ? count : cap; }

// Result writer: never writes past the 20 slots.
struct Out {
    tagOutCardResult& r;
    // real is the card from the hand and shown the card it is played as; they are equal for a
    // natural card and differ for a wild one. Both arrays share cbCount, so entry i of one belongs
    // to entry i of the other.
    bool push(BYTE real, BYTE shown)
    {
        if (r.cbCount >= MAX_COUNT) return false;
        r.cbCards[r.cbCount] = real;
        r.cbShownCards[r.cbCount] = shown;
        ++r.cbCount;
        return true;
    }
};

inline void Clear(tagOutCardResult& r) { std::memset(&r, 0, sizeof r); }

}  // namespace

TestGameLogic::TestGameLogic() = default;

// --- values and sorting ---------------------------------------------------------------------------

BYTE TestGameLogic::LogicValue(BYTE card)
{
    // An empty place ranks below all cards. Faces 3 to 13 keep their number, A becomes 14, 2
    // becomes 15, and the jokers 0x4E and 0x4F become 16 and 17. A substitute card has colour 5
    // and ranks by its face like a natural one: 0x51 gives 14.
    if (card == 0) return 0;
    BYTE colour = card >> 4;
    BYTE face = card & 0x0F;
    if (colour == 4) return face + 2;
    if (face == 1 || face == 2) return face + 13;
    return face;
}

BYTE TestGameLogic::GetCardLogicValue(BYTE card) const { return LogicValue(card); }

bool TestGameLogic::IsValidCard(BYTE card)
{
    if (card == kSmallJoker || card == kBigJoker) return true;
    BYTE colour = card >> 4;
    BYTE face = card & 0x0F;
    return colour <= 3 && face >= 1 && face <= 13;
}

// Goes back from a logic value of 3 to 15 to a substitute card: 14 % 13 = 1 gives 0x51, and 13 %
// 13 = 0 needs its own case to give 0x5D. The joker values 16 and 17 give 0, since a wild card
// cannot stand for a joker.
BYTE TestGameLogic::ShownCardOfValue(BYTE value)
{
    if (value > 15) return 0;
    BYTE r = value % 13;
    return r == 0 ? 0x5D : static_cast<BYTE>(0x50 + r);
}

// Compares low nibbles, so the substitute 0x58 counts together with a natural 8; this lets the
// searches find the four or three in a shown play. Zero bytes count as equal to each other, which
// FindThreeLinecard relies on when the turn is all zeros.
BYTE TestGameLogic::GetCardValueNum(const BYTE* cards, BYTE n, BYTE card) const
{
    if (!cards) return 0;
    BYTE num = 0;
    for (int i = 0; i < n; ++i)
        if ((cards[i] & 0x0F) == (card & 0x0F)) ++num;
    return num;
}

// Counts real cards: zeros and the substitutes from 0x51 up are left out.
BYTE TestGameLogic::CountUserCard(const BYTE* cards, BYTE n) const
{
    if (!cards) return 0;
    BYTE num = 0;
    for (int i = 0; i < n; ++i)
        if (cards[i] >= 1 && cards[i] <= 0x4F) ++num;
    return num;
}

// Order 0 is high to low, 1 low to high, and 2 puts fours first, then threes, pairs and singles: 3
// 3 3 4 5 5 becomes 3 3 3 5 5 4. Another order leaves the cards as they are.
void TestGameLogic::SortCardList(BYTE* cards, BYTE n, BYTE order) const
{
    if (!cards || n == 0) return;
    // The value fills the high byte and the card the low byte, so equal values are ordered by
    // colour and the result does not depend on the order the cards came in.
    auto key = [](BYTE c) { return static_cast<unsigned>(LogicValue(c)) << 8 | c; };
    if (order == 0) {
        std::sort(cards, cards + n, [&](BYTE a, BYTE b) { return key(a) > key(b); });
    } else if (order == 1) {
        std::sort(cards, cards + n, [&](BYTE a, BYTE b) { return key(a) < key(b); });
    } else if (order == 2) {
        BYTE count = std::min<BYTE>(n, MAX_COUNT);
        tagAnalyseResult a;
        // The analysis calls this function again, but with order 0, so the recursion ends there.
        AnalysebCardData(cards, count, a);
        BYTE at = 0;
        auto copy = [&](const BYTE* src, int len) {
            for (int i = 0; i < len && at < count; ++i) cards[at++] = src[i];
        };
        copy(a.cbFourCards, a.cbFourCount * 4);
        copy(a.cbThreeCards, a.cbThreeCount * 3);
        copy(a.cbPairCards, a.cbPairCount * 2);
        copy(a.cbSingleCards, a.cbSingleCount);
    }
}

// --- analysis -------------------------------------------------------------------------------------

// The record is cleared here: every caller wants a fresh grouping, and counts left in a record
// would otherwise index past its arrays.
void TestGameLogic::AnalysebCardData(const BYTE* cards, BYTE n, tagAnalyseResult& result) const
{
    std::memset(&result, 0, sizeof result);
    if (!cards) return;
    BYTE count = std::min<BYTE>(n, MAX_COUNT);
    BYTE tmp[MAX_COUNT];
    std::memcpy(tmp, cards, count);
    // Sorting brings equal values together, and high to low matters: GetType takes the first group
    // of each size as the top of a chain.
    SortCardList(tmp, count, 0);
    for (int i = 0; i < count;) {
        int j = i + 1;
        while (j < count && LogicValue(tmp[j]) == LogicValue(tmp[i])) ++j;
        int run = j - i;
        switch (run) {  // a run longer than four (two decks' worth) counts no group
        case 1: result.cbSingleCards[result.cbSingleCount++] = tmp[i]; break;
        case 2:
            // The old pair count gives the offset and is then raised, so the second pair starts at
            // index 2.
            std::memcpy(result.cbPairCards + 2 * result.cbPairCount++, tmp + i, 2);
            break;
        case 3:
            std::memcpy(result.cbThreeCards + 3 * result.cbThreeCount++, tmp + i, 3);
            break;
        case 4:
            std::memcpy(result.cbFourCards + 4 * result.cbFourCount++, tmp + i, 4);
            break;
        default: break;
        }
        i = j;
    }
}

void TestGameLogic::AnalysebCardData_LaiZi(const BYTE* cards, BYTE n, tagAnalyseResult& result) const
{
    std::memset(&result, 0, sizeof result);
    if (!cards) return;
    BYTE count = std::min<BYTE>(n, MAX_COUNT);
    BYTE tmp[MAX_COUNT];
    BYTE rest[MAX_COUNT];
    int restCount = 0;
    std::memcpy(tmp, cards, count);
    // Low to high here, unlike the plain analysis: the searches take the first group that beats
    // the turn, which must be the smallest one.
    SortCardList(tmp, count, 1);
    for (int i = 0; i < count; ++i) {
        // Wild cards and jokers are set aside before the grouping. The groups thus hold natural
        // cards of other values, and a joker cannot slip into a pair or a chain.
        if (IsLaiZiCard(tmp[i]))
            result.cbLaiZiCards[result.cbLaiZiCount++] = tmp[i];
        else if ((tmp[i] >> 4) == 4)
            result.cbJokerCards[result.cbJokerCount++] = tmp[i];
        else
            rest[restCount++] = tmp[i];
    }
    for (int i = 0; i < restCount;) {
        int j = i + 1;
        while (j < restCount && LogicValue(rest[j]) == LogicValue(rest[i])) ++j;
        switch (j - i) {
        case 1: result.cbSingleCards[result.cbSingleCount++] = rest[i]; break;
        case 2: std::memcpy(result.cbPairCards + 2 * result.cbPairCount++, rest + i, 2); break;
        case 3: std::memcpy(result.cbThreeCards + 3 * result.cbThreeCount++, rest + i, 3); break;
        case 4: std::memcpy(result.cbFourCards + 4 * result.cbFourCount++, rest + i, 4); break;
        default: break;
        }
        i = j;
    }
}

// All colours of the wild value are wild, and so is its substitute card: with a wild 5 both 0x25
// and 0x55 pass. Find_Four_TAKE_Card uses this to recognise four wild cards in a shown play. With
// no wild card set nothing passes.
bool TestGameLogic::IsLaiZiCard(BYTE card) const
{
    return m_cbLaiZiCard != 0 && card != 0 && LogicValue(card) == LogicValue(m_cbLaiZiCard);
}

BYTE TestGameLogic::GetLaiZiCount(const BYTE* cards, BYTE n) const
{
    if (m_cbLaiZiCard == 0 || !cards) return 0;
    BYTE num = 0;
    for (int i = 0; i < n; ++i)
        if (IsLaiZiCard(cards[i])) ++num;
    return num;
}

// --- type test ------------------------------------------------------------------------------------

namespace {

// Two cards are judged highest first, whatever order they come in: the hand row puts wild cards left
// of the jokers, and read in that order a wild card with the big joker would pass as a pair.
BYTE TwoCardType(BYTE a, BYTE b, BYTE laiZiValue, BYTE (*lv)(BYTE))
{
    unsigned ka = static_cast<unsigned>(lv(a)) << 8 | a;
    unsigned kb = static_cast<unsigned>(lv(b)) << 8 | b;
    if (ka < kb) std::swap(a, b);
    if (a == kBigJoker && b == kSmallJoker) return CT_MISSILE_CARD;
    if (lv(a) == lv(b)) return CT_DOUBLE;
    bool wildA = laiZiValue != 0 && lv(a) == laiZiValue;
    bool wildB = laiZiValue != 0 && lv(b) == laiZiValue;
    // A joker outranks other cards, so after the swap one in the pair sits in a, and testing a's
    // colour is enough to keep a wild card from pairing with it. With a wild 5, the cards 9 and 5
    // are a pair.
    if ((wildA || wildB) && (a >> 4) != 4 && b != kSmallJoker) return CT_DOUBLE;
    return CT_ERROR;
}

// Group masks by logic value (bit v set: value v forms a group of that size) and the number of groups
// of each size. A run of five or more forms no group, as in the card-by-card analysis.
struct Groups {
    // cnt is indexed by logic value up to the big joker's 17. Index 0 of m and size is not used
    // for a group.
    int cnt[18] = {};
    std::uint32_t m[5] = {};
    int size[5] = {};

    // Moves value v from the group size it had to the next one: the third 7 clears bit 7 in m[2]
    // and sets it in m[3]. The fifth card of a value takes it out of m[4] and puts it nowhere.
    void add(int v)
    {
        int c = cnt[v]++;
        if (c >= 1 && c <= 4) {
            m[c] &= ~(1u << v);
            --size[c];
        }
        if (c + 1 <= 4) {
            m[c + 1] |= 1u << v;
            ++size[c + 1];
        }
    }
    // Exact reverse of add, so the enumeration can try a value and take it back without rebuilding
    // the groups. The value must have a card to remove, or the counts go below zero.
    void remove(int v)
    {
        int c = cnt[v]--;
        if (c <= 4) {
            m[c] &= ~(1u << v);
            --size[c];
        }
        if (c - 1 >= 1 && c - 1 <= 4) {
            m[c - 1] |= 1u << v;
            ++size[c - 1];
        }
    }
};

// k must be the number of bits set in mask and at least 1. For the values 5, 6 and 7 the mask is
// 0xE0, the top bit is 7, and three ones shifted up by 5 give the same mask. A top bit above 14 is
// a 2 or a joker, which no chain may hold.
inline bool Consecutive(std::uint32_t mask, int k)
{
    int hi = 31 - std::countl_zero(mask);
    if (hi > 14) return false;
    std::uint32_t want = ((1u << k) - 1) << (hi - k + 1);
    return mask == want;
}

// The type of n >= 3 cards from their groups; wildCount is the number of wild cards as played.
inline BYTE Classify(int n, int wildCount, const Groups& g)
{
    // The largest group decides, so the order of the tests matters: with a four present, chains
    // are out of the question, and pairs are looked at as a chain once there is no three. The same
    // rules stand in GetType for a record, and the two must agree.
    const int fours = g.size[4];
    if (fours > 1) return CT_ERROR;
    const int pairs = g.size[2];
    const int singles = g.size[1];
    if (fours == 1) {
        if (n == 4) return wildCount == 0 ? BYTE{CT_BOMB_CARD} : wildCount == 4 ? BYTE{CT_BOMB_LAIZI} : BYTE{CT_BOMB_SOFT};
        if (singles == 2 && n == 6) return CT_FOUR_TAKE_ONE;
        // The two extra cards may be alike, so one pair counts as two singles here.
        if (pairs == 1 && n == 6) return CT_FOUR_TAKE_ONE;
        if (pairs == 2 && n == 8) return CT_FOUR_TAKE_TWO;
        return CT_ERROR;
    }
    const int threes = g.size[3];
    if (threes > 0) {
        if (threes == 1 && n == 3) return CT_THREE;
        if (threes >= 2 && !Consecutive(g.m[3], threes)) return CT_ERROR;
        if (3 * threes == n) return CT_THREE_LINE;
        // Single wings may be any cards that bring the count to four per three, a pair included: 3
        // 3 3 4 4 4 5 5 has 4 * 2 = 8 cards. Five per three also needs as many pairs as threes.
        if (4 * threes == n) return CT_THREE_TAKE_ONE;
        if (5 * threes == n && pairs == threes) return CT_THREE_TAKE_TWO;
        return CT_ERROR;
    }
    if (pairs >= 3) return Consecutive(g.m[2], pairs) && 2 * pairs == n ? BYTE{CT_DOUBLE_LINE} : BYTE{CT_ERROR};
    if (singles >= 5 && singles == n && Consecutive(g.m[1], singles)) return CT_SINGLE_LINE;
    return CT_ERROR;
}

// The types n cards can have at all; once the mask holds all of them no further state can add one.
unsigned Reachable(int n)
{
    unsigned r = 0;
    if (n == 3) r |= 1u << CT_THREE;
    // The longest straight runs from 3 to the A, values 3 to 14, which is 12 cards.
    if (n >= 5 && n <= 12) r |= 1u << CT_SINGLE_LINE;
    if (n >= 6 && n % 2 == 0) r |= 1u << CT_DOUBLE_LINE;
    if (n >= 6 && n % 3 == 0) r |= 1u << CT_THREE_LINE;
    if (n % 4 == 0) r |= 1u << CT_THREE_TAKE_ONE;
    if (n % 5 == 0) r |= 1u << CT_THREE_TAKE_TWO;
    if (n == 6) r |= 1u << CT_FOUR_TAKE_ONE;
    if (n == 8) r |= 1u << CT_FOUR_TAKE_TWO;
    if (n == 4) r |= 1u << CT_BOMB_SOFT | 1u << CT_BOMB_CARD | 1u << CT_BOMB_LAIZI;
    return r;
}

// The types a final group of c cards at value v leaves possible, when no type with a four can be
// made (counts other than 4, 6 and 8): only what every such type needs of each single value.
inline unsigned AllowedBy(int c, int v)
{
    // A value without cards rules nothing out. A finished pair of 2s (c = 2, v = 15) cannot join a
    // pair straight and leaves just the two types where it serves as wings.
    constexpr unsigned any = ~0u;
    const bool chainable = v <= 14;
    switch (c) {
    case 0: return any;
    case 1: return (chainable ? 1u << CT_SINGLE_LINE : 0) | 1u << CT_THREE_TAKE_ONE;
    case 2: return (chainable ? 1u << CT_DOUBLE_LINE : 0) | 1u << CT_THREE_TAKE_ONE | 1u << CT_THREE_TAKE_TWO;
    case 3:
        return (chainable ? 1u << CT_THREE_LINE : 0) | 1u << CT_THREE | 1u << CT_THREE_TAKE_ONE |
               1u << CT_THREE_TAKE_TWO;
    case 4: return 0;
    default: return 1u << CT_THREE_TAKE_ONE;  // a dropped run can only be wings
    }
}

// Whether `len` consecutive values up to the A can each reach exactly `per` cards with at most
// `wild` wild cards: what any chain of that shape needs.
bool ChainPossible(const Groups& g, int len, int per, int wild)
{
    // lo is the lowest value of the window and 14 the highest it may reach. For the natural cards
    // 3, 4, 6, 7 with len 5 and per 1, the window from 3 lacks one card, so one wild card is
    // enough.
    for (int lo = 3; lo + len - 1 <= 14; ++lo) {
        int need = 0;
        // A value with more than per cards cannot be part of the chain. Adding 99 puts the need
        // above the four wild cards the caller allows.
        for (int v = lo; v < lo + len && need <= wild; ++v) need += g.cnt[v] > per ? 99 : per - g.cnt[v];
        if (need <= wild) return true;
    }
    return false;
}

// Drops from `all` the chain types the natural cards cannot reach with the wild cards at all.
unsigned ChainTypesPossible(const Groups& g, int n, int wild, unsigned all)
{
    // A single three with wings (4 or 5 cards) may be of any value, so it is no chain here.
    auto drop = [&](BYTE type, bool applies, int len, int per) {
        if (applies && (all & 1u << type) && !ChainPossible(g, len, per, wild)) all &= ~(1u << type);
    };
    // len is the number of groups that n cards would form in each type: ten cards are five pairs,
    // or two threes with two pairs.
    drop(CT_SINGLE_LINE, n >= 5, n, 1);
    drop(CT_DOUBLE_LINE, n >= 6, n / 2, 2);
    drop(CT_THREE_LINE, n >= 6, n / 3, 3);
    drop(CT_THREE_TAKE_ONE, n >= 8, n / 4, 3);
    drop(CT_THREE_TAKE_TWO, n >= 10, n / 5, 3);
    return all;
}

// Every multiset of values 3..15 for the wild cards, lowest first. The last wild card of four never
// takes a 2 when they are tried one by one; as a multiset that rules out only four 2s.
// Values are placed in rising order, so a value below the one being placed is final; once a final
// value rules out every type not yet found, every state further along adds nothing.
unsigned EnumerateWild(Groups& g, int n, int wild)
{
    const unsigned all = ChainTypesPossible(g, n, wild, Reachable(n));
    if (all == 0) return 0;
    // With 4, 6 or 8 cards a type built on a four is possible, and AllowedBy does not account for
    // those, so nothing may be cut short there.
    const bool prune = n != 4 && n != 6 && n != 8;
    unsigned mask = 0;
    // True when value v, which gets no more cards, leaves open no type that is still to be found.
    auto dead = [&](int v) { return prune && (AllowedBy(g.cnt[v], v) & all & ~mask) == 0; };
    auto done = [&] { return (mask & ~1u) == all; };
    for (int a = 3; a <= 15; ++a) {
        // Values below a get no card from here on. If the one just passed blocks all open types, a
        // higher a would meet the same block, so the loop ends instead of skipping one value.
        if (dead(a - 1)) break;
        g.add(a);
        if (wild == 1) {
            mask |= 1u << Classify(n, wild, g);
        } else {
            for (int b = a; b <= 15; ++b) {
                // Tested once b has moved past a, because at b == a that value may still receive
                // cards.
                if (b > a && dead(b - 1)) break;
                g.add(b);
                if (wild == 2) {
                    mask |= 1u << Classify(n, wild, g);
                } else {
                    for (int c = b; c <= 15; ++c) {
                        if (c > b && dead(c - 1)) break;
                        g.add(c);
                        if (wild == 3) {
                            mask |= 1u << Classify(n, wild, g);
                        } else {
                            for (int d = (a == 15 ? 16 : c); d <= 15; ++d) {  // a == 15: four 2s
                                if (d > c && dead(d - 1)) break;
                                g.add(d);
                                mask |= 1u << Classify(n, wild, g);
                                g.remove(d);
                            }
                        }
                        // The card is taken back before the early exit, so g leaves the loop
                        // exactly as it came in; the outer loops go on using it.
                        g.remove(c);
                        if (done()) break;
                    }
                }
                g.remove(b);
                if (done()) break;
            }
        }
        g.remove(a);
        if (done()) break;
    }
    return mask & ~1u;  // bit 0 collects the states of no type
}

}  // namespace

// Judges a record made by AnalysebCardData from n cards. Chains are checked from the top group
// down, so the record must list its groups high to low. Two cards are judged from the cards
// themselves, which must then be given.
BYTE TestGameLogic::GetType(const tagAnalyseResult& result, const BYTE* cards, BYTE n, const BYTE* playedCards)
{
    if (n == 0) return CT_ERROR;
    if (n == 1) return CT_SINGLE;
    if (n == 2) return cards ? TwoCardType(cards[0], cards[1], LaiZiValue(), &LogicValue) : CT_ERROR;

    int fours = result.cbFourCount;
    if (fours > 1) return CT_ERROR;
    int pairs = Bounded(result.cbPairCount, 100);
    int singles = Bounded(result.cbSingleCount, 200);
    if (fours == 1) {
        if (n == 4) {
            // The kind of bomb depends on how many wild cards were really played, which the record
            // does not tell. Without playedCards the four counts as natural.
            int wild = playedCards ? GetLaiZiCount(playedCards, n) : 0;
            return wild == 0 ? BYTE{CT_BOMB_CARD} : wild == 4 ? BYTE{CT_BOMB_LAIZI} : BYTE{CT_BOMB_SOFT};
        }
        if (singles == 2 && n == 6) return CT_FOUR_TAKE_ONE;
        if (pairs == 1 && n == 6) return CT_FOUR_TAKE_ONE;
        if (pairs == 2 && n == 8) return CT_FOUR_TAKE_TWO;
        return CT_ERROR;
    }
    int threes = Bounded(result.cbThreeCount, 66);
    if (threes > 0) {
        if (threes == 1 && n == 3) return CT_THREE;
        if (threes >= 2) {
            int first = LogicValue(result.cbThreeCards[0]);
            if (first > 14) return CT_ERROR;
            // Each further three must be exactly one lower than the one before: for sevens and
            // sixes first is 7, and 6 + 1 gives 7 again.
            for (int i = 1; i < threes; ++i)
                if (LogicValue(result.cbThreeCards[3 * i]) + i != first) return CT_ERROR;
        }
        if (3 * threes == n) return CT_THREE_LINE;
        if (4 * threes == n) return CT_THREE_TAKE_ONE;
        if (5 * threes == n && pairs == threes) return CT_THREE_TAKE_TWO;
        return CT_ERROR;
    }
    if (pairs >= 3) {
        int first = LogicValue(result.cbPairCards[0]);
        if (first > 14) return CT_ERROR;
        for (int i = 1; i < pairs; ++i)
            if (LogicValue(result.cbPairCards[2 * i]) + i != first) return CT_ERROR;
        return 2 * pairs == n ? BYTE{CT_DOUBLE_LINE} : BYTE{CT_ERROR};
    }
    if (singles >= 5 && singles == n) {
        int first = LogicValue(result.cbSingleCards[0]);
        if (first > 14) return CT_ERROR;
        for (int i = 1; i < singles; ++i)
            if (LogicValue(result.cbSingleCards[i]) + i != first) return CT_ERROR;
        return CT_SINGLE_LINE;
    }
    return CT_ERROR;
}

// The mask depends only on how many cards of each value there are, so the wild cards are given
// multisets of values instead of every value one card at a time (1,820 states for four wild cards
// instead of 26,364), and each state is judged from group masks without sorting.
unsigned TestGameLogic::GetCardType(const BYTE* cards, BYTE n)
{
    if (!cards || n == 0 || n > MAX_COUNT) return 0;
    // One byte that is no real card makes the whole set invalid, substitutes included, so this
    // takes cards from a hand and not the shown cards of an answer.
    for (int i = 0; i < n; ++i)
        if (!IsValidCard(cards[i])) return 0;
    if (n == 1) return 1u << CT_SINGLE;
    if (n == 2) {
        BYTE t = TwoCardType(cards[0], cards[1], LaiZiValue(), &LogicValue);
        return t ? 1u << t : 0;
    }
    Groups g;
    int wild = 0;
    for (int i = 0; i < n; ++i) {
        // Wild cards are counted but not grouped yet, because their value is still open. Three 3s
        // with one wild card end with two bits: CT_BOMB_SOFT with the wild card as a 3 and
        // CT_THREE_TAKE_ONE with it as another value.
        if (IsLaiZiCard(cards[i]))
            ++wild;
        else
            g.add(LogicValue(cards[i]));
    }
    // With no wild card there is nothing to try. When all cards are wild they keep their own
    // value, so four of them give CT_BOMB_LAIZI and three give CT_THREE.
    if (wild == 0 || wild == n) {
        for (int i = 0; i < wild; ++i) g.add(LaiZiValue());
        BYTE t = Classify(n, wild, g);
        return t ? 1u << t : 0;
    }
    if (wild > 4) return 0;  // one deck holds four wild cards; more means the bytes are not a hand
    return EnumerateWild(g, n, wild);
}

BYTE TestGameLogic::GetCardOnlyType(const BYTE* cards, BYTE n)
{
    if (!cards || n == 0 || n > MAX_COUNT) return 0;
    for (int i = 0; i < n; ++i)
        if (!IsValidCard(cards[i])) return 0;
    // Types the cards at face value by switching the wild card off for the length of the call;
    // four wild cards then count as CT_BOMB_CARD. It must be put back before returning, since the
    // searches share this member, so no return may be added in between.
    BYTE saved = m_cbLaiZiCard;
    m_cbLaiZiCard = 0;
    tagAnalyseResult a;
    AnalysebCardData(cards, n, a);
    BYTE t = GetType(a, cards, n, cards);
    m_cbLaiZiCard = saved;
    return t;
}

// Adds one type to a mask. Type 0 gives an empty mask whatever was collected before, and a type of
// 32 or more is ignored because shifting by it would be undefined.
unsigned TestGameLogic::TransListToInt(unsigned mask, BYTE type)
{
    if (type == 0) return 0;
    if (type >= 32) return mask;
    return mask | 1u << type;
}

BYTE TestGameLogic::GetMaxType(unsigned mask)
{
    for (int k = 14; k >= 1; --k)
        if (mask & 1u << k) return static_cast<BYTE>(k);
    return 0;
}

// The highest type below the bombs that both masks hold. One bomb bit in either mask gives 0, even
// if the two share a lower type.
BYTE TestGameLogic::GetSameType(unsigned maskA, unsigned maskB)
{
    if (GetMaxType(maskA) > 10 || GetMaxType(maskB) > 10) return 0;
    for (int k = 10; k >= 1; --k)
        if (maskA & maskB & 1u << k) return static_cast<BYTE>(k);
    return 0;
}

// Below the bombs the type must equal the turn's, and with turn type 0 all types pass. A bomb
// passes if its kind is not lower: on a CT_BOMB_CARD turn CT_BOMB_SOFT is dropped and
// CT_BOMB_LAIZI stays. Card values are not compared here.
unsigned TestGameLogic::GetBigType(unsigned mask, BYTE turnType)
{
    unsigned out = 0;
    for (int k = 1; k <= 10; ++k)
        if ((mask & 1u << k) && (turnType == 0 || (turnType <= 10 && turnType == k))) out |= 1u << k;
    for (int k = 11; k <= 14; ++k)
        if ((mask & 1u << k) && k >= turnType) out |= 1u << k;
    return out;
}

// Steps offset values from the card and returns a substitute card; the result follows from the
// arguments alone. An A plus 1 gives 0x52, and a 2 plus 1 wraps to 0x53. A joker still above 15
// after the step is returned as it is.
BYTE TestGameLogic::GetRandomCard(BYTE card, int offset) const
{
    if (card == 0) return static_cast<BYTE>(0x53 + offset);
    int v = LogicValue(card) + offset;
    if ((card >> 4) == 4 && v > 15) return card;
    // The remainder of a negative number is negative in C++, so 13 is added and the remainder
    // taken again: a 3 with offset -4 gives -1, then 12, which is 0x5C.
    int r = ((v % 13) + 13) % 13;
    return r == 0 ? 0x5D : static_cast<BYTE>(0x50 + r);
}

// --- search state ---------------------------------------------------------------------------------

void TestGameLogic::setNeedSearchCards(BYTE* cards, BYTE n, BYTE type)
{
    // Remembers the table's play for the hint searches. When they move on to a later stage, the
    // turn they were given may be an earlier hint, so they go back to these cards for the value to
    // beat. Stale cards here would make later stages compare with the wrong play.
    std::memset(m_cbNeedSearchCards, 0, sizeof m_cbNeedSearchCards);
    m_cbNeedSearchType = type;
    if (!cards) return;
    BYTE count = std::min<BYTE>(n, MAX_COUNT);
    // Sorts the caller's array too. The lowest card must come first, since the staged searches
    // read entry 0 as the value to beat.
    SortCardList(cards, count, 1);
    std::memcpy(m_cbNeedSearchCards, cards, count);
}

// Zeroes the cards and leaves m_cbNeedSearchType as it was. A comparison with entry 0 then starts
// from value 0.
void TestGameLogic::ClearNeedSearchCards() { std::memset(m_cbNeedSearchCards, 0, sizeof m_cbNeedSearchCards); }

// Logic value of the four in the table's play, or 0 if it has none. Shown cards are counted by
// face, so a soft four such as 0x08, 0x18, 0x28 and 0x58 is found as well.
BYTE TestGameLogic::NeedSearchFourValue() const
{
    for (int i = 0; i < MAX_COUNT; ++i) {
        BYTE c = m_cbNeedSearchCards[i];
        if (c != 0 && GetCardValueNum(m_cbNeedSearchCards, MAX_COUNT, c) == 4) return LogicValue(c);
    }
    return 0;
}

// The list keeps the shown cards; which wild cards stand behind them is not stored.
void TestGameLogic::AddToList(const tagOutCardResult& result, CardsLists& lists)
{
    OneCardsList one{};
    std::memcpy(one.cbCards, result.cbShownCards, sizeof one.cbCards);
    one.cbCount = std::min<BYTE>(result.cbCount, MAX_COUNT);
    lists.push_back(one);
}

// Each stage offers `take` cards of the first group of `group` cards (in the grouped analysis, lowest
// first) that beats, completed by `wild` wild cards shown as the group's value; a stage of group 0 is
// the wild cards alone, of their own value. Entering a later stage the value to beat becomes
// `laterBeat`. Without `compare` any group answers.
struct TestGameLogic::SearchStage {
    BYTE group;
    BYTE take;
    BYTE wild;
    bool lastWild = false;  // the last wild cards held rather than the first
    bool jokers = false;    // after the singles, the jokers one by one
};

// Runs the stages in order from first and stops at the first answer, noting its stage so that the
// next press can resume there. The stage entered first compares with beat, normally the last hint;
// each later one starts again from laterBeat. The record must come from AnalysebCardData_LaiZi,
// whose groups rise. A first stage outside the table answers false.
bool TestGameLogic::StagedSearch(const SearchStage* stages, int count, int first, int beat, int laterBeat,
                                 bool compare, BYTE type, const tagAnalyseResult& analyse, tagOutCardResult& result)
{
    Clear(result);
    if (first < 0 || first >= count) return false;
    const int held = Bounded(analyse.cbLaiZiCount, 20);
    Out out{result};
    for (int s = first; s < count; ++s) {
        if (s > first) beat = laterBeat;
        const SearchStage& st = stages[s];
        if (held < st.wild) continue;
        bool found = false;
        if (st.group == 0) {
            // -1 lies below all values, so without a comparison the wild cards qualify whatever
            // they are.
            found = NumLaiZiByValue(compare ? beat : -1, st.wild, analyse, result);
        } else {
            // The group size is also the step between groups in the chosen array, so group i
            // starts at index group * i.
            const BYTE* base = st.group == 1 ? analyse.cbSingleCards : st.group == 2 ? analyse.cbPairCards
                               : st.group == 3 ? analyse.cbThreeCards : analyse.cbFourCards;
            const int groups = st.group == 1 ? Bounded(analyse.cbSingleCount, 200)
                               : st.group == 2 ? Bounded(analyse.cbPairCount, 100)
                               : st.group == 3 ? Bounded(analyse.cbThreeCount, 66) : Bounded(analyse.cbFourCount, 5);
            const BYTE* group = nullptr;
            for (int i = 0; i < groups && !group; ++i)
                if (!compare || LogicValue(base[st.group * i]) > beat) group = base + st.group * i;
            // Jokers are not in the single group, so this scan adds them after the singles. They
            // outrank the singles, so the smallest answer still comes first.
            for (int i = 0; st.jokers && i < Bounded(analyse.cbJokerCount, 20) && !group; ++i)
                if (!compare || LogicValue(analyse.cbJokerCards[i]) > beat) group = analyse.cbJokerCards + i;
            if (group) {
                const BYTE shown = ShownCardOfValue(LogicValue(group[0]));
                for (int i = 0; i < st.take; ++i) out.push(group[i], group[i]);
                // With four wild cards held and three needed, lastWild starts at index 1 and
                // leaves the first one over.
                const int from = st.lastWild ? held - st.wild : 0;
                for (int i = 0; i < st.wild; ++i) out.push(analyse.cbLaiZiCards[from + i], shown);
                found = true;
            }
        }
        if (found) {
            result.cbType = type;
            result.cbStage = static_cast<BYTE>(s);
            return true;
        }
    }
    Clear(result);
    return false;
}

// --- single and pair ------------------------------------------------------------------------------

bool TestGameLogic::NumLaiZiByValue(int beat, BYTE k, const tagAnalyseResult& analyse, tagOutCardResult& result)
{
    // Appends to result without clearing it, so the caller starts from an empty one. The wild
    // value must be strictly above beat, and too few wild cards leave the result untouched.
    int held = Bounded(analyse.cbLaiZiCount, 20);
    if (held < k || LaiZiValue() <= beat) return false;
    Out out{result};
    for (int i = 0; i < k; ++i) out.push(analyse.cbLaiZiCards[i], ShownCardOfValue(LaiZiValue()));
    return true;
}

bool TestGameLogic::Find_NumLaiZi_cards(BYTE turnCard, BYTE k, const tagAnalyseResult& analyse,
                                        tagOutCardResult& result)
{
    return NumLaiZiByValue(LogicValue(turnCard), k, analyse, result);
}

// Never breaks a four; each new stage starts from the table's play.
bool TestGameLogic::Find_Single_Card(BYTE turnCard, const tagAnalyseResult& analyse, tagOutCardResult& result,
                                     int stage)
{
    // Suppose a single 4 is on the table and the hand has singles 5 and 9 and a pair of 7s. The
    // presses give 5, then 9, both at stage 0; stage 1 then compares with the table's 4 again and
    // takes one 7. Last comes a wild card as itself.
    static const SearchStage kStages[] = {{1, 1, 0, false, true}, {2, 1, 0}, {3, 1, 0}, {0, 0, 1}};
    return StagedSearch(kStages, 4, stage, LogicValue(turnCard), LogicValue(m_cbNeedSearchCards[0]), true, CT_SINGLE,
                        analyse, result);
}

// Never a joker in a pair.
bool TestGameLogic::Find_Double_Card(BYTE turnCard, const tagAnalyseResult& analyse, tagOutCardResult& result,
                                     int stage)
{
    // Ready pairs come first, then two cards of a three, then a single with a wild card, then two
    // wild cards. Against a pair of 6s a single 9 with one wild card gives the 9 and the wild card
    // shown as 0x59.
    static const SearchStage kStages[] = {{2, 2, 0}, {3, 2, 0}, {1, 1, 1}, {0, 0, 2}};
    return StagedSearch(kStages, 4, stage, LogicValue(turnCard), LogicValue(m_cbNeedSearchCards[0]), true, CT_DOUBLE,
                        analyse, result);
}

// --- lines ----------------------------------------------------------------------------------------

namespace {

// The natural cards of a hand by value, lowest first: what the line walks step through.
struct ValueRow {
    // Entry k holds the count[k] cards of value[k], and size is the number of different values.
    // Entries beyond these are not initialised.
    BYTE value[MAX_COUNT];
    BYTE count[MAX_COUNT];
    BYTE cards[MAX_COUNT][MAX_COUNT];
    int size = 0;
};

// A line under construction.
struct Line {
    BYTE real[MAX_COUNT];
    BYTE shown[MAX_COUNT];
    int cards = 0;
    int groups = 0;
    int last = 0;
    // Also the index of the next wild card to take from the record, so no wild card is placed
    // twice in a line.
    int used = 0;  // wild cards taken
    // One bit for each logic value used as a three. Filled by the search for threes, which passes
    // it on so that no wing repeats a value of the chain.
    std::uint32_t values = 0;
    void put(BYTE r, BYTE s)
    {
        if (cards < MAX_COUNT) {
            real[cards] = r;
            shown[cards] = s;
            ++cards;
        }
    }
};

}  // namespace

// Tries the line with stage wild cards and, if that fails, with one more each time up to the
// number held. The stage of a line is thus its wild card count, and answers with fewer wild cards
// come first. kind picks the straight, the pair straight or the threes.
bool TestGameLogic::LineSearch(int kind, const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                               BYTE turnType, const tagAnalyseResult& analyse, tagOutCardResult& result, int stage)
{
    BYTE t[MAX_COUNT] = {};  // taken before the result is cleared: callers may pass one as the other
    BYTE count = std::min<BYTE>(turnCount, MAX_COUNT);
    if (turn) std::memcpy(t, turn, count);
    Clear(result);
    if (!hand || stage < 0) return false;
    int held = Bounded(analyse.cbLaiZiCount, 20);
    // The three line searches read the wild card count from this member and not from a parameter,
    // so it must be set before they run.
    m_nSearchLaiZiNum = stage;
    while (m_nSearchLaiZiNum <= held) {
        bool found = kind == 0   ? FindSingleLinecard(hand, handCount, t, count, analyse, result)
                     : kind == 1 ? FindDoubleLinecard(hand, handCount, t, count, analyse, result)
                                 : FindThreeLinecard(hand, handCount, t, count, turnType, analyse, result);
        if (found) {
            // A repeated press passes this back and goes on with the same number of wild cards.
            result.cbStage = static_cast<BYTE>(m_nSearchLaiZiNum);
            return true;
        }
        ++m_nSearchLaiZiNum;
        // a new wild-card count starts again from the smallest answer to the table's play
        std::memcpy(t, m_cbNeedSearchCards, MAX_COUNT);
    }
    m_nSearchLaiZiNum = 0;
    Clear(result);
    return false;
}

bool TestGameLogic::Find_Single_Line_card(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                                          const tagAnalyseResult& analyse, tagOutCardResult& result, int stage)
{
    return LineSearch(0, hand, handCount, turn, turnCount, CT_SINGLE_LINE, analyse, result, stage);
}

bool TestGameLogic::Find_Double_Line_card(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                                          const tagAnalyseResult& analyse, tagOutCardResult& result, int stage)
{
    return LineSearch(1, hand, handCount, turn, turnCount, CT_DOUBLE_LINE, analyse, result, stage);
}

bool TestGameLogic::Find_Three_Line_card(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                                         BYTE turnType, const tagAnalyseResult& analyse, tagOutCardResult& result,
                                         int stage)
{
    return LineSearch(2, hand, handCount, turn, turnCount, turnType, analyse, result, stage);
}


namespace {

// Sorts a copy of the hand and gathers the cards by value, leaving out empty places, wild cards
// and values below minValue. For 3 3 5 and minValue 3 the row has the values 3 and 5 with counts 2
// and 1. The hand pointer must not be null.
void BuildRow(const BYTE* hand, BYTE handCount, int minValue, bool skipJokers, BYTE laiZiValue, ValueRow& row,
              BYTE (*lv)(BYTE))
{
    BYTE h[MAX_COUNT];
    BYTE n = std::min<BYTE>(handCount, MAX_COUNT);
    std::memcpy(h, hand, n);
    std::sort(h, h + n, [&](BYTE a, BYTE b) {
        return (static_cast<unsigned>(lv(a)) << 8 | a) < (static_cast<unsigned>(lv(b)) << 8 | b);
    });
    row.size = 0;
    for (int i = 0; i < n; ++i) {
        BYTE c = h[i];
        BYTE v = lv(c);
        if (c == 0 || (laiZiValue != 0 && v == laiZiValue)) continue;
        if (skipJokers && (c >> 4) == 4) continue;
        if (v < minValue) continue;
        // Equal values are neighbours after the sort, so comparing with the last entry is enough
        // to see that a new one starts.
        if (row.size == 0 || row.value[row.size - 1] != v) {
            row.value[row.size] = v;
            row.count[row.size] = 0;
            ++row.size;
        }
        int k = row.size - 1;
        row.cards[k][row.count[k]++] = c;
    }
}

// Sets the cards, count and type but not the stage, which LineSearch fills in. The type must be in
// place before AddWings runs, because it reads it from the result.
void Emit(const Line& line, BYTE type, tagOutCardResult& result)
{
    result.cbCount = static_cast<BYTE>(line.cards);
    std::memcpy(result.cbCards, line.real, line.cards);
    std::memcpy(result.cbShownCards, line.shown, line.cards);
    result.cbType = type;
}

}  // namespace

// Straight of the turn's length, lowest start first, using exactly m_nSearchLaiZiNum wild cards.
bool TestGameLogic::FindSingleLinecard(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                                       const tagAnalyseResult& analyse, tagOutCardResult& result)
{
    const int L = turnCount;
    if (L == 0 || L > MAX_COUNT || !hand) return false;
    BYTE t[MAX_COUNT] = {};
    std::memcpy(t, turn, L);
    SortCardList(t, static_cast<BYTE>(L), 1);
    // In a sorted straight the second card is one above the lowest: for 3 to 7 it is the 4. A zero
    // turn gives 0.
    const int b = LogicValue(t[1]);  // the answer starts at least one above the turn's lowest card
    const int w = m_nSearchLaiZiNum;
    const int held = Bounded(analyse.cbLaiZiCount, 20);
    if (w < 0 || w > held) return false;
    ValueRow row;
    BuildRow(hand, handCount, b, false, LaiZiValue(), row, &LogicValue);
    const bool listing = m_bFillLowWithLaiZi != 0;

    Line line;
    auto wild = [&](int v) {
        line.put(analyse.cbLaiZiCards[line.used++], ShownCardOfValue(static_cast<BYTE>(v)));
        line.last = v;
    };
    auto natural = [&](int j) {
        line.put(row.cards[j][0], row.cards[j][0]);
        line.last = row.value[j];
    };
    // Grows the line upward from row entry j. A natural card of the next value is preferred, then
    // a wild card fills the gap, and without one the attempt fails. Since values must stay at or
    // below 14, a 2 or a joker further up the row cannot join.
    auto extend = [&](int j) {
        for (;;) {
            // The line must use exactly w wild cards. One that needs fewer belongs to a smaller
            // stage and would otherwise be offered twice.
            if (line.cards == L) return line.used == w;
            if (line.used < w && j >= row.size) {  // nothing natural further up: wild cards go on top
                while (line.used < w && line.last <= 13 && line.cards < L) wild(line.last + 1);
                return line.cards == L && line.used == w;
            }
            if (j >= row.size) return false;
            int v = row.value[j];
            if (v == line.last + 1 && v <= 14) {
                natural(j++);
                continue;
            }
            if (line.used < w && line.last <= 13) {
                wild(line.last + 1);
                continue;
            }
            return false;
        }
    };

    // A line never starts below a 3; the zero turn of a lead would otherwise let wild cards start at 0.
    int e = std::max(b, 3);
    // e is the lowest start still to be tried and idx the first natural value not yet tried.
    // Starts rise one by one, so the first line completed is the smallest.
    for (int idx = 0; idx < row.size;) {
        int v = row.value[idx];
        if (v < e) {
            ++idx;
            continue;
        }
        if (v == e || w == 0) {
            line = Line{};
            natural(idx);
            ++e;
            if (extend(idx + 1)) break;
            line.cards = 0;
            ++idx;
            continue;
        }
        // A start without a natural card is skipped as a rule, because the wild card serves as
        // well on top of a higher line: 6 7 8 9 with one wild card gives 6 to 10. Two cases need
        // it below. When e + L is 15 the line must end at the A, as in J Q K A with a wild 10; and
        // a listing wants the low reading 5 to 9 as well.
        if (e + L == 15 || listing) {
            line = Line{};
            wild(e);
            ++e;
            if (extend(idx)) break;
            line.cards = 0;
            continue;
        }
        // The line would run from e to e + L - 1, past 14, and higher starts only make that worse.
        if (e + L > 15) return false;
        ++e;
    }
    // Reached without a hit as well; cards was then set back to 0, so this test tells the two ways
    // out of the loop apart.
    if (line.cards != L || line.used != w) return false;
    Emit(line, CT_SINGLE_LINE, result);
    return true;
}

// Pair straight of turnCount / 2 pairs; a pair is two natural cards, a single and a wild card, or two
// wild cards.
bool TestGameLogic::FindDoubleLinecard(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                                       const tagAnalyseResult& analyse, tagOutCardResult& result)
{
    const int L = turnCount;
    if (L == 0 || L > MAX_COUNT || (L & 1) || !hand || handCount <= 3) return false;
    const int m = L / 2;
    BYTE t[MAX_COUNT] = {};
    std::memcpy(t, turn, L);
    SortCardList(t, static_cast<BYTE>(L), 1);
    // The third card of the sorted turn belongs to its second pair, one value above the lowest, so
    // the answer starts higher than the turn.
    const int b = LogicValue(t[2]);
    const int w = m_nSearchLaiZiNum;
    const int held = Bounded(analyse.cbLaiZiCount, 20);
    if (w < 0 || w > held) return false;
    ValueRow row;
    BuildRow(hand, handCount, b, false, LaiZiValue(), row, &LogicValue);
    const bool listing = m_bFillLowWithLaiZi != 0;

    Line line;
    auto wildPair = [&](int v) {
        BYTE s = ShownCardOfValue(static_cast<BYTE>(v));
        line.put(analyse.cbLaiZiCards[line.used++], s);
        line.put(analyse.cbLaiZiCards[line.used++], s);
        line.last = v;
        ++line.groups;
    };
    // Adds one pair of row entry j and reports failure when a single has no wild card left. Of a
    // three or a four the first two cards are used. With one wild card, 3 3 4 5 5 becomes three
    // pairs by showing it as 0x54.
    auto take = [&](int j) {
        const BYTE* c = row.cards[j];
        if (row.count[j] >= 2) {
            line.put(c[0], c[0]);
            line.put(c[1], c[1]);
        } else if (line.used < w) {
            line.put(c[0], c[0]);
            line.put(analyse.cbLaiZiCards[line.used++], ShownCardOfValue(row.value[j]));
        } else {
            return false;
        }
        line.last = row.value[j];
        ++line.groups;
        return true;
    };
    auto extend = [&](int j) {
        for (;;) {
            if (line.groups == m) return line.used == w;
            if (line.used < w && j >= row.size) {
                while (w - line.used >= 2 && line.last <= 13 && line.groups < m) wildPair(line.last + 1);
                return line.groups == m && line.used == w;
            }
            if (j >= row.size || line.last >= 14) return false;
            int v = row.value[j];
            if (v == line.last + 1) {
                if (!take(j)) return false;
                ++j;
                continue;
            }
            // A value with no natural card costs two wild cards, so a single one left over cannot
            // bridge a gap.
            if (w - line.used >= 2 && line.last <= 13) {
                wildPair(line.last + 1);
                continue;
            }
            return false;
        }
    };

    int e = std::max(b, 3);
    bool found = false;
    for (int idx = 0; idx < row.size && !found;) {
        int v = row.value[idx];
        if (v < e) {
            ++idx;
            continue;
        }
        if (v == e || w == 0) {
            line = Line{};
            ++e;
            found = take(idx) && extend(idx + 1);
            ++idx;
            continue;
        }
        // As in the straight, a start on wild cards is tried for the highest window or a listing.
        // For three pairs that window begins at 12: K K A A with two wild cards becomes Q Q K K A
        // A.
        if (e + m == 15 || listing) {
            line = Line{};
            int start = e++;
            if (w >= 2) {
                wildPair(start);
                found = extend(idx);
            }
            continue;
        }
        if (e + m > 15) return false;
        ++e;
    }
    if (!found) return false;
    Emit(line, CT_DOUBLE_LINE, result);
    return true;
}

// Threes (types 3 and 6) and threes with wings (7 and 8), lowest chain first.
bool TestGameLogic::FindThreeLinecard(const BYTE* hand, BYTE handCount, const BYTE* turn, BYTE turnCount,
                                      BYTE turnType, const tagAnalyseResult& analyse, tagOutCardResult& result)
{
    if (!hand || handCount <= 2 || turnCount == 0 || turnCount > MAX_COUNT) return false;
    int per = turnType == CT_THREE_TAKE_ONE ? 4 : turnType == CT_THREE_TAKE_TWO ? 5
              : (turnType == CT_THREE || turnType == CT_THREE_LINE) ? 3 : 0;
    if (per == 0) return false;
    const int m = turnCount / per;
    if (m == 0) return false;
    BYTE t[MAX_COUNT] = {};
    std::memcpy(t, turn, turnCount);
    SortCardList(t, turnCount, 1);
    // The turn's lowest value with at least three cards is the one to beat, which steps over the
    // wings: 5 5 5 6 6 6 3 9 gives 5, not 3. A zero turn of three or more cards gives 0, so any
    // chain answers it.
    int beat = -1;
    for (int i = 0; i < turnCount && beat < 0; ++i)
        if (GetCardValueNum(t, turnCount, t[i]) >= 3) beat = LogicValue(t[i]);
    if (beat < 0) return false;
    const int w = m_nSearchLaiZiNum;
    const int held = Bounded(analyse.cbLaiZiCount, 20);
    if (w < 0 || w > held) return false;
    ValueRow row;
    // Every start must lie above beat. Jokers are dropped because they cannot be part of a three.
    BuildRow(hand, handCount, beat + 1, true, LaiZiValue(), row, &LogicValue);

    Line line;
    auto wilds = [&](int k, int v) {
        for (int i = 0; i < k; ++i) line.put(analyse.cbLaiZiCards[line.used++], ShownCardOfValue(static_cast<BYTE>(v)));
    };
    auto take = [&](int j) {
        int c = row.count[j];
        int v = row.value[j];
        int need = c == 1 ? 2 : c == 2 ? 1 : c == 3 ? 0 : -1;  // a four is never broken
        // Fails before anything is placed, so a value that needs too many wild cards leaves the
        // line as it was.
        if (need < 0 || w - line.used < need) return false;
        for (int i = 0; i < c; ++i) line.put(row.cards[j][i], row.cards[j][i]);
        wilds(need, v);
        line.last = v;
        line.values |= 1u << v;
        ++line.groups;
        return true;
    };

    bool chain = false;
    // A chain begins at a value with at least one natural card; three wild cards can fill a later
    // gap but do not start a chain.
    for (int s = 0; s < row.size && !chain; ++s) {
        line = Line{};
        if (!take(s)) continue;
        int j = s + 1;
        bool ok = true;
        while (line.groups < m) {
            // Checked only while more threes are needed. Three 2s are therefore a valid answer on
            // their own, yet they cannot be joined to the As.
            if (line.last > 13) {
                ok = false;
                break;
            }
            int next = line.last + 1;
            if (j < row.size && row.value[j] == next) {
                if (!take(j++)) {
                    ok = false;
                    break;
                }
                continue;
            }
            if (w - line.used >= 3) {
                wilds(3, next);
                line.last = next;
                line.values |= 1u << next;
                ++line.groups;
                continue;
            }
            ok = false;
            break;
        }
        // A chain that leaves some of the w wild cards over is refused here, even if they could
        // serve as wings; it is found at a smaller stage.
        chain = ok && line.used == w;
    }
    if (!chain) {
        // three wild cards alone answer a three only at the stage that uses exactly three
        if (turnType == CT_THREE && w == 3 && held >= 3 && LaiZiValue() > beat) {
            line = Line{};
            wilds(3, LaiZiValue());
            Emit(line, CT_THREE, result);
            return true;
        }
        return false;
    }

    Emit(line, turnType, result);
    // The chain's values are passed along so that its own cards, still present in the analysis,
    // are not taken again as wings.
    if (turnType == CT_THREE_TAKE_ONE || turnType == CT_THREE_TAKE_TWO) AddWings(analyse, line.values, turnCount, result);
    // AddWings may stop short when cards run out. An incomplete play is thrown away whole, and
    // LineSearch then tries one more wild card.
    if (result.cbCount != turnCount) {
        Clear(result);
        return false;
    }
    return true;
}

// Wings up to `want` cards, never of a value in `taken` (bit per logic value). Singly (types 7 and 9):
// singles, cards of pairs, cards of threes, then (9) wild cards not yet played, then a joker (7: the
// first held, 9: only a lone one). By pairs (8 and 10): whole pairs, two cards of threes, a single
// with a wild card not yet played, then (8) two such wild cards as a pair of their own.
void TestGameLogic::AddWings(const tagAnalyseResult& analyse, std::uint32_t taken, int want,
                             tagOutCardResult& result) const
{
    const BYTE type = result.cbType;
    auto free = [&](BYTE c) { return (taken & (1u << LogicValue(c))) == 0; };
    const int held = Bounded(analyse.cbLaiZiCount, 20);
    int nextWild = 0;
    auto spareWild = [&]() -> int {  // index of the next wild card not in the result, or -1
        for (; nextWild < held; ++nextWild) {
            const BYTE w = analyse.cbLaiZiCards[nextWild];
            // A wild card already in the chain is recognised by its byte, since each card exists
            // once in a deck. nextWild moves on after each hit, so later calls do not return the
            // same card.
            if (std::find(result.cbCards, result.cbCards + result.cbCount, w) == result.cbCards + result.cbCount)
                return nextWild++;
        }
        return -1;
    };
    Out out{result};
    if (type == CT_THREE_TAKE_ONE || type == CT_FOUR_TAKE_ONE) {
        auto singly = [&](const BYTE* cards, int n) {
            for (int i = 0; i < n && result.cbCount < want; ++i)
                if (free(cards[i])) out.push(cards[i], cards[i]);
        };
        // Loose singles go first, so that pairs and threes are broken up when nothing cheaper is
        // left.
        singly(analyse.cbSingleCards, Bounded(analyse.cbSingleCount, 200));
        singly(analyse.cbPairCards, 2 * Bounded(analyse.cbPairCount, 100));
        singly(analyse.cbThreeCards, 3 * Bounded(analyse.cbThreeCount, 66));
        if (type == CT_FOUR_TAKE_ONE)
            for (int w; result.cbCount < want && (w = spareWild()) >= 0;)
                out.push(analyse.cbLaiZiCards[w], ShownCardOfValue(LaiZiValue()));
        const bool joker = type == CT_FOUR_TAKE_ONE ? analyse.cbJokerCount == 1 : analyse.cbJokerCount > 0;
        if (result.cbCount < want && joker) out.push(analyse.cbJokerCards[0], analyse.cbJokerCards[0]);
        return;
    }
    auto pairs = [&](const BYTE* groups, int n, int size) {
        for (int i = 0; i < n && result.cbCount + 2 <= want; ++i) {
            const BYTE* p = groups + size * i;
            // All cards of a group have one value, so testing the first is enough.
            if (!free(p[0])) continue;
            out.push(p[0], p[0]);
            out.push(p[1], p[1]);
        }
    };
    pairs(analyse.cbPairCards, Bounded(analyse.cbPairCount, 100), 2);
    pairs(analyse.cbThreeCards, Bounded(analyse.cbThreeCount, 66), 3);
    for (int i = 0; i < Bounded(analyse.cbSingleCount, 200) && result.cbCount + 2 <= want; ++i) {
        const BYTE c = analyse.cbSingleCards[i];
        if (!free(c)) continue;
        const int w = spareWild();
        // Without a spare wild card no further single can become a pair, so the rest need not be
        // looked at.
        if (w < 0) break;
        out.push(c, c);
        out.push(analyse.cbLaiZiCards[w], ShownCardOfValue(LogicValue(c)));
    }
    while (type == CT_THREE_TAKE_TWO && result.cbCount + 2 <= want) {
        const int a = spareWild();
        // Both wild cards are found before either is placed, so one left over does not end up as
        // half a pair.
        const int b = a < 0 ? -1 : spareWild();
        if (b < 0) break;
        out.push(analyse.cbLaiZiCards[a], ShownCardOfValue(LaiZiValue()));
        out.push(analyse.cbLaiZiCards[b], ShownCardOfValue(LaiZiValue()));
    }
}

// --- fours and the rocket -------------------------------------------------------------------------

bool TestGameLogic::FourRuanByValue(int beat, const tagAnalyseResult& analyse, BYTE turnType,
                                    tagOutCardResult& result, int stage)
{
    // A single takes the last three wild cards, the others the first ones.
    static const SearchStage kStages[] = {{3, 3, 1}, {2, 2, 2}, {1, 1, 3, true}};
    Clear(result);
    // A soft bomb cannot beat a natural four or anything above it.
    if (turnType >= CT_BOMB_CARD) return false;
    // Values count only against another soft bomb; a lower turn type is beaten by any four, from
    // the first stage on.
    const bool compare = turnType == CT_BOMB_SOFT;
    // If the table's play holds a four, later stages start again from its value. Otherwise they go
    // on from beat.
    const int later = m_cbNeedSearchType >= CT_FOUR_TAKE_ONE ? NeedSearchFourValue() : beat;
    return StagedSearch(kStages, 3, compare ? stage : 0, beat, later, compare, CT_BOMB_SOFT, analyse, result);
}

bool TestGameLogic::Find_Four_Ruan_Card(BYTE turnCard, const tagAnalyseResult& analyse, BYTE turnType,
                                        tagOutCardResult& result, int stage)
{
    return FourRuanByValue(LogicValue(turnCard), analyse, turnType, result, stage);
}

bool TestGameLogic::FourYingByValue(int beat, const tagAnalyseResult& analyse, BYTE turnType,
                                    tagOutCardResult& result)
{
    static const SearchStage kStages[] = {{4, 4, 0}};
    Clear(result);
    if (turnType >= CT_BOMB_LAIZI) return false;
    // Any natural four beats a soft bomb, so the value is compared just when the turn is itself a
    // natural four.
    return StagedSearch(kStages, 1, 0, beat, beat, turnType == CT_BOMB_CARD, CT_BOMB_CARD, analyse, result);
}

bool TestGameLogic::Find_Four_Ying_Card(BYTE turnCard, const tagAnalyseResult& analyse, BYTE turnType,
                                        tagOutCardResult& result)
{
    return FourYingByValue(LogicValue(turnCard), analyse, turnType, result);
}

// Natural fours too are reported as soft: this search serves the rule without hard bombs.
bool TestGameLogic::Find_Four_Card(BYTE turnCard, const tagAnalyseResult& analyse, BYTE turnType,
                                   tagOutCardResult& result, int stage)
{
    static const SearchStage kStages[] = {{4, 4, 0}, {3, 3, 1}, {2, 2, 2}, {1, 1, 3}};
    Clear(result);
    if (turnType >= CT_BOMB_LAIZI) return false;
    const bool compare = turnType == CT_BOMB_SOFT || turnType == CT_BOMB_CARD;
    const int later = m_cbNeedSearchType > CT_FOUR_TAKE_TWO ? LogicValue(m_cbNeedSearchCards[0]) : 0;
    // A soft bomb never answers a natural one (the play button and the server refuse it), also when a
    // repeated press feeds back a natural four reported as soft.
    const int stages = turnType == CT_BOMB_CARD || m_cbNeedSearchType == CT_BOMB_CARD ? 1 : 4;
    return StagedSearch(kStages, stages, compare ? stage : 0, LogicValue(turnCard), later, compare, CT_BOMB_SOFT,
                        analyse, result);
}

bool TestGameLogic::FourLaiziByValue(int beat, const tagAnalyseResult& analyse, BYTE turnType,
                                     tagOutCardResult& result)
{
    static const SearchStage kStages[] = {{0, 0, 4}};
    Clear(result);
    if (turnType >= CT_MISSILE_CARD) return false;
    // The four wild cards must outrank the turn just when the turn is also made of four wild
    // cards. Against lower types their own value does not matter.
    return StagedSearch(kStages, 1, 0, beat, beat, turnType == CT_BOMB_LAIZI, CT_BOMB_LAIZI, analyse, result);
}

bool TestGameLogic::Find_Four_Laizi_Card(BYTE turnCard, const tagAnalyseResult& analyse, BYTE turnType,
                                         tagOutCardResult& result)
{
    return FourLaiziByValue(LogicValue(turnCard), analyse, turnType, result);
}

bool TestGameLogic::Find_King_Bomb(const BYTE* turn, BYTE turnCount, const tagAnalyseResult& analyse,
                                   tagOutCardResult& result)
{
    // Nothing beats both jokers, in whichever order they are given. A rocket fed back as the last
    // hint is also refused, so it is not offered twice in a row.
    const bool turnIsRocket = turn && turnCount == 2 &&
        ((turn[0] == kSmallJoker && turn[1] == kBigJoker) || (turn[0] == kBigJoker && turn[1] == kSmallJoker));
    Clear(result);
    if (turnIsRocket) return false;
    int jokers = Bounded(analyse.cbJokerCount, 20);
    bool small = false, big = false;
    for (int i = 0; i < jokers; ++i) {
        small |= analyse.cbJokerCards[i] == kSmallJoker;
        big |= analyse.cbJokerCards[i] == kBigJoker;
    }
    if (!small || !big) return false;
    Out out{result};
    out.push(kSmallJoker, kSmallJoker);  // the analysis order: lowest first
    out.push(kBigJoker, kBigJoker);
    result.cbType = CT_MISSILE_CARD;
    return true;
}

bool TestGameLogic::Find_Four_TAKE_Card(const BYTE* turn, BYTE turnCount, const tagAnalyseResult& analyse,
                                        BYTE turnType, tagOutCardResult& result, int stage)
{
    BYTE t[MAX_COUNT] = {};
    BYTE count = std::min<BYTE>(turnCount, MAX_COUNT);
    if (turn) std::memcpy(t, turn, count);
    Clear(result);
    if (turnType != CT_FOUR_TAKE_ONE && turnType != CT_FOUR_TAKE_TWO) return false;
    SortCardList(t, count, 1);
    BYTE f = 0;
    bool haveF = false;
    // The cards are sorted low to high, so f is the lowest card of the four; its byte can be
    // compared with the first card of a four in the hand.
    for (int i = 0; i < count && !haveF; ++i)
        if (GetCardValueNum(t, count, t[i]) == 4) {
            f = t[i];
            haveF = true;
        }
    const int fv = LogicValue(f);
    // V is the value of the four in the table's play. If fv differs from it, the turn passed in is
    // an earlier hint, and the branches below use fv to tell which kind of four to continue with.
    const int V = NeedSearchFourValue();
    bool fIsHandFour = false;
    for (int i = 0; i < Bounded(analyse.cbFourCount, 5); ++i) fIsHandFour |= haveF && analyse.cbFourCards[4 * i] == f;

    bool found;
    // The last hint already used four wild cards, the final kind, so no soft or natural four is
    // tried again.
    if (haveF && IsLaiZiCard(f) && fv != V) {
        found = FourLaiziByValue(fv, analyse, CT_BOMB_LAIZI, result);
    } else if (fIsHandFour && fv != V) {
        found = FourYingByValue(fv, analyse, CT_BOMB_CARD, result) ||
                FourLaiziByValue(V, analyse, CT_BOMB_LAIZI, result);
    } else {
        // The soft fours resume from the turn and its stage. The kinds after them have not been
        // offered yet, so they start from the table's four.
        found = FourRuanByValue(fv, analyse, CT_BOMB_SOFT, result, stage) ||
                FourYingByValue(V, analyse, CT_BOMB_CARD, result) ||
                FourLaiziByValue(V, analyse, CT_BOMB_LAIZI, result);
    }
    if (!found) {
        Clear(result);
        return false;
    }

    // The four was found as a bomb. The type is changed before the wings are added, because
    // AddWings chooses single or paired wings by it.
    result.cbType = turnType;
    // The shown card gives the value the four is played as. Its bit keeps cards of that value out
    // of the wings.
    AddWings(analyse, 1u << LogicValue(result.cbShownCards[0]), turnType == CT_FOUR_TAKE_ONE ? 6 : 8, result);
    if (result.cbCount != (turnType == CT_FOUR_TAKE_ONE ? 6 : 8)) {
        Clear(result);
        return false;
    }
    return true;
}

// --- listings -------------------------------------------------------------------------------------

void TestGameLogic::Find_Single_AllCard(BYTE turnCard, const tagAnalyseResult& analyse, CardsLists& lists)
{
    tagOutCardResult r;
    // The analysed cards are the selection itself, so one search from stage 0 gives its one
    // reading as a single.
    if (Find_Single_Card(turnCard, analyse, r, 0)) AddToList(r, lists);
}

void TestGameLogic::Find_Double_AllCard(BYTE turnCard, const tagAnalyseResult& analyse, CardsLists& lists)
{
    tagOutCardResult r;
    if (Find_Double_Card(turnCard, analyse, r, 0)) AddToList(r, lists);
}

void TestGameLogic::Find_King_Bomb_AllCards(const BYTE* turn, BYTE count, const tagAnalyseResult& analyse,
                                            CardsLists& lists)
{
    tagOutCardResult r;
    if (Find_King_Bomb(turn, count, analyse, r)) AddToList(r, lists);
}

void TestGameLogic::Find_Four_Bomb_AllCards(const BYTE* turn, BYTE type, const tagAnalyseResult& analyse,
                                            CardsLists& lists)
{
    tagOutCardResult r;
    BYTE turnCard = turn ? turn[0] : 0;
    bool found = false;
    // The turn type passed on is a step below the wanted bomb, which makes the search accept any
    // value. The listing thus says that the cards form such a bomb and does not compare it with an
    // equal kind on the table.
    if (type == CT_BOMB_SOFT) found = Find_Four_Ruan_Card(turnCard, analyse, CT_FOUR_TAKE_TWO, r, 0);
    else if (type == CT_BOMB_CARD) found = Find_Four_Ying_Card(turnCard, analyse, CT_BOMB_SOFT, r);
    else if (type == CT_BOMB_LAIZI) found = Find_Four_Laizi_Card(turnCard, analyse, CT_BOMB_CARD, r);
    if (found) AddToList(r, lists);
}

// Each answer, fed back as the turn with its stage, gives the next reading of the same cards.
void TestGameLogic::LineListing(int kind, const BYTE* cards, const BYTE* turn, BYTE count, BYTE type,
                                const tagAnalyseResult& analyse, CardsLists& lists)
{
    if (!cards || count == 0 || count > MAX_COUNT) return;
    // Makes straights and pair straights also start on a wild card, so that the low readings are
    // listed. The flag is a member the hint searches read too, so each way out after this line
    // must pass the reset at the end.
    if (kind <= 1) m_bFillLowWithLaiZi = 1;
    BYTE t[MAX_COUNT] = {};
    if (turn) std::memcpy(t, turn, count);
    int stage = 0;
    tagOutCardResult r;
    // For 6 7 8 9 and one wild card on a lead, stage 0 finds nothing and stage 1 gives 5 to 9. Fed
    // back, that gives 6 to 10, and then no line is left. The bound ends the loop even if an
    // answer should repeat.
    for (int n = 0; n < kMaxListEntries; ++n) {
        bool found = kind == 0   ? Find_Single_Line_card(cards, count, t, count, analyse, r, stage)
                     : kind == 1 ? Find_Double_Line_card(cards, count, t, count, analyse, r, stage)
                     : kind == 2 ? Find_Three_Line_card(cards, count, t, count, type, analyse, r, stage)
                                 : Find_Four_TAKE_Card(t, count, analyse, type, r, stage);
        if (!found) break;
        AddToList(r, lists);
        // The shown cards are fed back and not the real ones, because the next reading has to beat
        // the values the wild cards stood for.
        std::memcpy(t, r.cbShownCards, MAX_COUNT);
        stage = r.cbStage;
    }
    m_bFillLowWithLaiZi = 0;
}

void TestGameLogic::Find_Single_Line_AllCards(const BYTE* cards, const BYTE* turn, BYTE count,
                                              const tagAnalyseResult& analyse, CardsLists& lists)
{
    LineListing(0, cards, turn, count, CT_SINGLE_LINE, analyse, lists);
}

void TestGameLogic::Find_Double_Line_AllCards(const BYTE* cards, const BYTE* turn, BYTE count,
                                              const tagAnalyseResult& analyse, CardsLists& lists)
{
    LineListing(1, cards, turn, count, CT_DOUBLE_LINE, analyse, lists);
}

void TestGameLogic::Find_Three_Line_AllCards(const BYTE* cards, const BYTE* turn, BYTE count, BYTE type,
                                             const tagAnalyseResult& analyse, CardsLists& lists)
{
    LineListing(2, cards, turn, count, type, analyse, lists);
}

void TestGameLogic::Find_Four_TAKE_AllCards(const BYTE* cards, const BYTE* turn, BYTE count, BYTE type,
                                            const tagAnalyseResult& analyse, CardsLists& lists)
{
    LineListing(3, cards, turn, count, type, analyse, lists);
}

}  // namespace TestGame
