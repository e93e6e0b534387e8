#pragma once

// Game messages of the 510K family, main command 200. Packed, little-endian; 16-bit fields often
// start at odd offsets, so a record is only ever copied in and out with memcpy. A chair is a u16 seat
// number with 0xFFFF for nobody; a card is one byte (0 = no card). score8 is an 8-byte score of which
// only the low four bytes count, as a signed int32. L is the card array length (27, 27, 40), N the
// seats (4, 4, 3). Sizes: 510K / dagong / three-player dagong.
//
// Server to client
//   100 CMD_S_GameStart   29/29/42   0 u16 first caller | 2 u8[L] the receiver's own hand
//   101 CMD_S_CallBanker   5/5/5     0 u16 answering chair | 2 u8 du | 3 u16 next caller
//   102 CMD_S_BankerOver   6/6/12    0 u8 friend card | 1 u16 banker | 3 u16 lone chair (0xFFFF: the
//                                    friend case) | 5 u8 mark flag | 3P 6 u8[6] bottom cards
//   104 CMD_S_OutCard     66/67/80   0 u8 reveals the friend | 1 u8 count | 2 u16 next | 4 u16 chair |
//                                    6 score8 turn score | 14 unused[24] | 38 u8[L] cards |
//                                    65/65/78 u8 cards left | dagong 66/79 u8 declared type
//   105 CMD_S_PassCard    45/45/37   0 u8 new turn | 1 u16 next | 3 u16 chair | 5 score8 turn score |
//                                    13 score8[N] grasped by chair
//   107 CMD_S_GameEnd    224/224/210 4P: 0 unused[8] | 8 i64[4] grasped | 40 i64[4] final points |
//                                    72 u16[4] finish order | 80 i64[4] score | 112 u8[4] cards left |
//                                    116 u8[4][27] cards. 3P: 8 i64[3] | 32 i64[3] | 56 u16[3] |
//                                    62 i64[3] | 86 u8[3] | 89 u8[3][40] | 209 u8 banker-call type
// Snapshots (scene message)
//   status 0   CMD_S_StatusFree  13/13/12  nothing read
//   status 100 CMD_S_StatusCall  46/46/60  0 unused[8] | 8 u16 caller | 4P: 10 u8[27] hand | 37 unused[9];
//                                          3P: 10 u8[3] answers (0xFF none yet) | 13 u8[40] hand |
//                                          53 u8[3] cards held | 56 unused[4]
//   status 101 CMD_S_StatusPlay 267/268/282  layout at the struct
// Client to server
//   1 CMD_C_CallBanker    3          0 u8 du | 1 u16 caller chair of the last deal or call snapshot
//   2 CMD_C_OutCard      28/29/42    0 u8 count | dagong 1 u8 declared type | then u8[L] cards
//   3 the same record, every byte 0: a pass

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

namespace K510 {
enum : uint16_t {
    SUB_S_GAME_START = 100,
    SUB_S_CALL_BANKER = 101,
    SUB_S_BANKER_OVER = 102,
    SUB_S_OUT_CARD = 104,
    SUB_S_PASS_CARD = 105,
    SUB_S_GAME_END = 107,
    SUB_C_CALL_BANKER = 1,
    SUB_C_OUT_CARD = 2,
    SUB_C_PASS_CARD = 3,
};
enum : uint8_t { GS_FREE = 0, GS_CALL = 100, GS_PLAY = 101 };

// Records whose layout depends only on the seats and the array length.
template <int N, int L>
struct Common {
    struct CMD_S_GameStart {
        uint16_t wFirstUser;
        uint8_t cbCardData[L];
    };
    struct CMD_S_CallBanker {
        uint16_t wCallUser;
        uint8_t cbDu;
        uint16_t wNextUser;
    };
    struct CMD_S_PassCard {
        uint8_t cbNewTurn;
        uint16_t wNextUser;
        uint16_t wPassUser;
        int64_t lTurnScore;
        int64_t lGrasp[N];
    };
    struct CMD_C_CallBanker {
        uint8_t cbDu;
        uint16_t wCallUser;
    };
};
}  // namespace K510

namespace QX510k {
using Base = K510::Common<4, 27>;
using CMD_S_GameStart = Base::CMD_S_GameStart;
using CMD_S_CallBanker = Base::CMD_S_CallBanker;
using CMD_S_PassCard = Base::CMD_S_PassCard;
using CMD_C_CallBanker = Base::CMD_C_CallBanker;
struct CMD_S_BankerOver {
    uint8_t cbFriendCard;
    uint16_t wBankerUser;
    uint16_t wDuUser;
    uint8_t cbMark;
};
struct CMD_S_OutCard {
    uint8_t bMingJi;
    uint8_t cbCardCount;
    uint16_t wNextUser;
    uint16_t wOutUser;
    int64_t lTurnScore;
    uint8_t cbUnused[24];
    uint8_t cbCardData[27];
    uint8_t cbLeftCount;
};
struct CMD_S_GameEnd {
    uint8_t cbReserved[8];
    int64_t lGrasp[4];
    int64_t lPoints[4];
    uint16_t wFinish[4];
    int64_t lScore[4];
    uint8_t cbLeftCount[4];
    uint8_t cbCardData[4][27];
};
struct CMD_S_StatusFree {
    uint8_t cbUnused[13];
};
struct CMD_S_StatusCall {
    uint8_t cbUnused[8];
    uint16_t wCallUser;
    uint8_t cbHandCard[27];
    uint8_t cbUnused2[9];
};
struct CMD_S_StatusPlay {
    uint8_t cbUnused[8];
    uint16_t wCurrentUser;      // 8
    uint8_t cbUnused2[24];      // 10
    uint8_t cbFriendCard;       // 34
    uint8_t cbUnused3;          // 35
    uint16_t wFriendUser;       // 36
    uint16_t wBankerUser;       // 38
    uint8_t cbNewTurn;          // 40
    uint16_t wFinishCount;      // 41
    uint16_t wFinish[4];        // 43
    uint16_t wTurnUser;         // 51
    uint8_t cbUnused4;          // 53
    uint8_t cbTurnCount;        // 54
    uint8_t cbTurnCard[27];     // 55
    int64_t lGrasp[4];          // 82
    int64_t lTurnScore;         // 114
    uint8_t cbHandCard[27];     // 122
    uint8_t cbLeftCount[4];     // 149
    uint8_t cbUnseen[108];      // 153
    uint8_t cbUnseenCount;      // 261
    uint8_t cbUnused5[5];       // 262
};
struct CMD_C_OutCard {
    uint8_t cbCardCount;
    uint8_t cbCardData[27];
};
}  // namespace QX510k

namespace DaGong {
using Base = K510::Common<4, 27>;
using CMD_S_GameStart = Base::CMD_S_GameStart;
using CMD_S_CallBanker = Base::CMD_S_CallBanker;
using CMD_S_PassCard = Base::CMD_S_PassCard;
using CMD_C_CallBanker = Base::CMD_C_CallBanker;
using CMD_S_BankerOver = QX510k::CMD_S_BankerOver;
using CMD_S_GameEnd = QX510k::CMD_S_GameEnd;
using CMD_S_StatusFree = QX510k::CMD_S_StatusFree;
using CMD_S_StatusCall = QX510k::CMD_S_StatusCall;
struct CMD_S_OutCard {
    uint8_t bMingJi;
    uint8_t cbCardCount;
    uint16_t wNextUser;
    uint16_t wOutUser;
    int64_t lTurnScore;
    uint8_t cbUnused[24];
    uint8_t cbCardData[27];
    uint8_t cbLeftCount;
    uint8_t cbCardType;
};
struct CMD_S_StatusPlay {
    uint8_t cbUnused[8];
    uint16_t wCurrentUser;
    uint8_t cbUnused2[24];
    uint8_t cbFriendCard;
    uint8_t cbUnused3;
    uint16_t wFriendUser;
    uint16_t wBankerUser;
    uint8_t cbNewTurn;
    uint16_t wFinishCount;
    uint16_t wFinish[4];
    uint16_t wTurnUser;
    uint8_t cbUnused4;
    uint8_t cbTurnCount;
    uint8_t cbTurnCard[27];
    uint8_t cbTurnType;         // 82
    int64_t lGrasp[4];          // 83
    int64_t lTurnScore;         // 115
    uint8_t cbHandCard[27];     // 123
    uint8_t cbLeftCount[4];     // 150
    uint8_t cbUnseen[108];      // 154
    uint8_t cbUnseenCount;      // 262
    uint8_t cbUnused5[5];       // 263
};
struct CMD_C_OutCard {
    uint8_t cbCardCount;
    uint8_t cbCardType;
    uint8_t cbCardData[27];
};
}  // namespace DaGong

namespace DaGong3R {
using Base = K510::Common<3, 40>;
using CMD_S_GameStart = Base::CMD_S_GameStart;
using CMD_S_CallBanker = Base::CMD_S_CallBanker;
using CMD_S_PassCard = Base::CMD_S_PassCard;
using CMD_C_CallBanker = Base::CMD_C_CallBanker;
struct CMD_S_BankerOver {
    uint8_t cbFriendCard;
    uint16_t wBankerUser;
    uint16_t wDuUser;
    uint8_t cbMark;
    uint8_t cbBottomCard[6];
};
struct CMD_S_OutCard {
    uint8_t bMingJi;
    uint8_t cbCardCount;
    uint16_t wNextUser;
    uint16_t wOutUser;
    int64_t lTurnScore;
    uint8_t cbUnused[24];
    uint8_t cbCardData[40];
    uint8_t cbLeftCount;
    uint8_t cbCardType;
};
struct CMD_S_GameEnd {
    uint8_t cbReserved[8];
    int64_t lGrasp[3];          // 8
    int64_t lPoints[3];         // 32
    uint16_t wFinish[3];        // 56
    int64_t lScore[3];          // 62
    uint8_t cbLeftCount[3];     // 86
    uint8_t cbCardData[3][40];  // 89
    uint8_t cbCallType;         // 209
};
struct CMD_S_StatusFree {
    uint8_t cbUnused[12];
};
struct CMD_S_StatusCall {
    uint8_t cbUnused[8];
    uint16_t wCallUser;
    uint8_t cbAnswer[3];
    uint8_t cbHandCard[40];
    uint8_t cbHeld[3];
    uint8_t cbUnused2[4];
};
struct CMD_S_StatusPlay {
    uint8_t cbUnused[8];
    uint16_t wCurrentUser;
    uint8_t cbUnused2[24];
    uint8_t cbFriendCard;
    uint8_t cbUnused3;
    uint16_t wFriendUser;
    uint16_t wBankerUser;
    uint8_t cbNewTurn;
    uint16_t wFinishCount;
    uint16_t wFinish[3];        // 43
    uint16_t wTurnUser;         // 49
    uint8_t cbUnused4;          // 51
    uint8_t cbTurnCount;        // 52
    uint8_t cbTurnCard[40];     // 53
    uint8_t cbTurnType;         // 93
    int64_t lGrasp[3];          // 94
    int64_t lTurnScore;         // 118
    uint8_t cbHandCard[40];     // 126
    uint8_t cbLeftCount[3];     // 166
    uint8_t cbUnseen[108];      // 169
    uint8_t cbUnseenCount;      // 277
    uint8_t cbUnused5[4];       // 278
};
struct CMD_C_OutCard {
    uint8_t cbCardCount;
    uint8_t cbCardType;
    uint8_t cbCardData[40];
};
}  // namespace DaGong3R

#pragma pack(pop)

static_assert(sizeof(QX510k::CMD_S_GameStart) == 29 && sizeof(DaGong3R::CMD_S_GameStart) == 42);
static_assert(sizeof(QX510k::CMD_S_CallBanker) == 5 && sizeof(DaGong3R::CMD_S_CallBanker) == 5);
static_assert(sizeof(QX510k::CMD_S_BankerOver) == 6 && sizeof(DaGong3R::CMD_S_BankerOver) == 12);
static_assert(sizeof(QX510k::CMD_S_OutCard) == 66 && sizeof(DaGong::CMD_S_OutCard) == 67 &&
              sizeof(DaGong3R::CMD_S_OutCard) == 80);
static_assert(offsetof(QX510k::CMD_S_OutCard, cbCardData) == 38 && offsetof(QX510k::CMD_S_OutCard, cbLeftCount) == 65);
static_assert(offsetof(DaGong3R::CMD_S_OutCard, cbLeftCount) == 78 && offsetof(DaGong3R::CMD_S_OutCard, cbCardType) == 79);
static_assert(sizeof(QX510k::CMD_S_PassCard) == 45 && sizeof(DaGong3R::CMD_S_PassCard) == 37);
static_assert(sizeof(QX510k::CMD_S_GameEnd) == 224 && sizeof(DaGong3R::CMD_S_GameEnd) == 210);
static_assert(offsetof(QX510k::CMD_S_GameEnd, wFinish) == 72 && offsetof(QX510k::CMD_S_GameEnd, cbCardData) == 116);
static_assert(offsetof(DaGong3R::CMD_S_GameEnd, lScore) == 62 && offsetof(DaGong3R::CMD_S_GameEnd, cbCallType) == 209);
static_assert(sizeof(QX510k::CMD_S_StatusFree) == 13 && sizeof(DaGong3R::CMD_S_StatusFree) == 12);
static_assert(sizeof(QX510k::CMD_S_StatusCall) == 46 && sizeof(DaGong3R::CMD_S_StatusCall) == 60);
static_assert(offsetof(DaGong3R::CMD_S_StatusCall, cbHeld) == 53);
static_assert(sizeof(QX510k::CMD_S_StatusPlay) == 267 && sizeof(DaGong::CMD_S_StatusPlay) == 268 &&
              sizeof(DaGong3R::CMD_S_StatusPlay) == 282);
static_assert(offsetof(QX510k::CMD_S_StatusPlay, wTurnUser) == 51 && offsetof(QX510k::CMD_S_StatusPlay, lGrasp) == 82 &&
              offsetof(QX510k::CMD_S_StatusPlay, cbHandCard) == 122 && offsetof(QX510k::CMD_S_StatusPlay, cbUnseenCount) == 261);
static_assert(offsetof(DaGong::CMD_S_StatusPlay, cbTurnType) == 82 && offsetof(DaGong::CMD_S_StatusPlay, cbUnseen) == 154);
static_assert(offsetof(DaGong3R::CMD_S_StatusPlay, wTurnUser) == 49 && offsetof(DaGong3R::CMD_S_StatusPlay, cbTurnType) == 93 &&
              offsetof(DaGong3R::CMD_S_StatusPlay, cbHandCard) == 126 && offsetof(DaGong3R::CMD_S_StatusPlay, cbUnseenCount) == 277);
static_assert(sizeof(QX510k::CMD_C_OutCard) == 28 && sizeof(DaGong::CMD_C_OutCard) == 29 && sizeof(DaGong3R::CMD_C_OutCard) == 42);
static_assert(sizeof(QX510k::CMD_C_CallBanker) == 3);
