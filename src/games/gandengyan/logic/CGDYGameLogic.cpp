/*
 * Classifies selections of cards, works out which types may answer a play, and searches a hand for
 * one answer, with 3s and jokers as the default wild cards. count() checks and sorts the cards,
 * and linkStart places runs for the classifiers, the answer rules and the listing of readings.
 * SouHandCard ties the searches together: first the same type one step higher, then 2s where they
 * apply, then bombs. The group and bomb searches append to a result, while linkSearch starts it
 * afresh. The wild marks are shared state and must be set before cards are judged.
 */
#include "games/gandengyan/logic/CGDYGameLogic.h"

#include <algorithm>
#include <cstring>

namespace WBGDY {

const std::uint8_t CGDYGameLogic::m_cbCardData[kDeckCount] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D,
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
    0x4E, 0x4F,
};

// One pass over a checked selection: natural cards by logic value, and the wild cards apart.
struct CGDYGameLogic::Counted {
    // Indexed by logic value, with A at 14 and 2 at 15. With the default marks nat[3] stays 0,
    // because the 3s are wild.
    std::uint8_t nat[18] = {};
    std::uint8_t wild = 0;
    // A joker marked wild is counted here and in wild: three 3s and a joker give wild 4 and jokers
    // 1.
    std::uint8_t jokers = 0;
    bool has2 = false;
};

namespace {

constexpr std::uint8_t kAce = 14;
constexpr std::uint8_t kTwo = 15;

void Append(tagSouCardResult& r, std::uint8_t card)
{
    // A full result drops further cards silently, and the count stays at the capacity.
    if (r.cbCardCount < sizeof(r.cbResultCard)) r.cbResultCard[r.cbCardCount++] = card;
}

void AppendAll(tagSouCardResult& to, const tagSouCardResult& from)
{
    for (std::uint8_t i = 0; i < from.cbCardCount; ++i) Append(to, from.cbResultCard[i]);
}

}  // namespace

CGDYGameLogic::CGDYGameLogic()
{
    static const std::uint8_t kWild[] = {0x03, 0x13, 0x23, 0x33, 0x4E, 0x4F};
    setLaiziPai(kWild, sizeof(kWild));
}

// Adds to the marks already set instead of replacing them, so the constructor's wild cards stay
// wild after a later call. Once m_cbLaiziCards is full, further cards are neither stored nor
// marked.
void CGDYGameLogic::setLaiziPai(const std::uint8_t* cards, std::size_t n)
{
    if (cards == nullptr) return;
    for (std::size_t i = 0; i < n && m_cbLaiziCount < sizeof(m_cbLaiziCards); ++i) {
        m_cbLaiziCards[m_cbLaiziCount++] = cards[i];
        m_bLaizi[cards[i]] = true;
    }
}

std::uint8_t CGDYGameLogic::getLaiziNum(const std::uint8_t* cards, std::size_t n) const
{
    if (cards == nullptr) return 0;
    std::uint8_t k = 0;
    for (std::size_t i = 0; i < n; ++i) k += m_bLaizi[cards[i]] ? 1 : 0;
    return k;
}

std::uint8_t CGDYGameLogic::IsWangNum(const std::uint8_t* cards, std::size_t n) const
{
    if (cards == nullptr) return 0;
    std::uint8_t k = 0;
    for (std::size_t i = 0; i < n; ++i) k += IsWang(cards[i]) ? 1 : 0;
    return k;
}

bool CGDYGameLogic::isWang_Card(const std::uint8_t* cards, std::size_t n) const
{
    return cards != nullptr && n == 2 && IsWang(cards[0]) && IsWang(cards[1]);
}

bool CGDYGameLogic::isHas2Card(const std::uint8_t* cards, std::size_t n) const
{
    if (cards == nullptr) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (is2Pai(cards[i])) return true;
    return false;
}

// Counts by logic value and ignores the wild marks, so a 3 lands in its own slot, unlike in
// count(). Cards past kMaxCount are not read, and a value beyond the array is skipped.
void CGDYGameLogic::FenxiCardData(const std::uint8_t* cards, std::size_t n, tagCardResult& result) const
{
    std::memset(&result, 0, sizeof(result));
    if (cards == nullptr) return;
    n = std::min(n, kMaxCount);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t v = GetCardLogicValue(cards[i]);
        if (v < sizeof(result.cbCardCount)) ++result.cbCardCount[v];
    }
}

// Adds to c without clearing it, so callers pass a fresh Counted. After a failure c may hold part
// of the count and must not be used. Zero cards pass even with a null pointer, so a caller that
// reads cards[0] has to test n itself.
bool CGDYGameLogic::count(const std::uint8_t* cards, std::size_t n, Counted& c) const
{
    if (n > kMaxCount || (n > 0 && cards == nullptr)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t card = cards[i];
        if (!IsValidCard(card)) return false;
        if (is2Pai(card)) c.has2 = true;
        if (IsWang(card)) ++c.jokers;
        if (m_bLaizi[card]) ++c.wild;
        else ++c.nat[GetCardLogicValue(card)];
    }
    return true;
}

// First start from max(start, 3) at which n cards fill n / k values with k cards each, the gaps
// and the place of 3 taken by wild cards; 0 when none. Runs end at A at most.
std::uint8_t CGDYGameLogic::linkStart(const Counted& c, std::size_t n, std::uint8_t k, std::uint8_t start) const
{
    // The wild test also catches n == 0, where both counts are 0.
    if (c.has2 || c.wild == n) return 0;
    // The least sizes are three single cards, two pairs and two triples. A count that k does not
    // divide is refused, so m below is exact.
    if (k == 1 && n <= 2) return 0;
    if (k == 2 && (n < 4 || n % 2 != 0)) return 0;
    if (k == 3 && (n <= 5 || n % 3 != 0)) return 0;
    const int m = static_cast<int>(n / k);
    // s + m is one past the last value, so the limit 15 lets a run end at A (14): five single
    // cards can start at 10 at the latest.
    for (int s = std::max<int>(start, 3); s <= kAce && s + m <= 15; ++s) {
        int wild = c.wild;
        bool ok = true;
        // Because n is exactly k * m, a natural card outside the run or in excess leaves a gap
        // that the wild cards cannot cover. For 5, 6, 8 and one wild card, start 3 fails at 4,
        // start 4 spends the wild card on 4 and fails at 7, and start 5 spends it on 7 and fits.
        for (int v = s; v < s + m && ok; ++v) {
            const int have = v == 3 ? 0 : c.nat[v];
            if (k == 1 && have > 1) ok = false;
            else if (have < k) wild -= k - have;
            if (wild < 0) ok = false;
        }
        if (ok) return static_cast<std::uint8_t>(s);
    }
    return 0;
}

std::uint8_t CGDYGameLogic::isDouble(const std::uint8_t* cards, std::size_t n) const
{
    Counted c;
    if (n != 2 || !count(cards, n, c)) return 0;
    // The low four bits hold the rank, so two 3s leave here as a pair of 3 before the wild tests.
    if ((cards[0] & 0x0F) == (cards[1] & 0x0F)) return GetCardLogicValue(cards[0]);
    // Two wild cards of different rank, such as a 3 and a joker, are no pair. With one wild card
    // the other card gives the value: 9 and a joker are a pair of 9.
    if (c.wild == 2) return c.jokers > 0 ? 0 : GetCardLogicValue(cards[0]);
    if (c.wild == 1) return GetCardLogicValue(m_bLaizi[cards[0]] ? cards[1] : cards[0]);
    return 0;
}

std::uint8_t CGDYGameLogic::isThree(const std::uint8_t* cards, std::size_t n) const
{
    Counted c;
    if (n != 3 || !count(cards, n, c)) return 0;
    // Three 3s count as 3, but an all-wild selection with a joker has no value.
    if (c.wild == 3) return c.jokers > 0 ? 0 : 3;
    std::uint8_t value = 0;
    // Wild cards are passed over and the naturals must agree: 8, 8 and a joker give 8, while 8, 9
    // and a joker give 0.
    for (std::size_t i = 0; i < n; ++i) {
        if (m_bLaizi[cards[i]]) continue;
        const std::uint8_t v = GetCardLogicValue(cards[i]);
        if (value != 0 && v != value) return 0;
        value = v;
    }
    return value;
}

std::uint8_t CGDYGameLogic::isSingle_link(const std::uint8_t* cards, std::size_t n, std::uint8_t start) const
{
    Counted c;
    return count(cards, n, c) ? linkStart(c, n, 1, start) : 0;
}

std::uint8_t CGDYGameLogic::isDoubleSingle_link(const std::uint8_t* cards, std::size_t n, std::uint8_t start) const
{
    Counted c;
    return count(cards, n, c) ? linkStart(c, n, 2, start) : 0;
}

std::uint8_t CGDYGameLogic::isThreeSingle_link(const std::uint8_t* cards, std::size_t n, std::uint8_t start) const
{
    Counted c;
    return count(cards, n, c) ? linkStart(c, n, 3, start) : 0;
}

std::uint8_t CGDYGameLogic::isBomb_card(const std::uint8_t* cards, std::size_t n) const
{
    Counted c;
    if (n != 4 || !count(cards, n, c)) return 0;
    if (c.wild == 4) return c.jokers > 0 ? 0 : 3;  // the four 3s, never three 3s and a joker
    // Four 3s were accepted above although they are wild; any other selection with a wild card is
    // a soft bomb at most.
    if (c.wild > 0) return 0;
    for (std::uint8_t v = 3; v <= kTwo; ++v)
        if (c.nat[v] == 4) return v;
    return 0;
}

std::uint8_t CGDYGameLogic::isRuan_Bomb(const std::uint8_t* cards, std::size_t n) const
{
    Counted c;
    if (n != 4 || !count(cards, n, c) || c.wild < 1 || c.wild > 3) return 0;
    // The sum reaches 4 only when all naturals share v. For 9, 9, 3 and a joker it is 2 + 2, so 9
    // is returned; for 9, 10, 3 and a joker it is 1 + 2 at both values, so the result is 0.
    for (std::uint8_t v = 4; v <= kTwo; ++v)
        if (c.nat[v] >= 1 && c.nat[v] + c.wild == 4) return v;
    return 0;
}

// Returns the first type that fits, so the order of the tests settles ambiguous selections. 3, 3,
// 7 counts as the run 5, 6, 7 before it counts as a triple of 7, and 3, 3, 7, 7 is a soft bomb
// before it is a double run of 6 and 7.
std::uint8_t CGDYGameLogic::GetCardType(const std::uint8_t* cards, std::size_t n) const
{
    Counted c;
    if (n == 0 || !count(cards, n, c)) return CT_ERROR;
    switch (n) {
    case 1:
        // A joker cannot be played alone, whereas a 3 can, although both are wild by default.
        return IsWang(cards[0]) ? CT_ERROR : CT_SINGLE;
    case 2:
        if (isWang_Card(cards, n)) return CT_WANG_BOMB;
        return isDouble(cards, n) ? CT_DOUBLE : CT_ERROR;
    case 3:
        if (linkStart(c, n, 1, 3)) return CT_SINGLE_LINK;
        return isThree(cards, n) ? CT_THREE : CT_ERROR;
    case 4:
        if (isBomb_card(cards, n)) return CT_BOMB;
        if (isRuan_Bomb(cards, n)) return CT_RUAN_BOMB;
        if (linkStart(c, n, 1, 3)) return CT_SINGLE_LINK;
        return linkStart(c, n, 2, 3) ? CT_DOUBLE_LINK : CT_ERROR;
    default:
        if (linkStart(c, n, 1, 3)) return CT_SINGLE_LINK;
        if (linkStart(c, n, 2, 3)) return CT_DOUBLE_LINK;
        return linkStart(c, n, 3, 3) ? CT_THREE_LINK : CT_ERROR;
    }
}

// Makes the same tests in the same order as the other overload but keeps each match: 3, 3, 7 gives
// CT_SINGLE_LINK and then CT_THREE. Matches are appended, so types must be empty on entry if its
// first element is to equal the other overload's answer. Invalid cards add nothing.
void CGDYGameLogic::GetCardType(const std::uint8_t* cards, std::size_t n, std::vector<std::uint8_t>& types) const
{
    Counted c;
    if (n == 0 || !count(cards, n, c)) return;
    switch (n) {
    case 1:
        if (!IsWang(cards[0])) types.push_back(CT_SINGLE);
        return;
    case 2:
        if (isWang_Card(cards, n)) types.push_back(CT_WANG_BOMB);
        if (isDouble(cards, n)) types.push_back(CT_DOUBLE);
        return;
    case 3:
        if (linkStart(c, n, 1, 3)) types.push_back(CT_SINGLE_LINK);
        if (isThree(cards, n)) types.push_back(CT_THREE);
        return;
    case 4:
        if (isBomb_card(cards, n)) types.push_back(CT_BOMB);
        if (isRuan_Bomb(cards, n)) types.push_back(CT_RUAN_BOMB);
        if (linkStart(c, n, 1, 3)) types.push_back(CT_SINGLE_LINK);
        if (linkStart(c, n, 2, 3)) types.push_back(CT_DOUBLE_LINK);
        return;
    default:
        if (linkStart(c, n, 1, 3)) types.push_back(CT_SINGLE_LINK);
        if (linkStart(c, n, 2, 3)) types.push_back(CT_DOUBLE_LINK);
        if (linkStart(c, n, 3, 3)) types.push_back(CT_THREE_LINK);
        return;
    }
}

// Appends to allowed the types that may answer the last play and returns the start of a run, or 0
// for the other types. The type is taken from the caller and not derived from the cards again.
std::uint8_t CGDYGameLogic::GetCardGreat(const std::uint8_t* last, std::size_t n, std::uint8_t type,
                                         std::vector<std::uint8_t>& allowed) const
{
    Counted c;
    if (n == 0 || !count(last, n, c)) return 0;
    auto bombs = [&] {
        allowed.push_back(CT_BOMB);
        allowed.push_back(CT_RUAN_BOMB);
        allowed.push_back(CT_WANG_BOMB);
    };
    std::uint8_t start = 0;
    switch (type) {
    case CT_SINGLE:
        // A 2 is the highest single, so only bombs answer it; the has2 test below does the same
        // for pairs and triples.
        if (!is2Pai(last[n - 1])) allowed.push_back(CT_SINGLE);
        bombs();
        break;
    case CT_DOUBLE:
    case CT_THREE:
        if (!c.has2) allowed.push_back(type);
        bombs();
        break;
    case CT_SINGLE_LINK:
    case CT_DOUBLE_LINK:
    case CT_THREE_LINK: {
        // Relies on the three link types having consecutive values in this order, so that k
        // becomes 1, 2 or 3.
        const std::uint8_t k = static_cast<std::uint8_t>(type - CT_SINGLE_LINK + 1);
        start = linkStart(c, n, k, 3);
        // The sum is the last value of a run one step higher. 10 to K gives 10 + 4 = 14, so J to A
        // may answer; J to A gives 15, which leaves only bombs.
        if (start + n / k <= kAce) allowed.push_back(type);
        bombs();
        break;
    }
    case CT_RUAN_BOMB:
        // No soft bomb ranks above one of 2s, but a hard bomb still answers it.
        if (c.has2) {
            allowed.push_back(CT_BOMB);
            allowed.push_back(CT_WANG_BOMB);
        } else {
            bombs();
        }
        break;
    case CT_BOMB:
        if (!c.has2) {
            allowed.push_back(CT_BOMB);
            // Under the hard bomb rule a soft bomb cannot answer a hard one; SouHandCard applies
            // the same rule by setting soft to 16.
            if (!m_cbHardBombRule) allowed.push_back(CT_RUAN_BOMB);
        }
        allowed.push_back(CT_WANG_BOMB);
        break;
    case CT_WANG_BOMB:
        break;
    default:
        allowed.push_back(CT_WANG_BOMB);
        break;
    }
    return start;
}

// Takes the first card of exactly this logic value. Wild cards do not stand in for it, unlike in
// groupSearch.
bool CGDYGameLogic::GetSingleCard(const std::uint8_t* hand, std::size_t n, std::uint8_t value,
                                  tagSouCardResult& result) const
{
    if (hand == nullptr) return false;
    for (std::size_t i = 0; i < std::min(n, kMaxCount); ++i)
        if (GetCardLogicValue(hand[i]) == value) {
            Append(result, hand[i]);
            return true;
        }
    return false;
}

// Natural cards of `value` up to `want`, then wild cards in hand order up to `want`. Fails, adding
// nothing, below minNatural naturals, below minWild wild cards held, or short of `want` cards.
bool CGDYGameLogic::groupSearch(const std::uint8_t* hand, std::size_t n, std::uint8_t value, std::uint8_t want,
                                std::uint8_t minNatural, std::uint8_t minWild, tagSouCardResult& result) const
{
    if (hand == nullptr) return false;
    n = std::min(n, kMaxCount);
    // Holds four cards, so want must not exceed 4.
    std::uint8_t picked[4];
    std::uint8_t k = 0, natural = 0, wild = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (m_bLaizi[hand[i]]) ++wild;
        else if (GetCardLogicValue(hand[i]) == value && k < want) picked[k++] = hand[i], ++natural;
    }
    // minWild is about wild cards held, not used. A minNatural of 1 keeps wild cards alone from
    // passing as a group of whatever value is asked for.
    if (natural < minNatural || wild < minWild) return false;
    // Wild cards only fill what the naturals leave open: 7, 7, 3 and a joker with want 3 give 7,
    // 7, 3.
    for (std::size_t i = 0; i < n && k < want; ++i)
        if (m_bLaizi[hand[i]]) picked[k++] = hand[i];
    if (k < want) return false;
    for (std::uint8_t i = 0; i < k; ++i) Append(result, picked[i]);
    return true;
}

bool CGDYGameLogic::GetDoubleCard(const std::uint8_t* hand, std::size_t n, std::uint8_t value,
                                  tagSouCardResult& result) const
{
    return groupSearch(hand, n, value, 2, 1, 0, result);
}

bool CGDYGameLogic::GetThreeCard(const std::uint8_t* hand, std::size_t n, std::uint8_t value,
                                 tagSouCardResult& result) const
{
    return groupSearch(hand, n, value, 3, 1, 0, result);
}

bool CGDYGameLogic::GetRuanBomb(const std::uint8_t* hand, std::size_t n, std::uint8_t value,
                                tagSouCardResult& result) const
{
    // Four naturals and a wild card held also pass: the same cards as the hard bomb.
    return groupSearch(hand, n, value, 4, 1, 1, result);
}

// Ignores the wild marks, so no wild card replaces a missing natural here.
bool CGDYGameLogic::GetBombCard(const std::uint8_t* hand, std::size_t n, std::uint8_t value,
                                tagSouCardResult& result) const
{
    if (hand == nullptr) return false;
    n = std::min(n, kMaxCount);
    std::uint8_t picked[4];
    std::uint8_t k = 0;
    // By logic value, so the four 3s are a bomb of 3.
    for (std::size_t i = 0; i < n && k < 4; ++i)
        if (GetCardLogicValue(hand[i]) == value) picked[k++] = hand[i];
    if (k < 4) return false;
    for (std::uint8_t i = 0; i < k; ++i) Append(result, picked[i]);
    return true;
}

bool CGDYGameLogic::GetWangBomb(const std::uint8_t* hand, std::size_t n, tagSouCardResult& result) const
{
    if (hand == nullptr) return false;
    n = std::min(n, kMaxCount);
    std::uint8_t picked[2];
    std::uint8_t k = 0;
    for (std::size_t i = 0; i < n && k < 2; ++i)
        if (IsWang(hand[i])) picked[k++] = hand[i];
    if (k < 2) return false;
    Append(result, picked[0]);
    Append(result, picked[1]);
    return true;
}

// Works in two passes: the first sets a quota per value in notes and charges the gaps to the wild
// cards, the second collects cards in hand order. It does not check that the run ends at A;
// SouHandCard does that before it calls.
bool CGDYGameLogic::linkSearch(const std::uint8_t* hand, std::size_t n, std::uint8_t k, std::uint8_t start,
                               std::size_t len, tagSouCardResult& result) const
{
    // Cleared first, so a failed search leaves an empty result and none of the caller's earlier
    // cards.
    std::memset(&result, 0, sizeof(result));
    Counted c;
    if (len > kMaxCount || !count(hand, n, c)) return false;
    std::uint8_t notes[18] = {};
    int wild = c.wild;
    const int last = static_cast<int>(start) + static_cast<int>(len / k) - 1;
    for (int v = start; v <= last; ++v) {
        const int have = (v < 18 && v != 3) ? c.nat[v] : 0;
        if (have >= k) {
            // Extra cards stay in the hand: three 7s with k = 2 give a quota of 2.
            notes[v] = k;
        } else {
            if (v < 18) notes[v] = static_cast<std::uint8_t>(have);
            wild -= k - have;
            if (wild < 0) return false;
        }
    }
    tagSouCardResult r{};
    // w cannot pass the end, because count() has already refused a hand above kMaxCount.
    std::uint8_t wilds[kMaxCount];
    std::uint8_t w = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t card = hand[i];
        if (m_bLaizi[card]) {
            wilds[w++] = card;
            continue;
        }
        const std::uint8_t v = GetCardLogicValue(card);
        if (notes[v] > 0) {
            --notes[v];
            Append(r, card);
        }
    }
    // A run made of wild cards alone is no answer.
    if (r.cbCardCount == 0) return false;
    // The result is in hand order with the wild cards last, not in run order. A hand of 5, 7, 7, 3
    // searched for three single cards from 5 lacks the 6, so wild falls from 1 to 0 and the result
    // is 5, 7, 3.
    for (std::uint8_t i = 0; i < w && r.cbCardCount < len; ++i) Append(r, wilds[i]);
    result = r;
    return true;
}

bool CGDYGameLogic::GetSingleLinkCard(const std::uint8_t* hand, std::size_t n, std::uint8_t start, std::size_t len,
                                      tagSouCardResult& result) const
{
    return linkSearch(hand, n, 1, start, len, result);
}

bool CGDYGameLogic::GetDoubleLinkCard(const std::uint8_t* hand, std::size_t n, std::uint8_t start, std::size_t len,
                                      tagSouCardResult& result) const
{
    return linkSearch(hand, n, 2, start, len, result);
}

bool CGDYGameLogic::GetThreeLinkCard(const std::uint8_t* hand, std::size_t n, std::uint8_t start, std::size_t len,
                                     tagSouCardResult& result) const
{
    return linkSearch(hand, n, 3, start, len, result);
}

// Returns 1 with a single answer in result, or 0 with result empty. Each search writes to the
// local r, which is copied over only on success. lastType has to match the cards in last, since it
// alone selects the search.
std::uint8_t CGDYGameLogic::SouHandCard(const std::uint8_t* hand, std::size_t handCount, const std::uint8_t* last,
                                        std::size_t lastCount, std::uint8_t lastType,
                                        tagSouCardResult& result) const
{
    std::memset(&result, 0, sizeof(result));
    Counted h, l;
    if (lastCount == 0 || !count(hand, handCount, h) || !count(last, lastCount, l)) return 0;
    // Nothing beats the king bomb, so the search ends before the hand is looked at.
    if (lastType == CT_ERROR || lastType == CT_WANG_BOMB) return 0;

    tagSouCardResult r{};
    bool found = false;
    // Same type, exactly one value higher, or with 2s.
    switch (lastType) {
    case CT_SINGLE: {
        const std::uint8_t v = GetCardLogicValue(last[0]);
        // For an A, v + 1 is already 2, so both searches ask for the same card. A last 2 skips
        // them and goes on to the bombs.
        if (v <= kAce)
            found = GetSingleCard(hand, handCount, v + 1, r) || GetSingleCard(hand, handCount, kTwo, r);
        break;
    }
    case CT_DOUBLE: {
        const std::uint8_t v = isDouble(last, lastCount);
        if (v <= kAce)
            found = GetDoubleCard(hand, handCount, v + 1, r) || GetDoubleCard(hand, handCount, kTwo, r);
        break;
    }
    case CT_THREE: {
        const std::uint8_t v = isThree(last, lastCount);
        if (v <= kAce) found = GetThreeCard(hand, handCount, v + 1, r) || GetThreeCard(hand, handCount, kTwo, r);
        break;
    }
    case CT_SINGLE_LINK:
    case CT_DOUBLE_LINK:
    case CT_THREE_LINK: {
        const std::uint8_t k = static_cast<std::uint8_t>(lastType - CT_SINGLE_LINK + 1);
        const std::uint8_t s = linkStart(l, lastCount, k, 3);
        // The answer has the same length and starts exactly one step higher: 5, 6, 7 is answered
        // by 6, 7, 8 and not by 7, 8, 9. A run that already ends at A leaves only bombs.
        if (s + lastCount / k <= kAce)
            found = linkSearch(hand, handCount, k, static_cast<std::uint8_t>(s + 1), lastCount, r);
        break;
    }
    default:
        break;
    }
    if (found) {
        AppendAll(result, r);
        return 1;
    }

    // Bombs: soft from S, hard from B, then the king bomb.
    r = tagSouCardResult{};
    const int v = GetCardLogicValue(last[0]);
    // These starts serve a last play that is no bomb. Soft begins at 4 because the 3s are wild and
    // a soft bomb needs a natural card; hard begins at 3 for the four 3s.
    int soft = 4, hard = 3;
    if (lastType == CT_RUAN_BOMB || lastType == CT_BOMB) {
        soft = hard = v + 1;
        if (m_cbHardBombRule) {
            // With the rule on, a hard bomb of whatever value beats a soft one, so the hard search
            // goes back to 3 while the soft one stays above v.
            if (lastType == CT_RUAN_BOMB) hard = 3;
            else soft = 16;  // a hard bomb is answered by a higher hard bomb or the king bomb only
        }
    }
    const int wild = h.wild;
    // Runs before the hard loop, so a soft bomb is offered first and the lowest value wins. A
    // start of 16 skips the loop, since kTwo is 15.
    for (int s = soft; s <= kTwo && !found; ++s)
        if (h.nat[s] >= 1 && wild >= 1 && h.nat[s] + wild >= 4)
            found = GetRuanBomb(hand, handCount, static_cast<std::uint8_t>(s), r);
    for (int b = hard; b <= kTwo && !found; ++b) {
        // value 3 is held only as wild cards, so ask the hand itself
        if (b == 3 || h.nat[b] >= 4) found = GetBombCard(hand, handCount, static_cast<std::uint8_t>(b), r);
    }
    // Tried last, so the two jokers are offered together only when no other answer was found.
    if (!found && h.jokers >= 2) found = GetWangBomb(hand, handCount, r);
    if (!found) return 0;
    AppendAll(result, r);
    return 1;
}

// Lists what the cards stand for once the wild cards have taken a value, one inner list for each
// reading. The list stays empty when the cards are invalid or do not fit the type.
std::vector<std::vector<std::uint8_t>> CGDYGameLogic::CardTypeToCardValue(std::uint8_t start, std::uint8_t type,
                                                                          const std::uint8_t* cards,
                                                                          std::size_t n) const
{
    std::vector<std::vector<std::uint8_t>> out;
    Counted c;
    if (n == 0 || !count(cards, n, c)) return out;
    // These cards keep their faces, so they are returned unchanged and start is not consulted.
    if (c.wild == 0 || type == CT_BOMB || type == CT_WANG_BOMB) {
        std::vector<std::uint8_t> same(cards, cards + n);
        // A king bomb has two cards and gets two zeros to make four entries. The range test
        // depends on the numeric order of the bomb types.
        if (type >= CT_RUAN_BOMB && type <= CT_WANG_BOMB && same.size() < 4) same.resize(4, 0);
        out.push_back(std::move(same));
        return out;
    }
    auto repeat = [&](std::uint8_t value, std::size_t times) {
        out.emplace_back(times, CardLogicValueToCardValue(value));
    };
    switch (type) {
    case CT_SINGLE:
        // A lone wild card stands for itself, so a single 3 stays a 3.
        if (n == 1) out.push_back({cards[0]});
        break;
    case CT_DOUBLE:
        if (const std::uint8_t v = isDouble(cards, n)) repeat(v, 2);
        break;
    case CT_THREE:
        if (const std::uint8_t v = isThree(cards, n)) repeat(v, 3);
        break;
    case CT_RUAN_BOMB:
        if (const std::uint8_t v = isRuan_Bomb(cards, n)) repeat(v, 4);
        break;
    case CT_SINGLE_LINK:
    case CT_DOUBLE_LINK:
    case CT_THREE_LINK: {
        const std::uint8_t k = static_cast<std::uint8_t>(type - CT_SINGLE_LINK + 1);
        const int m = static_cast<int>(n / k);
        // With no start every placement is listed once, lowest first; against a last run of start
        // S only the placement one above it.
        for (int s = start; s <= 15 - m;) {
            const std::uint8_t f = linkStart(c, n, k, static_cast<std::uint8_t>(s));
            if (f == 0) break;
            if (start == 0 || f == start + 1) {
                std::vector<std::uint8_t> values;
                values.reserve(n);
                for (int v = f; v < f + m; ++v)
                    for (std::uint8_t i = 0; i < k; ++i) values.push_back(CardLogicValueToCardValue(static_cast<std::uint8_t>(v)));
                out.push_back(std::move(values));
            }
            // Going on from just past the placement found keeps it from being listed twice and
            // moves the loop forward.
            s = f + 1;
        }
        break;
    }
    default:
        break;
    }
    return out;
}

// Slots outside 1 to 0x4F are skipped and do not end the count, so cards after an empty slot are
// still counted.
std::uint8_t CGDYGameLogic::CountUserCard(const std::uint8_t* buffer, std::size_t n) const
{
    if (buffer == nullptr) return 0;
    std::uint8_t k = 0;
    for (std::size_t i = 0; i < std::min(n, kMaxCount); ++i)
        if (buffer[i] >= 1 && buffer[i] <= 0x4F) ++k;
    return k;
}

}  // namespace WBGDY
