#include "engine/core/Action.h"

namespace engine {

namespace {
// Steps are floats; a float dt rounded down can leave the sum a hair short of the duration after
// exactly the right number of steps.
constexpr double kEndSlack = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target)
{
    target_ = target;
    aborted_ = false;
}

void Action::stop() { target_ = nullptr; }

bool Action::isAborted() const
{
    for (const Action* a = this; a; a = a->owner_)
        if (a->aborted_) return true;
    return false;
}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt)
{
    elapsed_ += dt > 0 ? dt : 0;
    float t = 1;
    if (duration_ > 0 && elapsed_ + kEndSlack < duration_) t = static_cast<float>(elapsed_ / duration_);
    if (t > 1) t = 1;
    update(t);
}

bool ActionInterval::isDone() const { return duration_ <= 0 || elapsed_ + kEndSlack >= duration_; }

void ActionInstant::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float)
{
    done_ = true;
    update(1);
}

}  // namespace engine
