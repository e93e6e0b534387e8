#pragma once

// One recorded zipai deal and its playback over three seats with their hands face up, without widgets.
//
// Stream of a deal (datastream rules, little-endian):
//   i32 n players (exactly 3); each: u32 user id | string (not shown) | string name (GBK) |
//     u32 k | k x u8 starting hand (the banker's with the banker card)
//   i32 m steps; each 10 bytes: u8 kind (1 offer, 2 done, 3 wall card, 4 played, 5 end) |
//     u16 chair (0xFFFF: the deal was drawn) | u8 chi kind | u8 bi count | u8 mask (0x01 ti, 0x02 pao,
//     0x08/0x10 chi, 0x20 peng, 0x40 hu) | u8 card | u8 bi1 kind | u8 bi2 kind | u8 banker card
//   u32, u32 unused | u8 jiang | u8 unused
//   i32 e ends; each: u8 unused | u16 winner (3 or more: nobody) | u16 unused | u32 hu bits | u8 flag
//
// Every count is bounded by the bytes left; a step whose chair has no seat is skipped. A chi is
// rebuilt from the hand with the chi and bi searches, picked by the recorded kinds.

#include "games/zipai/model/PaoHuZiSeat.h"
#include "kit/records/datastream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace PaoHuZi {

struct PaoHuZiRecordPlayer {
    uint32_t userId = 0;
    std::string hidden;
    std::string name;  // GBK
    std::vector<uint8_t> cards;
};

struct PaoHuZiRecordStep {
    enum : uint8_t { Offer = 1, Done = 2, WallCard = 3, Played = 4, End = 5 };
    uint8_t kind = 0;
    uint16_t chair = kInvalidChair;
    uint8_t chiKind = 0;
    uint8_t biCount = 0;
    uint8_t mask = 0;
    uint8_t card = 0;
    uint8_t bi1Kind = 0;
    uint8_t bi2Kind = 0;
    uint8_t bankerCard = 0;
};

struct PaoHuZiRecordEnd {
    uint16_t winner = kInvalidChair;
    uint32_t huRight = 0;
    bool paohuzi8 = false;
};

struct PaoHuZiReplayData {
    std::vector<PaoHuZiRecordPlayer> players;
    std::vector<PaoHuZiRecordStep> steps;
    uint8_t jiang = 0;
    std::vector<PaoHuZiRecordEnd> ends;

    // False unless exactly three players were read.
    bool Read(datastream& s);
    void Write(datastream& s) const;
};

// The deal as it stands after the steps played so far.
class PaoHuZiReplay {
public:
    bool Start(datastream& stream);
    // Plays the next step; false at the end.
    bool Step();
    void Restart();

    const PaoHuZiReplayData& data() const { return data_; }
    std::size_t next() const { return next_; }
    int progress() const { return data_.steps.empty() ? 100 : int(next_ * 100 / data_.steps.size()); }
    const CardCounts& hand(uint16_t chair) const { return hands_[chair < kChairs ? chair : 0]; }
    const PaoHuZiSeat& seat(uint16_t chair) const { return seats_[chair < kChairs ? chair : 0]; }
    uint8_t centreCard() const { return centreCard_; }
    uint16_t centreChair() const { return centreChair_; }
    uint16_t winner() const { return winner_; }
    bool ended() const { return ended_; }

    // The interval between steps in tenths of a second: 2.0 s, from 1.0 to 4.0 s in 0.2 s steps.
    int intervalTenths() const { return interval_; }
    void Faster() { interval_ = interval_ - 2 < 10 ? 10 : interval_ - 2; }
    void Slower() { interval_ = interval_ + 2 > 40 ? 40 : interval_ + 2; }

private:
    PaoHuZiReplayData data_;
    std::size_t next_ = 0;
    std::array<CardCounts, kChairs> hands_{};
    std::array<PaoHuZiSeat, kChairs> seats_{};
    uint8_t centreCard_ = 0;
    uint16_t centreChair_ = kInvalidChair;
    uint16_t winner_ = kInvalidChair;
    bool ended_ = false;
    int interval_ = 20;

    void apply(const PaoHuZiRecordStep& s);
};

}  // namespace PaoHuZi
