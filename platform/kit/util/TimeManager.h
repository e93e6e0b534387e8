#pragma once

// Delayed and repeating calls of member operations, driven by the engine scheduler (so a test's
// manual clock drives them exactly). An entry is identified by its id and by its (operation, object)
// pair; arming the same pair again replaces the pending one, as the game tables expect of timers
// "keyed by the member function they call".
//
// Ids start at 1, so 0 and -1 (what callers store for "none") never name a timer. Removing an entry
// from inside its own callback, or removing another one, is safe. Engine thread only.

#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "kit/KdSingleton.h"
#include "kit/util/TimeNode.h"

namespace engine {
class Engine;
}

class TimeManager : public KdSingleton<TimeManager> {
public:
    TimeManager();
    ~TimeManager();

    // Calls (target->*fn)() after `seconds`, and again every `seconds` when `repeat` is set, until
    // removed. Returns the id, or -1 (with a log line) without an engine or a target.
    template <class T>
        requires std::derived_from<T, TimeNode>
    int addCallFun(void (T::*fn)(), T* target, float seconds, bool repeat)
    {
        // The call goes through the object's own type: calling a converted member pointer through
        // the TimeNode base would need the dynamic type checked by hand. The converted pointer is
        // kept only to compare entries.
        if (!fn || !target) return add(nullptr, nullptr, {}, seconds, repeat);
        return add(static_cast<TimeNodeFun>(fn), target, [target, fn] { (target->*fn)(); }, seconds,
                   repeat);
    }

    void removeByFun(TimeNodeFun fn, TimeNode* target);
    template <class T>
        requires std::derived_from<T, TimeNode>
    void removeByFun(void (T::*fn)(), T* target)
    {
        removeByFun(static_cast<TimeNodeFun>(fn), target);
    }
    void removeById(int id);
    void removeByTarget(TimeNode* target);
    void removeAll();

    bool isPending(int id) const { return entries_.count(id) != 0; }
    size_t pendingCount() const { return entries_.size(); }

private:
    struct Entry {
        TimeNodeFun fn;
        TimeNode* target;
        std::shared_ptr<const std::function<void()>> call;  // shared: firing copies no closure
        bool repeat;
    };

    int add(TimeNodeFun fn, TimeNode* target, std::function<void()> call, float seconds, bool repeat);

    static std::string keyOf(int id) { return "TimeManager#" + std::to_string(id); }
    void fire(int id);
    void unschedule(int id);

    engine::RefPtr<engine::Ref> anchor_;  // the scheduler's target for every entry
    engine::Engine* engine_ = nullptr;    // the engine the entries were scheduled on
    std::map<int, Entry> entries_;
    int nextId_ = 1;
};
