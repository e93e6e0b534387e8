#pragma once

// The stand-in paodekuai dealer: one hand of kind 28 as a plain state machine (client commands in,
// records out), each record written field by field in its stream layout.
//
// The 48-card deck from the room's seed, 16 (or 15) cards to each of three chairs. Under the 0x33
// rule the holder of 0x33 leads and must play it; otherwise the first to act leads. Every play is
// checked with the family's own rules against the play on the table: cards not held, a play of no
// type, one that does not beat, a single other than the highest while the next player holds one
// card, a pass on a lead, a pass while able to beat (unless the rule lets one) and anything out of
// turn are refused and change nothing. The first to empty the hand wins: each other pays one a card
// left (nothing with one card left, double when it never played, a spring), and each bomb takes 10
// from each of the other two. The replay stream lists the start hands and every play and pass.

#include "games/poker/paodekuai/logic/PDKGameLogic.h"
#include "games/poker/paodekuai/logic/PDKPlayRules.h"

#include "servers/game/Deal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace standin::pdk {

constexpr uint16_t kAll = standin::kEveryChair;
constexpr uint16_t kNobody = 0xFFFF;
constexpr int64_t kBombScore = 10;

using standin::Outgoing;
using standin::RecordedPlayer;
using Cards = std::vector<uint8_t>;

class PDKDealer {
public:
    PDKDealer(uint32_t ruleWord, uint64_t seed);

    void Start(uint16_t firstToAct, uint32_t handNumber);
    bool OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size);
    std::vector<Outgoing> Take();
    std::optional<std::pair<uint16_t, std::vector<uint8_t>>> RobotMove(uint16_t chair);
    uint16_t waiting() const { return over_ ? kNobody : current_; }

    bool over() const { return over_; }
    const std::array<int64_t, 3>& scores() const { return scores_; }
    uint16_t winner() const { return winner_; }
    const Cards& hand(uint16_t chair) const { return hands_[chair]; }
    bool firstPlayDue() const { return firstPlay_; }
    uint32_t rule() const { return rule_; }

    std::vector<uint8_t> Snapshot(uint16_t chair) const;
    std::vector<uint8_t> ReplayBytes(const std::vector<RecordedPlayer>& players) const;

private:
    struct Step {
        uint8_t kind;  // 1 play, 2 pass
        uint16_t chair;
        uint8_t type;
        Cards cards;
    };

    PDK::PlayContext context(uint16_t chair) const;
    std::vector<uint8_t> bombList() const;
    void endHand(uint16_t winner);
    void send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes) { out_.push_back({chair, sub, std::move(bytes)}); }

    uint32_t rule_;
    std::mt19937_64 rng_;
    PDK::PDKGameLogic logic_;
    uint32_t handNumber_ = 1;
    bool over_ = true;
    bool firstPlay_ = false;
    std::array<Cards, 3> hands_, startHands_;
    std::array<int, 3> playsBy_{};
    std::array<uint8_t, 3> bombs_{};
    uint16_t current_ = kNobody;
    uint16_t turnChair_ = kNobody;
    Cards turnCards_;
    uint8_t turnType_ = 0;
    int passes_ = 0;
    uint16_t winner_ = kNobody;
    std::array<int64_t, 3> scores_{};
    uint8_t spring_ = 0;
    std::vector<Step> steps_;
    std::vector<Outgoing> out_;
};

}  // namespace standin::pdk
