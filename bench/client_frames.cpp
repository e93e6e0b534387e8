// Frames of the booted client at 1280x720, headless on a manual clock, against a whole redraw of
// the same screen in the same run:
//   - the home screen standing still (its falling gold, rolling advertisement and notice strip
//     paused): a frame (step and draw) must cost at most 1% of a whole redraw and allocate nothing;
//   - the home screen as shown, its gold falling: reported, no budget (each piece that lands is
//     built again, so a frame now and then allocates);
//   - the loading view over the home screen, its picture spinning: at most 5% of a whole redraw.
// Counters: allocs_per_frame; ratio (this frame's time over the whole redraw's, measured first).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Main/AppDelegate.h"
#include "Main/QXLoadingView.h"
#include "Main/QXScenceManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/ClientState.h"
#include "tests/support/CountingAllocator.h"

namespace {

using testsupport::g_allocs;
constexpr double kFrame = 1.0 / 60;

// The client booted once for the whole program, on the home screen.
struct Client {
    Client()
    {
        const char* env = std::getenv("QX_RESOURCES");
        const std::string resources = env && *env ? env : "resources";
        folder = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
        if (!mkdtemp(folder.data())) return;
        QXScenceManager::setExitHandler([](int) {});
        engine::RuntimeConfig cfg;
        cfg.resourceRoot = resources;
        cfg.writablePath = folder + "/";
        cfg.manualClock = true;
        runtime = std::make_unique<engine::Runtime>(cfg);
        if (!runtime->launch(app) || !QXScenceManager::Instance()) return;
        QXScenceManager::Instance()->InHomeScence();
        // Let the screen settle: entrance actions end, pictures load, labels render.
        for (int i = 0; i < 600; ++i) runtime->frame(kFrame);
        ok = true;
    }
    ~Client()
    {
        runtime.reset();
        testsupport::resetClientState();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Seconds per whole redraw of the current screen.
    double fullRedraw(int n)
    {
        engine::Scene* scene = runtime->engine().getRunningScene();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            runtime->renderer().invalidate();
            runtime->renderer().drawTree(*scene);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / n;
    }

    std::string folder;
    AppDelegate app;
    std::unique_ptr<engine::Runtime> runtime;
    bool ok = false;
};

Client* g_client = nullptr;
Client& client() { return *g_client; }

// Times `frames` client frames an iteration against as many whole redraws measured just before;
// counters per frame: allocations and whether it drew; ratio_to_full over the whole redraws.
void measureFrames(benchmark::State& state, Client& c, int frames)
{
    const double full = c.fullRedraw(50) * frames;
    long allocs = 0, drawn = 0;
    double spent = 0;
    for (auto _ : state) {
        const long before = g_allocs.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) drawn += c.runtime->frame(kFrame);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocs += g_allocs.load(std::memory_order_relaxed) - before;
    }
    const double n = double(state.iterations()) * frames;
    state.counters["allocs_per_frame"] = double(allocs) / n;
    state.counters["frames_drawn"] = double(drawn) / n;
    state.counters["ratio_to_full"] = spent / double(state.iterations()) / full;
    long long area = 0;
    for (const engine::ScreenBox& box : c.runtime->renderer().lastDamage()) area += box.area();
    state.counters["last_damage_px"] = double(area);
}

void BM_HomeFullRedraw(benchmark::State& state)
{
    Client& c = client();
    if (!c.ok) {
        state.SkipWithError("the client did not reach the home screen");
        return;
    }
    engine::Scene* scene = c.runtime->engine().getRunningScene();
    for (auto _ : state) {
        c.runtime->renderer().invalidate();
        c.runtime->renderer().drawTree(*scene);
    }
}
BENCHMARK(BM_HomeFullRedraw)->Unit(benchmark::kMicrosecond);

// One iteration is 1,000 idle frames, against 1,000 whole redraws measured just before.
void BM_HomeThousandIdleFrames(benchmark::State& state)
{
    Client& c = client();
    if (!c.ok) {
        state.SkipWithError("the client did not reach the home screen");
        return;
    }
    measureFrames(state, c, 1000);
}
BENCHMARK(BM_HomeThousandIdleFrames)->Unit(benchmark::kMicrosecond);

// Pauses or resumes every node of a tree: its actions, schedules and listeners.
void pauseTree(engine::Node* n, bool pause)
{
    if (pause) n->pause(); else n->resume();
    for (const auto& child : n->getChildren()) pauseTree(child.get(), pause);
}

// The same 1,000 frames with everything on the screen at rest: the falling gold, the rolling
// advertisement and the notice strip paused, and resumed afterwards. What a still screen costs.
void BM_HomeThousandStillFrames(benchmark::State& state)
{
    Client& c = client();
    if (!c.ok) {
        state.SkipWithError("the client did not reach the home screen");
        return;
    }
    engine::Scene* scene = c.runtime->engine().getRunningScene();
    pauseTree(scene, true);
    for (int i = 0; i < 60; ++i) c.runtime->frame(kFrame);
    measureFrames(state, c, 1000);
    pauseTree(scene, false);
}
BENCHMARK(BM_HomeThousandStillFrames)->Unit(benchmark::kMicrosecond);

// A frame with the loading view's picture turning, against a whole redraw of the same screen.
void BM_LoadingSpinFrame(benchmark::State& state)
{
    Client& c = client();
    if (!c.ok) {
        state.SkipWithError("the client did not reach the home screen");
        return;
    }
    QXScenceManager::Instance()->showLoadingView("iningRoom", 0, [] {});
    // Only the loading view moves: the screen under it is at rest, as in the still frames.
    engine::Scene* scene = c.runtime->engine().getRunningScene();
    engine::Node* loading = QXScenceManager::Instance()->loadingView();
    pauseTree(scene, true);
    if (loading) pauseTree(loading, false);
    for (int i = 0; i < 120; ++i) c.runtime->frame(kFrame);
    measureFrames(state, c, 1);
    pauseTree(scene, false);
    QXScenceManager::Instance()->hideLoadingView();
}
BENCHMARK(BM_LoadingSpinFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The client is torn down before the program's statics go.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_client = new Client;
    benchmark::RunSpecifiedBenchmarks();
    delete g_client;
    benchmark::Shutdown();
    return 0;
}
