#pragma once

// The paodekuai table on screen (kind 28, three seats). Every game message and snapshot goes to the
// table model; the scene sends the model's commands and draws it after each one: the seats (name,
// score, cards left, bombs), the cards each seat played last, the pass word, the local hand with its
// play buttons and tips, the room panel, the hand result, the room result and the replay.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "games/poker/TestGameScene.h"
#include "games/poker/logic/PokerShareTexts.h"
#include "games/poker/paodekuai/PDKGameRecord.h"
#include "games/poker/paodekuai/PDKTableModel.h"
#include "kit/records/CMD_Private.h"

namespace engine { namespace ui { class Text; } }

namespace PDK {

class PDKGameScene : public TestGameScene {
public:
    static constexpr uint16_t kKind = 28;
    static constexpr const char* kTableFile = "GamePDK/MainDeskNode.csb";
    static constexpr const char* kStringFile = "GamePDK/XML/ScriptValueStr.xml";
    static constexpr uint32_t kSoundFamily = 5;
    static constexpr uint32_t kOptionWord = 16;
    static constexpr int kTurnSeconds = 30;
    // The table cloth the settings panel chose ("Zhuobu", 1 to 3), announced by "SET_zhuobu".
    static constexpr const char* kClothKey = "Zhuobu";
    static constexpr const char* kClothNote = "SET_zhuobu";
    static constexpr int kCloths = 3;
    // The cloth's picture; a choice outside 1 to 3 takes the first.
    static std::string clothPicture(int n);
    static constexpr float kResultDelay = 2.0f;    // the last play stays on show this long
    static constexpr float kPlayLockTime = 1.5f;
    static constexpr float kAutoPassDelay = 1.0f;  // a player who cannot beat passes by itself

    PDKGameScene();
    ~PDKGameScene() override;

    void EnterScence();
    void EnterRoom(uint32_t ruleWord);
    void SetLocalChair(uint16_t chair);

    PDKTableModel& model() { return *model_; }
    const PDKTableModel& model() const { return *model_; }

    void Refresh();
    // Lays the chosen cloth (`n`, see clothPicture) under the table; setZhuobu reads the choice.
    void CreateImageBG(int n);
    void setZhuobu();
    void HideAll();
    bool roomEndShown() const;

    // --- kernel sink ---
    bool OnEventSceneMessage(void* data, int size) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override;
    bool IsInGame() override { return model_->gameState() != 0; }
    void LocalPlayerEnter() override;
    void OnEventUserStatus(GamePlayer* player) override;
    void DeletePlayer(GamePlayer* player) override { (void)player; }
    void playInGameMusic() override;

    // --- what the view shows (tests and the headless driver) ---
    engine::Node* tableRoot() const { return root_.get(); }
    engine::Node* seatNode(int view) const { return view >= 0 && view < kSeats ? seats_[view].root : nullptr; }
    engine::Node* smallResult() const { return small_; }
    engine::Node* bigResult() const { return big_; }
    engine::Node* visibleButton(const std::string& name) const { return shownNode(root_.get(), name); }
    uint16_t chairOfView(int view) const;
    // The widget a player would click now: a result's button, ready, the lead's cards then play, hint
    // then play, pass.
    engine::Node* NextPressNode();

    // The room's invitation link with its title and text, shared to WeChat friends (0) or the other
    // app (1); the hall shares a listed room through it too.
    void WeiXinShare(const CMD_GF_Private_Room_Info& info, int seated, int target);
    TestGame::ShareText shareText(const CMD_GF_Private_Room_Info& info, int seated) const;

    bool resultOnShow() const override;
    void updateGps() override { UpUserGPS(); }
    static constexpr int kPhrases = 13;  // the chat's quick phrases
    std::string roomCopyText() const override;

    const char* typeName() const override { return "PDKGameScene"; }

    // --- the replay ---
    bool StartRecord(datastream& stream) override;
    bool recordLoaded() const override { return replay_ != nullptr; }
    bool recordStepsLeft() const override { return replay_ && !replay_->ended(); }
    void Button_GameRecordExit() override;
    const PDKReplay* replay() const { return replay_.get(); }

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
    void playSound(int view, const Cards& cards, uint8_t type);
    static int animationOfPlay(uint8_t type, std::size_t count);
    static constexpr engine::Vec2 kCentre{640, 400};
    // The others' seats ring while a player is down to its last card, above the head.
    static constexpr int kAlarmCards = 1;
    static constexpr engine::Vec2 kAlarmAt{0, 95};
    void drawSeat(int view);
    void runClock();
    void drawButtons();
    void drawHosted();
    void drawReplay();
    engine::Node* talkSeatOfChair(uint16_t chair) const override;
    void restartRecordSteps() override;
    bool nextRecordStep() override;
    int recordPercent() const override;
    void drawRecord() override { Refresh(); }
    void tip(const char* name);
    void refreshReady();
    void pressPlay();
    void pressHint();
    void pressPass();
    void showSmallResult();
    void closeSmallResult();
    void showBigResult();
    void setRoomRuleInfo(engine::Node* panel, uint32_t rule, int first);

    PDKGameLogic logic_;
    std::unique_ptr<PDKTableModel> model_;
    engine::RefPtr<engine::Node> root_;
    std::array<SeatNodes, kSeats> seats_{};
    engine::Node* small_ = nullptr;
    engine::Node* big_ = nullptr;
    engine::Node* roomInfo_ = nullptr;
    engine::Node* recordRoomInfo_ = nullptr;
    bool resultPending_ = false;
    bool lastHand_ = false;
    std::optional<CMD_GF_Private_End_Info> roomEndInfo_;
    std::vector<SeatAtRoomEnd> roomEndSeats_;
    uint32_t roomNumber_ = 0, roomCreator_ = 0, playCount_ = 0, playTotal_ = 0, ruleWord_ = 0;
    std::vector<uint32_t> roomUsers_;
    Cards leadTarget_;
    PDKButtons drawnButtons_ = PDKButtons::None;
    std::unique_ptr<PDKReplay> replay_;
    CMD_GF_Private_Room_Info roomRecord_;
    void shareRoom(int target);
};

// Registers the paodekuai table for kind 28; false when the registry refused it.
bool RegisterPaodekuaiTable();

}  // namespace PDK
