#pragma once

// Actions that take time: move, scale, rotate, fade, tint, blink, delay, jump, Bézier, orbit, and the
// composites sequence, spawn, repeat and repeat-forever.
//
// "To" actions read the start value when they start; "By" actions add to it. The last update sets the
// end value itself, so float sums never leave a node a hair off its target.

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Action.h"

namespace engine {

#define QX_ACTION_CLONE(T) \
    RefPtr<Action> clone() const override { return cloneByCopy(*this); }

class MoveTo : public ActionInterval {
public:
    MoveTo(float d, Vec2 to) : ActionInterval(d), to_(to) {}
    static RefPtr<MoveTo> create(float d, Vec2 to) { return make<MoveTo>(d, to); }
    QX_ACTION_CLONE(MoveTo)
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    Vec2 to_, from_;
};

class MoveBy : public MoveTo {
public:
    MoveBy(float d, Vec2 delta) : MoveTo(d, {}), delta_(delta) {}
    static RefPtr<MoveBy> create(float d, Vec2 delta) { return make<MoveBy>(d, delta); }
    QX_ACTION_CLONE(MoveBy)
    void startWithTarget(Node* t) override;

private:
    Vec2 delta_;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(float d, float s) : ScaleTo(d, s, s) {}
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), toX_(sx), toY_(sy) {}
    static RefPtr<ScaleTo> create(float d, float s) { return make<ScaleTo>(d, s); }
    static RefPtr<ScaleTo> create(float d, float sx, float sy) { return make<ScaleTo>(d, sx, sy); }
    QX_ACTION_CLONE(ScaleTo)
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

class ScaleBy : public ScaleTo {
public:
    ScaleBy(float d, float s) : ScaleBy(d, s, s) {}
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    static RefPtr<ScaleBy> create(float d, float s) { return make<ScaleBy>(d, s); }
    static RefPtr<ScaleBy> create(float d, float sx, float sy) { return make<ScaleBy>(d, sx, sy); }
    QX_ACTION_CLONE(ScaleBy)
    void startWithTarget(Node* t) override;

private:
    float byX_, byY_;
};

// Turns the short way round (from 350 to 10 goes +20, not -340) and ends on the given angle.
class RotateTo : public ActionInterval {
public:
    RotateTo(float d, float degrees) : ActionInterval(d), dst_(degrees) {}
    static RefPtr<RotateTo> create(float d, float degrees) { return make<RotateTo>(d, degrees); }
    QX_ACTION_CLONE(RotateTo)
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    float dst_, from_ = 0, diff_ = 0;
};

class RotateBy : public RotateTo {
public:
    RotateBy(float d, float delta) : RotateTo(d, 0), delta_(delta) {}
    static RefPtr<RotateBy> create(float d, float delta) { return make<RotateBy>(d, delta); }
    QX_ACTION_CLONE(RotateBy)
    void startWithTarget(Node* t) override;

private:
    float delta_;
};

class FadeTo : public ActionInterval {
public:
    FadeTo(float d, uint8_t opacity) : ActionInterval(d), to_(opacity) {}
    static RefPtr<FadeTo> create(float d, uint8_t opacity) { return make<FadeTo>(d, opacity); }
    QX_ACTION_CLONE(FadeTo)
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    uint8_t to_, from_ = 255;
};

class FadeIn : public FadeTo {
public:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
    static RefPtr<FadeIn> create(float d) { return make<FadeIn>(d); }
    QX_ACTION_CLONE(FadeIn)
};

class FadeOut : public FadeTo {
public:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
    static RefPtr<FadeOut> create(float d) { return make<FadeOut>(d); }
    QX_ACTION_CLONE(FadeOut)
};

class TintTo : public ActionInterval {
public:
    TintTo(float d, Color3B to) : ActionInterval(d), to_(to) {}
    TintTo(float d, uint8_t r, uint8_t g, uint8_t b) : TintTo(d, Color3B(r, g, b)) {}
    static RefPtr<TintTo> create(float d, uint8_t r, uint8_t g, uint8_t b) { return make<TintTo>(d, r, g, b); }
    QX_ACTION_CLONE(TintTo)
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    Color3B to_, from_;
};

// Adds to each channel, clamped to 0..255 at the end.
class TintBy : public TintTo {
public:
    TintBy(float d, int16_t dr, int16_t dg, int16_t db) : TintTo(d, Color3B()), dr_(dr), dg_(dg), db_(db) {}
    static RefPtr<TintBy> create(float d, int16_t dr, int16_t dg, int16_t db) { return make<TintBy>(d, dr, dg, db); }
    QX_ACTION_CLONE(TintBy)
    void startWithTarget(Node* t) override;

private:
    int16_t dr_, dg_, db_;
};

// Toggles visibility `times` times over the duration; the node ends as visible as it started.
class Blink : public ActionInterval {
public:
    Blink(float d, int times) : ActionInterval(d), times_(times > 0 ? times : 1) {}
    static RefPtr<Blink> create(float d, int times) { return make<Blink>(d, times); }
    QX_ACTION_CLONE(Blink)
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    int times_;
    bool original_ = true;
};

class DelayTime : public ActionInterval {
public:
    explicit DelayTime(float d) : ActionInterval(d) {}
    static RefPtr<DelayTime> create(float d) { return make<DelayTime>(d); }
    QX_ACTION_CLONE(DelayTime)
};

// Parabolic hops: `jumps` arcs of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    JumpBy(float d, Vec2 delta, float height, int jumps)
        : ActionInterval(d), delta_(delta), height_(height), jumps_(jumps > 0 ? jumps : 1)
    {
    }
    static RefPtr<JumpBy> create(float d, Vec2 delta, float height, int jumps)
    {
        return make<JumpBy>(d, delta, height, jumps);
    }
    QX_ACTION_CLONE(JumpBy)
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    Vec2 delta_, from_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    JumpTo(float d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
    static RefPtr<JumpTo> create(float d, Vec2 to, float height, int jumps) { return make<JumpTo>(d, to, height, jumps); }
    QX_ACTION_CLONE(JumpTo)
    void startWithTarget(Node* t) override;

private:
    Vec2 to_;
};

struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Cubic curve from the start through both control points to the end, all relative to the start.
class BezierBy : public ActionInterval {
public:
    BezierBy(float d, const BezierConfig& c) : ActionInterval(d), config_(c) {}
    static RefPtr<BezierBy> create(float d, const BezierConfig& c) { return make<BezierBy>(d, c); }
    QX_ACTION_CLONE(BezierBy)
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    BezierConfig config_;  // relative to from_ while running
    Vec2 from_;
};

// The same with points in the parent's space.
class BezierTo : public BezierBy {
public:
    BezierTo(float d, const BezierConfig& c) : BezierBy(d, c), absolute_(c) {}
    static RefPtr<BezierTo> create(float d, const BezierConfig& c) { return make<BezierTo>(d, c); }
    QX_ACTION_CLONE(BezierTo)
    void startWithTarget(Node* t) override;

private:
    BezierConfig absolute_;
};

// A turn of the camera round the node, drawn flat: the angle round the vertical axis becomes an x
// factor of cos(angle) (edge-on at 90°, mirrored at 180°). Radius and the x-axis angle are kept for
// the signature only; the node ends with the factor of its end angle.
class OrbitCamera : public ActionInterval {
public:
    OrbitCamera(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                float deltaAngleX)
        : ActionInterval(d), angleZ_(angleZ), deltaAngleZ_(deltaAngleZ)
    {
    }
    static RefPtr<OrbitCamera> create(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                      float angleX, float deltaAngleX)
    {
        return make<OrbitCamera>(d, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    }
    QX_ACTION_CLONE(OrbitCamera)
    void update(float t) override;
    static float factorForAngle(float degrees);

private:
    float angleZ_, deltaAngleZ_;
};

class Sequence : public ActionInterval {
public:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions)
    {
        return make<Sequence>(std::move(actions));
    }
    template <class... A>
    static RefPtr<Sequence> create(RefPtr<A>... actions)
    {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    double currentStart_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions) { return make<Spawn>(std::move(actions)); }
    template <class... A>
    static RefPtr<Spawn> create(RefPtr<A>... actions)
    {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> finished_;
};

class Repeat : public ActionInterval {
public:
    Repeat(RefPtr<FiniteTimeAction> inner, unsigned times);
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> inner, unsigned times)
    {
        return make<Repeat>(std::move(inner), times);
    }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Restarts its action each time it ends, carrying the time left over into the next round.
class RepeatForever : public ActionInterval {
public:
    explicit RepeatForever(RefPtr<ActionInterval> inner);
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> inner) { return make<RepeatForever>(std::move(inner)); }
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
