#pragma once

// Game messages of the zipai tables (Huangshi 415, Daye 417), main command 200. Packed, little-endian;
// multi-byte fields may start at odd offsets, so a record is only ever copied with memcpy. A chair is
// a u16 seat number 0-2 (0xFFFF nobody); a card is a card byte (1-10 small, 17-26 big, 0 none). Bytes
// named "unused" belong to the record and keep their place.
//
// Server to client (sub, record, exact size)
//   100 CMD_S_GameStart        25   0 u16 banker | 2 u8[21] local hand | 23 u8 liang card (the jiang) |
//                                   24 u8 wall count
//   101 CMD_S_UserTiCard       17   0 u16 chair | 2 u8[14] one card per ti | 16 u8 ti count
//   102 CMD_S_UserPaoCard       4   0 u16 chair | 2 u8 card | 3 unused
//   103 CMD_S_UserPaoCardEX     2   0 u16 chair that chooses pao (answered with client sub 4)
//   104 CMD_S_UserPengCard      3   0 u16 chair | 2 u8 card
//   105 CMD_S_UserChiCard      13   0 u16 chair | 2 u8 eaten card | 3 u8 rows 1-3 | 4 u8[3][3] rows
//                                   (row 0 the chi, rows 1-2 the bi)
//   106 CMD_S_OperateNotify     4   0 unused u16 | 2 u8 offered card | 3 u8 mask (0 hides the offer)
//   107 CMD_S_OutCardNotify     3   0 u8 must play | 1 u16 chair
//   108 CMD_S_OutCard           3   0 u16 chair | 2 u8 card played
//   109 CMD_S_SendCard          3   0 u8 card turned from the wall | 1 u16 chair
//   110 CMD_S_GameEnd         230   0 u8 hu card | 1 u16 winner (0xFFFF drawn) | 3 unused[10] |
//                                   13 i64[3] scores | 37 u32 hu-type bits | 41 u8 flag "paohuzi_8" |
//                                   42 u8[3] hand counts | 45 u8[3][21] hands | 108 u8[20] wall left |
//                                   128 u8 pair card | 129 unused | 130 u8 hand-weave count |
//                                   131 tagWeaveItem[7] | 180 u8 table-weave count | 181 tagWeaveItem[7]
//   112 CMD_S_SendBankerCard    4   0 u8 card | 1 u16 banker (low byte read) | 3 u8 give now
//                                   (sent twice: 0 shows it flying to the banker, then 1 gives it)
//
// Snapshot (scene message, status 100): CMD_S_StatusPlay, 320 bytes, layout at the struct.
//
// Client to server
//   1 CMD_C_OutCard             1   0 u8 card
//   2 CMD_C_OperateCard         5   0 chi kind | 1 bi count 0-2 | 2 bi1 kind | 3 bi2 kind | 4 code
//                                   (0 pass, 8 chi for either chi bit, 0x20 peng, 0x40 hu)
//   3 continue                  0   the turn without a play
//   4 pao choice                1   1 pao, 0 no

#include "games/zipai/logic/tagWeaveItem.h"

#include <cstddef>
#include <cstdint>

namespace PaoHuZi {

enum : uint16_t {
    SUB_S_GAME_START = 100,
    SUB_S_USER_TI_CARD = 101,
    SUB_S_USER_PAO_CARD = 102,
    SUB_S_USER_PAO_CARD_EX = 103,
    SUB_S_USER_PENG_CARD = 104,
    SUB_S_USER_CHI_CARD = 105,
    SUB_S_OPERATE_NOTIFY = 106,
    SUB_S_OUT_CARD_NOTIFY = 107,
    SUB_S_OUT_CARD = 108,
    SUB_S_SEND_CARD = 109,
    SUB_S_GAME_END = 110,
    SUB_S_SEND_BANKER_CARD = 112,

    SUB_C_OUT_CARD = 1,
    SUB_C_OPERATE_CARD = 2,
    SUB_C_CONTINUE_CARD = 3,
    SUB_C_PAO_CARD_EX = 4,
};

// Operation bits of the offer mask and codes.
enum : uint8_t {
    ACK_NULL = 0x00,
    ACK_TI = 0x01,
    ACK_PAO = 0x02,
    ACK_CHI = 0x08,
    ACK_CHI_EX = 0x10,
    ACK_PENG = 0x20,
    ACK_CHIHU = 0x40,
};
constexpr uint8_t kChiMask = ACK_CHI | ACK_CHI_EX;

enum : uint8_t { GS_FREE = 0, GS_PLAYING = 100 };

constexpr uint16_t kInvalidChair = 0xFFFF;
constexpr int kChairs = 3;
constexpr int kMaxHand = 21;
constexpr int kMaxTi = 14;
constexpr int kMaxChiRows = 3;
constexpr int kMaxWeave = 7;
constexpr int kMaxPlayed = 40;
constexpr int kWallLeftSlots = 20;

#pragma pack(push, 1)

struct CMD_S_GameStart {
    uint16_t wBankerUser;
    uint8_t cbCardData[kMaxHand];
    uint8_t cbLiangCard;
    uint8_t cbLeftCardCount;
};
static_assert(sizeof(CMD_S_GameStart) == 25);

struct CMD_S_UserTiCard {
    uint16_t wActionUser;
    uint8_t cbActionCard[kMaxTi];
    uint8_t cbCardCount;
};
static_assert(sizeof(CMD_S_UserTiCard) == 17);

struct CMD_S_UserPaoCard {
    uint16_t wActionUser;
    uint8_t cbActionCard;
    uint8_t cbUnused;
};
static_assert(sizeof(CMD_S_UserPaoCard) == 4);

struct CMD_S_UserPaoCardEX {
    uint16_t wActionUser;
};
static_assert(sizeof(CMD_S_UserPaoCardEX) == 2);

struct CMD_S_UserPengCard {
    uint16_t wActionUser;
    uint8_t cbActionCard;
};
static_assert(sizeof(CMD_S_UserPengCard) == 3);

struct CMD_S_UserChiCard {
    uint16_t wActionUser;
    uint8_t cbActionCard;
    uint8_t cbResultCount;
    uint8_t cbCardData[kMaxChiRows][3];
};
static_assert(sizeof(CMD_S_UserChiCard) == 13);

struct CMD_S_OperateNotify {
    uint16_t wUnused;
    uint8_t cbActionCard;
    uint8_t cbOperateCode;
};
static_assert(sizeof(CMD_S_OperateNotify) == 4);

struct CMD_S_OutCardNotify {
    uint8_t bOutCard;
    uint16_t wCurrentUser;
};
static_assert(sizeof(CMD_S_OutCardNotify) == 3);

struct CMD_S_OutCard {
    uint16_t wOutCardUser;
    uint8_t cbOutCardData;
};
static_assert(sizeof(CMD_S_OutCard) == 3);

struct CMD_S_SendCard {
    uint8_t cbCardData;
    uint16_t wAttachUser;
};
static_assert(sizeof(CMD_S_SendCard) == 3);

struct CMD_S_GameEnd {
    uint8_t cbHuCard;
    uint16_t wWinUser;
    uint8_t cbUnused3[10];
    int64_t lGameScore[kChairs];
    uint32_t dwHuRight;
    uint8_t cbPaoHuZi8;
    uint8_t cbCardCount[kChairs];
    uint8_t cbCardData[kChairs][kMaxHand];
    uint8_t cbLeftCard[kWallLeftSlots];
    uint8_t cbPairCard;
    uint8_t cbUnused129;
    uint8_t cbHandWeaveCount;
    tagWeaveItem HandWeave[kMaxWeave];
    uint8_t cbWeaveCount;
    tagWeaveItem WeaveItem[kMaxWeave];
};
static_assert(sizeof(CMD_S_GameEnd) == 230);
static_assert(offsetof(CMD_S_GameEnd, lGameScore) == 13 && offsetof(CMD_S_GameEnd, dwHuRight) == 37 &&
              offsetof(CMD_S_GameEnd, cbCardCount) == 42 && offsetof(CMD_S_GameEnd, cbCardData) == 45 &&
              offsetof(CMD_S_GameEnd, cbLeftCard) == 108 && offsetof(CMD_S_GameEnd, cbPairCard) == 128 &&
              offsetof(CMD_S_GameEnd, cbHandWeaveCount) == 130 && offsetof(CMD_S_GameEnd, HandWeave) == 131 &&
              offsetof(CMD_S_GameEnd, cbWeaveCount) == 180 && offsetof(CMD_S_GameEnd, WeaveItem) == 181);

struct CMD_S_SendBankerCard {
    uint8_t cbCardData;
    uint16_t wBankerUser;
    uint8_t cbGiveNow;
};
static_assert(sizeof(CMD_S_SendBankerCard) == 4);

// Play snapshot:
//   0 unused[8] | 8 u16 banker | 10 u16 current (the chair that must act) | 12 u8 jiang |
//   13 u8 banker card still to give (1-254; 0 or 255 none) | 14 u8 centre state (255 no centre card;
//   0 the current chair owes the continue) | 15 u16 centre chair | 17 u8 centre or offered card |
//   18 u8[3] played counts | 21 u8[3][40] played | 141 unused[2] | 143 u8 pao choice pending |
//   144 u8 wall count | 145 u8[20] local hand as counts by index | 165 unused[3] |
//   168 u8[3] weave counts | 171 tagWeaveItem[3][7] | 318 u8 no offer | 319 u8 offer mask
struct CMD_S_StatusPlay {
    uint8_t cbUnused0[8];
    uint16_t wBankerUser;
    uint16_t wCurrentUser;
    uint8_t cbJiangCard;
    uint8_t cbBankerCard;
    uint8_t cbCenterState;
    uint16_t wCenterUser;
    uint8_t cbCenterCard;
    uint8_t cbOutCardCount[kChairs];
    uint8_t cbOutCardData[kChairs][kMaxPlayed];
    uint8_t cbUnused141[2];
    uint8_t cbPaoPending;
    uint8_t cbLeftCardCount;
    uint8_t cbCardIndex[20];
    uint8_t cbUnused165[3];
    uint8_t cbWeaveCount[kChairs];
    tagWeaveItem WeaveItemArray[kChairs][kMaxWeave];
    uint8_t cbNoOffer;
    uint8_t cbOfferMask;
};
static_assert(sizeof(CMD_S_StatusPlay) == 320);
static_assert(offsetof(CMD_S_StatusPlay, wBankerUser) == 8 && offsetof(CMD_S_StatusPlay, cbCenterState) == 14 &&
              offsetof(CMD_S_StatusPlay, cbCenterCard) == 17 && offsetof(CMD_S_StatusPlay, cbOutCardData) == 21 &&
              offsetof(CMD_S_StatusPlay, cbPaoPending) == 143 && offsetof(CMD_S_StatusPlay, cbCardIndex) == 145 &&
              offsetof(CMD_S_StatusPlay, cbWeaveCount) == 168 && offsetof(CMD_S_StatusPlay, WeaveItemArray) == 171 &&
              offsetof(CMD_S_StatusPlay, cbNoOffer) == 318);

struct CMD_C_OutCard {
    uint8_t cbCardData;
};
static_assert(sizeof(CMD_C_OutCard) == 1);

struct CMD_C_OperateCard {
    uint8_t cbChiKind;
    uint8_t cbBiCount;
    uint8_t cbBi1Kind;
    uint8_t cbBi2Kind;
    uint8_t cbOperateCode;
};
static_assert(sizeof(CMD_C_OperateCard) == 5);

#pragma pack(pop)

}  // namespace PaoHuZi

namespace DayeZipai {
using namespace PaoHuZi;
}
