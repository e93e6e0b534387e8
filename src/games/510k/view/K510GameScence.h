#pragma once

// The table of the 510K family on screen, one core for 510K (kind 217), dagong (251) and
// three-player dagong (253). Every game message and snapshot goes to the table model; the scene
// sends the model's commands and draws it after each one: the seats (name, score, grasped points,
// marks, countdown, cards left, the cards played last), the hand board with its buttons (du and
// budu, play, pass, hint, sort), the called friend card and the turn's points, the card counter,
// the hand result, the room end, the dismiss vote and the replay of a recorded hand.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/chat/TalkButton.h"
#include "engine/ui/Widget.h"
#include "games/510k/model/K510Periphery.h"
#include "games/510k/model/K510Replay.h"
#include "games/510k/model/K510TableModel.h"
#include "games/510k/view/K510CardListBoard.h"
#include "games/510k/view/K510Jipaiqi.h"
#include "games/poker/TestGameScene.h"
#include "kit/records/CMD_Private.h"

class ChatTools;
class datastream;

namespace K510 {

// What differs between the three tables beside the variant: files, texts and the rules panel.
struct K510SceneFiles {
    const char* table;
    const char* result;
    const char* roomEnd;
    const char* seatsPanel;   // the panel holding the seats "Image_user_" + view
    const char* duTextKey;    // the du confirmation's script text
    const char* duText;       // its text when the table has none
    const char* winPicture;   // the room end's win and lose pictures
    const char* losePicture;
    const char* resultFolder; // the hand result's pictures
    int helpId;
};

class K510GameScence : public TestGameScene {
public:
    static constexpr uint32_t kSoundFamily = 2;
    static constexpr uint32_t kOptionWord = 16;
    static constexpr float kResultDelay = 3.0f;  // the win or lose picture stays this long
    static constexpr int kTurnSeconds = 10;
    static constexpr int kGraceSeconds = 5;  // counted before every turn's own seconds
    static constexpr const char* kDismissFile = "GameQXMJ/GamePrivate/PrivateDismissPlane.csb";
    static constexpr const char* kPopTipFile = "platform/PopTip/PopTip.csb";

    K510GameScence(const Variant& v, const K510SceneFiles& files);
    ~K510GameScence() override;

    void EnterScence(bool replay = false);
    void EnterRoom(uint32_t ruleWord);
    void SetLocalChair(uint16_t chair);

    K510TableModel& model() { return *model_; }
    const K510TableModel& model() const { return *model_; }
    const Variant& variant() const { return v_; }

    void Refresh();
    void HideAll();
    bool roomEndShown() const;
    bool isPrivateEndNodeVisible() const { return roomEndShown() || lastHand_; }

    // --- kernel sink ---
    bool OnEventSceneMessage(void* data, int size) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override;
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override;
    bool IsInGame() override { return true; }
    void LocalPlayerEnter() override;
    void OnEventUserStatus(GamePlayer* player) override;
    void DeletePlayer(GamePlayer* player) override { (void)player; }
    GamePlayer* CreatePlayer(IUserItem* user) override;
    // A seat's table talk: a text or a quick phrase in its bubble, an emoji over its head. Only the
    // family's own phrase sounds and the chat panel's own emoji pictures are used.
    void showSeatTalk(uint16_t chair, const CMD_GR_C_TableTalk& talk);
    bool seatTalkShown(uint16_t chair) const;
    void playInGameMusic() override;
    bool StartRecord(datastream& stream) override;
    void ExitGame() override;

    // --- around the cards ---
    static constexpr int kChatTag = 10001;
    static constexpr float kVoiceShownSeconds = 4.0f;
    static constexpr float kMenuSlideSeconds = 0.3f;
    // The system menu slides out from the right edge; slid in, only its 70-pixel tab stays on the table.
    void BtnCsbGameDown();
    void setSystemNodeHide();
    void setSystemNodeShow();
    bool menuOut() const;
    void openRules();   // "helpScene", over the table
    void closeRules();
    float menuSlide() const;  // how far it moves: its width less the tab
    // The location panel: a mark for every seat, the distance between every two located players.
    void iniGPS();
    void UpUserGPS();
    engine::Node* gpsPanel() const { return gps_.get(); }
    void updateGps() override { UpUserGPS(); }
    void upSelfPlayerInfo() override { UpUserGPS(); }
    void LocalPlayerLeave() override;
    void OnEventUserEnter(IUserItem* user, bool lookon) override;
    void OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression) override;
    // The phone's battery and the clock, again every minute while the table is shown.
    void ShowRoomInfo();
    void EnterForeground() override;
    void ShowBattery();
    // The chat panel in "Node_Talk"; every talk received goes to its record, the dot tells of unread.
    void initChatTools();
    void removeChatToole();
    void RevTalkAll(CMD_GR_C_TableTalk* talk) override;
    void HeadTishidian() override;
    ChatTools* chatPanel() const;
    // Push-to-talk on "Button_talk": held at least a second on the monotonic clock, the clip is
    // played back here and, once uploaded, sent as its address and length.
    void QXMJButton_TalkAll(engine::ui::Widget::TouchEventType type);
    const QX::TalkButton* talkButton() const { return talk_.get(); }
    engine::Node* talkAnimation() const { return talkAnim_.get(); }
    // The player card of a seat's head; the kick only for the creator before the first round.
    void ButtonPlayerHeadClick(int view);
    void UserLeaveRemovePopScene();
    // The cloth and the card style of the settings (510K).
    void setzhuoBuFunc();
    void setPukeStyleFunc();
    // The invitation: the share chooser, the link card, the copy, a screenshot over a result.
    void LoadSharePanel();
    void Button_WeiXinFriend();
    // The link card of a room with `present` players seated (target 0 WeChat friends, 1 XianLiao);
    // the hall shares a listed room through it too.
    void WeixinShare(const CMD_GF_Private_Room_Info& room, int present, int target);
    void ShareRoomInfo();
    void Button_WeiXinImagic(int tag);
    engine::Node* shareChooser() const { return chooser_.get(); }
    InviteText invite(const CMD_GF_Private_Room_Info& room, int present) const;

    // --- the buttons (their names in the table file) ---
    void ButtonCallBackDupai();
    void ButtonCallBackBudu();
    void ButtonCallBackChupai();
    void ButtonCallBackBuchu();
    void ButtonCallBackTishi();
    void ButtonCallBackPaixu();
    void ButtonCallBackCardType(int type);

    // --- the replay's buttons ---
    void Button_GameRecordPlayPause(bool pressed);
    void Button_GameRecordLeft();
    void Button_GameRecordRight();
    void Button_GameRecordExit() override;
    void NextPaoRecordAction() override;
    bool inReplay() const { return replay_ != nullptr; }
    const K510Replay* replay() const { return replay_.get(); }
    double recordInterval() const { return recordInterval_; }

    // --- what the view shows (tests and the headless driver) ---
    engine::Node* tableRoot() const { return root_.get(); }
    engine::Node* seatNode(int view) const { return view >= 0 && view < v_.seats ? seats_[std::size_t(view)] : nullptr; }
    K510CardListBoard* handBoard() const { return board_; }
    engine::Node* resultPanel() const { return result_.get(); }
    engine::Node* roomEndPanel() const { return roomEnd_.get(); }
    engine::Node* dismissPanel() const { return dismiss_.get(); }
    engine::Node* counterNode() const { return counter_.get(); }
    engine::Node* recordPanel() const { return record_; }
    engine::Node* visibleButton(const std::string& name) const { return shownNode(root_.get(), name); }
    // The chair a view shows (0 the local player's).
    uint16_t chairOfView(int view) const;
    int viewOfChair(uint16_t chair) const;
    int clockSeconds() const { return clock_; }
    bool clockShown() const;

    // The widget a player would click now: the result's button, ready, du or budu, hint then play,
    // the cards of a lead then play, pass.
    engine::Node* NextPressNode();

    const char* typeName() const override { return "K510GameScence"; }

private:
    void onMessage(uint16_t sub, const void* data, int size);
    void afterModel();
    void playCues();
    void drawSeat(int view);
    void drawButtons();
    void drawFriend(uint8_t card, bool on);
    void drawCounter();
    void drawReplay();
    void armAuto();
    void tickClock();
    void imageTishi(const std::string& picture);
    void showDuConfirm();
    void scheduleResult();
    void showResult();
    void closeResult();
    void showRoomEnd();
    void ButtonState(int state);
    void layoutHeads(int mode);  // 0 waiting, 1 in play, 2 replay
    void sound(const std::string& path);
    engine::Node* seatChild(int view, const char* name) const;
    void bindPeriphery();
    void openShare();
    // A seat's voice clip playing: the looping talk animation beside its head.
    void showTalkFileAction(int view);
    void slideMenu(bool out);
    void stopMenuSlide();  // straight to where the slide would end
    static constexpr int kTalkRemovalTag = 513;
    void playEffects(const TableCue& c);
    void flyDu(uint16_t chair);
    void flyFriend(uint8_t card, uint16_t chair);
    void drawReplayHand(int view, engine::Node* holder, const Cards& cards);

    const Variant& v_;
    const K510SceneFiles& files_;
    std::unique_ptr<K510TableModel> model_;
    engine::RefPtr<engine::Node> root_;
    engine::Node* private_ = nullptr;   // "Panel_private"
    engine::Node* canvas_ = nullptr;    // "Panel_Canvas"
    std::array<engine::Node*, kMaxSeats> seats_{};
    K510CardListBoard* board_ = nullptr;
    engine::RefPtr<K510Jipaiqi> counter_;
    bool counterDrop_ = false;  // the counts that fell since the last drawing fell to a play
    engine::RefPtr<engine::Node> result_;
    engine::RefPtr<engine::Node> roomEnd_;
    engine::RefPtr<engine::Node> dismiss_;
    engine::RefPtr<engine::Node> popTip_;
    engine::Node* record_ = nullptr;    // "Panel_RecordButton"
    std::unique_ptr<K510Replay> replay_;
    double recordInterval_ = 2.0;
    bool recordRunning_ = false;
    bool resultPending_ = false;
    bool lastHand_ = false;
    std::optional<CMD_GF_Private_End_Info> roomEndInfo_;
    std::vector<SeatAtRoomEnd> roomEndSeats_;
    uint32_t roomNumber_ = 0, roomCreator_ = 0, playCount_ = 0, playTotal_ = 0, roomRule_ = 0;
    bool roomKnown_ = false, roomStarted_ = false;
    std::vector<uint32_t> roomUsers_;
    std::array<int64_t, kMaxSeats> totals_{};
    int counterState_ = 0;
    // The countdown: whose turn it shows and the seconds left.
    uint16_t clockChair_ = kNobody;
    int clock_ = 0, grace_ = 0;
    bool restartClock_ = false;  // a record gave the turn again, perhaps to the same chair
    PendingAuto armed_;
    // The headless player's memory: the cards of a lead it taps, whether the hint found nothing.
    Cards leadTarget_;
    bool hintEmpty_ = false;
    ButtonIsShow drawnButtons_ = ButtonIsShow::None;
    // Around the cards.
    engine::RefPtr<engine::Node> gps_;
    engine::RefPtr<engine::Node> chooser_;
    engine::RefPtr<engine::Node> talkAnim_;
    float menuShownX_ = 0, downShownX_ = 0;
    std::vector<std::pair<engine::Node*, engine::Vec2>> sideHomes_;  // expression, talk
    std::unique_ptr<QX::TalkButton> talk_;
    std::optional<CMD_GF_Private_Room_Info> roomInfo_;
};

class QX510KGameScence : public K510GameScence {
public:
    static constexpr uint16_t kKind = 217;
    QX510KGameScence();
    const char* typeName() const override { return "QX510KGameScence"; }
};

class DGGameScence : public K510GameScence {
public:
    static constexpr uint16_t kKind = 251;
    DGGameScence();
    const char* typeName() const override { return "DGGameScence"; }
};

class DG3RGameScence : public K510GameScence {
public:
    static constexpr uint16_t kKind = 253;
    DG3RGameScence();
    const char* typeName() const override { return "DG3RGameScence"; }
};

// Registers the three tables of the family; false when the registry refused one.
bool RegisterK510Tables();

}  // namespace K510
