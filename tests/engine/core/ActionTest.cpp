/*
 * Drives actions through real engine steps and checks where nodes land, when actions finish, and
 * what survives when a callback removes or stops things midway. Apart from the easing test, which
 * calls the curves directly, the tests make nodes with box(), attach actions with runAction and
 * advance time with steps(). The default step is 1/60 s, so 30 steps are half a second and 60 a
 * whole one. Results are read back from the node, from a log string or flag the callbacks write,
 * or from the running-action counts of the node and of the engine's action manager.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreFixture.h"
#include "engine/core/EaseActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"

namespace engine::test {
namespace {

using ActionTest = CoreFixture;

// One row of the end-state table. make is a factory, so an action is built only when its row runs;
// expect inspects the node once the action is over.
struct EndCase {
    const char* name;
    std::function<RefPtr<Action>()> make;
    std::function<void(Node&)> expect;
};

// Compares floats with EXPECT_EQ on purpose of exactness: an action that sums small per-step
// deltas would miss 0.3 or 123.4 by a rounding error and fail here. Only the Repeat row uses
// EXPECT_FLOAT_EQ, since three separate moves are added to 0.1 and each addition may round.
TEST_F(ActionTest, EveryActionEndsExactlyOnItsEndState)
{
    // Start: position (0.1, 0.2), scale 1, rotation 350, opacity 255, colour white, visible.
    const std::vector<EndCase> cases = {
        {"MoveTo", [] { return MoveTo::create(0.7f, {0.3f, 123.4f}); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(0.3f, 123.4f)); }},
        {"MoveBy", [] { return MoveBy::create(0.3f, {10, -20}); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(0.1f + 10, 0.2f - 20)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.3f, 0.3f, 1.7f); },
         [](Node& n) { EXPECT_EQ(n.getScaleX(), 0.3f); EXPECT_EQ(n.getScaleY(), 1.7f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.2f, 2.0f); }, [](Node& n) { EXPECT_EQ(n.getScale(), 2.0f); }},
        {"RotateTo short way", [] { return RotateTo::create(0.5f, 10); },
         [](Node& n) { EXPECT_EQ(n.getRotation(), 10.0f); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, -360); },
         [](Node& n) { EXPECT_EQ(n.getRotation(), 350.0f - 360.0f); }},
        {"FadeOut", [] { return FadeOut::create(0.3f); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.3f, 77); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 77); }},
        {"TintTo", [] { return TintTo::create(0.3f, 255, 255, 0); },
         [](Node& n) { EXPECT_EQ(n.getColor(), Color3B(255, 255, 0)); }},
        {"TintBy clamps", [] { return TintBy::create(0.3f, -100, 20, -300); },
         [](Node& n) { EXPECT_EQ(n.getColor(), Color3B(155, 255, 0)); }},
        {"Blink ends as it began", [] { return Blink::create(1.0f, 3); },
         [](Node& n) { EXPECT_TRUE(n.isVisible()); }},
        {"JumpBy lands", [] { return JumpBy::create(1.0f, {50, 0}, 30, 1); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(0.1f + 50, 0.2f)); }},
        {"BezierTo", [] { return BezierTo::create(0.9f, {{640, 360}, {100, 500}, {300, 700}}); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(640, 360)); }},
        {"Sine in-out eased MoveTo", [] { return EaseSineInOut::create(MoveTo::create(0.9f, {9.9f, 8.8f})); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(9.9f, 8.8f)); }},
        {"Elastic-out scale", [] { return EaseElasticOut::create(ScaleTo::create(0.7f, 1.0f)); },
         [](Node& n) { EXPECT_EQ(n.getScale(), 1.0f); }},
        {"OrbitCamera full turn", [] { return OrbitCamera::create(1.0f, 1, 0, 0, 360, 0, 0); },
         [](Node& n) { EXPECT_EQ(n.getOrbitScaleX(), 1.0f); }},
        {"OrbitCamera half turn mirrors", [] { return OrbitCamera::create(1.0f, 1, 0, 0, 180, 0, 0); },
         [](Node& n) { EXPECT_EQ(n.getOrbitScaleX(), -1.0f); }},
        {"Place", [] { return Place::create({5, 6}); }, [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(5, 6)); }},
        {"Hide", [] { return Hide::create(); }, [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"Repeat 3 of MoveBy", [] { return Repeat::create(MoveBy::create(0.1f, {1, 0}), 3); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getPositionX(), 3.1f); }},
        {"Spawn of move and fade", [] { return Spawn::create(MoveTo::create(0.2f, {7, 7}), FadeTo::create(0.5f, 10)); },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(7, 7)); EXPECT_EQ(n.getOpacity(), 10); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle's origin becomes the position, so this supplies the (0.1, 0.2) start that
        // the relative rows add to.
        auto n = box("n", {0.1f, 0.2f, 10, 10});
        n->setRotation(350);
        n->runAction(c.make());
        steps(120);  // two seconds: longer than every case
        // The longest rows last 1 s, or 60 steps, so by now the action has been over for at least
        // 60 more. An action that lingered, or kept changing the node after its end, shows up here
        // or in expect.
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        c.expect(*n);
        n->removeFromParent();
    }
}

// Checks both sides of the finishing step: still running one step before, gone right after.
// Accumulated time makes this delicate: 0.3f is slightly more than 0.3, so a strict comparison
// against 18 steps of 1/60 s could ask for a 19th.
TEST_F(ActionTest, FinishesOnTheStepItsDurationIsReached)
{
    struct Case {
        const char* name;
        std::function<RefPtr<Action>()> make;
        double dt;
        // Counted in steps of dt and at least 1, because the loop runs doneAfter - 1 steps first.
        // The spawn row, for example, takes its longest part, 0.4 s, in steps of 0.1 s, giving 4.
        int doneAfter;
    };
    const std::vector<Case> cases = {
        {"1 s at 60 Hz", [] { return DelayTime::create(1.0f); }, 1.0 / 60, 60},
        {"0.3 s at 60 Hz", [] { return MoveBy::create(0.3f, {1, 1}); }, 1.0 / 60, 18},
        {"sequence 0.5 + 0.5", [] { return Sequence::create(DelayTime::create(0.5f), DelayTime::create(0.5f)); },
         1.0 / 60, 60},
        {"spawn lasts as the longest", [] { return Spawn::create(DelayTime::create(0.2f), DelayTime::create(0.4f)); },
         0.1, 4},
        {"repeat 4 of 0.25 s", [] { return Repeat::create(DelayTime::create(0.25f), 4); }, 1.0 / 60, 60},
        {"an instant on the first step", [] { return CallFunc::create([] {}); }, 1.0 / 60, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = box("n", {});
        n->runAction(c.make());
        // For the instant action this is steps(0), so the check that follows also proves that
        // runAction only queues the callback and leaves running it to the first step.
        steps(c.doneAfter - 1, c.dt);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        steps(1, c.dt);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

// The ends must be exact because an eased action lands on its target only if the curve returns 1.
// The usual exponential formula, 2^(10(t - 1)), gives about 0.001 at t = 0, so such curves need
// their ends handled apart.
TEST_F(ActionTest, EasingsStartAtZeroAndEndAtOne)
{
    // The eases need an interval action to wrap; each call makes a new one, so no two curves share
    // an inner action.
    auto inner = [] { return DelayTime::create(1); };
    std::vector<std::pair<const char*, RefPtr<ActionEase>>> eases = {
        {"sine in", EaseSineIn::create(inner())},
        {"sine out", EaseSineOut::create(inner())},
        {"sine in-out", EaseSineInOut::create(inner())},
        {"exponential in", EaseExponentialIn::create(inner())},
        {"exponential out", EaseExponentialOut::create(inner())},
        {"elastic out", EaseElasticOut::create(inner())},
        {"bounce out", EaseBounceOut::create(inner())},
        {"in-out rate 3", EaseInOut::create(inner(), 3)},
    };
    for (auto& [name, e] : eases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(e->easeAt(0), 0.0f);
        EXPECT_EQ(e->easeAt(1), 1.0f);
        // Guards against a curve that is forced to 1 at the very end but is still far away just
        // before it, which would show as a jump.
        EXPECT_NEAR(e->easeAt(0.999f), 1.0f, 0.02f);
    }
    // At half time the two halves of the curve meet: (2 * 0.5)^3 / 2 = 0.5, whatever the rate.
    EXPECT_FLOAT_EQ(EaseInOut::create(inner(), 3)->easeAt(0.5f), 0.5f);
}

TEST_F(ActionTest, SequenceRunsItsPartsInOrderOnceEach)
{
    auto n = box("n", {});
    std::string log;
    n->runAction(Sequence::create(CallFunc::create([&] { log += "a"; }), DelayTime::create(0.5f),
                                  CallFunc::create([&] { log += "b"; }), CallFunc::create([&] { log += "c"; }),
                                  Repeat::create(CallFunc::create([&] { log += "r"; }), 4)));
    steps(1);
    EXPECT_EQ(log, "a");
    // The first step ran "a" and already counted towards the delay, so the 30th step completes the
    // 0.5 s. Everything after it is instant and must follow within that same step, including all
    // four rounds of the Repeat.
    steps(29);
    EXPECT_EQ(log, "abcrrrr");
    steps(60);
    EXPECT_EQ(log, "abcrrrr");
}

// Rounds of 0.5 s are stepped by 0.3 s, so round ends fall inside steps. If the leftover were
// dropped, each round would take two steps and the fifth would stand at -720 - 216 = -936 instead
// of -1080.
TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRound)
{
    auto n = box("n", {});
    n->runAction(RepeatForever::create(RotateBy::create(0.5f, -360)));
    steps(5, 0.3);  // 1.5 s: three whole turns, no drift from restarting
    EXPECT_NEAR(n->getRotation(), -1080.0f, 0.01f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, OneActionObjectCanRunOnTwoNodes)
{
    auto seq = Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10}));
    auto a = box("a", {0, 0, 1, 1}), b = box("b", {100, 0, 1, 1});
    a->runAction(seq);
    b->runAction(seq);  // already running on a: b gets its own copy
    // Cloned while the original is already attached; the copy must still play from its beginning.
    // Being relative, it later carries a from (10, 10) to (20, 20).
    auto again = seq->clone();
    steps(60);
    EXPECT_EQ(a->getPosition(), Vec2(10, 10));
    EXPECT_EQ(b->getPosition(), Vec2(110, 10));
    a->runAction(again);
    steps(60);
    EXPECT_EQ(a->getPosition(), Vec2(20, 20));
}

TEST_F(ActionTest, RemoveSelfEndsTheSequenceAndFreesTheNodeSafely)
{
    auto n = box("n", {});
    bool after = false;
    // The test's own reference is dropped before stepping, so the scene is what keeps the node
    // alive, and removal happens in the middle of the node's own sequence.
    Node* raw = n.get();
    raw->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                    CallFunc::create([&] { after = true; })));
    n.reset();
    steps(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);  // cleanup stopped the rest of the sequence
    EXPECT_EQ(engine->actionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallbackMayRemoveTheParentOfItsNode)
{
    auto parent = box("p", {});
    auto child = box("c", {}, 0, parent);
    int calls = 0;
    child->runAction(Sequence::create(CallFuncN::create([&](Node* self) {
                                          ++calls;
                                          parent->removeFromParent();
                                          parent.reset();
                                          // By now the parent has left the scene and lost the
                                          // test's reference, and the child's was dropped before
                                          // stepping. The node must nevertheless stay alive until
                                          // its callback returns.
                                          self->setVisible(false);
                                      }),
                                      DelayTime::create(1)));
    child.reset();
    steps(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine->actionManager().getNumberOfRunningActions(), 0u);
}

// A finished sequence may hold the last reference to another node that still runs an action (an
// animation taken off the table at its end): releasing the one frees the other safely.
TEST_F(ActionTest, AFinishedActionMayReleaseTheLastHoldOnAnotherRunningNode)
{
    auto holder = box("holder", {});
    auto other = box("other", {});
    other->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    RefPtr<Node> kept = other;
    // The lambda copies kept, so once the two resets below have run, the callback carries the
    // remaining reference outside the tree. It fires after about 3 steps, takes the node off the
    // scene, and the reference goes when the finished sequence is released.
    holder->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([kept] { kept->removeFromParent(); })));
    kept.reset();
    other.reset();
    steps(10);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(engine->actionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StopAllActionsFromInsideEndsTheSequence)
{
    auto n = box("n", {});
    std::string log;
    n->runAction(Sequence::create(CallFunc::create([&] {
                                      log += "a";
                                      // Called from within the sequence being stepped: the next
                                      // callback must not run, even though instants normally
                                      // follow each other in one step. The endless move added
                                      // below is attached before any step, so it is stopped too.
                                      n->stopAllActions();
                                  }),
                                  CallFunc::create([&] { log += "b"; })));
    n->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    steps(5);
    EXPECT_EQ(log, "a");
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TagsFindAndStopOneAction)
{
    auto n = box("n", {});
    auto move = MoveBy::create(1, {100, 0});
    move->setTag(513);
    n->runAction(move);
    n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    // The same object comes back, not a copy, because it was not running on another node when it
    // was attached.
    EXPECT_EQ(n->getActionByTag(513), move.get());
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    steps(30);
    n->stopActionByTag(513);
    EXPECT_EQ(n->getActionByTag(513), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // Stopping leaves the node where it was, at 100 * 30 / 60 = 50; these further steps show that
    // it neither finishes nor rewinds.
    steps(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 50.0f);
}

TEST_F(ActionTest, StoppedEngineHoldsActionsWhereTheyAre)
{
    auto n = box("n", {});
    n->runAction(MoveBy::create(1, {60, 0}));
    steps(30);
    engine->stopAnimation();
    // Worth 1.67 s, more than the whole move, yet none of it may count: after the restart the
    // remaining 30 steps go from 30 to exactly 60, without a jump.
    steps(100);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.0f);
    engine->startAnimation();
    steps(30);
    EXPECT_EQ(n->getPositionX(), 60.0f);
}

}  // namespace
}  // namespace engine::test
