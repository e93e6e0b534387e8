#pragma once

// The niuniu table on screen (kind 26, up to six seats). Every game message and snapshot goes to the
// table model; the scene sends the model's commands and draws it after each one: the six seats (name,
// score, banker, grab and bet marks, five cards, hand type, round score), the clock, the grab and bet
// panels, the local hand whose raised cards fill the sum boxes, the hint and open buttons, the ready
// button and the room's final result.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/chat/TalkButton.h"
#include "engine/ui/Widget.h"
#include "games/poker/TestGameScene.h"
#include "games/poker/niuniu/NNRecord.h"
#include "games/poker/niuniu/NNTableModel.h"
#include "kit/records/CMD_Private.h"

namespace NUINUI {

class NNGameScence : public TestGameScene {
public:
    static constexpr uint16_t kKind = 26;
    static constexpr const char* kTableFile = "GameNN/GameScene.csb";
    static constexpr const char* kEndFile = "GameNN/NNXianJieSuan/NNEndNode_new.csb";
    static constexpr uint32_t kSoundFamily = 0;
    static constexpr uint32_t kOptionWord = 16;
    static constexpr float kEndDelay = 3.0f;  // the last round's result stays on show this long
    static constexpr float kCardStep = 26.0f;  // the other seats' cards overlap this much
    static constexpr float kOwnStep = 104.0f;  // the local five stand apart, each value in sight
    // Where the ready button stands after the first round: right of the local five, clear of them.
    static constexpr float kReadyAsideX = 1040.0f;

    NNGameScence();
    ~NNGameScence() override;

    void EnterScence();
    void EnterRoom(uint32_t ruleWord);
    void SetLocalChair(uint16_t chair);
    void HideAll();

    NNTableModel& model() { return *model_; }
    const NNTableModel& model() const { return *model_; }

    void Refresh();
    bool roomEndShown() const;

    // --- kernel sink ---
    bool OnEventSceneMessage(void* data, int size) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override;
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override;
    engine::Node* dismissPanel() const { return dismiss_.get(); }
    static constexpr const char* kDismissFile = "GameNN/niuniuDisMiss.csb";
    bool IsInGame() override { return inGame_; }
    void LocalPlayerEnter() override;
    void OnEventUserStatus(GamePlayer* player) override;
    void DeletePlayer(GamePlayer* player) override { (void)player; }
    // An interaction emote thrown from one seated player's head to another's.
    void OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression) override;
    GamePlayer* CreatePlayer(IUserItem* user) override;
    void RevTalkAll(CMD_GR_C_TableTalk* talk) override;
    void HeadTishidian() override;
    // What a seat shows of its player's talk: the words in a bubble, an emoji beside the head.
    void showSeatTalk(uint16_t chair, const CMD_GR_C_TableTalk& talk);
    bool seatTalkShown(uint16_t chair) const;
    void playInGameMusic() override;

    // --- what the view shows (tests and the headless driver) ---
    engine::Node* tableRoot() const { return root_.get(); }
    engine::Node* seatNode(int view) const { return view >= 0 && view < kSeats ? seats_[view].root : nullptr; }
    engine::Node* endPanel() const { return end_.get(); }
    engine::Node* visibleButton(const std::string& name) const { return shownNode(root_.get(), name); }
    // The cards raised in the order they went up (what the sum boxes add).
    const std::vector<uint8_t>& raisedInOrder() const { return raised_; }

    // The round detail: the stored round's players with their cards and hand types, as a row put into
    // the record screen's list below the round's own row (rowIndex). False when nothing was put in.
    bool startNNrecord(datastream& stream, engine::Node* listView, int rowIndex, int last);
    static constexpr const char* kRecordFile = "NN_zj/Node_3.csb";
    static constexpr const char* kRecordItemFile = "NN_zj/ItemNode.csb";

    // The last round's panel (the last-game button); nothing while no round is kept.
    void showLastGame();
    engine::Node* lastGamePanel() const { return lastGame_.get(); }
    static constexpr const char* kLastGameFile = "GameNN/Games/Node_ShowLastGame.csb";
    static constexpr const char* kLastGameItemFile = "GameNN/Games/Node_showLastGameItem.csb";
    // A hand's picture in the last game, won or lost; empty for a byte that is no hand.
    static std::string lastGamePicture(uint8_t type, bool won);

    // The menu over the table: its drop-down (settings, rules, reconnect, the last round) and the chat.
    static constexpr const char* kMenuFile = "GameNN/Games/GameSetNode.csb";
    static constexpr int kPhraseCount = 9;
    static constexpr const char* kPhraseKeys = "GameTalkTxtNui";  // phrase i is this key followed by i
    static constexpr int kHelpId = 100;
    engine::Node* menu() const { return menu_.get(); }

    // The skin panel (the menu's skin button): four cloths for the table, four backs for every
    // seat's cards. A choice lasts as long as the table; nothing of it is saved.
    static constexpr const char* kSkinFile = "GameNN/Games/Node_ChangeSkin.csb";
    static constexpr int kSkins = 4;
    static constexpr int kFirstDesk = 3;  // the red cloth the table opens with
    static std::string deskPicture(int choice);
    static std::string backPicture(int choice);
    engine::Node* skinPanel() const { return skin_.get(); }
    void toggleSkinPanel();
    // desk: the cloth, else the card backs; choice 0 to 3, any other changes nothing.
    void changeSkin(bool desk, int choice);
    int deskSkin() const { return desk_; }
    int cardSkin() const { return back_; }
    bool menuOpen() const;
    void openMenu();
    void closeMenu();
    void openChat();
    void openRules();
    engine::Node* chatPanel() const;
    // Push to talk: recorded while held, sent once uploaded; let go within its first second, or
    // slid off the button, nothing is sent.
    void talkTouch(engine::ui::Widget::TouchEventType type);
    const QX::TalkButton* talkButton() const { return talk_.get(); }

    // The room invitation by WeChat (the share button, and the hall's share of a listed room).
    void WeiXinShare(const CMD_GF_Private_Room_Info& info);
    // The room information panel slides away and back; its two labels open the rules panel on
    // the multiples (page 1) or the special hands the room plays (page 2).
    void infoBtnTouch();
    void onRuleBtnTouch(int page);
    // The share button between rounds while a seat is free: the room number to the clipboard, then
    // the invitation.
    void shareRoom();
    static constexpr const char* kStringsFile = "GameNN/xml/ScriptValueStr.xml";

    // The seat's round score, banker and grab marks and the deal's flying cards.
    static constexpr const char* kScoreFile = "GameNN/Games/Node_showScore.csb";
    static constexpr const char* kWaitPicture = "GameNN/waitImg/wait_tip.png";
    static constexpr const char* kRotationPicture = "GameNN/icon_clock0.png";
    static constexpr const char* kSpecialPicture = "GameNN/niu/niu01.png";
    static constexpr int kRotationSeconds = 15;
    static constexpr float kDealSeatStep = 0.2f;   // each seat's cards start this much after the last's
    static constexpr float kDealCardStep = 0.02f;  // and each card this much after the one before
    static constexpr float kDealFlight = 0.05f;
    engine::Node* scoreNode(int view) const { return view >= 0 && view < kSeats ? scores_[view].get() : nullptr; }
    // The round score as the seat's atlases read it: "/" before a win, "." before a loss, "0" alone.
    static std::string winText(int64_t score);
    static std::string loseText(int64_t score);
    // Whether the cards of that seat are still flying in from the middle of the table.
    bool dealing(int view) const;
    bool bankerFlying(int view) const;

    // Back key: the settings panel while at the table, else the base's answer.
    bool BackKey() override;
    // Coming back to the foreground: the battery and the time again.
    void EnterForeground() override;
    // The phone's battery and the time in the table's tip.
    static constexpr const char* kTipFile = "GameNN/NNXianJieSuan/tip.csb";
    static constexpr float kTipSeconds = 60.0f;
    void ShowRoomInfo();
    void ShowBattery();
    engine::Node* tipNode() const { return tipNode_.get(); }
    static constexpr int kVersionDisplay = 11;
    engine::Node* versionLabel() const { return version_.get(); }

    // The widget a player would press now: ready, a grab, a bet, a card of the niu, open, the end's back.
    engine::Node* NextPressNode();

    const char* typeName() const override { return "NNGameScence"; }

protected:
    void onSelectionChanged() override;
    bool mayRaise(std::size_t index) const override;

private:
    struct SeatNodes {
        engine::Node* root = nullptr;
        engine::Node* head = nullptr;
        engine::Node* cards = nullptr;
        engine::Node* tip = nullptr;
        engine::Vec2 bankerHome;
    };

    void onMessage(uint16_t sub, const void* data, int size);
    void effect(const std::string& name);
    void drawSeat(int view);
    void drawCards(int view, uint16_t chair);
    engine::RefPtr<engine::ui::ImageView> cardBack(bool large) const;
    void loadSkinPanel();
    void drawTip(engine::Node* tip, uint8_t type, int times);
    void drawPanels();
    void drawBoxes();
    void drawClock();
    void tick();
    void pressGrab(uint8_t times);
    void pressBet(int index);
    void pressHint();
    void pressOpen();
    void pressReady();
    void showEnd();
    void fillEnd();
    // The player card of the seat at that view, from a click on its head.
    void openPlayerCard(int view);
    // Where a seat's head is on the table (coins and emotes fly between heads).
    engine::Vec2 headPlace(int view) const;
    // The round's coins: from the banker to every winner, from every loser to the banker.
    void flyCoins();

    void drawMarks(int view, uint16_t chair, const GamePlayer* p);
    void drawHead(int view, const GamePlayer* p);
    void drawScore(int view, uint16_t chair);
    void playDeal();
    void flyBanker(int view);
    void settleBanker();
    void initLastGameList();
    void showSpecial(int view);
    void noteStatus(uint16_t chair, const GamePlayer* p);
    void tickVoteClock();
    void setLeaveLayout();

    std::unique_ptr<NNTableModel> model_;
    std::array<engine::RefPtr<engine::Node>, kSeats> scores_{};
    // What each seat's card row was last drawn from: an unchanged row is left alone (its flight on).
    std::array<std::string, kSeats> drawnCards_{};
    // Whose head picture each seat shows; a late answer for a seat that changed hands is dropped.
    std::array<std::pair<uint32_t, std::string>, kSeats> heads_{};
    std::array<std::shared_ptr<int>, kSeats> headTokens_{};
    // By chair: the user and the status last seen, for the offline and back-again messages.
    std::array<std::pair<uint32_t, uint8_t>, kSeats> statuses_{};
    int rotationLeft_ = 0;
    int dismissLeft_ = 0;
    engine::RefPtr<engine::Node> tipNode_;
    engine::RefPtr<engine::Node> version_;
    engine::RefPtr<engine::Node> root_;
    engine::RefPtr<engine::Node> menu_;
    engine::RefPtr<engine::Node> chat_;
    std::array<SeatNodes, kSeats> seats_{};
    engine::RefPtr<engine::Node> end_;
    engine::RefPtr<engine::Node> dismiss_;
    engine::RefPtr<engine::Node> lastGame_;
    engine::RefPtr<engine::Node> skin_;
    int desk_ = kFirstDesk;
    int back_ = 0;
    std::vector<uint8_t> raised_;
    bool inGame_ = false;
    std::unique_ptr<QX::TalkButton> talk_;
    bool roomSeen_ = false;
    bool endPending_ = false;
    std::optional<CMD_GF_Private_End_Info> endInfo_;
    std::vector<SeatAtRoomEnd> endSeats_;
    CMD_GF_Private_Room_Info room_;
    // The hint's pick while the driver raises it card by card.
    std::vector<uint8_t> target_;
    KTNNGameRecord record_;
};

// Registers the niuniu table for kind 26; false when the registry refused it.
bool RegisterNiuniuTable();

}  // namespace NUINUI
