#pragma once

// The doudizhu table on screen (kind 211, three seats). Every game message and snapshot goes to the
// table model; the scene sends the model's commands and draws it after each one: the seats (name,
// score, landlord mark, cards left), the cards each seat played last, the bid or pass word, the
// bottom cards, the local hand with its bid and play buttons, the round result and the room end.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/poker/TestGameScene.h"
#include "games/poker/logic/PokerShareTexts.h"
#include "games/poker/doudizhu/DDZGameRecord.h"
#include "games/poker/doudizhu/DDZTableModel.h"
#include "kit/records/CMD_Private.h"

namespace engine { namespace ui { class Text; } }

namespace DDZ {

class DDZGameScence : public TestGameScene {
public:
    static constexpr uint16_t kKind = 211;
    static constexpr const char* kTableFile = "GameDDZ/MainDeskNode.csb";
    static constexpr const char* kResultFile = "GameDDZ/Scene/GameEnd.csb";
    static constexpr const char* kRoomEndFile = "GameDDZ/Scene/PrivateEnd.csb";
    static constexpr const char* kStringFile = "GameDDZ/XML/ScriptValueStr.xml";
    static constexpr uint32_t kSoundFamily = 5;
    static constexpr uint32_t kOptionWord = 16;
    static constexpr int kTurnSeconds = 30;
    static constexpr float kResultDelay = 2.0f;  // the last play stays on show this long
    static constexpr engine::Color4B kWinColour{240, 240, 21, 255}, kRowColour{255, 255, 255, 255};
    static constexpr const char* kSwayFile = "GameDDZ/DiZhu_baiDong.csb";
    static constexpr int kSwayTag = 0xD12;
    static constexpr float kBidMarkSeconds = 1.0f;  // a seat's answer in the bidding stays this long
    static constexpr const char* kBidMarkKey = "DDZ bid mark";

    DDZGameScence();
    ~DDZGameScence() override;

    void EnterScence();
    void EnterRoom(uint32_t ruleWord);
    void SetLocalChair(uint16_t chair);

    DDZTableModel& model() { return *model_; }
    const DDZTableModel& model() const { return *model_; }

    void Refresh();
    void HideAll();
    void hideActionButtons();
    void refreshReady();
    bool roomEndShown() const;

    // --- kernel sink ---
    bool OnEventSceneMessage(void* data, int size) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override;
    bool IsInGame() override { return model_->gameState() != 0; }
    void LocalPlayerEnter() override;
    void OnEventUserStatus(GamePlayer* player) override;
    void DeletePlayer(GamePlayer* player) override { (void)player; }
    // The table's own music, not the hall's table music, when a player sits down.
    void playInGameMusic() override;

    // --- what the view shows (tests and the headless driver) ---
    engine::Node* tableRoot() const { return root_.get(); }
    engine::Node* seatNode(int view) const { return view >= 0 && view < kSeats ? seats_[view].root : nullptr; }
    engine::Node* resultPanel() const { return result_.get(); }
    engine::Node* roomEndPanel() const { return roomEnd_.get(); }
    engine::Node* visibleButton(const std::string& name) const { return shownNode(root_.get(), name); }
    // The picture beside a seat for its answer in the bidding ("Image_1fen" .. "Image_3fen",
    // "Image_bujiao"; in a room that calls and robs "Image_jiaodizhu", "Image_qiangdizhu",
    // "Image_buqiang"); null for an answer that has none.
    static const char* bidMarkName(uint8_t bid, bool callRob);
    // The chair a view shows (0 the local player's).
    uint16_t chairOfView(int view) const;

    // The widget a player would click now: the result's button, ready, a bid, hint then play, pass.
    engine::Node* NextPressNode();

    // The room's invitation link with its title and text, shared to WeChat friends (0) or the other
    // app (1); the hall shares a listed room through it too.
    void WeiXinShare(const CMD_GF_Private_Room_Info& info, int seated, int target);
    TestGame::ShareText shareText(const CMD_GF_Private_Room_Info& info, int seated) const;

    bool resultOnShow() const override;
    void updateGps() override { UpUserGPS(); }
    static constexpr int kPhrases = 13;  // the chat's quick phrases
    std::string roomCopyText() const override;

    const char* typeName() const override { return "DDZGameScence"; }

    // --- the replay of a recorded hand ---
    bool StartRecord(datastream& stream) override;
    bool recordLoaded() const override { return replay_ != nullptr; }
    bool recordStepsLeft() const override { return replay_ && !replay_->ended(); }
    void Button_GameRecordExit() override;
    const DDZReplay* replay() const { return replay_.get(); }

private:
    struct SeatNodes {
        engine::Node* root = nullptr;
        engine::Node* head = nullptr;
        engine::Node* hand = nullptr;
        engine::Node* recordHand = nullptr;
        engine::Node* out = nullptr;
        engine::ui::Text* state = nullptr;
        engine::Node* ready = nullptr;
    };

    void onMessage(uint16_t sub, const void* data, int size);
    void sound(int type, int value = 0);
    void playSound(uint16_t sub, const void* data, int size);
    void playAnimations(uint16_t sub, const void* data, int size);
    static int animationOfPlay(uint8_t type, std::size_t count);
    void playPlayAnimation(uint8_t type, std::size_t count);
    static constexpr engine::Vec2 kCentre{640, 400};
    // The others' seats ring while a player is down to one or two cards, above the head.
    static constexpr int kAlarmCards = 2;
    static constexpr engine::Vec2 kAlarmAt{0, 95};
    static constexpr engine::Vec2 kDoubled{640, 420};
    void drawSeat(int view);
    void runClock();
    void onSwipe(std::size_t touched) override;
    void drawReplay();
    engine::Node* talkSeatOfChair(uint16_t chair) const override;
    void restartRecordSteps() override;
    bool nextRecordStep() override;
    int recordPercent() const override;
    void drawRecord() override { Refresh(); }
    void drawButtons();
    void showBidMark(uint16_t chair, uint8_t bid);
    static void sway(engine::Node* mark, bool on);
    void hideBidMark(uint16_t chair);
    void hideBidMarks();
    void pressBid(uint8_t bid);
    void pressPlay();
    void pressHint();
    void pressPass();
    void scheduleResult();
    void showResult();
    void closeResult();
    void showRoomEnd();

    DDZGameLogic logic_;
    std::unique_ptr<DDZTableModel> model_;
    engine::RefPtr<engine::Node> root_;
    std::array<SeatNodes, kSeats> seats_{};
    engine::RefPtr<engine::Node> result_;
    engine::RefPtr<engine::Node> roomEnd_;
    bool resultPending_ = false;
    std::optional<CMD_GF_Private_End_Info> roomEndInfo_;
    std::vector<SeatAtRoomEnd> roomEndSeats_;  // by chair
    uint32_t roomNumber_ = 0, roomCreator_ = 0, playCount_ = 0, playTotal_ = 0;
    std::vector<uint32_t> roomUsers_;
    // The cards a headless lead picks, kept while the lead button is on show.
    Cards leadTarget_;
    Buttons drawnButtons_ = Buttons::None;
    std::unique_ptr<DDZReplay> replay_;
    uint32_t ruleWord_ = 0;
    CMD_GF_Private_Room_Info roomInfo_;
    void shareRoom(int target);
};

// Registers the doudizhu table for kind 211; false when the registry refused it.
bool RegisterDoudizhuTable();

}  // namespace DDZ
