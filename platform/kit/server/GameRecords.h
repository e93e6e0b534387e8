#pragma once

// Records of the game servers, packed and little-endian (docs/protocol.md, "Game server").
//
// CMD_GR_LogonUserID, 1/1 C→S, 43 bytes: 0 4 user id, 4 33 dynamic password, 37 2 kind id,
//   39 4 process version
// CMD_GR_LogonSuccess, 1/100, 8 bytes: 0 4 user right, 4 4 master right
// CMD_GR_ConfigServer, 2/101, 10 bytes: 0 2 kind id, 2 2 server id, 4 2 server type, 6 2 tables,
//   8 2 chairs
// tagUserInfo, 3/100, 365 bytes:
//   0 4 user id  4 4 game id  8 4 spreader  12 2 table  14 2 chair  16 1 status  17 1 gender
//   18 2 face  20 8 score  28 32 nickname (GBK)  60 32 IP  92 256 head URL  348 8 latitude
//   356 8 longitude  364 1 GPS valid
// CMD_GR_UserScore 3/101 12 bytes: 0 4 user id, 4 8 score
// CMD_GR_UserStatus 3/102 9 bytes: 0 4 user id, 4 2 table, 6 2 chair, 8 1 status
// CMD_GR_UserSitDown 3/1 4 bytes: 0 2 table, 2 2 chair (0xFFFF both: any seat)
// CMD_GR_UserStandUp 3/2 5 bytes: 0 2 table, 2 2 chair, 4 1 force
// CMD_GR_TableStatus 4/100 4 bytes: 0 2 table, 2 1 locked, 3 1 playing
// CMD_CM_SystemMessage 1000/1: 0 2 type bits, 2 2 length n, 4 n GBK text
// CMD_GF_GameOption 100/1 9 bytes: 0 1 allow look-on, 1 4 frame version, 5 4 game version
//
// The frame records of main 100 (talk, expressions, location) and the private-room records of
// main 10 are the program's own records (framework/records/CMD_Frame.h and CMD_Private.h); the
// connection reads them by those definitions, so both sides share one layout.

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are copied as little-endian bytes");

#pragma pack(push, 1)

struct CMD_GR_LogonUserID {
    uint32_t dwUserID;
    char szPassword[33];
    uint16_t wKindID;
    uint32_t dwProcessVersion;
};
static_assert(sizeof(CMD_GR_LogonUserID) == 43);

struct CMD_GR_LogonSuccess {
    uint32_t dwUserRight;
    uint32_t dwMasterRight;
};
static_assert(sizeof(CMD_GR_LogonSuccess) == 8);

struct CMD_GR_ConfigServer {
    uint16_t wKindID;
    uint16_t wServerID;
    uint16_t wServerType;
    uint16_t wTableCount;
    uint16_t wChairCount;
};
static_assert(sizeof(CMD_GR_ConfigServer) == 10);

struct tagUserInfo {
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint32_t dwSpreaderID;
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbUserStatus;
    uint8_t cbGender;
    uint16_t wFaceID;
    int64_t lScore;
    char szNickName[32];
    char szIP[32];
    char szHeadHttp[256];
    double dLatitude;
    double dLongitude;
    uint8_t cbGPSValid;
};
static_assert(sizeof(tagUserInfo) == 365);

struct CMD_GR_UserScore {
    uint32_t dwUserID;
    int64_t lScore;
};
static_assert(sizeof(CMD_GR_UserScore) == 12);

struct CMD_GR_UserStatus {
    uint32_t dwUserID;
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbUserStatus;
};
static_assert(sizeof(CMD_GR_UserStatus) == 9);

struct CMD_GR_UserSitDown {
    uint16_t wTableID;
    uint16_t wChairID;
};
static_assert(sizeof(CMD_GR_UserSitDown) == 4);

struct CMD_GR_UserStandUp {
    uint16_t wTableID;
    uint16_t wChairID;
    uint8_t cbForceLeave;
};
static_assert(sizeof(CMD_GR_UserStandUp) == 5);

struct CMD_GR_TableStatus {
    uint16_t wTableID;
    uint8_t cbTableLock;
    uint8_t cbPlayStatus;
};
static_assert(sizeof(CMD_GR_TableStatus) == 4);

struct CMD_CM_SystemMessageHead {
    uint16_t wType;
    uint16_t wLength;
};
static_assert(sizeof(CMD_CM_SystemMessageHead) == 4);

struct CMD_GF_GameOption {
    uint8_t cbAllowLookon;
    uint32_t dwFrameVersion;
    uint32_t dwClientVersion;
};
static_assert(sizeof(CMD_GF_GameOption) == 9);

#pragma pack(pop)

namespace kit {

inline constexpr uint16_t kInvalidTable = 0xFFFF;
inline constexpr uint16_t kInvalidChair = 0xFFFF;
inline constexpr uint16_t kPrivateServerType = 8;

enum UserStatus : uint8_t {
    US_NULL = 0,
    US_FREE = 1,
    US_SIT = 2,
    US_READY = 3,
    US_LOOKON = 4,
    US_PLAYING = 5,
    US_OFFLINE = 6,
};

// Bits of CMD_CM_SystemMessage's type.
enum SystemMessageType : uint16_t {
    SMT_NORMAL = 0x0001,
    SMT_SYSTEM = 0x0002,
    SMT_PROMPT = 0x0004,
    SMT_CLOSE_LINK = 0x0100,
};

}  // namespace kit
