#pragma once

// A clipping panel that shows a window onto a larger inner container and scrolls it by dragging.
//
// Space: the inner container's bottom-left corner sits at its position inside the view. Vertically,
// y = viewHeight - innerHeight shows the top (0 %), y = 0 the bottom (100 %); horizontally, x = 0
// shows the left edge (0 %), x = viewWidth - innerWidth the right (100 %). The inner container is at
// least as large as the view.
//
// Content goes into getInnerContainer() (addChild on the view itself puts a node over the window,
// not into the scrolled area).
//
// Dragging: a drag starts once the touch has moved kDragThreshold design units from where it began,
// whether it began on the view or on a widget inside it (which then gets Canceled, not a click).
// With bounce the content may be pulled past its ends (at half the finger's speed) and springs back
// when released; without bounce it stops at the ends. Timed scrolls run on the view's update, so the
// view must be in the running tree.

#include <functional>

#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { None, Vertical, Horizontal, Both };
    enum class EventType {
        ScrollToTop, ScrollToBottom, ScrollToLeft, ScrollToRight, Scrolling,
        BounceTop, BounceBottom, BounceLeft, BounceRight, ContainerMoved,
        ScrollingBegan, ScrollingEnded, AutoscrollEnded
    };
    using Callback = std::function<void(Ref* sender, EventType)>;
    static constexpr float kDragThreshold = 10;
    static constexpr float kBounceBackTime = 0.3f;

    static RefPtr<ScrollView> create();
    ScrollView();

    Layout* getInnerContainer() const { return inner_.get(); }
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    void setInnerContainerPosition(Vec2 p);
    Vec2 getInnerContainerPosition() const;

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setScrollBarEnabled(bool on) { changeTo(scrollBar_, on); }
    bool isScrollBarEnabled() const { return scrollBar_; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 = top / left, 100 = bottom / right.
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float time, bool attenuated = true);
    void scrollToBottom(float time, bool attenuated = true);
    void scrollToLeft(float time, bool attenuated = true);
    void scrollToRight(float time, bool attenuated = true);
    void scrollToPercentVertical(float percent, float time, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated = true);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    bool isAutoScrolling() const { return autoScrolling_; }
    bool isDragging() const { return dragging_; }
    // Runs a timed scroll forward; the view's update calls it with each step's dt.
    void advanceAutoScroll(float dt);
    void stopAutoScroll();

    void addEventListener(Callback cb) { scrollCallback_ = std::move(cb); }

    void setContentSize(Size s) override;
    void onEnter() override;
    void onExit() override;
    bool interceptTouchEvent(TouchEventType phase, Widget* sender, Touch* touch) override;
    const char* typeName() const override { return "ScrollView"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    void copyScrollViewProperties(const ScrollView& src);
    bool isScrollingWidget() const override { return true; }
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // Drag handling shared by own touches and intercepted ones.
    void handlePress(Vec2 world);
    // True once the drag has started.
    bool handleMove(Vec2 world, Vec2 previousWorld);
    void handleRelease(Vec2 world);
    // Called when a drag ends (after the release); page views snap here. The default bounces back.
    virtual void onDragEnded();
    // Called when the inner container moves.
    virtual void onInnerMoved() {}
    // The lowest and highest inner positions that keep the view filled.
    Vec2 minInnerPosition() const;
    Vec2 maxInnerPosition() const;
    Vec2 clampInner(Vec2 p) const;
    void startAutoScroll(Vec2 target, float time, bool attenuated);
    void fire(EventType t);

private:
    void moveInnerBy(Vec2 delta);

    RefPtr<Layout> inner_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    bool inertia_ = true;
    bool scrollBar_ = true;

    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressPoint_;
    // A touch that a non-swallowing child shares with the view arrives twice; move it once.
    Vec2 lastMove_, lastPrev_;
    bool haveLast_ = false;
    bool autoScrolling_ = false;
    Vec2 autoStart_, autoTarget_;
    float autoTime_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = true;
    Callback scrollCallback_;
};

}  // namespace engine::ui
