#pragma once

// The niuniu table without widgets: what each game message and snapshot does to the six seats, which
// buttons the local player gets, what a grab, a bet or the open sends, the hint's cards, the clock
// and the last rounds kept for the last-game panel. The scene renders it.

#include "games/poker/niuniu/NNProtocol.h"
#include "games/poker/niuniu/logic/NNGameLogic.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace NUINUI {

// What the local player is offered.
enum class Offer : uint8_t { None, Grab, Bet, Open };

struct SeatState {
    bool playing = false;
    Hand cards{};
    int faceUp = 0;                 // how many of the cards the seat shows face up
    int8_t grab = kNotGrabbed;      // the grab multiple chosen (1 = no grab)
    int64_t bet = 0;
    uint8_t type = kNotOpened;      // the hand type once opened
};

// One finished round, as the last-game panel shows it.
struct LastRound {
    int round = 0;
    std::array<bool, kSeats> took{};  // by chair: the chair played the round
    Hands cards{};
    std::array<uint8_t, kSeats> types{};
    std::array<int64_t, kSeats> bets{};
    std::array<int64_t, kSeats> scores{};
};

// The table's countdown: shows n at the start, then n-1 .. 0 a second apart, and hides after 0.
class Clock {
public:
    void start(int seconds)
    {
        left_ = seconds;
        on_ = seconds >= 1;
    }
    void stop() { on_ = false; }
    // One second passed: true when the tick sound plays (the shown value is 5 or less).
    bool tick()
    {
        if (!on_) return false;
        if (--left_ < 0) {
            on_ = false;
            return false;
        }
        return left_ <= 5;
    }
    bool shown() const { return on_; }
    int value() const { return left_; }

private:
    int left_ = 0;
    bool on_ = false;
};

class NNTableModel {
public:
    using Sender = std::function<void(uint16_t sub, const std::vector<uint8_t>& bytes)>;
    using Logger = std::function<void(const std::string& line)>;

    NNTableModel(Sender sender, Logger logger = {});

    // Rule word and round count of the room information.
    void EnterRoom(uint32_t ruleWord);
    void SetRounds(uint32_t played, uint32_t total);
    // The rule word of a room information that follows the table's entry (the round stays).
    void SetRule(uint32_t ruleWord) { rule_ = ruleWord; }
    // Ready pressed: the last round leaves the table.
    void ClearRound()
    {
        resetRound();
        lastEnd_.reset();
    }
    void SetLocalChair(uint16_t chair) { local_ = chair < kSeats ? chair : kNoChair; }
    void SetRoomOver(bool over) { roomOver_ = over; }
    // A game message; false for a sub the table does not take.
    bool OnGameMessage(uint16_t sub, const void* data, std::size_t size);
    // A snapshot as the kit hands it, the body alone: its size tells the status.
    void OnSceneBody(const void* data, std::size_t size);

    // The seat index (view) of a chair: 0 the local player's; -1 for no chair.
    int viewOfChair(uint16_t chair) const;
    uint16_t chairOfView(int view) const;
    uint16_t localChair() const { return local_; }
    uint8_t phase() const { return phase_; }
    const SeatState& seat(uint16_t chair) const { return seats_[chair < kSeats ? chair : 0]; }
    uint16_t banker() const { return banker_; }
    int bankerTimes() const { return bankerTimes_; }
    uint16_t rotationChair() const { return rotation_; }
    bool dynamicJoin() const { return dynamicJoin_; }
    bool roomOver() const { return roomOver_; }
    bool localPlays() const { return local_ != kNoChair && seats_[local_].playing && !dynamicJoin_; }
    Offer offer() const;
    const std::optional<RoundEnd>& lastEnd() const { return lastEnd_; }
    const std::array<int64_t, kSeats>& totals() const { return totals_; }
    uint32_t playedRounds() const { return played_; }
    uint32_t totalRounds() const { return total_; }
    bool lastRoundShown() const { return lastRound_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // Rule switches.
    uint32_t rule() const { return rule_; }
    bool bankerGiven() const { return rule_ & 0x10; }
    bool bankerRotates() const { return rule_ & 0x40; }
    bool shortClock() const { return rule_ & 0x20; }
    bool openHidden() const { return rule_ & 0x10000; }
    bool highTable() const { return rule_ & 0x40000; }
    bool specialEnabled(int flag) const { return flag >= 0 && flag < 6 && (rule_ >> (19 + flag) & 1); }
    // The bets the three bet buttons send (indexes 2, 3, 4).
    std::array<int64_t, 3> betValues() const;
    // The multiple a hand type scores with the room's table (1 for a hand without one).
    int timesOf(uint8_t type) const;

    // Presses; false (nothing sent) when the press is not offered.
    bool Grab(uint8_t times);
    bool Bet(int index);
    bool Open();
    // The cards the hint raises: the three of the niu, all five for an enabled special hand, none
    // without a niu. type receives the hand type the hint shows.
    std::vector<uint8_t> Hint(uint8_t* type = nullptr) const;
    // The niu number (1-10) of the two cards left when these three are raised, 0 when the three do
    // not add up to a multiple of ten.
    int NiuOfRaised(const std::vector<uint8_t>& raised) const;

    // The rounds kept for the last-game panel, oldest first; the panel shows the last one.
    const std::vector<LastRound>& lastRounds() const { return lastRounds_; }

private:
    Sender send_;
    Logger log_;
    NNGameLogic logic_;
    uint32_t rule_ = 0;
    uint32_t played_ = 0, total_ = 0;
    uint16_t local_ = kNoChair;
    uint8_t phase_ = GS_FREE;
    std::array<SeatState, kSeats> seats_{};
    uint16_t banker_ = kNoChair;
    int bankerTimes_ = 1;
    uint16_t rotation_ = kNoChair;
    bool dynamicJoin_ = false;
    bool roomOver_ = false;
    bool lastRound_ = false;
    bool grabSent_ = false, betSent_ = false, openSent_ = false;
    std::optional<RoundEnd> lastEnd_;
    std::array<int64_t, kSeats> totals_{};
    std::vector<LastRound> lastRounds_;
    Clock clock_;

    void resetRound();
    int dealtFaceUp() const;
    bool ignoredAfterRoomEnd(const char* name);
    void storeLast(const LastGame& block);
    void drop(uint16_t sub, std::size_t size);
};

}  // namespace NUINUI
