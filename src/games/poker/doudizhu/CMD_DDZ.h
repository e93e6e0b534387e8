#pragma once

// Game messages of the doudizhu table (kind 211), main command 200. Packed, little-endian; chairs
// are u16 0..2 with 0xFFFF for nobody; card bytes as the poker logic reads them. Unread bytes keep
// their place.
//
// Server to client (sub, exact size)
//   100 deal            73   3 unread | 3 u16 current (first to bid) | 5 u8[3][20] cards by chair |
//                            65 u8[3] bottom cards | 68 u8 wild card (0 none) | 69 unread[4]
//   101 bid              6   0 u16 bidder | 2 u16 next | 4 u8 bid (1..3, 255 none) | 5 u8 highest bid
//   102 landlord        16   0 unread[4] | 4 u16 landlord | 6 u8 bid | 7 u16 current | 9 u8[3] bottom |
//                            12 i32 multiple
//   103 play            51   0 u8 count | 1 u16 next | 3 u16 player | 5 u8[20] cards | 25 u8[20] shown |
//                            45 u8 type | 46 i32 multiple | 50 u8 bombs
//   104 pass             6   0 u8 new turn | 1 u16 passer | 3 u16 next | 5 u8 bombs
//   105 hand end       130   0 unread[8] | 8 i64[3] scores | 32 unread[3] | 35 u8[3][20] cards left |
//                            95 u8 spring (1 spring, 2 anti-spring) | 96 i32 multiple | 100 u16 hand
//                            number | 102 unread[28]
// Snapshots: status 0 free, 57 bytes, nothing read; 100 bidding, 140 bytes; 101 playing, 239 bytes
// (layouts at the decoders); 102 and 103 set the state only.
//
// Client to server
//   1 bid     1   u8 1..3 or 255 (no bid)
//   2 play   41   u8 count | u8[20] cards | u8[20] the reading chosen (shown cards)
//   3 pass   41   all zero

#include <cstddef>
#include <cstdint>

namespace DDZ {

enum : uint16_t {
    SUB_S_SEND_CARD = 100,
    SUB_S_LAND_SCORE = 101,
    SUB_S_GAME_START = 102,
    SUB_S_OUT_CARD = 103,
    SUB_S_PASS_CARD = 104,
    SUB_S_GAME_END = 105,
    SUB_C_LAND_SCORE = 1,
    SUB_C_OUT_CARD = 2,
    SUB_C_PASS_CARD = 3,
};

enum : uint8_t { GS_FREE = 0, GS_CALL = 100, GS_PLAY = 101, GS_PLAY_A = 102, GS_PLAY_B = 103 };

constexpr uint16_t kNoChair = 0xFFFF;
constexpr int kSeats = 3;
constexpr int kMaxCards = 20;
constexpr uint8_t kNoBid = 255;

// Rooms whose rule word has this bit bid by calling and robbing the landlord instead of by points.
constexpr uint32_t kCallRobRule = 0x100;
// A chair's answer in such a room, as the bid record (101) and the bidding snapshot carry it: the
// call and the rob share the 1-byte bid field with the points, so the robs take codes of their own.
// The record's highest bid is 1 once somebody has called: the chairs after it are asked to rob.
constexpr uint8_t kCalled = 1, kNoCall = kNoBid, kRobbed = 0x81, kNotRobbed = 0x80;

constexpr std::size_t kDealSize = 73, kBidSize = 6, kLandlordSize = 16, kPlaySize = 51, kPassSize = 6,
                      kEndSize = 130, kFreeSize = 57, kCallSnapshotSize = 140, kPlaySnapshotSize = 239,
                      kPlayCommandSize = 41;

#pragma pack(push, 1)

struct CMD_S_SendCard {
    uint8_t cbUnused0[3];
    uint16_t wCurrentUser;
    uint8_t cbCardData[kSeats][kMaxCards];
    uint8_t cbBankerCard[3];
    uint8_t cbLaiZiCard;
    uint8_t cbUnused69[4];
};
static_assert(sizeof(CMD_S_SendCard) == kDealSize);

struct CMD_S_LandScore {
    uint16_t wLandUser;
    uint16_t wCurrentUser;
    uint8_t cbLandScore;
    uint8_t cbCurrentScore;
};
static_assert(sizeof(CMD_S_LandScore) == kBidSize);

struct CMD_S_GameStart {
    uint8_t cbUnused0[4];
    uint16_t wLandUser;
    uint8_t cbLandScore;
    uint16_t wCurrentUser;
    uint8_t cbBackCard[3];
    int32_t lMultiple;
};
static_assert(sizeof(CMD_S_GameStart) == kLandlordSize);

struct CMD_S_OutCard {
    uint8_t cbCardCount;
    uint16_t wCurrentUser;
    uint16_t wOutCardUser;
    uint8_t cbCardData[kMaxCards];
    uint8_t cbShownCard[kMaxCards];
    uint8_t cbCardType;
    int32_t lMultiple;
    uint8_t cbBombCount;
};
static_assert(sizeof(CMD_S_OutCard) == kPlaySize);

struct CMD_S_PassCard {
    uint8_t cbNewTurn;
    uint16_t wPassUser;
    uint16_t wCurrentUser;
    uint8_t cbBombCount;
};
static_assert(sizeof(CMD_S_PassCard) == kPassSize);

struct CMD_S_GameEnd {
    uint8_t cbUnused0[8];
    int64_t lGameScore[kSeats];
    uint8_t cbUnused32[3];
    uint8_t cbCardData[kSeats][kMaxCards];
    uint8_t cbSpring;
    int32_t lMultiple;
    uint16_t wHandNumber;
    uint8_t cbUnused102[28];
};
static_assert(sizeof(CMD_S_GameEnd) == kEndSize);

//   0 unread[9] | 9 u16 current | 11 u8[3] bids (255 none) | 14 u8[3][20] cards | 74 u8[3] counts |
//   77 unread[10] | 87 u8[3] bottom | 90 u8 wild | 91 i64[3] room totals | 115 unread[25]
struct CMD_S_StatusCall {
    uint8_t cbUnused0[9];
    uint16_t wCurrentUser;
    uint8_t cbScoreInfo[kSeats];
    uint8_t cbCardData[kSeats][kMaxCards];
    uint8_t cbCardCount[kSeats];
    uint8_t cbUnused77[10];
    uint8_t cbBankerCard[3];
    uint8_t cbLaiZiCard;
    int64_t lTotalScore[kSeats];
    uint8_t cbUnused115[25];
};
static_assert(sizeof(CMD_S_StatusCall) == kCallSnapshotSize);

//   0 u16 landlord | 2 i32 multiple | 6 unread[8] | 14 u8 bid | 15 u16 chair of the play on the table
//   (3 or more: none) | 17 u16 current | 19 u8[3] bottom | 22 u8[3][20] cards | 82 u8[3] counts |
//   85 u8 table count | 86 u8[20] table cards | 106 u8[20] shown | 126 u8 type | 127 unread[3] |
//   130 u8 wild | 131 unread[3] | 134 u8[54] unseen cards | 188 u8 unseen count | 189 u8 bombs |
//   190 i64[3] room totals | 214 unread[25]
struct CMD_S_StatusPlay {
    uint16_t wLandUser;
    int32_t lMultiple;
    uint8_t cbUnused6[8];
    uint8_t cbLandScore;
    uint16_t wTurnWiner;
    uint16_t wCurrentUser;
    uint8_t cbBankerCard[3];
    uint8_t cbCardData[kSeats][kMaxCards];
    uint8_t cbCardCount[kSeats];
    uint8_t cbTurnCardCount;
    uint8_t cbTurnCardData[kMaxCards];
    uint8_t cbTurnShownCard[kMaxCards];
    uint8_t cbTurnCardType;
    uint8_t cbUnused127[3];
    uint8_t cbLaiZiCard;
    uint8_t cbUnused131[3];
    uint8_t cbRemainCard[54];
    uint8_t cbRemainCount;
    uint8_t cbBombCount;
    int64_t lTotalScore[kSeats];
    uint8_t cbUnused214[25];
};
static_assert(sizeof(CMD_S_StatusPlay) == kPlaySnapshotSize);

struct CMD_C_OutCard {
    uint8_t cbCardCount;
    uint8_t cbCardData[kMaxCards];
    uint8_t cbShownCard[kMaxCards];
};
static_assert(sizeof(CMD_C_OutCard) == kPlayCommandSize);

#pragma pack(pop)

}  // namespace DDZ
