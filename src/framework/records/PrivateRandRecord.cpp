/*
 * Streams the game record structs to and from a datastream. Each StreamValue serves both
 * directions, chosen by its write flag, so a single field order defines the format for writer and
 * reader alike. Records that hold others pass their lists to the record list helpers in the middle
 * of their own fields. The decode functions run the reading direction over a received body and
 * report whether the stream failed.
 */
#include "framework/records/PrivateRandRecord.h"

namespace {

// The time travels as the raw bytes of the struct, so its memory layout is part of the format.
void streamTime(datastream& s, systemtime& t, bool write)
{
    if (write) {
        s.pushValue(&t, sizeof t);
    } else {
        s.popValue(&t, sizeof t);
    }
}

// Writing picks push for arithmetic types and pushValue for the rest at compile time; reading uses
// popValue for both.
template <typename T>
void streamField(datastream& s, T& v, bool write)
{
    if (write) {
        if constexpr (std::is_arithmetic_v<T>) {
            s.push(v);
        } else {
            s.pushValue(v);
        }
    } else {
        s.popValue(v);
    }
}

}  // namespace

// The order of these calls is the wire order: moving one shifts each field after it.
void tagPrivateRandRecordChildEX::StreamValue(datastream& s, bool write)
{
    streamField(s, iDealValue, write);
    streamField(s, iRecordChildID, write);
    streamField(s, kSeatValue, write);
    streamTime(s, kPlayTime, write);
    streamField(s, kText, write);
    streamField(s, dwKindID, write);
    streamField(s, dwValue, write);
    streamField(s, kScore, write);
}

// Same fields as the EX form, with the replay, prefixed by its length, between the seat values and
// the time.
void tagPrivateRandRecordChild::StreamValue(datastream& s, bool write)
{
    streamField(s, iDealValue, write);
    streamField(s, iRecordChildID, write);
    streamField(s, kSeatValue, write);
    if (write) {
        s.push(static_cast<int32_t>(kRecordGame.size()));
        s.pushValue(kRecordGame.data(), static_cast<unsigned>(kRecordGame.size()));
    } else {
        int32_t length = 0;
        s.pop(length);
        // A length that is not positive or runs past the end takes no replay; the deal's time is
        // then read right after the length field.
        if (length > 0 && s.remaining() >= static_cast<std::size_t>(length)) {
            // The replay is taken before popSize moves the stream past it.
            kRecordGame = datastream(s.data(), length);
            s.popSize(length);
        } else if (length != 0) {
            // A length of 100 with 40 bytes left, or a negative one, marks the stream short; 0 is
            // a valid empty replay.
            s.markShort();
        }
    }
    streamTime(s, kPlayTime, write);
    streamField(s, kText, write);
    streamField(s, dwKindID, write);
    streamField(s, dwValue, write);
    streamField(s, kScore, write);
}

// The child list lies in the middle, so where the fields after it start depends on the children's
// sizes.
void tagPrivateRandTotalRecordEX::StreamValue(datastream& s, bool write)
{
    streamField(s, dwShowPicture, write);
    streamField(s, iRoomNum, write);
    streamField(s, kUserID, write);
    streamField(s, kNickName, write);
    streamField(s, kSeatValue, write);
    streamTime(s, kPlayTime, write);
    if (write) {
        records::WriteRecordList(s, kRecordChild);
    } else {
        records::ReadRecordList(s, kRecordChild);
    }
    streamField(s, iRecordID, write);
    streamField(s, kText, write);
    streamField(s, dwKindID, write);
    streamField(s, dwValue, write);
    streamField(s, kAllScore, write);
}

void tagPrivateRandTotalRecordList::StreamValue(datastream& s, bool write)
{
    streamField(s, dwValue, write);
    if (write) {
        records::WriteRecordList(s, kList);
    } else {
        records::ReadRecordList(s, kList);
    }
}

namespace records {

namespace {
// Clears out first, so nothing from an earlier decode survives in fields that are not read.
// Failure is checked once at the end, so on false out may be partly filled and should be
// discarded. Bytes left over are not checked.
template <typename R>
bool decode(const void* body, int size, R& out)
{
    datastream s(body, size);
    out = R{};
    out.StreamValue(s, false);
    return !s.failed();
}
}  // namespace

bool DecodeTotalRecordList(const void* body, int size, tagPrivateRandTotalRecordList& out)
{
    return decode(body, size, out);
}

bool DecodeTotalRecord(const void* body, int size, tagPrivateRandTotalRecordEX& out)
{
    return decode(body, size, out);
}

bool DecodeChildRecord(const void* body, int size, tagPrivateRandRecordChild& out)
{
    return decode(body, size, out);
}

}  // namespace records
