#include "engine/core/ActionManager.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

ActionManager::~ActionManager() = default;

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused)
{
    if (!action || !target) return;
    target->addEngineLink(Ref::LinkActions);
    action->startWithTarget(target);
    entries_.push_back({target, target, std::move(action), paused, false});
}

void ActionManager::kill(Entry& e)
{
    if (e.dead) return;
    e.dead = true;
    needsCompact_ = true;
    // Keep the action alive through stop(): the entry may be all that holds it.
    RefPtr<Action> a = e.action;
    a->abort();
    a->stop();
}

void ActionManager::removeAction(Action* action)
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].action.get() == action) kill(entries_[i]);
    if (!stepping_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    // Index loop: stop() may run code that adds actions.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].target == target) kill(entries_[i]);
    if (!stepping_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.dead && e.target == target && e.action->getTag() == tag) {
            kill(e);
            break;
        }
    }
    if (!stepping_) compact();
}

void ActionManager::removeAllActions()
{
    for (size_t i = 0; i < entries_.size(); ++i) kill(entries_[i]);
    if (!stepping_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    for (auto& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    size_t n = 0;
    for (auto& e : entries_) n += !e.dead && e.target == target;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t n = 0;
    for (auto& e : entries_) n += !e.dead;
    return n;
}

void ActionManager::pauseTarget(Node* target)
{
    for (auto& e : entries_)
        if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    for (auto& e : entries_)
        if (e.target == target) e.paused = false;
}

void ActionManager::forget(Ref* target)
{
    for (auto& e : entries_)
        if (e.key == target) {
            e.dead = true;
            e.target = nullptr;
            e.key = nullptr;
            e.action->abort();
            needsCompact_ = true;
        }
    if (!stepping_) compact();
}

void ActionManager::compact()
{
    // Releasing an action may release the last hold on a node (a callback's capture, say), whose
    // death marks its own entries dead and compacts again: the dead entries leave the vector first
    // and are released once it is whole, and a compaction asked for meanwhile runs after.
    while (needsCompact_ && !compacting_) {
        std::vector<Entry> dead;
        auto live = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
        dead.assign(std::make_move_iterator(live), std::make_move_iterator(entries_.end()));
        entries_.erase(live, entries_.end());
        needsCompact_ = false;
        compacting_ = true;
        dead.clear();
        compacting_ = false;
    }
}

bool ActionManager::hasUnpausedActions() const
{
    for (const Entry& e : entries_)
        if (!e.dead && !e.paused) return true;
    return false;
}

void ActionManager::update(float dt)
{
    compact();
    ++stepping_;
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        if (entries_[i].dead || entries_[i].paused) continue;
        RefPtr<Node> target(entries_[i].target);
        RefPtr<Action> action = entries_[i].action;
        action->step(dt);
        // The vector may have grown (and moved) inside step; look the entry up again by index.
        Entry& e = entries_[i];
        if (!e.dead && action->isDone()) {
            e.dead = true;
            needsCompact_ = true;
            action->stop();
        }
    }
    --stepping_;
    compact();
}

}  // namespace engine
