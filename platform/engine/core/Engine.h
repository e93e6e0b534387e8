#pragma once

// The engine object: one per process, created and destroyed explicitly (tests make a fresh one per
// case). It owns the scheduler, the action manager, the event dispatcher, the notification centre,
// the clock and the random source, and runs the one scene.
//
// Threading: everything here runs on the engine thread except post(), which any thread may call.
// step(dt), in order: the clock advances; work posted before the step runs (work posted during it
// waits for the next step); frame hooks run (sockets, HTTP replies); then, unless animation is
// stopped, the scheduler and the actions advance. A stopped engine (in the background) still runs
// posted work and frame hooks and its clock still moves, so replies arrive and time-outs see the
// time that passed; timers and actions wait.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Clock.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Scene;

class Engine {
public:
    // Creation fails (returns the existing one, with a log line) when an engine exists.
    static Engine* create(std::unique_ptr<Clock> clock = nullptr);
    static void destroy();
    static Engine* instance();

    // --- view and loop settings ------------------------------------------------------------------
    bool hasView() const { return !viewName_.empty(); }
    void createView(const std::string& name);
    const std::string& getViewName() const { return viewName_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    Size getWindowSize() const { return windowSize_; }
    void setWindowSize(Size s) { windowSize_ = s; }
    // The space layouts are written in; 1280×720 unless set.
    Size getDesignSize() const { return designSize_; }
    void setDesignSize(Size s) { designSize_ = s; }
    Size getVisibleSize() const { return designSize_; }

    // --- the scene -------------------------------------------------------------------------------
    // Runs the scene; a second call replaces the first scene (which exits).
    void runWithScene(RefPtr<Scene> scene);
    Scene* getRunningScene() const { return scene_.get(); }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // The scene exits and is released at the end of the current step (or the next one, when called
    // between steps); the host's loop watches isEnded().
    void end() { endRequested_ = true; }
    bool isEnded() const { return endRequested_; }

    // --- the frame -------------------------------------------------------------------------------
    void step(double dt);
    uint64_t getFrameCount() const { return frames_; }
    // Safe from any thread; runs on the engine thread at the start of the next step.
    void post(std::function<void()> fn);
    // Called every step, in order of addition; adding a key again replaces its function. A hook that
    // polls something outside (sockets) gives idlePoll: how long a waiting host may go without a step.
    void addFrameHook(const std::string& key, std::function<void(double dt)> fn, double idlePoll = -1);
    void removeFrameHook(const std::string& key);

    // --- waiting -------------------------------------------------------------------------------
    // Seconds a host may wait before the next step has anything to do: 0 with posted work, a running
    // action or a per-frame update; else the next timer or the shortest polling hook; infinity when
    // nothing is scheduled. Input, posted work and wake() end a wait early.
    double secondsUntilWork();
    // Safe from any thread: tells a waiting host that there is work (post() calls it too).
    void wake();
    // The host's way of being woken; set before other threads start.
    void setWakeHandler(std::function<void()> fn);

    // --- services --------------------------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    EventDispatcher& eventDispatcher() { return events_; }
    NotificationCenter& notifications() { return notifications_; }
    Clock& clock() { return *clock_; }
    void setClock(std::unique_ptr<Clock> c);
    RandomSource& random() { return *random_; }
    void setRandom(std::unique_ptr<RandomSource> r);

private:
    explicit Engine(std::unique_ptr<Clock> clock);
    ~Engine();
    void purgeScene();

    struct Hook : Ref {
        std::string key;
        std::function<void(double)> fn;
        double idlePoll = -1;
        bool dead = false;
    };

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    NotificationCenter notifications_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<RandomSource> random_;

    RefPtr<Scene> scene_;
    std::string viewName_;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    Size windowSize_{1280, 720};
    Size designSize_{1280, 720};
    bool animating_ = true;
    bool endRequested_ = false;
    uint64_t frames_ = 0;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> draining_;
    std::vector<RefPtr<Hook>> hooks_;
    std::function<void()> wakeHandler_;
};

}  // namespace engine
