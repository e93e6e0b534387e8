#pragma once

// The zipai table on screen, one implementation for both kinds: Huangshi zipai (415) and, through
// its own class over the same code, Daye zipai (417). Every game message and snapshot goes to the
// table model; the scene sends the model's commands and draws it after each one: the three seats
// (head, marks, clock, hu-xi, weave columns, played cards), the centre card, the wall count and the
// jiang, the local hand as columns the player drags to play or to rearrange, the offer buttons with
// the chi strips, the pao choice, the round result, the room result, the dismiss vote and the replay.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/chat/TalkButton.h"
#include "engine/core/EventListener.h"
#include "engine/ui/Widget.h"
#include "framework/scene/GameBase.h"
#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/model/PaoHuZiReplay.h"
#include "games/zipai/model/PaoHuZiTableModel.h"
#include "games/zipai/view/CardAction.h"
#include "games/zipai/view/PaoHuZiTouchScence.h"
#include "games/zipai/view/QXPaoHuZiPlayer.h"
#include "games/zipai/view/ZipaiCardNodes.h"
#include "kit/records/CMD_Private.h"

namespace PaoHuZi {

// What differs between the two tables.
struct ZipaiTableLook {
    uint16_t kind;
    const char* className;
    const char* title;         // the table's title picture
    const char* resultTitle;   // the round and room results' title picture
    const char* shareTitleKey;
    const char* labelPrefix;   // of the game-message handlers' labels
    const char* clockKey;      // the seats' clock timer
    ZipaiCardRules::Skin (*skin)();
    void (*setSkin)(int32_t);  // all three skin numbers of the table's own card rules
    int helpId;                // the rules page of the help panel
};

class QXPaoHuZiGameScence : public GameBase {
public:
    static constexpr const char* kTableFile = "GamePaoHuZi/gameScene.csb";
    static constexpr const char* kResultFile = "GamePaoHuZi/xianjieSuan_layout.csb";
    static constexpr const char* kRoomEndFile = "GamePaoHuZi/DaJieSuanNode.csb";
    static constexpr const char* kRecordFile = "GamePaoHuZi/PaohuziRecord.csb";
    static constexpr const char* kDismissFile = "GamePaoHuZi/PrivateDismissPlane.csb";
    static constexpr const char* kCentreCardFile = "GamePaoHuZi/big_big_card.csb";
    static constexpr const char* kDragCardFile = "GamePaoHuZi/big_card.csb";
    static constexpr const char* kShareFile = "platform/ExitUi/Fenxiang_choose.csb";
    static constexpr const char* kRecordingFile = "Animation/AnimationNode.csb";
    static constexpr const char* kVoiceClipFile = "platform/talkAction/talkactionNode.csb";
    static constexpr const char* kStringsFile = "GamePaoHuZi/xml/QXScriptValueStr.xml";
    static constexpr uint32_t kSoundFamily = 3;
    static constexpr uint32_t kOptionWord = 16;
    static constexpr float kResultDelay = 2.0f;
    static constexpr int kTurnSeconds = 15;
    static constexpr int kDragTag = 96513;
    static constexpr int kChatTag = 10001;

    QXPaoHuZiGameScence();
    ~QXPaoHuZiGameScence() override;

    const ZipaiTableLook& look() const { return look_; }
    void EnterScence();
    void SetLocalChair(uint16_t chair);
    PaoHuZiTableModel& model() { return *model_; }
    const PaoHuZiTableModel& model() const { return *model_; }

    void Refresh();
    void HideAll();
    void refreshReady();
    bool roomEndShown() const;
    // The chair a view shows: view 0 the local player, 1 the chair before it, 2 the chair after it.
    uint16_t chairOfView(int view) const;
    int viewOfChair(uint16_t chair) const;

    // --- kernel sink ---
    bool OnEventSceneMessage(void* data, int size) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override;
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override;
    bool IsInGame() override;
    bool BackKey() override;
    void LocalPlayerEnter() override;
    void OnEventUserStatus(GamePlayer* player) override;
    // The seats are built with the table: a user sits down in the seat of his view, and a seat whose
    // user leaves stays for the next one.
    GamePlayer* CreatePlayer(IUserItem* user) override;
    void DeletePlayer(GamePlayer* player) override { (void)player; }
    // A click on a seat's head: the player card of its user.
    void ButtonPlayerHeadClick(GamePlayer* player);
    // A seat taken or left redraws the table: the seat's weaves stay on show during a deal.
    void LocalPlayerLeave() override;
    // In a replay the head picture of a recorded player goes to his seat.
    void onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl) override;
    void upSelfPlayerInfo() override;
    void playInGameMusic() override;
    bool StartRecord(datastream& stream) override;
    void ExitGame() override;
    void CloseGameClient() override;
    // A table talk on its sender's seat: the text bubble, a quick phrase's sound and text, an emoji.
    void RevTalkAll(CMD_GR_C_TableTalk* talk) override;

    // --- voice talk: held "Button_talk" records, a release sends the clip once it is uploaded ---
    void QXMJButton_TalkAll(engine::ui::Widget::TouchEventType type);
    const QX::TalkButton* talkButton() const { return talk_.get(); }
    engine::Node* recordingAnimation() const { return talking_.get(); }

    // --- sharing: the chooser, the invitation link, the copied room text, the screenshot ---
    void LoadSharePanel();
    void shareGame();
    void openShare();  // the chooser over a result
    void WeixinShare(const CMD_GF_Private_Room_Info& room, int present, int target);
    void ShareRoomInfo(const CMD_GF_Private_Room_Info& room, int present);
    void Button_WeiXinImagic(int tag);
    // The invitation's title and description for a room with this many players present.
    std::string ShareTitle(const CMD_GF_Private_Room_Info& room) const;
    static std::string ShareDescription(const CMD_GF_Private_Room_Info& room, int present);
    engine::Node* sharePanel() const { return share_.get(); }
    int playersPresent() const;

    // --- the touch on the hand (world points) ---
    bool ccTouchBegan(engine::Vec2 point);
    void ccTouchMoved(engine::Vec2 point);
    void ccTouchEnded(engine::Vec2 point);
    void ccTouchCancelled();

    // --- the replay's controls ---
    void Button_GameRecordPlayPause();
    void Button_GameRecordLeft();   // slower
    void Button_GameRecordRight();  // faster
    void Button_GameRecordReplayPlayPause();
    void Button_GameRecordExit();
    const PaoHuZiReplay* replay() const { return replay_.get(); }
    engine::Node* recordPanel() const { return record_.get(); }

    // --- what the view shows (tests and the headless driver) ---
    engine::Node* tableRoot() const { return root_.get(); }
    engine::Node* seatNode(int view) const { return seat(view) ? seat(view)->seatNode() : nullptr; }
    QXPaoHuZiPlayer* seat(int view) const { return view >= 0 && view < kChairs ? seats_[view] : nullptr; }
    engine::Node* handCell(int column, int row) const;
    BigCardNode* handCard(int column, int row) const;
    BigBigCardNode* centreCard() const { return centre_.get(); }
    engine::Node* resultPanel() const { return result_.get(); }
    engine::Node* roomEndPanel() const { return roomEnd_.get(); }
    engine::Node* dismissPanel() const { return dismiss_.get(); }
    CardAction* cardAction() const { return cardAction_.get(); }
    engine::Node* visibleButton(const std::string& name) const;
    float playLineY() const;

    // The widget a player would click now: the result's button, ready, an offer, a chi cell, the pao
    // choice; null when nothing waits on a click (a hand card is dragged, see NextDrag).
    engine::Node* NextPressNode();
    // The drag a player would make now: from a hand card to above the play line.
    bool NextDrag(engine::Vec2& from, engine::Vec2& to) const;

    static int missingPictures();
    static void resetMissingPictures();

    const char* typeName() const override { return look_.className; }

protected:
    explicit QXPaoHuZiGameScence(const ZipaiTableLook& look);

private:
    struct Drag {
        int column = -1, row = -1;
        uint8_t card = 0;
        bool turnKnown = false;
        engine::RefPtr<BigCardNode> node;
    };

    void init();
    void initNet();
    void initButtons();
    void onMessage(uint16_t sub, const void* data, int size);
    void afterModelChange();
    void handleCues();
    void voiceOf(const TableCue& c);
    void animate(int view, uint8_t kind);
    void onLiangAction(uint8_t card);
    // A new weave's cards fly: the local player's from his hand into the card action, which shows the
    // weave for a moment; another seat's from the centre into its weave column.
    void createCardAction(uint8_t kind, bool local, int view, uint8_t card, int chiRows = 0);
    void removeCardAction();
    void showBankerCard(int view, uint8_t card, bool fly);
    void giveBankerCard(int view);
    void removeTiNode();
    void flyToPlayed();
    void removeFlyingCard();
    void refreshPowerAndTime();
    void handerShareBtn();

public:
    // The location panel: shown or hidden, and filled with the seats' distances when shown.
    void updateGPSView(bool show);
    engine::Node* gpsPanel() const { return gps_.get(); }

private:
    void showTalkFileAction(int view);
    void LoadAnimation();
    void openHelp();
    void changedForegroundSkin(int skin);

    void drawSeat(int view);
    void drawHand();
    void drawCentre();
    void drawOffer();
    void drawRoomInfo();

    const PaoHuZiSeat& seatAt(int view) const;
    uint8_t jiang() const;

    void pressOperation(const OperateCommand& command);
    void openChi();
    void fillChiStrip(int stage);
    void onChiCell(int stage, int index);
    void closeChi();
    void removeTouchNode();
    std::optional<std::pair<int, int>> cellAt(engine::Vec2 world, bool visibleOnly) const;

    void scheduleResult();
    void showResult();
    void closeResult();
    void showRoomEnd();
    void showDismiss(const CMD_GF_Private_Dismiss_Info& info);

    void NextRecordAction();
    void scheduleRecordStep();
    void drawReplayHands();
    void showRecordEnd();

    ZipaiTableLook look_;
    std::unique_ptr<PaoHuZiTableModel> model_;
    std::unique_ptr<PaoHuZiReplay> replay_;
    engine::RefPtr<engine::Node> root_;
    engine::Node* top_ = nullptr;
    engine::Node* hand_ = nullptr;
    // Nodes every redraw touches, found once.
    engine::Node* offer_ = nullptr;
    engine::Node* chibi_ = nullptr;
    engine::Node* pao_ = nullptr;
    engine::Node* line_ = nullptr;
    engine::Node* holder_ = nullptr;
    engine::Node* setting_ = nullptr;
    engine::Node* dfeng_ = nullptr;
    std::array<std::array<engine::RefPtr<BigCardNode>, 4>, 9> cells_{};
    // The seats by view; the scene base owns them.
    std::array<QXPaoHuZiPlayer*, kChairs> seats_{};
    engine::RefPtr<BigBigCardNode> centre_;
    // The played cell a flying card lands in; hidden until it is there.
    engine::RefPtr<SmallCardNode> landing_;
    // The card the centre showed last and whose it was: a new one comes in with its flight.
    uint8_t centreCard_ = 0;
    uint16_t centreChair_ = kInvalidChair;
    bool centreTurned_ = false;
    bool liangRunning_ = false;  // the card shown at the deal is on its way to the jiang holder
    engine::RefPtr<engine::Node> animation_;
    engine::RefPtr<CardAction> cardAction_;
    // The hand as it stood before a record that takes a weave from it: which cards leave, and from where.
    std::optional<HandGrid> gridBefore_;
    engine::RefPtr<engine::Node> result_;
    engine::RefPtr<engine::Node> roomEnd_;
    engine::RefPtr<engine::Node> record_;
    engine::RefPtr<engine::Node> dismiss_;
    engine::RefPtr<engine::Node> gps_;
    engine::RefPtr<engine::Node> share_;
    engine::RefPtr<engine::Node> talking_;  // the recording animation while "Button_talk" is held
    std::unique_ptr<QX::TalkButton> talk_;
    engine::RefPtr<PaoHuZiTouchScence> touch_;
    Drag drag_;
    // The chi strips: the choices still open and what each stage chose.
    int chiStage_ = -1;
    std::array<uint8_t, 3> chiPicked_{};
    bool resultPending_ = false;
    bool roundOver_ = false;
    bool lastRound_ = false;
    bool roomEnded_ = false;
    std::optional<CMD_GF_Private_End_Info> roomEndInfo_;
    std::vector<SeatAtRoomEnd> roomEndSeats_;
    CMD_GF_Private_Room_Info room_{};
    bool haveRoom_ = false;
    int replayLocal_ = 0;
};

// Registers the Huangshi table (kind 415); false when the registry refused it.
bool RegisterPaoHuZiTable();

}  // namespace PaoHuZi
