#pragma once

// The stand-in gandengyan dealer: one hand of kind 226 as a plain state machine (client commands in,
// records out), with records written field by field at their documented offsets.
//
// One 54-card deck from the room's seed, five cards to each chair, the rest the deck. The first
// player leads; each chair in turn answers the play on the table or passes. A play is checked with
// the family's own functions: the cards must be held, one of their types must be allowed against
// the last play, the values they stand for must be one of the readings of that type, and it must beat
// the last play (singles, pairs and threes one value higher or with 2s, runs one higher of the same
// length, bombs by the room's bomb rule). When every other chair has passed, the turn's winner draws
// one card while the deck lasts and leads again. Each bomb doubles the multiple. The first to empty
// the hand wins: every other chair pays its cards left times the multiple, twice that when it never
// played (spring). Anything else (a pass on a lead, a command out of turn, the test panel's sub 12) is
// refused and changes nothing. The replay stream lists the start hands and every play, pass, draw and
// new turn.

#include "games/gandengyan/logic/CGDYGameLogic.h"

#include "servers/game/Deal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace standin::gdy {

constexpr uint16_t kAll = standin::kEveryChair;
constexpr uint16_t kNobody = 0xFFFF;
constexpr int kSeats = 5;
constexpr std::size_t kStartCards = 5;

using standin::Outgoing;
using standin::RecordedPlayer;
using Cards = std::vector<uint8_t>;

class GDYDealer {
public:
    GDYDealer(uint32_t ruleWord, uint64_t seed, uint16_t seats = kSeats);

    void Start(uint16_t first);
    bool OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size);
    std::vector<Outgoing> Take();
    std::optional<std::pair<uint16_t, std::vector<uint8_t>>> RobotMove(uint16_t chair);
    // The chair that owes a move, or kNobody.
    uint16_t waiting() const { return over_ || !started_ ? kNobody : current_; }

    bool over() const { return over_; }
    const std::array<int64_t, kSeats>& scores() const { return scores_; }
    uint16_t winner() const { return winner_; }
    int32_t multiple() const { return multiple_; }
    std::size_t deckLeft() const { return deck_.size(); }
    const Cards& hand(uint16_t chair) const { return hands_[chair % kSeats]; }
    uint16_t turnChair() const { return turnChair_; }
    const Cards& turnValues() const { return turnValues_; }
    uint8_t turnType() const { return turnType_; }
    uint16_t seats() const { return seats_; }

    std::vector<uint8_t> PlaySnapshot(uint16_t chair) const;
    std::vector<uint8_t> ReplayBytes(const std::vector<RecordedPlayer>& players) const;

    // The type a play of these cards standing for these values has, if the rules read it so
    // (0 when they do not), and whether it beats the play on the table.
    uint8_t typeOf(const Cards& cards, const Cards& values, bool lone) const;
    bool beats(uint8_t type, const Cards& values) const;
    bool beatsPlay(uint8_t lastType, const Cards& lastValues, uint8_t type, const Cards& values) const;

private:
    struct Step {
        uint8_t kind;  // 1 play, 2 pass, 3 draw, 4 new turn
        uint16_t next = kNobody, player = kNobody, passer = kNobody;
        int32_t multiple = 1;
        uint8_t type = 0, deckLeft = 0, drawn = 0;
        Cards cards, values, counts, hand;
    };

    uint32_t rule_;
    uint16_t seats_;
    std::mt19937_64 rng_;
    WBGDY::CGDYGameLogic logic_;
    bool started_ = false, over_ = false;
    Cards deck_;
    std::array<Cards, kSeats> hands_{};
    std::array<Cards, kSeats> startHands_{};
    std::array<int, kSeats> playsBy_{};
    std::array<int64_t, kSeats> scores_{};
    uint16_t first_ = 0, current_ = kNobody, winner_ = kNobody;
    uint16_t turnChair_ = kNobody;
    Cards turnCards_, turnValues_;
    uint8_t turnType_ = 0;
    int passes_ = 0;
    int32_t multiple_ = 1;
    std::vector<Step> steps_;
    std::vector<Outgoing> out_;

    Cards counts() const;
    void newTurn(uint16_t leader);
    void endHand(uint16_t winner);
    void send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes) { out_.push_back({chair, sub, std::move(bytes)}); }
};

}  // namespace standin::gdy
