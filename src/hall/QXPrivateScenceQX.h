#pragma once

// The room-creation screen: three tabs (mahjong, poker family, zipai), four pay types, the cost label,
// and the create road through the private-room flow it derives from. The mahjong tab reads its rules;
// the poker and zipai tabs show their layouts and create with an empty rule word until their readers
// land.
//
// Every wired widget runs its action through touch(widget), which the widget's own listener calls, so
// a test can press a box or a text exactly as a finger would.

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EventListener.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"
#include "hall/CreateRules.h"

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
    int gameTypeIndex() const { return m_cbGameTypeIdex; }
    int playCountIndex() const { return m_iPlayCoutIdex; }
    uint32_t playRule() const { return m_dwPlayRule; }
    uint8_t optionByte() const { return option_; }
    bool reopenFlag() const { return reopen_; }
    // The cost label's number as shown.
    std::string costText() const;
    int createsStarted() const { return createsStarted_; }

private:
    struct Numbered {
        engine::Node* panel = nullptr;
        std::vector<engine::ui::CheckBox*> box;  // [k] is box k; [0] unused
        std::vector<engine::ui::Text*> text;
    };
    using Handler = std::function<void()>;

    void buildFrame();
    void onPayBox(int tag);
    void refreshCustGold();
    void setCreateRoomText(int unit, int seats);
    void playButton();
    bool connectionPending() const;

    // Wiring.
    void on(engine::Node* widget, Handler h);
    void wireButton(engine::Node* button, Handler h);
    void radio(std::vector<engine::ui::CheckBox*> boxes, std::vector<engine::ui::Text*> texts,
               std::function<void(int)> chosen = nullptr);
    void toggle(engine::ui::CheckBox* box, engine::ui::Text* text, Handler changed = nullptr);
    static void colourTexts(const std::vector<engine::ui::CheckBox*>& boxes, const std::vector<engine::ui::Text*>& texts);
    Numbered numbered(engine::Node* panel, int count);
    hall::Selection selectionOf(engine::Node* panel) const;
    std::vector<engine::ui::CheckBox*> pick(const Numbered& n, std::initializer_list<int> ks) const;
    std::vector<engine::ui::Text*> pickText(const Numbered& n, std::initializer_list<int> ks) const;

    // Mahjong layouts.
    void InitHuangShiCheck();
    void initDaYeCheck();
    void initYangxinCheck();
    void chooseHuangshiVariant(int variant);
    void chooseHuangshiPlayers(int tag);
    void showEightOrZeroCanHu(bool show);
    void setYangxinQueMen(bool show);
    void checkHuangshiCost();
    void checkDaYeCheckBack();
    void setYangxinZuanshi();
    void setHongzhongPointTexts(int box);
    void setDayePointTexts(int box);
    hall::RuleRead readHuangshi() const;
    hall::RuleRead readDaye() const;
    hall::RuleRead readYangxin() const;

    // Poker and zipai layouts (shown; their options come later).
    void initPukeLayout();
    void initZipaiLayout();
    void choosePoker(int index);
    void chooseZipai(bool daye);
    int pokerKind() const;

    std::unordered_map<engine::Node*, Handler> handlers_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> swallow_;

    engine::Node* root_ = nullptr;
    engine::ui::Text* gold_ = nullptr;
    std::array<engine::ui::CheckBox*, 4> payBoxes_{};
    std::array<engine::ui::Button*, 3> tabs_{};
    std::array<engine::Node*, 3> tabLayouts_{};

    // Mahjong.
    std::array<engine::ui::Button*, 3> mjButtons_{};
    std::array<engine::Node*, 3> mjLayouts_{};  // huangshi, yangxin, daye
    Numbered hsFacai_, hsHongzhong_, hsTail_, hsTop_;
    Numbered dyPanels_[2];
    engine::Node* yx258_ = nullptr;
    engine::Node* yxLuan_ = nullptr;
    engine::Node* yxTail_ = nullptr;
    int mjGame_ = 0;        // 0 Huangshi, 1 Yangxin, 2 Daye
    int hsVariant_ = 0;     // 0 facai, 1 hongzhong
    int dyType_ = 0;
    bool yxLuan_on_ = false;

    // Poker and zipai.
    engine::Node* pokerAll_ = nullptr;
    std::array<engine::ui::Button*, 6> pokerButtons_{};  // [1..5]
    std::array<engine::Node*, 6> pokerLayouts_{};
    int poker_ = 1;
    engine::Node* zipaiLayouts_[2] = {nullptr, nullptr};
    engine::ui::Button* zipaiButtons_[2] = {nullptr, nullptr};
    bool zipaiDaye_ = false;

    int m_cbGameTypeIdex = 0;
    int m_iPlayCoutIdex = 1;
    uint32_t m_dwPlayRule = 0;
    uint8_t option_ = 0;
    int payType_ = 1;
    int costUnit_ = 1;
    int costSeats_ = 4;
    bool reopen_ = false;
    bool mjBuilt_ = false;
    bool pokerBuilt_ = false;
    int createsStarted_ = 0;
};
