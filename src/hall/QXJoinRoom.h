#pragma once

// The six-digit pad that joins a private room by its number: the login server names the game server
// of the room (307 -> 600), the private-room flow connects to it and sends the join (404). The tips
// panel shows a room under way (creator, rounds, rules) before joining, when the flow hands it the
// room information first.

#include <array>
#include <memory>
#include <string>

#include "framework/missions/CGPIndividualMission.h"
#include "framework/missions/CGPReqPlayerInfoMission.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

namespace engine::ui {
class Text;
class TextAtlas;
}  // namespace engine::ui

class QXJoinRoom : public QX::ScenePanel,
                   public QX::NodeSingleton<QXJoinRoom>,
                   public QX::IRoomInfoMissonSink,
                   public ICGPReqPlayerInfoSink,
                   public IGPIndividualMissionSink {
public:
    static constexpr const char* kSceneFile = "JiaRuFangJian/Node_Jiarufangjian.csb";
    static constexpr const char* kTipsFile = "JiaRuFangJian/NodeTips.csb";

    QXJoinRoom();
    ~QXJoinRoom() override;
    const char* typeName() const override { return "QXJoinRoom"; }

    void button_showJoin();
    bool InToRoom();
    void showJoinView();
    void hideAll() override;
    void Button_JoinNumReset();
    void Button_JoinNumDel();
    void SetNumberBatton(int digit);
    void QueryServerID(int roomNumber);
    void ButtonJionRoom();

    bool getisJoinChecking() const { return joinChecking_; }
    void setisJoinChecking(bool on) { joinChecking_ = on; }
    int digitCount() const { return count_; }
    std::string digits() const { return std::string(buffer_.data()); }
    int roomNumber() const { return roomNumber_; }
    engine::Node* tipsPanel() const { return tips_.get(); }

    // The three rule lines of a room under way (niuniu rule bits); the third is "" when hidden.
    static std::array<std::string, 3> ruleTexts(uint32_t rule);

    // --- IRoomInfoMissonSink ---
    void PrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    // --- ICGPReqPlayerInfoSink ---
    void onGPServerID(int serverId) override;
    void onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl) override;
    // --- IGPIndividualMissionSink ---
    void onGPAccountInfo(CMD_GP_UserAccountInfo* info) override;

private:
    void build();
    CGPReqPlayerInfoMission& playerMission();

    std::array<engine::ui::TextAtlas*, 6> labels_{};
    std::array<char, 7> buffer_{};
    int count_ = 0;
    int roomNumber_ = 0;
    bool joinChecking_ = false;
    engine::RefPtr<engine::Node> tips_;
    std::unique_ptr<CGPReqPlayerInfoMission> player_;
    std::unique_ptr<CGPIndividualMission> account_;
};
