#pragma once

// The mahjong table without widgets: what every game message and snapshot does to the table, who
// may act, what is offered and what a press sends. The scene renders it and turns its cues into
// animations and sounds; the replay drives the same seats. Live play and a reconnect's snapshot go
// through the same seat operations, so the two can never drift apart.
//
// Commands leave through the sender as (sub, bytes). Timed behaviour (the automatic step, the
// warning) is asked for through `pendingAuto()`: the scene's timer calls back `RunAuto()`.

#include "games/mahjong/model/QXMJOffer.h"
#include "games/mahjong/model/QXMJSeatModel.h"
#include "games/mahjong/protocol/QXMJProtocol.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace QXMJ {

enum class GameState : uint8_t { RoomOver = 0, Free = 1, Dealt = 2, Playing = 3 };

// What the scene shows or plays once for a message, beyond redrawing the state.
struct TableCue {
    enum class Kind : uint8_t {
        GameStarted,   // dice, wall, banker mark
        LaiziShown,
        Discarded,     // chair, tile: the big out-card and the tile voice
        Drew,          // chair, tile
        Operated,      // chair, provider, code, tile: animation and voice
        Won,           // chair (winner), provider, tile, code = rights; selfDrawn
        XiaoHu,        // chair, code = kind, tiles
        XiaoHuEnd,
        LastTile,      // "haidi"
        DealEnded,     // the result panel takes `lastGameEnd()`
        TrusteeChanged,
        ReadyChanged,
        AgreeMark,     // chair, code = mark (0, 1, 2) or 0xFF to hide
    };
    Kind kind;
    uint16_t chair = kInvalidChair;
    uint16_t provider = kInvalidChair;
    uint32_t code = 0;
    uint8_t tile = 0;
    bool selfDrawn = false;
    std::vector<uint8_t> tiles;
};

enum class AutoAction : uint8_t { None, Step, Hu };

struct PendingAuto {
    AutoAction action = AutoAction::None;
    double delay = 0;  // seconds
};

class QXMJTableModel {
public:
    using Sender = std::function<void(uint16_t sub, const std::vector<uint8_t>& bytes)>;

    explicit QXMJTableModel(Sender sender);

    // A room of this kind and rule word is entered: every seat the kind uses is made and cleared.
    void EnterRoom(uint16_t kind, uint32_t ruleWord);
    void SetRoomProgress(uint32_t played, uint32_t total);
    // The local player's chair once seated; kInvalidChair before, when every chair maps to view 0.
    void SetLocalChair(uint16_t chair);

    // Returns false for a sub command the table has no handler for.
    bool OnGameMessage(uint16_t sub, const void* data, std::size_t size);
    void OnSceneMessage(uint8_t status, const void* data, std::size_t size);

    void defaultState();

    // Seats by view (0 the local player, counter-clockwise); null for a view the kind does not use.
    QXMJSeatModel* seatOfView(int view);
    const QXMJSeatModel* seatOfView(int view) const;
    QXMJSeatModel* seatOfChair(uint16_t chair);
    int viewOfChair(uint16_t chair) const;  // -1: no seat
    uint16_t chairOfView(int view) const;   // kInvalidChair: none

    uint16_t kind() const { return kind_; }
    int seats() const { return seats_; }
    uint32_t ruleWord() const { return ruleWord_; }
    bool isHuangShi() const { return kind_ == 360 || kind_ == 364 || kind_ == 365; }
    bool isDaye() const { return kind_ == 361; }
    bool isYangXin() const { return kind_ == 362 || kind_ == 366 || kind_ == 367; }
    bool hasRule(int bit) const { return bit >= 0 && bit < 32 && (ruleWord_ >> bit) & 1u; }
    bool isYangXinLuan() const { return isYangXin() && hasRule(2); }

    uint16_t localChair() const { return localChair_; }
    uint16_t banker() const { return banker_; }
    uint16_t current() const { return current_; }
    uint16_t drawing() const { return drawing_; }
    GameState gameState() const { return state_; }
    void setGameState(GameState s) { state_ = s; }
    uint8_t laizi() const { return laizi_; }
    uint8_t pizi() const { return pizi_; }
    const std::vector<uint8_t>& gangTiles() const { return gangTiles_; }
    int wallLeft() const { return wallLeft_; }
    const uint8_t* dice() const { return dice_; }
    const QXMJOffer& offer() const { return offer_; }
    bool ready() const { return ready_; }
    const Tiles34& waits() const { return waits_; }
    const std::optional<TingPaiData>& tingData() const { return tingData_; }
    // The waits of a hand tile the ready data names as a discard candidate.
    const Tiles34* waitsAfterDiscarding(uint8_t tile) const;
    // A hand tile whose discard leaves the hand ready, by the ready data or the ready test; both
    // speak of the hand before the local player's next discard.
    bool isReadyDiscard(uint8_t tile) const;
    const std::optional<Tiles14>& tingTest() const { return tingTest_; }
    bool lastTile() const { return lastTile_; }
    bool discardPending() const { return discardPending_; }
    bool autoPlay() const { return autoPlay_; }
    bool lastDeal() const { return lastDeal_; }
    bool localTrustee() const { return localTrustee_; }
    const std::optional<GameEnd>& lastGameEnd() const { return lastGameEnd_; }
    const PendingAuto& pendingAuto() const { return pending_; }

    std::vector<TableCue> TakeCues();

    // The local player's actions. Each returns whether something was sent.
    bool CanTouchHand() const;
    // Refused (nothing sent, the tile stays) when the hand may not discard or the tile is not held;
    // a special gang tile in Yangxin luan rooms is refused too.
    bool Discard(uint8_t tile);
    bool Operate(const std::optional<OperateCommand>& command);
    bool Liang(bool show);
    bool CancelTrustee();
    // The auto-play switch exists only while the hand is ready.
    bool SetAutoPlay(bool on);
    void RunAuto(AutoAction action);

private:
    Sender send_;
    uint16_t kind_ = 0;
    int seats_ = 4;
    uint32_t ruleWord_ = 0;
    uint32_t played_ = 0, total_ = 0;
    uint16_t localChair_ = kInvalidChair;
    std::array<std::optional<QXMJSeatModel>, kMaxChairs> seatsByView_{};
    uint16_t banker_ = kInvalidChair;
    uint16_t current_ = kInvalidChair;
    uint16_t drawing_ = kInvalidChair;
    GameState state_ = GameState::RoomOver;
    uint8_t laizi_ = 0, pizi_ = 0;
    std::vector<uint8_t> gangTiles_;
    int wallLeft_ = 0;
    uint8_t dice_[2] = {};
    QXMJOffer offer_;
    bool ready_ = false;
    Tiles34 waits_;
    std::optional<TingPaiData> tingData_;
    std::optional<Tiles14> tingTest_;
    bool lastTile_ = false;
    bool discardPending_ = false;
    bool autoPlay_ = false;
    bool lastDeal_ = false;
    bool localTrustee_ = false;
    std::optional<GameEnd> lastGameEnd_;
    PendingAuto pending_;
    std::vector<TableCue> cues_;

    QXMJSeatModel* localSeat() { return seatOfView(0); }
    void cue(TableCue c) { cues_.push_back(std::move(c)); }
    void rebuildGangTiles();
    void giveSeatsTheRules();
    void clearClock();
    void setCurrentPlayer(uint16_t chair, uint32_t mask, uint8_t tile, OfferSource source);
    void setCurrentPlayerGang(uint16_t chair, uint32_t mask, uint8_t tile, const GangCandidates& gangs);
    void planAuto(uint32_t mask, uint8_t tile, bool gangList);
    void sendOperate(const OperateCommand& c);
    void autoOff();

    void OnSubGameStart(const GameStart& g);
    void OnSubOutCard(const OutCard& o);
    void OnSubSendCard(const SendCard& s);
    void OnSubOperateResult(const OperateResult& r);
    void OnSubGameEnd(const GameEnd& e);
    void OnSubUserChiHu(const ChiHu& h);
    void OnSubTingResult(const Tiles34& waits);
    void OnSubLaiziNotify(uint8_t laizi);
    void OnPlayScence(const StatusPlay& p);
};

}  // namespace QXMJ
