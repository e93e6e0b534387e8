#pragma once

// The doudizhu table's one reader of server bytes: exact sizes, chairs checked against the three
// seats (else nobody), every count clamped to its array, and only the local player's own cards kept
// from a deal or a snapshot.

#include "games/poker/doudizhu/CMD_DDZ.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace DDZ {

using Cards = std::vector<uint8_t>;

constexpr uint16_t CheckedChair(uint16_t c) { return c < kSeats ? c : kNoChair; }

struct Deal {
    uint16_t current = kNoChair;
    Cards own;
    std::array<uint8_t, 3> bottom{};
    uint8_t wild = 0;
};

struct Bid {
    uint16_t bidder = kNoChair;
    uint16_t next = kNoChair;
    uint8_t bid = kNoBid;
    uint8_t highest = 0;
};

struct Landlord {
    uint16_t landlord = kNoChair;
    uint8_t bid = 0;
    uint16_t current = kNoChair;
    std::array<uint8_t, 3> bottom{};
    int32_t multiple = 1;
};

struct Play {
    uint16_t next = kNoChair;
    uint16_t player = kNoChair;
    Cards cards;
    Cards shown;
    uint8_t type = 0;
    int32_t multiple = 1;
    uint8_t bombs = 0;
};

struct Pass {
    bool newTurn = false;
    uint16_t passer = kNoChair;
    uint16_t next = kNoChair;
    uint8_t bombs = 0;
};

struct HandEnd {
    std::array<int64_t, kSeats> scores{};
    std::array<Cards, kSeats> left;
    uint8_t spring = 0;
    int32_t multiple = 1;
    uint16_t handNumber = 0;
};

struct CallSnapshot {
    uint16_t current = kNoChair;
    std::array<uint8_t, kSeats> bids{};
    Cards own;
    std::array<uint8_t, kSeats> counts{};
    std::array<uint8_t, 3> bottom{};
    uint8_t wild = 0;
    std::array<int64_t, kSeats> totals{};
};

struct PlaySnapshot {
    uint16_t landlord = kNoChair;
    int32_t multiple = 1;
    uint8_t bid = 0;
    uint16_t turnChair = kNoChair;
    uint16_t current = kNoChair;
    std::array<uint8_t, 3> bottom{};
    Cards own;
    std::array<uint8_t, kSeats> counts{};
    Cards turnCards;
    Cards turnShown;
    uint8_t turnType = 0;
    uint8_t wild = 0;
    Cards unseen;
    uint8_t bombs = 0;
    std::array<int64_t, kSeats> totals{};
};

std::optional<Deal> DecodeDeal(const void* data, std::size_t size, uint16_t ownChair);
std::optional<Bid> DecodeBid(const void* data, std::size_t size);
std::optional<Landlord> DecodeLandlord(const void* data, std::size_t size);
std::optional<Play> DecodePlay(const void* data, std::size_t size);
std::optional<Pass> DecodePass(const void* data, std::size_t size);
std::optional<HandEnd> DecodeHandEnd(const void* data, std::size_t size);
std::optional<CallSnapshot> DecodeCallSnapshot(const void* data, std::size_t size, uint16_t ownChair);
std::optional<PlaySnapshot> DecodePlaySnapshot(const void* data, std::size_t size, uint16_t ownChair);
// The status of a snapshot the kit hands over without the frame's game status: the free, bidding and
// playing snapshots differ in size. nullopt for a size none of them has.
std::optional<uint8_t> SceneStatusOfSize(std::size_t size);

std::vector<uint8_t> EncodeBid(uint8_t bid);
// The call-and-rob bidding (rule kCallRobRule): a call is 1 or no call 255 on sub 1; a rob is
// u8 rob (1, 0 not) | u16 own chair | u8 1 | three zero bytes, 7 bytes on sub 1.
std::vector<uint8_t> EncodeCall(bool call);
std::vector<uint8_t> EncodeRob(bool rob, uint16_t ownChair);
std::vector<uint8_t> EncodePlay(const Cards& cards, const Cards& reading);
std::vector<uint8_t> EncodePass();

}  // namespace DDZ
