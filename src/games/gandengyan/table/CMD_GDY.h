#pragma once

// Game messages of the gandengyan table (kind 226, five seats), main command 200. Packed,
// little-endian; chairs are u16 0..4 (anything else is nobody); card bytes as the gandengyan logic
// reads them. Unread bytes keep their place.
//
// Server to client (sub, exact size)
//   100 hand start     38   0 unread u16 | 2 u16 first player | 4 u8[27] own hand | 31 u8 its count |
//                           32 u8 cards left in the deck | 33 u8[5] hand size by chair
//   101 play           96   0 u8 count | 1 u16 next | 3 u16 player | 5 u8[5] hand sizes | 10 u8[27] cards |
//                           37 u8[27] values they stand for | 64 i32 multiple | 68 u8 type |
//                           69 u8[27] the player's hand left (read for the local player only)
//   102 pass          147   0 u8 new turn | 1 unread | 2 u16 passer | 4 u16 next | 6 unread[141]
//   103 draw           31   0 unread[3] | 3 u8[27] own hand after drawing | 30 u8 its count
//   104 new turn        8   0 u8 cards left in the deck | 1 u16 leader | 3 u8[5] hand sizes
//   105 hand end      199   0 unread[8] | 8+8c i32 score of chair c | 12+8c i32 its second value |
//                           48 u8[5] cards left | 53 u8[5][27] those cards | 188 u8[5] spring flags |
//                           193 i32 multiple | 197 u8 "yingti" mark | 198 u8 "baopei" mark
//   123 test reply    any   not read
// Snapshot: 303 bytes while a hand is played (layout at the record); any other size is the free
// table.
//
// Client to server
//   1 play   55   u8 count | u8[27] cards as held | u8[27] the values they stand for; zero beyond count
//   2 pass   55   all zero
//   12 test   1   refused by the dealer; this client has no sender for it

#include <cstddef>
#include <cstdint>

namespace WBGDY {

enum : uint16_t {
    SUB_S_GAME_START = 100,
    SUB_S_OUT_CARD = 101,
    SUB_S_PASS_CARD = 102,
    SUB_S_SEND_CARD = 103,
    SUB_S_GAME_LETE = 104,
    SUB_S_GAME_END = 105,
    SUB_S_HUAN_CARD = 123,
    SUB_C_OUT_CARD = 1,
    SUB_C_PASS_CARD = 2,
    SUB_C_TEST_CARD = 12,
};

enum : int { GS_FREE = 0, GS_STARTED = 100, GS_PLAYING = 2 };

constexpr uint16_t kNoChair = 0xFFFF;
constexpr int kSeats = 5;
constexpr int kMaxCards = 27;

constexpr std::size_t kGameStartSize = 38, kOutCardSize = 96, kPassCardSize = 147, kSendCardSize = 31,
                      kGameLeteSize = 8, kGameEndSize = 199, kStatusPlaySize = 303, kOutCommandSize = 55;

#pragma pack(push, 1)

struct CMD_S_GameStart {
    uint16_t wUnused0;
    uint16_t wCurrentUser;
    uint8_t cbCardData[kMaxCards];
    uint8_t cbCardCount;
    uint8_t cbLeftCount;
    uint8_t cbHandCount[kSeats];
};
static_assert(sizeof(CMD_S_GameStart) == kGameStartSize);

struct CMD_S_OutCard {
    uint8_t cbCardCount;
    uint16_t wCurrentUser;
    uint16_t wOutCardUser;
    uint8_t cbHandCount[kSeats];
    uint8_t cbCardData[kMaxCards];
    uint8_t cbChangeCard[kMaxCards];
    int32_t lMultiple;
    uint8_t cbCardType;
    uint8_t cbHandCardData[kMaxCards];
};
static_assert(sizeof(CMD_S_OutCard) == kOutCardSize);

struct CMD_S_PassCard {
    uint8_t cbTurnOver;
    uint8_t cbUnused1;
    uint16_t wPassUser;
    uint16_t wCurrentUser;
    uint8_t cbUnused6[141];
};
static_assert(sizeof(CMD_S_PassCard) == kPassCardSize);

struct CMD_S_SendCard {
    uint8_t cbUnused0[3];
    uint8_t cbCardData[kMaxCards];
    uint8_t cbCardCount;
};
static_assert(sizeof(CMD_S_SendCard) == kSendCardSize);

struct CMD_S_GameLete {
    uint8_t cbLeftCount;
    uint16_t wCurrentUser;
    uint8_t cbHandCount[kSeats];
};
static_assert(sizeof(CMD_S_GameLete) == kGameLeteSize);

struct CMD_S_GameEnd {
    uint8_t cbUnused0[8];
    struct {
        int32_t lScore;
        int32_t lSecond;
    } score[kSeats];
    uint8_t cbCardCount[kSeats];
    uint8_t cbCardData[kSeats][kMaxCards];
    uint8_t cbSpring[kSeats];
    int32_t lMultiple;
    uint8_t cbYingti;
    uint8_t cbBaopei;
};
static_assert(sizeof(CMD_S_GameEnd) == kGameEndSize);

struct CMD_S_StatusPlay {
    uint16_t wUnused0;
    int32_t lMultiple;
    uint8_t cbUnused6[8];
    uint16_t wTurnUser;
    uint16_t wCurrentUser;
    uint8_t cbUnused18[3];
    uint8_t cbHandCardData[kSeats][kMaxCards];
    uint8_t cbHandCount[kSeats];
    uint8_t cbTurnCount;
    uint8_t cbTurnCardData[kMaxCards];
    uint8_t cbTurnChangeCard[kMaxCards];
    uint8_t cbUnused216[5];
    uint8_t cbLeftCount;
    uint8_t cbTurnType;
    uint8_t cbUnused223[80];
};
static_assert(sizeof(CMD_S_StatusPlay) == kStatusPlaySize);

struct CMD_C_OutCard {
    uint8_t cbCardCount;
    uint8_t cbCardData[kMaxCards];
    uint8_t cbChangeCard[kMaxCards];
};
static_assert(sizeof(CMD_C_OutCard) == kOutCommandSize);

#pragma pack(pop)

}  // namespace WBGDY
