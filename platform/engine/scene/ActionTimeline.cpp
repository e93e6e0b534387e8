/*
 * Moves a playhead over keyed tracks and writes the resulting values into the nodes of a tree.
 * Starting on a target resolves each track to a node once; from then on applyFrame finds the keys
 * around a frame and sets the bound nodes from them. The goto methods choose the range and the
 * frame, and step turns elapsed time into whole frames, applying each frame before its callbacks
 * run. User callbacks can restart, pause or end the play, so step checks the shared playback state
 * again after they return.
 */
#include "engine/scene/ActionTimeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/SceneLookups.h"
#include "engine/services/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"

namespace engine {

float timelineEase(TimelineEase e, float t)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (e) {
    case TimelineEase::Linear: return t;
    case TimelineEase::SineIn: return 1 - std::cos(t * pi / 2);
    case TimelineEase::SineOut: return std::sin(t * pi / 2);
    case TimelineEase::SineInOut: return -0.5f * (std::cos(pi * t) - 1);
    case TimelineEase::QuadIn: return t * t;
    case TimelineEase::QuadOut: return t * (2 - t);
    case TimelineEase::QuadInOut: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

// Null data is replaced by an empty timeline, so data_ can be dereferenced everywhere without a
// check.
ActionTimeline::ActionTimeline(std::shared_ptr<const TimelineData> data, std::string file)
    : data_(data ? std::move(data) : std::make_shared<const TimelineData>()), file_(std::move(file))
{
    end_ = data_->duration;
}

// The copy shares the immutable data but starts with no bound nodes and no leftover fraction of a
// frame; it binds its own tracks when it is started on a target.
RefPtr<Action> ActionTimeline::clone() const
{
    auto c = ActionTimeline::create(data_, file_);
    c->start_ = start_;
    c->end_ = end_;
    c->current_ = current_;
    c->loop_ = loop_;
    c->playing_ = playing_;
    c->startEventsPending_ = startEventsPending_;
    c->speed_ = speed_;
    c->setTag(getTag());
    return c;
}

// The inner max keeps the upper bound from falling below 0, which std::clamp requires; a negative
// duration therefore gives frame 0.
int ActionTimeline::clampFrame(int f) const { return std::clamp(f, 0, std::max(0, data_->duration)); }

// The base call comes first because bindTracks reads target_. Applying current_ afterwards makes a
// goto that was called before the action ran take effect on the nodes.
void ActionTimeline::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    bindTracks();
    applyFrame(current_);
}

// Clearing the bindings releases the strong references to the nodes; a later start looks them up
// again.
void ActionTimeline::stop()
{
    bound_.clear();
    Action::stop();
}

bool ActionTimeline::stillRunning() const { return target_ && !isAborted(); }

void ActionTimeline::bindTracks()
{
    bound_.clear();
    if (!target_) return;
    // Each binding keeps a pointer into data_->tracks, valid because data_ is held for the
    // timeline's lifetime and is const.
    bound_.reserve(data_->tracks.size());
    for (const TimelineTrack& t : data_->tracks) {
        Node* n = nullptr;
        // The target's own name is tried first, since the searches below it look among its
        // descendants. A name with a slash is a path; a track without a name is looked up by tag.
        if (!t.node.empty()) {
            if (t.node == target_->getName()) n = target_;
            else if (t.node.find('/') != std::string::npos) n = target_->getChildByPath(t.node);
            else n = target_->findChildRecursive(t.node);
        } else {
            n = target_->findChildByTagRecursive(t.tag);
        }
        // A track without a node is noted and skipped, so the remaining tracks still play.
        if (!n) {
            SceneLookups::noteMiss(file_, t.node.empty() ? "tag " + std::to_string(t.tag) : t.node, "timeline track");
            continue;
        }
        bound_.push_back({&t, RefPtr<Node>(n)});
    }
}

namespace {

// The segment of keys around `frame`: the last key at or before it, and the next one.
float interpolate(const TimelineKey& a, const TimelineKey& b, int frame, int i)
{
    // A key without tween holds its value until the next key. The frame test also prevents a
    // division by zero when both keys are the same or share a frame. Otherwise, linear keys of 0
    // at frame 10 and 100 at frame 20 give t = 0.5 and the value 50 at frame 15.
    if (!a.tween || b.frame <= a.frame) return a.v[i];
    float t = float(frame - a.frame) / float(b.frame - a.frame);
    float e = timelineEase(a.ease, t);
    return a.v[i] + (b.v[i] - a.v[i]) * e;
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

void ActionTimeline::applyFrame(int frame)
{
    for (Bound& b : bound_) {
        const auto& keys = b.track->keys;
        if (keys.empty()) continue;
        // Keys are sorted: the first key after the frame, and the one before it.
        auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                      [](int f, const TimelineKey& k) { return f < k.frame; });
        // With keys at 0, 10 and 20, frame 10 finds the key at 20 as `after`, so ia is 1. Before
        // the first key ia is 0 and that key's value is used; past the last key z equals a, which
        // holds the last value.
        size_t ia = after == keys.begin() ? 0 : size_t(after - keys.begin()) - 1;
        const TimelineKey& a = keys[ia];
        const TimelineKey& z = (after == keys.end() || after == keys.begin()) ? a : *after;
        Node& n = *b.node;
        auto v = [&](int i) { return frame <= a.frame ? a.v[i] : interpolate(a, z, frame, i); };
        switch (b.track->property) {
        case TimelineProperty::Position: n.setPosition(v(0), v(1)); break;
        case TimelineProperty::Scale: n.setScale(v(0), v(1)); break;
        case TimelineProperty::Rotation: n.setRotation(v(0)); break;
        case TimelineProperty::Opacity: n.setOpacity(toByte(v(0))); break;
        // Visibility is never blended: it switches exactly at a key.
        case TimelineProperty::Visible: n.setVisible(a.v[0] != 0); break;
        case TimelineProperty::Color: n.setColor(Color3B(toByte(v(0)), toByte(v(1)), toByte(v(2)))); break;
        case TimelineProperty::Texture:
            // The key's index is compared, not the picture's name, so a texture is set once per
            // key reached rather than on every frame.
            if (b.lastPicture == int(ia)) break;
            b.lastPicture = int(ia);
            if (auto* s = dynamic_cast<Sprite*>(&n)) {
                if (a.plist) s->setSpriteFrame(a.picture);
                else s->setTexture(a.picture);
            } else if (auto* iv = dynamic_cast<ui::ImageView*>(&n)) {
                iv->loadTexture(a.picture, a.plist ? TextureResType::Plist : TextureResType::Local);
            }
            break;
        }
    }
}

bool ActionTimeline::fireEvents(int frame)
{
    if (!onEvent_) return true;
    const auto& ev = data_->events;
    // The binary search relies on events being sorted by frame; several events on one frame fire
    // in their stored order.
    auto it = std::lower_bound(ev.begin(), ev.end(), frame, [](const TimelineEvent& e, int f) { return e.frame < f; });
    for (; it != ev.end() && it->frame == frame; ++it) {
        // A copy: the callback may clear or replace itself.
        FrameEventCallback cb = onEvent_;
        cb(FrameEvent{it->name, frame, target_});
        if (!stillRunning()) return false;
    }
    return true;
}

void ActionTimeline::gotoFrameAndPlay(int start, bool loop) { gotoFrameAndPlay(start, data_->duration, loop); }

void ActionTimeline::gotoFrameAndPlay(int start, int end, bool loop)
{
    start = clampFrame(start);
    end = clampFrame(end);
    // With a duration of 60, a request for 50-100 becomes 50-60, while 40-20 is reduced to the
    // single frame 40.
    if (end < start) {
        engine::log("timeline %s: frames %d-%d run backwards; playing %d only", file_.c_str(), start, end, start);
        end = start;
    }
    start_ = start;
    end_ = end;
    current_ = start;
    loop_ = loop;
    playing_ = true;
    startEventsPending_ = true;
    pendingFrames_ = 0;
    // No key has index -1, so the next applyFrame sets the picture again even if other code has
    // changed it since.
    for (Bound& b : bound_) b.lastPicture = -1;
    if (target_) applyFrame(current_);
}

// The range and loop setting stay as they were, so resume can continue from a frame before the old
// end. The shown frame's events do not fire.
void ActionTimeline::gotoFrameAndPause(int frame)
{
    current_ = clampFrame(frame);
    playing_ = false;
    startEventsPending_ = false;
    pendingFrames_ = 0;
    if (target_) applyFrame(current_);
}

bool ActionTimeline::play(const std::string& animationName, bool loop)
{
    const TimelineAnimation* a = getAnimationInfo(animationName);
    if (!a) {
        engine::log("timeline %s: no animation %s", file_.c_str(), animationName.c_str());
        return false;
    }
    gotoFrameAndPlay(a->start, a->end, loop);
    return true;
}

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const { return getAnimationInfo(name) != nullptr; }

const TimelineAnimation* ActionTimeline::getAnimationInfo(const std::string& name) const
{
    for (const auto& a : data_->animations)
        if (a.name == name) return &a;
    return nullptr;
}

// The pending-events test matters for a one-frame play, say 30-30, paused before its first step:
// it already stands at its end but still has callbacks to deliver.
void ActionTimeline::resume()
{
    // A single play that reached its end stays there.
    if (!loop_ && current_ >= end_ && !startEventsPending_) return;
    playing_ = true;
}

// Zero, negative, infinite and NaN speeds all become 0, which freezes the playhead while isPlaying
// stays true.
void ActionTimeline::setTimeSpeed(float speed) { speed_ = std::isfinite(speed) && speed > 0 ? speed : 0; }

void ActionTimeline::step(float dt)
{
    // Written as !(dt > 0) so that NaN is rejected along with zero and negative times.
    if (!playing_ || !target_ || !(dt > 0)) return;
    // Held for the step: a callback may remove the node or stop this action.
    RefPtr<Action> self(this);
    RefPtr<Node> target(target_);

    if (startEventsPending_) {
        // Cleared before firing, so a callback that starts another play can set it again for the
        // next step.
        startEventsPending_ = false;
        if (!fireEvents(current_)) return;
    }
    pendingFrames_ += double(dt) * kFramesPerSecond * double(speed_) * double(data_->speed);
    // Bounded before it becomes an integer: a wild dt must not overflow the conversion.
    pendingFrames_ = std::min(pendingFrames_, 1e12);
    // A hair of slack so that sixty steps of float 1/60 s make exactly sixty frames.
    auto whole = static_cast<long long>(std::floor(pendingFrames_ + 1e-4));
    // The fraction is kept: at normal speed, steps of 1/120 s add half a frame each, so the
    // playhead moves on every second one.
    if (whole <= 0) return;
    // The slack can round up past what is pending: 0.99995 counts as one frame and would leave a
    // negative remainder without the max.
    pendingFrames_ = std::max(0.0, pendingFrames_ - double(whole));

    // Read after the start events, because their callback may have chosen another range.
    const int period = end_ - start_;
    if (period <= 0) {
        // A one-frame range: it ends at once, on every step for a loop.
        if (!fireEvents(current_)) return;
        if (onLastFrame_) {
            LastFrameCallback cb = onLastFrame_;
            cb();
            if (!stillRunning()) return;
        }
        if (!loop_) playing_ = false;
        return;
    }
    // A long step in a loop plays at most two passes; skipped passes would only repeat callbacks.
    if (loop_ && whole > 2LL * period) whole = period + whole % period;

    // A looping step of 200 frames over a period of 60 has been cut to 60 + 20 = 80, which lands
    // on the same frame. Testing playing_ lets a callback's pause stop the remaining frames.
    for (long long i = 0; i < whole && playing_; ++i) {
        ++current_;
        applyFrame(current_);
        if (!fireEvents(current_)) return;
        if (current_ < end_) continue;
        if (onLastFrame_) {
            LastFrameCallback cb = onLastFrame_;
            cb();
            if (!stillRunning()) return;
        }
        // The callback may have started another play; leave it alone then.
        if (current_ != end_ || !playing_) return;
        if (loop_) {
            // The jump back uses up none of the step's frames, and the start frame's events fire
            // again on each pass.
            current_ = start_;
            applyFrame(current_);
            if (!fireEvents(current_)) return;
        } else {
            playing_ = false;
            pendingFrames_ = 0;
        }
    }
}

}  // namespace engine
