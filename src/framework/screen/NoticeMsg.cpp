/*
 * Runs two kinds of message on this node and builds a third for the caller. The strip is created
 * once in the constructor and reused, hidden between messages, while a tip is loaded anew for each
 * call and dropped when it ends. Both start with stopAllMsgActionAndReset, so a strip message also
 * clears a tip and the other way round. The script variants look up a text and hand it to
 * ShowTopMsg. showTipDistance stands apart: it touches neither strip nor tip and adds nothing to
 * this node.
 */
#include "framework/screen/NoticeMsg.h"

#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "framework/log/QXLog.h"
#include "kit/ui/WidgetFun.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

namespace QX {

using engine::SceneLookups;

NoticeMsg::NoticeMsg()
{
    setName("NoticeMsg");
    // The toolkit builds the file's widgets as children of this node.
    WidgetManager::Instance()->createFromXml(kStripFile, this);
    // Both pointers are borrowed from the widget tree and may be null when a name is not found, so
    // later uses check them first.
    strip_ = WidgetFun::getChildWidget(this, "TopNoticeMsgBack");
    if (strip_) {
        stripText_ = WidgetFun::getChildWidget<engine::ui::Text>(strip_, "TopMsg");
        strip_->setPosition(0, 0);
        strip_->setVisible(false);
    }
}

NoticeMsg::~NoticeMsg() = default;

void NoticeMsg::ShowTopMsg(const std::string& text)
{
    // Has to come first: a sequence still running would keep moving the strip, and its final Hide
    // would cut the new message short.
    stopAllMsgActionAndReset();
    if (!strip_) return;
    strip_->setVisible(true);
    if (stripText_) stripText_->setString(text);
    float h = strip_->getContentSize().height;
    using namespace engine;
    using namespace engine::ui;
    // The strip rests at y 0 and slides by its own height: with a height of 60 it moves to y -60
    // in 0.5 s, waits 4 s and returns, about 5 s in all.
    strip_->runAction(Sequence::create(MoveTo::create(kSlide, Vec2(0, -h)), DelayTime::create(kStay),
                                       MoveTo::create(kSlide, Vec2(0, 0)), Hide::create()));
}

void NoticeMsg::ShowTopMsgByScript(const std::string& key) { ShowTopMsg(utility::getScriptString(key)); }

void NoticeMsg::ShowTopMsgByScript(const std::string& key, const std::string& value)
{
    ShowTopMsg(utility::getScriptReplaceValueStr(key, value));
}

void NoticeMsg::ShowTopMsgByScript(const std::string& key, const std::string& value1, const std::string& value2)
{
    ShowTopMsg(utility::getScriptReplaceValueStr(key, value1, value2));
}

void NoticeMsg::showTipView(const std::string& text, float seconds)
{
    using namespace engine;
    using namespace engine::ui;
    stopAllMsgActionAndReset();
    tip_ = SceneFile::load(kTipFile);
    tip_->setPosition(640, 360);
    tip_->setVisible(false);
    addChild(tip_.get(), kTipZ);

    // Not swallowed: the touch that closes the tip still reaches the button it landed on.
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch*, Event*) {
        stopAllMsgActionAndReset();
        return false;
    };
    if (auto* e = Engine::instance()) e->eventDispatcher().addEventListenerWithSceneGraphPriority(listener, tip_.get());

    if (Node* bg = SceneLookups::child(tip_.get(), "bg_1")) {
        Size s = bg->getContentSize();
        auto label = Label::createWithTTF(text, "", 30);
        label->setMaxLineWidth(s.width * 0.8f);
        label->setWidth(s.width * 0.8f);
        label->setTextColor(Color4B{255, 255, 255, 255});
        // The label's top middle sits on the background's centre, so a longer text grows downwards
        // from there.
        label->setAnchorPoint(Vec2(0.5f, 1.0f));
        label->setPosition(s.width / 2, s.height / 2);
        bg->addChild(label.get(), 4);
    }

    tip_->setScale(0);
    tip_->setVisible(true);
    // `seconds` counts only the time at full size: 2 gives 0.3 + 2 + 0.3 = 2.6 s before removeTip
    // runs.
    tip_->runAction(Sequence::create(ScaleTo::create(kTipScale, 1), DelayTime::create(seconds),
                                     ScaleTo::create(kTipScale, 0), CallFunc::create([this] { removeTip(); })));
}

engine::RefPtr<engine::Node> NoticeMsg::showTipDistance(int type, const std::string& text, std::function<void()> callback)
{
    using namespace engine;
    using namespace engine::ui;
    RefPtr<Node> panel = SceneFile::load(kPanelFile);
    Node* tips = SceneLookups::child(panel.get(), "Panel_tips");
    if (!tips) return panel;
    if (auto* ok = SceneLookups::descendant<Button>(tips, "Button_ok")) {
        ok->addClickEventListener([cb = std::move(callback)](Ref*) {
            if (cb) cb();
        });
    }
    Node* noOpen = SceneLookups::descendant(tips, "Node_noOpen");
    Node* user = SceneLookups::descendant(tips, "Node_user");
    // Type 0 shows the first part and type 1 the second; another value hides both.
    if (noOpen) noOpen->setVisible(type == NoOpen);
    if (user) {
        user->setVisible(type == User);
        if (auto* t = SceneLookups::descendant<Text>(user, "Text_tips")) t->setString(utility::TruncationName(text, 8, 6));
    }
    return panel;
}

void NoticeMsg::stopAllMsgActionAndReset()
{
    if (strip_) {
        strip_->stopAllActions();
        strip_->setPosition(0, 0);
        strip_->setVisible(false);
    }
    removeTip();
}

void NoticeMsg::removeTip()
{
    if (!tip_) return;
    // tip_ is emptied before the node is detached, and the local reference keeps the node alive
    // until return, even when the call comes from the tip's own closing action.
    engine::RefPtr<engine::Node> tip = std::move(tip_);
    tip->stopAllActions();
    tip->removeFromParent();
}

}  // namespace QX
