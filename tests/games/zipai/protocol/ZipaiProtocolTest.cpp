// The zipai records read from bytes laid out at their documented offsets: sizes, chairs, counts and
// card bytes are checked before anything of them is used.
#include "games/zipai/protocol/PaoHuZiProtocol.h"

#include "tests/games/mahjong/support/RecordBytes.h"

#include <gtest/gtest.h>

using namespace PaoHuZi;
using qxtest::Bytes;

namespace {

// Each decoder must accept its one exact size and refuse a byte less, a byte more and a null
// pointer, so a record whose layout grows or shrinks fails here until its row is changed too.
TEST(ZipaiProtocol, EveryRecordOfAnotherSizeIsDropped)
{
    // Zeros make every chair 0, a real seat, so only the size can decide the outcome. The 400
    // bytes also cover the longest length tried, 321.
    const uint8_t buf[400] = {};
    struct Case {
        std::size_t size;
        // The decoders return different optional types. A lambda without captures turns each into
        // a plain bool and converts to this one pointer type.
        bool (*decode)(const void*, std::size_t);
    };
    const Case cases[] = {
        {25, [](const void* d, std::size_t n) { return DecodeGameStart(d, n).has_value(); }},
        {4, [](const void* d, std::size_t n) { return DecodeSendBankerCard(d, n).has_value(); }},
        {17, [](const void* d, std::size_t n) { return DecodeUserTiCard(d, n).has_value(); }},
        {4, [](const void* d, std::size_t n) { return DecodeUserPaoCard(d, n).has_value(); }},
        {2, [](const void* d, std::size_t n) { return DecodeUserPaoCardEx(d, n).has_value(); }},
        {3, [](const void* d, std::size_t n) { return DecodeUserPengCard(d, n).has_value(); }},
        {13, [](const void* d, std::size_t n) { return DecodeUserChiCard(d, n).has_value(); }},
        {4, [](const void* d, std::size_t n) { return DecodeOperateNotify(d, n).has_value(); }},
        {3, [](const void* d, std::size_t n) { return DecodeOutCardNotify(d, n).has_value(); }},
        {3, [](const void* d, std::size_t n) { return DecodeOutCard(d, n).has_value(); }},
        {3, [](const void* d, std::size_t n) { return DecodeSendCard(d, n).has_value(); }},
        {230, [](const void* d, std::size_t n) { return DecodeGameEnd(d, n).has_value(); }},
        {320, [](const void* d, std::size_t n) { return DecodeStatusPlay(d, n).has_value(); }},
    };
    for (const Case& c : cases) {
        // The printed size alone does not identify the decoder, as several rows share 3 or 4.
        EXPECT_TRUE(c.decode(buf, c.size)) << c.size;
        EXPECT_FALSE(c.decode(buf, c.size - 1)) << c.size;
        EXPECT_FALSE(c.decode(buf, c.size + 1)) << c.size;
        EXPECT_FALSE(c.decode(nullptr, c.size)) << c.size;
    }
}

TEST(ZipaiProtocol, AChairOutsideTheThreeSeatsNamesNobody)
{
    // Chair 7 in every record about one chair: the record is refused; in the round end it is no winner.
    for (uint16_t chair : {uint16_t(3), uint16_t(7), uint16_t(0xFFFF)}) {
        // The chair sits at offset 0, or at offset 1 in the records that begin with a card byte.
        EXPECT_FALSE(DecodeGameStart(Bytes(25).u16(0, chair).data(), 25));
        EXPECT_FALSE(DecodeSendBankerCard(Bytes(4).u16(1, chair).data(), 4));
        EXPECT_FALSE(DecodeUserTiCard(Bytes(17).u16(0, chair).data(), 17));
        EXPECT_FALSE(DecodeUserPaoCard(Bytes(4).u16(0, chair).data(), 4));
        EXPECT_FALSE(DecodeUserPaoCardEx(Bytes(2).u16(0, chair).data(), 2));
        EXPECT_FALSE(DecodeUserPengCard(Bytes(3).u16(0, chair).data(), 3));
        EXPECT_FALSE(DecodeUserChiCard(Bytes(13).u16(0, chair).data(), 13));
        EXPECT_FALSE(DecodeOutCardNotify(Bytes(3).u16(1, chair).data(), 3));
        EXPECT_FALSE(DecodeOutCard(Bytes(3).u16(0, chair).data(), 3));
        EXPECT_FALSE(DecodeSendCard(Bytes(3).u16(1, chair).data(), 3));
        // The round end still decodes with a bad chair, because a round without a winner is a draw
        // and its hands and scores are still needed.
        auto end = DecodeGameEnd(Bytes(230).u16(1, chair).data(), 230);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->winner, kInvalidChair);
        // Bytes 14 and 17 are set as well, so the missing centre card is owed to its bad chair and
        // not to a zero beside it.
        auto play = DecodeStatusPlay(Bytes(320).u16(8, chair).u16(10, chair).u16(15, chair).u8(14, 1).u8(17, 5).data(), 320);
        ASSERT_TRUE(play);
        EXPECT_EQ(play->banker, kInvalidChair);
        EXPECT_EQ(play->current, kInvalidChair);
        EXPECT_FALSE(play->centre);
    }
    // Only the low byte of the banker card's chair is read.
    auto b = DecodeSendBankerCard(Bytes(4).u8(0, 0x13).u16(1, 0x0102).u8(3, 1).data(), 4);
    ASSERT_TRUE(b);
    // 0x0102 is stored as 02 01. Read as 16 bits it would be 258 and the record would be refused;
    // the low byte gives chair 2.
    EXPECT_EQ(b->banker, 2);
    EXPECT_EQ(b->card, 0x13);
    EXPECT_TRUE(b->giveNow);
}

TEST(ZipaiProtocol, ATiCountOf200ReadsNoMoreThanItsFourteenSlots)
{
    // Layout: chair in bytes 0-1, fourteen card slots in 2-15, count in 16. Trusting the count of
    // 200 would read far past the record.
    Bytes r(17);
    r.u16(0, 1).u8(16, 200);
    // The values stay within 1 to 10, so no slot is dropped as an invalid card; slot 13 holds 13 %
    // 10 + 1 = 4.
    for (int i = 0; i < 14; ++i) r.u8(2 + i, uint8_t(i % 10 + 1));
    auto t = DecodeUserTiCard(r.data(), r.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cards.size(), 14u);
    EXPECT_EQ(t->cards[13], 4);
    // A count within the slots reads that many; bytes that are no card are dropped.
    r.u8(16, 2).u8(3, 0x0B);
    t = DecodeUserTiCard(r.data(), r.size());
    ASSERT_TRUE(t);
    // The count of 2 covers bytes 2 and 3. Byte 3 is now 0x0B, which is no card, so only the 1 is
    // left.
    ASSERT_EQ(t->cards.size(), 1u);
    EXPECT_EQ(t->cards[0], 1);
}

TEST(ZipaiProtocol, ASnapshotHandOf255CardsIsCutToWhatAHandCanHold)
{
    Bytes r(320);
    r.u16(8, 0).u16(10, 1).u8(12, 0x15).u8(14, 255).u8(144, 9);
    // Capping each of the 20 counts at 4 would still leave 80 cards, so the total needs its own
    // limit of 21.
    for (int i = 0; i < 20; ++i) r.u8(145 + i, 255);
    for (int i = 0; i < 40; ++i) r.u8(21 + i, 0x1A);
    // Byte 18 is chair 0's played count; 168 and 169 are the weave counts of chairs 0 and 1.
    r.u8(18, 255).u8(168, 200).u8(169, 1).u8(318, 0).u8(319, 0x20);
    // A seat has seven weave rows of 7 bytes, so chair 1's rows start 49 bytes after chair 0's.
    r.row(171 + 49, {32, 3, 0x15, 0x15, 0x15, 0x15, 0});
    auto p = DecodeStatusPlay(r.data(), r.size());
    ASSERT_TRUE(p);
    int total = 0;
    for (uint8_t n : p->hand) {
        EXPECT_LE(n, 4);
        total += n;
    }
    EXPECT_EQ(total, 21);
    EXPECT_EQ(p->played[0].size(), 40u);
    // The count of 200 is cut to the seven rows. They are all zero here and still listed: the
    // count is clamped, the rows are not filtered.
    EXPECT_EQ(p->weaves[0].size(), 7u);
    ASSERT_EQ(p->weaves[1].size(), 1u);
    EXPECT_EQ(p->weaves[1][0].kind, 32);
    EXPECT_EQ(p->weaves[1][0].centerCard, 0x15);
    EXPECT_EQ(p->current, 1);
    EXPECT_EQ(p->jiang, 0x15);
    EXPECT_FALSE(p->centre);
    EXPECT_TRUE(p->offerOpen);
    EXPECT_EQ(p->wallLeft, 9);
}

TEST(ZipaiProtocol, TheRoundEndClampsItsCountsAndKeepsEveryHand)
{
    Bytes r(230);
    // Scores are 64-bit, 8 bytes a chair from offset 13, so each takes two u32 writes, low half
    // first.
    r.u8(0, 0x17).u16(1, 2).u32(13, 0xFFFFFFF6).u32(17, 0xFFFFFFFF).u32(21, 20).u32(37, 0x10).u8(41, 1);
    // Bytes 42 to 44 count the three hands, which follow from 45 with 21 slots each.
    r.u8(42, 255).u8(43, 2).u8(44, 0);
    for (int i = 0; i < 21; ++i) r.u8(45 + i, 3);
    r.row(45 + 21, {0x1A, 0x0C});
    r.row(108, {5, 6, 0, 0x20});
    r.u8(128, 9).u8(130, 99).u8(180, 1).row(181, {8, 3, 1, 1, 2, 3, 0});
    auto e = DecodeGameEnd(r.data(), r.size());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->winner, 2);
    // The halves 0xFFFFFFF6 and 0xFFFFFFFF join to -10; without the high half it would be a large
    // positive number.
    EXPECT_EQ(e->scores[0], -10);
    EXPECT_EQ(e->scores[2], 0);  // the high half of chair 2's score is 0 here
    EXPECT_EQ(e->hands[0].size(), 21u);
    ASSERT_EQ(e->hands[1].size(), 1u);  // 0x0C is no card
    EXPECT_EQ(e->hands[1][0], 0x1A);
    // Of 5, 6, 0 and 0x20 only the first two are cards.
    EXPECT_EQ(e->wallLeft.size(), 2u);
    // The 99 in byte 130 is cut to the seven rows that fit before the table weaves' count in byte
    // 180.
    EXPECT_EQ(e->handWeaves.size(), 7u);
    ASSERT_EQ(e->tableWeaves.size(), 1u);
    EXPECT_EQ(e->tableWeaves[0].cardList[2], 3);
    EXPECT_TRUE(e->paohuzi8);
}

TEST(ZipaiProtocol, ChiRowsAreClampedToThree)
{
    Bytes r(13);
    // Byte 3 claims nine rows, but only three rows of three cards fit in bytes 4 to 12. The third
    // starts at byte 10, with the 3.
    r.u16(0, 2).u8(2, 5).u8(3, 9).row(4, {4, 5, 6, 5, 5, 0x15, 3, 4, 5});
    auto c = DecodeUserChiCard(r.data(), r.size());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->rows.size(), 3u);
    EXPECT_EQ(c->rows[2][0], 3);
}

TEST(ZipaiProtocol, CommandsGoOnTheWireAsTheServerReadsThem)
{
    // Braces make a vector of one byte with this value; parentheses would make 0x13 zero bytes.
    EXPECT_EQ(EncodeOutCard(0x13), std::vector<uint8_t>{0x13});
    // The operation code goes last, after the four other bytes in the order they are given.
    EXPECT_EQ(EncodeOperateCard({0x20, 1, 1, 0, ACK_CHI}), (std::vector<uint8_t>{0x20, 1, 1, 0, 8}));
    EXPECT_EQ(EncodeOperateCard({0, 0, 0, 0, ACK_CHIHU}), (std::vector<uint8_t>{0, 0, 0, 0, 0x40}));
    // An answer with nothing set still takes its full five bytes. Here the parentheses are needed:
    // five zeros, not the two bytes 5 and 0.
    EXPECT_EQ(EncodeOperateCard({}), std::vector<uint8_t>(5, 0));
    EXPECT_TRUE(EncodeContinueCard().empty());
    EXPECT_EQ(EncodePaoCardEx(true), std::vector<uint8_t>{1});
    EXPECT_EQ(EncodePaoCardEx(false), std::vector<uint8_t>{0});
}

}  // namespace
