#pragma once

// Game messages of the paodekuai table (kind 28), main command 200. Every record is a byte stream
// (datastream rules: little-endian, no padding, a byte list as its u32 count and the bytes); fields
// are read only while bytes remain, and a missing one reads as 0. The fixed head of each record is
// also given as a packed struct, whose size the decoders assert.
//
// Server to client
//   101 start   u16 spare | u16 current | u16 chair of the cards | u32 n | n cards
//   102 play    u16 current | u16 player (0xFFFF: no play) | u8 spare | u32 b | b bombs by chair |
//               u32 n | n cards
//   103 pass    u8 new turn | u16 passer | u16 current | u32 b | b bombs by chair
//   104 end     u8 spring | i64 spare | u32 n | n x { u16 chair | i64 score | u8 bombs | i64 bomb
//               score | u32 c | c cards left }
// Snapshots: free (nothing read; the stand-in sends none) and playing: u16 spare | u16 chair of the
//   last play (0xFFFF none) | u16 current | u32 k | k cards | u32 m | m x { u16 chair | u8 bombs |
//   u32 c | c cards }. A body shorter than the playing snapshot's head is the free one.
// Client to server
//   1 play   u8 type | u32 n | n cards
//   3 pass   u8 0 | u32 0
//
// Decoders keep at most 16 cards of a list and 3 bomb counters; a chair outside the three seats
// reads as nobody, and an entry of such a chair is dropped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace PDK {

enum : uint16_t {
    SUB_S_GAME_START = 101,
    SUB_S_OUT_CARD = 102,
    SUB_S_PASS_CARD = 103,
    SUB_S_GAME_END = 104,
    SUB_C_OUT_CARD = 1,
    SUB_C_PASS_CARD = 3,
};

constexpr uint16_t kNoChair = 0xFFFF;
constexpr int kSeats = 3;
constexpr std::size_t kMaxCards = 16;

#pragma pack(push, 1)
struct PDK_CMD_S_GameStartHead {
    uint16_t wUnused;
    uint16_t wCurrentUser;
    uint16_t wCardUser;
    uint32_t cbCardCount;
};
struct PDK_CMD_S_OutCardHead {
    uint16_t wCurrentUser;
    uint16_t wOutCardUser;
    uint8_t cbUnused;
};
struct PDK_CMD_S_PassCardHead {
    uint8_t cbTurnOver;
    uint16_t wPassUser;
    uint16_t wCurrentUser;
};
struct PDK_CMD_S_GameEndHead {
    uint8_t cbSpring;
    int64_t lUnused;
    uint32_t cbCount;
};
struct PDK_EndInfoHead {
    uint16_t wChairID;
    int64_t lScore;
    uint8_t cbBombCount;
    int64_t lBombScore;
    uint32_t cbCardCount;
};
struct PDK_StatusPlayHead {
    uint16_t wUnused;
    uint16_t wTurnUser;
    uint16_t wCurrentUser;
    uint32_t cbTurnCount;
};
struct PDK_CardListInfoHead {
    uint16_t wChairID;
    uint8_t cbBombCount;
    uint32_t cbCardCount;
};
struct PDK_CMD_C_OutCardHead {
    uint8_t cbCardType;
    uint32_t cbCardCount;
};
#pragma pack(pop)
static_assert(sizeof(PDK_CMD_S_GameStartHead) == 10);
static_assert(sizeof(PDK_CMD_S_OutCardHead) == 5);
static_assert(sizeof(PDK_CMD_S_PassCardHead) == 5);
static_assert(sizeof(PDK_CMD_S_GameEndHead) == 13);
static_assert(sizeof(PDK_EndInfoHead) == 23);
static_assert(sizeof(PDK_StatusPlayHead) == 10);
static_assert(sizeof(PDK_CardListInfoHead) == 7);
static_assert(sizeof(PDK_CMD_C_OutCardHead) == 5);

using Cards = std::vector<uint8_t>;
using Bombs = std::array<uint8_t, kSeats>;

constexpr uint16_t CheckedChair(uint16_t c) { return c < kSeats ? c : kNoChair; }

struct GameStart {
    uint16_t current = kNoChair;
    uint16_t cardChair = kNoChair;
    Cards cards;
};

struct OutCard {
    uint16_t current = kNoChair;
    uint16_t player = kNoChair;
    Bombs bombs{};
    Cards cards;
};

struct PassCard {
    bool newTurn = false;
    uint16_t passer = kNoChair;
    uint16_t current = kNoChair;
    Bombs bombs{};
};

struct EndInfo {
    uint16_t chair = kNoChair;
    int64_t score = 0;
    uint8_t bombs = 0;
    int64_t bombScore = 0;
    Cards left;
    uint32_t leftCount = 0;  // as sent (the list keeps at most 16)
};

struct GameEnd {
    bool spring = false;
    std::vector<EndInfo> entries;  // valid chairs only, at most 3
    uint32_t sentEntries = 0;
};

struct SeatInfo {
    uint16_t chair = kNoChair;
    uint8_t bombs = 0;
    Cards cards;
    uint32_t count = 0;  // the hand's size as sent, at most 16
};

struct PlaySnapshot {
    uint16_t turnChair = kNoChair;
    uint16_t current = kNoChair;
    Cards turn;
    std::vector<SeatInfo> seats;
};

GameStart DecodeStart(const void* data, std::size_t size);
OutCard DecodePlay(const void* data, std::size_t size);
PassCard DecodePass(const void* data, std::size_t size);
GameEnd DecodeEnd(const void* data, std::size_t size);
// nullopt: the free snapshot.
std::optional<PlaySnapshot> DecodeSnapshot(const void* data, std::size_t size);

std::vector<uint8_t> EncodePlay(uint8_t type, const Cards& cards);
std::vector<uint8_t> EncodePass();

}  // namespace PDK
