#pragma once

// Named notifications with an optional object. Observers are registered per target and name; a
// target may observe a name once (registering again replaces the callback).
//
// A post calls the observers registered when it began, in order of registration, each with its
// target held. An observer removed during the post (by itself or another) is not called afterwards;
// one added during the post hears the next post.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    NotificationCenter() = default;
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    void addObserver(Ref* target, const std::string& name, Callback fn);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount() const;

    // Called when a target dies.
    void forget(Ref* target);

private:
    struct Observer : Ref {
        Ref* target = nullptr;
        std::string name;
        Callback fn;
        bool removed = false;
    };
    std::vector<RefPtr<Observer>> observers_;
};

}  // namespace engine
