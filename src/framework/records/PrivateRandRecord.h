#pragma once

// The stored records of the private-room history, as the login server sends them (replies 550, 551,
// 552) in the byte-stream format of datastream.h. Field order, one line per field:
//
// tagPrivateRandTotalRecordEX (one room)
//   uint32 dwShowPicture    the record list shows the game's picture only when not 0
//   int32  iRoomNum
//   vector<int32> kUserID   seats in seat order
//   vector<string> kNickName
//   vector<int32> kSeatValue   kept in step with the seats
//   systemtime kPlayTime    16 raw bytes
//   list of tagPrivateRandRecordChildEX kRecordChild
//   int32  iRecordID        asked for with 551
//   string kText
//   uint32 dwKindID
//   uint32 dwValue
//   vector<double> kAllScore   total of each seat, seat order of kUserID
//
// tagPrivateRandRecordChildEX (one deal, no replay)
//   int32 iDealValue        the niuniu record view places the deal by it
//   int32 iRecordChildID    asked for with 552
//   vector<int32> kSeatValue
//   systemtime kPlayTime
//   string kText
//   uint32 dwKindID
//   uint32 dwValue
//   vector<double> kScore   this deal's score of each seat
//
// tagPrivateRandRecordChild (one deal with its replay): the first three fields of the deal above,
// then int32 length and that many replay bytes, then the rest of the deal's fields.
//
// tagPrivateRandTotalRecordList: uint32 dwValue (unused), then a list of tagPrivateRandTotalRecordEX.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/records/datastream.h"

#pragma pack(push, 1)
// Eight uint16 in the order of the Windows SYSTEMTIME structure.
struct systemtime {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
    bool operator==(const systemtime&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(systemtime) == 16, "systemtime is 16 raw bytes in the stream");

class tagPrivateRandRecordChildEX : public RecordDataStructure {
public:
    int32_t iDealValue = 0;
    int32_t iRecordChildID = 0;
    std::vector<int> kSeatValue;
    systemtime kPlayTime;
    std::string kText;
    uint32_t dwKindID = 0;
    uint32_t dwValue = 0;
    std::vector<double> kScore;

    void StreamValue(datastream& stream, bool write) override;
    bool operator==(const tagPrivateRandRecordChildEX&) const = default;
};

class tagPrivateRandRecordChild : public RecordDataStructure {
public:
    int32_t iDealValue = 0;
    int32_t iRecordChildID = 0;
    std::vector<int> kSeatValue;
    datastream kRecordGame;  // the replay bytes, read by the game's own replay
    systemtime kPlayTime;
    std::string kText;
    uint32_t dwKindID = 0;
    uint32_t dwValue = 0;
    std::vector<double> kScore;

    void StreamValue(datastream& stream, bool write) override;
    bool operator==(const tagPrivateRandRecordChild&) const = default;
};

class tagPrivateRandTotalRecordEX : public RecordDataStructure {
public:
    uint32_t dwShowPicture = 0;
    int32_t iRoomNum = 0;
    std::vector<int> kUserID;
    std::vector<std::string> kNickName;
    std::vector<int> kSeatValue;
    systemtime kPlayTime;
    std::vector<tagPrivateRandRecordChildEX> kRecordChild;
    int32_t iRecordID = 0;
    std::string kText;
    uint32_t dwKindID = 0;
    uint32_t dwValue = 0;
    std::vector<double> kAllScore;

    void StreamValue(datastream& stream, bool write) override;
    bool operator==(const tagPrivateRandTotalRecordEX&) const = default;
};

class tagPrivateRandTotalRecordList : public RecordDataStructure {
public:
    uint32_t dwValue = 0;
    std::vector<tagPrivateRandTotalRecordEX> kList;

    void StreamValue(datastream& stream, bool write) override;
    bool operator==(const tagPrivateRandTotalRecordList&) const = default;
};

namespace records {

// Decoders of the three record replies: a copy of the body read into a fresh record. The result is
// false when the body fell short (the record then holds what could be read, defaults elsewhere).
bool DecodeTotalRecordList(const void* body, int size, tagPrivateRandTotalRecordList& out);
bool DecodeTotalRecord(const void* body, int size, tagPrivateRandTotalRecordEX& out);
bool DecodeChildRecord(const void* body, int size, tagPrivateRandRecordChild& out);

}  // namespace records
