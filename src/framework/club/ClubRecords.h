#pragma once

// Club records of main 5 on the login-server wire. Packed, little-endian, GBK texts zero-terminated
// inside their fields. Every reply record is copied out of the reply bytes only after the reply was
// found long enough for the fields the club screen reads.

#include <cstddef>
#include <cstdint>

#include "kit/records/WireBytes.h"

namespace club {
inline constexpr uint16_t kMainClub = 5;
}

#pragma pack(push, 1)

// 16 bytes, one rule template.
struct CMD_GP_CCLUBGAMERULE {
    uint32_t dwKindID;
    uint32_t dwRuleWord;
    uint8_t cbRoundIndex;
    uint8_t cbGameType;
    uint8_t cbPayType;  // 0 room owner, 1 each player, 3 big winner
    uint8_t cbIPLimit;
    uint32_t dwTemplateIndex;  // 0 to 4
};
static_assert(sizeof(CMD_GP_CCLUBGAMERULE) == 16);

// 16 bytes: year, month, day of week, day, hour, minute, second, milliseconds.
struct ClubDateTime {
    uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
static_assert(sizeof(ClubDateTime) == 16);

// --- requests ---------------------------------------------------------------------------------

// 100, sent by the club screen. cbMode 0: the user's clubs, 1: one club by id.
struct CMD_GP_C_SEARCH_CLUB {
    uint8_t cbMode;
    uint32_t dwUserID;
    uint32_t dwClubID;
};
static_assert(sizeof(CMD_GP_C_SEARCH_CLUB) == 9);

// 201
struct CMD_GP_C_CREATE_CLUB {
    uint32_t dwUserID;
    char szClubName[32];
};
static_assert(sizeof(CMD_GP_C_CREATE_CLUB) == 36);

// 202 join, 203 member list, 204 dismiss; sent by the club screen.
struct CMD_GP_C_CLUB_REQUEST {
    uint32_t dwClubID;
    uint32_t dwUserID;
    char szPassword[33];
};
static_assert(sizeof(CMD_GP_C_CLUB_REQUEST) == 41);

// 205, sent by the club screen. Operation 0 removes the target; 2, 3 and 4 act on applicants.
struct CMD_GP_C_OPERATE_USER {
    uint32_t dwUserID;
    char szPassword[33];
    uint32_t dwClubID;
    uint32_t dwTargetUserID;
    uint8_t cbOperate;
};
static_assert(sizeof(CMD_GP_C_OPERATE_USER) == 46);

// 206. An all-zero rule with the index of a template deletes that template.
struct CMD_GP_C_CLUB_SETGAMERULE {
    uint32_t dwUserID;
    char szPassword[33];
    uint32_t dwClubID;
    CMD_GP_CCLUBGAMERULE kRule;
    uint32_t dwTemplateIndex;
};
static_assert(sizeof(CMD_GP_C_CLUB_SETGAMERULE) == 61);

// 209. The last byte of the notice is always sent as 0.
struct CMD_GP_C_MODIFY_CLUB {
    uint32_t dwUserID;
    uint32_t dwClubID;
    char szClubName[32];
    char szNotice[512];
};
static_assert(sizeof(CMD_GP_C_MODIFY_CLUB) == 552);

// 210
struct CMD_GP_C_REMARKNAME {
    uint32_t dwTargetUserID;
    uint32_t dwClubID;
    char szRemark[32];
};
static_assert(sizeof(CMD_GP_C_REMARKNAME) == 40);

// 212
struct CMD_GP_C_CANCEL_JOIN_CLUB {
    uint32_t dwClubID;
    uint32_t dwUserID;
    char szPassword[33];
};
static_assert(sizeof(CMD_GP_C_CANCEL_JOIN_CLUB) == 41);

// --- replies ----------------------------------------------------------------------------------

// 834 bytes, one club. Club id 0 marks an empty entry.
struct ClubInfo {
    uint32_t dwCreatorID;
    uint32_t dwClubID;
    char szClubName[32];
    char szNotice[512];
    char szCreatorHead[256];
    ClubDateTime kCreateTime;
    uint8_t cbStanding;  // 0 none, 1 applied, 2 member, 3 creator
    uint8_t cbApplicants;
    uint32_t dwMemberFigure2;
    uint32_t dwMemberFigure1;
};
static_assert(sizeof(ClubInfo) == 834);

// 342 bytes, one member or applicant. User id 0 marks an empty slot.
struct ClubUser {
    uint32_t dwUserID;
    char szNickName[32];
    uint8_t cbRole;  // 1 applicant, 2 member, 3 creator
    char szHeadHttp[256];
    uint8_t cbGameState;
    char szRemark[32];
    ClubDateTime kLastOnline;
};
static_assert(sizeof(ClubUser) == 342);

// 32 bytes, one club room. Kind id 0 marks an empty slot.
struct ClubGameTable {
    uint32_t dwKindID;
    uint32_t dwRoomNum;
    uint16_t wServerID;
    uint32_t dwEmptyRoom;
    uint16_t wGameStatus;
    CMD_GP_CCLUBGAMERULE kRule;
};
static_assert(sizeof(ClubGameTable) == 32);

// 301 bytes, one user seated in a club room. Room number 0 marks an empty slot.
struct ClubDeskUser {
    uint32_t dwRoomNum;
    uint8_t cbUnread1[5];
    uint32_t dwUserID;
    uint8_t cbUnread2[32];
    char szHeadHttp[256];
};
static_assert(sizeof(ClubDeskUser) == 301);

inline constexpr std::size_t kClubPageSlots = 30;

// 100
struct CMD_GP_S_PARTY_LIST {
    ClubInfo kClubs[5];
};
static_assert(sizeof(CMD_GP_S_PARTY_LIST) == 4170);

// 202. Only the club name is read; the bytes before it are kept as they came.
struct CMD_GP_S_JOIN_CLUB {
    uint8_t cbHead[8];
    char szClubName[32];
};
static_assert(sizeof(CMD_GP_S_JOIN_CLUB) == 40);

// 203
struct CMD_GP_S_USERLIST {
    ClubUser kUsers[kClubPageSlots];
    uint8_t cbLastPage;  // not 0: the last page
};
static_assert(sizeof(CMD_GP_S_USERLIST) == 10261);

// 204: 0 the club is dismissed.
struct CMD_GP_S_DIS_CLUB {
    uint8_t cbResult;
};
// 205: 0 success, 1 failure.
struct CMD_GP_S_OPERATE_RESULT {
    uint8_t cbResult;
};
// 206: 0 success.
struct CMD_GP_S_SetGame_RESULT {
    uint8_t cbResult;
};

// 207
struct CMD_GP_S_ClubGameList {
    CMD_GP_CCLUBGAMERULE kRules[kClubPageSlots];
};
static_assert(sizeof(CMD_GP_S_ClubGameList) == 480);

// 208
struct CMD_GP_S_ClubGameTableList {
    ClubGameTable kTables[kClubPageSlots];
    uint8_t cbLastPage;
};
static_assert(sizeof(CMD_GP_S_ClubGameTableList) == 961);

// 211
struct CMD_GP_S_CLUBUSERLIST {
    ClubDeskUser kUsers[kClubPageSlots];
    uint8_t cbLastPage;
};
static_assert(sizeof(CMD_GP_S_CLUBUSERLIST) == 9031);

// 212: result 0 success, then a failure text (zero-terminated here even when the reply was not).
struct CMD_GP_CANCELJOINCLUB {
    uint8_t cbResult;
    char szText[255];
};
static_assert(sizeof(CMD_GP_CANCELJOINCLUB) == 256);

#pragma pack(pop)
