/*
 * Keeps one flat list of listeners and delivers input and custom events to them. Each dispatch
 * asks ordered() for a sorted snapshot of the active listeners of one type and walks that copy, so
 * callbacks may add or remove listeners freely. Removal clears the registered flag, which the
 * loops check before each call to skip listeners dropped midway. Touches carry state between
 * calls: the touch map holds those in progress, and each one-by-one listener remembers the ids it
 * claimed. Node-bound listeners are dropped through forget() when their node dies.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/CoreLog.h"
#include "engine/core/Node.h"

namespace engine {

EventDispatcher::~EventDispatcher()
{
    // Other owners may keep a listener beyond the dispatcher, and it must not go on reporting
    // itself as registered.
    for (auto& l : listeners_) l->registered_ = false;
}

void EventDispatcher::add(RefPtr<EventListener> l)
{
    if (l->registered_) {
        coreLog("EventDispatcher: listener already added; create another listener for a second node");
        return;
    }
    l->registered_ = true;
    // The growing number breaks ties between listeners of equal rank, so they are called in the
    // order they were added.
    l->order_ = nextOrder_++;
    listeners_.push_back(std::move(l));
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node)
{
    if (!listener || !node) {
        coreLog("EventDispatcher: scene-graph listener needs a listener and a node");
        return;
    }
    listener->node_ = node;
    listener->nodeKey_ = node;
    listener->fixedPriority_ = 0;
    // This mark makes the engine's destroy hook call forget() for the node. Without it the
    // listener would be left with a dangling node pointer.
    node->addEngineLink(Ref::LinkListeners);
    add(std::move(listener));
}

void EventDispatcher::addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority)
{
    if (!listener) return;
    if (priority == 0) {
        coreLog("EventDispatcher: fixed priority 0 is the scene-graph tier; use a non-zero priority");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    add(std::move(listener));
}

// The returned pointer is not an owning one; the dispatcher's list keeps the listener alive until
// it is removed.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> fn)
{
    auto l = EventListenerCustom::create(name, std::move(fn));
    EventListenerCustom* raw = l.get();
    addEventListenerWithFixedPriority(std::move(l), 1);
    return raw;
}

// Leaves the list itself alone, so callers must also take the listener out of it. Clearing the
// flag is what silences a listener still present in a running dispatch's snapshot.
void EventDispatcher::unregister(EventListener* l)
{
    l->registered_ = false;
    l->node_ = nullptr;
    l->nodeKey_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const RefPtr<EventListener>& p) { return p.get() == listener; });
    if (it == listeners_.end()) return;
    // Keeps the listener alive past the erase, so whatever its callbacks captured is released when
    // the list is whole again.
    RefPtr<EventListener> hold = *it;
    unregister(hold.get());
    listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node) return;
    // After the swap this vector holds the old list, so dropped listeners are destroyed on return,
    // once the new list is in place.
    std::vector<RefPtr<EventListener>> keep;
    for (auto& l : listeners_) {
        if (l->node_ == node) unregister(l.get());
        else keep.push_back(l);
    }
    listeners_.swap(keep);
    if (recursive)
        for (auto& c : node->getChildren()) removeEventListenersForTarget(c.get(), true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name)
{
    std::vector<RefPtr<EventListener>> keep;
    for (auto& l : listeners_) {
        // The type test comes first because the cast is valid for custom listeners alone.
        if (l->getType() == EventListener::Type::Custom && static_cast<EventListenerCustom*>(l.get())->name_ == name)
            unregister(l.get());
        else
            keep.push_back(l);
    }
    listeners_.swap(keep);
}

void EventDispatcher::removeAllEventListeners()
{
    for (auto& l : listeners_) unregister(l.get());
    listeners_.clear();
}

void EventDispatcher::forget(Ref* node)
{
    std::vector<RefPtr<EventListener>> keep;
    for (auto& l : listeners_) {
        // The node is being destroyed here, so its address is compared with the stored key and
        // nothing is read through it.
        if (l->nodeKey_ == node) unregister(l.get());
        else keep.push_back(l);
    }
    listeners_.swap(keep);
}

bool EventDispatcher::isListenerActive(const EventListener* l) const
{
    if (!l || !l->registered_ || !l->enabled_) return false;
    // Fixed-priority listeners have no node and so never pause with the scene.
    if (!l->node_) return true;
    return l->node_->isRunning() && l->node_->isVisibleInTree();
}

namespace {
// Numbers every shown node of a tree in drawing order.
void numberInDrawOrder(const Node* n, int& counter, std::unordered_map<const Node*, int>& out)
{
    // Returning before the node is numbered leaves it and its whole subtree at the initial -1,
    // which ordered() takes as paused.
    if (!n->isVisible()) return;
    const auto& kids = n->getSortedChildren();
    size_t i = 0;
    // Children with negative z are drawn before their parent and get lower numbers. A parent with
    // children at z -1 and z 0 yields 0 for the first child, 1 for itself and 2 for the second.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(kids[i], counter, out);
    // The map holds just the nodes that have listeners, but every shown node advances the counter.
    auto it = out.find(n);
    if (it != out.end()) it->second = counter;
    ++counter;
    for (; i < kids.size(); ++i) numberInDrawOrder(kids[i], counter, out);
}
}  // namespace

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type) const
{
    std::vector<RefPtr<EventListener>> v;
    std::unordered_map<const Node*, int> drawIndex;
    std::vector<const Node*> roots;
    for (auto& l : listeners_) {
        if (l->getType() != type || !isListenerActive(l.get())) continue;
        v.push_back(l);
        if (l->node_) {
            drawIndex.emplace(l->node_, -1);
            const Node* r = l->node_;
            while (r->getParent()) r = r->getParent();
            // Each root is kept once, so a tree with many listeners is walked a single time.
            if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
        }
    }
    if (!roots.empty()) {
        int counter = 0;
        // The counter runs on from one root to the next, so nodes in different trees never share a
        // number.
        for (const Node* r : roots) numberInDrawOrder(r, counter, drawIndex);
    }
    // Tier 0 is negative priorities, 1 is node-bound and 2 is positive priorities. Listeners with
    // priorities 3 and -5 and one on a node are therefore called as -5, node, 3.
    auto tier = [](const EventListener* l) { return l->node_ ? 1 : l->fixedPriority_ < 0 ? 0 : 2; };
    std::stable_sort(v.begin(), v.end(), [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        int ta = tier(a.get()), tb = tier(b.get());
        if (ta != tb) return ta < tb;
        if (ta == 1) {
            int da = drawIndex[a->node_], db = drawIndex[b->node_];
            // The higher draw number was painted later and lies in front, so it comes first.
            if (da != db) return da > db;
        } else if (a->fixedPriority_ != b->fixedPriority_) {
            return a->fixedPriority_ < b->fixedPriority_;
        }
        return a->order_ < b->order_;
    });
    // Not reached by the walk (a hidden ancestor): paused.
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const RefPtr<EventListener>& l) { return l->node_ && drawIndex[l->node_] < 0; }),
            v.end());
    return v;
}

void EventDispatcher::dispatchTouch(Phase phase, int id, Vec2 p)
{
    RefPtr<Touch> touch;
    if (phase == Phase::Began) {
        if (touches_.count(id)) {
            coreLog("EventDispatcher: touch %d began twice; cancelling the first", id);
            // The nested call sends the cancel at the touch's last known place and erases its
            // entry, so the new touch starts with a fresh object and no old claims.
            dispatchTouch(Phase::Cancelled, id, touches_[id]->getLocation());
        }
        touch = make<Touch>();
        touches_[id] = touch;
    } else {
        auto it = touches_.find(id);
        if (it == touches_.end()) return;  // a move or end without a begin: nobody claimed it
        touch = it->second;
        // Erased before any callback runs, so a callback may begin a new touch with the same id.
        // The local reference keeps this one alive for the rest of the dispatch.
        if (phase == Phase::Ended || phase == Phase::Cancelled) touches_.erase(it);
    }
    touch->setTouchInfo(id, p);

    Event ev(Event::Type::Touch);
    bool swallowed = false;
    for (auto& l : ordered(EventListener::Type::TouchOneByOne)) {
        auto* one = static_cast<EventListenerTouchOneByOne*>(l.get());
        // An earlier callback in this loop may have removed the listener after the snapshot was
        // taken.
        if (!one->registered_) continue;
        // Holds the node through the callback, which may detach it and drop its last other
        // reference.
        RefPtr<Node> holdNode(one->node_);
        auto claimedIt = std::find(one->claimed_.begin(), one->claimed_.end(), id);
        bool claimed = claimedIt != one->claimed_.end();
        if (phase == Phase::Began) {
            if (one->onTouchBegan && one->onTouchBegan(touch.get(), &ev)) {
                claimed = true;
                // The callback may have removed its own listener, and a claim must not be stored
                // on one that is no longer registered. The touch still counts as claimed for
                // swallowing.
                if (one->registered_) one->claimed_.push_back(id);
            }
        } else if (claimed) {
            // The claim goes before the callback runs, because a nested dispatch or removal inside
            // it could change the claim list and invalidate the iterator.
            if (phase != Phase::Moved) one->claimed_.erase(claimedIt);
            auto& fn = phase == Phase::Moved ? one->onTouchMoved
                       : phase == Phase::Ended ? one->onTouchEnded
                                               : one->onTouchCancelled;
            if (fn) fn(touch.get(), &ev);
        }
        // This applies to every phase, so moves and the end of a swallowed touch stay hidden from
        // later listeners too, just as its beginning was.
        if (claimed && one->swallow_) {
            swallowed = true;
            break;
        }
        if (ev.isStopped()) break;
    }
    if (phase != Phase::Moved) {
        // A claimer that is paused now still lets go of an ended touch.
        if (phase != Phase::Began)
            for (auto& l : listeners_)
                if (l->getType() == EventListener::Type::TouchOneByOne) {
                    auto& c = static_cast<EventListenerTouchOneByOne*>(l.get())->claimed_;
                    c.erase(std::remove(c.begin(), c.end(), id), c.end());
                }
    }
    // A swallowed or stopped touch never reaches the all-at-once listeners.
    if (swallowed || ev.isStopped()) return;

    // Touches are injected one at a time, so the list passed on always has exactly one entry.
    std::vector<Touch*> touches{touch.get()};
    for (auto& l : ordered(EventListener::Type::TouchAllAtOnce)) {
        auto* all = static_cast<EventListenerTouchAllAtOnce*>(l.get());
        if (!all->registered_) continue;
        RefPtr<Node> holdNode(all->node_);
        auto& fn = phase == Phase::Began   ? all->onTouchesBegan
                   : phase == Phase::Moved ? all->onTouchesMoved
                   : phase == Phase::Ended ? all->onTouchesEnded
                                           : all->onTouchesCancelled;
        if (fn) fn(touches, &ev);
        if (ev.isStopped()) break;
    }
}

void EventDispatcher::injectTouchBegan(int id, Vec2 p) { dispatchTouch(Phase::Began, id, p); }
void EventDispatcher::injectTouchMoved(int id, Vec2 p) { dispatchTouch(Phase::Moved, id, p); }
void EventDispatcher::injectTouchEnded(int id, Vec2 p) { dispatchTouch(Phase::Ended, id, p); }
void EventDispatcher::injectTouchCancelled(int id, Vec2 p) { dispatchTouch(Phase::Cancelled, id, p); }

void EventDispatcher::click(Vec2 p, int id)
{
    injectTouchBegan(id, p);
    injectTouchEnded(id, p);
}

bool EventDispatcher::clickNode(Node* node, int id)
{
    if (!node) return false;
    Size s = node->getContentSize();
    // The point is taken in the node's own space and then converted: a 100 by 40 node is clicked
    // at its local (50, 20). Delivery follows the normal order, so a listener in front can take
    // the click instead.
    click(node->convertToWorldSpace({s.width / 2, s.height / 2}), id);
    return true;
}

void EventDispatcher::injectKey(KeyCode code, bool pressed)
{
    Event ev(Event::Type::Keyboard);
    // Keys have no claiming; each active listener hears them until one stops the event.
    for (auto& l : ordered(EventListener::Type::Keyboard)) {
        auto* k = static_cast<EventListenerKeyboard*>(l.get());
        if (!k->registered_) continue;
        RefPtr<Node> holdNode(k->node_);
        auto& fn = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (fn) fn(code, &ev);
        if (ev.isStopped()) break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* data)
{
    // The event lives on the stack, so listeners must not keep its pointer after returning. The
    // data pointer is passed through as it is.
    EventCustom ev(name, data);
    for (auto& l : ordered(EventListener::Type::Custom)) {
        auto* c = static_cast<EventListenerCustom*>(l.get());
        // The snapshot covers custom listeners of all names, so the name is matched here.
        if (!c->registered_ || c->name_ != name) continue;
        RefPtr<Node> holdNode(c->node_);
        if (c->fn_) c->fn_(&ev);
        if (ev.isStopped()) break;
    }
}

}  // namespace engine
