#pragma once

// The stand-in niuniu dealer: one round of kind 26 as a plain state machine (client commands in,
// records out), with records written field by field at their documented offsets.
//
// 52 cards from the room's seed, five to each playing chair. The banker: grabbed (every player
// grabs with 1 = no grab to 4, the highest multiple wins, a tie or nobody grabbing drawn from the
// seed among them), given (the room's first chair every round) or rotating (chair by chair), as the
// rule word says. Every player but the banker bets one of the room's three bets; then the full hands
// go out and every player opens (with rule bit 16 the dealer opens them all). Each player is scored
// against the banker: the better hand wins bet x the banker's multiple x the winning hand's multiple,
// so a round's scores add up to 0. Anything out of turn or outside the rules is refused and changes
// nothing.

#include "games/poker/niuniu/logic/NNGameLogic.h"

#include "servers/game/Deal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace standin::niuniu {

constexpr int kSeats = 6;
constexpr uint16_t kNobody = 0xFFFF;

class NNDealer {
public:
    enum class Phase { Idle, Grab, Bet, Play, Over };

    NNDealer(uint32_t ruleWord, uint64_t seed);

    // playing: the chairs dealt in (the others watch); banker: the given or rotating banker.
    void Start(const std::array<bool, kSeats>& playing, uint16_t banker);
    bool OnClient(uint16_t chair, uint16_t sub, const uint8_t* data, std::size_t size);
    std::vector<Outgoing> Take();
    std::optional<Command> RobotMove(uint16_t chair) const;
    // The first chair that owes an answer, or kNobody.
    uint16_t waiting() const;

    Phase phase() const { return phase_; }
    bool over() const { return phase_ == Phase::Over; }
    uint16_t banker() const { return banker_; }
    int bankerTimes() const { return bankerTimes_; }
    const std::array<uint8_t, 5>& hand(uint16_t chair) const { return hands_[chair % kSeats]; }
    uint8_t typeOf(uint16_t chair) const { return types_[chair % kSeats]; }
    int64_t betOf(uint16_t chair) const { return bets_[chair % kSeats]; }
    int grabOf(uint16_t chair) const { return grabs_[chair % kSeats]; }
    bool opened(uint16_t chair) const { return opened_[chair % kSeats]; }
    bool playing(uint16_t chair) const { return playing_[chair % kSeats]; }
    const std::array<int64_t, kSeats>& scores() const { return scores_; }
    // The room's three bets.
    std::array<int64_t, 3> bets() const;
    // The hand type the rules give five cards (0-10, or 103-108 where the room enables it).
    uint8_t HandType(const std::array<uint8_t, 5>& hand) const;
    int TimesOf(uint8_t type) const;

    // The previous round's block (134 bytes) that the snapshots carry; empty for none.
    void SetPreviousRound(std::vector<uint8_t> block) { previous_ = std::move(block); }
    // This round's block once it is over: cards, types, bets and scores by chair.
    std::vector<uint8_t> RoundBlock() const;
    // The free snapshot after a round with that block.
    static std::vector<uint8_t> FreeSnapshot(const std::vector<uint8_t>& previous);

    // The snapshot for a chair coming back mid-round (grabbing, betting or playing).
    std::vector<uint8_t> Snapshot(uint16_t chair) const;
    std::vector<uint8_t> ReplayBytes(const std::vector<RecordedPlayer>& players) const;

private:
    uint32_t rule_;
    std::mt19937_64 rng_;
    NNGameLogic logic_;
    Phase phase_ = Phase::Idle;
    std::array<bool, kSeats> playing_{};
    std::array<std::array<uint8_t, 5>, kSeats> hands_{};
    std::array<int, kSeats> grabs_{};  // -1 not yet
    std::array<int64_t, kSeats> bets_{};
    std::array<uint8_t, kSeats> types_{};
    std::array<bool, kSeats> opened_{};
    std::array<int64_t, kSeats> scores_{};
    uint16_t banker_ = kNobody;
    int bankerTimes_ = 1;
    std::vector<Outgoing> out_;
    std::vector<uint8_t> previous_;

    bool grabbing() const { return !(rule_ & 0x50); }
    void send(uint16_t chair, uint16_t sub, std::vector<uint8_t> bytes) { out_.push_back({chair, sub, std::move(bytes)}); }
    void nameBanker(uint16_t banker, int times);
    void dealFullHands();
    void open(uint16_t chair);
    void settle();
    bool beats(uint16_t a, uint16_t b) const;
    std::vector<uint8_t> lastBlock() const;
};

}  // namespace standin::niuniu
