#pragma once

// Records of the login server (main 1 logon, main 2 server list, main 3 user services), packed and
// little-endian. Texts of n bytes hold at most n-1 bytes and a zero; read them with kit::fieldText.
//
// CMD_GP_LogonAccounts, 1/2, 106 bytes      CMD_GP_RegisterAccounts, 1/3, 268 bytes
//   0   4  plaza version                      0   4  plaza version
//   4  33  zero                               37  33  password
//  37  33  password                          103   2  zero
//  70  32  account name                      106  32  account name
// 102   2  3                                 138  32  nickname (UTF-8 as sent)
// 104   2  0                                 202  30  unionid
//                                            267   1  3
// CMD_GP_LogonByUserID, 1/1, 38 bytes        CMD_GP_VisitorLogon, 1/6, 138 bytes
//   0   4  game id                            0   4  plaza version
//   4  33  password                           4  33  machine id
//  37   1  device type                       37  33  password
//                                            70  32  nickname
//                                           102  32  zero
//                                           134   2  face
//                                           136   1  gender
//                                           137   1  device type
// CMD_GP_LogonSuccess, 1/100, 388 bytes
//   0 2 face  2 4 user id  6 4 game id  10 4 spreader  14 4 experience  18 8 score  26 8 diamonds
//  34 1 gender  35 32 account  67 32 nickname (GBK)  99 33 dynamic password  132 256 head URL
// tagGameServer, 2/110, 72 bytes each
//   0 2 kind id  2 2 server id  4 2 server type (8 private rooms)  6 2 port  8 32 host  40 32 name (GBK)
// CMD_GP_InGameSeverID, 3/305, 8 bytes: 0 4 kind id, 4 4 game-server id (0: none)
// CMD_GP_PublicNoticeReply, 3/501, 520 bytes: 0 4 result, 4 512 text, 516 4 value

#include "kit/server/LoginServerAddress.h"

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are copied as little-endian bytes");

#pragma pack(push, 1)

struct CMD_GP_LogonAccounts {
    uint32_t dwPlazaVersion;
    char szZero[33];
    char szPassword[33];
    char szAccounts[32];
    uint16_t wMark;    // 3
    uint16_t wMark2;   // 0
};
static_assert(sizeof(CMD_GP_LogonAccounts) == 106);

struct CMD_GP_RegisterAccounts {
    uint32_t dwPlazaVersion;
    char szZero[33];
    char szPassword[33];
    char szZero1[33];
    uint16_t wZero;
    char szZero2[1];
    char szAccounts[32];
    char szNickName[32];
    char szZero3[32];
    char szUnionID[30];
    char szZero4[35];
    uint8_t cbMark;    // 3
};
static_assert(sizeof(CMD_GP_RegisterAccounts) == 268);

struct CMD_GP_LogonByUserID {
    uint32_t dwGameID;
    char szPassword[33];
    uint8_t cbDeviceType;
};
static_assert(sizeof(CMD_GP_LogonByUserID) == 38);

struct CMD_GP_VisitorLogon {
    uint32_t dwPlazaVersion;
    char szMachineID[33];
    char szPassword[33];
    char szNickName[32];
    char szZero[32];
    uint16_t wFaceID;
    uint8_t cbGender;
    uint8_t cbDeviceType;
};
static_assert(sizeof(CMD_GP_VisitorLogon) == 138);

struct CMD_GP_LogonSuccess {
    uint16_t wFaceID;
    uint32_t dwUserID;
    uint32_t dwGameID;
    uint32_t dwSpreaderID;
    uint32_t dwExperience;
    int64_t lUserScore;
    int64_t lUserInsure;
    uint8_t cbGender;
    char szAccounts[32];
    char szNickName[32];
    char szDynamicPass[33];
    char szHeadHttp[256];
};
static_assert(sizeof(CMD_GP_LogonSuccess) == 388);

struct tagGameServer {
    uint16_t wKindID;
    uint16_t wServerID;
    uint16_t wServerType;
    uint16_t wServerPort;
    char szServerAddr[32];
    char szServerName[32];
};
static_assert(sizeof(tagGameServer) == 72);

struct CMD_GP_InGameSeverID {
    uint32_t dwKindID;
    uint32_t dwServerID;
};
static_assert(sizeof(CMD_GP_InGameSeverID) == 8);

struct CMD_GP_PublicNoticeReply {
    int32_t lResult;
    char szText[512];
    int32_t lValue;
};
static_assert(sizeof(CMD_GP_PublicNoticeReply) == 520);

#pragma pack(pop)

namespace kit {
inline constexpr std::size_t kMaxServerEntries = 227;  // 227 × 72 fits one body
}  // namespace kit
