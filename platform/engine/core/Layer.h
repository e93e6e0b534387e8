#pragma once

// A full-screen node that can take touches and keys through virtual handlers.

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

namespace engine {

class Layer : public Node {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    Layer();
    ~Layer() override;
    static RefPtr<Layer> create() { return make<Layer>(); }
    const char* typeName() const override { return "Layer"; }

    // Registers (or drops) the layer's listener. One by one is the default mode.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchListener_.get() != nullptr; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    // One-by-one mode: a touch the layer claims in onTouchBegan goes no further.
    void setSwallowsTouches(bool on);
    bool isSwallowsTouches() const { return swallow_; }
    void setKeyboardEnabled(bool on);
    bool isKeyboardEnabled() const { return keyListener_.get() != nullptr; }

    virtual bool onTouchBegan(Touch* t, Event* e) { return false; }
    virtual void onTouchMoved(Touch* t, Event* e) {}
    virtual void onTouchEnded(Touch* t, Event* e) {}
    virtual void onTouchCancelled(Touch* t, Event* e) {}
    virtual void onTouchesBegan(const std::vector<Touch*>& t, Event* e) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& t, Event* e) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& t, Event* e) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& t, Event* e) {}
    virtual void onKeyPressed(KeyCode code, Event* e) {}
    virtual void onKeyReleased(KeyCode code, Event* e) {}

protected:
    RefPtr<Node> cloneSelf() const override;

private:
    void rebuildTouchListener();

    RefPtr<EventListener> touchListener_;
    RefPtr<EventListener> keyListener_;
    TouchMode touchMode_ = TouchMode::OneByOne;
    bool swallow_ = true;
    bool touchWanted_ = false;
};

}  // namespace engine
