/*
 * Runs the functions that turn ticked creation boxes into a rule word, a round index and an option
 * byte, then those that price the room and encode it. Tables of cases feed a selection to a reader
 * and compare the three results; most rows tick one box, so a failing row points at one bit.
 * Expected words are written as the game's fixed base ORed with what the box adds. Later tests
 * check that two ways of computing a price agree and fix the byte layout of the create record. No
 * scene or server takes part.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "hall/CreateRules.h"
#include "kit/records/CMD_Private.h"

namespace {

using hall::boxes;
using hall::selectionOf;

// One row for the readers whose boxes are known by number. The text in what is printed on failure.
// typeIndex reaches only the Huangshi readers, where it decides whether the three-seat box counts;
// the Daye rows fill it with 6, but their readers take no type index.
struct NumberedCase {
    const char* what;
    std::set<std::string> ticked;
    int typeIndex;
    uint32_t rule;
    int round;
    uint8_t option;
};

// previous round index 7 marks "no round box ticked".
constexpr int kPrev = 7;

// Boxes 4, 5 and 6 each set two bits at once here, unlike the Hongzhong reader, which needs a
// second box for the lower bit. The row with everything ticked shows that the parts only add up:
// 0x4 | 0x1100 | 0x40000 | 0x300000 | 0x10 is 0x341114, with round 2 from box 2 and option 1 from
// box 11.
TEST(HuangshiRules, FacaiBoxesSetTheirBits)
{
    // Box 12 depends on the seats as well as on its tick: 0x10 appears with kHuangshi3 and is
    // dropped with two or four seats. Box 11 leaves the rule at 0x4 and shows up in the option
    // byte alone.
    const std::vector<NumberedCase> cases = {
        {"base only", {}, hall::kHuangshi4, 0x4, kPrev, 0},
        {"round 1", boxes({1}), 0, 0x4, 1, 0},
        {"round 2", boxes({2}), 0, 0x4, 2, 0},
        {"round 3", boxes({3}), 0, 0x4, 3, 0},
        {"box 4", boxes({4}), 0, 0x4 | 0x4040, kPrev, 0},
        {"box 5", boxes({5}), 0, 0x4 | 0x1100, kPrev, 0},
        {"box 6", boxes({6}), 0, 0x4 | 0x2080, kPrev, 0},
        {"box 7", boxes({7}), 0, 0x4 | 0x20000, kPrev, 0},
        {"box 8", boxes({8}), 0, 0x4 | 0x40000, kPrev, 0},
        {"box 13", boxes({13}), 1, 0x4 | 0x8000000, kPrev, 0},
        {"box 14", boxes({14}), 1, 0x4 | 0x4000000, kPrev, 0},
        {"box 9", boxes({9}), 0, 0x4 | 0x100000, kPrev, 0},
        {"box 10", boxes({10}), 0, 0x4 | 0x200000, kPrev, 0},
        {"box 11 is the option byte", boxes({11}), 0, 0x4, kPrev, 1},
        {"box 12 with three seats", boxes({12}), hall::kHuangshi3, 0x4 | 0x10, kPrev, 0},
        {"box 12 with four seats", boxes({12}), hall::kHuangshi4, 0x4, kPrev, 0},
        {"box 12 with two seats", boxes({12}), hall::kHuangshi2, 0x4, kPrev, 0},
        {"all together", boxes({2, 5, 8, 9, 10, 11, 12}), hall::kHuangshi3, 0x4 | 0x1100 | 0x40000 | 0x300000 | 0x10, 2, 1},
    };
    for (const auto& c : cases) {
        // kPrev goes in as the previous round index. It lies outside the 1 to 3 that the round
        // boxes give, so a reader that fell back to a default instead of keeping the previous
        // value would be noticed.
        auto r = hall::readFacai(selectionOf(c.ticked), c.typeIndex, kPrev);
        EXPECT_EQ(r.rule, c.rule) << c.what;
        EXPECT_EQ(r.roundIndex, c.round) << c.what;
        EXPECT_EQ(r.option, c.option) << c.what;
    }
}

// Boxes 4, 5 and 6 choose the high bit, and box 11 or 12 chooses which low bit joins it. With box
// 12 the low bit is twice that of box 11: box 4 gives 0x4040 with 11 and 0x4080 with 12. The low
// bit alone does not name the pair, since 0x80 comes from 4 with 12 and also from 5 with 11.
TEST(HuangshiRules, HongzhongBoxesSetTheirBitsAndThePointPairsCombine)
{
    // The numbering differs from the Facai reader even where the bits agree. Box 5 leads to 0x2000
    // and box 6 to 0x1000 here, the other way round there, and the three-seat box is 14 instead of
    // 12. Rows cannot be copied from one table to the other without checking the numbers.
    const std::vector<NumberedCase> cases = {
        {"base only", {}, 0, 0x2, kPrev, 0},
        {"round 1", boxes({1}), 0, 0x2, 1, 0},
        {"round 3", boxes({3}), 0, 0x2, 3, 0},
        {"4 with 11", boxes({4, 11}), 0, 0x2 | 0x4040, kPrev, 0},
        {"4 with 12", boxes({4, 12}), 0, 0x2 | 0x4080, kPrev, 0},
        {"5 with 11", boxes({5, 11}), 0, 0x2 | 0x2080, kPrev, 0},
        {"5 with 12", boxes({5, 12}), 0, 0x2 | 0x2100, kPrev, 0},
        {"6 with 11", boxes({6, 11}), 0, 0x2 | 0x1100, kPrev, 0},
        {"6 with 12", boxes({6, 12}), 0, 0x2 | 0x1200, kPrev, 0},
        {"box 7", boxes({7}), 0, 0x2 | 0x10000, kPrev, 0},
        {"box 8", boxes({8}), 0, 0x2 | 0x20000, kPrev, 0},
        {"box 15", boxes({15}), 1, 0x2 | 0x8000000, kPrev, 0},
        {"box 16", boxes({16}), 1, 0x2 | 0x4000000, kPrev, 0},
        {"box 9", boxes({9}), 0, 0x2 | 0x100000, kPrev, 0},
        {"box 10", boxes({10}), 0, 0x2 | 0x200000, kPrev, 0},
        {"box 13 is the option byte", boxes({13}), 0, 0x2, kPrev, 1},
        {"box 14 with three seats", boxes({14}), hall::kHuangshi3, 0x2 | 0x10, kPrev, 0},
        {"box 14 with two seats", boxes({14}), hall::kHuangshi2, 0x2, kPrev, 0},
    };
    for (const auto& c : cases) {
        auto r = hall::readHongzhong(selectionOf(c.ticked), c.typeIndex, kPrev);
        EXPECT_EQ(r.rule, c.rule) << c.what;
        EXPECT_EQ(r.roundIndex, c.round) << c.what;
        EXPECT_EQ(r.option, c.option) << c.what;
    }
}

TEST(DayeRules, BothTypesSetTheirBits)
{
    // 0x300008 is present whatever is ticked. Box 4 adds 0x400000 to it, which makes 0x700008, and
    // box 5 adds 0x800000, which makes 0xB00008. Box 10 must leave the word unchanged.
    const std::vector<NumberedCase> type0 = {
        {"neither 4 nor 5", {}, 6, 0x4 | 0x300008, kPrev, 0},
        {"round 2", boxes({2}), 6, 0x4 | 0x300008, 2, 0},
        {"box 4", boxes({4}), 6, 0x4 | 0x700008, kPrev, 0},
        {"box 5", boxes({5}), 6, 0x4 | 0xB00008, kPrev, 0},
        {"box 6", boxes({6}), 6, 0x4 | 0x300008 | 0x100, kPrev, 0},
        {"box 7", boxes({7}), 6, 0x4 | 0x300008 | 0x200, kPrev, 0},
        {"box 8", boxes({8}), 6, 0x4 | 0x300008 | 0x400, kPrev, 0},
        {"box 9 is the option byte", boxes({9}), 6, 0x4 | 0x300008, kPrev, 1},
        {"box 10 puts nothing in", boxes({10}), 6, 0x4 | 0x300008, kPrev, 0},
    };
    for (const auto& c : type0) {
        auto r = hall::readDaye0(selectionOf(c.ticked), kPrev);
        EXPECT_EQ(r.rule, c.rule) << "type 0: " << c.what;
        EXPECT_EQ(r.roundIndex, c.round) << "type 0: " << c.what;
        EXPECT_EQ(r.option, c.option) << "type 0: " << c.what;
    }
    // The base is 0x14 instead of type 0's word. Boxes 6, 7 and 8 pair with 9 or 10 by the same
    // doubling as in the Hongzhong table: 7 gives 0x2080 with 9 and 0x2100 with 10. Box 14 adds
    // nothing.
    const std::vector<NumberedCase> type1 = {
        {"base only", {}, 6, 0x14, kPrev, 0},
        {"round 3", boxes({3}), 6, 0x14, 3, 0},
        {"box 4", boxes({4}), 6, 0x14 | 0x20000, kPrev, 0},
        {"box 5", boxes({5}), 6, 0x14 | 0x40000, kPrev, 0},
        {"6 with 9", boxes({6, 9}), 6, 0x14 | 0x1100, kPrev, 0},
        {"6 with 10", boxes({6, 10}), 6, 0x14 | 0x1200, kPrev, 0},
        {"7 with 9", boxes({7, 9}), 6, 0x14 | 0x2080, kPrev, 0},
        {"7 with 10", boxes({7, 10}), 6, 0x14 | 0x2100, kPrev, 0},
        {"8 with 9", boxes({8, 9}), 6, 0x14 | 0x4040, kPrev, 0},
        {"8 with 10", boxes({8, 10}), 6, 0x14 | 0x4080, kPrev, 0},
        {"box 11", boxes({11}), 6, 0x14 | 0x100000, kPrev, 0},
        {"box 12", boxes({12}), 6, 0x14 | 0x200000, kPrev, 0},
        {"box 13 is the option byte", boxes({13}), 6, 0x14, kPrev, 1},
        {"box 14 puts nothing in", boxes({14}), 6, 0x14, kPrev, 0},
    };
    for (const auto& c : type1) {
        auto r = hall::readDaye1(selectionOf(c.ticked), kPrev);
        EXPECT_EQ(r.rule, c.rule) << "type 1: " << c.what;
        EXPECT_EQ(r.roundIndex, c.round) << "type 1: " << c.what;
        EXPECT_EQ(r.option, c.option) << "type 1: " << c.what;
    }
}

// These readers find boxes by name, in two separate selections: the variant's own panel and a
// tail. The flag luan chooses which names and which base word apply, so one list covers both
// variants.
TEST(YangxinRules, EveryOptionOfBothVariants)
{
    // Rows carry no description, and a failure prints the row's position counted from 0. A row put
    // in the middle shifts the number of every later one.
    struct Case {
        bool luan;
        std::set<std::string> panel;
        std::set<std::string> tail;
        int typeIndex;
        uint32_t rule;
        int round;
        uint8_t option;
    };
    // Base word of the rows with luan false, 0x1000002. The rows with luan true start from 0x4
    // instead and share none of these bits.
    constexpr uint32_t k258 = 0x2 | 0x1000000;
    // CheckBox_quemen adds 0x10 with three seats only, in both variants. From the tail,
    // CheckBox_shaoren sets the top bit, 0x80000000, while CheckBox_zhongtu changes nothing. The
    // last row ticks names of the other variant and expects the bare 0x4 with the previous round
    // kept.
    const std::vector<Case> cases = {
        {false, {}, {}, 3, k258, kPrev, 0},  // no cap box: the variant bits only
        {false, {"CheckBox_jushu8"}, {}, 3, k258, 1, 0},
        {false, {"CheckBox_jushu12"}, {}, 3, k258, 2, 0},
        {false, {"CheckBox_jushu16"}, {}, 3, k258, 3, 0},
        {false, {"CheckBox_ding1"}, {}, 3, k258 | 0x4000, kPrev, 0},
        {false, {"CheckBox_ding2"}, {}, 3, k258 | 0x2000, kPrev, 0},
        {false, {"CheckBox_ding3"}, {}, 3, k258 | 0x1000, kPrev, 0},
        {false, {"CheckBox_dingno"}, {}, 3, k258 | 0x800, kPrev, 0},
        {false, {"CheckBox_fen1"}, {}, 3, k258 | 0x100, kPrev, 0},
        {false, {"CheckBox_fen2"}, {}, 3, k258 | 0x200, kPrev, 0},
        {false, {"CheckBox_fen3"}, {}, 3, k258 | 0x400, kPrev, 0},
        {false, {"CheckBox_qiuren"}, {}, 3, k258 | 0x200000, kPrev, 0},
        {false, {"CheckBox_gangkai"}, {}, 3, k258 | 0x100000, kPrev, 0},
        {false, {"CheckBox_peng"}, {}, 3, k258 | 0x8000000, kPrev, 0},
        {false, {"CheckBox_qidui"}, {}, 3, k258 | 0x10000000, kPrev, 0},
        {false, {"CheckBox_liangfang"}, {}, 3, k258 | 0x20000000, kPrev, 0},
        {false, {"CheckBox_liangno"}, {}, 3, k258 | 0x4000000, kPrev, 0},
        {false, {"CheckBox_baopei"}, {}, 3, k258 | 0x40000000, kPrev, 0},
        {false, {"CheckBox_ip"}, {}, 3, k258, kPrev, 1},
        {false, {"CheckBox_quemen"}, {}, hall::kYangxin3, k258 | 0x10, kPrev, 0},
        {false, {"CheckBox_quemen"}, {}, hall::kYangxin4, k258, kPrev, 0},
        {false, {}, {"CheckBox_shaoren"}, 3, k258 | 0x80000000u, kPrev, 0},
        {false, {}, {"CheckBox_zhongtu"}, 3, k258, kPrev, 0},
        {true, {}, {}, 3, 0x4, kPrev, 0},
        {true, {"CheckBox_ju8"}, {}, 3, 0x4, 1, 0},
        {true, {"CheckBox_ju12"}, {}, 3, 0x4, 2, 0},
        {true, {"CheckBox_ju16"}, {}, 3, 0x4, 3, 0},
        {true, {"CheckBox_difen1"}, {}, 3, 0x4 | 0x100, kPrev, 0},
        {true, {"CheckBox_difen2"}, {}, 3, 0x4 | 0x200, kPrev, 0},
        {true, {"CheckBox_difen3"}, {}, 3, 0x4 | 0x400, kPrev, 0},
        {true, {"CheckBox_ip"}, {}, 3, 0x4, kPrev, 1},
        {true, {"CheckBox_quemen"}, {}, hall::kYangxin3, 0x4 | 0x10, kPrev, 0},
        {true, {"CheckBox_quemen"}, {}, hall::kYangxin2, 0x4, kPrev, 0},
        {true, {}, {"CheckBox_shaoren"}, 5, 0x4 | 0x80000000u, kPrev, 0},
        // Boxes of the other variant do not count.
        {true, {"CheckBox_qidui", "CheckBox_jushu16"}, {}, 3, 0x4, kPrev, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        auto r = hall::readYangxin(c.luan, selectionOf(c.panel), selectionOf(c.tail), c.typeIndex, kPrev);
        EXPECT_EQ(r.rule, c.rule) << "case " << i;
        EXPECT_EQ(r.roundIndex, c.round) << "case " << i;
        EXPECT_EQ(r.option, c.option) << "case " << i;
    }
}

// The position of a players box is not the type index. For Huangshi the second and third positions
// cross: position 1 gives index 2, which is kind 365 with three seats, and position 2 gives index
// 1, which is kind 364 with two. Yangxin keeps its order and starts at 3.
TEST(MahjongTypes, PlayersBoxesGiveTypeIndexKindAndSeats)
{
    struct Case {
        int index, kind, seats;
    };
    EXPECT_EQ(hall::huangshiTypeIndex(0), 0);
    EXPECT_EQ(hall::huangshiTypeIndex(1), 2);
    EXPECT_EQ(hall::huangshiTypeIndex(2), 1);
    EXPECT_EQ(hall::yangxinTypeIndex(0), 3);
    EXPECT_EQ(hall::yangxinTypeIndex(1), 4);
    EXPECT_EQ(hall::yangxinTypeIndex(2), 5);
    // Indexes outside 0 to 6 are covered on both sides, by 7 and -1: the kind is then 0 and the
    // seats are 4.
    const std::vector<Case> cases = {{0, 360, 4}, {1, 364, 2}, {2, 365, 3}, {3, 362, 4},
                                     {4, 367, 3}, {5, 366, 2}, {6, 361, 4}, {7, 0, 4}, {-1, 0, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(hall::mahjongKind(c.index), c.kind) << c.index;
        EXPECT_EQ(hall::mahjongSeats(c.index), c.seats) << c.index;
    }
}

// The unit is the price of one seat for the chosen rounds. Pay types 0 and 3 cost the unit times
// the seats, type 1 costs the unit, and type 2 costs nothing. Kind 217 at round index 2 has unit 3
// and four seats, hence 12, 3, 0 and 12 for types 0 to 3.
TEST(DiamondCost, EveryKindRoundCountAndPayType)
{
    struct Kind {
        int kind;
        std::array<int, 4> unitByRound;  // round-count index 0..3
        int seats;
    };
    // The position of a price depends on how a game counts its rounds. The mahjong and zipai
    // readers give indexes from 1, the poker ones from 0, so index 0 is a real choice for 217 but
    // not for 360 or 415. Those entries are fixed here all the same: 415 costs 2 at index 0 and 1
    // at index 1.
    const std::vector<Kind> kinds = {
        {360, {1, 1, 2, 2}, 4}, {361, {1, 1, 2, 2}, 4}, {362, {1, 1, 2, 2}, 4}, {364, {1, 1, 2, 2}, 2},
        {365, {1, 1, 2, 2}, 3}, {366, {1, 1, 2, 2}, 2}, {367, {1, 1, 2, 2}, 3}, {415, {2, 1, 2, 2}, 3},
        {417, {2, 1, 2, 2}, 3}, {217, {1, 2, 3, 1}, 4}, {251, {1, 2, 3, 1}, 4}, {253, {1, 2, 3, 1}, 3},
        {226, {1, 2, 3, 4}, 5}, {28, {1, 2, 1, 1}, 3},  {211, {1, 1, 2, 1}, 3},
    };
    for (const auto& k : kinds)
        for (int m = 0; m < 4; ++m) {
            const int unit = k.unitByRound[size_t(m)];
            EXPECT_EQ(hall::GetNeedZuan(k.kind, m, 0), unit * k.seats) << k.kind << " m" << m;
            EXPECT_EQ(hall::GetNeedZuan(k.kind, m, 1), unit) << k.kind << " m" << m;
            EXPECT_EQ(hall::GetNeedZuan(k.kind, m, 2), 0) << k.kind << " m" << m;
            EXPECT_EQ(hall::GetNeedZuan(k.kind, m, 3), unit * k.seats) << k.kind << " m" << m;
        }
}

// The panel's label and the amount needed for creating come from different functions, and a player
// must not be shown one price and be held to another. For index 2 and box 3 both must give 6 under
// pay type 0: unit 2 for three seats of kind 365.
TEST(DiamondCost, MahjongLabelEqualsTheNeedForEveryVariantAndRoundBox)
{
    for (int index = 0; index <= 6; ++index)
        for (int box = 1; box <= 3; ++box)
            for (int pay : {0, 1, 3}) {
                const int unit = hall::numberedCostUnit(selectionOf(boxes({box})));
                EXPECT_EQ(hall::costLabel(unit, hall::mahjongSeats(index), pay),
                          hall::GetNeedZuan(hall::mahjongKind(index), box, pay))
                    << "index " << index << " box " << box << " pay " << pay;
            }
    // The flag also serves as the row number of names, false being 0 and true 1, so the rows must
    // stay in that order.
    for (bool luan : {false, true}) {
        const char* names[2][3] = {{"CheckBox_jushu8", "CheckBox_jushu12", "CheckBox_jushu16"},
                                   {"CheckBox_ju8", "CheckBox_ju12", "CheckBox_ju16"}};
        for (int box = 0; box < 3; ++box) {
            const int unit = hall::yangxinCostUnit(luan, selectionOf({names[luan][box]}));
            // Kind 367 has three seats, hence the factor 3. The loop counts boxes from 0 while the
            // round index starts at 1, hence box + 1: the 12-round box is index 2, unit 2, price
            // 6.
            EXPECT_EQ(unit * 3, hall::GetNeedZuan(367, box + 1, 0)) << luan << box;
        }
    }
}

// The four small arguments land in bytes 1 to 4 in call order, and the rule follows at byte 6,
// lowest byte first, so 0x8D00C054 is stored as 54 C0 00 8D. Byte 5 stays zero between them. A
// 32-bit field at offset 6 is not where natural alignment would put it, so the layout cannot be
// left to an ordinary struct.
TEST(CreateRecord, GoldenBytes)
{
    const auto bytes = records::EncodeCreatePrivate(hall::makeCreateRecord(2, 5, 3, 1, 0x8D00C054u));
    // Starts all zero, so the comparison also requires byte 0, byte 5 and bytes 10 to 41 to be
    // zero.
    std::array<uint8_t, 42> want{};
    want[1] = 2;
    want[2] = 5;
    want[3] = 3;
    want[4] = 1;
    want[6] = 0x54;
    want[7] = 0xC0;
    want[8] = 0x00;
    want[9] = 0x8D;
    EXPECT_EQ(bytes, want);
    // Create for others keeps the first ten bytes.
    const auto others = records::EncodeCreateForOthers(hall::makeCreateRecord(2, 5, 2, 1, 0x8D00C054u));
    const std::array<uint8_t, 10> head = {0, 2, 5, 2, 1, 0, 0x54, 0xC0, 0x00, 0x8D};
    EXPECT_EQ(others, head);
}

}  // namespace
