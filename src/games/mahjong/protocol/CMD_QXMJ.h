#pragma once

// Game messages of the mahjong table, main command 200. Packed, little-endian; multi-byte fields may
// start at odd offsets, so a record is only ever copied in and out with memcpy. A chair is a u16 seat
// number with 0xFFFF for nobody; a tile is one byte of the tile code (0 = no tile). Bytes named
// "unused" belong to the record and keep their place.
//
// Server to client (sub, record, exact size)
//   100 CMD_S_GameStart      71   0 u8 die1 | 1 u8 die2 | 2 u16 banker | 4 u16 current | 6 u32 mask
//                                 (only the liang bit) | 10 u8[4][14] dealt | 66 u8 wall left |
//                                 67 u8 start state (1: no discard yet) | 68 u8 pizi | 69 u8 laizi |
//                                 70 u8 laizi announced later
//   101 CMD_S_OutCard         3   0 u16 chair | 2 u8 tile
//   102 CMD_S_SendCard       17   0 u8 tile (0: nothing drawn) | 1 u32 mask | 5 u16 chair |
//                                 7 u8[8] gang candidates | 15 u8 candidate count | 16 unused
//   104 CMD_S_OperateNotify   7   0 unused u16 | 2 u32 mask | 6 u8 offered tile
//   105 CMD_S_OperateResult  10   0 u16 operating chair | 2 u16 providing chair | 4 u32 code |
//                                 8 u8 tile | 9 u8 liang continuation
//   106 CMD_S_GameEnd       466   0 u8[4] hand counts | 4 u8[4][14] hands | 60 u16[4] providers |
//                                 68 u32[4] hu rights | 84 unused[96] | 180 double[4] scores |
//                                 212 unused[8] | 220 i64 cap level | 228 unused[70] |
//                                 298..321 u8[4] gang counts: red dragon, green dragon, pizi, laizi,
//                                 exposed, concealed | 322 u8[4] meld counts |
//                                 326 CMD_WeaveItem[4][4] | 454 unused[12]
//   107 CMD_S_Trustee         3   0 u8 on | 1 u16 chair
//   108 CMD_S_ChiHu          19   0 u16 winner | 2 u16 provider | 4 u8 tile | 5 unused[10] | 15 u32 rights
//   110 CMD_S_GangScore      35   not read
//   112 CMD_S_XiaoHu         21   0 u16 chair | 2 u32 kind | 6 u8 count | 7 u8[14] tiles
//   114, 115                 any  no body
//   116 CMD_S_TingTest       15   0 u8 count | 1 u8[14] tiles
//   117 CMD_S_TingResult     35   0 u8 count (0: not ready) | 1 u8[34] winning tiles
//   118 CMD_S_GangNotify     16   0 u32 mask | 4 u16 chair | 6 u8[8] candidates | 14 u8 count | 15 unused
//   120                      any  other chairs' hands: dropped, never decoded (hidden information)
//   123 CMD_S_SetCardResult   1   0 u8 accepted
//   124 CMD_S_TianHu         21   0 u8 tile | 1 u32 mask | 5 u16 chair | 7 u8[14] candidates
//                                 (count = leading non-zero bytes; 0 or 14 means no list)
//   125 CMD_S_LaiziNotify     1   0 u8 laizi
//   126 CMD_S_TingPaiData   490   0 u8[14] discard candidates | 14 u8[14][34] waits per candidate
//   127 CMD_S_AGREEN_START    5   0 u16 chair | 2 u8 agreed | 3 u8 players (2 or 3) | 4 u8 extra
//
// Snapshots (scene message): status 0 CMD_S_StatusFree, 14 bytes, nothing read; status 101 or 102
// CMD_S_StatusPlay, 529 bytes (layout at the struct).
//
// Client to server
//   1  CMD_C_OutCard          1   0 u8 tile
//   3  CMD_C_OperateCard      5   0 u32 code | 4 u8 tile (the gang tile; otherwise 0)
//   4  CMD_C_Trustee          1   0 u8 0
//   10 CMD_C_LiangPai         1   0 u8 1 show, 0 cancel
//   13 CMD_C_AGREERULE_START  3   0 u8 agree | 1 u8 players present | 2 u8 extra option
//   (12, the set-next-tile test, is never sent: a client must not choose its draws.)

#include <cstdint>

namespace QXMJ {

// Operation bits of the masks and codes.
enum : uint32_t {
    WIK_NULL = 0x000,       // pass
    WIK_LEFT = 0x001,       // chi, offered tile lowest
    WIK_CENTER = 0x002,     // chi, offered tile in the middle
    WIK_RIGHT = 0x004,      // chi, offered tile highest
    WIK_PENG = 0x008,
    WIK_GANG = 0x010,
    WIK_CHI_HU = 0x040,     // the code the client sends for hu
    WIK_ZI_MO = 0x080,      // hu, offered in masks only
    WIK_GANG_RESULT = 0x100,
    WIK_SPECIAL_GANG = 0x200,
    WIK_LIANG = 0x400,
    WIK_SINGLE_GANG = 0x800,  // one laizi, pizi or dragon laid out alone; the hand keeps its count
};

constexpr uint32_t kChiMask = WIK_LEFT | WIK_CENTER | WIK_RIGHT;
constexpr uint32_t kHuMask = WIK_CHI_HU | WIK_ZI_MO;
// Every gang kind an operation result can carry changes the hand alike.
constexpr bool IsGangCode(uint32_t code)
{
    return code == WIK_GANG || code == WIK_GANG_RESULT || code == WIK_SPECIAL_GANG;
}

// Sub commands.
enum : uint16_t {
    SUB_S_GAME_START = 100,
    SUB_S_OUT_CARD = 101,
    SUB_S_SEND_CARD = 102,
    SUB_S_OPERATE_NOTIFY = 104,
    SUB_S_OPERATE_RESULT = 105,
    SUB_S_GAME_END = 106,
    SUB_S_TRUSTEE = 107,
    SUB_S_CHI_HU = 108,
    SUB_S_GANG_SCORE = 110,
    SUB_S_XIAO_HU = 112,
    SUB_S_LIANG_NOTIFY = 114,
    SUB_S_HAIDI_NOTIFY = 115,
    SUB_S_TING_TEST = 116,
    SUB_S_TING_RESULT = 117,
    SUB_S_GANG_NOTIFY = 118,
    SUB_S_MASTER_HAND = 120,
    SUB_S_SET_CARD_RESULT = 123,
    SUB_S_TIAN_HU = 124,
    SUB_S_LAIZI_NOTIFY = 125,
    SUB_S_TING_PAI_DATA = 126,
    SUB_S_AGREE_START = 127,

    SUB_C_OUT_CARD = 1,
    SUB_C_OPERATE_CARD = 3,
    SUB_C_TRUSTEE = 4,
    SUB_C_LIANG_PAI = 10,
    SUB_C_SET_CARD = 12,
    SUB_C_AGREE_RULE_START = 13,
};

// Scene statuses of the snapshots.
enum : uint8_t { GS_MJ_FREE = 0, GS_MJ_PLAY = 101, GS_MJ_PLAY_ALT = 102 };

constexpr uint16_t kInvalidChair = 0xFFFF;
constexpr int kMaxChairs = 4;
constexpr int kMaxHand = 14;
constexpr int kMaxWeave = 4;
constexpr int kMaxDiscard = 60;
constexpr int kTileKinds = 34;
constexpr int kMaxGangCandidates = 8;

#pragma pack(push, 1)

struct CMD_WeaveItem {
    uint32_t cbWeaveKind;
    uint8_t cbCenterCard;
    uint8_t cbPublicCard;  // 0: concealed gang
    uint16_t wProvideUser;
};
static_assert(sizeof(CMD_WeaveItem) == 8);

struct CMD_S_GameStart {
    uint8_t cbSiceCount1;
    uint8_t cbSiceCount2;
    uint16_t wBankerUser;
    uint16_t wCurrentUser;
    uint32_t dwUserAction;
    uint8_t cbCardData[kMaxChairs][kMaxHand];
    uint8_t cbLeftCardCount;
    uint8_t cbStartState;
    uint8_t cbPiziCard;
    uint8_t cbLaiziCard;
    uint8_t cbLaiziLater;
};
static_assert(sizeof(CMD_S_GameStart) == 71);

struct CMD_S_OutCard {
    uint16_t wOutCardUser;
    uint8_t cbOutCardData;
};
static_assert(sizeof(CMD_S_OutCard) == 3);

struct CMD_S_SendCard {
    uint8_t cbCardData;
    uint32_t dwActionMask;
    uint16_t wCurrentUser;
    uint8_t cbGangCard[kMaxGangCandidates];
    uint8_t cbGangCount;
    uint8_t cbUnused;
};
static_assert(sizeof(CMD_S_SendCard) == 17);

struct CMD_S_OperateNotify {
    uint16_t wUnused;
    uint32_t dwActionMask;
    uint8_t cbActionCard;
};
static_assert(sizeof(CMD_S_OperateNotify) == 7);

struct CMD_S_OperateResult {
    uint16_t wOperateUser;
    uint16_t wProvideUser;
    uint32_t dwOperateCode;
    uint8_t cbOperateCard;
    uint8_t cbLiangContinue;
};
static_assert(sizeof(CMD_S_OperateResult) == 10);

struct CMD_S_GameEnd {
    uint8_t cbCardCount[kMaxChairs];
    uint8_t cbCardData[kMaxChairs][kMaxHand];
    uint16_t wProvideUser[kMaxChairs];
    uint32_t dwChiHuRight[kMaxChairs];
    uint8_t cbUnused84[96];
    double lGameScore[kMaxChairs];
    uint8_t cbUnused212[8];
    int64_t lFengDing;
    uint8_t cbUnused228[70];
    uint8_t cbHongZhongGang[kMaxChairs];
    uint8_t cbFaCaiGang[kMaxChairs];
    uint8_t cbPiZiGang[kMaxChairs];
    uint8_t cbLaiZiGang[kMaxChairs];
    uint8_t cbMingGang[kMaxChairs];
    uint8_t cbAnGang[kMaxChairs];
    uint8_t cbWeaveCount[kMaxChairs];
    CMD_WeaveItem WeaveItemArray[kMaxChairs][kMaxWeave];
    uint8_t cbUnused454[12];
};
static_assert(sizeof(CMD_S_GameEnd) == 466);

struct CMD_S_Trustee {
    uint8_t bTrustee;
    uint16_t wChairID;
};
static_assert(sizeof(CMD_S_Trustee) == 3);

struct CMD_S_ChiHu {
    uint16_t wChiHuUser;
    uint16_t wProviderUser;
    uint8_t cbChiHuCard;
    uint8_t cbUnused[10];
    uint32_t dwChiHuRight;
};
static_assert(sizeof(CMD_S_ChiHu) == 19);

struct CMD_S_GangScore {
    uint8_t cbUnused[35];
};
static_assert(sizeof(CMD_S_GangScore) == 35);

struct CMD_S_XiaoHu {
    uint16_t wXiaoHuUser;
    uint32_t dwXiaoCode;
    uint8_t cbCardCount;
    uint8_t cbCardData[kMaxHand];
};
static_assert(sizeof(CMD_S_XiaoHu) == 21);

struct CMD_S_TingTest {
    uint8_t cbCount;
    uint8_t cbCardData[kMaxHand];
};
static_assert(sizeof(CMD_S_TingTest) == 15);

struct CMD_S_TingResult {
    uint8_t cbCount;
    uint8_t cbCardData[kTileKinds];
};
static_assert(sizeof(CMD_S_TingResult) == 35);

struct CMD_S_GangNotify {
    uint32_t dwActionMask;
    uint16_t wChairID;
    uint8_t cbGangCard[kMaxGangCandidates];
    uint8_t cbGangCount;
    uint8_t cbUnused;
};
static_assert(sizeof(CMD_S_GangNotify) == 16);

struct CMD_S_SetCardResult {
    uint8_t cbAccepted;
};
static_assert(sizeof(CMD_S_SetCardResult) == 1);

struct CMD_S_TianHu {
    uint8_t cbActionCard;
    uint32_t dwActionMask;
    uint16_t wChairID;
    uint8_t cbGangCard[kMaxHand];
};
static_assert(sizeof(CMD_S_TianHu) == 21);

struct CMD_S_LaiziNotify {
    uint8_t cbLaiziCard;
};
static_assert(sizeof(CMD_S_LaiziNotify) == 1);

struct CMD_S_TingPaiData {
    uint8_t cbOutCard[kMaxHand];
    uint8_t cbHuCard[kMaxHand][kTileKinds];
};
static_assert(sizeof(CMD_S_TingPaiData) == 490);

struct CMD_S_AGREEN_START {
    uint16_t wChairID;
    uint8_t cbAgree;
    uint8_t cbPlayerCount;
    uint8_t cbExtra;
};
static_assert(sizeof(CMD_S_AGREEN_START) == 5);

struct CMD_S_StatusFree {
    uint8_t cbUnused[14];
};
static_assert(sizeof(CMD_S_StatusFree) == 14);

//   0 unused[8] | 8 u16 banker | 10 u16 current (0xFFFF nobody) | 12 u8 pizi | 13 u8 laizi |
//   14 u8 action tile | 15 u32 action mask | 19 u32 liang state | 23 u8 wall left | 24 unused[12] |
//   36 u16 last discard chair | 38 u8 last discard | 39 u8[4] discard counts | 43 u8[4][60] discards |
//   283 u8 hand count | 284 u8[14] hand | 298 u8 new tile | 299 u8 ready count | 300 u8[34] waits |
//   334 u8[4] meld counts | 338 CMD_WeaveItem[4][4] | 466 u8[4][14] gang candidates |
//   522 unused[4] | 526 u8 die1 | 527 u8 die2 | 528 unused
// The claimable last discard is not part of the discard rows: the table adds it back itself.
struct CMD_S_StatusPlay {
    uint8_t cbUnused0[8];
    uint16_t wBankerUser;
    uint16_t wCurrentUser;
    uint8_t cbPiziCard;
    uint8_t cbLaiziCard;
    uint8_t cbActionCard;
    uint32_t dwActionMask;
    uint32_t dwLiangState;
    uint8_t cbLeftCardCount;
    uint8_t cbUnused24[12];
    uint16_t wOutCardUser;
    uint8_t cbOutCardData;
    uint8_t cbDiscardCount[kMaxChairs];
    uint8_t cbDiscardCard[kMaxChairs][kMaxDiscard];
    uint8_t cbCardCount;
    uint8_t cbCardData[kMaxHand];
    uint8_t cbSendCardData;
    uint8_t cbHuCardCount;
    uint8_t cbHuCardData[kTileKinds];
    uint8_t cbWeaveCount[kMaxChairs];
    CMD_WeaveItem WeaveItemArray[kMaxChairs][kMaxWeave];
    uint8_t cbGangCard[kMaxChairs][kMaxHand];
    uint8_t cbUnused522[4];
    uint8_t cbSiceCount1;
    uint8_t cbSiceCount2;
    uint8_t cbUnused528;
};
static_assert(sizeof(CMD_S_StatusPlay) == 529);

struct CMD_C_OutCard {
    uint8_t cbCardData;
};
static_assert(sizeof(CMD_C_OutCard) == 1);

struct CMD_C_OperateCard {
    uint32_t dwOperateCode;
    uint8_t cbOperateCard;
};
static_assert(sizeof(CMD_C_OperateCard) == 5);

struct CMD_C_Trustee {
    uint8_t bTrustee;
};
static_assert(sizeof(CMD_C_Trustee) == 1);

struct CMD_C_LiangPai {
    uint8_t cbShow;
};
static_assert(sizeof(CMD_C_LiangPai) == 1);

struct CMD_C_AGREERULE_START {
    uint8_t cbAgree;
    uint8_t cbPlayerCount;
    uint8_t cbExtra;
};
static_assert(sizeof(CMD_C_AGREERULE_START) == 3);

#pragma pack(pop)

}  // namespace QXMJ
