/*
 * Creates and tears down the single engine and drives its frames. Other threads hand work over
 * through a mutex-guarded queue, which step() drains on the engine thread before hooks, timers and
 * actions run. A destroy hook on Ref ties object lifetimes to the managers, so each one forgets a
 * dying object it was linked to. The scene is entered and purged here, and a requested end takes
 * effect as the last act of a step.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <limits>

#include "engine/core/CoreLog.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
Engine* g_engine = nullptr;

// The link bits name the managers that have dealt with this object, so the others are not
// searched. Objects may also die while no engine exists, in which case there is nothing to unlink.
void onRefDestroyed(Ref* r, uint8_t links)
{
    Engine* e = g_engine;
    if (!e) return;
    if (links & Ref::LinkScheduler) e->scheduler().forget(r);
    if (links & Ref::LinkActions) e->actionManager().forget(r);
    if (links & Ref::LinkListeners) e->eventDispatcher().forget(r);
    if (links & Ref::LinkObservers) e->notifications().forget(r);
}
}  // namespace

Engine* Engine::create(std::unique_ptr<Clock> clock)
{
    if (g_engine) {
        coreLog("Engine::create: an engine exists already; destroy it first");
        return g_engine;
    }
    g_engine = new Engine(std::move(clock));
    Ref::setDestroyHook(&onRefDestroyed);
    return g_engine;
}

void Engine::destroy()
{
    if (!g_engine) return;
    Engine* e = g_engine;
    e->purgeScene();
    // Managers go while the engine is still reachable, so nodes they release can unlink themselves.
    e->actions_.removeAllActions();
    e->scheduler_.unscheduleAll();
    e->events_.removeAllEventListeners();
    // Cleared before the delete, so objects released by the member destructors find no engine in
    // the destroy hook and do not reach into managers that are being destroyed.
    g_engine = nullptr;
    delete e;
}

Engine* Engine::instance() { return g_engine; }

Engine::Engine(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<RealClock>()), random_(std::make_unique<DefaultRandom>())
{
}

Engine::~Engine() = default;

void Engine::createView(const std::string& name)
{
    if (hasView()) {
        coreLog("Engine::createView: a view '%s' exists already", viewName_.c_str());
        return;
    }
    viewName_ = name.empty() ? "view" : name;
}

void Engine::setAnimationInterval(double seconds)
{
    if (seconds > 0) animationInterval_ = seconds;
}

void Engine::setClock(std::unique_ptr<Clock> c)
{
    if (c) clock_ = std::move(c);
}

void Engine::setRandom(std::unique_ptr<RandomSource> r)
{
    if (r) random_ = std::move(r);
}

void Engine::runWithScene(RefPtr<Scene> scene)
{
    if (!scene) {
        coreLog("Engine::runWithScene: no scene");
        return;
    }
    // Running the current scene again must not make it exit and re-enter.
    if (scene_ == scene) return;
    purgeScene();
    scene_ = std::move(scene);
    scene_->onEnter();
}

void Engine::purgeScene()
{
    if (!scene_) return;
    // The local reference keeps the scene alive until cleanup() has returned.
    RefPtr<Scene> old = std::move(scene_);
    if (old->isRunning()) old->onExit();
    old->cleanup();
}

void Engine::post(std::function<void()> fn)
{
    if (!fn) return;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted_.push_back(std::move(fn));
    }
    // Called after the lock is released, because wake() takes the same non-recursive mutex.
    wake();
}

void Engine::wake()
{
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // Copied under the lock but called outside it, so the handler may itself call post() or
        // setWakeHandler() without deadlocking.
        handler = wakeHandler_;
    }
    if (handler) handler();
}

void Engine::setWakeHandler(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(postMutex_);
    wakeHandler_ = std::move(fn);
}

double Engine::secondsUntilWork()
{
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        if (!posted_.empty()) return 0;
    }
    if (endRequested_) return 0;
    // A hook with a negative idlePoll sets no limit. With animation stopped, hooks of 0.5 and -1
    // give a wait of 0.5, and no polling hook at all gives infinity.
    double wait = std::numeric_limits<double>::infinity();
    for (const auto& h : hooks_)
        if (!h->dead && h->idlePoll >= 0) wait = std::min(wait, h->idlePoll);
    if (animating_) {
        if (actions_.hasUnpausedActions()) return 0;
        wait = std::min(wait, scheduler_.secondsUntilDue());
    }
    return wait;
}

void Engine::addFrameHook(const std::string& key, std::function<void(double)> fn, double idlePoll)
{
    removeFrameHook(key);
    auto h = make<Hook>();
    h->key = key;
    h->fn = std::move(fn);
    h->idlePoll = idlePoll;
    hooks_.push_back(std::move(h));
}

void Engine::removeFrameHook(const std::string& key)
{
    // Marked rather than erased, since step() may be walking the list by index right now. The next
    // step sweeps dead hooks out before running the rest.
    for (auto& h : hooks_)
        if (h->key == key) h->dead = true;
}

void Engine::step(double dt)
{
    // The negated test turns NaN into 0 as well as negative values.
    if (!(dt >= 0)) dt = 0;
    clock_->advance(dt);
    ++frames_;

    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // Swapping keeps both buffers' capacity, so a frame with nothing posted allocates nothing.
        if (!posted_.empty()) draining_.swap(posted_);
    }
    for (auto& fn : draining_) fn();
    draining_.clear();

    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const RefPtr<Hook>& h) { return h->dead; }),
                 hooks_.end());
    // The count is taken up front, so a hook added by another hook first runs in the next step.
    // Indexing survives the reallocation such an addition can cause.
    for (size_t i = 0, n = hooks_.size(); i < n; ++i) {
        RefPtr<Hook> h = hooks_[i];
        if (!h->dead) h->fn(dt);
    }

    // An end() from posted work or a hook already holds back timers and actions in this step.
    if (animating_ && !endRequested_) {
        scheduler_.update(static_cast<float>(dt));
        actions_.update(static_cast<float>(dt));
    }

    if (endRequested_) purgeScene();
}

}  // namespace engine
