/*
 * Runs one-shot and repeating member-function timers on an engine whose clock moves only when a
 * test steps it, and checks the exact order and tick of the calls. The fixture owns a shared call
 * log and a tick counter; Probe points at both, and its callbacks write entries that the tests
 * compare as a whole list. An engine has to exist before a timer can be armed, so the fixture
 * creates one before each test and destroys the timer manager ahead of it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "kit/util/TimeManager.h"

namespace {

// Records each call as "<name>@<tick>". Derives from another base first, as the client's screens do
// (a node, then the timer node), so the member pointers need a this-adjustment.
struct Other {
    virtual ~Other() = default;
    int pad = 0;
};

struct Probe : Other, TimeNode {
    std::vector<std::string>* log = nullptr;
    int* tick = nullptr;
    int removeIdOnCall = 0;
    bool rearmOnce = false;
    void Step() { log->push_back("Step@" + std::to_string(*tick)); }
    void Other2() { log->push_back("Other@" + std::to_string(*tick)); }
    void SelfRemove()
    {
        log->push_back("Self@" + std::to_string(*tick));
        // Removes a repeating timer from inside its own callback, so the manager has to cope with
        // an entry that goes away while it is being called.
        TimeManager::Instance()->removeById(removeIdOnCall);
    }
    void Rearm()
    {
        log->push_back("Rearm@" + std::to_string(*tick));
        if (rearmOnce) {
            // Cleared before arming, so the second call only logs. Armed again at tick 1 with 2 s,
            // the callback runs at tick 3 and then stops.
            rearmOnce = false;
            TimeManager::Instance()->addCallFun(&Probe::Rearm, this, 2.0f, false);
        }
    }
};

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Engine::create(std::make_unique<engine::ManualClock>());
        probe.log = &calls;
        probe.tick = &tick;
    }
    void TearDown() override
    {
        // probe is a fixture member, so its destructor runs after TearDown, when the manager and
        // the engine have both been destroyed.
        TimeManager::destroy();
        engine::Engine::destroy();
    }
    // Steps of 1.0 s, numbered from 1.
    void run(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            // Counted up before the step, so a callback fired by the first step logs "@1" and not
            // "@0".
            ++tick;
            engine::Engine::instance()->step(1.0);
        }
    }
    std::vector<std::string> calls;
    int tick = 0;
    Probe probe;
};

TEST_F(TimeManagerTest, OneShotAndRepeatingOnTheManualClock)
{
    TimeManager* tm = TimeManager::Instance();
    const int once = tm->addCallFun(&Probe::Step, &probe, 3.0f, false);
    const int every = tm->addCallFun(&Probe::Other2, &probe, 2.0f, true);
    EXPECT_GE(once, 1);
    EXPECT_NE(once, every);
    run(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"Other@2", "Step@3", "Other@4", "Other@6"}));
    EXPECT_FALSE(tm->isPending(once));
    EXPECT_TRUE(tm->isPending(every));

    tm->removeById(every);
    run(4);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(tm->pendingCount(), 0u);
}

TEST_F(TimeManagerTest, RemovalByOperationIdOrTargetDeath)
{
    TimeManager* tm = TimeManager::Instance();
    tm->addCallFun(&Probe::Step, &probe, 1.0f, true);
    tm->addCallFun(&Probe::Other2, &probe, 1.0f, true);
    run(1);
    // Removal goes by the pair of member and target: Step stops after tick 1 while Other2, armed
    // on the same probe, still fires at tick 2.
    tm->removeByFun(&Probe::Step, &probe);
    run(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Step@1", "Other@1", "Other@2"}));

    {
        Probe shortLived;
        shortLived.log = &calls;
        shortLived.tick = &tick;
        tm->addCallFun(&Probe::Step, &shortLived, 1.0f, true);
        EXPECT_EQ(tm->pendingCount(), 2u);
    }  // its destructor takes its timer with it
    EXPECT_EQ(tm->pendingCount(), 1u);
    run(1);
    EXPECT_EQ(calls.back(), "Other@3");

    // Ids that callers keep for "none" name no timer.
    tm->removeById(0);
    tm->removeById(-1);
    EXPECT_EQ(tm->pendingCount(), 1u);
}

TEST_F(TimeManagerTest, SamePairArmedAgainReplacesThePendingOne)
{
    TimeManager* tm = TimeManager::Instance();
    const int first = tm->addCallFun(&Probe::Step, &probe, 2.0f, false);
    run(1);
    // The replacement starts its 2 s afresh at tick 1, so the call comes at tick 3; the first
    // timer, due at tick 2, must not fire.
    const int second = tm->addCallFun(&Probe::Step, &probe, 2.0f, false);
    EXPECT_FALSE(tm->isPending(first));
    run(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"Step@3"}));
    EXPECT_FALSE(tm->isPending(second));
}

TEST_F(TimeManagerTest, CallbacksMayRemoveOrRearmThemselves)
{
    TimeManager* tm = TimeManager::Instance();
    // The id exists only once the timer is armed, so it is handed to the probe afterwards; no step
    // runs in between.
    probe.removeIdOnCall = tm->addCallFun(&Probe::SelfRemove, &probe, 1.0f, true);
    probe.rearmOnce = true;
    tm->addCallFun(&Probe::Rearm, &probe, 1.0f, false);
    run(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"Self@1", "Rearm@1", "Rearm@3"}));
    EXPECT_EQ(tm->pendingCount(), 0u);
}

TEST_F(TimeManagerTest, NothingArmedWithoutEngineOrTarget)
{
    engine::ScopedLogCapture log;
    EXPECT_EQ(TimeManager::Instance()->addCallFun(&Probe::Step, static_cast<Probe*>(nullptr), 1.0f, false), -1);
    engine::Engine::destroy();
    EXPECT_EQ(TimeManager::Instance()->addCallFun(&Probe::Step, &probe, 1.0f, false), -1);
    // One log entry for the null target and one for the absent engine.
    EXPECT_EQ(log.count({"TimeManager::addCallFun"}), 2u);
    // Leaves an engine in place for TearDown to destroy.
    engine::Engine::create(std::make_unique<engine::ManualClock>());
}

}  // namespace
