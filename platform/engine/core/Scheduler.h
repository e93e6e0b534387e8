#pragma once

// Keyed timers and per-frame updates, advanced only by Engine::step(dt).
//
// Time is counted in whole nanoseconds so that stepped time adds up exactly: sixty steps of 1/60 s
// make one second and fire a 1.0 s timer once, on the sixtieth step, however long the run. A timer
// fires once per whole interval that has passed, so one long step can fire it several times.
//
// Order within a step: per-frame updates by priority (lower first, then order of scheduling), then
// keyed timers in order of scheduling. Anything scheduled during a step starts counting on the next
// one. Unscheduling or rescheduling a key from inside its own callback is safe: the old timer does
// not fire again, the new one starts from zero.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Fires after `delay`, then every `interval` (0 = every step), 1 + repeat times in all.
    // The target (may be null) is held for the length of each callback. A key already scheduled
    // for the target is replaced.
    void schedule(Ref* target, const std::string& key, Callback fn, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    void scheduleOnce(Ref* target, const std::string& key, Callback fn, float delay, bool paused = false);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(Ref* target, const std::string& key) const;

    // One per-frame update per target; scheduling again replaces it (and its priority).
    void scheduleUpdate(Ref* target, int priority, Callback fn, bool paused = false);
    void unscheduleUpdate(Ref* target);

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    // True when the target has entries and all of them are paused.
    bool isTargetPaused(Ref* target) const;

    void update(float dt);

    // Called when a target dies: drops its entries without calling anything.
    void forget(Ref* target);

    size_t timerCount() const;
    // Seconds until a step would run something: 0 with a per-frame update or a timer due now,
    // infinity with nothing scheduled (paused entries wait for a resume, which comes from a step).
    double secondsUntilDue() const;

private:
    struct Entry : Ref {
        Ref* target = nullptr;
        std::string key;
        Callback fn;
        int64_t intervalNs = 0;
        int64_t delayNs = 0;
        int64_t elapsedNs = 0;
        unsigned remaining = 0;  // fires left after the next one; kRepeatForever = endless
        bool forever = true;
        bool useDelay = false;
        bool paused = false;
        bool dead = false;
        bool isUpdate = false;
        bool fresh = true;  // scheduled during this step: waits for the next one
        int priority = 0;
        uint64_t order = 0;
    };

    Entry* find(Ref* target, const std::string& key, bool isUpdate) const;
    void add(RefPtr<Entry> e);
    void compact();
    void sortUpdates();

    std::vector<RefPtr<Entry>> updates_;  // sorted by (priority, order)
    std::vector<RefPtr<Entry>> timers_;
    uint64_t nextOrder_ = 0;
    bool updatesDirty_ = false;
    bool needsCompact_ = false;
    int stepping_ = 0;
};

}  // namespace engine
