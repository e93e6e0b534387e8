#pragma once

// The zipai table without widgets, for both kinds (Huangshi 415, Daye 417): what every game message
// and the play snapshot do to the table, what the local player is offered and what a press sends.
// The scene renders it and turns its cues into animations and voices; the snapshot goes through the
// same seat and hand operations as live play, so a reconnect shows what the live table showed.
//
// Time reaches the model through `Tick(seconds)`: the continue command one second after a turn
// without a play, and the unlock of a hand whose play got no answer within the heartbeat window.

#include "games/zipai/model/PaoHuZiChi.h"
#include "games/zipai/model/PaoHuZiHand.h"
#include "games/zipai/model/PaoHuZiSeat.h"
#include "games/zipai/protocol/PaoHuZiProtocol.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace PaoHuZi {

enum class GameState : uint8_t { Free = 0, Playing = 1, RoundOver = 2 };

struct TableCue {
    enum class Kind : uint8_t {
        Dealt,            // card = liang
        BankerCardShown,  // chair, card: flies to the banker
        BankerCardGiven,
        Ti,               // chair, card
        Pao,
        PaoChoice,        // the local player chooses pao
        Peng,
        Chi,              // chair, card, rows: "chi" for one row, "bi" for more
        Offer,            // card, rows = mask
        Played,
        Turned,
        RoundEnded,
        NetworkTip,       // a play got no answer: the hand is unlocked
    };
    Kind kind;
    uint16_t chair = kInvalidChair;
    uint8_t card = 0;
    uint8_t rows = 0;
};

// Per kind: what differs between the two tables at this level.
struct ZipaiKind {
    uint16_t kind;
    const char* name;
};
const ZipaiKind* FindZipaiKind(uint16_t kind);

class PaoHuZiTableModel {
public:
    using Sender = std::function<void(uint16_t sub, const std::vector<uint8_t>& bytes)>;

    static constexpr double kContinueDelay = 1.0;    // seconds before the turn without a play answers
    static constexpr double kPlayAnswerWindow = 15.0;  // the heartbeat window

    explicit PaoHuZiTableModel(Sender sender);

    // False for a kind that is not zipai.
    bool EnterRoom(uint16_t kind);
    void SetLocalChair(uint16_t chair);

    // False when the sub command has no handler or its record was refused.
    bool OnGameMessage(uint16_t sub, const void* data, std::size_t size);
    void OnSceneMessage(uint8_t status, const void* data, std::size_t size);
    // A snapshot as the kit hands it, the body alone: its size tells the status.
    void OnSceneBody(const void* data, std::size_t size) { OnSceneMessage(SceneStatusOfSize(size), data, size); }
    void Tick(double seconds);
    void defaultState();

    uint16_t kind() const { return kind_; }
    uint16_t localChair() const { return localChair_; }
    uint16_t banker() const { return banker_; }
    uint8_t jiang() const { return jiang_; }
    int wallLeft() const { return wallLeft_; }
    GameState gameState() const { return state_; }
    bool roundStarted() const { return roundStarted_; }
    uint16_t outCardChair() const { return outCardChair_; }
    const CardCounts& hand() const { return counts_; }
    const PaoHuZiHand& columns() const { return hand_; }
    const PaoHuZiSeat& seat(uint16_t chair) const { return seats_[chair < kChairs ? chair : 0]; }
    int huXi(uint16_t chair) const { return chair < kChairs ? seats_[chair].HuXi(jiang_) : 0; }
    uint8_t bankerCard() const { return bankerCard_; }
    // The banker's extra card is known and not yet in his hand.
    bool bankerCardPending() const { return bankerCard_ != 0 && !bankerCardUsed_; }
    uint8_t centreCard() const { return centreCard_; }
    uint16_t centreChair() const { return centreChair_; }
    uint8_t offerCard() const { return offerCard_; }
    uint8_t offerMask() const { return offerMask_; }
    const std::vector<ChiChoice>& chiChoices() const { return chiChoices_; }
    bool paoChoicePending() const { return paoChoice_; }
    bool playPending() const { return playPending_.has_value(); }
    bool continuePending() const { return continueIn_.has_value(); }
    const std::optional<GameEnd>& lastGameEnd() const { return lastGameEnd_; }
    std::vector<TableCue> TakeCues();

    // The local player's presses; each returns whether something was sent.
    bool CanTouchHand() const;
    bool CanPlay() const;
    // Refused when the local player may not play now, does not hold the card or holds a kan of it.
    bool PlayCard(uint8_t card, int column = -1, int row = -1);
    bool MoveCard(int column, int row, int toColumn);
    // Pass, peng or hu when offered; a chi only as one of `chiChoices()`.
    bool Operate(const OperateCommand& command);
    bool ChoosePao(bool pao);

private:
    Sender send_;
    uint16_t kind_ = 0;
    uint16_t localChair_ = kInvalidChair;
    uint16_t banker_ = kInvalidChair;
    uint8_t jiang_ = 0;
    int wallLeft_ = 0;
    GameState state_ = GameState::Free;
    bool roundStarted_ = false;
    uint16_t outCardChair_ = kInvalidChair;
    uint8_t bankerCard_ = 0;
    bool bankerCardUsed_ = false;
    bool bankerFirstTurn_ = false;  // the local banker's hand is laid out again at his first turn
    CardCounts counts_{};
    PaoHuZiHand hand_;
    std::array<PaoHuZiSeat, kChairs> seats_{};
    uint8_t centreCard_ = 0;
    uint16_t centreChair_ = kInvalidChair;
    uint8_t offerCard_ = 0;
    uint8_t offerMask_ = 0;
    std::vector<ChiChoice> chiChoices_;
    bool paoChoice_ = false;
    struct PendingPlay {
        uint8_t card;
        int column, row;
        double waited;
    };
    std::optional<PendingPlay> playPending_;
    std::optional<double> continueIn_;
    std::optional<GameEnd> lastGameEnd_;
    // The columns of a deal under way when its snapshot comes again (the link dropped): the
    // snapshot carries only the counts, so the player's own order is taken back from here.
    std::optional<HandGrid> heldColumns_;
    std::vector<TableCue> cues_;

    bool isLocal(uint16_t chair) const { return chair != kInvalidChair && chair == localChair_; }
    void cue(TableCue::Kind k, uint16_t chair = kInvalidChair, uint8_t card = 0, uint8_t rows = 0)
    {
        cues_.push_back(TableCue{k, chair, card, rows});
    }
    void clearOffer();
    void clearCentre();
    void setOffer(uint8_t card, uint8_t mask);
    void sendContinue();

    void OnSubGameStart(const GameStart& g);
    void OnSendBankerCard(const BankerCard& b);
    void OnSubUserTiCard(const TiCard& t);
    void OnSubUserPaoCard(const ChairCard& p);
    void OnSubUserPaoCardEx(uint16_t chair);
    void OnSubUserPengCard(const ChairCard& p);
    void OnSubUserChiCard(const ChiCard& c);
    void OnOutCardNotify(const OutCardNotify& n);
    void OnOutCard(const ChairCard& o);
    void OnSendCard(const ChairCard& s);
    void OnGameEnd(const GameEnd& e);
    void OnPlayScence(const StatusPlay& p);
};

}  // namespace PaoHuZi

// The Daye table speaks the same model under its own names.
namespace DayeZipai {
using DayeZipaiTableModel = PaoHuZi::PaoHuZiTableModel;
}
