/*
 * Finds typed widgets in a node tree by name and plays short scene effects on it. The lookups hand
 * over to helpers that return a typed pointer, and the two button variants also pass a small
 * function that ends in playMusic(). The effects keep no state in this object: the emote, the
 * coins and the timed hide live on scene nodes, as actions or timers of those nodes. Positions are
 * points in the space of the parent node passed in.
 */
#include "framework/ui/aniUI.h"

#include <vector>

#include "engine/core/EaseActions.h"
#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/ui/CsbLookup.h"
#include "kit/sound/SoundFun.h"

using engine::Node;
using engine::SceneLookups;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

using csb::shownChild;

}  // namespace

Node* aniUI::getNodeByName_csb(Node* node, const std::string& name, bool visible)
{
    return shownChild<Node>(node, name, visible);
}

ui::Button* aniUI::getButtonByName_csb(Node* node, const std::string& name, bool visible)
{
    return shownChild<ui::Button>(node, name, visible);
}

ui::CheckBox* aniUI::getCheckBoxByName_csb(Node* node, const std::string& name, bool visible)
{
    return shownChild<ui::CheckBox>(node, name, visible);
}

ui::ImageView* aniUI::getImageViewByName_csb(Node* node, const std::string& name, bool visible,
                                             const std::string& picture)
{
    return csb::shownImage(node, name, visible, picture);
}

ui::Text* aniUI::getTextByName_csb(Node* node, const std::string& name, const std::string& text)
{
    // A null node and a missing label both end as null here, so the caller must check the result.
    // Visibility is left alone, unlike in the lookups that take a visible flag.
    ui::Text* t = node ? SceneLookups::child<ui::Text>(node, name) : nullptr;
    if (t) t->setString(text);
    return t;
}

ui::Button* aniUI::getButtonByName_csb_1(Node* node, const std::string& name, ui::Widget::ClickCallback callback,
                                         bool visible, int soundKind)
{
    // The sound function captures this object by pointer and the kind by value, so the kind is
    // fixed when the button is set up.
    return csb::clickButton(node, name, std::move(callback), visible,
                            [this, soundKind] { playMusic(soundKind); });
}

ui::Button* aniUI::getButtonByName_csb_2(Node* node, const std::string& name, ui::Widget::TouchCallback callback,
                                         bool visible, int soundKind)
{
    return csb::touchButton(node, name, std::move(callback), visible,
                            [this, soundKind] { playMusic(soundKind); });
}

void aniUI::ShowAnimation_1(Node* node, float seconds)
{
    if (!node) return;
    node->setVisible(true);
    // The timer sits on the same node it hides, so the bare pointer is used only from that node's
    // own schedule.
    node->scheduleOnce([node](float) { node->setVisible(false); }, "Show", seconds);
}

// --- emotes --------------------------------------------------------------------------------------

std::string aniUI::expressionFile(int type) { return "platform/jiaohudonghua/Node_" + std::to_string(type) + ".csb"; }

std::string aniUI::expressionSound(int type)
{
    // Types count from 0 and sound files from 1, padded to two digits: type 0 gives item01.mp3 and
    // type 6 gives item07.mp3.
    const int n = type + 1;
    return std::string("GameNN/Sound/item") + (n < 10 ? "0" : "") + std::to_string(n) + ".mp3";
}

void aniUI::PlayExpressionAction(Node* parent, Vec2 from, Vec2 to, int type)
{
    // The type becomes part of a file name, so a value outside the enum stops here, before
    // anything is loaded.
    if (!parent || type < EAT_0 || type > EAT_6) return;
    const std::string file = expressionFile(type);
    engine::RefPtr<Node> emote = engine::SceneReader::instance().load(file);
    engine::RefPtr<engine::ActionTimeline> timeline = engine::SceneReader::instance().loadTimeline(file);
    emote->setPosition(from);
    parent->addChild(emote.get(), kEmoteZ);
    // When both points are equal the move is left out; otherwise the emote would wait one second
    // in place before it starts to play.
    const bool inPlace = from.x == to.x && from.y == to.y;
    Node* e = emote.get();
    const std::string sound = expressionSound(type);
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    if (!inPlace) steps.push_back(engine::MoveTo::create(1.0f, to));
    // The timeline is held by a counted reference because this step may run a second after the
    // function has returned. The emote is a bare pointer: the sequence runs on that very node, and
    // a counted reference would make the node keep itself alive through its own action.
    steps.push_back(engine::CallFunc::create([e, timeline, sound] {
        e->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
        SoundFun::Instance()->playEffect(sound);
    }));
    // This delay sets how long the emote plays before it removes itself: 2.5 seconds in place, or
    // 3.5 seconds in all with the move.
    steps.push_back(engine::DelayTime::create(2.5f));
    steps.push_back(engine::RemoveSelf::create());
    emote->runAction(engine::Sequence::create(std::move(steps)));
}

// --- coins ---------------------------------------------------------------------------------------

aniUI::GoldPlan aniUI::goldPlan(int amount)
{
    // Upper ends are inclusive: 40 gives 15 coins and 41 gives 20. Zero and negative amounts fall
    // into this first band, and amounts above 100 stay at 35 coins.
    if (amount <= 10) return {10, 0.05f};
    if (amount <= 40) return {15, 0.05f};
    if (amount <= 60) return {20, 0.05f};
    if (amount <= 80) return {25, 0.03f};
    if (amount <= 100) return {30, 0.03f};
    return {35, 0.03f};
}

void aniUI::playGoldAction(Node* parent, Vec2 from, Vec2 to, int amount)
{
    if (!parent) return;
    const GoldPlan plan = goldPlan(amount);
    // An invisible sprite carries both timers, so removing it stops the launching without touching
    // the timers of the parent.
    engine::RefPtr<engine::Sprite> holder = engine::Sprite::create("GameNN/images/game_coin.png");
    holder->setVisible(false);
    parent->addChild(holder.get());
    Node* h = holder.get();
    // The holder counts the coins it launched; it goes, with its timer, after kGoldSeconds.
    auto launched = std::make_shared<int>(0);
    h->schedule([parent, from, to, plan, launched, h](float) {
        if (*launched >= plan.coins) {
            h->unschedule("gold");
            return;
        }
        const int i = (*launched)++;
        SoundFun::Instance()->playEffect("GameNN/Sound/gold.mp3");
        // One random offset serves both axes, so coins scatter along a diagonal, each 5 units
        // further than the last: with r = 10, coin 3 starts 25 units beyond the start point on
        // both axes.
        const float r = float(engine::Engine::instance()->random().uniformInt(0, 29));
        engine::RefPtr<engine::Sprite> coin = engine::Sprite::create("GameNN/images/game_coin.png");
        coin->setPosition(from.x + r + 5 * i, from.y + r + 5 * i);
        engine::BezierConfig c;
        // Each control point lies halfway between one end of the flight and a point that drifts
        // with the coin number, which fans the curves out. From (100, 100), coin 0 gets (370, 230)
        // and coin 2 gets (380, 235).
        c.controlPoint1 = Vec2((from.x + 640 + 10 * i) / 2, (from.y + 360 + 5 * i) / 2);
        c.controlPoint2 = Vec2((to.x + 640 + 10 * i) / 2, (to.y + 360 + 5 * i) / 2);
        // With r from 0 to 29 the coins land from -20 to +9 around the target in x and from -10 to
        // +19 in y.
        c.endPosition = Vec2(to.x + r - 20, to.y + r - 10);
        coin->runAction(engine::Sequence::create(engine::DelayTime::create(0.01f),
                                                 engine::EaseSineInOut::create(engine::BezierTo::create(0.5f, c)),
                                                 engine::DelayTime::create(0.01f), engine::RemoveSelf::create()));
        parent->addChild(coin.get());
    }, "gold", plan.interval);
    h->scheduleOnce([h](float) { h->removeFromParent(); }, "goldEnd", kGoldSeconds);
}

// --- version label -------------------------------------------------------------------------------

void aniUI::showGameVersion(bool show, Node* label, Node* parent, int displayType)
{
    if (!label) return;
    // Visibility is set before the parent is checked, so a null parent still shows or hides the
    // label but never moves it.
    label->setVisible(show);
    if (!show || !parent) return;
    Vec2 at;
    switch (displayType) {
    case 10: at = {420, 340}; break;
    case 11: at = {478, 335}; break;
    case 12: at = {440, 336}; break;
    case 13: at = {375, 340}; break;
    case 20: at = {355, 348}; break;
    case 30:
    case 31:
    case 32:
        // A label of another node type keeps its font and colour but still gets the anchor and the
        // position.
        if (auto* text = dynamic_cast<ui::Text*>(label)) {
            text->setFontSize(14);
            text->setTextColor(engine::Color4B{166, 166, 166, 255});
        }
        label->setAnchorPoint({1, 1});
        at = {1275, 710};
        break;
    case 33:
    case 34: at = {365, 300}; break;
    default: at = label->getPosition(); break;
    }
    if (label->getParent() != parent) {
        if (label->getParent())
            label->reparentTo(parent, label->getLocalZOrder());
        else
            parent->addChild(label);
    }
    // The point is applied after the change of parent, so it counts in the new parent's space. A
    // type added to the switch must be added here too, or its point is chosen and then not used.
    if (displayType == 10 || displayType == 11 || displayType == 12 || displayType == 13 || displayType == 20 ||
        (displayType >= 30 && displayType <= 34))
        label->setPosition(at);
}

void aniUI::playMusic(int type)
{
    if (type == BMT_Click) SoundFun::Instance()->playButtonEffect();
}
