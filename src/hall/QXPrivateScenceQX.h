#pragma once

// The room-creation screen: three tabs (mahjong, poker family, zipai: each its own class), four pay
// types, the cost label, and the create road through the private-room flow it derives from.
// touch() presses a widget of the panel or of a tab as a finger would (CreateWiring).

#include <array>
#include <string>

#include "engine/core/EventListener.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"
#include "hall/CreateMahjongTab.h"
#include "hall/CreatePokerTab.h"
#include "hall/CreateRules.h"
#include "hall/CreateWiring.h"
#include "hall/CreateZipaiTab.h"

namespace engine::ui {
class Button;
class CheckBox;
class Text;
}  // namespace engine::ui

class QXPrivateScenceQX : public QX::ScenePanel,
                          public QX::NodeSingleton<QXPrivateScenceQX>,
                          public QX::QXPrivateScenceBase {
public:
    static constexpr const char* kSceneFile = "platform/ExitUi/createRoom.csb";

    QXPrivateScenceQX();
    ~QXPrivateScenceQX() override;
    const char* typeName() const override { return "QXPrivateScenceQX"; }

    // --- the hall and the screen manager ---
    void Button_Show_Create_Private();
    void showCreateView();
    void setRootNode();
    void hideAll() override;
    bool BackKey() { return false; }
    int showCreateJoinView();
    void setCheckStateFalse();

    // --- tabs ---
    void showMaJiang();
    void showPuke();
    void showZiPai();

    // --- mahjong tab ---
    void InitMaJiangLayout();
    void OnBtnMajiangItems(engine::Node* sender);
    void setMajiangGuize(int tag);

    // --- create ---
    int GetNeedZuan(int kindId, int payType) const { return hall::GetNeedZuan(kindId, m_iPlayCoutIdex, payType); }
    void OnBtnCreateRoom(engine::Ref* sender, int payType);

    // A touch on a widget the panel wired: a box flips first, as under a finger. Unwired: nothing.
    void touch(engine::Node* widget);

    // --- state ---
    int payType() const { return payType_; }
    int gameTypeIndex() const { return mahjong_.gameTypeIndex(); }
    int playCountIndex() const { return m_iPlayCoutIdex; }
    uint32_t playRule() const { return m_dwPlayRule; }
    uint8_t optionByte() const { return option_; }
    bool reopenFlag() const { return reopen_; }
    // The cost label's number as shown.
    std::string costText() const;
    int createsStarted() const { return createsStarted_; }
    // The kind of the last create press that got past the checks.
    int lastKind() const { return lastKind_; }

private:
    void buildFrame();
    void onPayBox(int tag);
    void refreshCustGold();
    void setCreateRoomText(int unit, int seats);
    void playButton();
    bool connectionPending() const;
    void showTab(int shown);

    hall::CreateWiring wiring_{[this] { playButton(); }};
    hall::CreateMahjongTab mahjong_{wiring_, [this](int unit, int seats) { setCreateRoomText(unit, seats); }};
    hall::CreatePokerTab poker_{wiring_, [this](int unit, int seats) { setCreateRoomText(unit, seats); }};
    hall::CreateZipaiTab zipai_{wiring_, [this](int unit, int seats) { setCreateRoomText(unit, seats); }};
    engine::RefPtr<engine::EventListenerTouchOneByOne> swallow_;

    engine::Node* root_ = nullptr;
    engine::ui::Text* gold_ = nullptr;
    std::array<engine::ui::CheckBox*, 4> payBoxes_{};
    std::array<engine::ui::Button*, 3> tabs_{};
    std::array<engine::Node*, 3> tabLayouts_{};

    int m_iPlayCoutIdex = 1;
    uint32_t m_dwPlayRule = 0;
    uint8_t option_ = 0;
    int payType_ = 1;
    int costUnit_ = 1;
    int costSeats_ = 4;
    bool reopen_ = false;
    int createsStarted_ = 0;
    int lastKind_ = 0;
};
