/*
 * Arms, fires and removes timed calls through the engine scheduler. add stores an entry in the map
 * and schedules a callback that carries the entry's id alone; fire looks the id up again when the
 * scheduler calls. The removing methods first withdraw the scheduler's side with unschedule and
 * then erase the entry, so the map and the scheduler stay in step.
 */
#include "kit/util/TimeManager.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/Log.h"

TimeNode::~TimeNode()
{
    // By now the derived part is gone, so the pointer serves for comparison alone. A node that
    // outlives the manager skips the call.
    if (TimeManager::hasInstance()) TimeManager::Instance()->removeByTarget(this);
}

TimeManager::TimeManager() : anchor_(engine::RefPtr<engine::Ref>::adopt(new engine::Ref())) {}

TimeManager::~TimeManager() { removeAll(); }

int TimeManager::add(TimeNodeFun fn, TimeNode* target, std::function<void()> call, float seconds, bool repeat)
{
    engine::Engine* eng = engine::Engine::instance();
    if (!eng || !target || !fn) {
        engine::log("TimeManager::addCallFun: %s; nothing armed", !eng ? "no engine" : "no target");
        return -1;
    }
    if (engine_ != eng) {
        // A new engine (a test, a restart): entries of the old one can never fire.
        entries_.clear();
        engine_ = eng;
    }
    // Must come before the new entry is stored, or it would remove that one too.
    removeByFun(fn, target);
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;

    const int id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;  // after two billion timers, ids wrap instead of going negative
    entries_[id] = Entry{fn, target, std::make_shared<const std::function<void()>>(std::move(call)), repeat};
    auto cb = [this, id](float) { fire(id); };
    auto& s = eng->scheduler();
    if (repeat) s.schedule(anchor_.get(), keyOf(id), cb, seconds);
    else s.scheduleOnce(anchor_.get(), keyOf(id), cb, seconds);
    return id;
}

void TimeManager::fire(int id)
{
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // A copy: the callback may remove its own entry, or (one-shot) arm the same operation again,
    // and a one-shot entry is gone before its call.
    const auto call = it->second.call;
    // Erased before the call, so a one-shot timer is no longer pending inside its own callback.
    if (!it->second.repeat) entries_.erase(it);
    (*call)();
}

void TimeManager::unschedule(int id)
{
    // After an engine change there is nothing to withdraw from the new scheduler.
    if (engine_ && engine::Engine::instance() == engine_)
        engine_->scheduler().unschedule(anchor_.get(), keyOf(id));
}

void TimeManager::removeByFun(TimeNodeFun fn, TimeNode* target)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.fn == fn && it->second.target == target) {
            unschedule(it->first);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TimeManager::removeById(int id)
{
    const auto it = entries_.find(id);
    // Unknown ids, 0 and -1 included, do nothing.
    if (it == entries_.end()) return;
    unschedule(id);
    entries_.erase(it);
}

void TimeManager::removeByTarget(TimeNode* target)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.target == target) {
            unschedule(it->first);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TimeManager::removeAll()
{
    for (const auto& [id, e] : entries_) unschedule(id);
    entries_.clear();
}
