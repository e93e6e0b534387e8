#pragma once

// One recorded paodekuai hand and its playback, without widgets.
//
// Stream (datastream rules, little-endian):
//   i32 P; P x { u32 user id | string nickname (GBK) | string head URL | u32 n + n start cards }
//   i32 S; S x { u8 kind (1 play, 2 pass) | u8 count | u16 spare | u16 play chair | u8 type | u8 spare |
//                u16 pass chair | u32 n + n cards }
//   u32 | u32 | u32 rule word | u16 | u8
//
// Only a record of exactly three players plays. Hands and card lists are cut to 16; a step of an
// unknown kind, or one whose chair has no seat, is passed over so that playback always moves on.

#include "games/poker/paodekuai/PDKTableModel.h"
#include "kit/records/datastream.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace PDK {

struct PDKGameRecordPlayer : RecordDataStructure {
    uint32_t userId = 0;
    std::string nickname;  // GBK
    std::string headUrl;
    std::vector<uint8_t> cards;
    void StreamValue(datastream& s, bool write) override;
};

struct PDKRecordOperateResult : RecordDataStructure {
    uint8_t kind = 0;
    uint8_t count = 0;
    uint16_t spare = 0xFFFF;
    uint16_t playChair = 0xFFFF;
    uint8_t type = 0;
    uint8_t spare2 = 0;
    uint16_t passChair = 0xFFFF;
    std::vector<uint8_t> cards;
    void StreamValue(datastream& s, bool write) override;
};

struct PDKGameRecord : RecordDataStructure {
    std::vector<PDKGameRecordPlayer> players;
    std::vector<PDKRecordOperateResult> steps;
    uint32_t spareA = 0, spareB = 0;
    uint32_t rule = 0;
    uint16_t spareC = 0;
    uint8_t spareD = 0;
    int32_t stepIndex = 0;  // not in the stream
    void StreamValue(datastream& s, bool write) override;
};

class PDKReplay {
public:
    // False (nothing set up) unless the stream holds exactly three players. A viewer not among the
    // players sees from chair 0.
    bool Start(datastream& stream, uint32_t viewer);

    const PDKGameRecord& record() const { return record_; }
    uint16_t viewerChair() const { return viewerChair_; }
    int viewOfChair(uint16_t chair) const;
    uint16_t chairOfView(int view) const;
    const Cards& hand(uint16_t chair) const { return hands_[chair < kSeats ? chair : 0]; }
    const PDKSeatPlay& lastPlay(uint16_t chair) const { return plays_[chair < kSeats ? chair : 0]; }
    bool passed(uint16_t chair) const { return chair < kSeats && passed_[chair]; }
    const PDKRecordOperateResult* lastStep() const { return last_; }
    // The type a play shows with: a recorded three-based play keeps its type, others are typed anew.
    uint8_t lastType() const { return lastType_; }

    bool Next();
    bool ended() const { return static_cast<std::size_t>(record_.stepIndex) >= record_.steps.size(); }
    int percent() const;
    void Restart();

private:
    PDKGameRecord record_;
    PDKGameLogic logic_;
    uint16_t viewerChair_ = 0;
    std::array<Cards, kSeats> hands_;
    std::array<PDKSeatPlay, kSeats> plays_{};
    std::array<bool, kSeats> passed_{};
    const PDKRecordOperateResult* last_ = nullptr;
    uint8_t lastType_ = 0;
    int passesInRow_ = 0;
};

}  // namespace PDK
