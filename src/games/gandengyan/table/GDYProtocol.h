#pragma once

// The gandengyan table's one reader of server bytes: exact sizes, chairs checked against the five
// seats (else nobody), every count clamped to its array and every card row cut at its count. Cards
// are plain bytes; the values a play stands for are kept as they came (bounded by the play's count).

#include "games/gandengyan/table/CMD_GDY.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace WBGDY {

using Cards = std::vector<uint8_t>;
using Counts = std::array<uint8_t, kSeats>;

constexpr uint16_t CheckedChair(uint16_t c) { return c < kSeats ? c : kNoChair; }

struct GameStart {
    uint16_t first = kNoChair;
    Cards own;
    uint8_t deckLeft = 0;
    Counts counts{};
};

struct OutCard {
    uint16_t next = kNoChair;
    uint16_t player = kNoChair;
    Counts counts{};
    Cards cards;
    Cards values;  // what each card stands for, one a card
    int32_t multiple = 1;
    uint8_t type = 0;
    Cards handLeft;  // the player's hand after the play
};

struct PassCard {
    bool newTurn = false;
    uint16_t passer = kNoChair;
    uint16_t next = kNoChair;
};

struct SendCard {
    Cards own;
};

struct GameLete {
    uint8_t deckLeft = 0;
    uint16_t leader = kNoChair;
    Counts counts{};
};

struct GameEnd {
    std::array<int32_t, kSeats> scores{};
    std::array<int32_t, kSeats> seconds{};
    std::array<Cards, kSeats> left;
    std::array<bool, kSeats> spring{};
    int32_t multiple = 1;
    bool yingti = false;
    bool baopei = false;
};

struct StatusPlay {
    int32_t multiple = 1;
    uint16_t turnChair = kNoChair;  // who made the last play
    uint16_t current = kNoChair;
    std::array<Cards, kSeats> hands;
    Counts counts{};
    Cards turnCards;
    Cards turnValues;
    uint8_t deckLeft = 0;
    uint8_t turnType = 0;
};

std::optional<GameStart> DecodeGameStart(const void* data, std::size_t size);
std::optional<OutCard> DecodeOutCard(const void* data, std::size_t size);
std::optional<PassCard> DecodePassCard(const void* data, std::size_t size);
std::optional<SendCard> DecodeSendCard(const void* data, std::size_t size);
std::optional<GameLete> DecodeGameLete(const void* data, std::size_t size);
std::optional<GameEnd> DecodeGameEnd(const void* data, std::size_t size);
std::optional<StatusPlay> DecodeStatusPlay(const void* data, std::size_t size);

std::vector<uint8_t> EncodeOutCard(const Cards& cards, const Cards& values);
std::vector<uint8_t> EncodePass();

}  // namespace WBGDY
