#pragma once

// Game messages of the niuniu table (kind 26), main command 200. Packed, little-endian; chairs are
// 0..5. Every record below is the least a reader needs: a shorter body is dropped, a longer one is
// read as far as the record goes. Unread bytes keep their place.
//
// Server to client (sub, least size)
//   100 banker named      9   0 u8 banker | 1 unread | 2 u8 banker's grab multiple | 3 u8[6] flags
//   101 bet              10   0 u16 chair | 2 i64 bet multiple
//   102 player left       0   nothing read
//   103 full hands       30   0 u8[6][5] cards by chair
//   104 round end       174   0 unread[48] | 48 i64[6] score | 96 u8[6][5] cards | 126 i64[6] bet
//   105 opened            3   0 u16 chair | 2 u8 hand type (0-10, 103-108)
//   106 grabbed           3   0 u16 chair | 2 u8 grab multiple
//   107 deal             42   0 unread[6] | 6 u8[6] playing | 12 u8[6][5] cards by chair
//   108 control           0   a privileged client's message: ignored
//   109 banker in turn    2   0 u16 chair
// Snapshots (the body alone; their sizes tell them apart): free 270, grabbing 275, betting 349,
// playing 355, each ending in the previous round's block (LastGameBlock).
//
// Client to server
//   1 grab   1   u8 1 (no grab) or 2..4
//   2 bet    8   i64 bet multiple
//   3 open   1   u8 0

#include <cstddef>
#include <cstdint>

namespace NUINUI {

enum : uint16_t {
    SUB_S_GAME_START = 100,
    SUB_S_ADD_SCORE = 101,
    SUB_S_PLAYER_EXIT = 102,
    SUB_S_SEND_CARD = 103,
    SUB_S_GAME_END = 104,
    SUB_S_OPEN_CARD = 105,
    SUB_S_CALL_BANKER = 106,
    SUB_S_ALL_CARD = 107,
    SUB_S_ADMIN_CONTROL = 108,
    SUB_S_LUN_ZHUANG = 109,
    SUB_C_CALL_BANKER = 1,
    SUB_C_ADD_SCORE = 2,
    SUB_C_OPEN_CARD = 3,
};

enum : uint8_t { GS_FREE = 0, GS_CALL = 100, GS_SCORE = 101, GS_PLAY = 102 };

constexpr int kSeats = 6;
constexpr int kHand = 5;
constexpr uint16_t kNoChair = 0xFFFF;
constexpr uint8_t kNotOpened = 0xFF;
constexpr int8_t kNotGrabbed = -1;

#pragma pack(push, 1)

struct CMD_S_GameStart {
    uint8_t cbBanker;
    uint8_t cbUnused1;
    uint8_t cbBankerTimes;
    uint8_t cbFlags[kSeats];
};
static_assert(sizeof(CMD_S_GameStart) == 9);

struct CMD_S_AddScore {
    uint16_t wChair;
    int64_t lBet;
};
static_assert(sizeof(CMD_S_AddScore) == 10);

struct CMD_S_SendCard {
    uint8_t cbCards[kSeats][kHand];
};
static_assert(sizeof(CMD_S_SendCard) == 30);

struct CMD_S_GameEnd {
    uint8_t cbUnused0[48];
    int64_t lScore[kSeats];
    uint8_t cbCards[kSeats][kHand];
    int64_t lBet[kSeats];
};
static_assert(sizeof(CMD_S_GameEnd) == 174);

struct CMD_S_OpenCard {
    uint16_t wChair;
    uint8_t cbType;
};
static_assert(sizeof(CMD_S_OpenCard) == 3);

struct CMD_S_CallBanker {
    uint16_t wChair;
    uint8_t cbTimes;
};
static_assert(sizeof(CMD_S_CallBanker) == 3);

struct CMD_S_AllCard {
    uint8_t cbUnused0[6];
    uint8_t cbPlaying[kSeats];
    uint8_t cbCards[kSeats][kHand];
};
static_assert(sizeof(CMD_S_AllCard) == 42);

struct CMD_S_LunZhuang {
    uint16_t wUserChairID;
};
static_assert(sizeof(CMD_S_LunZhuang) == 2);

// The previous round, at the end of every snapshot.
struct LastGameBlock {
    uint8_t cbCards[kSeats][kHand];
    uint8_t cbTypes[kSeats];
    int64_t lBet[kSeats];
    uint16_t wBankerTimes;  // the current round's banker multiple (read by the betting and playing snapshots)
    int64_t lScore[kSeats];
};
static_assert(sizeof(LastGameBlock) == 134);

struct CMD_S_StatusFree {
    uint8_t cbUnused0[136];
    LastGameBlock last;
};
static_assert(sizeof(CMD_S_StatusFree) == 270);

struct CMD_S_StatusCall {
    uint16_t wBankerInTurn;
    uint8_t cbDynamicJoin;
    uint8_t cbPlaying[kSeats];
    int8_t cbTimes[kSeats];
    uint8_t cbCards[kSeats][kHand];
    uint8_t cbUnused45[96];
    LastGameBlock last;
};
static_assert(sizeof(CMD_S_StatusCall) == 275);

struct CMD_S_StatusScore {
    uint8_t cbPlaying[kSeats];
    uint8_t cbDynamicJoin;
    int64_t lBet[kSeats];
    uint16_t wBanker;
    uint8_t cbCards[kSeats][kHand];
    uint8_t cbUnused87[128];
    LastGameBlock last;
};
static_assert(sizeof(CMD_S_StatusScore) == 349);

struct CMD_S_StatusPlay {
    uint8_t cbPlaying[kSeats];
    uint8_t cbDynamicJoin;
    int64_t lBet[kSeats];
    uint16_t wBanker;
    uint8_t cbCards[kSeats][kHand];
    uint8_t cbTypes[kSeats];
    uint8_t cbUnused93[128];
    LastGameBlock last;
};
static_assert(sizeof(CMD_S_StatusPlay) == 355);

#pragma pack(pop)

static_assert(offsetof(CMD_S_GameEnd, lScore) == 48 && offsetof(CMD_S_GameEnd, cbCards) == 96 &&
              offsetof(CMD_S_GameEnd, lBet) == 126);
static_assert(offsetof(CMD_S_AllCard, cbPlaying) == 6 && offsetof(CMD_S_AllCard, cbCards) == 12);
static_assert(offsetof(LastGameBlock, cbTypes) == 30 && offsetof(LastGameBlock, lBet) == 36 &&
              offsetof(LastGameBlock, wBankerTimes) == 84 && offsetof(LastGameBlock, lScore) == 86);
static_assert(offsetof(CMD_S_StatusFree, last) == 136);
static_assert(offsetof(CMD_S_StatusCall, cbTimes) == 9 && offsetof(CMD_S_StatusCall, cbCards) == 15 &&
              offsetof(CMD_S_StatusCall, last) == 141);
static_assert(offsetof(CMD_S_StatusScore, lBet) == 7 && offsetof(CMD_S_StatusScore, wBanker) == 55 &&
              offsetof(CMD_S_StatusScore, cbCards) == 57 && offsetof(CMD_S_StatusScore, last) == 215);
static_assert(offsetof(CMD_S_StatusPlay, cbTypes) == 87 && offsetof(CMD_S_StatusPlay, last) == 221);

}  // namespace NUINUI
