#pragma once

// Listeners. Bound to a node (scene-graph order) or given a fixed priority; see EventDispatcher for
// the order and the pause rule.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;
class EventDispatcher;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };
    Type getType() const { return type_; }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type t) : type_(t) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    Ref* nodeKey_ = nullptr;  // node_ as a Ref, taken while it was whole: forget() compares this
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    static RefPtr<EventListenerTouchOneByOne> create() { return make<EventListenerTouchOneByOne>(); }

    // Returning true claims the touch: this listener then gets its moves and its end.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener that claims a touch hides it from every listener after it.
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
    static RefPtr<EventListenerTouchAllAtOnce> create() { return make<EventListenerTouchAllAtOnce>(); }

    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    static RefPtr<EventListenerKeyboard> create() { return make<EventListenerKeyboard>(); }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventListenerCustom : public EventListener {
public:
    EventListenerCustom(std::string name, std::function<void(EventCustom*)> fn)
        : EventListener(Type::Custom), name_(std::move(name)), fn_(std::move(fn))
    {
    }
    static RefPtr<EventListenerCustom> create(std::string name, std::function<void(EventCustom*)> fn)
    {
        return make<EventListenerCustom>(std::move(name), std::move(fn));
    }
    const std::string& getEventName() const { return name_; }

private:
    friend class EventDispatcher;
    std::string name_;
    std::function<void(EventCustom*)> fn_;
};

}  // namespace engine
