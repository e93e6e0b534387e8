#pragma once

// The paodekuai table without widgets: what each game message and snapshot does to the table, which
// buttons the local player gets, and what a play, a pass or a hint sends. The scene renders it.

#include "games/poker/paodekuai/PDKProtocol.h"
#include "games/poker/paodekuai/logic/PDKGameLogic.h"
#include "games/poker/paodekuai/logic/PDKPlayRules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace PDK {

// The local player's button states: 2 may beat (pass, hint, play), 3 lead (play only), 4 cannot beat
// (the table passes by itself a moment later).
enum class PDKButtons : uint8_t { None = 0, Ready = 1, MayBeat = 2, Lead = 3, CannotBeat = 4 };

struct PDKSeatPlay {
    Cards cards;
    uint8_t type = 0;
    bool empty() const { return cards.empty(); }
};

class PDKTableModel {
public:
    using Sender = std::function<void(uint16_t sub, const std::vector<uint8_t>& bytes)>;

    PDKTableModel(Sender sender, PDKGameLogic& logic);

    void EnterRoom(uint32_t ruleWord);
    // The room's rule word as the room information gives it; the totals stay.
    void SetRule(uint32_t ruleWord) { rule_ = EffectiveRule(ruleWord); }
    // The room's totals as the room information lists them (a total a chair): a table that comes
    // back mid-room shows them, since its snapshot carries none. A list of another length is ignored.
    void SetTotals(const std::vector<double>& totals);
    // The room's hand now played, 1 for the first (the 0x33 rule of the first hand reads it).
    void SetHandNumber(uint32_t n) { handNumber_ = n ? n : 1; }
    void SetLocalChair(uint16_t chair) { local_ = CheckedChair(chair); }
    bool OnGameMessage(uint16_t sub, const void* data, std::size_t size);
    // A snapshot body as the kit hands it: shorter than the playing snapshot's head is the free one.
    void OnSceneBody(const void* data, std::size_t size);

    uint32_t rule() const { return rule_; }
    int handSize() const { return HandSize(rule_); }
    uint16_t localChair() const { return local_; }
    int gameState() const { return state_; }
    uint16_t current() const { return current_; }
    const Cards& hand() const { return hand_; }
    int cardCount(uint16_t chair) const { return chair < kSeats ? counts_[chair] : 0; }
    uint8_t bombsOf(uint16_t chair) const { return chair < kSeats ? bombs_[chair] : 0; }
    const PDKSeatPlay& lastPlayOf(uint16_t chair) const { return plays_[chair < kSeats ? chair : 0]; }
    bool passedOf(uint16_t chair) const { return chair < kSeats && passed_[chair]; }
    PDKButtons buttons() const { return buttons_; }
    bool hosted() const { return hosted_; }
    bool oneCardAlarm() const { return alarm_; }
    bool firstPlay() const { return firstPlay_; }
    bool playLocked() const { return playLock_; }
    const std::optional<GameEnd>& lastEnd() const { return lastEnd_; }
    const std::array<int64_t, kSeats>& totals() const { return totals_; }
    // The chair after the local player's (the next to act).
    uint16_t nextChair() const { return local_ == kNoChair ? kNoChair : uint16_t((local_ + 1) % kSeats); }
    // The most recent play before the local player's turn, or an empty one: what a play must beat.
    PDKSeatPlay playToBeat() const;
    // What the rules say of a play by the local player now.
    PlayContext context() const;

    enum class PlayResult { Sent, Locked, NotHighest, Invalid };
    // Plays the selection; a refusal sends nothing and leaves the play lock free.
    PlayResult Play(const Cards& selected);
    void ReleasePlayLock() { playLock_ = false; }
    bool PassTurn();
    // The next hint (the table's answers in turn, wrapping); empty when nothing is taken.
    Cards Hint();
    // The play a lead makes when the player leaves it to the table: the first answer, one with 0x33
    // on the hand's first play.
    Cards LeadChoice() const;
    // Hand cards that take part in no answer to the play on the table.
    Cards Unplayable() const;
    void SetHosted(bool on);

private:
    Sender send_;
    PDKGameLogic& logic_;
    uint32_t rule_ = kDefaultRule;
    uint32_t handNumber_ = 1;
    uint16_t local_ = kNoChair;
    int state_ = 0;
    uint16_t current_ = kNoChair;
    Cards hand_;
    std::array<int, kSeats> counts_{};
    std::array<uint8_t, kSeats> bombs_{};
    std::array<PDKSeatPlay, kSeats> plays_{};
    std::array<bool, kSeats> passed_{};
    std::array<int64_t, kSeats> totals_{};
    PDKButtons buttons_ = PDKButtons::None;
    bool hosted_ = false, alarm_ = false, firstPlay_ = false, playLock_ = false;
    std::optional<GameEnd> lastEnd_;
    std::vector<Cards> hints_;
    int hintIndex_ = -1;

    void reset();
    void judge(uint16_t sub, uint16_t chair, bool newTurn);
    void hostedMove();
    void removeFromHand(const Cards& cards);
    void setBombs(const Bombs& b) { bombs_ = b; }
    void resetHints()
    {
        hints_.clear();
        hintIndex_ = -1;
    }
};

}  // namespace PDK
