#pragma once

// Delivers touches, keys and custom events to listeners.
//
// Order: fixed negative priorities (lowest first), then listeners bound to nodes, front-most first
// (the node drawn last: higher z, then later arrival; a parent is behind its children of z >= 0 and
// in front of those of z < 0), then fixed positive priorities. Listeners of one node keep the order
// they were added in.
//
// Pause rule: a listener bound to a node hears nothing while the node is off the running tree or it
// or an ancestor is invisible. It is removed when the node is destroyed; removing the node from its
// parent only pauses it.
//
// Touches one by one: began goes down the order until a listener claims it (returns true); a
// swallowing claimer stops it there. Moves, the end and the cancel go to the claimers only. Touches
// that no swallowing listener took then go to the all-at-once listeners.
//
// During a callback the listener and its node are held, so the callback may remove the node, its
// parent, or any listener; a listener removed during a dispatch hears nothing more of it.

#include <map>
#include <string>
#include <vector>

#include "engine/core/EventListener.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
    // Priority 0 is the scene-graph tier and is refused.
    void addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> fn);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();

    void dispatchCustomEvent(const std::string& name, void* data = nullptr);

    // Input, from the host or a test. Points are in world (design) space.
    void injectTouchBegan(int id, Vec2 p);
    void injectTouchMoved(int id, Vec2 p);
    void injectTouchEnded(int id, Vec2 p);
    void injectTouchCancelled(int id, Vec2 p);
    // Began and ended at one point.
    void click(Vec2 p, int id = 0);
    // Clicks the centre of a node's content rectangle; false when there is no node.
    bool clickNode(Node* node, int id = 0);
    void injectKey(KeyCode code, bool pressed);

    // Whether the listener would hear an event now (registered, enabled, node running and shown).
    bool isListenerActive(const EventListener* l) const;
    size_t listenerCount() const { return listeners_.size(); }

    // Called when a node dies: drops its listeners.
    void forget(Ref* node);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void add(RefPtr<EventListener> l);
    void unregister(EventListener* l);
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const;
    void dispatchTouch(Phase phase, int id, Vec2 p);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, RefPtr<Touch>> touches_;
    uint64_t nextOrder_ = 0;
};

}  // namespace engine
