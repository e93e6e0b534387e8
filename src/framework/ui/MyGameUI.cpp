/*
 * Finds and prepares named widgets, runs short animations and delayed calls, and picks and plays
 * sounds. The lookups hand their work to the csb helpers, and the button variants add a listener
 * that calls PlayGameSound before the caller's callback. Animations are attached to nodes the
 * caller passes in and take themselves off again at their last frame. Delayed calls are timers on
 * such a node, named with the shared serial counter unless the caller supplies a key.
 * PlayGameSound asks gameSoundFile for the path and decides whether and how it is played.
 */
#include "framework/ui/MyGameUI.h"

#include <algorithm>

#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/ui/CsbLookup.h"
#include "engine/ui/TextAtlas.h"
#include "kit/sound/SoundFun.h"

using engine::Node;
using engine::SceneLookups;
namespace ui = engine::ui;

namespace {

using csb::shownChild;

// Stands in a zero-length wait for a missing action, so that a sequence can be built without null
// steps.
MyGameUI::Action orWait(MyGameUI::Action a) { return a ? a : engine::DelayTime::create(0); }

}  // namespace

Node* MyGameUI::getNodeByName_csb(Node* node, const std::string& name, bool visible)
{
    return shownChild<Node>(node, name, visible);
}

ui::Button* MyGameUI::getButtonByName_csb(Node* node, const std::string& name, bool visible)
{
    return shownChild<ui::Button>(node, name, visible);
}

ui::CheckBox* MyGameUI::getCheckBoxByName_csb(Node* node, const std::string& name, bool visible)
{
    return shownChild<ui::CheckBox>(node, name, visible);
}

ui::ImageView* MyGameUI::getImageViewByName_csb(Node* node, const std::string& name, bool visible,
                                                const std::string& picture)
{
    return csb::shownImage(node, name, visible, picture);
}

ui::Text* MyGameUI::getTextByName_csb(Node* node, const std::string& name, const std::string& text, bool visible)
{
    ui::Text* t = shownChild<ui::Text>(node, name, visible);
    if (t) t->setString(text);
    return t;
}

ui::TextAtlas* MyGameUI::getTextAtlasByName_csb(Node* node, const std::string& name, const std::string& text,
                                                bool visible)
{
    ui::TextAtlas* t = shownChild<ui::TextAtlas>(node, name, visible);
    if (t) t->setString(text);
    return t;
}

ui::Button* MyGameUI::getButtonByName_csb_1(Node* node, const std::string& name, ui::Widget::ClickCallback callback,
                                            bool visible, int soundKind)
{
    // Kind id 0 selects the common "Sound/" folder for sounds that depend on the game. A sound
    // kind the table does not list, such as GMT_None, gives a silent button that still calls back.
    return csb::clickButton(node, name, std::move(callback), visible,
                            [this, soundKind] { PlayGameSound(0, soundKind, 0); });
}

ui::Button* MyGameUI::getButtonByName_csb_2(Node* node, const std::string& name, ui::Widget::TouchCallback callback,
                                            bool visible, int soundKind)
{
    return csb::touchButton(node, name, std::move(callback), visible,
                            [this, soundKind] { PlayGameSound(0, soundKind, 0); });
}

std::string MyGameUI::getActionSerialNumber()
{
    // Results run from 1 to kSerialWrap and then start at 1 again. The test uses >= because
    // setActionSerial can put the counter above the limit.
    if (serial_ >= kSerialWrap) serial_ = 0;
    ++serial_;
    return std::to_string(serial_);
}

// --- animations ----------------------------------------------------------------------------------

std::string MyGameUI::csbAnimationFile(int type)
{
    // In the order of CSBAnimationType from CSB_KingBomb on, since the type minus 2 is the index:
    // CSB_Bomb, 4, picks entry 2, "Node_bomb.csb". A new type in that range needs its entry at the
    // same place.
    static const char* const kFiles[] = {"Node_KingBomb.csb", "Node_KingBomb_ddz.csb", "Node_bomb.csb",
                                         "Node_Shunzi.csb",   "Node_liandui.csb",      "Node_Feiji.csb",
                                         "Node_chuntian.csb", "Node_fanchuntian.csb",  "Node_alarm.csb"};
    if (type == CSB_Landlord) return "GameDDZ/ActionAnimate/Node_dizhu.csb";
    if (type >= CSB_KingBomb && type <= CSB_Alarm) return std::string("GameTest/ActionAnimate/") + kFiles[type - 2];
    return "";
}

void MyGameUI::Play_CSB_Animation(Node* parent, int type, engine::Vec2 from, engine::Vec2 to, Action before,
                                  Action after)
{
    // A null parent or an unknown type ends the call before anything is scheduled, so `before` and
    // `after` do not run either.
    if (!parent || type < CSB_None || type > CSB_Alarm) return;
    // With no animation to show, the two actions still run one after the other.
    if (type == CSB_None) {
        parent->runAction(engine::Sequence::create(orWait(before), orWait(after)));
        return;
    }
    const std::string file = csbAnimationFile(type);
    engine::RefPtr<Node> anim = engine::SceneReader::instance().load(file);
    engine::RefPtr<engine::ActionTimeline> timeline = engine::SceneReader::instance().loadTimeline(file);
    anim->setPosition(from);
    anim->setVisible(false);
    parent->addChild(anim.get());
    // Limits only the wait before `after`: a timeline of 7 s lets `after` start 5 s into it, while
    // the animation itself is removed at its own last frame.
    const float duration = std::min(timeline->getDurationSeconds(), kMaxAnimationSeconds);

    Node* a = anim.get();
    // The parent's sequence holds the animation: something else may take it off the parent first.
    auto show = engine::CallFunc::create([anim, timeline] {
        Node* a = anim.get();
        a->setVisible(true);
        a->runAction(timeline);
        // The callback holds a plain pointer, so the timeline does not own the node it runs on.
        timeline->setLastFrameCallFunc([a] { a->removeFromParent(); });
        timeline->gotoFrameAndPlay(0, false);
    });
    // Elsewhere than where it starts: it travels there first, then plays.
    if (from.x != to.x || from.y != to.y) a->runAction(engine::MoveTo::create(1.0f, to));
    // Waits out the second the move takes. The move starts at once on the animation node, whereas
    // this wait follows `before` in the parent's sequence, so the node has arrived by the time it
    // is shown.
    Action lead = (from.x != to.x || from.y != to.y) ? Action(engine::DelayTime::create(1.0f)) : Action(nullptr);
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps{orWait(before)};
    if (lead) steps.push_back(lead);
    steps.push_back(show);
    steps.push_back(engine::DelayTime::create(duration));
    steps.push_back(orWait(after));
    // With a move, a 2 s timeline and no extra actions, the animation shows after 1 s and the
    // sequence ends after 3 s.
    parent->runAction(engine::Sequence::create(std::move(steps)));
}

void MyGameUI::Show_SBS_Animation(Node* node, bool remove, float time, float hold)
{
    if (!node) return;
    // Also discards the closing step of an earlier call, which would otherwise hide or remove the
    // node in the middle of the new run.
    node->stopAllActions();
    node->setScale(0.1f);
    node->setVisible(true);
    // Takes twice `time` plus `hold`: 0.2 and 1 give 1.4 s. The scale goes back to 1 only once the
    // node is hidden, so the jump is not seen and the node can be reused at full size.
    node->runAction(engine::Sequence::create(
        engine::ScaleTo::create(time, 1.0f), engine::DelayTime::create(hold), engine::ScaleTo::create(time, 0.1f),
        engine::CallFunc::create([node, remove] {
            node->setVisible(false);
            node->setScale(1.0f);
            if (remove) node->removeFromParent();
        })));
}

void MyGameUI::Play_Multiple_Animation(Node* parent, int multiple, engine::Vec2 position)
{
    if (!parent) return;
    const std::string file = "GameTest/ActionAnimate/jiabei.csb";
    engine::RefPtr<Node> anim = engine::SceneReader::instance().load(file);
    anim->setPosition(position);
    parent->addChild(anim.get());
    // A layout without this label still plays, just without the number.
    if (auto* label = SceneLookups::descendant<ui::TextAtlas>(anim.get(), "numText"))
        label->setString(std::to_string(multiple));
    engine::RefPtr<engine::ActionTimeline> timeline = engine::SceneReader::instance().loadTimeline(file);
    Node* a = anim.get();
    anim->runAction(timeline);
    timeline->setLastFrameCallFunc([a] { a->removeFromParent(); });
    timeline->gotoFrameAndPlay(0, false);
}

void MyGameUI::PlayDelayDisappearAnimation(Node* node, float seconds, std::function<void()> callback,
                                           const std::string& key)
{
    if (!node) return;
    node->setVisible(true);
    // An empty key gets a fresh name such as "Do_Delay_Disappear7", which keeps separate waits on
    // one node apart; a given key is used unchanged.
    const std::string name = key.empty() ? "Do_Delay_Disappear" + getActionSerialNumber() : key;
    node->scheduleOnce([node, callback](float) {
        // Hidden before the callback runs, so the callback may show the node again.
        node->setVisible(false);
        if (callback) callback();
    }, name, seconds);
}

void MyGameUI::PlayDelay_Action(Node* node, float seconds, std::function<void()> callback)
{
    if (!node) return;
    // The node only carries the timer here; its visibility is left alone.
    node->scheduleOnce([callback](float) {
        if (callback) callback();
    }, "Do_Delay_Action" + getActionSerialNumber(), seconds);
}

// --- sounds --------------------------------------------------------------------------------------

std::string MyGameUI::gameSoundFile(int kindId, int type, int value)
{
    // The folder depends on the kind id, with "Sound/" for ids not named below. Kind 28 takes its
    // chat phrases from the other game's folder: phrase 3 gives
    // "GameDDZ/Sound/chatTools/man/fix_msg_3.mp3", but its win sound is "GamePDK/Sound/win.mp3".
    std::string folder = "Sound/";
    if (kindId == 211) folder = "GameDDZ/Sound/";
    if (kindId == 28) folder = type == GMT_ChatPhrase ? "GameDDZ/Sound/" : "GamePDK/Sound/";
    const std::string voice = folder + "man/";
    static const char* const kPlays[] = {"3with1.mp3", "3with2.mp3", "straight.mp3", "double_straight.mp3",
                                         "plane.mp3",  "4with2.mp3", "bomb.mp3",     "King_Bomb.mp3"};
    switch (type) {
    case GMT_Enter: return "GameTest/Sound/enterbutton.mp3";
    case GMT_Countdown: return "GameTest/Sound/daoji13.mp3";
    case GMT_ChatPhrase: return folder + "chatTools/man/fix_msg_" + std::to_string(value) + ".mp3";
    case GMT_Background: return folder + "GameBG.mp3";
    case GMT_Win: return folder + "win.mp3";
    case GMT_Lose: return folder + "lose.mp3";
    case GMT_Score: return folder + "score_" + std::to_string(value) + ".mp3";
    case GMT_Remain1: return voice + "remain1.mp3";
    case GMT_Remain2: return voice + "remain2.mp3";
    case GMT_Spring:
    case GMT_CounterSpring:
    case GMT_Spring2: return folder + "chuntian.mp3";
    case GMT_Alarm: return folder + "baojingqi.mp3";
    case GMT_Pass: return voice + "buyao.mp3";
    // Only the low four bits of the value choose the file: 27 & 15 is 11, which gives
    // "1card_11.mp3".
    case GMT_Single: return voice + "1card_" + std::to_string(value & 15) + ".mp3";
    case GMT_Pair: return voice + "2card_" + std::to_string(value & 15) + ".mp3";
    case GMT_Three:
        // This kind has a single recording for all threes, so the value is ignored.
        if (kindId == 28) return voice + "three.mp3";
        return voice + "3card_" + std::to_string(value & 15) + ".mp3";
    case GMT_PDKBackground: return "GamePDK/Sound/GameBG.mp3";
    default:
        // kPlays follows the enum from GMT_ThreeWithOne to GMT_KingBomb: GMT_Bomb is 1017 - 1011 =
        // 6, "bomb.mp3". Both must keep the same order.
        if (type >= GMT_ThreeWithOne && type <= GMT_KingBomb) return voice + kPlays[type - GMT_ThreeWithOne];
        return "";
    }
}

std::string MyGameUI::PlayGameSound(int kindId, int type, int value)
{
    // Handled ahead of the table, which has no file for a click; the empty result does not mean
    // that nothing was played.
    if (type == GMT_Click) {
        SoundFun::Instance()->playButtonEffect();
        return "";
    }
    const std::string file = gameSoundFile(kindId, type, value);
    // A chat phrase is only named, not played, so a caller that wants it heard has to play the
    // returned file.
    if (file.empty() || type == GMT_ChatPhrase) return file;
    // The two background kinds go to the music player, the rest are one-off effects.
    if (type == GMT_Background || type == GMT_PDKBackground)
        SoundFun::Instance()->playMusic(file);
    else
        SoundFun::Instance()->playEffect(file);
    return file;
}
