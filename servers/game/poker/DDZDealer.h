#pragma once

// The stand-in doudizhu dealer: one hand of kind 211 as a plain state machine (client commands in,
// records out), with records written field by field at their documented offsets.
//
// 54 cards from the room's seed, 17 to each of three chairs and 3 at the bottom; with the wild-card
// rule a wild face is drawn for the hand. Bidding goes round once from the first bidder: 1, 2 or 3
// above the highest, or no bid; a 3 ends it at once, and a round of no bids deals again. A room with
// the call-and-rob rule (kCallRobRule) instead asks each chair in turn to call the landlord until
// one does; the chairs after it that have not answered may then rob it, each rob doubling the multiple,
// and after a rob the caller has the last word; the last to rob (or the caller) is the landlord, and a
// round with no call deals again. The landlord
// takes the bottom cards and leads. Every play is checked with the family's own listing against the
// play on the table; a play it does not list, cards not held, a pass on a lead or anything out of turn
// is refused and changes nothing. Bombs double the multiple up to the room's cap; a spring doubles it
// again. Scores: the landlord wins or loses bid x multiple from each farmer. The replay stream lists
// the three start hands (the landlord's with the bottom cards) and every play and pass.

#include "games/poker/logic/DDZGameLogic.h"

#include "servers/game/Deal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace standin::ddz {

constexpr uint16_t kAll = standin::kEveryChair;
constexpr uint16_t kNobody = 0xFFFF;
// The rule bit of call-and-rob bidding and the answers its bid records carry.
constexpr uint32_t kCallRobRule = 0x100;
constexpr uint8_t kCalled = 1, kNoCall = 255, kRobbed = 0x81, kNotRobbed = 0x80;

using standin::Outgoing;
using standin::RecordedPlayer;

class DDZDealer {
public:
    DDZDealer(uint32_t ruleWord, uint64_t seed);

    void Start(uint16_t firstBidder, uint16_t handNumber);
    // The room's totals by chair before this hand, which the snapshots carry (0 for a missing chair).
    void SetRoomTotals(const std::vector<double>& totals);
    bool OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size);
    std::vector<Outgoing> Take();
    std::optional<std::pair<uint16_t, std::vector<uint8_t>>> RobotMove(uint16_t chair);
    // The chair that owes an answer, or kNobody.
    uint16_t waiting() const { return phase_ == Phase::Over ? kNobody : current_; }

    bool over() const { return phase_ == Phase::Over; }
    const std::array<int64_t, 3>& scores() const { return scores_; }
    uint16_t landlord() const { return landlord_; }
    // The chair that went out first and ended the hand, or kNobody.
    uint16_t winner() const { return winner_; }
    int deals() const { return deals_; }
    int bombs() const { return bombs_; }
    uint8_t spring() const { return spring_; }
    const std::vector<uint8_t>& hand(uint16_t chair) const { return hands_[chair]; }

    std::vector<uint8_t> CallSnapshot(uint16_t chair) const;
    std::vector<uint8_t> PlaySnapshot(uint16_t chair) const;
    bool bidding() const { return phase_ == Phase::Bidding; }
    std::vector<uint8_t> ReplayBytes(const std::vector<RecordedPlayer>& players) const;

private:
    enum class Phase { Idle, Bidding, Playing, Over };
    struct Step {
        uint8_t kind;  // 1 play, 2 pass
        uint16_t chair;
        uint8_t type;
        std::vector<uint8_t> cards, shown;
    };

    uint32_t rule_;
    std::mt19937_64 rng_;
    DDZGameLogic logic_;
    Phase phase_ = Phase::Idle;
    uint16_t handNumber_ = 0;
    std::array<std::vector<uint8_t>, 3> hands_;
    std::array<uint8_t, 3> bottom_{};
    uint8_t wild_ = 0;
    std::array<uint8_t, 3> bids_{};
    bool callRob_ = false;
    uint16_t caller_ = kNobody, lastRobber_ = kNobody;
    std::vector<uint16_t> robQueue_;  // the chairs still to be asked to rob, in turn
    bool callerAsked_ = false;        // the caller has had its last word
    uint16_t firstBidder_ = 0;
    int bidsMade_ = 0;
    uint8_t highest_ = 0;
    uint16_t highestChair_ = kNobody;
    uint16_t landlord_ = kNobody;
    uint16_t winner_ = kNobody;
    std::array<std::vector<uint8_t>, 3> startHands_;
    std::vector<Step> steps_;
    uint16_t current_ = kNobody;
    // The play on the table.
    uint16_t turnChair_ = kNobody;
    std::vector<uint8_t> turnCards_, turnShown_;
    uint8_t turnType_ = 0;
    int passes_ = 0;
    int32_t multiple_ = 1;
    int bombs_ = 0;
    int cap_ = 0;
    std::array<int, 3> playsBy_{};
    std::array<int64_t, 3> scores_{};
    std::array<int64_t, 3> roomTotals_{};
    uint8_t spring_ = 0;
    int deals_ = 0;
    std::vector<Outgoing> out_;

    void deal();
    bool onCallRob(uint16_t chair, const uint8_t* data, std::size_t size);
    void decideLandlord();
    void endHand(uint16_t winner);
    uint8_t typeOfReading(const std::vector<uint8_t>& shown);
    void send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes) { out_.push_back({chair, sub, std::move(bytes)}); }
};

}  // namespace standin::ddz
