/*
 * Declares a scene panel, reachable as a node singleton, that keeps plain pointers to the widgets
 * it works on. Callers fetch or replace the leave layouts and buttons through the inline getters
 * and setters, while two stored callbacks carry speech changes and dismissal back to them. The
 * choose and slider methods are public, so a choice can be made from code without a touch.
 */
#pragma once

// The one settings panel of the hall and every table: volumes, table cloth, tile style, card style,
// speech, and a leave area that follows the player's situation. Choices go to the settings store
// and are announced by notification; the tables listen and bind the leave buttons themselves.

#include <functional>
#include <string>

#include "engine/scene/SceneUserInfo.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

namespace engine {
class SettingsStore;
}

namespace engine::ui {
// The header holds pointers to these types and nothing more, so naming them is enough. A file that
// calls into a widget it got from a getter must include that widget's own header.
class Button;
class CheckBox;
class Layout;
class Slider;
class Text;
}  // namespace engine::ui

class QXSetScence : public QX::ScenePanel, public QX::NodeSingleton<QXSetScence> {
public:
    static constexpr const char* kSceneFile = "platform/shezhi/Node_shezhi.csb";

    // These strings and the kNote strings below are spelled separately: "Zhuobu" here is
    // "SET_zhuobu" there, so one cannot stand in for the other.
    static constexpr const char* kSound = "Sound";
    static constexpr const char* kEffect = "Effect";
    static constexpr const char* kZhuobu = "Zhuobu";
    static constexpr const char* kMJStyle = "MJStyle";
    static constexpr const char* kPukeStyle = "PukeStyle";

    // Matching is by exact text and the case is mixed: two begin with SET and the third with set.
    // Use the constants instead of typing the strings.
    static constexpr const char* kNoteZhuobu = "SET_zhuobu";
    static constexpr const char* kNoteMJBG = "SET_MJBG";
    static constexpr const char* kNotePuke = "set_pukeImage";

    // The values start at 1, so a zero is none of the four states. getPlayerState takes a plain
    // int, which means the compiler does not catch a number outside 1 to 4.
    enum PlayerState { Hall = 1, CreatorBeforeStart = 2, OtherBeforeStart = 3, InGame = 4 };

    QXSetScence();
    ~QXSetScence() override;
    // Writes the defaults a first run needs; a key already stored is the player's and is kept.
    static void readFirstRun(engine::SettingsStore& store);
    static engine::RefPtr<QXSetScence> create() { return engine::make<QXSetScence>(); }

    // Both parameters have defaults: the method fits a button callback and can equally be called
    // with no arguments.
    void Button_SheZhi(engine::Ref* sender = nullptr, const engine::SceneUserInfo* info = nullptr);
    // Takes the state in and returns nothing, in spite of its name.
    void getPlayerState(int state);
    void InitSlider();
    void setBox(int n);
    void setBgScale(float s);
    // Replaces the callback stored before; passing an empty function clears it.
    void setfunctionYuYan(std::function<void(int)> fn) { yuyanChanged_ = std::move(fn); }
    void SetCheckBoxPuTong(bool mandarin);
    int getYuyanIndex() const;
    void setFangyanBtnEnable(bool on);
    void setYuyanText(int which, const char* text);
    void setSkinText(const char* text);
    void setPaohuziSkinBg(bool hallSet);
    void SetBtnJieSuan(std::function<void()> dismiss);
    // Returns a reference to the member, which may be empty, so test it before calling. It also
    // changes when a new handler is stored.
    const std::function<void()>& dismissHandler() const { return dismiss_; }
    void SetSoundBackground(bool on);
    void SetSoundEffect(bool on);
    void RemovCentre();
    void isShowSetZhuobu();

    // The player's choices, as the buttons make them.
    void chooseZhuobu(int n);
    void chooseMJStyle(int n);
    void choosePukeStyle(int style);
    void musicSliderMoved(int percent);
    void effectSliderMoved(int percent);

    engine::ui::Layout* getLayoutZhuobu() const { return zhuobu_; }
    engine::ui::Layout* getLayoutExit() const { return layoutExit_; }
    engine::ui::Layout* getLayoutFanHui() const { return layoutFanHui_; }
    engine::ui::Layout* getLayoutJieSan2() const { return layoutJieSan2_; }
    engine::ui::Layout* getLayoutJieSan1() const { return layoutJieSan1_; }
    engine::ui::Button* getButtonFanHui() const { return btnFanHui_; }
    engine::ui::Button* getButtonFanHui1() const { return btnFanHui1_; }
    engine::ui::Button* getButtonJieSan() const { return btnJieSan_; }
    engine::ui::Button* getButtonJieSan1() const { return btnJieSan1_; }
    engine::ui::Button* getButtonExit() const { return btnExit_; }
    engine::ui::Layout* getMJBgStyle() const { return mjStyle_; }
    // The setters overwrite the pointer alone. They neither touch the widget held before nor keep
    // the new one alive.
    void setLayoutZhuobu(engine::ui::Layout* l) { zhuobu_ = l; }
    void setLayoutExit(engine::ui::Layout* l) { layoutExit_ = l; }
    void setLayoutFanHui(engine::ui::Layout* l) { layoutFanHui_ = l; }
    void setLayoutJieSan2(engine::ui::Layout* l) { layoutJieSan2_ = l; }
    void setLayoutJieSan1(engine::ui::Layout* l) { layoutJieSan1_ = l; }
    void setButtonFanHui(engine::ui::Button* b) { btnFanHui_ = b; }
    void setButtonFanHui1(engine::ui::Button* b) { btnFanHui1_ = b; }
    void setButtonJieSan(engine::ui::Button* b) { btnJieSan_ = b; }
    void setButtonJieSan1(engine::ui::Button* b) { btnJieSan1_ = b; }
    void setButtonExit(engine::ui::Button* b) { btnExit_ = b; }
    void setMJBgStyle(engine::ui::Layout* l) { mjStyle_ = l; }

    const char* typeName() const override { return "QXSetScence"; }

private:
    void bindButtons();
    void bindSpeech();
    void bindVolumes();
    void tickOnly(engine::Node* area, int n, int count);
    void applyVolume(bool music, float volume, bool moveSlider);
    // As parameters the two arrays are plain pointers, so the 3 is not enforced; the caller must
    // supply three entries in both.
    void placeClothRow(const char* const pictures[3], const float xs[3], float y, bool firstRow);

    // Calling an empty std::function throws, so both callbacks need a test before use.
    std::function<void(int)> yuyanChanged_;
    std::function<void()> dismiss_;

    // None of these pointers owns its widget. They start null and are good only as long as the
    // widget itself lives.
    engine::ui::Layout* layoutExit_ = nullptr;
    engine::ui::Layout* layoutJieSan2_ = nullptr;
    engine::ui::Layout* layoutFanHui_ = nullptr;
    engine::ui::Layout* layoutJieSan1_ = nullptr;
    engine::ui::Button* btnExit_ = nullptr;
    engine::ui::Button* btnJieSan_ = nullptr;
    engine::ui::Button* btnFanHui_ = nullptr;
    engine::ui::Button* btnFanHui1_ = nullptr;
    engine::ui::Button* btnJieSan1_ = nullptr;
    engine::ui::Layout* zhuobu_ = nullptr;
    engine::ui::Layout* mjStyle_ = nullptr;
    engine::ui::Layout* pukeStyle_ = nullptr;
    engine::Node* yuyan_ = nullptr;
    engine::ui::CheckBox* box1_ = nullptr;
    engine::ui::CheckBox* box2_ = nullptr;
    engine::ui::Layout* rowMusic_ = nullptr;
    engine::ui::Layout* rowEffect_ = nullptr;
    engine::ui::Slider* sliderMusic_ = nullptr;
    engine::ui::Slider* sliderEffect_ = nullptr;
    engine::ui::CheckBox* boxMusic_ = nullptr;
    engine::ui::CheckBox* boxEffect_ = nullptr;
};
