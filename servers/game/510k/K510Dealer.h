#pragma once

// The stand-in dealer of the 510K family: one hand of 510K, dagong or three-player dagong, played by
// the rules the client's table expects, with every record built field by field at its documented
// offsets (never from the client's structs, so a layout mistake there fails a test instead of being
// mirrored).
//
// Two decks shuffled from the room's seed; 27 cards each (23 in 510K rooms with the short-hand rule),
// or 34 each and 6 bottom cards at three seats. The du/budu call goes round once in chair order from
// the first caller: the first du plays alone (and takes the bottom cards at three seats); when all
// say budu the first caller is the banker and calls a card that exactly one other player holds, whose
// holder is the hidden friend. Turns go in chair order over the players that still hold cards; when
// everybody else has passed, the last player takes the turn's points (5, 10 and K). The hand ends as
// soon as every player of one side has gone out: that side wins.
//
// The protocol has no refusal, so a play the rules do not allow (not held, no type, not above the
// table) is answered as a pass: the client is never left waiting. A leader's pass or bad lead is
// answered with a new-turn pass that gives the lead back. Commands out of turn or of a wrong size are
// refused (false) and change nothing.

#include "games/510k/rules/K510PlayRules.h"

#include "servers/game/Deal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace standin::k510 {

using K510::Cards;
constexpr uint16_t kAllChairs = standin::kEveryChair;
constexpr uint16_t kNobody = K510::kNobody;

using standin::Outgoing;
using standin::RecordedPlayer;

class K510Dealer {
public:
    K510Dealer(uint16_t kind, uint32_t ruleWord, uint64_t seed);

    const K510::Variant& variant() const { return v_; }
    int seats() const { return v_.seats; }
    bool over() const { return phase_ == Phase::Over; }

    void Start(uint16_t firstCaller);
    // Returns false when the command was refused.
    bool OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size);
    std::vector<Outgoing> Take();

    // What a robot in that chair presses now; nullopt when it has nothing to do. Its play is the
    // family's hint, checked with the play check first.
    std::optional<std::pair<uint16_t, std::vector<uint8_t>>> RobotMove(uint16_t chair) const;
    // The chair that owes an answer (empty before the deal and after the end).
    std::vector<uint16_t> Waiting() const;
    // The scene snapshot for that chair now: (status, bytes).
    std::pair<uint8_t, std::vector<uint8_t>> Snapshot(uint16_t chair) const;
    std::vector<uint8_t> ReplayBytes(const std::vector<RecordedPlayer>& players) const;

    // Read-only views for tests.
    const Cards& hand(uint16_t chair) const { return hands_[chair]; }
    uint16_t current() const { return current_; }
    uint16_t banker() const { return banker_; }
    uint16_t lone() const { return lone_; }
    uint16_t friendChair() const { return friend_; }
    uint8_t friendCard() const { return friendCard_; }
    const std::vector<uint16_t>& finishOrder() const { return finish_; }
    const std::array<int, 4>& grasped() const { return grasped_; }
    const std::array<int64_t, 4>& scores() const { return scores_; }
    int refusedPlays() const { return answeredAsPass_; }
    // Hints the play check did not accept (the robot passed instead).
    int hintDisagreements() const { return disagree_; }

private:
    enum class Phase { Idle, Call, Play, Over };
    struct Step {
        uint8_t kind, friendShown, count, next, act, type, turnScore, left;
        Cards cards;
        uint8_t newTurn, passChair, takeChair;
        std::vector<uint8_t> points;
    };

    const K510::Variant& v_;
    uint32_t rule_;
    K510::PlayRules rules_;
    std::mt19937_64 rng_;
    Phase phase_ = Phase::Idle;
    std::array<Cards, 4> hands_, dealt_;
    std::array<std::vector<Cards>, 4> played_;
    Cards bottom_;
    uint16_t firstCaller_ = 0, current_ = kNobody;
    std::array<uint8_t, 4> answers_{0xFF, 0xFF, 0xFF, 0xFF};
    uint16_t banker_ = kNobody, lone_ = kNobody, friend_ = kNobody;
    uint8_t friendCard_ = 0;
    bool friendShown_ = false;
    K510::TablePlay table_;
    uint16_t tableChair_ = kNobody;
    std::vector<uint16_t> toAnswer_;
    int turnPoints_ = 0;
    std::array<int, 4> grasped_{};
    std::vector<uint16_t> finish_;
    std::array<int64_t, 4> scores_{};
    int answeredAsPass_ = 0;
    mutable int disagree_ = 0;
    std::vector<Outgoing> out_;
    std::vector<Step> steps_;

    void send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes);
    uint16_t nextChair(uint16_t c) const { return uint16_t((c + 1) % v_.seats); }
    bool active(uint16_t c) const { return !hands_[c].empty(); }
    uint16_t nextActive(uint16_t c) const;
    void endCall();
    void play(uint16_t chair, const Cards& cards, uint8_t declared);
    void pass(uint16_t chair);
    void closeTurn(uint16_t passer);
    void giveLeadBack(uint16_t chair);
    bool sideDone(bool bankerSide) const;
    bool onBankerSide(uint16_t c) const;
    void endHand();
    std::vector<uint8_t> passRecord(bool newTurn, uint16_t next, uint16_t chair) const;
    Cards robotPlay(uint16_t chair, uint8_t& declared) const;
};

}  // namespace standin::k510
