#include "Main/QXLoadingView.h"

#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "kit/util/ScriptData.h"

using engine::SceneLookups;

engine::RefPtr<QXLoadingView> QXLoadingView::create(const std::string& key, Callback callback)
{
    return engine::make<QXLoadingView>(key, std::move(callback));
}

QXLoadingView::QXLoadingView(const std::string& key, Callback callback) : key_(key), callback_(std::move(callback))
{
    setName("QXLoadingView");
    scene_ = engine::SceneFile::load(kSceneFile);
    scene_->setVisible(true);
    addChild(scene_.get());
    panel_ = SceneLookups::child(scene_.get(), "Panel_1");
    if (panel_) {
        // The panel takes the clicks so the screens below get none while the view is up.
        if (auto* w = dynamic_cast<engine::ui::Widget*>(panel_)) {
            w->setTouchEnabled(true);
            w->addClickEventListener([](engine::Ref*) {});
        }
        label_ = SceneLookups::child<engine::ui::Text>(panel_, "Text_1");
        icon_ = SceneLookups::child(panel_, "loading");
    }
}

void QXLoadingView::startLoadingView(const std::string& key, float seconds, Callback callback)
{
    setVisible(true);
    setTouchEnabled(true);
    callback_ = std::move(callback);
    remaining_ = seconds;
    if (label_) label_->setString(utility::getScriptString(key));
    if (icon_) {
        stopSpin();
        auto spin = engine::RepeatForever::create(engine::RotateBy::create(0.5f, -360));
        spin->setTag(kSpinTag);
        icon_->runAction(spin);
    }
    // A start without a time also ends a countdown left from an earlier start: its tick would
    // otherwise hide this view and run the new callback.
    if (seconds > 0)
        schedule([this](float dt) { myUpdate(dt); }, kTickKey, 1.0f);
    else
        unschedule(kTickKey);
}

void QXLoadingView::myUpdate(float)
{
    remaining_ -= 1.0f;
    if (remaining_ >= 0) return;
    hideLaodingView();
    // Taken out before the call: the callback may start the view again with a new one, which stays.
    Callback cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb();
}

void QXLoadingView::hideLaodingView()
{
    remaining_ = 0;
    setTouchEnabled(false);
    setVisible(false);
    unschedule(kTickKey);
    stopSpin();
}

void QXLoadingView::stopSpin()
{
    if (icon_) icon_->stopActionByTag(kSpinTag);
}
