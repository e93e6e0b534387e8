#pragma once

// The niuniu table's one reader of server bytes: a body shorter than its record is refused, a chair
// outside the six seats refuses the record, card bytes that are no card read as no card, and a hand
// type outside 0-10 and 103-108 refuses the record.

#include "games/poker/niuniu/CMD_NN.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace NUINUI {

using Hand = std::array<uint8_t, kHand>;
using Hands = std::array<Hand, kSeats>;

constexpr bool IsHandType(unsigned t) { return t <= 10 || (t >= 103 && t <= 108); }

struct BankerNamed {
    uint16_t banker = kNoChair;
    uint8_t times = 1;
};
struct Bet {
    uint16_t chair = kNoChair;
    int64_t bet = 0;
};
struct FullHands {
    Hands cards{};
};
struct RoundEnd {
    std::array<int64_t, kSeats> scores{};
    Hands cards{};
    std::array<int64_t, kSeats> bets{};
};
struct Opened {
    uint16_t chair = kNoChair;
    uint8_t type = 0;
};
struct Grabbed {
    uint16_t chair = kNoChair;
    uint8_t times = 1;
};
struct DealRecord {
    std::array<bool, kSeats> playing{};
    Hands cards{};
};
struct BankerInTurn {
    uint16_t chair = kNoChair;
};
// The previous round as a snapshot carries it.
struct LastGame {
    Hands cards{};
    std::array<uint8_t, kSeats> types{};
    std::array<int64_t, kSeats> bets{};
    uint16_t bankerTimes = 0;
    std::array<int64_t, kSeats> scores{};
};
struct Snapshot {
    uint8_t status = GS_FREE;
    uint16_t bankerInTurn = kNoChair;  // grabbing: the banker in turn (given or rotating banker)
    bool dynamicJoin = false;
    std::array<bool, kSeats> playing{};
    std::array<int8_t, kSeats> times{};  // grabbing: -1 not chosen yet
    std::array<int64_t, kSeats> bets{};
    uint16_t banker = kNoChair;
    Hands cards{};
    std::array<uint8_t, kSeats> types{};  // playing: 0xFF not opened
    LastGame last;
};

std::optional<BankerNamed> DecodeBankerNamed(const void* data, std::size_t size);
std::optional<Bet> DecodeBet(const void* data, std::size_t size);
std::optional<FullHands> DecodeFullHands(const void* data, std::size_t size);
std::optional<RoundEnd> DecodeRoundEnd(const void* data, std::size_t size);
std::optional<Opened> DecodeOpened(const void* data, std::size_t size);
std::optional<Grabbed> DecodeGrabbed(const void* data, std::size_t size);
std::optional<DealRecord> DecodeDeal(const void* data, std::size_t size);
std::optional<BankerInTurn> DecodeBankerInTurn(const void* data, std::size_t size);
// A snapshot by the size of its body; nullopt for a size no snapshot has or a bad chair.
std::optional<Snapshot> DecodeSnapshot(const void* data, std::size_t size);
// The least size of a server record, or 0 for a sub that reads nothing.
std::size_t LeastSize(uint16_t sub);

std::vector<uint8_t> EncodeGrab(uint8_t times);
std::vector<uint8_t> EncodeBet(int64_t bet);
std::vector<uint8_t> EncodeOpen();

}  // namespace NUINUI
