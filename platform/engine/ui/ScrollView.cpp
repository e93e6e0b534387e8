/*
 * Moves one inner container behind a clipped view, by touch, by code or by a timed scroll. Touches
 * come in through the view's own handlers and through interceptTouchEvent; both feed handlePress,
 * handleMove and handleRelease, which tolerate hearing the same touch twice. Drags, jumps and
 * scroll steps all end in setInnerContainerPosition, which reports the move. The container's
 * resting range runs from minInnerPosition up to zero on each axis, with y at its minimum when the
 * top is shown. A press stops a running scroll, and a drag released outside the range starts one
 * back to it.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine::ui {

RefPtr<ScrollView> ScrollView::create() { return make<ScrollView>(); }

ScrollView::ScrollView()
{
    setClippingEnabled(true);
    setTouchEnabled(true);
    inner_ = Layout::create();
    // Excluded from ordinary cloning because copyScrollViewProperties clones the container itself;
    // otherwise a copy could end up with two.
    inner_->setCloneExcluded(true);
    addChild(inner_);
}

void ScrollView::setContentSize(Size s)
{
    Layout::setContentSize(s);
    // Applies the current inner size again, so the container grows if the view has become larger
    // than it.
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size s)
{
    const Size view = getContentSize();
    const Size old = inner_->getContentSize();
    // The container is never smaller than the view, which keeps the minimum position at or below
    // zero.
    s.width = std::max(s.width, view.width);
    s.height = std::max(s.height, view.height);
    inner_->setContentSize(s);
    // Keep the distance from the top, so growing a list does not scroll what is shown.
    Vec2 p = inner_->getPosition();
    // With a view 300 high and y = -100, growing from 500 to 800 moves y to -400, so the content
    // stays the same 100 below the top. The clamp then covers shrinking.
    p.y += old.height - s.height;
    inner_->setPosition(clampInner(p));
    onInnerMoved();
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerPosition(Vec2 p)
{
    // Not clamped, since bouncing needs positions outside the range; callers that want the limits
    // apply them first.
    inner_->setPosition(p);
    onInnerMoved();
    fire(EventType::ContainerMoved);
}

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

Vec2 ScrollView::minInnerPosition() const
{
    const Size view = getContentSize(), in = inner_->getContentSize();
    // A view of 300 over content of 800 gives -500; content that just fits gives 0. As no
    // component exceeds zero, the bounds are valid for std::clamp.
    return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

Vec2 ScrollView::maxInnerPosition() const { return {0, 0}; }

Vec2 ScrollView::clampInner(Vec2 p) const
{
    const Vec2 lo = minInnerPosition(), hi = maxInnerPosition();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }

void ScrollView::jumpToPercentVertical(float percent)
{
    // A scroll still running would overwrite the jump on its next step.
    stopAutoScroll();
    const float lo = minInnerPosition().y;
    // Vertical percent counts from the top, where y is lo: with lo = -500, 0% gives -500, 25%
    // gives -375 and 100% gives 0.
    setInnerContainerPosition({inner_->getPositionX(), lo - lo * std::clamp(percent, 0.0f, 100.0f) / 100});
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    stopAutoScroll();
    const float lo = minInnerPosition().x;
    // Horizontal percent starts at x = 0, so with lo = -500, 25% gives -125.
    setInnerContainerPosition({lo * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()});
}

void ScrollView::scrollToTop(float time, bool att) { scrollToPercentVertical(0, time, att); }
void ScrollView::scrollToBottom(float time, bool att) { scrollToPercentVertical(100, time, att); }
void ScrollView::scrollToLeft(float time, bool att) { scrollToPercentHorizontal(0, time, att); }
void ScrollView::scrollToRight(float time, bool att) { scrollToPercentHorizontal(100, time, att); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool att)
{
    const float lo = minInnerPosition().y;
    startAutoScroll({inner_->getPositionX(), lo - lo * std::clamp(percent, 0.0f, 100.0f) / 100}, time, att);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool att)
{
    const float lo = minInnerPosition().x;
    startAutoScroll({lo * std::clamp(percent, 0.0f, 100.0f) / 100, inner_->getPositionY()}, time, att);
}

float ScrollView::getScrolledPercentVertical() const
{
    const float lo = minInnerPosition().y;
    // Nothing to scroll reads as 0% and avoids dividing by zero. Positions pulled past an end read
    // as 0 or 100.
    if (lo >= 0) return 0;
    return std::clamp((inner_->getPositionY() - lo) / -lo * 100, 0.0f, 100.0f);
}

float ScrollView::getScrolledPercentHorizontal() const
{
    const float lo = minInnerPosition().x;
    if (lo >= 0) return 0;
    return std::clamp(inner_->getPositionX() / lo * 100, 0.0f, 100.0f);
}

void ScrollView::startAutoScroll(Vec2 target, float time, bool attenuated)
{
    // Replaces a running scroll without firing AutoscrollEnded for it.
    stopAutoScroll();
    // No engine or no time: there is nothing to animate on, so arrive at once.
    if (!(time > 0) || !Engine::instance()) {
        setInnerContainerPosition(target);
        fire(EventType::AutoscrollEnded);
        return;
    }
    autoScrolling_ = true;
    autoStart_ = inner_->getPosition();
    autoTarget_ = target;
    autoTime_ = time;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
    scheduleUpdate([this](float dt) { advanceAutoScroll(dt); });
}

void ScrollView::advanceAutoScroll(float dt)
{
    if (!autoScrolling_) return;
    // Callbacks fired below may drop the last outside reference to this view.
    RefPtr<ScrollView> hold(this);
    autoElapsed_ += dt;
    const float t = std::min(1.0f, autoElapsed_ / autoTime_);
    // The attenuated curve starts fast and slows towards the end: at half time it has covered 1 -
    // 0.125 = 87.5% of the way.
    const float e = autoAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    setInnerContainerPosition(autoStart_ + (autoTarget_ - autoStart_) * e);
    fire(EventType::Scrolling);
    if (t >= 1) {
        // Stopped before the event, so a listener can start the next scroll from it without that
        // one being cancelled here.
        stopAutoScroll();
        fire(EventType::AutoscrollEnded);
    }
}

void ScrollView::stopAutoScroll()
{
    if (!autoScrolling_) return;
    autoScrolling_ = false;
    unscheduleUpdate();
}

void ScrollView::onEnter() { Layout::onEnter(); }

void ScrollView::onExit()
{
    // A press does not survive leaving the scene; later moves are ignored until a new press.
    pressed_ = dragging_ = false;
    Layout::onExit();
}

void ScrollView::fire(EventType t)
{
    if (!scrollCallback_) return;
    RefPtr<ScrollView> hold(this);
    // Calling a copy lets the listener replace itself while it runs.
    Callback cb = scrollCallback_;
    cb(this, t);
}

void ScrollView::handlePress(Vec2 world)
{
    stopAutoScroll();
    if (pressed_ && world == pressPoint_) return;  // the same touch, heard twice
    pressed_ = true;
    dragging_ = false;
    haveLast_ = false;
    pressPoint_ = world;
}

bool ScrollView::handleMove(Vec2 world, Vec2 previousWorld)
{
    if (!pressed_ || direction_ == Direction::None) return false;
    // The same move heard again gets the same answer but does not shift the content a second time.
    if (haveLast_ && world == lastMove_ && previousWorld == lastPrev_) return dragging_;
    haveLast_ = true;
    lastMove_ = world;
    lastPrev_ = previousWorld;
    if (!dragging_) {
        const Vec2 d = world - pressPoint_;
        // Only travel along the scroll direction counts, so a sideways swipe on a vertical view
        // does not begin a drag.
        float along = 0;
        switch (direction_) {
            case Direction::Vertical: along = std::fabs(d.y); break;
            case Direction::Horizontal: along = std::fabs(d.x); break;
            default: along = d.length(); break;
        }
        if (along < kDragThreshold) return false;
        dragging_ = true;
        fire(EventType::ScrollingBegan);
    }
    // Both points are converted to local space, so the content keeps up with the finger when the
    // view is scaled or turned. The drag begins with this latest step; the distance covered before
    // the threshold is not made up.
    const Vec2 delta = convertToNodeSpace(world) - convertToNodeSpace(previousWorld);
    moveInnerBy(delta);
    return true;
}

void ScrollView::moveInnerBy(Vec2 delta)
{
    if (direction_ == Direction::Vertical) delta.x = 0;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    Vec2 p = inner_->getPosition();
    const Vec2 lo = minInnerPosition(), hi = maxInnerPosition();
    const Size view = getContentSize();
    Vec2 next = p + delta;
    if (bounce_) {
        // Past an end the content follows at half speed, and never further than the view size.
        auto pull = [](float cur, float want, float lo, float hi, float limit) {
            if (want > hi) want = cur > hi ? cur + (want - cur) / 2 : hi + (want - hi) / 2;
            if (want < lo) want = cur < lo ? cur + (want - cur) / 2 : lo + (want - lo) / 2;
            return std::clamp(want, lo - limit, hi + limit);
        };
        next = {pull(p.x, next.x, lo.x, hi.x, view.width), pull(p.y, next.y, lo.y, hi.y, view.height)};
    } else {
        next = clampInner(next);
    }
    // Content held at an end without bounce fires no events.
    if (next == p) return;
    setInnerContainerPosition(next);
    fire(EventType::Scrolling);
    // y above its maximum means the bottom end was pulled past, y below its minimum the top end.
    // These fire on each such move, not once per drag.
    if (next.y > hi.y) fire(EventType::BounceBottom);
    if (next.y < lo.y) fire(EventType::BounceTop);
}

void ScrollView::handleRelease(Vec2)
{
    if (!pressed_) return;
    // Cleared first, so a second release of the same touch does nothing.
    pressed_ = false;
    if (!dragging_) return;
    // Cleared before the calls below, so listeners and onDragEnded overrides already see the drag
    // as over.
    dragging_ = false;
    fire(EventType::ScrollingEnded);
    onDragEnded();
}

void ScrollView::onDragEnded()
{
    const Vec2 p = inner_->getPosition(), c = clampInner(p);
    // Scrolls back only from outside the range; a release inside it leaves the content where it
    // is.
    if (!(p == c)) startAutoScroll(c, kBounceBackTime, true);
}

bool ScrollView::interceptTouchEvent(TouchEventType phase, Widget*, Touch* touch)
{
    switch (phase) {
        case TouchEventType::Began: handlePress(touch->getLocation()); return false;
        case TouchEventType::Moved: return handleMove(touch->getLocation(), touch->getPreviousLocation());
        case TouchEventType::Ended:
        case TouchEventType::Canceled: {
            // Read before handleRelease clears it, since the result tells whether this touch had
            // been a drag.
            const bool was = dragging_;
            handleRelease(touch->getLocation());
            return was;
        }
    }
    return false;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    // A touch the base class refuses starts no press here.
    if (!Layout::onTouchBegan(touch, event)) return false;
    handlePress(touch->getLocation());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    handleMove(touch->getLocation(), touch->getPreviousLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<ScrollView> hold(this);
    const bool dragged = dragging_;
    handleRelease(touch->getLocation());
    // A drag on the view itself is no click on it.
    if (dragged) {
        // The base class gets a cancel in place of the end, after the drag's own ending has been
        // handled.
        Layout::onTouchCancelled(touch, event);
        return;
    }
    Layout::onTouchEnded(touch, event);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    RefPtr<ScrollView> hold(this);
    // A cancelled drag ends like a released one, so content pulled past an end still returns.
    handleRelease(touch->getLocation());
    Layout::onTouchCancelled(touch, event);
}

void ScrollView::copyScrollViewProperties(const ScrollView& src)
{
    copyLayoutProperties(src);
    direction_ = src.direction_;
    bounce_ = src.bounce_;
    inertia_ = src.inertia_;
    scrollBar_ = src.scrollBar_;
    // The inner container is the view's own part: replaced by a deep copy of the original's.
    removeChild(inner_);
    inner_ = RefPtr<Layout>(static_cast<Layout*>(src.inner_->clone().get()));
    addChild(inner_, src.inner_->getLocalZOrder());
}

RefPtr<Node> ScrollView::cloneSelf() const
{
    auto s = make<ScrollView>();
    s->copyScrollViewProperties(*this);
    return s;
}

}  // namespace engine::ui
