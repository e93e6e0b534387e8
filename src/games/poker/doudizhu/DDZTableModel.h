#pragma once

// The doudizhu table without widgets: what each game message and snapshot does to the table, which
// buttons the local player gets, and what a bid, a play, a pass or a hint sends. The scene renders it.

#include "games/poker/doudizhu/DDZProtocol.h"
#include "games/poker/logic/DDZGameLogic.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace DDZ {

// Which action buttons the local player has (the table's button states).
enum class Buttons : uint8_t { None = 0, Ready = 1, Call = 2, Rob = 3, Bidding = 4, Follow = 5, CannotBeat = 6, Lead = 7 };

struct SeatPlay {
    Cards cards;
    Cards shown;
    uint8_t type = 0;
    bool empty() const { return cards.empty(); }
};

class DDZTableModel {
public:
    using Sender = std::function<void(uint16_t sub, const std::vector<uint8_t>& bytes)>;

    DDZTableModel(Sender sender, DDZGameLogic& logic);

    void EnterRoom(uint32_t ruleWord);
    // The room's rule word as the room information gives it (wild card, hard bombs, bomb cap); the
    // totals and the hand under way stay.
    void SetRule(uint32_t ruleWord);
    uint32_t rule() const { return rule_; }
    void SetLocalChair(uint16_t chair) { local_ = CheckedChair(chair); }
    bool OnGameMessage(uint16_t sub, const void* data, std::size_t size);
    void OnSceneMessage(uint8_t status, const void* data, std::size_t size);
    // A snapshot as the kit hands it, the body alone: its size tells the status. A body of another
    // size changes nothing.
    void OnSceneBody(const void* data, std::size_t size)
    {
        if (auto status = SceneStatusOfSize(size)) OnSceneMessage(*status, data, size);
    }

    int viewOfChair(uint16_t chair) const;  // -1: none
    uint16_t localChair() const { return local_; }
    int gameState() const { return state_; }
    uint16_t landlord() const { return landlord_; }
    uint16_t current() const { return current_; }
    uint8_t highestBid() const { return highestBid_; }
    uint8_t bidOf(uint16_t chair) const { return chair < kSeats ? bids_[chair] : kNoBid; }
    int32_t multiple() const { return multiple_; }
    int bombs() const { return bombs_; }
    int bombCap() const { return bombCap_; }
    bool wildRule() const { return wildRule_; }
    // The room bids by calling and robbing the landlord (kCallRobRule) rather than by points.
    bool callRob() const { return callRob_; }
    uint8_t wild() const { return wild_; }
    const std::array<uint8_t, 3>& bottom() const { return bottom_; }
    const Cards& hand() const { return hand_; }
    int cardCount(uint16_t chair) const { return chair < kSeats ? counts_[chair] : 0; }
    const SeatPlay& lastPlayOf(uint16_t chair) const { return plays_[chair < kSeats ? chair : 0]; }
    bool passedOf(uint16_t chair) const { return chair < kSeats && passed_[chair]; }
    Buttons buttons() const { return buttons_; }
    bool hosted() const { return hosted_; }
    const std::optional<HandEnd>& lastEnd() const { return lastEnd_; }
    const std::array<int64_t, kSeats>& totals() const { return totals_; }
    // The most recent play before the local player's turn, or an empty one: what a play must beat.
    SeatPlay playToBeat() const;

    // Bids 1..3 above the highest, or 255 for none; refused when bidding is not the player's.
    bool Bid(uint8_t bid);
    // Calls the landlord or not, robs it or not; each refused unless the table offers it.
    bool Call(bool call);
    bool Rob(bool rob);
    enum class PlayResult { Sent, Choose, Refused };
    // Plays the selection: one reading goes out at once, several wait for Choose, none is refused.
    PlayResult Play(const Cards& selected);
    const std::vector<Cards>& readings() const { return readings_; }
    bool Choose(std::size_t reading);
    bool PassTurn();
    // The next hint: the cards to select, empty when nothing beats the table.
    Cards Hint();
    void SetHosted(bool on);

private:
    Sender send_;
    DDZGameLogic& logic_;
    uint16_t local_ = kNoChair;
    int state_ = 0;
    uint32_t rule_ = 0;
    bool wildRule_ = false, hardBomb_ = false, callRob_ = false;
    int bombCap_ = 0;
    uint16_t landlord_ = kNoChair, current_ = kNoChair;
    uint8_t highestBid_ = 0;
    std::array<uint8_t, kSeats> bids_{kNoBid, kNoBid, kNoBid};
    int32_t multiple_ = 1;
    int bombs_ = 0;
    uint8_t wild_ = 0;
    std::array<uint8_t, 3> bottom_{};
    Cards hand_;
    std::array<int, kSeats> counts_{};
    std::array<SeatPlay, kSeats> plays_{};
    std::array<bool, kSeats> passed_{};
    std::array<int64_t, kSeats> totals_{};
    Buttons buttons_ = Buttons::None;
    bool hosted_ = false;
    std::optional<HandEnd> lastEnd_;
    Cards pendingSelection_;
    std::vector<Cards> readings_;
    TestGame::tagOutCardResult hint_{};
    bool hintRunning_ = false;

    void reset();
    void judge(uint16_t message, uint16_t chair, bool newTurn);
    Buttons biddingButtons() const;
    bool canBeat();
    void hostedMove();
    void sortHand();
    void resetHint();
    void removeFromHand(const Cards& cards);
};

}  // namespace DDZ
