#pragma once

// Private-room records of the game server, main command 10. Packed, little-endian.
//
// Client to server
//   402 CMD_GR_Create_Private, 42 bytes, zero-filled before use
//       0 u8 zero | 1 u8 round-count index | 2 u8 game-type index | 3 u8 pay type | 4 u8 option
//       5 u8 zero | 6 u32 rule word | 10..41 zero
//   414 create for others, 10 bytes: bytes 0..9 of a CMD_GR_Create_Private
//   416 CMD_GR_Club_CreateRoom, 16 bytes: 0 u32 club id | 4..7 four setting bytes | 8 u32 | 12 u32,
//       all from the club's rule template and sent unchanged
//   404 join, 409 look, 8 bytes: 0 u32 room number | 4 u32 club id or 0
//   406 dismiss vote, 2 bytes: {1,1} asks, {0,1} agrees, {0,0} refuses
//   412 leave or kick, 4 bytes: 0 u32 user id
//
// Server to client
//   401 CMD_GR_Private_Info, 46 bytes: 0 u16 kind id | 2 u16 server id | 4 u16 tables | 6 u16 chairs
//   403 CMD_GR_Create_Private_Sucess, exactly 12 bytes: 0 u32 room number | 4 u32 paid | 8 u32;
//       0 and 0 mean the creator lacks diamonds
//   415 CMD_GF_DairenCreate_Room_Sucess, 4 bytes: 0 u32 room number
//   413 CMD_GF_CreateCount_Sucess, 12 bytes: 4 u32 award count
//   406 CMD_GF_Private_Dismiss_Info, exactly 808 bytes: 0 u32 agreed count | 4 u32[100] chairs |
//       404 u32 refused count | 408 u32[99] chairs | 804 u32 seconds left
//   405 CMD_GF_Private_Room_Info and 407 CMD_GF_Private_End_Info travel as byte streams (below).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kit/records/WireBytes.h"
#include "kit/records/datastream.h"

#pragma pack(push, 1)

struct CMD_GR_Create_Private {
    uint8_t cbReserved0;
    uint8_t cbRoundIndex;
    uint8_t cbGameTypeIndex;
    uint8_t cbPayType;  // 0 creator, 1 shared, 2 for others, 3 big winner
    uint8_t cbOption;
    uint8_t cbReserved5;
    uint32_t dwRuleWord;
    uint8_t cbReserved[32];
};
static_assert(sizeof(CMD_GR_Create_Private) == 42);

struct CMD_GR_Club_CreateRoom {
    uint32_t dwClubID;
    uint8_t cbSetting[4];
    uint32_t dwValue0;
    uint32_t dwValue1;
};
static_assert(sizeof(CMD_GR_Club_CreateRoom) == 16);

struct CMD_GR_Join_Private {
    uint32_t dwRoomNum;
    uint32_t dwClubID;
};
static_assert(sizeof(CMD_GR_Join_Private) == 8);

struct CMD_GR_Dismiss_Private {
    uint8_t cbRequest;
    uint8_t cbAgree;
};
static_assert(sizeof(CMD_GR_Dismiss_Private) == 2);

struct CMD_GR_Leave_Private {
    uint32_t dwUserID;
};
static_assert(sizeof(CMD_GR_Leave_Private) == 4);

struct CMD_GR_Private_Info {
    uint16_t wKindID;  // 26 and 27 take the preview path of a lookup
    uint16_t wServerID;
    uint16_t wTableCount;
    uint16_t wChairCount;
    uint8_t cbReserved[38];
};
static_assert(sizeof(CMD_GR_Private_Info) == 46);

struct CMD_GR_Create_Private_Sucess {
    uint32_t dwRoomNum;
    uint32_t dwPaid;
    uint32_t dwReserved;
};
static_assert(sizeof(CMD_GR_Create_Private_Sucess) == 12);

struct CMD_GF_DairenCreate_Room_Sucess {
    uint32_t dwRoomNum;
};
static_assert(sizeof(CMD_GF_DairenCreate_Room_Sucess) == 4);

struct CMD_GF_CreateCount_Sucess {
    uint32_t dwValue0;
    uint32_t dwAwardCount;
    uint32_t dwReserved;
};
static_assert(sizeof(CMD_GF_CreateCount_Sucess) == 12);

struct CMD_GF_Private_Dismiss_Info {
    static constexpr uint32_t kMaxAgree = 100;
    static constexpr uint32_t kMaxRefuse = 99;
    uint32_t dwAgreeCount;
    uint32_t dwAgreeChair[kMaxAgree];
    uint32_t dwRefuseCount;
    uint32_t dwRefuseChair[kMaxRefuse];
    uint32_t dwSecondsLeft;
};
static_assert(sizeof(CMD_GF_Private_Dismiss_Info) == 808);

#pragma pack(pop)

// 405, read from a byte stream in this order: u8 cbByte0, u8 game-type index, u32 rule word,
// u8 round running, u32 rounds played, u32 room number, u32 creator, u32 total rounds, three bytes,
// u8 pay type, vector<int32>, vector<double> totals by seat, vector<int32>, vector<uint32> user ids
// by seat. The fixed part is 27 bytes; the games give byte 0, bytes 23-25 and the int vectors their
// meaning.
struct CMD_GF_Private_Room_Info {
    uint8_t cbByte0 = 0;
    uint8_t bGameTypeIdex = 0;
    uint32_t bGameRuleIdex = 0;
    uint8_t bStartGame = 0;
    uint32_t dwPlayCout = 0;
    uint32_t dwRoomNum = 0;
    uint32_t dwCreateUserID = 0;
    uint32_t dwPlayTotal = 0;
    uint8_t cbByte23 = 0;
    uint8_t cbByte24 = 0;
    uint8_t cbByte25 = 0;
    uint8_t cbPayType = 0;
    std::vector<int> kIntValue0;
    std::vector<double> kTotalScore;
    std::vector<int> kIntValue1;
    std::vector<uint32_t> kUserID;
    bool operator==(const CMD_GF_Private_Room_Info&) const = default;
};

// 407, read from a byte stream: vector<int64> totals, u32 n and n bytes, vector<double>.
struct CMD_GF_Private_End_Info {
    std::vector<long long> lPlayerWinLose;
    std::vector<unsigned char> cbPlayerFlag;
    std::vector<double> kPlayerScore;
    bool operator==(const CMD_GF_Private_End_Info&) const = default;
};

namespace records {

inline constexpr uint16_t kMainPrivate = 10;

// --- encoders: the exact bytes each request sends ---------------------------------------------
CMD_GR_Create_Private MakeCreatePrivate(uint8_t roundIndex, uint8_t gameTypeIndex, uint8_t payType,
                                        uint8_t option, uint32_t ruleWord);
std::array<uint8_t, 42> EncodeCreatePrivate(const CMD_GR_Create_Private& r);
std::array<uint8_t, 10> EncodeCreateForOthers(const CMD_GR_Create_Private& r);
std::array<uint8_t, 16> EncodeClubCreate(const CMD_GR_Club_CreateRoom& r);
std::array<uint8_t, 8> EncodeJoin(uint32_t roomNum, uint32_t clubId);
std::array<uint8_t, 2> EncodeDismiss(uint8_t request, uint8_t agree);
std::array<uint8_t, 4> EncodeLeave(uint32_t userId);
std::vector<uint8_t> EncodeRoomInfo(const CMD_GF_Private_Room_Info& r);
std::vector<uint8_t> EncodeEndInfo(const CMD_GF_Private_End_Info& r);

// --- decoders of what the server sends; nullopt or false for a body that does not fit ---------
// 401: at least the kind id; a shorter record than 46 bytes is zero-padded.
std::optional<CMD_GR_Private_Info> DecodePrivateInfo(const void* body, std::size_t size);
// 403: exactly 12 bytes.
std::optional<CMD_GR_Create_Private_Sucess> DecodeCreateSuccess(const void* body, std::size_t size);
// 415: at least the room number.
std::optional<CMD_GF_DairenCreate_Room_Sucess> DecodeDaiRenSuccess(const void* body, std::size_t size);
// 413: at least the award count at 4; a shorter record than 12 bytes is zero-padded.
std::optional<CMD_GF_CreateCount_Sucess> DecodeCreateCount(const void* body, std::size_t size);
// 406: exactly 808 bytes; the counts come back clamped to 100 and 99, so a reader may index the
// chair arrays with them.
std::optional<CMD_GF_Private_Dismiss_Info> DecodeDismissInfo(const void* body, std::size_t size);
// 405 and 407 from the stream; false when the stream fell short (fields then keep what was read).
bool ReadRoomInfo(datastream& stream, CMD_GF_Private_Room_Info& out);
bool ReadEndInfo(datastream& stream, CMD_GF_Private_End_Info& out);

}  // namespace records
