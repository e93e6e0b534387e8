#pragma once

// The gandengyan table on screen (kind 226, five seats). Every game message and snapshot goes to
// the table model; the scene sends the model's commands and draws it after each one: the room strip
// (room, hand, score level, cards left in the deck, multiple), the seats (name, total, clock, card
// count, pass mark, one-card alarm, the cards last played), the local hand with play, pass and hint,
// the choice panel when wild cards read more than one way, the hand result, the room result and the
// replay of a stored hand.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/chat/TalkButton.h"
#include "engine/ui/Widget.h"
#include "games/gandengyan/table/GDYReplay.h"
#include "games/gandengyan/table/GDYTableModel.h"
#include "games/poker/TestGameScene.h"
#include "kit/records/CMD_Private.h"

class ChatTools;

namespace WBGDY {

class WBGDYGameScene : public TestGameScene {
public:
    static constexpr uint16_t kKind = 226;
    static constexpr const char* kTableFile = "GameGDY/GameScene.csb";
    static constexpr const char* kResultFile = "GameGDY/GameXiaoJie.csb";
    static constexpr const char* kRoomEndFile = "GameGDY/GameDajieSuan.csb";
    static constexpr const char* kDismissFile = "GameGDY/PrivateDismissPlaneGDY.csb";
    static constexpr const char* kShareFile = "platform/ExitUi/Fenxiang_choose.csb";
    static constexpr const char* kStringsFile = "GameGDY/xml/QXScriptValueStr.xml";
    static constexpr uint32_t kSoundFamily = 4;
    static constexpr uint32_t kOptionWord = 16;
    static constexpr float kTipSeconds = 3.0f;
    static constexpr int kPhraseCount = 10;       // the chat panel's quick phrases
    static constexpr int kChatTag = 10001;
    static constexpr float kBubbleSeconds = 3.0f;  // a seat's talk stays this long between its pops
    static constexpr float kEmojiSeconds = 4.0f;
    static constexpr float kVoiceSeconds = 4.0f;
    static constexpr int kHelpId = 112;
    static constexpr float kRoomInfoSeconds = 60.0f;  // the battery and the time are read again
    // The dismiss vote's countdown: under the buttons, lower once the local player has voted.
    static constexpr float kTimerWaitingY = -74.0f;
    static constexpr float kTimerVotedY = -110.0f;
    static constexpr float kTimerSlideSeconds = 0.3f;

    // The animation of a card type: its scene file, the frame it ends on and the event there that
    // takes it off; none for a type without one.
    struct TypeAnimation {
        const char* file;
        int end;
        const char* event;
    };
    static const TypeAnimation* typeAnimationOf(uint8_t type);
    static constexpr float kTypeAnimationScale = 0.8f;

    WBGDYGameScene();
    ~WBGDYGameScene() override;

    void EnterScence();
    void HideAll();
    void SetLocalChair(uint16_t chair);

    GDYTableModel& model() { return *model_; }
    const GDYTableModel& model() const { return *model_; }
    void Refresh();
    bool isPrivateEndNodeVisible() const;
    bool roomEndShown() const { return roomEnd_ && roomEnd_->isVisible(); }

    // --- kernel sink ---
    bool OnEventSceneMessage(void* data, int size) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override;
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override;
    bool IsInGame() override { return true; }
    void LocalPlayerEnter() override;
    void OnEventUserStatus(GamePlayer* player) override;
    void DeletePlayer(GamePlayer* player) override { (void)player; }
    bool StartRecord(datastream& stream) override;
    void ExitGame() override;
    void playInGameMusic() override;
    GamePlayer* CreatePlayer(IUserItem* user) override;
    void LocalPlayerLeave() override;
    void OnEventUserLeave(IUserItem* user, bool lookon) override;
    void RevTalkAll(CMD_GR_C_TableTalk* talk) override;
    void HeadTishidian() override;
    void OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression) override;
    void onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl) override;
    void EnterForeground() override { ShowRoomInfo(); }
    // The back key opens the settings over a live table.
    bool BackKey() override;
    // Once the room has ended its result stays on the table; the chat goes either way.
    void CloseGameClient() override;
    // A lost connection takes the invite away until the table is given again.
    void NetworkDisconnectClearUI() override;
    // The game server closed the table: back to the hall with every seat emptied.
    void OnGFGameClose(int code);

    // --- talk, voice, the player card, the room counters ---
    // What a seat shows of its player's talk: a bubble, a phrase's words and sound, an emoji, a voice mark.
    void showSeatTalk(const GamePlayer& sender, const CMD_GR_C_TableTalk& talk);
    bool seatTalkShowing(const GamePlayer& sender) const;
    // The voice button: held to record, let go to send (a press shorter than its second sends nothing).
    void ButtonTalk(engine::ui::Widget::TouchEventType type);
    const QX::TalkButton* talkButton() const { return talk_.get(); }
    ChatTools* chatPanel() const { return chat_.get(); }
    // The player card of the seat of this view.
    void ButtonPlayerHeadClick(int view);
    // The battery and the time.
    void ShowRoomInfo();
    void ShowBattery();
    // The system menu slides out from the right edge and back; its tag is 1 while it is out.
    void BtnCsbGameDown();
    void setSystemNodeShow();
    void setSystemNodeHide();
    bool systemMenuOut() const;
    static constexpr float kMenuSlideSeconds = 0.3f;
    static constexpr float kMenuEdge = 70.0f;  // what stays on the table of the folded menu
    static constexpr int kVersionDisplay = 13;
    static constexpr float kRefreshSeconds = 5.0f;  // the refresh button rests this long after a press
    // Play, pass and ready rest this long after a press, so a double tap sends once.
    static constexpr float kPressLockSeconds = 0.2f;
    // Disables the button and enables it again once the engine's clock has run the delay.
    static void SetEnabledBtnDelayed(engine::Node* button, float seconds);
    engine::Node* versionLabel() const { return version_.get(); }

    // --- what the view shows (tests and the headless driver) ---
    engine::Node* tableRoot() const { return root_.get(); }
    engine::Node* seatNode(int view) const { return view >= 0 && view < kSeats ? seats_[view].root : nullptr; }
    engine::Node* resultPanel() const { return result_.get(); }
    engine::Node* roomEndPanel() const { return roomEnd_.get(); }
    engine::Node* dismissPanel() const { return dismiss_.get(); }
    engine::Node* getShareNode() const { return share_.get(); }
    engine::Node* choicePanel() const { return tips_; }
    const std::vector<engine::Node*>& choiceRows() const { return choiceRows_; }
    engine::Node* visibleButton(const std::string& name) const { return shownNode(root_.get(), name); }
    uint16_t chairOfView(int view) const { return model_->chairOfView(view); }
    // The widget a player would click now: a result's button, ready, hint then play, a reading,
    // pass, the hand cards of a lead; null while nothing waits on the player.
    engine::Node* NextPressNode();

    const char* typeName() const override { return "WBGDYGameScene"; }

private:
    struct SeatNodes {
        engine::Node* root = nullptr;
        engine::Node* out = nullptr;
        engine::Node* hand = nullptr;
        float handX = 0;
    };

    // The hand row: the cards a slide passes are marked until the finger lifts; a touch clicks.
    void onSwipeOver(int from, int to) override;
    void onSelectionChanged() override;
    void onMessage(uint16_t sub, const void* data, int size);
    void initChatTools();
    void removeChatToole();
    void openChat();
    void openHelp();
    void slideSystemMenu(bool out);
    // Puts the menu folded away at once (a new room, a replay).
    void foldSystemMenu();
    void showBubble(int view, const std::string& text);
    // Fetches a seat's head picture once per user and picture.
    void drawHead(int view, uint32_t userId, const std::string& url);
    void drawSeat(int view);
    void drawButtons();
    void drawChoice();
    void drawCards(engine::Node* row, const Cards& shown, float anchor, bool small) const;
    void tip(const char* name);
    void playTypeSound(const OutCard& play, const Cards& shown);
    // A run, a run of pairs or threes, a bomb or the king bomb plays its animation over the seat's cards.
    void typeAnimation(uint8_t type, uint16_t chair);
    void pressPlay();
    void pressPass();
    void pressHint();
    void pressStart();
    void showResult();
    void removeResult();
    void showRoomEnd();
    void removeDismiss();
    void LoadSharePanel();
    void share(int channel);
    void tickClocks();
    // The replay.
    void recordPlayPause();
    void recordStep();
    void recordExit();
    void recordTimer();

    std::unique_ptr<GDYTableModel> model_;
    engine::RefPtr<engine::Node> root_;
    std::array<SeatNodes, kSeats> seats_{};
    engine::Node* tips_ = nullptr;
    std::vector<engine::Node*> choiceRows_;
    engine::RefPtr<engine::Node> result_;
    engine::RefPtr<engine::Node> roomEnd_;
    engine::RefPtr<engine::Node> dismiss_;
    engine::RefPtr<engine::Node> share_;
    engine::RefPtr<engine::Node> version_;
    engine::Vec2 menuFolded_, downFolded_;
    int dismissSeconds_ = 0;
    bool resultLook_ = true;  // what the look button does next on this panel: show the table
    bool lastHand_ = false, roomEnded_ = false;
    bool offline_ = false;  // the connection dropped and no snapshot has come since
    std::optional<CMD_GF_Private_End_Info> roomEndInfo_;
    std::vector<SeatAtRoomEnd> roomEndSeats_;
    CMD_GF_Private_Room_Info room_{};
    bool haveRoom_ = false;
    // The headless player: what a lead taps, and a play the table did not take since the last message.
    Cards leadTarget_;
    bool stuck_ = false;
    // The replay.
    std::optional<ReplayRecord> record_;
    std::size_t recordStep_ = 0;
    bool recordPlaying_ = false;
    ReplaySpeed speed_;
    // Talk and voice.
    engine::RefPtr<ChatTools> chat_;
    std::unique_ptr<QX::TalkButton> talk_;
    // The head picture each seat shows (user id and picture address), so one is fetched once.
    std::array<std::pair<uint32_t, std::string>, kSeats> heads_{};
    std::array<std::shared_ptr<int>, kSeats> headTokens_{};
};

// Registers the gandengyan table for kind 226; false when the registry refused it.
bool RegisterGandengyanTable();

}  // namespace WBGDY
