#pragma once

// Runs actions on nodes. Each step, every action that was running when the step began advances once;
// the node and the action are held for the length of that step, so an action (or a callback inside
// it) may remove its own node, its parent, or stop every action of the node.

#include <cstddef>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    // An action that is not paused: the next step moves something.
    bool hasUnpausedActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

    // Called when a target dies: its actions are dropped without being stopped (stop may touch it).
    void forget(Ref* target);

private:
    struct Entry {
        Node* target = nullptr;
        Ref* key = nullptr;  // the target as a Ref, taken while it was whole: forget() compares this
        RefPtr<Action> action;
        bool paused = false;
        bool dead = false;
    };
    void kill(Entry& e);
    void compact();

    std::vector<Entry> entries_;
    bool needsCompact_ = false;
    bool compacting_ = false;
    int stepping_ = 0;
};

}  // namespace engine
