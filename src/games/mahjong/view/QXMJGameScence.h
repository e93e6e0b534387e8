#pragma once

// The mahjong table on screen: one scene serves every mahjong kind. It feeds each game message and
// snapshot to the table model, sends the model's commands, and draws the model after every message:
// the four seats, the clock of the current chair, the wall count, the laizi, the operation buttons
// and their choices, the round result, the room end and the dismiss vote. The local hand is touched
// here: a tap raises a tile, a second tap on it discards it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/chat/TalkButton.h"
#include "engine/ui/Widget.h"
#include "framework/scene/GameBase.h"
#include "kit/records/CMD_Private.h"
#include "games/mahjong/model/QXMJReplay.h"
#include "games/mahjong/model/QXMJRules.h"
#include "games/mahjong/model/QXMJTableModel.h"
#include "games/mahjong/model/QXMJWall.h"

namespace engine { class ActionTimeline; namespace ui { class Button; class Text; class ImageView; } }
class ChatTools;

namespace QXMJ {

class QXMJGameScence : public GameBase {
public:
    static constexpr const char* kTableFile = "GameQXMJ/Games/GamesNode.csb";
    static constexpr const char* kResultFile = "platform/ExitUi/GameEndNode.csb";
    static constexpr const char* kRoomEndFile = "GameQXMJ/ScencePrivate/PrivateEndPlane.csb";
    static constexpr const char* kDismissFile = "GameQXMJ/GamePrivate/PrivateDismissPlane.csb";
    static constexpr const char* kRecordFile = "GameQXMJ/Games/GameRecordControlPlane.csb";
    static constexpr const char* kShareFile = "platform/ExitUi/Fenxiang_choose.csb";
    static constexpr uint32_t kSoundFamily = 1;
    static constexpr uint32_t kOptionWord = 16;
    static constexpr float kResultDelay = 3.0f;
    static constexpr float kTimeUpSeconds = 6.0f;  // the deal's last move stays on show this long
    static constexpr int kTurnSeconds = 12;
    static constexpr int kPhraseCount = 12;      // the chat panel's quick phrases
    static constexpr float kBubbleSeconds = 5.0f;
    static constexpr float kEmojiSeconds = 4.0f;
    static constexpr const char* kHuAnimationFile = "GameQXMJ/hupaiAnimation/hupai_Node.csb";
    static constexpr float kDiceLinger = 1.0f;
    static constexpr float kRaise = 40.0f;       // a chosen hand tile stands this much higher
    static constexpr float kDragSlop = 8.0f;     // a touch moving less than this is still a tap
    static constexpr float kDragOut = 140.0f;    // a tile let go higher than this above its row is played
    static constexpr float kHintSeconds = 6.0f;  // into a turn that owes a discard, the finger shows
    static constexpr engine::Vec2 kHintHome{1070, 200};  // over the drawn tile

    QXMJGameScence();
    ~QXMJGameScence() override;

    // The live table of the kind of the moment (the device record's kind).
    void EnterScence();
    // A room of this kind and rule word: seats made, title and rule texts set.
    void EnterRoom(uint16_t kind, uint32_t ruleWord);
    void SetLocalChair(uint16_t chair);

    QXMJTableModel& model() { return *model_; }
    const QXMJTableModel& model() const { return *model_; }

    // Draws the whole table from the model.
    void Refresh();
    void HideAll();
    // The tile style of the settings, on every tile of the table.
    void setMJStyle();
    int tileStyle() const { return style_; }
    // The ready button for the local player's status.
    void refreshReady();
    bool roomEndShown() const;

    // --- kernel sink ---
    bool OnEventSceneMessage(void* data, int size) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override;
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override;
    bool IsInGame() override;
    // The back key at the table opens the settings, where the room is left or dismissed.
    bool BackKey() override;
    void LocalPlayerEnter() override;
    void OnEventUserStatus(GamePlayer* player) override;
    void DeletePlayer(GamePlayer* player) override { (void)player; }
    GamePlayer* CreatePlayer(IUserItem* user) override;
    // The location panel follows who sits where and where they are.
    void updateGps() override { UpUserGPS(); }
    void upSelfPlayerInfo() override { UpUserGPS(); }
    void LocalPlayerLeave() override;
    // Who sits where changes the seats' marks, the location panel and the share button.
    void OnEventUserEnter(IUserItem* user, bool lookon) override;
    // An interaction emote flies from the sender's head to the target's, when both sit here.
    void OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression) override;
    void UpUserGPS();
    engine::Node* gpsPanel() const { return gps_.get(); }
    // The share chooser over the round result or the room end; a choice shares a screenshot of it
    // (tag 2: to XianLiao).
    void LoadSharePanel();
    void openShare();
    void Button_WeiXinImagic(int tag);
    // The invitation to the room: its number on the clipboard, a link with a title and a description
    // (target 1: XianLiao, 0: WeChat friends).
    void WeixinShare(const CMD_GF_Private_Room_Info& room, int present, uint16_t kind, int target);
    static std::string InviteTitle(const CMD_GF_Private_Room_Info& room, int present, uint16_t kind);
    static std::string InviteDescription(const CMD_GF_Private_Room_Info& room, uint16_t kind);
    // The share button is offered while the table waits for players.
    bool isShowBtnShare() const;
    void UpdateBtnReadyAndShare();
    engine::Node* sharePanel() const { return share_.get(); }
    // The distance between two players as the panel writes it, and whether it is far (above 200 m).
    // Every table talk received, the player's own too, goes to the chat panel's record.
    void RevTalkAll(CMD_GR_C_TableTalk* talk) override;
    void HeadTishidian() override;

    // --- the top bar, the fewer-players agreement, the seats' marks and the player card ---
    // The rule lines under the room number, one copy of the panel's line template each; a tap on the
    // room number shows or hides them.
    void setRoomTextInfo(const std::vector<std::string>& lines);
    // The clock and the battery (below 0: the battery as it was), every minute while at the table.
    void ShowRoomInfo();
    void ShowBattery();
    // The fewer-players panel for m players present: 2 and 3 offer it, any other count hides it.
    void setShaorenModel(int m);
    engine::Node* shaorenPanel() const;
    // A seat's note that its player agreed to start short: -1 hides it, 0 two players, 1 three, 2
    // three with the further option.
    void showQipiao(int view, int type);
    // The gang tip beside the gang button at its first offer on this device ("GangTips").
    void ShowGangTips(engine::Vec2 at);
    // Greys the tiles of that kind in every seat's discards, melds and gang row (0: none); jump: they
    // hop once.
    void showSameCardColor(uint8_t tile, bool jump);
    // The room owner's marks and, before the first round, the owner's kick buttons on the others.
    void setUserinfoFormPrivateRoom();
    void ButtonPlayerHeadClick(uint32_t userId);
    void ButtonGetOutUser(uint32_t userId);
    // The player card goes when the player it shows leaves the table.
    void UserLeaveRemovePopScene();

    // --- table talk at a seat ---
    // A text, a quick phrase or an emoji at the sender's seat. A phrase plays its sound and an emoji
    // shows its picture only when they are the chat panel's own: another player's text never names a
    // file this client loads.
    void showSeatTalk(const GamePlayer& sender, const CMD_GR_C_TableTalk& talk);
    bool seatTalkShowing(const GamePlayer& sender) const;
    ChatTools* chatPanel() const { return chat_.get(); }
    // Voice talk: held, the talk button records; released in a later second, the clip is played back
    // here and, once uploaded, sent as its address and length; moved off the button, it is cancelled.
    void QXMJButton_TalkAll(engine::ui::Widget::TouchEventType type);
    const QX::TalkButton* talkButton() const { return talk_.get(); }
    // The recording overlay, shown and playing from its first frame; made once.
    engine::Node* LoadAnimation();
    engine::Node* talkOverlay() const { return talkAnim_.get(); }
    static constexpr const char* kTalkAnimationFile = "Animation/AnimationNode.csb";

    // The winning-tile list over the hand: the tiles a ready hand waits on, or those a raised
    // candidate would wait on once discarded. "Button_chakanhupai" (shown while ready) opens it.
    void showTingCard(const std::vector<uint8_t>& tiles);
    void hideTingCard();
    engine::Node* tingPanel() const { return ting_.get(); }
    // The phrase (from 0) whose sound file this is, for either gender; -1 when none is.
    static int phraseOfSound(const std::string& file);
    // A recorded deal, played back step by step on the same seats, in 2D.
    bool StartRecord(datastream& stream) override;
    // The login server's player information: the head picture of a seated player, in a replay of a
    // recorded one.
    void onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl) override;
    void ExitGame() override;

    // --- the replay's controls ---
    void Button_GameRecordPlay();
    void Button_GameRecordPase();
    void Button_GameRecordLeft();   // slower
    void Button_GameRecordRight();  // faster
    void Button_GameRecordExit();
    const QXMJReplay* replay() const { return replay_.get(); }
    engine::Node* recordPanel() const { return record_.get(); }
    const QXMJWall& wall() const { return wall_; }
    // The wall's tile of that side and index (for tests).
    engine::Node* wallTile(int side, int index) const;

    // --- what the view shows (tests and the headless driver) ---
    engine::Node* tableRoot() const { return root_.get(); }
    engine::Node* seatNode(int view) const;
    engine::Node* resultPanel() const { return result_.get(); }
    engine::Node* roomEndPanel() const { return roomEnd_.get(); }
    engine::Node* dismissPanel() const { return dismiss_.get(); }
    // The help id the rules button opens for this room's variant.
    int helpId() const;
    // The own hand's tile widgets in hand order, and the tile raised (0: none).
    std::vector<engine::Node*> handTiles() const;
    uint8_t raisedTile() const { return raised_; }
    // The button a player presses for the named operation now, or null when none is on show.
    engine::Node* visibleButton(const std::string& name) const;

    // The widget a player would click now (the round result's button, an operation, a choice, a
    // hand tile: once to raise it, once more to play it); null when nothing waits on the player.
    engine::Node* NextPressNode();

    // Pictures the view asked for that do not exist (counted over the program; tests read it).
    static int missingPictures();
    static void resetMissingPictures();

    const char* typeName() const override { return "QXMJGameScence"; }

private:
    struct SeatNodes {
        engine::Node* root = nullptr;
        engine::Node* hand = nullptr;
        engine::Node* weaves = nullptr;
        engine::Node* discards = nullptr;
        engine::Node* gangRow = nullptr;
        engine::Node* hu = nullptr;
        engine::Node* head = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::Text* score = nullptr;
        engine::Node* banker = nullptr;
        engine::Node* trustee = nullptr;
        engine::Node* ready = nullptr;
        std::vector<uint8_t> drawn;  // what the tile rows show now; unchanged rows are not rebuilt
    };

    const QXMJSeatModel* seatAt(int view) const;
    uint16_t chairAt(int view) const;
    void NextRecordAction();
    // The replay's caption (room, deal, rules) in place of the room information, or back.
    void showRecordCaption(bool on);
    // Every seat's head back to the default picture.
    void defaultHeads();
    void initNet();
    void initButton();
    void initRoomBar();
    void initTouch();
    // The rules panel of the room's variant, once.
    void openHelp();
    // A tap on a fewer-players box or its label; que: the further-option box. Sends one record.
    void agreeBoxChanged(bool que);
    void offerShaoren();
    void drawSeatMarks(int view);
    void onMessage(uint16_t sub, const void* data, int size);
    void afterModelChange();
    void handleCues();
    void planAuto();

    void drawSeat(int view);
    void drawHand(int view, const QXMJSeatModel& seat, float& along);
    void drawWeaves(int view, const QXMJSeatModel& seat, float& along);
    void drawDiscards(int view, const QXMJSeatModel& seat);
    void drawGangRow(int view, const QXMJSeatModel& seat);
    void drawClock();
    void drawLaizi();
    void drawRoomInfo();
    void drawOffer();
    void drawPointer();

    void onHandTile(uint8_t tile, int index);
    void onHandTouch(engine::ui::Widget* tile, uint8_t value, int index, engine::ui::Widget::TouchEventType type);
    bool tapBelowRaised(engine::Vec2 world);
    void discardRaised();
    void pressOperation(const std::optional<OperateCommand>& command);
    void openChiChoice();
    void openGangChoice();

    void scheduleResult();
    void showResult();
    void closeResult();
    void showRoomEnd();
    void voice(const TableCue& c);
    void popCaption(const TableCue& c);
    void showBigOut();
    engine::Vec2 discardPosition(int view, std::size_t n) const;
    void planTimeUp();
    void planSendHint();
    // The finger over the hand, bobbing from `seconds` on; hidden and back at its place.
    void setTishiSendCardImage(float seconds);
    void HideTishiImage();
    void setMJSound();
    void showDismiss(const CMD_GF_Private_Dismiss_Info& info);
    // The vote's seconds left, counted down once a second to 0; stopped, it reads 0.
    void runDismissCountdown(int seconds);
    void stopDismissCountdown();
    void buildChat();
    void openChat();
    void showBubble(int view, const std::string& text);
    // The wall, the dice and the cloth of the 3D look ("3DMode"); a replay shows the 2D look
    // without storing it.
    bool threeD() const;
    void toggle3D();
    void buildWall();
    void drawWall();
    void drawCloth();
    void playDice(int a, int b);
    // A win: the hu animation at the winner's seat, the winner's and the payer's marks.
    void showWin(int winnerView, int providerView, bool selfDrawn);

    std::unique_ptr<QXMJTableModel> model_;
    std::unique_ptr<QXMJReplay> replay_;
    engine::RefPtr<engine::Node> record_;
    engine::RefPtr<engine::Node> root_;
    std::array<SeatNodes, kMaxChairs> seats_{};
    engine::RefPtr<engine::Node> result_;
    engine::RefPtr<engine::Node> roomEnd_;
    engine::RefPtr<engine::Node> dismiss_;
    uint8_t raised_ = 0;
    int raisedIndex_ = -1;
    bool dragging_ = false;
    engine::Vec2 dragFrom_{};
    int secondsLeft_ = 0;
    uint16_t clockChair_ = kInvalidChair;
    bool resultPending_ = false;
    std::optional<CMD_GF_Private_End_Info> roomEndInfo_;
    std::vector<SeatAtRoomEnd> roomEndSeats_;  // by chair
    engine::RefPtr<engine::ui::Widget> roomEndRow_;  // the room end's row template
    uint32_t roomCreator_ = 0;
    struct BigOut {
        int view;
        uint8_t tile;
    };
    std::optional<BigOut> bigOut_;  // a tile played by the last message, to show large
    bool warnArmed_ = false;
    int style_ = 1;
    bool hintArmed_ = false;
    int dismissLeft_ = 0;  // the finger of the current owed discard is shown or on its way  // the time-up warning of the local turn is pending or has sounded
    std::vector<uint32_t> roomUsers_;
    engine::RefPtr<ChatTools> chat_;
    engine::RefPtr<engine::Node> gps_;
    engine::RefPtr<engine::Node> share_;
    engine::RefPtr<engine::Node> ting_;
    bool wasReady_ = false;
    std::unique_ptr<QX::TalkButton> talk_;
    engine::RefPtr<engine::Node> talkAnim_;
    engine::RefPtr<engine::ActionTimeline> talkTimeline_;
    std::optional<CMD_GF_Private_Room_Info> roomInfo_;
    std::array<std::string, kMaxChairs> statusPicture_{};  // by view: the seat's hu or pao mark
    QXMJWall wall_;
    std::array<std::vector<engine::Node*>, QXMJWall::kSides> wallTiles_{};
    std::array<int, 4> wallKey_{};  // kind, banker view and dice the wall was laid out for
    uint32_t roomNumber_ = 0;
    engine::RefPtr<engine::ui::Text> roomLine_;  // the rule-line panel's line template
};

// Registers the mahjong table for its seven kinds in the game registry; false when the registry
// refused it (a kind already served).
bool RegisterMahjongTables();

}  // namespace QXMJ
