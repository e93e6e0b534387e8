#pragma once

// A recorded hand of the 510K family played back without widgets: the players and their starting
// hands, then one step (a play or a pass) at a time. Every count read from the stream is bounded by
// the bytes left, and every card copy by the variant's array. The replay holds its own card rules,
// set from the record's own rule word, so the live room's switches are never touched.

#include "games/510k/rules/K510PlayRules.h"
#include "kit/records/datastream.h"

#include <array>
#include <string>
#include <vector>

namespace K510 {

struct QX510KGameRecordPlayer {
    uint32_t userId = 0;
    std::string nickname;
    std::string headUrl;
    Cards hand;
};
using DGGameRecordPlayer = QX510KGameRecordPlayer;
using DG3RGameRecordPlayer = QX510KGameRecordPlayer;

// One step; the dagong fields (type, turn score) stay 0 at a 510K table.
struct QX510KRecordOperateResult {
    uint8_t kind = 0;  // 1 play, 2 pass
    bool friendShown = false;
    uint8_t cardCount = 0;
    uint8_t nextChair = 255;
    uint8_t actChair = 255;
    uint8_t reserved = 0;
    uint8_t cardType = 0;
    uint8_t turnScore = 0;
    uint8_t cardsLeft = 0;
    Cards cards;
    uint8_t newTurn = 0;
    uint8_t passChair = 255;
    uint8_t takeChair = 0;
    std::vector<uint8_t> points;
};
using DGRecordOperateResult = QX510KRecordOperateResult;

struct QX510KGameRecord {
    std::vector<QX510KGameRecordPlayer> players;
    std::vector<QX510KRecordOperateResult> steps;
    uint32_t spare1 = 0, spare2 = 0;
    uint8_t logo = 0, spare3 = 0;
    bool alone = false;
    uint8_t friendCard = 0;
    uint8_t spare4 = 0;
    uint32_t ruleWord = 0;

    bool Read(datastream& s, const Variant& v);
    void Write(datastream& s, const Variant& v) const;
};
using DGGameRecord = QX510KGameRecord;
using DG3RGameRecord = QX510KGameRecord;

class K510Replay {
public:
    explicit K510Replay(const Variant& v) : v_(v), rules_(v, 0) {}

    // False when the record does not hold exactly the variant's players.
    bool Start(datastream& stream, uint32_t viewerUserId);
    // Applies the next step; false at the end or on a step that is not drawn (kind 0 stops there).
    bool Next();

    const QX510KGameRecord& record() const { return rec_; }
    const PlayRules& rules() const { return rules_; }
    int stepIndex() const { return index_; }
    int percentage() const;
    uint16_t viewerChair() const { return viewer_; }
    int viewOfChair(int chair) const { return (viewer_ - chair + v_.seats) % v_.seats; }
    const Cards& hand(int chair) const { return hands_[chair]; }
    int cardsShown(int chair) const { return shownCount_[chair]; }
    const Cards& played(int chair) const { return played_[chair]; }
    bool passMark(int chair) const { return passed_[chair]; }
    int grasped(int chair) const { return grasped_[chair]; }
    int turnScore() const { return turnScore_; }
    const std::vector<uint16_t>& finishOrder() const { return finish_; }
    uint16_t friendChair() const { return friendChair_; }
    uint16_t banker() const { return banker_; }
    bool alone() const { return rec_.alone; }

private:
    const Variant& v_;
    PlayRules rules_;
    QX510KGameRecord rec_;
    int index_ = 0;
    uint16_t viewer_ = 0;
    std::array<Cards, kMaxSeats> hands_{}, played_{};
    std::array<int, kMaxSeats> shownCount_{}, grasped_{};
    std::array<bool, kMaxSeats> passed_{};
    int turnScore_ = 0;
    std::vector<uint16_t> finish_;
    uint16_t friendChair_ = kNobody, banker_ = kNobody;

    bool chair(uint8_t c) const { return c < v_.seats; }
};

}  // namespace K510
