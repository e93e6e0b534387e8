/*
 * Delivers named notifications to registered callbacks, in order of registration. Posting works on
 * a snapshot, so callbacks may add or remove observers meanwhile; the removed flag on each shared
 * Observer tells a running post to skip those dropped since it began.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserver(Ref* target, const std::string& name, Callback fn)
{
    // One callback per target and name: registering again replaces the old one and moves it to the
    // end of the order. This holds for a null target too.
    removeObserver(target, name);
    auto o = make<Observer>();
    o->target = target;
    o->name = name;
    o->fn = std::move(fn);
    if (target) target->addEngineLink(Ref::LinkObservers);
    observers_.push_back(std::move(o));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name)
{
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const RefPtr<Observer>& o) {
                                        if (o->target != target || o->name != name) return false;
                                        o->removed = true;
                                        return true;
                                    }),
                     observers_.end());
}

// The target is only compared by address, never dereferenced.
void NotificationCenter::removeAllObservers(Ref* target)
{
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const RefPtr<Observer>& o) {
                                        if (o->target != target) return false;
                                        o->removed = true;
                                        return true;
                                    }),
                     observers_.end());
}

void NotificationCenter::forget(Ref* target) { removeAllObservers(target); }

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    std::vector<RefPtr<Observer>> calls;
    for (auto& o : observers_)
        if (o->name == name) calls.push_back(o);
    RefPtr<Ref> holdObject(object);
    for (auto& o : calls) {
        if (o->removed) continue;
        // A callback may release its own target; this keeps the target alive until the call
        // returns.
        RefPtr<Ref> holdTarget(o->target);
        o->fn(object);
    }
}

size_t NotificationCenter::observerCount() const { return observers_.size(); }

}  // namespace engine
