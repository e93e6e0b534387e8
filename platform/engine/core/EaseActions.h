/*
 * Lets any interval action be played with a different pace without changing that action. A
 * subclass supplies ease(), and the base class forwards start, progress and stop to the wrapped
 * action, calling ease() strictly between the end points. Each wrapper holds its own inner action,
 * and clone() goes through the copy constructor, which clones that inner action as well.
 */
#pragma once

// Easings: wrap an interval action and reshape its time. Every curve starts at exactly 0 and ends at
// exactly 1, whatever its formula gives there, so an eased action still ends on its end state.

#include "engine/core/IntervalActions.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* t) override;
    // The inner action may receive values outside 0 to 1, since a curve can overshoot:
    // EaseElasticOut with period 0.3 gives about 1.35 at t = 0.15.
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

    // The curve with its end points pinned.
    float easeAt(float t) const { return t <= 0 ? 0 : t >= 1 ? 1 : ease(t); }

protected:
    // A null inner action is accepted: the duration becomes 0 and start, update and stop skip the
    // forwarding.
    explicit ActionEase(RefPtr<ActionInterval> inner);
    ActionEase(const ActionEase& o);
    virtual float ease(float t) const = 0;

    RefPtr<ActionInterval> inner_;
};

// Generates a curve without parameters; its ease() body must be defined in the source file. Curves
// that store a parameter are written out as classes below.
#define QX_EASE(Name)                                                                     \
    class Name : public ActionEase {                                                      \
    public:                                                                               \
        explicit Name(RefPtr<ActionInterval> inner) : ActionEase(std::move(inner)) {}     \
        static RefPtr<Name> create(RefPtr<ActionInterval> inner) { return make<Name>(std::move(inner)); } \
        RefPtr<Action> clone() const override { return cloneByCopy(*this); }              \
                                                                                          \
    protected:                                                                            \
        float ease(float t) const override;                                               \
    };

QX_EASE(EaseSineIn)
QX_EASE(EaseSineOut)
QX_EASE(EaseSineInOut)
QX_EASE(EaseExponentialIn)
QX_EASE(EaseExponentialOut)
QX_EASE(EaseBounceOut)
#undef QX_EASE

class EaseElasticOut : public ActionEase {
public:
    // A period of zero or less falls back to 0.3, because ease() divides by it.
    explicit EaseElasticOut(RefPtr<ActionInterval> inner, float period = 0.3f)
        : ActionEase(std::move(inner)), period_(period > 0 ? period : 0.3f)
    {
    }
    static RefPtr<EaseElasticOut> create(RefPtr<ActionInterval> inner, float period = 0.3f)
    {
        return make<EaseElasticOut>(std::move(inner), period);
    }
    RefPtr<Action> clone() const override { return cloneByCopy(*this); }

protected:
    float ease(float t) const override;

private:
    float period_;
};

// Power curve of `rate`, slow at both ends.
class EaseInOut : public ActionEase {
public:
    // A rate of 1 leaves time unchanged, and a larger one flattens both ends further.
    EaseInOut(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    static RefPtr<EaseInOut> create(RefPtr<ActionInterval> inner, float rate)
    {
        return make<EaseInOut>(std::move(inner), rate);
    }
    RefPtr<Action> clone() const override { return cloneByCopy(*this); }

protected:
    float ease(float t) const override;

private:
    float rate_;
};

}  // namespace engine
