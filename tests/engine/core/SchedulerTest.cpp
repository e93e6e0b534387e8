/*
 * Steps the engine by fixed amounts of time and checks on which step each timer or update callback
 * runs. A table covers plain timing; the other tests cover pausing off the tree, changes made from
 * inside a callback, the order of updates and timers, and targets that are destroyed. Callbacks
 * record into locals captured by reference, so those locals must outlive the timers that use them.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace engine::test {
namespace {

using SchedulerTest = CoreFixture;

struct TimerCase {
    const char* name;
    // Seconds between fires; 0 means once on each step.
    float interval;
    // Fires after the first one: 2 gives three in all, 0 gives one.
    unsigned repeat;
    // Seconds before the first fire, in place of the first interval: delay 0.5 and interval 1 in
    // steps of 0.25 give steps 2, 6 and 10.
    float delay;
    double dt;
    int stepsToRun;
    std::vector<int> firesAt;  // 1-based step numbers; a step may appear twice when it fires twice
};

TEST_F(SchedulerTest, TimerFiresOnExactSteppedTicks)
{
    // A single step of 3.5 s passes 1, 2 and 3 s, hence step 1 listed three times. The 60000-step
    // row would expose rounding errors of 1/60 piling up, as a fire one step early or late.
    const std::vector<TimerCase> cases = {
        {"one second, stepped in seconds: tick N+1", 1.0f, Scheduler::kRepeatForever, 0, 1.0, 3, {1, 2, 3}},
        {"one second at 60 Hz", 1.0f, Scheduler::kRepeatForever, 0, 1.0 / 60, 180, {60, 120, 180}},
        {"repeat 2 fires three times", 1.0f, 2, 0, 1.0, 6, {1, 2, 3}},
        {"delay then interval", 1.0f, Scheduler::kRepeatForever, 0.5f, 0.25, 10, {2, 6, 10}},
        {"once after two seconds", 0, 0, 2.0f, 1.0 / 60, 300, {120}},
        {"every step", 0, Scheduler::kRepeatForever, 0, 0.1, 3, {1, 2, 3}},
        {"a long step catches up", 1.0f, Scheduler::kRepeatForever, 0, 3.5, 1, {1, 1, 1}},
        {"0.05 s at 60 Hz over one second", 0.05f, Scheduler::kRepeatForever, 0, 1.0 / 60, 60,
         {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 60}},
        {"thousand seconds at 60 Hz: still on the 60th step of each", 1000.0f, Scheduler::kRepeatForever, 0,
         1.0 / 60, 60000, {60000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = box("t", {});
        std::vector<int> fired;
        int stepNo = 0;
        n->schedule([&](float) { fired.push_back(stepNo); }, "k", c.interval, c.repeat, c.delay);
        for (stepNo = 1; stepNo <= c.stepsToRun; ++stepNo) engine->step(c.dt);
        EXPECT_EQ(fired, c.firesAt);
        // The engine is shared by all the cases, while the callback refers to this round's locals,
        // so the node must leave before they go.
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, OffTreeTimeDoesNotCountAndReenteringResumes)
{
    auto n = box("t", {});
    int fires = 0;
    n->schedule([&](float) { ++fires; }, "k", 1.0f);
    steps(30);
    RefPtr<Node> keep = n;
    // With false the node keeps its timer and the time already counted.
    n->removeFromParent(false);
    steps(600);
    EXPECT_EQ(fires, 0);
    scene->addChild(n);
    // The 30 steps before the removal count, the 600 off the tree do not: 30 + 29 is one short of
    // the 60 that make a second.
    steps(29);
    EXPECT_EQ(fires, 0);
    steps(1);
    EXPECT_EQ(fires, 1);
}

TEST_F(SchedulerTest, ScheduledBeforeEnteringStartsPausedAndRunsOnEnter)
{
    auto n = Node::create();
    int fires = 0;
    n->schedule([&](float) { ++fires; }, "k", 1.0f);
    steps(120);
    EXPECT_EQ(fires, 0);
    scene->addChild(n);
    steps(60);
    EXPECT_EQ(fires, 1);
}

TEST_F(SchedulerTest, UnscheduleInsideOwnCallbackStopsIt)
{
    auto n = box("t", {});
    int fires = 0;
    n->schedule(
        [&](float) {
            ++fires;
            n->unschedule("k");
        },
        "k", 1.0f);
    steps(8, 1.0);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(n->isScheduled("k"));
}

TEST_F(SchedulerTest, RescheduleInsideOwnCallbackReplacesInterval)
{
    // A refresh every 30 s that switches itself to 180 s.
    auto n = box("t", {});
    std::vector<int> at;
    int second = 0;
    std::function<void(float)> slow = [&](float) { at.push_back(second); };
    n->schedule(
        [&](float) {
            at.push_back(second);
            // The same key replaces the running timer, and the new interval counts from this
            // moment: 30 + 180 = 210, then 390.
            n->schedule(slow, "refresh", 180.0f);
        },
        "refresh", 30.0f);
    for (second = 1; second <= 400; ++second) engine->step(1.0);
    EXPECT_EQ(at, (std::vector<int>{30, 210, 390}));
    EXPECT_TRUE(n->isScheduled("refresh"));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers)
{
    auto a = box("a", {}), b = box("b", {}), c = box("c", {});
    std::string order;
    // Scheduled before the updates yet expected last, so registration order cannot explain the
    // result.
    c->schedule([&](float) { order += "T"; }, "k", 0);
    a->scheduleUpdate([&](float) { order += "a"; }, 5);
    b->scheduleUpdate([&](float) { order += "b"; }, -1);
    // Ties with a at priority 5; a was scheduled earlier and goes first.
    c->scheduleUpdate([&](float) { order += "c"; }, 5);
    steps(1);
    EXPECT_EQ(order, "bacT");
    a->unscheduleUpdate();
    order.clear();
    steps(1);
    EXPECT_EQ(order, "bcT");
}

TEST_F(SchedulerTest, CallbackMayRemoveItsNodeAndParent)
{
    auto parent = box("p", {});
    auto child = box("c", {}, 0, parent);
    // A raw pointer, because a counted reference captured by the callback would itself keep the
    // child alive.
    Node* raw = child.get();
    child.reset();
    int fires = 0;
    raw->schedule(
        [&](float) {
            ++fires;
            parent->removeFromParent();
            parent.reset();  // the last outside reference: the child now lives only through the hold
            raw->setPosition(1, 2);
        },
        "k", 1.0f);
    steps(3, 1.0);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(engine->scheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, DestroyedTargetLeavesNothingBehind)
{
    int fires = 0;
    {
        auto n = Node::create();
        engine->scheduler().schedule(n.get(), "k", [&](float) { ++fires; }, 0.0f);
    }
    steps(3);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(engine->scheduler().timerCount(), 0u);
}

}  // namespace
}  // namespace engine::test
