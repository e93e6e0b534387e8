#pragma once

// The 510K family table without widgets, one core for the three variants: what every game message
// and snapshot does to the table, which buttons the local player has, what a press sends. The scene
// renders it and turns its cues into animations and sounds. Live play and a reconnect's snapshot go
// through the same decision, so the two cannot drift apart.
//
// Commands leave through the sender as (sub, bytes). Timed behaviour (the automatic pass of the
// cannot-beat states, the unlock of a hand whose command got no answer) is asked for through
// `pendingAuto()`; the scene's timer calls back `RunAuto()`.

#include "games/510k/model/K510CardCounter.h"
#include "games/510k/protocol/K510Protocol.h"
#include "games/510k/rules/K510PlayRules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace K510 {

enum class GameState : uint8_t { Free = 0, Call = 1, Play = 2 };

// The action-button state of the local player.
enum class ButtonIsShow : uint8_t {
    None = 0,        // not the local player's decision
    Call = 1,        // du / budu
    Answer = 2,      // pass, play, hint: the hand can beat the table
    CannotBeat = 3,  // only "cannot beat"; passes by itself after 5 s
    Lead = 4,        // play only
    AutoPass = 5,    // no buttons; passes after 1 s (one card against a larger play)
};

struct TableCue {
    enum class Kind : uint8_t {
        Dealt,
        Called,          // chair, du
        BankerOver,      // chair = banker or lone player, du
        FriendRevealed,  // chair
        Played,          // chair, cards, type; du = it answers a play still on the table
        Passed,          // chair; du = the pass closed the turn
        HoldsFriend,     // the local hand holds the called card
        Refused,         // the selection was not sent ("Image_Luoji")
        CannotBeat,      // "Image_Guo"
        TypeChoice,      // the pair-link / triple-link choice is open
        NoAnswer,        // a command got no answer in time: the hand is open again
        HandEnded,
    };
    Kind kind;
    uint16_t chair = kNobody;
    bool du = false;
    Cards cards;
    uint8_t type = 0;
};

enum class AutoAction : uint8_t { None, Pass, Unlock };
struct PendingAuto {
    AutoAction action = AutoAction::None;
    double delay = 0;  // seconds
};

class K510TableModel {
public:
    using Sender = std::function<void(uint16_t sub, const std::vector<uint8_t>& bytes)>;
    // Seconds a sent play or pass waits for the server's record before the hand opens again.
    static constexpr double kNoAnswerSeconds = 15.0;

    K510TableModel(const Variant& v, Sender sender);
    virtual ~K510TableModel() = default;

    void EnterRoom(uint32_t ruleWord);
    void SetLocalChair(uint16_t chair);

    // Returns false for a sub command the table has no handler for.
    bool OnGameMessage(uint16_t sub, const void* data, std::size_t size);
    void OnSceneMessage(uint8_t status, const void* data, std::size_t size);
    // A snapshot as the kit hands it, the body alone: its size tells the status. A body of another
    // size changes nothing.
    void OnSceneBody(const void* data, std::size_t size);

    // The local player's presses; each returns whether something was sent.
    bool PressCall(bool du);
    // The raised cards of the hand board; cards not held are left out.
    void SetRaised(const Cards& cards);
    bool PressPlay();
    bool ChooseType(uint8_t type);  // 4 pair link, 5 triple link, while the choice is open
    void CancelTypeChoice();
    bool PressPass();
    // Raises the next suggestion; false when there was none (every card is put down).
    bool PressHint();
    void PressSort();
    void RunAuto(AutoAction action);

    // A suggestion to lead with: the family's search on an empty table.
    Cards LeadSuggestion() const;

    // Chairs to views: (own - chair + seats) mod seats, its own inverse.
    int viewOfChair(uint16_t chair) const;

    const Variant& variant() const { return v_; }
    const PlayRules& rules() const { return rules_; }
    uint32_t ruleWord() const { return rule_; }
    uint16_t localChair() const { return local_; }
    GameState gameState() const { return state_; }
    ButtonIsShow buttons() const { return buttons_; }
    bool leading() const { return buttons_ == ButtonIsShow::Lead; }
    bool locked() const { return locked_; }
    bool typeChoiceOpen() const { return typeChoice_; }
    uint16_t callerChair() const { return caller_; }
    uint16_t current() const { return current_; }
    const Cards& hand() const { return hand_; }
    const Cards& raised() const { return raised_; }
    const TablePlay& table() const { return table_; }
    uint16_t tableChair() const { return tableChair_; }
    int previousTableCount() const { return prevTableCount_; }
    uint8_t friendCard() const { return friendCard_; }
    uint16_t banker() const { return banker_; }
    uint16_t lone() const { return lone_; }
    uint16_t friendChair() const { return friendChair_; }
    bool markFlag() const { return mark_; }
    const std::vector<uint16_t>& finishOrder() const { return finish_; }
    const std::array<int32_t, kMaxSeats>& grasped() const { return grasped_; }
    int32_t turnScore() const { return turnScore_; }
    const std::array<int, kMaxSeats>& cardsLeft() const { return left_; }
    const std::array<bool, kMaxSeats>& passMarks() const { return passed_; }
    const std::array<bool, kMaxSeats>& buduMarks() const { return budu_; }
    const std::array<Cards, kMaxSeats>& shownPlays() const { return shown_; }
    const JipaiqiCounts& counter() const { return counter_; }
    bool counterShown() const { return (rule_ & kRuleCounter) != 0; }
    int sortMode() const { return sortMode_; }
    // Three-player dagong: the play buttons stand 40 points higher while the hand holds more than 34.
    bool playButtonsRaised() const { return v_.game == Game::DaGong3R && hand_.size() > std::size_t(v_.dealt); }
    const std::optional<GameEnd>& lastGameEnd() const { return lastEnd_; }
    const PendingAuto& pendingAuto() const { return pending_; }
    std::vector<TableCue> TakeCues();

private:
    const Variant& v_;
    Sender send_;
    uint32_t rule_ = 0;
    PlayRules rules_;
    uint16_t local_ = kNobody;
    GameState state_ = GameState::Free;
    ButtonIsShow buttons_ = ButtonIsShow::None;
    bool locked_ = false;      // a play or pass is out; nothing more goes until the server answers
    bool callSent_ = false;
    bool typeChoice_ = false;
    uint16_t caller_ = kNobody;
    uint16_t current_ = kNobody;
    Cards hand_, raised_;
    TablePlay table_, hintBase_;
    uint16_t tableChair_ = kNobody;
    int prevTableCount_ = 0;
    uint8_t friendCard_ = 0;
    uint16_t banker_ = kNobody, lone_ = kNobody, friendChair_ = kNobody;
    bool mark_ = false;
    std::vector<uint16_t> finish_;
    std::array<int32_t, kMaxSeats> grasped_{};
    int32_t turnScore_ = 0;
    std::array<int, kMaxSeats> left_{};
    std::array<bool, kMaxSeats> passed_{}, budu_{};
    std::array<Cards, kMaxSeats> shown_{};
    JipaiqiCounts counter_;
    int sortMode_ = 0;
    std::optional<GameEnd> lastEnd_;
    PendingAuto pending_;
    std::vector<TableCue> cues_;

    bool isLocal(uint16_t chair) const { return chair != kNobody && chair == local_; }
    void cue(TableCue c) { cues_.push_back(std::move(c)); }
    void newHand();
    void setButtons(ButtonIsShow b);
    void becomeCaller();
    void decide();
    bool canBeat() const;
    void sendPlay(const Cards& cards, uint8_t declared);
    void sendPass();
    void removeFromHand(const Cards& cards);
    void setTable(uint16_t chair, const Cards& cards, uint8_t declared, int cardsLeft);

    void OnSubGameStart(const GameStart& g);
    void OnSubCallBanker(const CallBanker& c);
    void OnSubBankerOver(const BankerOver& b);
    void OnSubOutCard(const OutCard& o);
    void OnSubPassCard(const PassCard& p);
    void OnSubGameEnd(const GameEnd& e);
    void OnScenceCallBanker(const StatusCall& s);
    void OnScencePlaying(const StatusPlay& s);
};

// The three tables by their variant.
class QX510KTableModel : public K510TableModel {
public:
    explicit QX510KTableModel(Sender s) : K510TableModel(k510K, std::move(s)) {}
};
class DGTableModel : public K510TableModel {
public:
    explicit DGTableModel(Sender s) : K510TableModel(kDaGong, std::move(s)) {}
};
class DG3RTableModel : public K510TableModel {
public:
    explicit DG3RTableModel(Sender s) : K510TableModel(kDaGong3R, std::move(s)) {}
};

}  // namespace K510
