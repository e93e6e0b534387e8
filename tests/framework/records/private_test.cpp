/*
 * Checks the private room records at three levels. Requests are compared with exact bytes,
 * fixed-size replies are tried with accepted and refused lengths, and the two streamed records
 * with vectors are written, read back and cut short. Counts that arrive in a dismiss record are
 * tested as loop bounds, because readers index the chair arrays with them. The room information
 * tests share one filled record, so the layout test and the truncation test work on the same
 * bytes.
 */
#include "kit/records/CMD_Private.h"

#include <gtest/gtest.h>

#include "RecordTestBytes.h"

#include <functional>

namespace {

using recordtest::Bytes;
using recordtest::v;
using recordtest::vec;

TEST(PrivateRecords, EncodersGiveTheExactBytes)
{
    CMD_GR_Create_Private create = records::MakeCreatePrivate(2, 1, 3, 0x41, 0x80000102u);
    // Only bytes 1 to 9 carry values here. Byte 5 is the upper half of the field holding 0x41, and
    // the bytes from 10 on stay zero.
    Bytes createBytes(42, 0);
    createBytes[1] = 2;
    createBytes[2] = 1;
    createBytes[3] = 3;
    createBytes[4] = 0x41;
    createBytes[6] = 0x02, createBytes[7] = 0x01, createBytes[8] = 0x00, createBytes[9] = 0x80;
    EXPECT_EQ(vec(records::EncodeCreatePrivate(create)), createBytes);
    // The same record sent for others is just its first ten bytes, without the zero tail.
    EXPECT_EQ(vec(records::EncodeCreateForOthers(create)),
              (Bytes{0, 2, 1, 3, 0x41, 0, 0x02, 0x01, 0x00, 0x80}));

    // The values are chosen so that the bytes count upward inside each part, which makes a swapped
    // byte order or field easy to see.
    CMD_GR_Club_CreateRoom club{0x00010203u, {4, 5, 6, 7}, 0x0B0A0908u, 0x0F0E0D0Cu};
    EXPECT_EQ(vec(records::EncodeClubCreate(club)),
              (Bytes{3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

    // 123456 is 0x0001E240, sent low byte first.
    EXPECT_EQ(vec(records::EncodeJoin(123456, 88)), (Bytes{0x40, 0xE2, 0x01, 0x00, 88, 0, 0, 0}));
    EXPECT_EQ(vec(records::EncodeDismiss(1, 1)), (Bytes{1, 1}));
    EXPECT_EQ(vec(records::EncodeDismiss(0, 0)), (Bytes{0, 0}));
    EXPECT_EQ(vec(records::EncodeLeave(10001)), (Bytes{0x11, 0x27, 0, 0}));
}

// Sizes are listed one by one because the decoders follow different rules: an exact size, a
// minimum or padding of short bodies.
struct SizeCase {
    const char* name;
    std::function<bool(const void*, std::size_t)> decode;
    std::vector<std::size_t> accepted;
    std::vector<std::size_t> refused;
};

class PrivateReplySize : public testing::TestWithParam<SizeCase> {};

TEST_P(PrivateReplySize, IsCheckedBeforeAnyFieldIsRead)
{
    const SizeCase& c = GetParam();
    for (std::size_t n : c.accepted) {
        // Exactly n bytes on the heap, so a read past them is caught.
        std::unique_ptr<uint8_t[]> body(new uint8_t[n]);
        std::memset(body.get(), 0xAB, n);
        EXPECT_TRUE(c.decode(body.get(), n)) << n;
    }
    for (std::size_t n : c.refused) {
        std::unique_ptr<uint8_t[]> body(new uint8_t[n + 1]);
        // The block is left unfilled here, because the length alone has to decide.
        EXPECT_FALSE(c.decode(body.get(), n)) << n;
    }
    EXPECT_FALSE(c.decode(nullptr, 0));
}

// PrivateInfo takes anything from 2 bytes up, CreateSuccess and DismissInfo accept one size only,
// and the other two need a minimum of 4 and 8 bytes and ignore what follows.
INSTANTIATE_TEST_SUITE_P(
    Replies, PrivateReplySize,
    testing::Values(
        SizeCase{"PrivateInfo", [](const void* b, std::size_t n) { return records::DecodePrivateInfo(b, n).has_value(); },
                 {2, 45, 46, 60}, {0, 1}},
        SizeCase{"CreateSuccess",
                 [](const void* b, std::size_t n) { return records::DecodeCreateSuccess(b, n).has_value(); },
                 {12}, {0, 8, 11, 13}},
        SizeCase{"DaiRenSuccess",
                 [](const void* b, std::size_t n) { return records::DecodeDaiRenSuccess(b, n).has_value(); },
                 {4, 12}, {0, 3}},
        SizeCase{"Award", [](const void* b, std::size_t n) { return records::DecodeCreateCount(b, n).has_value(); },
                 {8, 12, 20}, {0, 4, 7}},
        SizeCase{"DismissInfo",
                 [](const void* b, std::size_t n) { return records::DecodeDismissInfo(b, n).has_value(); },
                 {808}, {0, 404, 807, 809}}),
    [](const testing::TestParamInfo<SizeCase>& i) { return i.param.name; });

TEST(PrivateRecords, ShortPrivateInfoIsZeroPadded)
{
    // The third byte is only the low half of wServerID. Its high half comes from the padding, so
    // the field reads 7 and later fields read 0.
    const uint8_t b[] = {26, 0, 7};
    auto info = records::DecodePrivateInfo(b, sizeof b);
    ASSERT_TRUE(info);
    EXPECT_EQ(v(info->wKindID), 26);
    EXPECT_EQ(v(info->wServerID), 7);
    EXPECT_EQ(v(info->wChairCount), 0);
}

TEST(PrivateRecords, AwardAndCreateFieldsReadAtTheirOffsets)
{
    // The count is at byte 4. The trailing nines would show up in the result if the offset were
    // too high.
    const uint8_t award[12] = {0, 0, 0, 0, 5, 0, 0, 0, 9, 9, 9, 9};
    EXPECT_EQ(v(records::DecodeCreateCount(award, 12)->dwAwardCount), 5u);
    const uint8_t created[12] = {0x40, 0xE2, 0x01, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    auto c = records::DecodeCreateSuccess(created, 12);
    EXPECT_EQ(v(c->dwRoomNum), 123456u);
    EXPECT_EQ(v(c->dwPaid), 2u);
}

// The first two members go into the body, the last two are what the decoder must hand back.
struct DismissCase {
    uint32_t agree, refuse, agreeRead, refuseRead;
};

TEST(PrivateRecords, DismissCountsAreBoundedByTheirArrays)
{
    // 4 + 100 * 4 + 4 + 99 * 4 + 4 = 808 bytes, so the agree array has room for 100 chairs and the
    // refuse array for 99. Larger counts are lowered to these limits, while 100 and 99 themselves
    // pass unchanged.
    const DismissCase cases[] = {
        {3, 1, 3, 1}, {100, 99, 100, 99}, {101, 100, 100, 99}, {0xFFFFFFFFu, 0x80000000u, 100, 99}};
    for (const DismissCase& c : cases) {
        Bytes b(808, 0);
        std::memcpy(b.data(), &c.agree, 4);
        std::memcpy(b.data() + 404, &c.refuse, 4);
        const uint32_t chair = 2, seconds = 57;
        std::memcpy(b.data() + 4, &chair, 4);
        std::memcpy(b.data() + 804, &seconds, 4);
        auto d = records::DecodeDismissInfo(b.data(), b.size());
        ASSERT_TRUE(d);
        EXPECT_EQ(v(d->dwAgreeCount), c.agreeRead);
        EXPECT_EQ(v(d->dwRefuseCount), c.refuseRead);
        EXPECT_EQ(v(d->dwAgreeChair[0]), 2u);
        EXPECT_EQ(v(d->dwSecondsLeft), 57u);
        // What every reader does with the counts: index the chair arrays.
        uint64_t sum = 0;
        // With an unbounded count such as 0xFFFFFFFF these loops would leave the arrays. Just one
        // chair entry is nonzero, so the sum is 2.
        for (uint32_t i = 0; i < d->dwAgreeCount; ++i) sum += d->dwAgreeChair[i];
        for (uint32_t i = 0; i < d->dwRefuseCount; ++i) sum += d->dwRefuseChair[i];
        EXPECT_EQ(sum, c.agreeRead > 0 ? 2u : 0u);
    }
}

// Four entries in each vector, with nonzero values in most fixed fields, so a field read from the
// wrong place rarely matches by chance.
CMD_GF_Private_Room_Info someRoomInfo()
{
    CMD_GF_Private_Room_Info r;
    r.cbByte0 = 0;
    r.bGameTypeIdex = 1;
    r.bGameRuleIdex = 0x40000003u;
    r.bStartGame = 1;
    r.dwPlayCout = 2;
    r.dwRoomNum = 123456;
    r.dwCreateUserID = 10001;
    r.dwPlayTotal = 8;
    r.cbByte23 = 4;
    r.cbByte24 = 1;
    r.cbByte25 = 0;
    r.cbPayType = 3;
    r.kIntValue0 = {0, 0, 0, 0};
    r.kTotalScore = {1.5, -1.5, 0, 0};
    r.kIntValue1 = {0, 0, 0, 0};
    r.kUserID = {10001, 10002, 0, 0};
    return r;
}

TEST(PrivateRecords, RoomInformationFixedPartIs27Bytes)
{
    Bytes b = records::EncodeRoomInfo(someRoomInfo());
    const Bytes fixed = {0, 1, 3, 0, 0, 0x40, 1, 2, 0, 0, 0, 0x40, 0xE2, 0x01, 0,
                         0x11, 0x27, 0, 0, 8, 0, 0, 0, 4, 1, 0, 3};
    ASSERT_GT(b.size(), 27u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 27), fixed);
    // Each vector is a four-byte count and its elements: 16 bytes for four integers, 32 for four
    // doubles. The whole record is 27 + 20 + 36 + 20 + 20 = 123 bytes.
    EXPECT_EQ(b.size(), 27u + (4 + 16) + (4 + 32) + (4 + 16) + (4 + 16));

    datastream s(b.data(), static_cast<int>(b.size()));
    CMD_GF_Private_Room_Info read;
    read.kUserID = {99};  // a reused record starts afresh
    EXPECT_TRUE(records::ReadRoomInfo(s, read));
    EXPECT_EQ(read, someRoomInfo());
    // Nothing may be left over, or a record that follows in the same stream would be read from the
    // wrong place.
    EXPECT_TRUE(s.empty());
}

TEST(PrivateRecords, CutRoomInformationKeepsDefaultsAndSaysSo)
{
    Bytes b = records::EncodeRoomInfo(someRoomInfo());
    // The full length is left out, so each pass lacks at least one byte and must report failure.
    for (std::size_t cut = 0; cut < b.size(); ++cut) {
        std::unique_ptr<uint8_t[]> part(new uint8_t[cut + 1]);
        std::memcpy(part.get(), b.data(), cut);
        datastream s(part.get(), static_cast<int>(cut));
        CMD_GF_Private_Room_Info read;
        EXPECT_FALSE(records::ReadRoomInfo(s, read)) << cut;
        EXPECT_LE(read.kUserID.size(), 4u);
        // The room number occupies bytes 11 to 14. With fewer than 15 bytes it can't be read whole
        // and must stay 0, not half filled.
        if (cut < 15) {
            EXPECT_EQ(read.dwRoomNum, 0u) << cut;
        }
    }
}

TEST(PrivateRecords, EndInformationRoundTrips)
{
    CMD_GF_Private_End_Info end;
    end.lPlayerWinLose = {12, -12, 0};
    end.cbPlayerFlag = {1, 0, 0};
    end.kPlayerScore = {12.0, -12.0, 0.0};
    Bytes b = records::EncodeEndInfo(end);
    // Win and lose values take 8 bytes each and flags one, so three players give 28 + 7 + 28 = 63
    // bytes.
    EXPECT_EQ(b.size(), (4 + 24) + (4 + 3) + (4 + 24));
    datastream s(b.data(), static_cast<int>(b.size()));
    CMD_GF_Private_End_Info read;
    EXPECT_TRUE(records::ReadEndInfo(s, read));
    EXPECT_EQ(read, end);

    // 30 bytes hold the whole first vector (28) and two bytes of the next count. The record still
    // has the flags of the earlier read, so an empty vector shows that they were cleared.
    datastream cut(b.data(), 30);
    EXPECT_FALSE(records::ReadEndInfo(cut, read));
    EXPECT_EQ(read.lPlayerWinLose, end.lPlayerWinLose);
    EXPECT_TRUE(read.cbPlayerFlag.empty()) << "a count with no bytes behind it";
}

}  // namespace
