/*
 * Passes touch and key events from the engine's dispatcher to a layer's virtual handlers. Enabling
 * touches builds a listener for the current mode, with callbacks that capture the layer, and a
 * change of mode replaces it. touchWanted_ holds the request apart from touchListener_, because
 * nothing can be registered until an engine exists.
 */
#include "engine/core/Layer.h"

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
Size designSize()
{
    Engine* e = Engine::instance();
    // The fallback lets a layer be built before the engine.
    return e ? e->getDesignSize() : Size(1280, 720);
}

EventDispatcher* dispatcher()
{
    Engine* e = Engine::instance();
    if (!e) coreLog("Layer: input needs an engine; create it before enabling touches or keys");
    return e ? &e->eventDispatcher() : nullptr;
}
}  // namespace

Layer::Layer() { setContentSize(designSize()); }

Layer::~Layer() = default;

// Touch settings are copied but not the listeners, whose callbacks point at the source layer;
// touches and keys must be enabled on the clone itself.
RefPtr<Node> Layer::cloneSelf() const
{
    auto n = make<Layer>();
    n->copyNodeProperties(*this);
    n->touchMode_ = touchMode_;
    n->swallow_ = swallow_;
    return n;
}

void Layer::rebuildTouchListener()
{
    EventDispatcher* d = dispatcher();
    // The old listener goes first, so a change of mode never leaves two delivering the same touch.
    if (touchListener_) {
        if (d) d->removeEventListener(touchListener_.get());
        touchListener_.reset();
    }
    if (!touchWanted_ || !d) return;
    if (touchMode_ == TouchMode::OneByOne) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow_);
        l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        touchListener_ = l;
    } else {
        auto l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        l->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        l->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        l->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
        touchListener_ = l;
    }
    d->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void Layer::setTouchEnabled(bool on)
{
    // Comparing the listener too lets a repeated enable try again when the first came before the
    // engine.
    if (on == touchWanted_ && (touchListener_.get() != nullptr) == on) return;
    touchWanted_ = on;
    rebuildTouchListener();
}

void Layer::setTouchMode(TouchMode mode)
{
    if (mode == touchMode_) return;
    touchMode_ = mode;
    if (touchWanted_) rebuildTouchListener();
}

void Layer::setSwallowsTouches(bool on)
{
    swallow_ = on;
    // In all-at-once mode only swallow_ changes; the next one-by-one listener picks it up.
    if (touchListener_ && touchListener_->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(touchListener_.get())->setSwallowTouches(on);
}

void Layer::setKeyboardEnabled(bool on)
{
    EventDispatcher* d = dispatcher();
    if (!on) {
        if (keyListener_ && d) d->removeEventListener(keyListener_.get());
        keyListener_.reset();
        return;
    }
    // An existing listener is kept, so keys do not arrive twice. Without an engine the request is
    // not remembered, and the call must be repeated.
    if (keyListener_ || !d) return;
    auto l = EventListenerKeyboard::create();
    l->onKeyPressed = [this](KeyCode c, Event* e) { onKeyPressed(c, e); };
    l->onKeyReleased = [this](KeyCode c, Event* e) { onKeyReleased(c, e); };
    keyListener_ = l;
    d->addEventListenerWithSceneGraphPriority(keyListener_, this);
}

}  // namespace engine
