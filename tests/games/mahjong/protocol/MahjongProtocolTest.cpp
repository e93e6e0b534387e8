// The records are built here byte by byte from their documented offsets, never from the structs, so
// a layout mistake in the decoders fails instead of being mirrored.
#include "games/mahjong/protocol/QXMJProtocol.h"
#include "tests/games/mahjong/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace QXMJ;
using qxtest::Bytes;

namespace {

// Accepts whatever has begin() and end(), so the decoders' tile lists compare with plain vectors
// by length as well as by content.
std::vector<uint8_t> Tiles(const auto& list) { return std::vector<uint8_t>(list.begin(), list.end()); }

TEST(MahjongProtocol, EveryRecordOfTheWrongSizeIsRefused)
{
    // One byte short and one byte long of each record, and the sizes a confused server sends.
    struct Case {
        std::size_t size;
        // The lambdas below capture nothing and so convert to this plain function pointer. They
        // also reduce the decoders to one result type, as some return an optional and others a
        // bool.
        bool (*decode)(const uint8_t*, std::size_t);
    };
    const Case cases[] = {
        {71, [](const uint8_t* d, std::size_t n) { return DecodeGameStart(d, n, 4, 0).has_value(); }},
        {3, [](const uint8_t* d, std::size_t n) { return DecodeOutCard(d, n, 4).has_value(); }},
        {17, [](const uint8_t* d, std::size_t n) { return DecodeSendCard(d, n, 4).has_value(); }},
        {7, [](const uint8_t* d, std::size_t n) { return DecodeOperateNotify(d, n).has_value(); }},
        {10, [](const uint8_t* d, std::size_t n) { return DecodeOperateResult(d, n, 4).has_value(); }},
        {466, [](const uint8_t* d, std::size_t n) { return DecodeGameEnd(d, n, 4).has_value(); }},
        {3, [](const uint8_t* d, std::size_t n) { return DecodeTrustee(d, n, 4).has_value(); }},
        {19, [](const uint8_t* d, std::size_t n) { return DecodeChiHu(d, n, 4).has_value(); }},
        {35, [](const uint8_t* d, std::size_t n) { return DecodeGangScore(d, n); }},
        {21, [](const uint8_t* d, std::size_t n) { return DecodeXiaoHu(d, n, 4).has_value(); }},
        {15, [](const uint8_t* d, std::size_t n) { return DecodeTingTest(d, n).has_value(); }},
        {35, [](const uint8_t* d, std::size_t n) { return DecodeTingResult(d, n).has_value(); }},
        {16, [](const uint8_t* d, std::size_t n) { return DecodeGangNotify(d, n, 4).has_value(); }},
        {1, [](const uint8_t* d, std::size_t n) { return DecodeSetCardResult(d, n).has_value(); }},
        {21, [](const uint8_t* d, std::size_t n) { return DecodeTianHu(d, n, 4).has_value(); }},
        {1, [](const uint8_t* d, std::size_t n) { return DecodeLaiziNotify(d, n).has_value(); }},
        {490, [](const uint8_t* d, std::size_t n) { return DecodeTingPaiData(d, n).has_value(); }},
        {5, [](const uint8_t* d, std::size_t n) { return DecodeAgreeStart(d, n, 4).has_value(); }},
        {14, [](const uint8_t* d, std::size_t n) { return DecodeStatusFree(d, n); }},
        {529, [](const uint8_t* d, std::size_t n) { return DecodeStatusPlay(d, n, 4).has_value(); }},
    };
    // 600 zero bytes cover the longest length tried, 529 + 1, so a decoder that wrongly accepted
    // the long record would still read inside the buffer.
    std::vector<uint8_t> buf(600, 0);
    for (const Case& c : cases) {
        // A record of zeros with the right size must decode: the size decides here, not the
        // content.
        EXPECT_TRUE(c.decode(buf.data(), c.size)) << c.size;
        EXPECT_FALSE(c.decode(buf.data(), c.size - 1)) << c.size;
        EXPECT_FALSE(c.decode(buf.data(), c.size + 1)) << c.size;
        // A null pointer is refused even when the size is right.
        EXPECT_FALSE(c.decode(nullptr, c.size)) << c.size;
    }
    // The two start records a server of another version would send.
    EXPECT_FALSE(DecodeGameStart(buf.data(), 70, 4, 0));
    EXPECT_FALSE(DecodeGameStart(buf.data(), 72, 4, 0));
}

TEST(MahjongProtocol, GameStartKeepsOnlyTheLocalRow)
{
    Bytes b(71);
    b.u8(0, 3).u8(1, 4).u16(2, 0).u16(4, 0).u32(6, WIK_LIANG);
    // The row has 14 slots and the last holds 0, which is no tile, so 13 tiles are expected.
    b.row(10, {0x01, 0x01, 0x01, 0x11, 0x11, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x27, 0x05, 0x00});
    b.row(10 + 14 * 2, {0x33, 0x33});  // a leaky server's row for chair 2
    b.u8(66, 68).u8(67, 1).u8(68, 0x04).u8(69, 0x05).u8(70, 0);
    auto g = DecodeGameStart(b.data(), b.size(), 4, 0);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->dice[0], 3);
    EXPECT_EQ(g->dice[1], 4);
    EXPECT_EQ(g->banker, 0);
    EXPECT_TRUE(g->liangOffered);
    EXPECT_EQ(Tiles(g->ownTiles),
              (std::vector<uint8_t>{0x01, 0x01, 0x01, 0x11, 0x11, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x27, 0x05}));
    EXPECT_EQ(g->wallLeft, 68);
    EXPECT_TRUE(g->discardLocked);
    EXPECT_EQ(g->pizi, 0x04);
    EXPECT_EQ(g->laizi, 0x05);
    EXPECT_FALSE(g->laiziLater);

    // The same bytes seen from chair 2 give that row; from a chair the kind does not seat, none.
    EXPECT_EQ(Tiles(DecodeGameStart(b.data(), b.size(), 4, 2)->ownTiles), (std::vector<uint8_t>{0x33, 0x33}));
    // With two seats, chair 2 is out of range and gets no tiles although its row is filled; the
    // record itself still decodes.
    EXPECT_TRUE(DecodeGameStart(b.data(), b.size(), 2, 2)->ownTiles.empty());
}

TEST(MahjongProtocol, ChairsOutsideTheKindsSeatsAreNobody)
{
    struct Case {
        uint16_t chair;
        int seats;
        uint16_t expect;
    };
    // Valid chairs run from 0 to seats - 1, so chair 2 is a player at a table of three and nobody
    // at a table of two.
    const Case cases[] = {
        {0, 4, 0}, {3, 4, 3}, {4, 4, kInvalidChair}, {2, 3, 2}, {3, 3, kInvalidChair},
        {1, 2, 1}, {2, 2, kInvalidChair}, {0xFFFF, 4, kInvalidChair}, {0x8000, 4, kInvalidChair},
    };
    for (const Case& c : cases) {
        Bytes b(17);
        b.u8(0, 0x29).u16(5, c.chair);
        auto s = DecodeSendCard(b.data(), b.size(), c.seats);
        // A chair out of range does not refuse the record; just the chair field turns into
        // kInvalidChair.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->chair, c.expect) << c.chair << " of " << c.seats;
    }
}

TEST(MahjongProtocol, CountsAreClampedToTheirArrays)
{
    Bytes end(466);
    end.u8(0, 200);                 // hand count past 14
    end.row(4, {0x01, 0x02, 0x03}); // only three real tiles, the rest zero
    end.u8(322, 5);                 // a fifth meld
    // Fills the four meld slots at 326, 334, 342 and 350, so the count of 5 asks for one more than
    // there is room for.
    for (int i = 0; i < 4; ++i) end.u32(326 + i * 8, WIK_PENG).u8(326 + i * 8 + 4, 0x11).u16(326 + i * 8 + 6, 9);
    end.u16(60, 0xFFFF).u16(62, 1);
    auto e = DecodeGameEnd(end.data(), end.size(), 4);
    ASSERT_TRUE(e);
    // Two limits act in turn: the count of 200 is cut to the 14 slots, and the empty slots among
    // them are left out, which leaves three.
    EXPECT_EQ(Tiles(e->seats[0].hand), (std::vector<uint8_t>{0x01, 0x02, 0x03}));
    EXPECT_EQ(e->seats[0].weaves.count, 4);
    EXPECT_EQ(e->seats[0].weaves.items[0].provider, kInvalidChair);  // chair 9 is nobody

    Bytes send(17);
    send.u8(15, 200);  // candidate count past the eight slots
    for (int i = 0; i < 8; ++i) send.u8(7 + i, uint8_t(0x01 + i));
    EXPECT_EQ(DecodeSendCard(send.data(), send.size(), 4)->gangs.count, 8);

    Bytes play(529);
    // The four counts of the snapshot, for discards, hand, waits and melds, are all set past their
    // arrays.
    play.u8(39, 255).u8(283, 255).u8(299, 255).u8(334, 5);
    // Here the arrays are filled to the last slot with real tiles, so the expected 60, 14 and 34
    // come from the clamp and not from skipped empty slots.
    for (int i = 0; i < 60; ++i) play.u8(43 + i, 0x21);
    for (int i = 0; i < 14; ++i) play.u8(284 + i, 0x31);
    for (int i = 0; i < 34; ++i) play.u8(300 + i, 0x09);
    auto p = DecodeStatusPlay(play.data(), play.size(), 4);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->discards[0].count, 60);
    EXPECT_EQ(p->hand.count, 14);
    EXPECT_EQ(p->waits.count, 34);
    // The meld slots were never written, so this checks the clamp on the count alone.
    EXPECT_EQ(p->weaves[0].count, 4);
}

TEST(MahjongProtocol, BytesThatAreNoTileReadAsNoTile)
{
    Bytes b(3);
    b.u16(0, 1).u8(2, 0x3A);
    // 0x3A is not a tile, so it reads as 0 while the discard record is still accepted.
    EXPECT_EQ(DecodeOutCard(b.data(), b.size(), 4)->tile, 0);
    Bytes t(15);
    t.u8(0, 3).row(1, {0x01, 0x4F, 0x09});
    // In a list the bad byte 0x4F is dropped and the 0x09 behind it moves up, so three listed
    // bytes give two tiles.
    EXPECT_EQ(Tiles(*DecodeTingTest(t.data(), t.size())), (std::vector<uint8_t>{0x01, 0x09}));
}

TEST(MahjongProtocol, TianHuCandidatesAreTheLeadingTilesAndAFullRowOffersNone)
{
    Bytes some(21);
    // No count is stored for these candidates: reading stops at the first 0, so the 0x11 behind
    // the gap is not taken.
    some.u8(0, 0x05).u32(1, WIK_GANG).u16(5, 1).row(7, {0x05, 0x35, 0x00, 0x11});
    auto t = DecodeTianHu(some.data(), some.size(), 4);
    ASSERT_TRUE(t);
    EXPECT_EQ(Tiles(t->gangs), (std::vector<uint8_t>{0x05, 0x35}));
    EXPECT_EQ(t->chair, 1);

    Bytes full(21);
    // Bytes 7 to 20 all hold a tile, so no 0 ends the list, and such a row has to give no
    // candidates instead of fourteen.
    for (int i = 0; i < 14; ++i) full.u8(7 + i, 0x01);
    EXPECT_TRUE(DecodeTianHu(full.data(), full.size(), 4)->gangs.empty());
}

TEST(MahjongProtocol, WhoLosesTheDiscardOfAnOperation)
{
    struct Case {
        uint32_t code;
        uint16_t chair, provider;
        bool takes;
    };
    // A discard is taken when the provider is a real chair other than the one operating and the
    // code is one chi, a peng or a gang. The code is compared as a whole: WIK_LEFT and WIK_CENTER
    // each take the tile, but both bits together do not.
    const Case cases[] = {
        {WIK_LEFT, 0, 1, true},         {WIK_CENTER, 0, 1, true},      {WIK_RIGHT, 0, 1, true},
        {WIK_PENG, 0, 1, true},         {WIK_GANG, 0, 1, true},        {WIK_GANG, 0, 0, false},
        {WIK_GANG_RESULT, 2, 1, true},  {WIK_SPECIAL_GANG, 2, 2, false}, {WIK_SINGLE_GANG, 0, 1, false},
        {WIK_LIANG, 0, 1, false},       {WIK_LEFT | WIK_CENTER, 0, 1, false},
        {WIK_PENG, 0, kInvalidChair, false},
    };
    for (const Case& c : cases) {
        OperateResult r;
        r.code = c.code;
        r.chair = c.chair;
        r.provider = c.provider;
        EXPECT_EQ(r.TakesDiscard(), c.takes) << std::hex << c.code << " " << c.chair << "<-" << c.provider;
    }
}

TEST(MahjongProtocol, OperateResultReadsTheLiangFlagOnlyForLiang)
{
    Bytes b(10);
    b.u16(0, 0).u16(2, 1).u32(4, WIK_PENG).u8(8, 0x11).u8(9, 1);
    EXPECT_FALSE(DecodeOperateResult(b.data(), b.size(), 4)->liangContinues);
    // Just the code is overwritten; byte 9 is still 1 from the first decode, so the changed result
    // is due to the code.
    b.u32(4, WIK_LIANG);
    EXPECT_TRUE(DecodeOperateResult(b.data(), b.size(), 4)->liangContinues);
}

TEST(MahjongProtocol, SelfDrawnNeedsAWin)
{
    Bytes b(466);
    // Provider fields are 2 bytes apart from 60 and win fields 4 bytes apart from 68. Provider 0
    // equals chair 0 here, so a test of the provider alone would wrongly report a self-drawn win.
    b.u16(60, 0).u32(68, 0);       // chair 0 lists itself but did not win
    b.u16(62, 1).u32(72, 0x02);    // chair 1 won on its own draw
    auto e = DecodeGameEnd(b.data(), b.size(), 4);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->seats[0].SelfDrawn(0));
    EXPECT_TRUE(e->seats[1].SelfDrawn(1));
}

TEST(MahjongProtocol, GameEndScoresAndGangCountsSitAtTheirOffsets)
{
    Bytes b(466);
    // Scores are 8-byte doubles from 180, so chair 2 sits at 196. The values chosen are exact in
    // binary, which allows the plain equality checks below.
    b.f64(180, 6.0).f64(188, 0.0).f64(196, -6.0).f64(204, 0.5);
    b.u32(220, 3);
    // Six groups of four bytes, one byte per chair, follow each other from 298. Each group gets
    // its own value from 1 to 6, so a swapped group or a wrong chair shows up as a wrong number.
    b.u8(298 + 1, 1).u8(302 + 2, 2).u8(306 + 3, 3).u8(310, 4).u8(314 + 1, 5).u8(318 + 2, 6);
    auto e = DecodeGameEnd(b.data(), b.size(), 4);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->seats[0].score, 6.0);
    EXPECT_EQ(e->seats[2].score, -6.0);
    EXPECT_EQ(e->seats[3].score, 0.5);
    EXPECT_EQ(e->capLevel, 3);
    EXPECT_EQ(e->seats[1].hongZhongGang, 1);
    EXPECT_EQ(e->seats[2].faCaiGang, 2);
    EXPECT_EQ(e->seats[3].piZiGang, 3);
    EXPECT_EQ(e->seats[0].laiZiGang, 4);
    EXPECT_EQ(e->seats[1].mingGang, 5);
    EXPECT_EQ(e->seats[2].anGang, 6);
}

TEST(MahjongProtocol, PlaySnapshotFieldsSitAtTheirOffsets)
{
    Bytes b(529);
    b.u16(8, 2).u16(10, 0xFFFF).u8(12, 0x04).u8(13, 0x05).u8(14, 0x29).u32(15, WIK_PENG).u32(19, 1);
    b.u8(23, 61).u16(36, 1).u8(38, 0x28);
    // Chair 1 has its discard count at 39 + 1 and its row 60 bytes after the first, at 103.
    b.u8(39 + 1, 2).row(43 + 60, {0x31, 0x34});
    // The hand count, 14 hand slots, the new tile, the wait count and the waits follow one another
    // from byte 283, so a wrong slot count would shift what comes after.
    b.u8(283, 3).row(284, {0x05, 0x12, 0x13}).u8(298, 0x13).u8(299, 1).u8(300, 0x29);
    b.u8(334, 1).u32(338, WIK_GANG).u8(342, 0x01).u8(343, 0).u16(344, 0);
    // Gang rows are 14 bytes per chair from 466, which puts chair 3 at 508. They have no count of
    // their own, and the two tiles set here are all that may come back.
    b.row(466 + 14 * 3, {0x35, 0x05});
    b.u8(526, 3).u8(527, 4);
    auto p = DecodeStatusPlay(b.data(), b.size(), 4);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->banker, 2);
    EXPECT_EQ(p->current, kInvalidChair);
    EXPECT_EQ(p->pizi, 0x04);
    EXPECT_EQ(p->laizi, 0x05);
    EXPECT_EQ(p->actionTile, 0x29);
    EXPECT_EQ(p->mask, WIK_PENG);
    EXPECT_TRUE(p->liangOffered);
    EXPECT_EQ(p->wallLeft, 61);
    EXPECT_EQ(p->lastDiscardChair, 1);
    EXPECT_EQ(p->lastDiscard, 0x28);
    EXPECT_EQ(Tiles(p->discards[1]), (std::vector<uint8_t>{0x31, 0x34}));
    EXPECT_EQ(Tiles(p->hand), (std::vector<uint8_t>{0x05, 0x12, 0x13}));
    EXPECT_EQ(p->newTile, 0x13);
    EXPECT_EQ(Tiles(p->waits), (std::vector<uint8_t>{0x29}));
    ASSERT_EQ(p->weaves[0].count, 1);
    EXPECT_EQ(p->weaves[0].items[0].kind, WIK_GANG);
    EXPECT_FALSE(p->weaves[0].items[0].open);
    EXPECT_EQ(Tiles(p->gangs[3]), (std::vector<uint8_t>{0x35, 0x05}));
    EXPECT_EQ(p->dice[1], 4);
}

TEST(MahjongProtocol, CommandsHaveTheirExactBytes)
{
    EXPECT_EQ(EncodeOutCard(0x29), (std::vector<uint8_t>{0x29}));
    // The code is written as four bytes, lowest first, and the tile as the fifth; the tile byte is
    // there even when it is 0.
    EXPECT_EQ(EncodeOperateCard(WIK_PENG, 0), (std::vector<uint8_t>{0x08, 0, 0, 0, 0}));
    EXPECT_EQ(EncodeOperateCard(WIK_GANG, 0x01), (std::vector<uint8_t>{0x10, 0, 0, 0, 0x01}));
    EXPECT_EQ(EncodeOperateCard(WIK_CHI_HU, 0), (std::vector<uint8_t>{0x40, 0, 0, 0, 0}));
    EXPECT_EQ(EncodeTrustee(), (std::vector<uint8_t>{0}));
    EXPECT_EQ(EncodeLiangPai(true), (std::vector<uint8_t>{1}));
    EXPECT_EQ(EncodeAgreeRuleStart(true, 3, false), (std::vector<uint8_t>{1, 3, 0}));
}

TEST(MahjongProtocol, SeatsOfEveryKind)
{
    // Kinds that are not known, such as 415 and 0, have no seats at all, and by the chair rule
    // above that leaves no valid chair.
    const std::pair<uint16_t, int> cases[] = {{360, 4}, {364, 2}, {365, 3}, {361, 4}, {362, 4},
                                              {366, 2}, {367, 3}, {415, 0}, {0, 0}};
    for (auto [kind, seats] : cases) EXPECT_EQ(SeatsOfKind(kind), seats) << kind;
}

}  // namespace
