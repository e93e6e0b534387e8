#pragma once

// What every poker table on screen shares: card pictures from the family's sheet, the local hand row
// (a tap raises or lowers a card, a hint raises its cards), rows of played cards, and the lookups of
// buttons on show. A family's scene derives from it and renders its own table model.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ImageView.h"
#include "framework/scene/GameBase.h"
#include "kit/records/CMD_Private.h"
#include "games/poker/TestJipaiqi.h"
#include "games/poker/art/PokerCardArt.h"

#include "framework/chat/ChatTools.h"

class TestGameScene : public GameBase {
public:
    static constexpr float kRaise = 30.0f;       // a chosen hand card stands this much higher
    static constexpr float kHandWidth = 1180.0f;  // the widest the hand row may get
    static constexpr float kHandStep = 56.0f;
    static constexpr float kRowStep = 30.0f;      // played cards overlap this much
    static constexpr float kCardWidth = 128.0f, kCardHeight = 172.0f;  // a hand card

    TestGameScene(uint32_t soundFamily, uint32_t optionWord, const PokerArt::CardSheet& sheet);

    // The hand row's cards in hand order, the part of each a finger touches, and which are raised.
    const std::vector<engine::Node*>& handCards() const { return handNodes_; }
    const std::vector<engine::Node*>& handTouches() const { return touchNodes_; }
    std::vector<uint8_t> selectedCards() const;
    // The cards the hand row shows, left to right.
    const std::vector<uint8_t>& handRowCards() const { return handDrawn_; }
    bool isSelected(std::size_t index) const { return index < selected_.size() && selected_[index]; }
    // Raises exactly these cards (each byte once), lowering the rest.
    void selectCards(const std::vector<uint8_t>& cards);
    void clearSelection();
    // The card counter, or null when the table has no place for it.
    TestJipaiqi* jipaiqi() const { return jipaiqi_.get(); }
    // Greys these hand cards (each byte once) and lets no touch raise them; the rest come back.
    void shieldCards(const std::vector<uint8_t>& cards);
    bool isShielded(std::size_t index) const { return index < shielded_.size() && shielded_[index]; }
    // Whether a touch on the hand row raises cards (a replay's hand only shows).
    void setHandListens(bool on);

    // --- the deal ---
    // The dealt hand lies in the row as it came; after a moment its cards close up into a pile, are
    // put in order (`sorted`) and open out again. Meanwhile a tap on the row raises nothing but
    // settles it, as does a selection made for the player (a hint).
    static constexpr float kDealDelay = 0.5f;
    static constexpr float kDealSpeed = 12.0f;  // how fast the spacing closes and opens, per second
    void playSendCardsAnimation(engine::Node* row, const std::vector<uint8_t>& dealt, const std::vector<uint8_t>& sorted);
    bool dealing() const { return dealPhase_ != Deal::None; }
    // The sorted hand the running deal ends with.
    const std::vector<uint8_t>& dealtHand() const { return dealSorted_; }
    // Ends the deal where it would end: the sorted hand at its spacing, listening.
    void finishDeal();
    // The spacing of the hand row's cards now (what a deal changes).
    float handSpacing() const;

    // The named widget below root when it and every ancestor is on show, else null.
    static engine::Node* shownNode(engine::Node* root, const std::string& name);

    // Pictures and card frames the tables asked for that do not exist (counted over the program).
    static int missingPictures();
    static void resetMissingPictures();

protected:
    // A picture by file; a missing one is counted and logged and the widget stays empty.
    static engine::RefPtr<engine::ui::ImageView> picture(const std::string& name);
    engine::RefPtr<engine::ui::ImageView> card(uint8_t card, PokerArt::CardSize size) const;
    // A frame of the family's card sheets by name (a card back, say).
    engine::RefPtr<engine::ui::ImageView> sheetFrame(const std::string& frame) const;

    // Lays the hand out in row, centred on it; cards keep their raise when the hand is unchanged.
    void drawHand(engine::Node* row, const std::vector<uint8_t>& hand);
    // A row of small cards; anchor 0 starts at the node, 0.5 centres, 1 ends at it.
    void drawRow(engine::Node* row, const std::vector<uint8_t>& cards, float anchor, float step = kRowStep) const;

    static void putText(engine::Node* parent, const char* name, const std::string& value);
    static void show(engine::Node* parent, const char* name, bool on);
    static void onClick(engine::Node* parent, const char* name, std::function<void()> fn);

    // How far apart the hand row's cards stand at most (kHandStep unless a table wants more room).
    void setHandStep(float step) { handStep_ = step; }

    // Called after a tap changed the selection.
    virtual void onSelectionChanged() {}
    // Whether a tap may raise this lowered card (a table that raises at most so many says no).
    virtual bool mayRaise(std::size_t index) const
    {
        (void)index;
        return true;
    }
    // Called after a swipe toggled `touched` cards of the hand row (before onSelectionChanged).
    virtual void onSwipe(std::size_t touched) { (void)touched; }
    // Called while a finger is drawn across the hand row: the cards from index `from` to `to` (either
    // order) are those the swipe would toggle now; (-1, -1) when the touch is over.
    virtual void onSwipeOver(int from, int to) { (void)from, (void)to; }

    // The card counter, placed in the table's "Node_Jipaiqi" (hidden until the rule word asks for it).
    void initJipaiqi(engine::Node* tableRoot, bool paodekuai);
public:
    // The seats' clocks by view (each a node with a "Text_time" text); the turn clock runs on one.
    void setClocks(std::vector<engine::Node*> clocks) { clocks_ = std::move(clocks); }
    // Starts the clock of that view with the seconds, hiding the others; a view outside the seats
    // (no chair) only hides them. The local player's clock ticks audibly in its last nine seconds.
    void setWaitTime(int view, int seconds);
    int clockView() const { return clockView_; }
    int clockSeconds() const { return clockSeconds_; }

    // The panel that offers each reading of an ambiguous play as a row of small cards; a tap on a
    // row calls chosen with its index, a tap beside the rows closes it. False (nothing opened) for no
    // reading, or for one when a single reading needs no choice.
    static constexpr const char* kChooseFile = "GameTest/ChooseCards.csb";
    bool creatOutCardChoosePanel(const std::vector<std::vector<uint8_t>>& readings, bool allowSingle,
                                 std::function<void(std::size_t)> chosen);
    void CloseOutCardChoosePanel();
    bool choosePanelShown() const;
    // The row of reading i on the open panel, or null.
    engine::Node* chooseRow(std::size_t i) const;

protected:

public:
    // --- sharing ---
    static constexpr const char* kShareFile = "platform/ExitUi/Fenxiang_choose.csb";
    // Opens the share choice: WeChat friends (0) or the other app (1) hand their target to invite,
    // or, while a result is on show, share a screenshot of it; the copy button copies the room text.
    void showSharePanel(std::function<void(int target)> invite);
    engine::Node* sharePanel() const { return share_.get(); }
    // Captures the screen ("screenshot_XL.png" for tag 2, else "screenshot.png") and shares the
    // picture once it is written.
    void Button_WeiXinImagic(int tag);
    // Puts the room text on the clipboard and says so.
    void ShareRoomInfo();
    // The players seated at the table now.
    int seatedCount() const;
    // The room's invitation link with its title and text, to WeChat friends (0) or the other app (1).
    void shareInvitation(uint32_t roomNumber, const std::string& title, const std::string& body, int target) const;
    // What the copy button copies: title, text and the join tip.
    static std::string copyText(const std::string& title, const std::string& body);

    // --- the dismiss vote ---
    static constexpr const char* kDismissFile = "GameTest/PrivateDismissPlane_test.csb";
    static constexpr int kDismissLines = 4;
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override;
    void removemPrivateDismissPlaneNode();
    engine::Node* dismissPanel() const { return dismiss_.get(); }
    // The seats of the table (both poker tables have three).
    virtual int seatCount() const { return 3; }

protected:

    // Whether a hand result or the room result is on show (the share choice then shares a picture).
    virtual bool resultOnShow() const { return false; }
    // The room's text for the copy button: title, text and the join tip; empty hides the button.
    virtual std::string roomCopyText() const { return {}; }

public:
    // --- talk and the player card ---
    static constexpr float kTalkSeconds = 4.0f;  // a seat shows a talk this long
    // The chat panel's quick phrases: the script keys prefix0.. and their count.
    void initChatTools(const std::string& phraseKey, int phraseCount);
    // Opens the chat panel (built the first time; none before the local player is seated).
    void openChat();
    ChatTools* chatPanel() const { return chat_.get(); }
    // A table talk: into the chat's record, and shown at the talker's seat (its text, the phrase's
    // words, or the emoji); a phrase's sound plays only when it is one of the chat's own.
    void RevTalkAll(CMD_GR_C_TableTalk* talk) override;
    // The player card of a seated player, beside the seat's head.
    void ButtonPlayerHeadClick(GamePlayer* player, engine::Node* head);

    // --- the players' places ---
    static constexpr const char* kGpsFile = "GPS/Node_GPS.csb";
    // Opens or closes the location panel: a mark for every seat and how far apart the seated
    // players are (a player without a valid place says so).
    void toggleGps();
    void UpUserGPS();
    engine::Node* gpsPanel() const { return gps_.get(); }

    // --- the battery and the time of day ---
    static constexpr float kBatterySeconds = 60.0f;
    // Shows the phone's battery ("Text_battery") and the time ("Text_clock") in the table's
    // "Panel_Battery", now and every minute.
    void initBattery(engine::Node* tableRoot);
    void refreshBattery();

    // --- animations ---
    // The layer the table's animations play on, above the table and below its result panels.
    static constexpr int kAnimationZ = 48;
    engine::Node* animationLayer();
    // Plays one of the card-type animations (MyGameUI's kinds) at a point of the screen, travelling
    // there first from `from` when the two differ; it takes itself away at its end.
    void playAnimation(int type, engine::Vec2 from, engine::Vec2 to);
    void playAnimation(int type, engine::Vec2 at) { playAnimation(type, at, at); }
    // The low-card alarm of a seat, looping at `at` inside `seat` while on; off takes it away.
    static constexpr const char* kAlarmName = "Node_alarm";
    static void setAlarm(engine::Node* seat, engine::Vec2 at, bool on);
    // Where a node stands on the screen (a point of the animation layer).
    static engine::Vec2 screenPointOf(const engine::Node* node);

protected:

    // The seat node that shows a chair's talk ("TalkTxt" and "BiaoQingPic" in it), or null.
    virtual engine::Node* talkSeatOfChair(uint16_t chair) const
    {
        (void)chair;
        return nullptr;
    }
    // Rule bit 0x800000 forbids talk and the player card's interactions.
    bool interactionForbidden() const { return (talkRule_ & 0x800000) != 0; }
    void setTalkRule(uint32_t rule) { talkRule_ = rule; }

    // --- what a family's replay gives the shared replay driver ---
    // Shows the bar and starts the loaded record from its first step (StartRecord calls it).
    bool beginRecord();
    // Back to the record's first step, with what the family shows of the record beside it.
    virtual void restartRecordSteps() {}
    // Performs the record's next step with its sound; false when none was performed.
    virtual bool nextRecordStep() { return false; }
    virtual int recordPercent() const { return 100; }
    // Draws the table as the record now stands.
    virtual void drawRecord() {}

    // Bit 0x100000 shows it (its counts during a hand), bit 0x200000 or neither hides it.
    void setJipaiqiState(uint32_t ruleWord, bool handUnderWay);

public:
    // --- the replay bar the families' replays drive ---
    static constexpr const char* kRecordBarFile = "GameTest/RecordButton.csb";
    static constexpr float kSlowestStep = 4.0f, kFastestStep = 0.5f, kStepChange = 0.2f;
    static constexpr float kRecordStep = 2.0f;  // a replay's first step interval
    // Shows the bar (built the first time): 0%, the replay button hidden, paused.
    void createRecord();
    // Hides the bar and stops the step timer.
    void removeRecord();
    // Lays the recorded hand out from its first step and starts stepping (again keeps the chosen
    // step interval); false, and the bar hidden, with no record.
    virtual bool playRecord(bool again);
    // Performs one recorded step (the timer calls it), then re-arms the timer or stops after the last.
    virtual void NextPaoRecordAction();
    virtual bool recordLoaded() const { return false; }
    virtual bool recordStepsLeft() const { return false; }
    // Leaves the replay for the record screen.
    virtual void Button_GameRecordExit();
    // Leaves the replay when one is shown, else the game.
    void ExitGame() override;
    // Play and pause; with pressed false it re-arms the timer (or stops it after the last step).
    void Button_GameRecordPlayPause(bool pressed);
    // The percentage after a step; at 100 the replay button takes its place.
    void showRecordProgress(int percent);
    engine::Node* recordBar() const { return recordBar_.get(); }
    float recordStep() const { return recordStep_; }
    void setRecordStep(float s) { recordStep_ = s; }
    bool recordPlaying() const;

protected:

private:
    void placeHandCard(std::size_t index);
    float normalSpacing() const;
    void stepDeal(float dt);
    bool touchable() const { return handListens_ && dealPhase_ == Deal::None; }
    // The hand card whose touch strip holds the row's x (the first or last beyond the ends).
    std::size_t handIndexAt(float rowX) const;
    void endSwipe(engine::Node* from, engine::Vec2 world);

    void tickClock();
    void tickDismiss();

    engine::RefPtr<engine::Node> dismiss_;
    engine::RefPtr<engine::Node> share_;
    std::function<void(int)> invite_;
    int dismissSeconds_ = 0;
    engine::RefPtr<TestJipaiqi> jipaiqi_;
    std::vector<engine::Node*> clocks_;
    int clockView_ = -1, clockSeconds_ = 0;
    engine::RefPtr<engine::Node> choose_;
    std::vector<engine::Node*> chooseRows_;
    std::function<void(std::size_t)> chosen_;
    engine::RefPtr<engine::Node> recordBar_;
    engine::RefPtr<engine::Node> animations_;
    engine::RefPtr<ChatTools> chat_;
    engine::Node* battery_ = nullptr;
    engine::RefPtr<engine::Node> gps_;
    std::string phraseKey_;
    int phraseCount_ = 0;
    uint32_t talkRule_ = 0;
    float recordStep_ = 2.0f;

    const PokerArt::CardSheet& sheet_;
    float handStep_ = kHandStep;
    std::vector<uint8_t> handDrawn_;
    std::vector<engine::Node*> handNodes_;
    std::vector<engine::Node*> touchNodes_;
    std::vector<bool> selected_;
    std::vector<bool> shielded_;
    bool handListens_ = true;
    engine::Node* handRow_ = nullptr;
    int swipeFrom_ = -1;
    enum class Deal { None, Delay, Closing, Opening };
    Deal dealPhase_ = Deal::None;
    float dealTarget_ = 0, dealSpacing_ = -1;  // -1: the row's own spacing
    float dealWait_ = 0;
    std::vector<uint8_t> dealSorted_;
    std::vector<uint8_t> shieldList_;  // what shieldCards last greyed, again after a deal's sort
};
