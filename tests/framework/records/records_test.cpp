/*
 * Tests the stored game records, in which a list holds rooms and a room holds deals. One method,
 * StreamValue, both writes and reads, chosen by its bool, so most tests write a record, damage or
 * cut the bytes and read them again. The decoders return false when bytes were missing, yet keep
 * the fields they could read. Damaged counts and lengths get their own tests, since they control
 * loops and copies.
 */
#include "framework/records/PrivateRandRecord.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

systemtime someTime() { return systemtime{2026, 12, 0, 27, 14, 30, 5, 250}; }

// The values depend on the index, so deals that were swapped or read twice make the comparison
// fail.
tagPrivateRandRecordChildEX someDeal(int i)
{
    tagPrivateRandRecordChildEX d;
    d.iDealValue = i;
    d.iRecordChildID = 9000 + i;
    d.kSeatValue = {i, -i};
    d.kPlayTime = someTime();
    d.kText = "deal";
    d.dwKindID = 389;
    d.dwValue = 3;
    d.kScore = {1.5 * i, -1.5 * i};
    return d;
}

// The names include bytes above 0x7F and an empty string, and deals may be 0 to get a room with an
// empty list.
tagPrivateRandTotalRecordEX someRoom(int deals)
{
    tagPrivateRandTotalRecordEX r;
    r.dwShowPicture = 1;
    r.iRoomNum = 123456;
    r.kUserID = {10001, 10002, 10003};
    r.kNickName = {"\xD5\xC5\xC8\xFD", "b", ""};
    r.kSeatValue = {0, 1, 2};
    r.kPlayTime = someTime();
    for (int i = 0; i < deals; ++i) r.kRecordChild.push_back(someDeal(i));
    r.iRecordID = 77;
    r.kText = "room";
    r.dwKindID = 389;
    r.dwValue = 4;
    r.kAllScore = {10.0, -4.5, -5.5};
    return r;
}

tagPrivateRandRecordChild someReplay()
{
    tagPrivateRandRecordChild c;
    c.iDealValue = 2;
    c.iRecordChildID = 31;
    c.kSeatValue = {4};
    uint8_t replay[] = {1, 2, 3, 4, 5};
    c.kRecordGame = datastream(replay, 5);
    c.kPlayTime = someTime();
    c.kText = "t";
    c.dwKindID = 26;
    c.dwValue = 1;
    c.kScore = {2.0};
    return c;
}

template <typename R>
Bytes bytesOf(R record)
{
    // The record is a copy because StreamValue also serves for reading and may change its object.
    // Callers can thus pass const records and temporaries.
    datastream s;
    record.StreamValue(s, true);
    return Bytes(s.data(), s.data() + s.size());
}

TEST(StoredRecords, DealIsWrittenFieldByFieldInOrder)
{
    tagPrivateRandRecordChildEX d;
    d.iDealValue = 1;
    d.iRecordChildID = 2;
    d.kSeatValue = {3};
    d.kPlayTime = systemtime{2026, 1, 2, 3, 4, 5, 6, 7};
    d.kText = "x";
    d.dwKindID = 8;
    d.dwValue = 9;
    d.kScore = {1.0};
    // Vectors and strings start with a four-byte count, the time is eight 16-bit values (2026 is
    // 0x07EA), and the double 1.0 ends in 0xF0, 0x3F.
    const Bytes expected = {
        1, 0, 0, 0,  2, 0, 0, 0,  1, 0, 0, 0, 3, 0, 0, 0,
        0xEA, 0x07, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0,
        1, 0, 0, 0, 'x',  8, 0, 0, 0,  9, 0, 0, 0,
        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
    };
    EXPECT_EQ(bytesOf(d), expected);
}

TEST(StoredRecords, ReplayDealCarriesItsBytesAfterTheSeatValues)
{
    const Bytes b = bytesOf(someReplay());
    // iDealValue, iRecordChildID, one seat value (12 bytes), then the replay's length and bytes.
    ASSERT_GT(b.size(), 25u);
    EXPECT_EQ(Bytes(b.begin() + 16, b.begin() + 25), (Bytes{5, 0, 0, 0, 1, 2, 3, 4, 5}));
}

TEST(StoredRecords, EveryRecordRoundTrips)
{
    tagPrivateRandTotalRecordList list;
    list.dwValue = 5;
    list.kList = {someRoom(3), someRoom(0)};

    // Four record types share one stream. If one reads a byte more or less than it wrote, the next
    // starts at the wrong place and its comparison fails.
    datastream s;
    auto deal = someDeal(4);
    auto room = someRoom(2);
    auto replay = someReplay();
    deal.StreamValue(s, true);
    room.StreamValue(s, true);
    replay.StreamValue(s, true);
    list.StreamValue(s, true);

    tagPrivateRandRecordChildEX deal2;
    tagPrivateRandTotalRecordEX room2;
    tagPrivateRandRecordChild replay2;
    tagPrivateRandTotalRecordList list2;
    deal2.StreamValue(s, false);
    room2.StreamValue(s, false);
    replay2.StreamValue(s, false);
    list2.StreamValue(s, false);
    EXPECT_EQ(deal2, deal);
    EXPECT_EQ(room2, room);
    EXPECT_EQ(replay2, replay);
    EXPECT_EQ(list2, list);
    // Both checks are needed: the first finds unread bytes, the second a read beyond the end.
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(s.failed());
}

TEST(StoredRecords, ReplayLengthPastTheEndLeavesTheReplayEmpty)
{
    tagPrivateRandRecordChild c = someReplay();
    // Without replay bytes the length field is 0 and the time follows at byte 20.
    c.kRecordGame = datastream();
    Bytes b = bytesOf(c);
    // Claim 1000 replay bytes: the time and the later fields then follow the length directly.
    const int32_t claim = 1000;
    // The length is at byte 16, after two integers and a vector of one element. The reader must go
    // on right behind the length and not skip 1000 bytes, so the time and the scores still come
    // out right.
    std::memcpy(b.data() + 16, &claim, 4);
    tagPrivateRandRecordChild read;
    EXPECT_FALSE(records::DecodeChildRecord(b.data(), static_cast<int>(b.size()), read));
    EXPECT_TRUE(read.kRecordGame.empty());
    EXPECT_EQ(read.kPlayTime, c.kPlayTime);
    EXPECT_EQ(read.kScore, c.kScore);
}

// Every cut of a valid record: no read past the end (the sanitizers watch), the cut is reported,
// and what was not there keeps its default.
template <typename R>
void checkEveryCut(const Bytes& whole, const R& full, bool (*decode)(const void*, int, R&))
{
    R none;
    // Length 0 is tried apart from the loop, as the result must then equal a fresh record in every
    // field.
    ASSERT_FALSE(decode(whole.data(), 0, none));
    EXPECT_EQ(none, R{});
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        // A heap block of exactly cut bytes, so ASan sees any read past it.
        std::unique_ptr<uint8_t[]> part(new uint8_t[cut]);
        std::memcpy(part.get(), whole.data(), cut);
        R read;
        EXPECT_FALSE(decode(part.get(), static_cast<int>(cut), read)) << "cut at " << cut;
        // Even a cut of one byte must show in the record, because the last field keeps its
        // default.
        EXPECT_NE(read, full) << "cut at " << cut;
    }
    R read;
    EXPECT_TRUE(decode(whole.data(), static_cast<int>(whole.size()), read));
    EXPECT_EQ(read, full);
}

TEST(StoredRecords, EveryTruncationReadsDefaultsAndReportsIt)
{
    // One room with two deals is enough to place cuts in all three levels of nesting.
    tagPrivateRandTotalRecordList list;
    list.dwValue = 1;
    list.kList = {someRoom(2)};
    checkEveryCut(bytesOf(list), list, &records::DecodeTotalRecordList);
    checkEveryCut(bytesOf(someRoom(2)), someRoom(2), &records::DecodeTotalRecord);
    checkEveryCut(bytesOf(someReplay()), someReplay(), &records::DecodeChildRecord);
}

TEST(StoredRecords, ListCountBeyondTheBytesReadsWhatIsThere)
{
    datastream s;
    // Claims two billion rooms but supplies one. Reading must stop with the bytes and keep the
    // room that is complete.
    s.push(uint32_t(0)).push(int32_t(2000000000));
    someRoom(1).StreamValue(s, true);
    tagPrivateRandTotalRecordList list;
    EXPECT_FALSE(records::DecodeTotalRecordList(s.data(), static_cast<int>(s.size()), list));
    ASSERT_EQ(list.kList.size(), 1u);
    EXPECT_EQ(list.kList[0], someRoom(1));
}

TEST(StoredRecords, NegativeDealCountGivesNoDeals)
{
    tagPrivateRandTotalRecordEX room = someRoom(0);
    Bytes b = bytesOf(room);
    // The deal count follows picture flag, room number, three vectors and the 16 time bytes.
    std::size_t at = 4 + 4 + (4 + 12) + (4 + 8 + 5 + 4) + (4 + 12) + 16;
    // Confirms the computed offset, 8 + 16 + 21 + 16 + 16 = 77, before the count there is
    // overwritten. It is 0 as the room has no deals.
    ASSERT_EQ(b[at], 0);
    const int32_t minus = -1;
    std::memcpy(b.data() + at, &minus, 4);
    tagPrivateRandTotalRecordEX read;
    // A negative count is read as zero and isn't a failure, so the fields behind it must still
    // match.
    EXPECT_TRUE(records::DecodeTotalRecord(b.data(), static_cast<int>(b.size()), read));
    EXPECT_EQ(read, room);
}

TEST(StoredRecords, DamagedCountWithAFewBytesLeftAddsNoEmptyRecords)
{
    // Three bytes after a count of two billion: each room would read nothing and never move on.
    const uint8_t b[] = {0, 0, 0, 0, 0x00, 0x94, 0x35, 0x77, 1, 2, 3};
    tagPrivateRandTotalRecordList list;
    // The bytes 00 94 35 77 are 0x77359400, two billion. The three left can't fill even the first
    // field of a room, so none may be added.
    EXPECT_FALSE(records::DecodeTotalRecordList(b, sizeof b, list));
    EXPECT_TRUE(list.kList.empty());
}

}  // namespace
