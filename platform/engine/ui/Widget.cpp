/*
 * Runs a widget's touches and picks its look. onTouchBegan accepts a touch and sets touching_; the
 * later phases do nothing without it. With propagation on, an accepted phase reaches the nearest
 * scrolling ancestor before the touch callback, and once that ancestor takes over, the widget
 * sends one Canceled and stays silent until the next touch. setEnabled, setBright and
 * setHighlighted all end in updateLook, which chooses one of three looks.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Engine.h"

namespace engine::ui {

RefPtr<Widget> Widget::create() { return make<Widget>(); }

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget::~Widget() = default;

void Widget::setTouchEnabled(bool on)
{
    touchEnabled_ = on;
    if (on) {
        // Outside the running tree only the flag is kept; onEnter registers later.
        if (isRunning()) registerListener();
    } else {
        unregisterListener();
        // Makes the remaining phases of a touch in progress return at once.
        touching_ = false;
    }
}

void Widget::setEnabled(bool on)
{
    if (on != enabled_) markDirty();
    enabled_ = on;
    if (!on) {
        touching_ = false;
        highlighted_ = false;
    }
    updateLook();
}

void Widget::setBright(bool on)
{
    if (on != bright_) markDirty();
    bright_ = on;
    updateLook();
}

void Widget::setSwallowTouches(bool on)
{
    swallow_ = on;
    if (listener_) listener_->setSwallowTouches(on);
}

void Widget::setHighlighted(bool on)
{
    if (on == highlighted_) return;
    markDirty();
    highlighted_ = on;
    updateLook();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) { changeTo(ignoreSize_, ignore); }

void Widget::updateLook()
{
    // Disabled or not bright wins over highlighted, so a press on a widget that is not bright
    // keeps the disabled look.
    if (!enabled_ || !bright_)
        onPressStateChangedToDisabled();
    else if (highlighted_)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

bool Widget::hitTest(Vec2 world) const { return Node::hitTest(world); }

bool Widget::isClippingParentContainsPoint(Vec2 world) const
{
    // Ancestors that do not clip are passed over; a single clipping one that misses the point is
    // enough to refuse it.
    for (const Node* p = getParent(); p; p = p->getParent())
        if (p->clipsChildren() && !p->hitTest(world)) return false;
    return true;
}

void Widget::registerListener()
{
    Engine* e = Engine::instance();
    if (!e) return;
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        // The dispatcher holds this widget for the length of each call and drops the listener
        // when the widget dies, so `this` is safe in these closures.
        listener_->onTouchBegan = [this](Touch* t, Event* ev) { return onTouchBegan(t, ev); };
        listener_->onTouchMoved = [this](Touch* t, Event* ev) { onTouchMoved(t, ev); };
        listener_->onTouchEnded = [this](Touch* t, Event* ev) { onTouchEnded(t, ev); };
        listener_->onTouchCancelled = [this](Touch* t, Event* ev) { onTouchCancelled(t, ev); };
    }
    listener_->setSwallowTouches(swallow_);
    // Both setTouchEnabled and onEnter lead here, so the test keeps the listener from being added
    // twice.
    if (!listener_->isRegistered()) e->eventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::unregisterListener()
{
    if (!listener_ || !listener_->isRegistered()) return;
    if (Engine* e = Engine::instance()) e->eventDispatcher().removeEventListener(listener_.get());
}

void Widget::onEnter()
{
    Node::onEnter();
    if (touchEnabled_) registerListener();
}

void Widget::onExit()
{
    Node::onExit();
    // Later phases of a touch that was down are ignored from here on.
    touching_ = false;
    setHighlighted(false);
}

Widget* Widget::scrollingAncestor() const
{
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p); w && w->isScrollingWidget()) return w;
    return nullptr;
}

bool Widget::interceptTouchEvent(TouchEventType, Widget*, Touch*) { return false; }

void Widget::fireTouch(TouchEventType t)
{
    if (!touchCallback_) return;
    RefPtr<Widget> hold(this);
    // A copy: the callback may replace or clear the listener it is running in.
    TouchCallback cb = touchCallback_;
    cb(this, t);
}

void Widget::fireClick()
{
    if (!clickCallback_) return;
    RefPtr<Widget> hold(this);
    // Copied for the same reason as in fireTouch: the callback may replace itself while running.
    ClickCallback cb = clickCallback_;
    cb(this);
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    // Cleared before the checks, so a refused touch cannot inherit state from the one before.
    touching_ = false;
    takenOver_ = false;
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree()) return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    RefPtr<Widget> hold(this);
    touchBegan_ = touchMoved_ = p;
    // Set before any callback runs: a Began callback that disables the widget clears it again, and
    // the rest of the touch is then dropped.
    touching_ = true;
    setHighlighted(true);
    if (propagate_)
        if (Widget* a = scrollingAncestor()) a->interceptTouchEvent(TouchEventType::Began, this, touch);
    fireTouch(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    if (!touching_) return;
    RefPtr<Widget> hold(this);
    touchMoved_ = touch->getLocation();
    if (propagate_) {
        if (Widget* a = scrollingAncestor()) {
            RefPtr<Widget> holdA(a);
            const bool took = a->interceptTouchEvent(TouchEventType::Moved, this, touch);
            // An ancestor can take over in two ways. It may call cancelTouchByAncestor during the
            // call, which has already sent Canceled, or it may just return true, and then the
            // cancel is sent below. Either way Canceled goes out once.
            if (takenOver_) return;
            if (took) {
                cancelTouchByAncestor();
                return;
            }
        }
    }
    // The pressed look follows the finger: it goes off when the touch slides out and comes back
    // when it returns.
    setHighlighted(hitTest(touchMoved_) && isClippingParentContainsPoint(touchMoved_));
    fireTouch(TouchEventType::Moved);
}

bool Widget::finishTouch(TouchEventType type, Touch* touch)
{
    touching_ = false;
    touchEnded_ = touch->getLocation();
    if (propagate_)
        if (Widget* a = scrollingAncestor()) {
            RefPtr<Widget> holdA(a);
            // Also told after a takeover, because touching_ stays set and the ancestor still needs
            // to learn that the drag is over.
            a->interceptTouchEvent(type, this, touch);
        }
    // Canceled was sent and the highlight removed at the takeover, so the caller must send nothing
    // more.
    if (takenOver_) {
        takenOver_ = false;
        return false;
    }
    setHighlighted(false);
    return true;
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    if (!touching_) return;
    RefPtr<Widget> hold(this);
    if (!finishTouch(TouchEventType::Ended, touch)) return;
    // The end must be inside and the widget still willing: a click that disabled it does not count
    // a second time, and an end outside is a cancel.
    if (enabled_ && touchEnabled_ && hitTest(touchEnded_) && isClippingParentContainsPoint(touchEnded_))
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    if (!touching_) return;
    RefPtr<Widget> hold(this);
    if (finishTouch(TouchEventType::Canceled, touch)) cancelUpEvent();
}

void Widget::releaseUpEvent()
{
    // The touch callback hears Ended before the click fires. The caller holds the widget, so it
    // outlives both.
    fireTouch(TouchEventType::Ended);
    fireClick();
}

void Widget::cancelUpEvent() { fireTouch(TouchEventType::Canceled); }

void Widget::cancelTouchByAncestor()
{
    // Repeated calls during one touch send a single Canceled.
    if (takenOver_) return;
    takenOver_ = true;
    setHighlighted(false);
    cancelUpEvent();
}

// Highlight, touch progress and the listener stay behind. The touch flag is copied as a plain
// value, so the copy registers its own listener when it enters the running tree.
void Widget::copyWidgetProperties(const Widget& src)
{
    copyNodeProperties(src);
    touchEnabled_ = src.touchEnabled_;
    enabled_ = src.enabled_;
    bright_ = src.bright_;
    swallow_ = src.swallow_;
    propagate_ = src.propagate_;
    ignoreSize_ = src.ignoreSize_;
    callbackName_ = src.callbackName_;
}

RefPtr<Node> Widget::cloneSelf() const
{
    auto w = make<Widget>();
    w->copyWidgetProperties(*this);
    return w;
}

}  // namespace engine::ui
