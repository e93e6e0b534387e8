/*
 * Runs per-frame updates and keyed timers out of two vectors, all from update(). Cancelling or
 * replacing an entry only marks it dead, and the cancelling methods erase dead entries at once
 * only outside a step, so the loops in update() never have entries shift under them. Entries added
 * during a step go on the end, past the count each loop may have taken, and are marked fresh; the
 * next step clears the mark and sorts new updates into place.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>

namespace engine {

namespace {
// Rounding a float interval and float steps to nanoseconds can leave a few ns short of the
// interval after exactly the right number of steps; this slack absorbs that and nothing more.
constexpr int64_t kSlackNs = 1000;

// The negated test sends NaN to 0 along with zero and negative times.
int64_t toNs(float seconds)
{
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(std::llround(static_cast<double>(seconds) * 1e9));
}
}  // namespace

Scheduler::~Scheduler() = default;

// Finds live entries only, so a key cancelled during a step can be scheduled again at once. The
// result is not owned and compact() may free it.
Scheduler::Entry* Scheduler::find(Ref* target, const std::string& key, bool isUpdate) const
{
    const auto& list = isUpdate ? updates_ : timers_;
    for (const auto& e : list)
        if (!e->dead && e->target == target && (isUpdate || e->key == key)) return e.get();
    return nullptr;
}

// Linking the target makes its destructor report to the destroy hook. Sorting is left to the next
// update(), as a loop may be walking updates_ now.
void Scheduler::add(RefPtr<Entry> e)
{
    if (e->target) e->target->addEngineLink(Ref::LinkScheduler);
    e->order = nextOrder_++;
    e->fresh = stepping_ > 0;
    if (e->isUpdate) {
        updates_.push_back(std::move(e));
        updatesDirty_ = true;
    } else {
        timers_.push_back(std::move(e));
    }
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback fn, float interval, unsigned repeat,
                         float delay, bool paused)
{
    if (Entry* old = find(target, key, false)) {
        // Marked, not erased: this may be the timer whose callback is running.
        old->dead = true;
        needsCompact_ = true;
    }
    auto e = make<Entry>();
    e->target = target;
    e->key = key;
    e->fn = std::move(fn);
    e->intervalNs = toNs(interval);
    e->delayNs = toNs(delay);
    // Without a delay the first fire comes after one full interval, not at once.
    e->useDelay = e->delayNs > 0;
    e->forever = repeat == kRepeatForever;
    // With repeat 2 the fires find 2, 1 and 0 here; the one that finds 0 is the last, three in
    // all.
    e->remaining = repeat;
    e->paused = paused;
    add(std::move(e));
}

void Scheduler::scheduleOnce(Ref* target, const std::string& key, Callback fn, float delay, bool paused)
{
    // With no delay either, the zero interval makes it fire on the next step.
    schedule(target, key, std::move(fn), 0, 0, delay, paused);
}

void Scheduler::unschedule(Ref* target, const std::string& key)
{
    if (Entry* e = find(target, key, false)) {
        e->dead = true;
        needsCompact_ = true;
    }
    if (!stepping_) compact();
}

bool Scheduler::isScheduled(Ref* target, const std::string& key) const { return find(target, key, false); }

void Scheduler::scheduleUpdate(Ref* target, int priority, Callback fn, bool paused)
{
    if (Entry* old = find(target, {}, true)) {
        old->dead = true;
        needsCompact_ = true;
    }
    auto e = make<Entry>();
    e->target = target;
    e->fn = std::move(fn);
    e->isUpdate = true;
    e->priority = priority;
    e->paused = paused;
    add(std::move(e));
}

void Scheduler::unscheduleUpdate(Ref* target)
{
    if (Entry* e = find(target, {}, true)) {
        e->dead = true;
        needsCompact_ = true;
    }
    if (!stepping_) compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target)
{
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list)
            if (e->target == target) e->dead = true;
    needsCompact_ = true;
    if (!stepping_) compact();
}

void Scheduler::unscheduleAll()
{
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list) e->dead = true;
    needsCompact_ = true;
    if (!stepping_) compact();
}

void Scheduler::forget(Ref* target)
{
    // The target is being destroyed: no callback may see it again, and no RefPtr may be taken to it.
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list)
            if (e->target == target) {
                e->dead = true;
                // The dead entry can outlast its target until the step ends.
                e->target = nullptr;
            }
    needsCompact_ = true;
    if (!stepping_) compact();
}

// Elapsed time is kept, so a resumed timer carries on where it stopped. A pause made during a step
// also stops entries not yet reached.
void Scheduler::pauseTarget(Ref* target)
{
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list)
            if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target)
{
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list)
            if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const
{
    bool any = false;
    for (auto* list : {&updates_, &timers_})
        for (auto& e : *list)
            if (!e->dead && e->target == target) {
                if (!e->paused) return false;
                any = true;
            }
    return any;
}

size_t Scheduler::timerCount() const
{
    size_t n = 0;
    for (auto& e : timers_) n += !e->dead;
    return n;
}

double Scheduler::secondsUntilDue() const
{
    int64_t best = INT64_MAX;
    for (const auto& e : updates_)
        if (!e->dead && !e->paused) return 0;
    for (const auto& e : timers_) {
        if (e->dead || e->paused) continue;
        // A fresh timer counts from the next step; an every-step one is due at once.
        const int64_t wait = e->useDelay ? e->delayNs - e->elapsedNs : e->intervalNs - e->elapsedNs;
        if (e->intervalNs == 0 && !e->useDelay) return 0;
        // update() fires up to the slack early, so the wait is shortened to match: 1 s with 0.25 s
        // elapsed gives 0.749999 s.
        best = std::min(best, std::max<int64_t>(0, wait - kSlackNs));
    }
    return best == INT64_MAX ? std::numeric_limits<double>::infinity() : double(best) / 1e9;
}

void Scheduler::compact()
{
    if (!needsCompact_) return;
    auto deadPred = [](const RefPtr<Entry>& e) { return e->dead; };
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), deadPred), updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), deadPred), timers_.end());
    needsCompact_ = false;
}

void Scheduler::sortUpdates()
{
    if (!updatesDirty_) return;
    // std::sort is not stable, so order settles equal priorities.
    std::sort(updates_.begin(), updates_.end(), [](const RefPtr<Entry>& a, const RefPtr<Entry>& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    updatesDirty_ = false;
}

void Scheduler::update(float dt)
{
    const int64_t dtNs = toNs(dt);
    compact();
    sortUpdates();
    ++stepping_;

    for (auto& e : updates_) e->fresh = false;
    for (auto& e : timers_) e->fresh = false;

    // Index loops: callbacks may append (reallocating the vector); each entry is held while it runs.
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        // Stays valid if the vector reallocates, which moves only the RefPtrs.
        Entry* e = updates_[i].get();
        if (e->dead || e->paused || e->fresh) continue;
        RefPtr<Entry> hold(e);
        RefPtr<Ref> target(e->target);
        e->fn(dt);
    }

    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        Entry* e = timers_[i].get();
        if (e->dead || e->paused || e->fresh) continue;
        RefPtr<Entry> hold(e);
        RefPtr<Ref> target(e->target);
        e->elapsedNs += dtNs;
        if (e->useDelay) {
            if (e->elapsedNs + kSlackNs < e->delayNs) continue;
            // The rest counts towards the interval: a 1 s step over a 0.5 s delay and a 0.25 s
            // interval can fire three times.
            e->elapsedNs -= e->delayNs;
            e->useDelay = false;
            bool last = !e->forever && e->remaining == 0;
            // Set before the callback, which then sees its key as free and may schedule it again.
            if (last) e->dead = true;
            else if (!e->forever) --e->remaining;
            e->fn(static_cast<float>(e->delayNs / 1e9));
            if (last) continue;
        }
        if (e->intervalNs == 0) {
            if (e->dead) continue;
            // Every step; a timer that has just spent its delay waits for the next step.
            if (e->elapsedNs < dtNs) continue;
            bool last = !e->forever && e->remaining == 0;
            if (last) e->dead = true;
            else if (!e->forever) --e->remaining;
            e->elapsedNs = 0;
            e->fn(dt);
            continue;
        }
        // Checked again before each fire, as the callback may cancel or pause the timer. Three
        // steps of 0.1f make 300000003 ns, 9 short of 0.3f; the slack lets it fire, and the -9
        // left over is carried on, so no drift builds up.
        while (!e->dead && !e->paused && e->elapsedNs + kSlackNs >= e->intervalNs) {
            e->elapsedNs -= e->intervalNs;
            bool last = !e->forever && e->remaining == 0;
            if (last) e->dead = true;
            else if (!e->forever) --e->remaining;
            e->fn(static_cast<float>(e->intervalNs / 1e9));
        }
    }

    --stepping_;
    // A last fire sets dead without needsCompact_, and compact() would return early.
    for (auto& e : timers_)
        if (e->dead) needsCompact_ = true;
    compact();
}

}  // namespace engine
