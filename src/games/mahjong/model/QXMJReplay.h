#pragma once

// One recorded mahjong deal and its playback over the table's seat models, without widgets.
//
// Stream of a deal (datastream rules, little-endian):
//   i32 n players; each: u32 user id | string (not shown) | string nickname (GBK) | u32 k | k x u8 tiles
//   i32 m steps; each 10 bytes: u8 kind | u16 chair A | u16 chair B | u32 code | u8 tile
//   u32 kind id | u32 spare | u32 rule word | u8 laizi | u8 pizi | u8 gang flag
// Step kinds: 1 offered, 2 operation result, 3 draw, 4 discard, 5 hu. Chair B is the provider of
// kinds 2 and 5 (equal to A when the tile was A's own).
//
// Every count is bounded by the bytes left, so a damaged record costs nothing; steps whose chair has
// no seat are skipped. Seats are placed with the kind's own seat count everywhere, so a four-seat deal
// played by three people still lands each step on the seat that played it.

#include "games/mahjong/model/QXMJSeatModel.h"
#include "kit/records/datastream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QXMJ {

struct QXMJGameRecordPlayer {
    uint32_t userId = 0;
    std::string hidden;
    std::string nickname;  // GBK
    std::vector<uint8_t> tiles;
};

struct QXMJGameRecordOperateResult {
    uint8_t kind = 0;
    uint16_t chairA = 0;
    uint16_t chairB = 0;
    uint32_t code = 0;
    uint8_t tile = 0;
};

struct QXMJReplayData {
    std::vector<QXMJGameRecordPlayer> players;
    std::vector<QXMJGameRecordOperateResult> steps;
    uint32_t kindId = 0;
    uint32_t spare = 0;
    uint32_t ruleWord = 0;
    uint8_t laizi = 0;
    uint8_t pizi = 0;
    uint8_t gangFlag = 0;

    // False when the stream holds fewer than two players.
    bool Read(datastream& s);
    void Write(datastream& s) const;
};

enum class ReplayStep : uint8_t { Offered = 1, Result = 2, Draw = 3, Discard = 4, Hu = 5 };

class QXMJReplay {
public:
    // False (nothing set up) for fewer than two players. `viewerUserId` picks the bottom seat: the
    // last player with that id, else the first.
    bool Start(datastream& stream, uint32_t viewerUserId);

    const QXMJReplayData& data() const { return data_; }
    int seats() const { return seats_; }
    uint16_t viewer() const { return viewer_; }
    int viewOfChair(uint16_t chair) const;  // -1: no seat
    QXMJSeatModel* seatOfView(int view);
    const std::vector<uint8_t>& gangTiles() const { return gangTiles_; }

    // Applies the next step; false when none is left.
    bool Next();
    std::size_t stepIndex() const { return next_; }
    bool ended() const { return next_ >= data_.steps.size(); }
    int percent() const;

    // The delay between steps: slower adds 0.5 s without bound, faster takes 0.5 s down to 0.5 s.
    double delay() const { return delay_; }
    void Slower() { delay_ += 0.5; }
    void Faster() { delay_ = delay_ - 0.5 < 0.5 ? 0.5 : delay_ - 0.5; }

    // What the last step showed, for captions and animations.
    const std::optional<QXMJGameRecordOperateResult>& lastStep() const { return last_; }

private:
    QXMJReplayData data_;
    int seats_ = 4;
    uint16_t viewer_ = 0;
    std::array<std::optional<QXMJSeatModel>, kMaxChairs> seatsByView_{};
    std::vector<uint8_t> gangTiles_;
    std::size_t next_ = 0;
    double delay_ = 2.0;
    std::optional<QXMJGameRecordOperateResult> last_;

    QXMJSeatModel* seatOfChair(uint16_t chair) { return seatOfView(viewOfChair(chair)); }
};

}  // namespace QXMJ
