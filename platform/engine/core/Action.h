#pragma once

// Action bases. An action is started on a target by the action manager and stepped once per
// engine step until it is done.
//
// Timing rule: an action run between two steps is advanced by the full dt of every following step,
// so a 1.0 s action run before sixty steps of 1/60 s ends on the sixtieth, and its last update is
// exactly 1.0 (the end state is set, not approximated).
//
// A composite (sequence, spawn, repeat, ease) owns its children: an action that already belongs to
// another composite, or is already running, is cloned instead of shared.

#include <functional>

#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual RefPtr<Action> clone() const = 0;
    virtual void startWithTarget(Node* target);
    // Ends the action where it is; called once when it finishes or is stopped.
    virtual void stop();
    virtual void step(float dt) = 0;
    // t in [0, 1]: the fraction of the duration that has passed (after easing).
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Marks the action as stopped from outside while it may be inside its own step; composites check
    // it between children so that a callback that stops its node's actions ends the sequence there.
    void abort() { aborted_ = true; }
    bool isAborted() const;
    Action* getOwner() const { return owner_; }
    void setOwner(Action* owner) { owner_ = owner; }

protected:
    // Clone by copy construction, then drop what belongs to the running copy.
    template <class T>
    static RefPtr<Action> cloneByCopy(const T& self)
    {
        auto c = RefPtr<T>::adopt(new T(self));
        c->target_ = nullptr;
        c->owner_ = nullptr;
        c->aborted_ = false;
        return c;
    }

    Node* target_ = nullptr;
    Action* owner_ = nullptr;
    int tag_ = kInvalidTag;
    bool aborted_ = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0;
};

// Takes exactly its duration; update(t) gets the fraction of it that has passed.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) { duration_ = duration > 0 ? duration : 0; }
    double elapsed_ = 0;
};

// Happens at once, on the first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

// Gives a composite its own copy of an action when the given one is already taken.
template <class T>
RefPtr<T> ownedCopy(const RefPtr<T>& a, Action* owner)
{
    if (!a) return a;
    RefPtr<T> r = a;
    if (a->getOwner() || a->getTarget()) r = RefPtr<T>(static_cast<T*>(a->clone().get()));
    r->setOwner(owner);
    return r;
}

}  // namespace engine
