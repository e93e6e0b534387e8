#pragma once

// The base of every touchable control.
//
// Touch: a touch-enabled widget registers a one-by-one listener (scene-graph order) when it enters
// the running tree. A touch begins on it when the point hits its content rectangle in world space,
// the widget is enabled and visible, and every clipping ancestor contains the point too. Phases go to
// the touch callback (Began, Moved, Ended, Canceled); the click callback fires once, on an end inside
// the content rectangle. A disabled widget hears nothing.
//
// Scrolling: each phase is offered to the nearest scrolling ancestor first (interceptTouchEvent).
// Once that ancestor starts dragging it takes the touch over and the widget gets Canceled instead of
// Ended, so dragging a list never clicks its items.
//
// Lifetime: the widget and its listener are held during every callback, so a click may remove the
// widget, its parent, or the whole panel.
//
// Clone: cloneSelf copies the widget's fields; listeners and callbacks are not copied.

#include <functional>
#include <string>

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

using engine::TextureResType;

class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static RefPtr<Widget> create();
    Widget();
    ~Widget() override;

    // --- listeners (never cloned) --------------------------------------------------------------
    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
    void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }
    bool hasTouchEventListener() const { return bool(touchCallback_); }
    bool hasClickEventListener() const { return bool(clickCallback_); }

    // --- state ---------------------------------------------------------------------------------
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Disabled: no touches and the disabled look.
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Bright off shows the disabled look while staying touchable.
    void setBright(bool on);
    bool isBright() const { return bright_; }
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return swallow_; }
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }
    // Pressed look; set while a touch is down inside.
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    // A widget whose size follows its picture (true) or is set by hand (false).
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    // A free-form label callers attach (scene files keep a string per widget).
    void setCallbackName(std::string n) { callbackName_ = std::move(n); }
    const std::string& getCallbackName() const { return callbackName_; }

    // Content rectangle in world space, and clipping ancestors must contain the point.
    bool hitTest(Vec2 world) const override;
    bool isClippingParentContainsPoint(Vec2 world) const;

    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // The listener, when registered; tests and the host rarely need it.
    EventListenerTouchOneByOne* touchListener() const { return listener_.get(); }

    void onEnter() override;
    void onExit() override;
    const char* typeName() const override { return "Widget"; }

    // Called by a child widget for each phase of its touch. Returns true when this widget has taken
    // the touch over (the child's touch is then cancelled). Scrolling widgets override it.
    virtual bool interceptTouchEvent(TouchEventType phase, Widget* sender, Touch* touch);

protected:
    RefPtr<Node> cloneSelf() const override;
    void copyWidgetProperties(const Widget& src);

    // Touch phases; overrides call the base to keep callbacks and highlight right.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // After a click (an end inside); the click callback fires after it.
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    // Look changes: normal, pressed, disabled.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void updateLook();
    // Calls the touch callback with this widget held.
    void fireTouch(TouchEventType t);
    void fireClick();
    // The nearest ancestor widget that scrolls, or null.
    Widget* scrollingAncestor() const;
    // The end of a touch, ended or cancelled: tells a scrolling ancestor, then false when that
    // ancestor took the touch over (the widget then has nothing more to do).
    bool finishTouch(TouchEventType type, Touch* touch);
    // Whether touches through this widget are taken over by an ancestor right now.
    bool touchTakenOver() const { return takenOver_; }
    // A scrolling ancestor cancels the child's touch with this.
    void cancelTouchByAncestor();
    virtual bool isScrollingWidget() const { return false; }

private:
    void registerListener();
    void unregisterListener();

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool swallow_ = true;
    bool propagate_ = true;
    bool highlighted_ = false;
    bool ignoreSize_ = true;
    bool takenOver_ = false;
    bool touching_ = false;
    std::string callbackName_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine::ui
