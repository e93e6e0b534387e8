#pragma once

// The gandengyan table without widgets: what each game message, snapshot and replay step does to
// the table, which of play, pass and hint the local player gets, what the play check lets through
// (and which readings of wild cards it asks the player to choose from) and what a press sends. The
// scene renders it.

#include "games/gandengyan/logic/CGDYGameLogic.h"
#include "games/gandengyan/table/GDYProtocol.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace WBGDY {

struct GDYSeat {
    Cards shown;          // the displayed bytes of the seat's last play
    bool passed = false;  // the pass mark
    bool clock = false;   // the turn clock on show
    int seconds = 0;
    bool warning = false;  // one card left
    uint8_t count = 0;
    bool countShown = false;
};

struct ReplayStep {
    uint8_t kind = 0;  // 1 play, 2 pass, 3 draw, 4 new turn
    uint16_t next = kNoChair;
    uint16_t player = kNoChair;
    int32_t multiple = 1;
    uint8_t type = 0;
    uint16_t passer = kNoChair;
    uint8_t deckLeft = 0;
    uint8_t drawnCount = 0;
    Cards cards, values, counts, hand;
};

class GDYTableModel {
public:
    using Sender = std::function<void(uint16_t sub, const std::vector<uint8_t>& bytes)>;
    static constexpr int kTurnSeconds = 15;

    GDYTableModel(Sender sender, CGDYGameLogic& logic);

    // The rule word of the room (or of a replay): the hard-bomb rule and the score level text.
    void SetGameRule(uint32_t rule);
    void SetLocalChair(uint16_t chair) { local_ = CheckedChair(chair); }
    bool OnGameMessage(uint16_t sub, const void* data, std::size_t size);
    // A snapshot as the kit hands it: 303 bytes while a hand is played, any other size the free table.
    void OnSceneBody(const void* data, std::size_t size);
    // Every seat back to its default state, between hands.
    void ClearUI();

    // view = (own chair - chair + 5) mod 5, and its inverse.
    int viewOfChair(uint16_t chair) const;
    uint16_t chairOfView(int view) const;
    uint16_t localChair() const { return local_; }
    int gameState() const { return state_; }
    uint16_t current() const { return current_; }
    int32_t multiple() const { return multiple_; }
    int deckLeft() const { return deckLeft_; }
    const std::string& scoreLevel() const { return scoreLevel_; }
    bool hardBomb() const { return logic_.m_cbHardBombRule != 0; }
    const Cards& hand() const { return hands_[local_ < kSeats ? local_ : 0]; }
    const Cards& handOf(uint16_t chair) const { return hands_[chair < kSeats ? chair : 0]; }
    const GDYSeat& seat(uint16_t chair) const { return seats_[chair < kSeats ? chair : 0]; }
    const OutCard& lastPlay() const { return last_; }
    const std::optional<GameEnd>& lastEnd() const { return lastEnd_; }

    bool showPlay() const { return play_; }
    bool showPass() const { return pass_; }
    bool showHint() const { return hint_; }
    bool touchEnabled() const { return touch_; }

    enum class PlayResult { Sent, Choose, Refused };
    // The play check on the raised cards: one reading goes out at once, several wait for Choose, none
    // is refused (the tip shows and nothing is sent).
    PlayResult Play(const Cards& raised);
    const std::vector<Cards>& readings() const { return readings_; }
    const Cards& pendingCards() const { return pending_; }
    bool Choose(std::size_t reading);
    void CloseChoice();
    bool Pass();
    // The cards the hint raises; empty when nothing answers (the tip shows).
    Cards Hint();
    // The lone-joker rule: one joker raised, one card in hand and the deck empty.
    bool isSigleWangOut(const Cards& raised) const;
    // What a play shows: natural cards as they are, then one byte per wild card standing for a value.
    static Cards DisplayedBytes(const Cards& cards, const Cards& values);

    // The replay: the players' start hands by chair, the first to act, the viewer's chair.
    void ReplayBegin(const std::vector<Cards>& hands, uint16_t first, uint16_t viewer);
    void ApplyReplayStep(const ReplayStep& step);
    bool replaying() const { return replay_; }
    int players() const { return players_; }

    // One second of the acting seat's clock: true when the tick sound plays (3, 2, 1 left).
    bool TickClock();

private:
    Sender send_;
    CGDYGameLogic& logic_;
    uint16_t local_ = kNoChair;
    int state_ = GS_FREE;
    uint16_t current_ = kNoChair;
    int32_t multiple_ = 1;
    int deckLeft_ = 0;
    std::string scoreLevel_;
    std::array<Cards, kSeats> hands_{};
    std::array<GDYSeat, kSeats> seats_{};
    OutCard last_{};
    std::optional<GameEnd> lastEnd_;
    bool play_ = false, pass_ = false, hint_ = false, touch_ = false;
    std::vector<Cards> readings_;
    Cards pending_;
    bool replay_ = false;
    int players_ = kSeats;

    void buttons(bool play, bool pass, bool hint);
    void startClock(uint16_t chair);
    void stopClock(uint16_t chair);
    void send(const Cards& cards, const Cards& values);
};

}  // namespace WBGDY
