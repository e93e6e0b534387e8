#pragma once

// Actions that happen at once: call a function, show, hide, toggle, remove the node, place it.

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/core/IntervalActions.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static RefPtr<CallFunc> create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
    QX_ACTION_CLONE(CallFunc)
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// The same, handed the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn) { return make<CallFuncN>(std::move(fn)); }
    QX_ACTION_CLONE(CallFuncN)
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create() { return make<Show>(); }
    QX_ACTION_CLONE(Show)
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create() { return make<Hide>(); }
    QX_ACTION_CLONE(Hide)
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create() { return make<ToggleVisibility>(); }
    QX_ACTION_CLONE(ToggleVisibility)
    void update(float t) override;
};

// Removes the node from its parent; with cleanup its other actions and schedules stop too.
class RemoveSelf : public ActionInstant {
public:
    explicit RemoveSelf(bool cleanup = true) : cleanup_(cleanup) {}
    static RefPtr<RemoveSelf> create(bool cleanup = true) { return make<RemoveSelf>(cleanup); }
    QX_ACTION_CLONE(RemoveSelf)
    void update(float t) override;

private:
    bool cleanup_;
};

class Place : public ActionInstant {
public:
    explicit Place(Vec2 p) : pos_(p) {}
    static RefPtr<Place> create(Vec2 p) { return make<Place>(p); }
    QX_ACTION_CLONE(Place)
    void update(float t) override;

private:
    Vec2 pos_;
};

}  // namespace engine
