/*
 * Exercises the engine's step loop and the services around it: work posted from threads, frame
 * hooks, timers, background mode, shutdown, clock, random numbers and the idle time a host may
 * sleep. The tests that need time to pass call step() or steps() on the manual clock, so hours go
 * by without waiting. Callbacks append to logs or counters owned by the test, and the expected
 * strings spell out the order in which a step does its work.
 */
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "CoreFixture.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"

namespace engine::test {
namespace {

using EngineTest = CoreFixture;

// Two threads post 500 numbered items each: 0 to 499 and 500 to 999. The vectors need no lock,
// because the posted lambdas run later, inside step(), on the thread that calls it. How the two
// runs interleave is left open; only the order within each is checked.
TEST_F(EngineTest, PostedWorkFromOtherThreadsRunsInOrderOnTheEngineThread)
{
    std::vector<int> got;
    std::vector<std::thread::id> ran;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                engine->post([&, t, i] {
                    got.push_back(t * kPerThread + i);
                    ran.push_back(std::this_thread::get_id());
                });
        });
    for (auto& th : threads) th.join();
    EXPECT_TRUE(got.empty());  // nothing runs until a step
    engine->step(0);
    ASSERT_EQ(got.size(), 2u * kPerThread);
    // Each thread's items keep their order.
    int last[2] = {-1, -1};
    for (int v : got) {
        int t = v / kPerThread;
        EXPECT_LT(last[t], v);
        last[t] = v;
    }
    for (auto id : ran) EXPECT_EQ(id, std::this_thread::get_id());
}

// A step runs posted work, then frame hooks, scheduled updates and actions, hence "phsa". Work
// posted by posted work waits, otherwise an item that posts itself again would keep the step from
// ending. In the second step the hook is gone and the instant action is over, leaving "qs".
TEST_F(EngineTest, StepOrderAndWorkPostedDuringAStep)
{
    std::string log;
    engine->addFrameHook("sockets", [&](double) { log += "h"; });
    auto n = box("n", {});
    n->scheduleUpdate([&](float) { log += "s"; });
    n->runAction(CallFunc::create([&] { log += "a"; }));
    engine->post([&] {
        log += "p";
        engine->post([&] { log += "q"; });  // waits for the next step
    });
    engine->step(1.0 / 60);
    EXPECT_EQ(log, "phsa");
    log.clear();
    engine->removeFrameHook("sockets");
    engine->step(1.0 / 60);
    EXPECT_EQ(log, "qs");
}

TEST_F(EngineTest, BackgroundKeepsPostsAndClockButHoldsTimers)
{
    auto n = box("n", {});
    int ticks = 0, posts = 0;
    n->schedule([&](float) { ++ticks; }, "GameManagerBase", 1.0f);
    double start = engine->clock().monotonicSeconds();
    engine->stopAnimation();
    engine->post([&] { ++posts; });
    steps(300, 1.0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(posts, 1);
    EXPECT_DOUBLE_EQ(engine->clock().monotonicSeconds() - start, 300.0);
    engine->startAnimation();
    // One step of 1 s gives one tick: the 300 s spent in the background are not caught up.
    steps(1, 1.0);
    EXPECT_EQ(ticks, 1);
}

TEST_F(EngineTest, EndReleasesTheSceneAfterTheStep)
{
    bool exited = false;
    struct Probe : Node {
        bool* flag;
        explicit Probe(bool* f) : flag(f) {}
        void onExit() override
        {
            Node::onExit();
            *flag = true;
        }
    };
    // The fixture keeps its own reference to the scene, so the probe watches for onExit rather
    // than for destruction.
    scene->addChild(make<Probe>(&exited));
    auto button = box("Button_exit", {0, 0, 10, 10});
    button->runAction(CallFunc::create([&] { engine->end(); }));
    engine->step(0.1);
    EXPECT_TRUE(engine->isEnded());
    EXPECT_TRUE(exited);
    EXPECT_EQ(engine->getRunningScene(), nullptr);
}

TEST_F(EngineTest, ViewAndSizesDefaults)
{
    EXPECT_FALSE(engine->hasView());
    engine->createView("GameBase");
    EXPECT_TRUE(engine->hasView());
    EXPECT_EQ(engine->getViewName(), "GameBase");
    EXPECT_EQ(engine->getDesignSize(), Size(1280, 720));
    EXPECT_EQ(scene->getContentSize(), Size(1280, 720));
    engine->setAnimationInterval(1.0 / 60);
    EXPECT_DOUBLE_EQ(engine->getAnimationInterval(), 1.0 / 60);
}

TEST_F(EngineTest, ManualLocalTimeIsCivilTime)
{
    struct Case {
        int64_t seconds;
        LocalDateTime expect;
    };
    // The last two fields are the weekday, with Sunday as 0, and the day of the year from 0: 29
    // February is 31 + 28 = 59, and 31 December of a leap year is 365. The row for -1 needs
    // division that rounds down, or the time before 1970 would come out wrong.
    const std::vector<Case> cases = {
        {0, {1970, 1, 1, 0, 0, 0, 4, 0}},
        {951782400, {2000, 2, 29, 0, 0, 0, 2, 59}},
        {1735689599, {2024, 12, 31, 23, 59, 59, 2, 365}},
        {-1, {1969, 12, 31, 23, 59, 59, 3, 364}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        LocalDateTime t = ManualClock::civil(c.seconds);
        EXPECT_EQ(t.year, c.expect.year);
        EXPECT_EQ(t.month, c.expect.month);
        EXPECT_EQ(t.day, c.expect.day);
        EXPECT_EQ(t.hour, c.expect.hour);
        EXPECT_EQ(t.minute, c.expect.minute);
        EXPECT_EQ(t.second, c.expect.second);
        EXPECT_EQ(t.weekday, c.expect.weekday);
        EXPECT_EQ(t.yearDay, c.expect.yearDay);
    }
    // A notice that ends at 12:30 local (UTC+8) is reached by stepping.
    manual->setWallSeconds(1700000000);  // 2023-11-15 06:13:20 local
    // 06:13:20 plus 6 h 16 min 40 s is 12:30:00.
    steps(6 * 3600 + 16 * 60 + 40, 1.0);
    LocalDateTime t = engine->clock().localTime();
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 30);
}

TEST_F(EngineTest, RandomIsSeededAndBounded)
{
    DefaultRandom a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        int64_t v = a.uniformInt(0, 29);
        EXPECT_EQ(v, b.uniformInt(0, 29));
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 29);
        double r = a.uniformReal();
        // Drawn only to keep b level with a; without it the two sequences would part at the next
        // integer.
        b.uniformReal();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
    EXPECT_EQ(a.uniformInt(5, 5), 5);
    // A reversed range yields its first bound.
    EXPECT_EQ(a.uniformInt(5, 1), 5);
}

// What a waiting host may sleep for: each source of work in turn, and what ends the wait early.
TEST_F(EngineTest, TimeUntilWorkFollowsWhatIsScheduled)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(engine->secondsUntilWork(), inf) << "nothing scheduled: wait for input";

    auto n = Node::create();
    scene->addChild(n);
    n->scheduleOnce([](float) {}, "later", 2.0f);
    // The 2 s timer has now used up 1 s, leaving 1. The tolerance allows for rounding in the
    // timer's arithmetic.
    engine->step(0.5);
    engine->step(0.5);
    EXPECT_NEAR(engine->secondsUntilWork(), 1.0, 1e-5);

    engine->stopAnimation();
    EXPECT_EQ(engine->secondsUntilWork(), inf) << "timers wait while in the background";
    engine->startAnimation();

    // The hook's 0.25 s is nearer than the timer's 1 s, and the nearest source sets the wait.
    engine->addFrameHook("poll", [](double) {}, 0.25);
    EXPECT_NEAR(engine->secondsUntilWork(), 0.25, 1e-9) << "a polling hook bounds the wait";
    engine->removeFrameHook("poll");
    engine->step(0);

    auto a = n->runAction(MoveBy::create(1.0f, {10, 0}));
    EXPECT_EQ(engine->secondsUntilWork(), 0) << "something moves: no waiting";
    n->stopAction(a);

    n->scheduleUpdate([](float) {});
    EXPECT_EQ(engine->secondsUntilWork(), 0) << "a per-frame update runs every step";
    n->unscheduleUpdate();
    EXPECT_NEAR(engine->secondsUntilWork(), 1.0, 1e-5);

    int woken = 0;
    engine->setWakeHandler([&] { ++woken; });
    // Joined before woken is read, so the plain int is not shared between running threads.
    std::thread([&] { engine->post([] {}); }).join();
    EXPECT_EQ(woken, 1) << "posting from another thread wakes the host";
    EXPECT_EQ(engine->secondsUntilWork(), 0);
    // The handler refers to a local variable, while the engine lives on until TearDown, so it is
    // cleared here.
    engine->setWakeHandler({});
}

}  // namespace
}  // namespace engine::test
