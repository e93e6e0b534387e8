/*
 * Turns the boxes ticked on an option panel into a rule word, a round index and an option flag,
 * and works out the prices and the create record that go with them. A reader starts from fixed
 * base bits, takes the round index from the first ticked round box, then ORs in the bits of its
 * radio groups and single boxes. The type index, derived from the players box, gates the
 * three-seat bit and also leads to the kind and the seat count. Nothing is kept between calls: the
 * previous round index is passed in by the caller.
 */
#include "hall/CreateRules.h"

#include <string>

namespace hall {

namespace {

std::string box(int k) { return "CheckBox_" + std::to_string(k); }
// An empty Selection reads as nothing ticked; calling an empty std::function would throw.
bool on(const Selection& s, int k) { return s && s(box(k)); }
bool on(const Selection& s, std::string_view name) { return s && s(name); }

// Round boxes 1-3 give the round-count index 1-3; none ticked keeps the previous one.
int numberedRounds(const Selection& s, int previous)
{
    for (int k = 1; k <= 3; ++k)
        if (on(s, k)) return k;
    return previous;
}

struct BoxBits {
    int box;
    uint32_t bits;
};

// A radio group: the first ticked box counts.
uint32_t radio(const Selection& s, std::initializer_list<BoxBits> group)
{
    for (const auto& b : group)
        if (on(s, b.box)) return b.bits;
    // With nothing ticked the group adds no bits, so the caller's OR leaves the rule word as it
    // was.
    return 0;
}

// A radio group whose value depends on a second radio pair (low, high).
uint32_t paired(const Selection& s, std::initializer_list<BoxBits> lowValues, std::initializer_list<BoxBits> highValues,
                int lowBox, int highBox)
{
    // The two lists are walked in step and only the box number of the high list is tested, so both
    // must name the same boxes in the same order and the low list must not be shorter. If both
    // boxes of the pair are ticked, low wins; if neither is, the result is 0 even though a value
    // box is ticked.
    const bool low = on(s, lowBox);
    const bool high = on(s, highBox);
    auto lo = lowValues.begin();
    for (auto hi = highValues.begin(); hi != highValues.end(); ++hi, ++lo) {
        if (!on(s, hi->box)) continue;
        if (low) return lo->bits;
        if (high) return hi->bits;
        return 0;
    }
    return 0;
}

}  // namespace

Selection selectionOf(std::set<std::string> names)
{
    // The closure owns the set, so the Selection can outlive the caller's copy. The view is turned
    // into a string because this set has no lookup by string_view.
    return [names = std::move(names)](std::string_view n) { return names.count(std::string(n)) != 0; };
}

std::set<std::string> boxes(std::initializer_list<int> numbers)
{
    std::set<std::string> out;
    for (int k : numbers) out.insert(box(k));
    return out;
}

int huangshiTypeIndex(int playersTag)
{
    // Tag 0 and any unexpected tag both end as four seats.
    switch (playersTag) {
    case 1: return kHuangshi3;
    case 2: return kHuangshi2;
    default: return kHuangshi4;
    }
}

int yangxinTypeIndex(int playersTag)
{
    switch (playersTag) {
    case 1: return kYangxin3;
    case 2: return kYangxin2;
    default: return kYangxin4;
    }
}

bool isThreeSeats(int typeIndex) { return typeIndex == kHuangshi3 || typeIndex == kYangxin3; }

int mahjongKind(int typeIndex)
{
    // The kinds don't follow the order of the indexes: two-seat Huangshi is 364 and three-seat
    // 365, and index 6 has 361. They have to be listed, not calculated.
    switch (typeIndex) {
    case kHuangshi4: return 360;
    case kHuangshi2: return 364;
    case kHuangshi3: return 365;
    case kYangxin4: return 362;
    case kYangxin3: return 367;
    case kYangxin2: return 366;
    case kDaye: return 361;
    default: return 0;
    }
}

int mahjongSeats(int typeIndex)
{
    // Daye and any unknown index count as four seats.
    if (typeIndex == kHuangshi2 || typeIndex == kYangxin2) return 2;
    if (isThreeSeats(typeIndex)) return 3;
    return 4;
}

RuleRead readFacai(const Selection& s, int typeIndex, int previousRound)
{
    RuleRead r;
    r.rule = 0x4;
    r.roundIndex = numberedRounds(s, previousRound);
    // Boxes 2, 4, 7 and 9 ticked give round index 2 and the rule 0x4 | 0x4040 | 0x20000 | 0x100000
    // = 0x124044.
    r.rule |= radio(s, {{4, 0x4040}, {5, 0x1100}, {6, 0x2080}});
    r.rule |= radio(s, {{7, 0x20000}, {8, 0x40000}, {13, 0x8000000}, {14, 0x4000000}});
    if (on(s, 9)) r.rule |= 0x100000;
    if (on(s, 10)) r.rule |= 0x200000;
    if (on(s, 11)) r.option = 1;
    // Box 12 is shown only for three seats, but a tick left from three seats must not count elsewhere.
    if (on(s, 12) && typeIndex == kHuangshi3) r.rule |= 0x10;
    return r;
}

RuleRead readHongzhong(const Selection& s, int typeIndex, int previousRound)
{
    RuleRead r;
    r.rule = 0x2;
    r.roundIndex = numberedRounds(s, previousRound);
    // Boxes 11 and 12 choose the column: box 5 with 11 gives 0x2080, box 5 with 12 gives 0x2100.
    r.rule |= paired(s, {{4, 0x4040}, {5, 0x2080}, {6, 0x1100}}, {{4, 0x4080}, {5, 0x2100}, {6, 0x1200}}, 11, 12);
    r.rule |= radio(s, {{7, 0x10000}, {8, 0x20000}, {15, 0x8000000}, {16, 0x4000000}});
    if (on(s, 9)) r.rule |= 0x100000;
    if (on(s, 10)) r.rule |= 0x200000;
    if (on(s, 13)) r.option = 1;
    // As with facai's box 12, a tick left over from three seats is ignored for the other types.
    if (on(s, 14) && typeIndex == kHuangshi3) r.rule |= 0x10;
    return r;
}

RuleRead readDaye0(const Selection& s, int previousRound)
{
    RuleRead r;
    r.rule = 0x4;
    r.roundIndex = numberedRounds(s, previousRound);
    // This is not a radio() call because the case with neither box ticked has its own value. The
    // three values share 0x300008; box 4 adds 0x400000 and box 5 adds 0x800000.
    if (on(s, 4))
        r.rule |= 0x700008;
    else if (on(s, 5))
        r.rule |= 0xB00008;
    else
        r.rule |= 0x300008;
    r.rule |= radio(s, {{6, 0x100}, {7, 0x200}, {8, 0x400}});
    if (on(s, 9)) r.option = 1;
    return r;
}

RuleRead readDaye1(const Selection& s, int previousRound)
{
    RuleRead r;
    r.rule = 0x14;
    r.roundIndex = numberedRounds(s, previousRound);
    r.rule |= radio(s, {{4, 0x20000}, {5, 0x40000}});
    // The values run in the opposite order to readHongzhong's: the first box stands for 0x1100
    // here and for 0x4040 there, so the tables can't be shared.
    r.rule |= paired(s, {{6, 0x1100}, {7, 0x2080}, {8, 0x4040}}, {{6, 0x1200}, {7, 0x2100}, {8, 0x4080}}, 9, 10);
    if (on(s, 11)) r.rule |= 0x100000;
    if (on(s, 12)) r.rule |= 0x200000;
    if (on(s, 13)) r.option = 1;
    return r;
}

RuleRead readYangxin(bool luan, const Selection& s, const Selection& tail, int typeIndex, int previousRound)
{
    struct NameBits {
        const char* name;
        uint32_t bits;
    };
    // The same first-ticked-wins rule as radio(), for boxes known by name instead of number.
    auto first = [&](std::initializer_list<NameBits> group) -> uint32_t {
        for (const auto& g : group)
            if (on(s, g.name)) return g.bits;
        return 0;
    };
    auto rounds = [&](const char* r8, const char* r12, const char* r16) {
        if (on(s, r8)) return 1;
        if (on(s, r12)) return 2;
        if (on(s, r16)) return 3;
        return previousRound;
    };

    RuleRead r;
    r.roundIndex = previousRound;
    // This box sits on the tail panel and is read for both variants. It uses the top bit of the
    // word, so the rule must stay unsigned.
    if (on(tail, "CheckBox_shaoren")) r.rule |= 0x80000000u;
    if (!luan) {
        r.rule |= 0x2 | 0x1000000;
        r.roundIndex = rounds("CheckBox_jushu8", "CheckBox_jushu12", "CheckBox_jushu16");
        r.rule |= first({{"CheckBox_ding1", 0x4000}, {"CheckBox_ding2", 0x2000}, {"CheckBox_ding3", 0x1000},
                         {"CheckBox_dingno", 0x800}});
        r.rule |= first({{"CheckBox_fen1", 0x100}, {"CheckBox_fen2", 0x200}, {"CheckBox_fen3", 0x400}});
        // These boxes are independent, so several bits can be set at once, while each group above
        // gives at most one value.
        for (const NameBits& t : {NameBits{"CheckBox_qiuren", 0x200000}, NameBits{"CheckBox_gangkai", 0x100000},
                                  NameBits{"CheckBox_peng", 0x8000000}, NameBits{"CheckBox_qidui", 0x10000000},
                                  NameBits{"CheckBox_liangfang", 0x20000000}, NameBits{"CheckBox_liangno", 0x4000000},
                                  NameBits{"CheckBox_baopei", 0x40000000}})
            if (on(s, t.name)) r.rule |= t.bits;
    } else {
        r.rule |= 0x4;
        r.roundIndex = rounds("CheckBox_ju8", "CheckBox_ju12", "CheckBox_ju16");
        r.rule |= first({{"CheckBox_difen1", 0x100}, {"CheckBox_difen2", 0x200}, {"CheckBox_difen3", 0x400}});
    }
    if (on(s, "CheckBox_ip")) r.option = 1;
    if (on(s, "CheckBox_quemen") && typeIndex == kYangxin3) r.rule |= 0x10;
    return r;
}

// No round box ticked also gives 2.
int numberedCostUnit(const Selection& s) { return on(s, 1) ? 1 : 2; }

int yangxinCostUnit(bool luan, const Selection& s) { return on(s, luan ? "CheckBox_ju8" : "CheckBox_jushu8") ? 1 : 2; }

// Unit 2 with three seats shows 2 for payment type 1 and 6 for the others, including type 2, for
// which GetNeedZuan returns 0.
int costLabel(int unit, int seats, int payType) { return payType == 1 ? unit : unit * seats; }

int GetNeedZuan(int kindId, int m, int payType)
{
    if (payType == 2) return 0;
    int unit = 1;
    // First the price of one seat by kind and round index m. The same m is priced differently: 0
    // costs 1 for the mahjong kinds but 2 for 415 and 417, and kind 226 grows with m, so m = 3
    // costs 4.
    switch (kindId) {
    case 360: case 361: case 362: case 364: case 365: case 366: case 367:
        unit = (m == 2 || m == 3) ? 2 : 1;
        break;
    case 415: case 417:
        unit = m == 1 ? 1 : 2;
        break;
    case 217: case 251: case 253:
        unit = m == 1 ? 2 : m == 2 ? 3 : 1;
        break;
    case 226:
        unit = m + 1;
        break;
    case 28:
        unit = m == 1 ? 2 : 1;
        break;
    case 211:
        unit = m == 2 ? 2 : 1;
        break;
    case 26:
        unit = m == 1 ? 2 : 1;
        break;
    default:
        break;
    }
    if (payType == 1) return unit;
    int seats = 4;
    // Payment type 1 has already returned with one seat's price; the others pay for the whole
    // table. Kind 365 with m = 2 needs 2 x 3 = 6, kind 226 with m = 3 needs 4 x 5 = 20. Kinds not
    // listed keep four seats.
    switch (kindId) {
    case 226: case 26: seats = 5; break;
    case 28: case 211: case 253: case 365: case 367: case 415: case 417: seats = 3; break;
    case 364: case 366: seats = 2; break;
    default: break;
    }
    return unit * seats;
}

CMD_GR_Create_Private makeCreateRecord(int roundIndex, int typeIndex, int payType, uint8_t option, uint32_t rule)
{
    // Only the low byte of each number is stored, so -1 would become 255 and 256 would become 0.
    return records::MakeCreatePrivate(static_cast<uint8_t>(roundIndex & 0xFF), static_cast<uint8_t>(typeIndex & 0xFF),
                                      static_cast<uint8_t>(payType & 0xFF), option, rule);
}

}  // namespace hall
