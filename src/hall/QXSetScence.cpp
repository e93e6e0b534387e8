/*
 * Runs the settings panel: sound volumes, speech, table cloth, and mahjong and card styles. The
 * constructor writes first-run defaults, finds the widgets, binds them and finally applies the
 * stored volumes. Style and cloth choices are stored before a notification is posted, so a
 * listener that reads the store gets the new value. Volume changes from sliders and boxes meet in
 * applyVolume. getPlayerState adapts the panel to the hall or to a table, where the game kind
 * decides which choices appear and where they stand.
 */
#include "hall/QXSetScence.h"

#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/log/QXLog.h"
#include "kit/server/GV.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/ScriptData.h"

using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Layout;
using engine::ui::Slider;
using engine::ui::Text;

namespace {

engine::SettingsStore& store() { return engine::SettingsStore::instance(); }

// Without a running engine the notification is dropped; the stored setting is unaffected.
void post(const char* name)
{
    if (auto* e = engine::Engine::instance()) e->notifications().postNotification(name);
}

void click() { SoundFun::Instance()->playButtonEffect(); }

// This helper and place accept null, so a scene that lacks a widget needs no test at the call.
void show(engine::Node* n, bool on)
{
    if (n) n->setVisible(on);
}

void place(engine::Node* n, float x, float y)
{
    if (n) n->setPosition(x, y);
}

// For example, "Button_" and 2 give "Button_2".
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

QXSetScence::QXSetScence() : QX::ScenePanel(kSceneFile, false)
{
    setName("QXSetScence");
    WidgetManager::Instance()->addButtonCallback("Button_SheZhi", this, &QXSetScence::Button_SheZhi);
    setVisible(false);
    // Must run before InitSlider, whose own fallback of 0.5 would otherwise stand in for the
    // first-run music volume.
    readFirstRun(store());

    engine::Node* root = sceneRoot();
    if (auto* b = SceneLookups::descendant<Button>(root, "Button_Exit")) {
        b->addClickEventListener([this](engine::Ref*) {
            setVisible(false);
            click();
        });
    }
    if (auto* b = SceneLookups::descendant<Button>(root, "Button_Exit1")) {
        b->addClickEventListener([this, b](engine::Ref*) {
            setVisible(false);
            // A mahjong style choice shrinks the root and hides this button, so closing puts both
            // back for the next opening.
            sceneRoot()->setScale(1.0f);
            b->setVisible(true);
            click();
        });
    }

    SetCheckBoxPuTong(true);
    // The panels are found first because the buttons, sliders and boxes below are looked up inside
    // them rather than from the root.
    layoutExit_ = SceneLookups::descendant<Layout>(root, "Panel_qiehuanzhanghao");
    layoutJieSan2_ = SceneLookups::descendant<Layout>(root, "Panel_jiesan2");
    layoutFanHui_ = SceneLookups::descendant<Layout>(root, "Panel_fanhui");
    layoutJieSan1_ = SceneLookups::descendant<Layout>(root, "Panel_Jiesan1");
    btnExit_ = SceneLookups::descendant<Button>(layoutExit_, "Button_tuichu");
    btnJieSan_ = SceneLookups::descendant<Button>(layoutJieSan2_, "Button_jiesan");
    btnFanHui_ = SceneLookups::descendant<Button>(layoutJieSan2_, "Button_fanhui");
    btnFanHui1_ = SceneLookups::descendant<Button>(layoutFanHui_, "Button_fanhui1");
    btnJieSan1_ = SceneLookups::descendant<Button>(layoutJieSan1_, "Button_jiesuan1");
    zhuobu_ = SceneLookups::descendant<Layout>(root, "Panel_zhuobu");
    mjStyle_ = SceneLookups::descendant<Layout>(root, "Panel_mjStyle");
    pukeStyle_ = SceneLookups::descendant<Layout>(root, "Panel_510KStyle");
    rowMusic_ = SceneLookups::descendant<Layout>(root, "Panel_yinyue");
    rowEffect_ = SceneLookups::descendant<Layout>(root, "Panel_yinxiao");
    sliderMusic_ = SceneLookups::descendant<Slider>(rowMusic_, "Slider_yinyue");
    boxMusic_ = SceneLookups::descendant<CheckBox>(rowMusic_, "CheckBox_yinyue");
    sliderEffect_ = SceneLookups::descendant<Slider>(rowEffect_, "Slider_yinxiao");
    boxEffect_ = SceneLookups::descendant<CheckBox>(rowEffect_, "CheckBox_yinxiao");
    bindSpeech();

    // Both style choices stay hidden until getPlayerState reports a table whose game kind uses
    // them.
    show(mjStyle_, false);
    show(pukeStyle_, false);
    bindButtons();
    bindVolumes();
    // Comes last, as it needs the widgets found above and the defaults written by readFirstRun.
    InitSlider();
}

QXSetScence::~QXSetScence()
{
    // The registered callback points at this panel and must not outlive it.
    if (WidgetManager::hasInstance()) WidgetManager::Instance()->removeButtonCallback("Button_SheZhi");
}

// First run is told by the key being absent: a volume the player left at 0.5 is a choice, and
// reading it as "never set" used to reset the effect volume on every start.
void QXSetScence::readFirstRun(engine::SettingsStore& s)
{
    if (!s.has(kSound)) {
        s.setFloat(kSound, SoundFun::kFirstRunMusicVolume);
        // An effect volume already in the store is kept. If music is stored and effect is not,
        // nothing is written here and InitSlider falls back to the same 0.5.
        if (!s.has(kEffect)) s.setFloat(kEffect, 0.5f);
    }
    if (!s.has(kZhuobu)) s.setInt(kZhuobu, 1);
}

void QXSetScence::bindSpeech()
{
    yuyan_ = SceneLookups::descendant(sceneRoot(), "Node_yuyan");
    show(yuyan_, true);
    SceneLookups::descendant<Text>(yuyan_, "Text_1");
    SceneLookups::descendant<Text>(yuyan_, "Text_2");
    box1_ = SceneLookups::descendant<CheckBox>(yuyan_, "CheckBox_1");
    box2_ = SceneLookups::descendant<CheckBox>(yuyan_, "CheckBox_2");
    // The two boxes act as a pair with exactly one ticked. The event comes after the flip, so
    // Unselected means the player pressed the ticked box, and it is ticked again without reporting
    // a change.
    if (box1_) {
        box1_->setSelected(true);
        box1_->addEventListener([this](engine::Ref*, CheckBox::EventType t) {
            if (t == CheckBox::EventType::Unselected) {
                box1_->setSelected(true);
                return;
            }
            SetCheckBoxPuTong(true);
            if (box2_ && box2_->isEnabled()) box2_->setSelected(false);
        });
    }
    if (box2_) {
        box2_->setSelected(false);
        // Mirrors the first box: a press on the ticked box is undone, any other press switches the
        // speech.
        box2_->addEventListener([this](engine::Ref*, CheckBox::EventType t) {
            if (t == CheckBox::EventType::Unselected) {
                box2_->setSelected(true);
                return;
            }
            SetCheckBoxPuTong(false);
            if (box1_) box1_->setSelected(false);
        });
    }
}

void QXSetScence::bindButtons()
{
    // Two sets of three buttons offer the same three cloths, and placeClothRow decides which set
    // is visible. The index wraps: "Button_2" at 1 and "Button_2_0" at 4 both give cloth 2.
    static const char* const kCloth[] = {"Button_1", "Button_2", "Button_3", "Button_1_0", "Button_2_0", "Button_3_0"};
    for (int i = 0; i < 6; ++i) {
        const int n = i % 3 + 1;
        if (auto* b = SceneLookups::descendant<Button>(zhuobu_, kCloth[i]))
            b->addClickEventListener([this, n](engine::Ref*) {
                click();
                chooseZhuobu(n);
            });
    }
    for (int n = 1; n <= 3; ++n) {
        if (auto* b = SceneLookups::descendant<Button>(mjStyle_, numbered("Button_", n)))
            b->addClickEventListener([this, n](engine::Ref*) {
                click();
                chooseMJStyle(n);
            });
    }
    // Restores the tick alone. Going through chooseMJStyle would also post a notification and
    // start the shrink animation during construction.
    const int mj = store().getInt(kMJStyle, 1);
    tickOnly(mjStyle_, mj, 3);
    for (int n = 1; n <= 2; ++n) {
        if (auto* b = SceneLookups::descendant<Button>(pukeStyle_, numbered("Button_", n)))
            b->addClickEventListener([this, n](engine::Ref*) {
                click();
                // Card styles count from 0 while buttons and tick images count from 1, so Button_2
                // stores style 1.
                choosePukeStyle(n - 1);
            });
    }
    // Unlike the mahjong restore above, this goes through the full choice: it writes the value
    // back and posts the card notification.
    choosePukeStyle(store().getInt(kPukeStyle, 0));
}

void QXSetScence::bindVolumes()
{
    // One binder serves both sliders, with the flag choosing the channel. A missing slider is
    // skipped, and events other than a percent change are ignored.
    auto slider = [this](Slider* s, bool music) {
        if (!s) return;
        s->addEventListener([this, s, music](engine::Ref*, Slider::EventType t) {
            if (t != Slider::EventType::OnPercentChanged) return;
            if (music)
                musicSliderMoved(s->getPercent());
            else
                effectSliderMoved(s->getPercent());
        });
    };
    slider(sliderMusic_, true);
    slider(sliderEffect_, false);
    if (boxMusic_)
        boxMusic_->addEventListener([this](engine::Ref*, CheckBox::EventType t) {
            // A box switches between full volume and silence. Clearing it at 40 percent and
            // ticking it again gives 100, as the earlier level is not remembered.
            SetSoundBackground(t == CheckBox::EventType::Selected);
            click();
        });
    if (boxEffect_)
        boxEffect_->addEventListener([this](engine::Ref*, CheckBox::EventType t) {
            // The volume is set before the click is played, so the click falls under the new
            // effect setting.
            SetSoundEffect(t == CheckBox::EventType::Selected);
            click();
        });
}

// Shows tick image n and hides the others. With n at 2 and count at 3, Image_2 is visible; an n
// outside 1 to count leaves no tick at all.
void QXSetScence::tickOnly(engine::Node* area, int n, int count)
{
    for (int i = 1; i <= count; ++i) show(SceneLookups::descendant(area, numbered("Image_", i)), i == n);
}

void QXSetScence::Button_SheZhi(engine::Ref*, const engine::SceneUserInfo*) { setVisible(true); }

void QXSetScence::chooseZhuobu(int n)
{
    // Stored first, because setBox posts the cloth notification. setBox on its own changes the
    // tick and notifies without storing.
    store().setInt(kZhuobu, n);
    setBox(n);
}

void QXSetScence::chooseMJStyle(int n)
{
    store().setInt(kMJStyle, n);
    tickOnly(mjStyle_, n, 3);
    post(kNoteMJBG);
    // Any value other than 1 starts the shrink-and-return animation; the 0 is not used as a scale.
    setBgScale(0);
}

void QXSetScence::choosePukeStyle(int style)
{
    // The tick images start at 1, so style 0 ticks Image_1 and style 1 ticks Image_2.
    tickOnly(pukeStyle_, style + 1, 2);
    store().setInt(kPukeStyle, style);
    post(kNotePuke);
}

void QXSetScence::setBox(int n)
{
    tickOnly(zhuobu_, n, 3);
    post(kNoteZhuobu);
}

// The argument works as a switch. Exactly 1 restores full size and the exit button at once. Any
// other value shrinks the root to 0.3 in 0.3 seconds, holds for 1.5 and grows back in 0.3, about
// 2.1 seconds in all, with the exit button hidden meanwhile.
void QXSetScence::setBgScale(float s)
{
    engine::Node* root = sceneRoot();
    auto* exit1 = SceneLookups::descendant(root, "Button_Exit1");
    if (s == 1.0f) {
        root->setScale(1.0f);
        show(exit1, true);
        return;
    }
    // A second choice made during the animation would otherwise leave two sequences driving the
    // same scale.
    root->stopAllActions();
    show(exit1, false);
    // The reference keeps the button alive until the closing callback has run. It may be null when
    // the scene has no such button, hence the test there.
    engine::RefPtr<engine::Node> keep(exit1);
    root->runAction(engine::Sequence::create({engine::ScaleTo::create(0.3f, 0.3f), engine::DelayTime::create(1.5f),
                                              engine::ScaleTo::create(0.3f, 1.0f),
                                              engine::CallFunc::create([keep] {
                                                  if (keep) keep->setVisible(true);
                                              })}));
}

// Reports the speech as 1 or 0, while getYuyanIndex numbers the same choice 1 or 2. The boxes are
// changed only when both exist.
void QXSetScence::SetCheckBoxPuTong(bool mandarin)
{
    if (yuyanChanged_) yuyanChanged_(mandarin ? 1 : 0);
    if (box1_ && box2_) {
        box1_->setSelected(mandarin);
        box2_->setSelected(!mandarin);
    }
}

// Read from the boxes, as this panel keeps no stored speech setting. With neither box present or
// ticked the answer is 1.
int QXSetScence::getYuyanIndex() const
{
    if (box1_ && box1_->isSelected()) return 1;
    if (box2_ && box2_->isSelected()) return 2;
    return 1;
}

void QXSetScence::setFangyanBtnEnable(bool on)
{
    if (box2_) box2_->setEnabled(on);
}

// With which at 1 or 2 and a text, that label is replaced. With which at 0 and a null text, both
// labels return to their script strings. Other combinations change nothing.
void QXSetScence::setYuyanText(int which, const char* text)
{
    auto* t1 = SceneLookups::descendant<Text>(yuyan_, "Text_1");
    auto* t2 = SceneLookups::descendant<Text>(yuyan_, "Text_2");
    if (which == 1 && text && t1) t1->setString(text);
    if (which == 2 && text && t2) t2->setString(text);
    if (which == 0 && !text) {
        if (t1) t1->setString(utility::getScriptString("Yuyan1"));
        if (t2) t2->setString(utility::getScriptString("Yuyan"));
    }
}

void QXSetScence::setSkinText(const char* text)
{
    if (!zhuobu_ || !text) return;
    if (auto* t = SceneLookups::descendant<Text>(zhuobu_, "m_LayoutZhuobu")) t->setString(text);
}

void QXSetScence::setPaohuziSkinBg(bool hallSet)
{
    static const char* const kHall[] = {"platform/shezhi/shezhi/zbsl.png", "platform/shezhi/shezhi/zb.png",
                                        "platform/shezhi/shezhi/DYZB1.png"};
    static const char* const kTable[] = {"GamePaoHuZi/images/bg_small.png", "GamePaoHuZi/images/bg1_small.png",
                                         "GamePaoHuZi/images/bg2_small.png"};
    // Changes the pictures of the first button set. They survive for kinds 415 and 417, because
    // isShowSetZhuobu passes no pictures for those. One file serves both the normal and the
    // pressed look.
    const char* const* pics = hallSet ? kHall : kTable;
    for (int i = 0; i < 3; ++i)
        if (auto* b = SceneLookups::descendant<Button>(zhuobu_, numbered("Button_", i + 1)))
            b->loadTextures(pics[i], pics[i]);
}

void QXSetScence::SetBtnJieSuan(std::function<void()> dismiss)
{
    // The buttons call through this member, so a later call replaces the action for both. An empty
    // function leaves them without effect.
    dismiss_ = std::move(dismiss);
    for (Button* b : {btnJieSan_, btnJieSan1_}) {
        if (!b) continue;
        b->addClickEventListener([this](engine::Ref*) {
            if (dismiss_) dismiss_();
        });
    }
}

// Common end of the volume paths: stores the value, sets the sound channel and brings the box in
// line. Slider moves pass false for moveSlider, so the slider being dragged is not set again from
// a rounded value. Example: music at 30 percent stores 0.3 and ticks the box.
void QXSetScence::applyVolume(bool music, float volume, bool moveSlider)
{
    store().setFloat(music ? kSound : kEffect, volume);
    if (music)
        SoundFun::Instance()->setMusicVolume(volume);
    else
        SoundFun::Instance()->setEffectsVolume(volume);
    CheckBox* box = music ? boxMusic_ : boxEffect_;
    Slider* slider = music ? sliderMusic_ : sliderEffect_;
    // Dragging a slider down to 0 therefore clears the box, and any volume above 0 ticks it.
    if (box) box->setSelected(volume > 0);
    if (moveSlider && slider) slider->setPercent(static_cast<int>(volume * 100));
}

void QXSetScence::SetSoundBackground(bool on) { applyVolume(true, on ? 1.0f : 0.0f, true); }
void QXSetScence::SetSoundEffect(bool on) { applyVolume(false, on ? 1.0f : 0.0f, true); }
void QXSetScence::musicSliderMoved(int percent) { applyVolume(true, percent / 100.0f, false); }
void QXSetScence::effectSliderMoved(int percent) { applyVolume(false, percent / 100.0f, false); }

// Applies stored volumes to widgets and sound without writing them back. A stored 0.75 puts the
// slider at 75; fractions of a percent are cut off.
void QXSetScence::InitSlider()
{
    const float music = store().getFloat(kSound, 0.5f);
    const float effect = store().getFloat(kEffect, 0.5f);
    if (boxMusic_) boxMusic_->setSelected(music > 0);
    if (sliderMusic_) sliderMusic_->setPercent(static_cast<int>(music * 100));
    SoundFun::Instance()->setMusicVolume(music);
    if (boxEffect_) boxEffect_->setSelected(effect > 0);
    if (sliderEffect_) sliderEffect_->setPercent(static_cast<int>(effect * 100));
    SoundFun::Instance()->setEffectsVolume(effect);
}

void QXSetScence::getPlayerState(int state)
{
    // All four button panels are hidden first, so at most one is visible afterwards and an unknown
    // state shows none.
    show(layoutExit_, false);
    show(layoutFanHui_, false);
    show(layoutJieSan1_, false);
    show(layoutJieSan2_, false);
    switch (state) {
    case Hall:
        show(layoutExit_, true);
        // The hall has no table to dress, so the game-dependent choices are removed and the cloth
        // layout below is skipped.
        RemovCentre();
        return;
    case CreatorBeforeStart: show(layoutJieSan2_, true); break;
    case OtherBeforeStart: show(layoutFanHui_, true); break;
    case InGame: show(layoutJieSan1_, true); break;
    default: return;
    }
    isShowSetZhuobu();
}

void QXSetScence::RemovCentre()
{
    engine::Node* root = sceneRoot();
    show(yuyan_, false);
    show(zhuobu_, false);
    show(mjStyle_, false);
    show(pukeStyle_, false);
    show(SceneLookups::descendant(root, "Image_tiao"), false);
    show(SceneLookups::child(root, "Image_tiao_1"), false);
    // With the middle area hidden, the two volume rows move to their hall positions;
    // isShowSetZhuobu sets table positions by game kind.
    place(rowMusic_, -315, 95);
    place(rowEffect_, -315, -40);
}

// Lays out the three cloth buttons of one set and hides the other set. Both arrays need three
// entries; null for pictures keeps the current textures.
void QXSetScence::placeClothRow(const char* const pictures[3], const float xs[3], float y, bool firstRow)
{
    static const char* const kRow[] = {"Button_1", "Button_2", "Button_3"};
    static const char* const kRow0[] = {"Button_1_0", "Button_2_0", "Button_3_0"};
    for (int i = 0; i < 3; ++i) {
        auto* shown = SceneLookups::descendant<Button>(zhuobu_, firstRow ? kRow[i] : kRow0[i]);
        auto* hidden = SceneLookups::descendant<Button>(zhuobu_, firstRow ? kRow0[i] : kRow[i]);
        if (shown) {
            shown->setVisible(true);
            if (pictures) shown->loadTextures(pictures[i], pictures[i]);
            shown->setPosition(xs[i], y);
        }
        show(hidden, false);
        // The tick takes its button's position, so it marks the right cloth in either layout. With
        // kNarrow and y at 67, Button_2 and Image_2 both land at -155, 67.
        place(SceneLookups::descendant(zhuobu_, numbered("Image_", i + 1)), xs[i], y);
    }
}

void QXSetScence::isShowSetZhuobu()
{
    static const char* const kMJCloth[] = {"platform/shezhi/shezhi/zbl.png", "platform/shezhi/shezhi/zb.png",
                                           "platform/shezhi/shezhi/DYZB1.png"};
    static const char* const kPDKCloth[] = {"GamePDK/NewImage/gamebg1.png", "GamePDK/NewImage/gamebg2.png",
                                            "GamePDK/NewImage/gamebg3.png"};
    static const char* const kPukeCloth[] = {"platform/shezhi/shezhi/puke_style1.png",
                                             "platform/shezhi/shezhi/puke_style2.png",
                                             "platform/shezhi/shezhi/puke_style3.png"};
    // Horizontal centres of the three cloths. The wide spacing is used for kind 28, the narrow one
    // for the other kinds handled below.
    static const float kNarrow[] = {-278, -155, -51.5f};
    static const float kWide[] = {-243, -7, 230};

    // Hidden for every kind first; kind 217 is the one that shows it again.
    show(pukeStyle_, false);
    const uint16_t kind = GV::GetGameKindID();
    switch (kind) {
    case 360: case 362: case 364: case 365: case 366: case 367: case 361:
        show(yuyan_, true);
        // Kind 361 shares this layout but uses the second button set, the names ending in _0.
        placeClothRow(kMJCloth, kNarrow, 67, kind != 361);
        show(zhuobu_, true);
        show(mjStyle_, true);
        place(rowMusic_, -317, 103);
        place(rowEffect_, -317, 15);
        break;
    case 28:
        // The wide cloth row reaches where the speech choice stands; the speech is the mahjong's.
        show(yuyan_, false);
        placeClothRow(kPDKCloth, kWide, 65, true);
        show(zhuobu_, true);
        place(rowEffect_, -317, 15);
        break;
    case 415: case 417:
        show(yuyan_, false);
        // Null leaves the button pictures alone, so those loaded by setPaohuziSkinBg stay.
        placeClothRow(nullptr, kNarrow, 67, true);
        show(zhuobu_, true);
        place(rowMusic_, -317, 159);
        place(rowEffect_, -317, 15);
        break;
    case 217:
        show(yuyan_, false);
        placeClothRow(kPukeCloth, kNarrow, 67, true);
        show(zhuobu_, true);
        show(pukeStyle_, true);
        place(rowMusic_, -317, 159);
        place(rowEffect_, -317, 15);
        break;
    // Other kinds keep the cloth, speech and row positions of the previous layout.
    default: break;
    }
}
