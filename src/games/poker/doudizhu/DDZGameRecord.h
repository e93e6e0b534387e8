#pragma once

// One recorded doudizhu hand and its playback, without widgets.
//
// Stream (datastream rules, little-endian):
//   i32 P; P x { u32 user id | string | string name (GBK) | u32 n + n start cards }
//   i32 S; S x { u8 kind (1 play, 2 pass) | u8 count | u16 spare | u16 play chair | u8 type | u8 spare |
//                u16 pass chair | u32 n + n cards | u32 n + n shown cards }
//   u32 | u32 | u8 | u16 landlord chair | u8 wild card
//
// Only a record of exactly three players plays. Hands and card lists are cut to 20; a step of an
// unknown kind, or one whose chair has no seat, is passed over so that playback always moves on.

#include "games/poker/doudizhu/DDZTableModel.h"
#include "kit/records/datastream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace DDZ {

struct DDZGameRecordPlayer : RecordDataStructure {
    uint32_t userId = 0;
    std::string first;
    std::string name;  // GBK
    std::vector<uint8_t> hand;
    void StreamValue(datastream& s, bool write) override;
};

struct DDZRecordOperateResult : RecordDataStructure {
    uint8_t kind = 0;
    uint8_t count = 0;
    uint16_t spare = 0xFFFF;
    uint16_t playChair = 0xFFFF;
    uint8_t type = 0;
    uint8_t spare2 = 0;
    uint16_t passChair = 0xFFFF;
    std::vector<uint8_t> cards;
    std::vector<uint8_t> shown;
    void init() { *this = DDZRecordOperateResult{}; }
    void StreamValue(datastream& s, bool write) override;
};

struct DDZGameRecord : RecordDataStructure {
    uint16_t landlord = kNoChair;
    uint8_t wild = 0;
    uint32_t spareA = 0, spareB = 0;
    uint8_t spareC = 0;
    int32_t stepIndex = 0;  // not in the stream
    std::vector<DDZGameRecordPlayer> players;
    std::vector<DDZRecordOperateResult> steps;
    void init() { *this = DDZGameRecord{}; }
    void StreamValue(datastream& s, bool write) override;
};

// The three seats as a replay has them: every hand face up, each seat's last play or pass.
class DDZReplay {
public:
    // False (nothing set up) unless the stream holds exactly three players. `viewer` is the user whose
    // seat is drawn at the bottom; a viewer not among the players sees from chair 0.
    bool Start(datastream& stream, uint32_t viewer);

    const DDZGameRecord& record() const { return record_; }
    uint16_t viewerChair() const { return viewerChair_; }
    int viewOfChair(uint16_t chair) const;  // -1: no seat
    uint16_t chairOfView(int view) const;
    const Cards& hand(uint16_t chair) const { return hands_[chair < kSeats ? chair : 0]; }
    const SeatPlay& lastPlay(uint16_t chair) const { return plays_[chair < kSeats ? chair : 0]; }
    bool passed(uint16_t chair) const { return chair < kSeats && passed_[chair]; }
    // The step just performed, or null before the first.
    const DDZRecordOperateResult* lastStep() const { return last_; }

    // Performs the next step that can be performed, passing over any that cannot; false when none is left.
    bool Next();
    bool ended() const { return static_cast<std::size_t>(record_.stepIndex) >= record_.steps.size(); }
    // Whole percent of the steps done; 100 for a record without steps.
    int percent() const;
    // Back to the start hands.
    void Restart();

private:
    DDZGameRecord record_;
    uint16_t viewerChair_ = 0;
    std::array<Cards, kSeats> hands_;
    std::array<SeatPlay, kSeats> plays_{};
    std::array<bool, kSeats> passed_{};
    const DDZRecordOperateResult* last_ = nullptr;
    int passesInRow_ = 0;
};

}  // namespace DDZ
