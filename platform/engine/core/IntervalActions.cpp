/*
 * Turns progress from 0 to 1 into changes on a node. Starting an action reads the node's current
 * state and, where needed, works out the end from it, so a start must come before any update;
 * update then blends between the two. Sequence, Spawn and Repeat take their children through the
 * same start, update and stop cycle, converting their own progress into each child's, while
 * RepeatForever passes on raw time through step. A child's update can end the whole run, so the
 * composites test isAborted before they go on.
 */
#include "engine/core/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {
// Absorbs rounding when progress is turned back into seconds or rounds: a child whose end lies a
// hair after the current time still finishes in this update.
constexpr double kEndSlack = 1e-6;

float lerp(float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return t >= 1 ? b : a + (b - a) * t; }
uint8_t lerpByte(int a, int b, float t)
{
    if (t >= 1) return static_cast<uint8_t>(b);
    // Signed ints let the difference go negative: from 200 to 50 at t 0.5 gives 200 - 75 = 125.
    float v = static_cast<float>(a) + static_cast<float>(b - a) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
// Takes an int so that a sum past the byte range is cut off, not wrapped: 250 + 20 gives 255, not
// 14.
uint8_t clampByte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

void MoveTo::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
}
void MoveTo::update(float t)
{
    if (target_) target_->setPosition(lerp(from_, to_, t));
}
void MoveBy::startWithTarget(Node* t)
{
    MoveTo::startWithTarget(t);
    // Worked out afresh at every start, so a repeated move goes on from where the node now is:
    // with x 10 and a delta of 5, the first round ends at 15 and the second at 20.
    to_ = from_ + delta_;
}

void ScaleTo::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    fromX_ = t->getScaleX();
    fromY_ = t->getScaleY();
}
void ScaleTo::update(float t)
{
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}
void ScaleBy::startWithTarget(Node* t)
{
    ScaleTo::startWithTarget(t);
    // The end is a product, not a sum: a node at scale 2 with a factor of 1.5 ends at 3, and a
    // scale of 0 stays 0.
    toX_ = fromX_ * byX_;
    toY_ = fromY_ * byY_;
}

void RotateTo::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    // Drops whole turns the node has already made, so 725 counts as 5 and a target of 90 needs a
    // turn of 85.
    from_ = std::fmod(t->getRotation(), 360.0f);
    diff_ = dst_ - from_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t)
{
    if (target_) target_->setRotation(t >= 1 ? dst_ : from_ + diff_ * t);
}
void RotateBy::startWithTarget(Node* t)
{
    // Goes past RotateTo's start on purpose: its short-way folding would shrink large turns, while
    // a delta of 720 must spin twice.
    ActionInterval::startWithTarget(t);
    from_ = t->getRotation();
    diff_ = delta_;
    dst_ = from_ + delta_;
}

void FadeTo::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}
void FadeTo::update(float t)
{
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

void TintTo::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    from_ = t->getColor();
}
void TintTo::update(float t)
{
    if (target_)
        target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}
void TintBy::startWithTarget(Node* t)
{
    TintTo::startWithTarget(t);
    // The end is clamped before blending, so the change is spread over the full duration: 200 plus
    // 100 aims for 255 and passes 228 halfway, instead of reaching the limit early.
    to_ = {clampByte(from_.r + dr_), clampByte(from_.g + dg_), clampByte(from_.b + db_)};
}

void Blink::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    original_ = t->isVisible();
}
void Blink::update(float t)
{
    if (!target_) return;
    if (t >= 1) {
        target_->setVisible(original_);
        return;
    }
    // Each blink inverts the visibility for the first half of its slice and restores it for the
    // second. With times_ 2 a slice is 0.5: inverted up to 0.25, original up to 0.5, then the same
    // again.
    float slice = 1.0f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2 ? original_ : !original_);
}
void Blink::stop()
{
    // A stop partway may fall in an inverted half, so the original visibility is put back here as
    // well.
    if (target_) target_->setVisible(original_);
    ActionInterval::stop();
}

void JumpBy::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
}
void JumpBy::update(float t)
{
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(from_ + delta_);
        return;
    }
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // The parabola is 0 at both ends of a hop and peaks at height_ in the middle: with two jumps,
    // t 0.25 gives frac 0.5 and 4 * 0.5 * 0.5 = 1 times the height. The steady rise of delta_.y is
    // added on top.
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    target_->setPosition(from_ + Vec2(delta_.x * t, y));
}
void JumpTo::startWithTarget(Node* t)
{
    JumpBy::startWithTarget(t);
    // Needs the from_ that JumpBy's start has just read.
    delta_ = to_ - from_;
}

void BezierBy::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    from_ = t->getPosition();
}
void BezierBy::update(float t)
{
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(from_ + config_.endPosition);
        return;
    }
    // Cubic Bernstein weights; at t 0.5 they are 1/8, 3/8, 3/8 and 1/8. The first point is passed
    // as 0 because the curve is an offset from from_.
    auto bez = [t](float a, float b, float c, float d) {
        float u = 1 - t;
        return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
    };
    const auto& c = config_;
    target_->setPosition(from_ + Vec2(bez(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x),
                                      bez(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y)));
}
void BezierTo::startWithTarget(Node* t)
{
    BezierBy::startWithTarget(t);
    // Always derived from absolute_, never from the previous config_, so a restart from another
    // position still ends at the same point.
    config_ = {absolute_.endPosition - from_, absolute_.controlPoint1 - from_, absolute_.controlPoint2 - from_};
}

float OrbitCamera::factorForAngle(float degrees)
{
    // Whole quarter turns give exact factors, so a full turn ends at exactly 1.
    float q = degrees / 90.0f;
    if (q == std::floor(q)) {
        static constexpr float kQuarter[4] = {1, 0, -1, 0};
        long k = static_cast<long>(q) % 4;
        // The remainder keeps its sign, so negative angles are shifted into the table: -90 gives k
        // -1, index 3 and factor 0.
        return kQuarter[k < 0 ? k + 4 : k];
    }
    return std::cos(degrees * 3.14159265358979f / 180.0f);
}
void OrbitCamera::update(float t)
{
    if (target_) target_->setOrbitScaleX(factorForAngle(angleZ_ + deltaAngleZ_ * t));
}

// --- Sequence ------------------------------------------------------------------------------------

namespace {
// Skips null entries just as owned does, so the total matches the children that are kept.
float sumDurations(const std::vector<RefPtr<FiniteTimeAction>>& v)
{
    double d = 0;
    for (auto& a : v)
        if (a) d += a->getDuration();
    return static_cast<float>(d);
}
float maxDuration(const std::vector<RefPtr<FiniteTimeAction>>& v)
{
    float d = 0;
    for (auto& a : v)
        if (a) d = std::max(d, a->getDuration());
    return d;
}
// Gives the composite its own copies and leaves nulls out, so the loops over actions_ can use
// entries without testing them.
std::vector<RefPtr<FiniteTimeAction>> owned(std::vector<RefPtr<FiniteTimeAction>> v, Action* owner)
{
    std::vector<RefPtr<FiniteTimeAction>> out;
    out.reserve(v.size());
    for (auto& a : v)
        if (a) out.push_back(ownedCopy(a, owner));
    return out;
}
std::vector<RefPtr<FiniteTimeAction>> cloned(const std::vector<RefPtr<FiniteTimeAction>>& v)
{
    std::vector<RefPtr<FiniteTimeAction>> out;
    out.reserve(v.size());
    // The cast relies on a clone having the same kind as its source. The temporary from clone()
    // lives to the end of the statement, long enough for the new RefPtr to take hold.
    for (auto& a : v) out.push_back(RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(a->clone().get())));
    return out;
}
}  // namespace

// The duration is summed in the base initialiser, before the body moves the list away.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) : ActionInterval(sumDurations(actions))
{
    actions_ = owned(std::move(actions), this);
}

RefPtr<Action> Sequence::clone() const
{
    auto c = make<Sequence>(cloned(actions_));
    c->setTag(tag_);
    return c;
}

void Sequence::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    // No child is started here. Each one starts in update when its turn comes, so it reads the
    // node's state as the children before it left it.
    current_ = 0;
    currentStart_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t)
{
    const double now = static_cast<double>(t) * duration_;
    while (current_ < actions_.size()) {
        if (isAborted() || !target_) return;
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double end = currentStart_ + a->getDuration();
        // At t 1 every remaining child is run to its end, whatever rounding has done to the summed
        // times.
        if (t >= 1 || now + kEndSlack >= end) {
            a->update(1);
            if (isAborted()) return;
            a->stop();
            currentStart_ = end;
            currentStarted_ = false;
            ++current_;
            continue;
        }
        double local = a->getDuration() > 0 ? (now - currentStart_) / a->getDuration() : 1;
        a->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
        return;
    }
}

void Sequence::stop()
{
    // Only the current child can be running: earlier ones were stopped as they finished, later
    // ones have not started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// --- Spawn ---------------------------------------------------------------------------------------

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions) : ActionInterval(maxDuration(actions))
{
    actions_ = owned(std::move(actions), this);
    finished_.assign(actions_.size(), 0);
}

RefPtr<Action> Spawn::clone() const
{
    auto c = make<Spawn>(cloned(actions_));
    c->setTag(tag_);
    return c;
}

void Spawn::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    for (size_t i = 0; i < actions_.size(); ++i) {
        finished_[i] = 0;
        actions_[i]->startWithTarget(t);
    }
}

void Spawn::update(float t)
{
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (isAborted() || !target_) return;
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        float local = 1;
        // Converts shared time into the child's own progress. With children of 1 and 4 seconds, t
        // 0.5 is 2 seconds: the first is capped at 1 and finishes, the second gets 0.5.
        if (t < 1 && a->getDuration() > 0) local = std::min(1.0f, t * duration_ / a->getDuration());
        a->update(local);
        if (isAborted()) return;
        if (local >= 1) {
            // Marked before the stop, so neither a later update nor Spawn's own stop touches this
            // child again.
            finished_[i] = 1;
            a->stop();
        }
    }
}

void Spawn::stop()
{
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    ActionInterval::stop();
}

// --- Repeat --------------------------------------------------------------------------------------

Repeat::Repeat(RefPtr<FiniteTimeAction> inner, unsigned times)
    : ActionInterval(inner ? inner->getDuration() * static_cast<float>(times) : 0), times_(times)
{
    inner_ = ownedCopy(inner, this);
}

RefPtr<Action> Repeat::clone() const
{
    auto c = make<Repeat>(RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(inner_->clone().get())), times_);
    c->setTag(tag_);
    return c;
}

void Repeat::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    completed_ = 0;
    innerRunning_ = false;
    if (inner_ && times_ > 0) {
        // Unlike Sequence, the first round starts at once; later rounds start in update.
        inner_->startWithTarget(t);
        innerRunning_ = true;
    }
}

void Repeat::update(float t)
{
    if (!inner_) return;
    // Counted in rounds, not seconds. With times_ 4 and t 0.6 this is 2.4: two rounds are
    // completed, and the third is started and updated at 0.4.
    const double now = static_cast<double>(t) * times_;
    while (completed_ < times_ && (t >= 1 || now + kEndSlack >= completed_ + 1.0)) {
        inner_->update(1);
        if (isAborted()) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
        if (completed_ < times_) {
            // A fresh start for each round lets relative actions build on the result of the last
            // one.
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
    }
    if (completed_ < times_ && innerRunning_)
        inner_->update(static_cast<float>(std::clamp(now - completed_, 0.0, 1.0)));
}

void Repeat::stop()
{
    if (innerRunning_ && inner_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// --- RepeatForever -------------------------------------------------------------------------------

RepeatForever::RepeatForever(RefPtr<ActionInterval> inner) : ActionInterval(0) { inner_ = ownedCopy(inner, this); }

RefPtr<Action> RepeatForever::clone() const
{
    auto c = make<RepeatForever>(RefPtr<ActionInterval>(static_cast<ActionInterval*>(inner_->clone().get())));
    c->setTag(tag_);
    return c;
}

void RepeatForever::startWithTarget(Node* t)
{
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}

void RepeatForever::step(float dt)
{
    if (!inner_ || !target_) return;
    // The inner action keeps the time; this class overrides step, so its own duration of 0 never
    // matters.
    inner_->step(dt);
    // A long step may span several rounds; a bound keeps a zero-length round from spinning.
    for (int rounds = 0; rounds < 1000 && !isAborted() && target_ && inner_->isDone(); ++rounds) {
        // Must be read before the restart below. If 2.5 seconds have run of a 1 second round, 1.5
        // is left over for the next round, which in turn may overrun.
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A zero-length action would be done again at once, so it gets one restart per step.
        if (inner_->getDuration() <= 0) break;
        if (over <= kEndSlack) break;
        inner_->step(static_cast<float>(over));
    }
}

void RepeatForever::stop()
{
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

}  // namespace engine
