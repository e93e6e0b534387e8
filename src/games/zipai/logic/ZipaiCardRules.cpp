#include "games/zipai/logic/ZipaiCardRules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

using PaoHuZi::tagChiCardInfo;
using PaoHuZi::tagWeaveItem;

namespace {

constexpr uint8_t valueOf(uint8_t card) { return card & 0x0F; }
constexpr uint8_t colourOf(uint8_t card) { return card >> 4; }
constexpr uint8_t cardAt(int index) { return static_cast<uint8_t>((index / 10) << 4 | (index % 10 + 1)); }

// A place may give a card when it holds 1, 2 or 4: a triple (kan) is never broken.
constexpr bool usable(uint8_t count) { return count == 1 || count == 2 || count == 4; }

// How one combination is taken from a card-index array. The candidate lists are built once at
// compile time, so a search only tests counts and never works out places or card bytes.
enum class Need : uint8_t {
    Usable,        // every place in `take` usable (places are distinct)
    OtherPair,     // the other colour holds exactly two
    OtherPairOwn,  // the same, plus the hand's own copy of the card
    TwoOwnOther,   // two own copies and a usable other colour
};

struct Plan {
    uint8_t kind = 0;
    Need need = Need::Usable;
    uint8_t takeCount = 0;
    uint8_t ownTakes = 0;  // copies of the card itself among `take`
    uint8_t take[3] = {};
    uint8_t row[3] = {};
    uint8_t minOwn = 0;       // own copies the hand must hold
    uint32_t usableMask = 0;  // places that must be usable, one bit per index
    uint32_t pairMask = 0;    // places that must hold exactly two
};

struct PlanList {
    uint8_t count = 0;
    Plan plans[6];
};

constexpr void addSpecial(PlanList& list, int i, bool ownIncluded)
{
    const int base = i >= 10 ? 10 : 0;
    const int value = i % 10 + 1;
    if (value != 2 && value != 7 && value != 10) return;
    Plan p;
    p.kind = ZipaiCardRules::kChi2710;
    const int places[3] = {base + 1, base + 6, base + 9};
    for (int k = 0; k < 3; ++k) {
        p.row[k] = cardAt(places[k]);
        if (ownIncluded || places[k] != i) p.take[p.takeCount++] = static_cast<uint8_t>(places[k]);
    }
    list.plans[list.count++] = p;
}

constexpr void addSequences(PlanList& list, int i, bool ownIncluded)
{
    const int v = i % 10;
    for (int pos = 0; pos < 3; ++pos) {
        if (v < pos || v - pos > 7) continue;
        const int s = i - pos;
        Plan p;
        p.kind = static_cast<uint8_t>(ZipaiCardRules::kChiLeft << pos);
        for (int k = 0; k < 3; ++k) {
            p.row[k] = cardAt(s + k);
            if (ownIncluded || s + k != i) p.take[p.takeCount++] = static_cast<uint8_t>(s + k);
        }
        list.plans[list.count++] = p;
    }
}

// Candidates of the chi search (ownIncluded false: the offered card is not in the counts) and of the
// bi step (true: each combination also holds the hand's own copy of the card).
constexpr std::array<PlanList, 20> makePlans(bool ownIncluded)
{
    std::array<PlanList, 20> all{};
    for (int i = 0; i < 20; ++i) {
        PlanList& list = all[i];
        const int o = (i + 10) % 20;
        const bool big = i >= 10;
        const uint8_t card = cardAt(i), other = cardAt(o);
        const auto own = static_cast<uint8_t>(i), opposite = static_cast<uint8_t>(o);
        Plan same;
        same.kind = big ? ZipaiCardRules::kChiJiaoBig : ZipaiCardRules::kChiJiaoSmall;
        same.need = ownIncluded ? Need::TwoOwnOther : Need::Usable;
        if (ownIncluded) same.take[same.takeCount++] = own;
        same.take[same.takeCount++] = own;
        same.take[same.takeCount++] = opposite;
        same.row[0] = card, same.row[1] = card, same.row[2] = other;
        list.plans[list.count++] = same;
        Plan pair;
        pair.kind = big ? ZipaiCardRules::kChiJiaoSmall : ZipaiCardRules::kChiJiaoBig;
        pair.need = ownIncluded ? Need::OtherPairOwn : Need::OtherPair;
        if (ownIncluded) pair.take[pair.takeCount++] = own;
        pair.take[pair.takeCount++] = opposite;
        pair.take[pair.takeCount++] = opposite;
        pair.row[0] = card, pair.row[1] = other, pair.row[2] = other;
        list.plans[list.count++] = pair;
        addSpecial(list, i, ownIncluded);
        addSequences(list, i, ownIncluded);
    }
    return all;
}

// No place has bit 31, so a padding plan never fits.
constexpr uint32_t kNever = 1u << 31;

constexpr std::array<PlanList, 20> withMasks(std::array<PlanList, 20> all)
{
    for (int i = 0; i < 20; ++i) {
        const int o = (i + 10) % 20;
        for (int k = 0; k < all[i].count; ++k) {
            Plan& p = all[i].plans[k];
            for (int t = 0; t < p.takeCount; ++t)
                if (p.take[t] == i) ++p.ownTakes;
            switch (p.need) {
            case Need::Usable:
                for (int t = 0; t < p.takeCount; ++t) p.usableMask |= 1u << p.take[t];
                break;
            case Need::OtherPair: p.pairMask = 1u << o; break;
            case Need::OtherPairOwn:
                p.pairMask = 1u << o;
                p.minOwn = 1;
                break;
            case Need::TwoOwnOther:
                p.usableMask = 1u << o;
                p.minOwn = 2;
                break;
            }
        }
        for (int k = all[i].count; k < 6; ++k) all[i].plans[k].usableMask = kNever;
    }
    return all;
}

constexpr std::array<PlanList, 20> kChiPlans = withMasks(makePlans(false));
constexpr std::array<PlanList, 20> kTakeOutPlans = withMasks(makePlans(true));

// High bit of each byte of x that is zero.
constexpr uint64_t zeroBytes(uint64_t x)
{
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

// Byte k's high bit of `high` -> bit k.
constexpr uint32_t gather(uint64_t high) { return static_cast<uint32_t>(((high >> 7) * 0x0102040810204080ULL) >> 56); }

// What the plans ask of the counts, one bit per place: usable (1, 2 or 4: a triple is never
// broken) and exactly two, eight counts at a time without a branch; a plan is then tested with two
// ANDs and a compare.
struct Masks {
    uint32_t usable = 0;
    uint32_t pair = 0;
};

inline void addWord(Masks& m, uint64_t word, int shift)
{
    constexpr uint64_t ones = 0x0101010101010101ULL;
    const uint64_t two = zeroBytes(word ^ (ones * 2));
    m.usable |= gather(zeroBytes(word ^ ones) | two | zeroBytes(word ^ (ones * 4))) << shift;
    m.pair |= gather(two) << shift;
}

inline Masks masksOf(const uint8_t* counts)
{
    uint64_t a, b;
    uint32_t c;
    std::memcpy(&a, counts, 8);
    std::memcpy(&b, counts + 8, 8);
    std::memcpy(&c, counts + 16, 4);
    Masks m;
    addWord(m, a, 0);
    addWord(m, b, 8);
    addWord(m, c, 16);
    return m;
}

inline bool fits(const Plan& p, const uint8_t* counts, const Masks& m, int i)
{
    return ((m.usable & p.usableMask) == p.usableMask) & ((m.pair & p.pairMask) == p.pairMask) &
           (counts[i] >= p.minOwn);
}

// Takes the plan's cards and keeps the bits of the places it touched.
inline void takePlan(const Plan& p, uint8_t* counts, Masks& m)
{
    for (int k = 0; k < p.takeCount; ++k) {
        const int place = p.take[k];
        const uint8_t left = --counts[place];
        const uint32_t bit = 1u << place;
        m.usable = (m.usable & ~bit) | (usable(left) ? bit : 0);
        m.pair = (m.pair & ~bit) | (left == 2 ? bit : 0);
    }
}

// The bi step's take-out on a scratch copy; i is already known to be a card index.
inline uint8_t takeOut(uint8_t* counts, Masks& m, int i, uint8_t* out)
{
    const PlanList& list = kTakeOutPlans[i];
    uint32_t fitting = 0;
    for (int k = 0; k < 6; ++k) fitting |= static_cast<uint32_t>(fits(list.plans[k], counts, m, i)) << k;
    if (fitting == 0) return 0;
    const Plan& p = list.plans[std::countr_zero(fitting)];  // the first that fits, in order
    takePlan(p, counts, m);
    std::memcpy(out, p.row, 3);
    return p.kind;
}

// Hu-xi by weave kind: class 0 scores nothing, 1-4 index kHuXiRows, 5 the chi forms.
constexpr uint8_t kChiForm = 5;
constexpr uint8_t kHuXiRows[5][4] = {
    // small, small brother, big, big brother
    {0, 0, 0, 0}, {9, 12, 12, 24} /* ti */, {6, 9, 9, 18} /* pao */, {3, 6, 6, 12} /* wei, kan */,
    {1, 3, 3, 6} /* peng */,
};

constexpr std::array<uint8_t, 256> makeKindClass()
{
    std::array<uint8_t, 256> cls{};
    cls[ZipaiCardRules::kWeaveTi] = 1;
    cls[ZipaiCardRules::kWeavePao] = 2;
    cls[ZipaiCardRules::kWeaveWei] = 3;
    cls[ZipaiCardRules::kWeaveKan] = 3;
    cls[ZipaiCardRules::kWeavePeng] = 4;
    cls[ZipaiCardRules::kWeaveChi] = kChiForm;
    cls[ZipaiCardRules::kWeaveChi2] = kChiForm;
    cls[ZipaiCardRules::kWeaveHand2710] = kChiForm;
    cls[ZipaiCardRules::kWeaveHand123] = kChiForm;
    return cls;
}

// The value a brother of each jiang byte must have (0xFF when the byte is no card), and the value of
// each centre byte (0xFE when no card), so that the brother test is two loads and a compare.
constexpr std::array<uint8_t, 256> makeBrotherValue()
{
    std::array<uint8_t, 256> next{};
    for (int c = 0; c < 256; ++c) {
        const int value = c & 0x0F;
        const bool card = value >= 1 && value <= 10 && (c >> 4) <= 1;
        next[c] = card ? static_cast<uint8_t>(value % 10 + 1) : 0xFF;
    }
    return next;
}

constexpr std::array<uint8_t, 256> makeCentreValue()
{
    std::array<uint8_t, 256> value{};
    for (int c = 0; c < 256; ++c) {
        const int v = c & 0x0F;
        value[c] = v >= 1 && v <= 10 && (c >> 4) <= 1 ? static_cast<uint8_t>(v) : 0xFE;
    }
    return value;
}

constexpr std::array<uint8_t, 256> kKindClass = makeKindClass();
constexpr std::array<uint8_t, 256> kBrotherValue = makeBrotherValue();
constexpr std::array<uint8_t, 256> kCentreValue = makeCentreValue();

static_assert(std::endian::native == std::endian::little, "counts are read eight at a time");

constexpr char kPathBase[] = "GamePaoHuZi/images/skin";

std::string formatPath(const char* format, int skin)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, format, kPathBase, skin);
    return buf;
}

}  // namespace

// ---------------------------------------------------------------------------------------- conversions

bool ZipaiCardRules::IsValidCard(uint8_t card)
{
    const uint8_t value = valueOf(card);
    return value >= 1 && value <= 10 && colourOf(card) <= 1;
}

uint8_t ZipaiCardRules::SwitchToCardData(uint8_t index)
{
    return index < kIndexCount ? cardAt(index) : 0;
}

uint8_t ZipaiCardRules::SwitchToCardIndex(uint8_t card)
{
    // Bytes 11-16 would otherwise land on the big cards' indices, and 0 on 255.
    if (!IsValidCard(card)) return kNoIndex;
    return static_cast<uint8_t>(valueOf(card) + colourOf(card) * 10 - 1);
}

int ZipaiCardRules::SwitchToCardIndex(std::span<const uint8_t> cards, CardIndex counts)
{
    std::fill(counts.begin(), counts.end(), uint8_t{0});
    for (uint8_t card : cards) {
        const uint8_t i = SwitchToCardIndex(card);
        if (i != kNoIndex && counts[i] != 0xFF) ++counts[i];
    }
    return static_cast<int>(cards.size());
}

int ZipaiCardRules::findIndexByValue(uint8_t card, ConstHandList hand)
{
    if (card == 0) return -1;  // empty places never match
    for (int k = 0; k < kHandSize; ++k)
        if (hand[k] == card) return k;
    return -1;
}

int ZipaiCardRules::getjiaoCradValue(uint8_t card, ConstHandList hand)
{
    if (!IsValidCard(card)) return -1;
    return findIndexByValue(card <= 10 ? card + 16 : card - 16, hand);
}

// ---------------------------------------------------------------------------------------- hu-xi

bool ZipaiCardRules::IsLpBrother(uint8_t jiang, uint8_t centre)
{
    // The value after 10 is 1; a byte that is no card is nobody's brother.
    return kBrotherValue[jiang] == kCentreValue[centre];
}

int ZipaiCardRules::GetWeaveHuXi(uint8_t jiang, const tagWeaveItem& weave)
{
    const uint8_t cls = kKindClass[weave.kind];
    if (cls == 0) return 0;
    const int big = colourOf(weave.cardList[0]) == 1 ? 1 : 0;
    if (cls == kChiForm) {
        // Values only, in this order; a 3-2-1 scores nothing and no chi takes the brother bonus.
        const unsigned values = valueOf(weave.cardList[0]) | valueOf(weave.cardList[1]) << 4 |
                                valueOf(weave.cardList[2]) << 8;
        return values == 0x321 || values == 0xA72 ? 3 << big : 0;
    }
    return kHuXiRows[cls][big * 2 + (IsLpBrother(jiang, weave.centerCard) ? 1 : 0)];
}

// ---------------------------------------------------------------------------------------- chi search

uint8_t ZipaiCardRules::GetActionChiCard(ConstCardIndex counts, uint8_t card,
                                         std::span<tagChiCardInfo, kMaxChiInfo> out, bool /*flag*/)
{
    std::fill(out.begin(), out.end(), tagChiCardInfo{});
    const uint8_t i = SwitchToCardIndex(card);
    if (i == kNoIndex || counts[i] >= 3) return 0;  // a kan in the hand cannot be broken

    const PlanList& list = kChiPlans[i];
    const Masks masks = masksOf(counts.data());
    // Which candidates fit, tested all at once; only those that fit are then walked, in order.
    uint32_t fitting = 0;
    for (int k = 0; k < 6; ++k) fitting |= static_cast<uint32_t>(fits(list.plans[k], counts.data(), masks, i)) << k;
    uint8_t found = 0;
    for (; fitting != 0; fitting &= fitting - 1) {
        const Plan& p = list.plans[std::countr_zero(fitting)];
        tagChiCardInfo& entry = out[found];
        std::memcpy(entry.cardData[0], p.row, 3);
        uint8_t rows = 1;
        if (counts[i] > p.ownTakes) {
            // Bi: every own copy of the card left must go into a further combination, taken
            // greedily; the server drops the candidate when one is left over, even if another
            // choice would have fitted.
            uint8_t copy[kIndexCount];
            std::memcpy(copy, counts.data(), kIndexCount);
            Masks copyMasks = masks;
            takePlan(p, copy, copyMasks);
            while (copy[i] > 0 && rows < 3) {
                if (takeOut(copy, copyMasks, i, entry.cardData[rows]) == 0) break;
                ++rows;
            }
            if (copy[i] > 0) {
                entry = tagChiCardInfo{};
                continue;
            }
        }
        entry.chiKind = p.kind;
        entry.centerCard = card;
        entry.resultCount = rows;
        ++found;
    }
    return found;
}

uint8_t ZipaiCardRules::TakeOutChiCard(CardIndex counts, uint8_t card, std::span<uint8_t, 3> out)
{
    const uint8_t i = SwitchToCardIndex(card);
    // Every combination holds the hand's own copy; without one a take would wrap a count to 255.
    if (i == kNoIndex || counts[i] == 0) return 0;
    Masks masks = masksOf(counts.data());
    return takeOut(counts.data(), masks, i, out.data());
}

// ---------------------------------------------------------------------------------------- hand grouping

void ZipaiCardRules::sortHand(HandList hand)
{
    // Insertion sort: 21 bytes, mostly sorted already after the previous pass.
    for (int k = 1; k < kHandSize; ++k) {
        const uint8_t v = hand[k];
        int j = k;
        while (j > 0 && compare(v, hand[j - 1])) {
            hand[j] = hand[j - 1];
            --j;
        }
        hand[j] = v;
    }
}

ZipaiCardRules::CardGroupMap ZipaiCardRules::getDiCradMap(HandList hand)
{
    sortHand(hand);
    CardGroupMap groups;
    int key = 0;
    for (int k = 0; k + 3 < kHandSize; ++k) {
        const uint8_t c = hand[k];
        if (c == 0 || hand[k + 1] != c || hand[k + 2] != c || hand[k + 3] != c) continue;
        groups[key++] = {c, c, c, c};
        std::fill_n(hand.begin() + k, 4, uint8_t{0});
        k += 3;
    }
    return groups;
}

ZipaiCardRules::CardGroupMap ZipaiCardRules::getKanCradMap(HandList hand)
{
    sortHand(hand);
    CardGroupMap groups;
    int key = 0;
    for (int k = 0; k + 2 < kHandSize; ++k) {
        const uint8_t c = hand[k];
        if (c == 0 || hand[k + 1] != c || hand[k + 2] != c) continue;  // empty places are no kan
        groups[key++] = {c, c, c};
        std::fill_n(hand.begin() + k, 3, uint8_t{0});
        k += 2;
    }
    return groups;
}

std::vector<uint8_t> ZipaiCardRules::getSpecialshun(HandList hand, uint8_t a, uint8_t b, uint8_t c)
{
    const int pa = findIndexByValue(a, hand), pb = findIndexByValue(b, hand), pc = findIndexByValue(c, hand);
    if (pa < 0 || pb < 0 || pc < 0 || pa == pb || pb == pc || pa == pc) return {};
    hand[pa] = hand[pb] = hand[pc] = 0;
    return {a, b, c};
}

ZipaiCardRules::CardGroupMap ZipaiCardRules::getShun1232710CradMap(HandList hand)
{
    static constexpr uint8_t kTriples[4][3] = {{18, 23, 26}, {2, 7, 10}, {17, 18, 19}, {1, 2, 3}};
    CardGroupMap groups;
    int key = 0;
    for (int round = 0; round < kHandSize; ++round) {
        sortHand(hand);
        bool found = false;
        for (const auto& t : kTriples) {
            auto group = getSpecialshun(hand, t[0], t[1], t[2]);
            if (group.empty()) continue;
            groups[key++] = std::move(group);
            found = true;
        }
        // A round that takes nothing leaves the list as it was, so every later round would too.
        if (!found) break;
    }
    return groups;
}

ZipaiCardRules::CardGroupMap ZipaiCardRules::getDuiCradMap(HandList hand)
{
    sortHand(hand);
    CardGroupMap groups;
    int key = 0;
    for (int k = 0; k + 1 < kHandSize; ++k) {
        const uint8_t c = hand[k];
        if (c == 0 || hand[k + 1] != c) continue;
        groups[key++] = {c, c};
        hand[k] = hand[k + 1] = 0;
        ++k;
    }
    return groups;
}

ZipaiCardRules::CardGroupMap ZipaiCardRules::getmJiaoCradMap(CardGroupMap& pairs, HandList hand)
{
    sortHand(hand);
    CardGroupMap groups;
    int key = 0;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.empty()) {
            ++it;
            continue;
        }
        const uint8_t c = it->second.front();
        const int pos = getjiaoCradValue(c, hand);
        if (pos < 0) {
            ++it;
            continue;
        }
        groups[key++] = {c, c, hand[pos]};
        hand[pos] = 0;
        it = pairs.erase(it);
    }
    return groups;
}

ZipaiCardRules::CardGroupMap ZipaiCardRules::getShunCradMap(HandList hand)
{
    sortHand(hand);
    CardGroupMap groups;
    int key = 0;
    for (int k = 0; k + 2 < kHandSize; ++k) {
        const uint8_t b0 = hand[k], b1 = hand[k + 1], b2 = hand[k + 2];
        // A run needs three cards: a small 2 and 1 followed by an empty place is no sequence.
        if (b0 == 0 || b1 == 0 || b2 == 0) continue;
        if (b0 == b1 + 1 && b1 == b2 + 1) {
            groups[key++] = {b0, b1, b2};
        } else if (b1 == b0 + 1 && b2 == b0 + 2) {
            groups[key++] = {b2, b1, b0};
        } else {
            continue;
        }
        hand[k] = hand[k + 1] = hand[k + 2] = 0;
        k += 2;
    }
    return groups;
}

ZipaiCardRules::CardGroupMap ZipaiCardRules::getShunInDui(CardGroupMap& pairs)
{
    CardGroupMap groups;
    int key = 0;
    if (pairs.size() < 3) return groups;
    auto it = pairs.begin();
    for (int n = 0; n < static_cast<int>(pairs.size()) - 2 && it != pairs.end(); ++n) {
        const auto second = std::next(it);
        if (second == pairs.end()) break;
        const auto third = std::next(second);
        if (third == pairs.end()) break;
        if (it->second.empty() || second->second.empty() || third->second.empty()) {
            ++it;
            continue;
        }
        const uint8_t a = it->second[0], b = second->second[0], c = third->second[0];
        const bool run = a != 0 && b != 0 && c != 0 &&
                         ((b == a + 1 && c == b + 1) || (a == b + 1 && b == c + 1));
        if (!run) {
            ++it;
            continue;
        }
        groups[key++] = {a, b, c};
        // The pairs' second cards make the same run again, so that no card of the hand is lost.
        if (it->second.size() > 1 && second->second.size() > 1 && third->second.size() > 1)
            groups[key++] = {it->second[1], second->second[1], third->second[1]};
        it = pairs.erase(it, std::next(third));
    }
    return groups;
}

std::vector<uint8_t> ZipaiCardRules::getDuiCrad(HandList hand)
{
    sortHand(hand);
    std::vector<uint8_t> rest;
    rest.reserve(kHandSize);
    for (int k = 0; k < kHandSize; ++k) {
        const uint8_t c = hand[k];
        if (c == 0) continue;
        rest.push_back(c);
        if (k < kHandSize - 1) {
            const int pos = getjiaoCradValue(c, hand);
            if (pos >= 0) {
                rest.push_back(hand[pos]);
                hand[pos] = 0;
            }
        }
        hand[k] = 0;
    }
    return rest;
}

// ---------------------------------------------------------------------------------------- picture paths

std::string ZipaiCardRules::getCardPath(const Skin& skin, bool big, uint8_t card)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, big ? "%s%d/big_card/%d.png" : "%s%d/small_crad/%d.png", kPathBase,
                  static_cast<int>(skin.value), static_cast<int>(card));
    return buf;
}

std::string ZipaiCardRules::getsmallCardBgPath1(const Skin& skin)
{
    return formatPath("%s%d/small_crad/card_bg1.png", skin.foreground);
}

std::string ZipaiCardRules::getsmallCardBgPath2(const Skin& skin)
{
    return formatPath("%s%d/small_crad/card_bg2.png", skin.background);
}

std::string ZipaiCardRules::getbigCardBgPath1(const Skin& skin)
{
    return formatPath("%s%d/middle_card_bg.png", skin.foreground);
}

std::string ZipaiCardRules::getbigCardBgPath2(const Skin& skin)
{
    return formatPath("%s%d/middle_card_bg_back.png", skin.background);
}

std::string ZipaiCardRules::getbigbigCardBgPath1(const Skin& skin)
{
    return formatPath("%s%d/card_bg1.png", skin.foreground);
}

std::string ZipaiCardRules::getbigbigCardBgPath2(const Skin& skin)
{
    return formatPath("%s%d/card_bg2.png", skin.background);
}
