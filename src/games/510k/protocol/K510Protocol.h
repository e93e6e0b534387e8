#pragma once

// The one place where the 510K family's bytes from the server are read. Each decoder checks the
// exact size of the variant's record and hands back plain values the table can use without further
// checks: every chair is a seat of the variant or kNobody, every count is clamped to the array it
// counts, and bytes that are no card are dropped. Encoders build the client's commands.

#include "games/510k/protocol/CMD_510K.h"
#include "games/510k/rules/K510Variant.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace K510 {

using Cards = std::vector<uint8_t>;

constexpr uint16_t CheckedChair(uint16_t chair, int seats) { return chair < seats ? chair : kNobody; }

struct GameStart {
    uint16_t firstCaller = kNobody;
    Cards hand;
};
struct CallBanker {
    uint16_t chair = kNobody;
    bool du = false;
    uint16_t next = kNobody;
};
struct BankerOver {
    uint8_t friendCard = 0;       // 0 when the byte is no card
    uint16_t banker = kNobody;
    uint16_t lone = kNobody;      // kNobody: the friend case
    bool mark = false;
    Cards bottom;                 // three-player dagong: kept only for the lone player's own table
};
struct OutCard {
    bool revealsFriend = false;
    uint16_t next = kNobody;
    uint16_t chair = kNobody;
    int32_t turnScore = 0;
    Cards cards;                  // clamped to the count and the array
    uint8_t cardsLeft = 0;        // clamped to the array
    uint8_t declared = 0;         // dagong; 0 when outside 1-12
};
struct PassCard {
    bool newTurn = false;
    uint16_t next = kNobody;
    uint16_t chair = kNobody;
    int32_t turnScore = 0;
    std::array<int32_t, kMaxSeats> grasped{};
};
struct GameEnd {
    std::array<int32_t, kMaxSeats> grasped{};
    std::array<int32_t, kMaxSeats> points{};
    std::vector<uint16_t> finish;  // valid chairs only, in order
    std::array<int64_t, kMaxSeats> score{};
    std::array<uint8_t, kMaxSeats> cardsLeft{};
    std::array<Cards, kMaxSeats> cards{};
    uint8_t callType = 2;          // three-player dagong
};
struct StatusCall {
    uint16_t caller = kNobody;
    Cards hand;
    std::array<bool, kMaxSeats> answered{};       // three-player dagong
    std::array<uint8_t, kMaxSeats> held{};        // three-player dagong
};
struct StatusPlay {
    uint16_t current = kNobody;
    uint8_t friendCard = 0;        // 0: the lone case
    uint16_t friendChair = kNobody;
    uint16_t banker = kNobody;     // banker, or the lone player in the lone case
    bool newTurn = false;
    std::vector<uint16_t> finish;
    uint16_t turnChair = kNobody;
    Cards turnCards;
    uint8_t turnType = 0;
    std::array<int32_t, kMaxSeats> grasped{};
    int32_t turnScore = 0;
    Cards hand;
    std::array<uint8_t, kMaxSeats> cardsLeft{};
    Cards unseen;                  // valid cards only, at most the list's 108
};

// The cards of a record's array, at most `count` of them and at most the array; bytes that are no
// card are dropped.
Cards CountedCards(const uint8_t* row, int rowSize, int count);
// The non-zero card bytes of an array (records that carry no count).
Cards ArrayCards(const uint8_t* row, int rowSize);

std::optional<GameStart> DecodeGameStart(const Variant& v, const void* data, std::size_t size);
std::optional<CallBanker> DecodeCallBanker(const Variant& v, const void* data, std::size_t size);
std::optional<BankerOver> DecodeBankerOver(const Variant& v, const void* data, std::size_t size, uint16_t ownChair);
std::optional<OutCard> DecodeOutCard(const Variant& v, const void* data, std::size_t size);
std::optional<PassCard> DecodePassCard(const Variant& v, const void* data, std::size_t size);
std::optional<GameEnd> DecodeGameEnd(const Variant& v, const void* data, std::size_t size);
bool DecodeStatusFree(const Variant& v, const void* data, std::size_t size);
std::optional<StatusCall> DecodeStatusCall(const Variant& v, const void* data, std::size_t size);
std::optional<StatusPlay> DecodeStatusPlay(const Variant& v, const void* data, std::size_t size);
// The status of a snapshot the kit hands over without the frame's game status: the three snapshots
// of a variant differ in size. nullopt for a size none of them has.
std::optional<uint8_t> SceneStatusOfSize(const Variant& v, std::size_t size);

std::vector<uint8_t> EncodeCallBanker(bool du, uint16_t callerChair);
// A play: the cards (at most the array) in the order given, zeros after; `declared` only in dagong.
std::vector<uint8_t> EncodeOutCard(const Variant& v, const Cards& cards, uint8_t declared);
std::vector<uint8_t> EncodePass(const Variant& v);

}  // namespace K510
