/*
 * Classifies sets of cards, compares them and searches a hand for plays that answer another. The
 * type checks and searches load their input into a SortedCards, which validates it and counts the
 * cards of each value; they then work on those counts. TypeOfSorted decides the type, with
 * ThreeRule for plays built on threes. SearchOutCard finds one answer and SearchAllOutCard lists
 * them, both for a type the caller passes in. The card methods keep nothing between calls, so what
 * they return depends on their arguments alone.
 */
#include "games/poker/paodekuai/logic/PDKGameLogic.h"

#include <algorithm>
#include <cstring>

namespace PDK {

namespace {

constexpr std::uint8_t kTwo = 15;

bool HigherFirst(std::uint8_t a, std::uint8_t b)
{
    const std::uint8_t va = PDKGameLogic::GetCardLogicValue(a);
    const std::uint8_t vb = PDKGameLogic::GetCardLogicValue(b);
    // Cards of equal value are ordered by their whole byte, so a given set of cards always sorts
    // the same way.
    return va != vb ? va > vb : a > b;
}

// A checked, sorted copy with a count per value. Sorted highest first, so the cards of one value
// stand together and the groups of the analysis are exactly the values held 1 to 4 times.
struct SortedCards {
    std::uint8_t cards[PDKGameLogic::kMaxCount] = {};
    std::uint8_t n = 0;
    std::uint8_t cnt[16] = {};  // by logic value 3..15
    std::uint8_t at[16] = {};   // index of the value's first card

    bool load(const std::uint8_t* in, std::size_t count)
    {
        // Load into a fresh object, because the counts are added to and not cleared. Too many
        // cards, a null list or an invalid card is refused and leaves n at 0. An empty list loads
        // successfully, so callers that need cards test for that themselves.
        if (count > PDKGameLogic::kMaxCount || (count > 0 && in == nullptr)) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!PDKGameLogic::IsValidCard(in[i])) return false;
            cards[i] = in[i];
        }
        n = static_cast<std::uint8_t>(count);
        std::sort(cards, cards + n, HigherFirst);
        // Going from the back leaves `at` on the first card of each value. For 9 9 5 it sets at[5]
        // = 2, then at[9] = 1 and finally at[9] = 0.
        for (std::uint8_t i = n; i-- > 0;) {
            const std::uint8_t v = cards[i] & 0x0F;
            ++cnt[v];
            at[v] = i;
        }
        return true;
    }
    std::uint8_t value(std::size_t i) const { return cards[i] & 0x0F; }
    // Values of the groups of size k, highest first; a value held 5+ times is in no group.
    std::uint8_t groups(std::uint8_t k, std::uint8_t* out) const
    {
        // Values run from 15 down to 3, at most 13 of them, so the callers' arrays of 16 have
        // room.
        std::uint8_t m = 0;
        for (std::uint8_t v = 15; v >= 3; --v)
            if (cnt[v] == k) out[m++] = v;
        return m;
    }
};

void Put(tagOutCardResult& r, std::uint8_t card)
{
    // Cards beyond the result's capacity are dropped, so a caller that needs an exact size
    // compares cbCount afterwards.
    if (r.cbCount < sizeof(r.cbCards)) r.cbCards[r.cbCount++] = card;
}

void PutValue(tagOutCardResult& r, const SortedCards& s, std::uint8_t v, std::uint8_t k)
{
    // The value must be held at least k times, otherwise the copy runs on into the cards of the
    // next value.
    for (std::uint8_t i = 0; i < k; ++i) Put(r, s.cards[s.at[v] + i]);
}

bool Consecutive(const std::uint8_t* values, std::size_t m)
{
    // Expects values highest first, each exactly one below the one before: 9 8 7 passes and 9 7
    // fails. A list of none or one passes.
    for (std::size_t i = 1; i < m; ++i)
        if (values[i] + 1 != values[i - 1]) return false;
    return true;
}

bool AnyWindow(const std::uint8_t* values, std::size_t t, std::size_t len)
{
    // Slides a window of `len` over the values. In 9 7 6 with len = 2, the pair 9 7 fails and 7 6
    // passes.
    for (std::size_t i = 0; i + len <= t; ++i)
        if (Consecutive(values + i, len)) return true;
    return false;
}

bool HandCountIn(std::size_t n, std::size_t handCount, std::size_t lo, std::size_t hi)
{
    // True only when the play empties the hand, which is what lets a three-based play go out with
    // fewer wings than usual.
    return n == handCount && handCount >= lo && handCount <= hi;
}

// The three-based rule on the values of the threes, highest first.
std::uint8_t ThreeRule(const std::uint8_t* v, std::size_t t, std::size_t n, std::size_t handCount)
{
    // The answer is this one type or 0, whatever the number of wings.
    constexpr std::uint8_t kYes = PDKGameLogic::CT_THREE_LINE_TAKE;
    switch (t) {
    case 1:
        // One three takes two more cards. Four cards pass only as the last four: 7 7 7 4 is good
        // from a hand of 4 but not from a hand of 9.
        return (n == 5 || HandCountIn(n, handCount, 3, 5)) ? kYes : 0;
    case 2:
        if (!Consecutive(v, 2)) return 0;
        // Two linked threes carry four wings, 6 + 4 = 10, or fewer when they empty the hand.
        return (n == 10 || HandCountIn(n, handCount, 6, 10)) ? kYes : 0;
    case 3:
        if (Consecutive(v, 3) && (n == 15 || HandCountIn(n, handCount, 9, 15))) return kYes;
        // the third three then counts among the wings
        return (AnyWindow(v, 3, 2) && n == 10) ? kYes : 0;
    case 4:
        // Four linked threes are already 12 cards and a play holds at most 16, so up to four wings
        // fit and no count is checked.
        if (Consecutive(v, 4)) return kYes;
        // Here one three stands outside the chain and fills three of the six wings: 9 + 3 + 3
        // other cards = 15.
        return (AnyWindow(v, 4, 3) && (n == 15 || HandCountIn(n, handCount, 9, 15))) ? kYes : 0;
    case 5:
        if (AnyWindow(v, 5, 4)) return kYes;
        // Three linked threes with the other two as wings make 9 + 6 = 15.
        return (AnyWindow(v, 5, 3) && n == 15) ? kYes : 0;
    default:
        return 0;
    }
}

std::uint8_t TypeOfSorted(const SortedCards& s, std::size_t handCount)
{
    const std::size_t n = s.n;
    if (n == 1) return PDKGameLogic::CT_SINGLE;
    // A pair shares its type with runs of pairs, so code that gets CT_DOUBLE_LINE tells them apart
    // by the card count.
    if (n == 2) return s.value(0) == s.value(1) ? PDKGameLogic::CT_DOUBLE_LINE : 0;
    std::uint8_t fours[16], threes[16], pairs[16], singles[16];
    const std::uint8_t f = s.groups(4, fours);
    const std::uint8_t t = s.groups(3, threes);
    const std::uint8_t p = s.groups(2, pairs);
    const std::uint8_t o = s.groups(1, singles);
    // Fours are tested before threes, so 9 9 9 9 5 5 5 is a four with three and does not reach
    // ThreeRule. A four in a play of another size falls through and can still be wings to threes.
    if (f > 0) {
        if (n == 4) return PDKGameLogic::CT_BOMB_CARD;
        if (n == 7) return PDKGameLogic::CT_FOUR_TAKE_THREE;
    }
    if (t > 0) return ThreeRule(threes, t, n, handCount);
    // Twice the number of pairs must equal n, which rules out stray cards: 6 6 5 5 has p = 2 and n
    // = 4. The values come highest first, so testing the first one is enough to keep 15 out.
    if (p >= 2 && pairs[0] != kTwo && Consecutive(pairs, p) && 2u * p == n) return PDKGameLogic::CT_DOUBLE_LINE;
    // A straight needs five or more different values and nothing else, such as 7 6 5 4 3.
    if (o >= 5 && o == n && singles[0] != kTwo && Consecutive(singles, o)) return PDKGameLogic::CT_SINGLE_LINE;
    return 0;
}

}  // namespace

void PDKGameLogic::SortCardList(std::uint8_t* cards, std::size_t n) const
{
    if (cards == nullptr || n == 0) return;
    std::sort(cards, cards + n, HigherFirst);
}

std::uint8_t PDKGameLogic::GetCardValueNum(const std::uint8_t* cards, std::size_t n, std::uint8_t card) const
{
    if (cards == nullptr) return 0;
    std::uint8_t k = 0;
    // Only the low four bits are compared, so `card` may be any card of the wanted value.
    for (std::size_t i = 0; i < n; ++i)
        if ((cards[i] & 0x0F) == (card & 0x0F)) ++k;
    return k;
}

void PDKGameLogic::AnalysebCardData(const std::uint8_t* cards, std::size_t n, tagAnalyseResult& r) const
{
    std::memset(&r, 0, sizeof(r));
    if (cards == nullptr) return;
    n = std::min(n, kMaxCount);
    // Groups are runs of neighbouring cards, so the input must be sorted first: 9 5 9 would count
    // as three singles. Cards after the first 16 are ignored.
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t v = GetCardLogicValue(cards[i]);
        std::size_t run = 1;
        while (i + run < n && GetCardLogicValue(cards[i + run]) == v) ++run;
        const std::uint8_t* g = cards + i;
        // n <= 16 keeps every append inside its array; the checks make that local.
        switch (run) {
        case 4:
            if (r.cbFourCount < 4) {
                r.cbFourValues[r.cbFourCount] = v;
                // The value above is stored at the old index; the count goes up only here, so the
                // two lines must keep their order.
                std::memcpy(r.cbFourCards + 4 * r.cbFourCount++, g, 4);
            }
            break;
        case 3:
            if (r.cbThreeCount < 5) {
                r.cbThreeValues[r.cbThreeCount] = v;
                std::memcpy(r.cbThreeCards + 3 * r.cbThreeCount++, g, 3);
            }
            break;
        case 2:
            if (r.cbPairCount < 8) {
                r.cbPairValues[r.cbPairCount] = v;
                std::memcpy(r.cbPairCards + 2 * r.cbPairCount++, g, 2);
            }
            break;
        case 1:
            if (r.cbSingleCount < 16) {
                r.cbSingleValues[r.cbSingleCount] = v;
                r.cbSingleCards[r.cbSingleCount++] = g[0];
            }
            break;
        default:
            // A run of five or more is put in no group, just as in SortedCards.
            break;
        }
        i += run;
    }
}

std::uint8_t PDKGameLogic::GetCardType(const std::uint8_t* cards, std::size_t n, std::size_t handCount) const
{
    SortedCards s;
    // `handCount` is the hand's size before the play. An empty list or one with an invalid card
    // has type 0.
    if (!s.load(cards, n) || n == 0) return 0;
    return TypeOfSorted(s, handCount);
}

std::uint8_t PDKGameLogic::IsThreeLineCard(const std::uint8_t* cards, std::size_t n, std::size_t handCount) const
{
    SortedCards s;
    if (!s.load(cards, n)) return 0;
    std::uint8_t threes[16];
    const std::uint8_t t = s.groups(3, threes);
    // Only the three rule is asked, without the tests for fours that GetCardType makes first. With
    // no threes the result is 0.
    return ThreeRule(threes, t, n, handCount);
}

bool PDKGameLogic::isAddLine(const std::uint8_t* values, std::size_t m) const
{
    return values != nullptr && Consecutive(values, m);
}

bool PDKGameLogic::isBigShunzi(std::uint8_t* first, std::size_t firstCount, const std::uint8_t* second,
                               std::size_t secondCount) const
{
    // Only plays of equal, nonzero length can be compared.
    if (first == nullptr || second == nullptr || firstCount != secondCount || firstCount == 0 ||
        firstCount > kMaxCount)
        return false;
    // This reorders the caller's own array, which is left lowest first.
    std::stable_sort(first, first + firstCount,
                     [](std::uint8_t a, std::uint8_t b) { return GetCardLogicValue(a) < GetCardLogicValue(b); });
    std::uint8_t low = 0xFF;
    for (std::size_t i = 0; i < secondCount; ++i) low = std::min(low, GetCardLogicValue(second[i]));
    // For straights of one length the lowest card decides: 4 to 8 beats 3 to 7 because 4 > 3.
    return low > GetCardLogicValue(first[0]);
}

bool PDKGameLogic::ThreeBigOther(const std::uint8_t* first, std::size_t firstCount, const std::uint8_t* second,
                                 std::size_t secondCount) const
{
    SortedCards a, b;
    if (!a.load(first, firstCount) || !b.load(second, secondCount)) return false;
    std::uint8_t ta[16], tb[16];
    const std::uint8_t na = a.groups(3, ta);
    const std::uint8_t nb = b.groups(3, tb);
    // Both sides need the same number of threes, and at least one. Any three in the wings counts
    // too.
    if (na != nb || na == 0) return false;
    // Every three of the second play must top the highest of the first. Against 4 4 4 5 5 5,
    // threes of 6 and 5 fail on the 5, while 7 and 6 pass.
    for (std::uint8_t i = 0; i < nb; ++i)
        if (tb[i] <= ta[0]) return false;
    return true;
}

std::uint8_t PDKGameLogic::SearchOutCard(const std::uint8_t* hand, std::size_t handCount, const std::uint8_t* turn,
                                         std::size_t turnCount, std::uint8_t turnType,
                                         tagOutCardResult& result) const
{
    // The result is emptied before any check, so a return of 0 leaves no cards in it. An empty
    // turn is refused, so this cannot choose a lead.
    std::memset(&result, 0, sizeof(result));
    SortedCards h, t;
    if (!h.load(hand, handCount) || !t.load(turn, turnCount) || turnCount == 0) return 0;
    const std::uint8_t tv = t.value(0);

    // Looks from 15 downwards for a value held exactly k times, so it takes the highest group, not
    // the cheapest. Against 8, a hand with single 14 and single 9 gives 14.
    auto firstGroupAbove = [&](std::uint8_t k, std::uint8_t above, std::uint8_t take) {
        for (std::uint8_t v = 15; v > above; --v)
            if (h.cnt[v] == k) {
                PutValue(result, h, v, take);
                return true;
            }
        return false;
    };
    // Types numbered above CT_FOUR_TAKE_THREE can be answered only by a four of higher value.
    if (turnType > CT_FOUR_TAKE_THREE) return firstGroupAbove(4, tv, 4) ? 1 : 0;

    bool found = false;
    switch (turnType) {
    case CT_SINGLE:
        // Real singles are tried first, then a card out of a pair, then one out of a three. Fours
        // are not split.
        found = firstGroupAbove(1, tv, 1) || firstGroupAbove(2, tv, 1) || firstGroupAbove(3, tv, 1);
        break;
    case CT_DOUBLE_LINE:
        if (turnCount == 2) {
            found = firstGroupAbove(2, tv, 2) || firstGroupAbove(3, tv, 2);
        } else {
            const std::size_t m = turnCount / 2;
            // The lower limit keeps the run from going under 3: for three pairs the last top tried
            // is 5, giving 5 4 3.
            for (std::size_t top = 15; m > 0 && top > tv && !found && top >= m + 2; --top) {
                std::size_t k = 0;
                while (k < m && h.cnt[top - k] >= 2) ++k;
                if (k == m) {
                    for (k = 0; k < m; ++k) PutValue(result, h, static_cast<std::uint8_t>(top - k), 2);
                    found = true;
                }
            }
        }
        break;
    case CT_SINGLE_LINE:
        // With five cards the last top tried is 7, for 7 6 5 4 3. The highest straight that fits
        // is taken.
        for (std::size_t top = 14; top > tv && !found && top >= turnCount + 2; --top) {
            std::size_t k = 0;
            while (k < turnCount && h.cnt[top - k] >= 1) ++k;
            if (k == turnCount) {
                for (k = 0; k < turnCount; ++k) PutValue(result, h, static_cast<std::uint8_t>(top - k), 1);
                found = true;
            }
        }
        break;
    case CT_THREE_LINE:
    case CT_THREE_TAKE_ONE:
    case CT_THREE_LINE_TAKE: {
        std::uint8_t mine[16], theirs[16];
        const std::uint8_t hm = h.groups(3, mine);
        const std::uint8_t tt = t.groups(3, theirs);
        const std::uint8_t bar = tt > 0 ? theirs[0] : tv;
        // A play with one three, or none, is answered by a single three; linked threes need a
        // chain of the same length.
        const std::uint8_t chain = (turnType == CT_THREE_TAKE_ONE || tt <= 1) ? 1 : tt;
        for (std::uint8_t i = 0; i + chain <= hm && !found; ++i) {
            if (mine[i + chain - 1] <= bar || !Consecutive(mine + i, chain)) continue;  // every three tops theirs
            if (turnType == CT_THREE_TAKE_ONE && h.n < 4) continue;
            for (std::uint8_t k = 0; k < chain; ++k) PutValue(result, h, mine[i + k], 3);
            found = true;
        }
        break;
    }
    default:
        break;
    }
    // When nothing of the same kind was found, any four will do, since a bar of 0 lets every value
    // pass.
    if (!found) found = firstGroupAbove(4, 0, 4);
    return found ? 1 : 0;
}

std::uint8_t PDKGameLogic::SearchAllOutCard(const std::uint8_t* hand, std::size_t handCount, const std::uint8_t* turn,
                                            std::size_t turnCount, std::uint8_t turnType,
                                            std::vector<tagOutCardResult>& list) const
{
    // The return value tells only whether a four was listed. It can be 0 with answers in the list,
    // so callers must look at the list itself.
    list.clear();
    SortedCards h, t;
    if (!h.load(hand, handCount) || !t.load(turn, turnCount) || turnCount == 0) return 0;
    const std::uint8_t tv = t.value(0);
    auto entry = [] {
        tagOutCardResult r;
        std::memset(&r, 0, sizeof(r));
        return r;
    };
    // One entry per group of size k above `above`, lowest first, holding `take` of its cards.
    auto groupsUp = [&](std::uint8_t k, std::uint8_t above, std::uint8_t take) {
        for (std::uint8_t v = static_cast<std::uint8_t>(above + 1); v <= 15; ++v)
            if (h.cnt[v] == k) {
                tagOutCardResult r = entry();
                PutValue(r, h, v, take);
                list.push_back(r);
            }
    };
    auto lowest = [&](std::uint8_t k, std::uint8_t from) -> std::uint8_t {
        // 0 means that no value has this count; it cannot be mistaken for a card value, as those
        // start at 3.
        for (std::uint8_t v = from; v <= 15; ++v)
            if (h.cnt[v] == k) return v;
        return 0;
    };

    switch (turnType) {
    case CT_SINGLE:
        // The order of the calls is the order of the list. Against 8, a hand of 9 11 11 first
        // offers the single 9 and then an 11 out of the pair.
        groupsUp(1, tv, 1);
        groupsUp(2, tv, 1);
        groupsUp(3, tv, 1);
        break;
    case CT_DOUBLE_LINE:
        if (turnCount == 2) {
            groupsUp(2, tv, 2);
            groupsUp(3, tv, 2);
            break;
        }
        // Runs of pairs downwards from every value held twice or more, highest start first.
        for (std::uint8_t v = 15; v > tv; --v) {
            if (h.cnt[v] < 2) continue;
            tagOutCardResult r = entry();
            // The run stops at the first value held less than twice, and an entry left short is
            // dropped. Against 6 6 5 5, a hand of 9 9 8 8 7 7 gives 9 9 8 8 and 8 8 7 7, but the
            // start at 7 finds only two cards.
            for (std::uint8_t w = v; w >= 3 && r.cbCount < turnCount && h.cnt[w] >= 2; --w) PutValue(r, h, w, 2);
            if (r.cbCount == turnCount) list.push_back(r);
        }
        break;
    case CT_SINGLE_LINE:
        // A straight from each value, highest top first; never topped by a 2.
        for (std::uint8_t v = 14; v > tv; --v) {
            // A straight from here would go below 3, and so would one from any lower top. For five
            // cards, 7 is the last top that fits.
            if (std::size_t{v} + 1 < turnCount + 3) break;
            std::size_t k = 0;
            while (k < turnCount && h.cnt[v - k] >= 1) ++k;
            if (k < turnCount) continue;
            tagOutCardResult r = entry();
            for (k = 0; k < turnCount; ++k) PutValue(r, h, static_cast<std::uint8_t>(v - k), 1);
            list.push_back(r);
        }
        break;
    case CT_THREE_LINE_TAKE: {
        std::uint8_t theirs[16];
        const std::uint8_t tt = t.groups(3, theirs);
        // Used only for a play with at most one three, since linked threes leave the case earlier.
        const std::uint8_t bar = tt > 0 ? theirs[tt - 1] : tv;
        const std::uint8_t pair = lowest(2, 3);
        if (tt >= 2) {
            // Linked threes are answered by as many linked threes, each above their highest: the play
            // button refuses anything else. Wings: the lowest singles, then cards of the lowest pairs.
            std::uint8_t mine[16];
            const std::uint8_t hm = h.groups(3, mine);
            const std::size_t want = 5u * tt;
            // The index is an int so that a hand with too few threes starts below 0 and skips the
            // loop. Counting down gives the lowest chain first: with threes of 9 8 7 and tt = 2 it
            // tries 8 7, then 9 8.
            for (int i = int(hm) - tt; i >= 0; --i) {
                if (mine[i + tt - 1] <= theirs[0] || !Consecutive(mine + i, tt)) continue;
                tagOutCardResult r = entry();
                for (int k = 0; k < tt; ++k) PutValue(r, h, mine[i + k], 3);
                for (std::uint8_t w = 3; w <= 15 && r.cbCount < want; ++w)
                    if (h.cnt[w] == 1) PutValue(r, h, w, 1);
                // Pairs fill up only what the singles left open, and the last one may be split:
                // with one place free, just one of its cards goes in.
                for (std::uint8_t w = 3; w <= 15 && r.cbCount < want; ++w)
                    if (h.cnt[w] == 2) PutValue(r, h, w, std::uint8_t(std::min<std::size_t>(2, want - r.cbCount)));
                // The entry must be full or use up the whole hand. It then has to pass the type
                // and comparison checks, because the chosen wings alone do not prove a legal play.
                if ((r.cbCount == want || r.cbCount == h.n) &&
                    GetCardType(r.cbCards, r.cbCount, h.n) == CT_THREE_LINE_TAKE &&
                    ThreeBigOther(turn, turnCount, r.cbCards, r.cbCount))
                    list.push_back(r);
            }
            break;
        }
        for (std::uint8_t v = static_cast<std::uint8_t>(bar + 1); v <= 15; ++v) {
            if (h.cnt[v] != 3) continue;
            tagOutCardResult r = entry();
            PutValue(r, h, v, 3);
            for (std::uint8_t w = 3; w <= 15 && r.cbCount < 5; ++w)
                if (h.cnt[w] == 1) PutValue(r, h, w, 1);
            // Only the lowest pair is used here. With 7 7 7, a single 4 and a pair of 9, the entry
            // becomes 7 7 7 4 9.
            for (std::uint8_t i = 0; pair != 0 && i < 2 && r.cbCount <= 4; ++i) Put(r, h.cards[h.at[pair] + i]);
            // A play of exactly the whole hand is offered again (three alone or with one as the
            // last cards); a five-card hand so gets the same entry twice, as the servers expect.
            if (r.cbCount == 5) list.push_back(r);
            if (r.cbCount == h.n) list.push_back(r);
        }
        break;
    }
    case CT_THREE_LINE: {
        std::uint8_t theirs[16], mine[16];
        const std::uint8_t tt = t.groups(3, theirs);
        const std::uint8_t chain = tt > 0 ? tt : 1;
        const std::uint8_t hm = h.groups(3, mine);
        for (std::uint8_t i = 0; i + chain <= hm; ++i) {
            // A chain is measured by its highest three. Against 6 6 6 5 5 5, threes of 8 7 6 give
            // 8 7 and 7 6.
            if (mine[i] <= tv || mine[i] == kTwo || !Consecutive(mine + i, chain)) continue;
            tagOutCardResult r = entry();
            for (std::uint8_t k = 0; k < chain; ++k) PutValue(r, h, mine[i + k], 3);
            list.push_back(r);
        }
        break;
    }
    case CT_THREE_TAKE_ONE: {
        std::uint8_t theirs[16];
        const std::uint8_t tt = t.groups(3, theirs);
        const std::uint8_t bar = tt > 0 ? theirs[0] : tv;
        const std::uint8_t single = lowest(1, 3);
        const std::uint8_t pair = lowest(2, 3);
        for (std::uint8_t v = static_cast<std::uint8_t>(bar + 1); v <= 15; ++v) {
            if (h.cnt[v] != 3) continue;
            tagOutCardResult r = entry();
            PutValue(r, h, v, 3);
            // The lowest single goes along, or one card of the lowest pair if there is no single.
            // With neither, the entry stays at three cards and is not listed.
            if (single != 0) PutValue(r, h, single, 1);
            else if (pair != 0) PutValue(r, h, pair, 1);
            if (r.cbCount == 4) list.push_back(r);
        }
        break;
    }
    default:
        break;
    }

    // Fours come last in the list, highest first, whatever the type of the turn. Against a four of
    // 8 only higher ones count; against the other types every four is offered.
    const std::uint8_t bombBar = turnType > CT_FOUR_TAKE_THREE ? tv : 0;
    bool bomb = false;
    for (std::uint8_t v = 15; v > bombBar && v >= 3; --v) {
        if (h.cnt[v] != 4) continue;
        tagOutCardResult r = entry();
        PutValue(r, h, v, 4);
        list.push_back(r);
        bomb = true;
    }
    return bomb ? 1 : 0;
}

std::uint8_t PDKGameLogic::SearchMaxLongCard(const std::uint8_t* hand, std::size_t handCount,
                                             tagOutCardResult& result, bool allowLong, bool allowLowest) const
{
    std::memset(&result, 0, sizeof(result));
    SortedCards h;
    if (!allowLowest || !h.load(hand, handCount) || handCount == 0) return 0;
    std::uint8_t pick = 0;
    // The lowest value wins, with fours held back in this first pass.
    for (std::uint8_t v = 3; v <= 15 && pick == 0; ++v)
        if (h.cnt[v] != 0 && h.cnt[v] != 4) pick = v;
    // A hand of nothing but fours still has to lead: its lowest four.
    for (std::uint8_t v = 3; v <= 15 && pick == 0; ++v)
        if (h.cnt[v] != 0) pick = v;
    const std::uint8_t first = h.at[pick];
    const std::uint8_t last = static_cast<std::uint8_t>(first + h.cnt[pick] - 1);
    // The whole group goes out, its last card in front: a three at places 4, 5 and 6 is written as
    // 6, 4, 5.
    Put(result, h.cards[last]);
    for (std::uint8_t i = first; i < last; ++i) Put(result, h.cards[i]);
    return 1;
}

void PDKGameLogic::Find_NotCanOutCarslist(const std::uint8_t* hand, std::size_t handCount, const std::uint8_t* turn,
                                          std::size_t turnCount, PDKOneCardsList& list) const
{
    std::memset(&list, 0, sizeof(list));
    SortedCards h;
    if (!h.load(hand, handCount) || turnCount == 0 || turnCount > kMaxCount || turn == nullptr) return;
    const std::uint8_t type = GetCardType(turn, turnCount, handCount);
    // Against other types the list stays empty, which does not mean that every card can be played.
    if (type != CT_SINGLE && type != CT_DOUBLE_LINE) return;
    // The last card as received: the lowest when the play comes highest first.
    const std::uint8_t bar = GetCardLogicValue(turn[turnCount - 1]);
    for (std::size_t i = 0; i < handCount; ++i) {
        const std::uint8_t v = hand[i] & 0x0F;
        // Cards of a four are not listed, even low ones, because the four can still be played as a
        // whole.
        const bool inFour = h.cnt[v] >= 4;
        // Cards up to the bar are out, and against pairs so is a higher card held once. Against 9
        // 9, a hand of 14 10 10 7 lists 14 and 7 and leaves the tens.
        const bool out = v <= bar ? !inFour : (type == CT_DOUBLE_LINE && h.cnt[v] == 1);
        if (out && list.cbCount < sizeof(list.cbCards)) list.cbCards[list.cbCount++] = hand[i];
    }
}

void PDKGameLogic::ClearNeedSearchCards()
{
    std::memset(m_cbNeedSearchCards, 0, sizeof(m_cbNeedSearchCards));
}

}  // namespace PDK
