/*
 * Runs an inner action on a bent timeline. The wrapper copies the inner action's duration, starts
 * and stops it alongside itself, and turns each progress value into a curved one through easeAt()
 * before handing it on. The curves below are pure functions of progress, and their raw end values
 * may miss 0 or 1 because easeAt() pins both ends.
 */
#include "engine/core/EaseActions.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
}

ActionEase::ActionEase(RefPtr<ActionInterval> inner) : ActionInterval(inner ? inner->getDuration() : 0)
{
    inner_ = ownedCopy(inner, this);
}

// Copies own a clone of the inner action (used by clone()).
ActionEase::ActionEase(const ActionEase& o) : ActionInterval(o.duration_)
{
    tag_ = o.tag_;
    if (o.inner_) {
        // Sharing the inner action would let two wrappers drive one running state.
        inner_ = RefPtr<ActionInterval>(static_cast<ActionInterval*>(o.inner_->clone().get()));
        inner_->setOwner(this);
    }
}

void ActionEase::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}

void ActionEase::update(float t)
{
    if (inner_) inner_->update(easeAt(t));
}

void ActionEase::stop()
{
    // An inner action without a target was never started or has already stopped, so it is skipped.
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

float EaseSineIn::ease(float t) const { return 1 - std::cos(t * kPi / 2); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }
// Raw ends are about -0.00002 at t = 0 and 0.999 at t = 1.
float EaseExponentialIn::ease(float t) const { return std::pow(2.0f, 10 * (t - 1)) - 0.001f; }
float EaseExponentialOut::ease(float t) const { return 1 - std::pow(2.0f, -10 * t); }

float EaseBounceOut::ease(float t) const
{
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float EaseElasticOut::ease(float t) const
{
    // A quarter-period shift puts the sine at -1 when t = 0, so the formula starts at 0.
    float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period_) + 1;
}

float EaseInOut::ease(float t) const
{
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2 - t, rate_);
}

}  // namespace engine
