// Start-up to the first frame of the sign-in screen: the runtime, the launch (three XML tables,
// every screen and overlay built from its description) and one frame stepped and drawn. Caches are
// emptied between runs, so every run parses as a real start does. Target: 150 ms or less.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Main/AppDelegate.h"
#include "Main/QXScenceManager.h"
#include "engine/core/CoreLog.h"
#include "tests/support/ClientState.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "framework/log/FileLogger.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/ScriptData.h"

namespace {

void BM_ClientStartupToSignIn(benchmark::State& state)
{
    const char* env = std::getenv("QX_RESOURCES");
    std::string resources = env && *env ? env : "resources";
    std::string tmpl = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        engine::RuntimeConfig cfg;
        cfg.resourceRoot = resources;
        cfg.writablePath = tmpl + "/";
        cfg.manualClock = true;
        auto rt = std::make_unique<engine::Runtime>(cfg);
        AppDelegate app;
        if (!rt->launch(app) || !QXScenceManager::Instance()) {
            state.SkipWithError("launch failed");
            break;
        }
        rt->frame(1.0 / 60);
        engine::Canvas* canvas = &rt->canvas();
        benchmark::DoNotOptimize(canvas);
        state.PauseTiming();
        rt.reset();
        testsupport::resetClientState();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_ClientStartupToSignIn)->Unit(benchmark::kMillisecond);

// One steady frame of the sign-in screen, drawn with the build's pictures and with every picture
// missing (the labelled placeholder boxes). Target: the drawn frame within 1.5 times the
// placeholder frame.
void signInFrame(benchmark::State& state, bool pictures)
{
    const char* env = std::getenv("QX_RESOURCES");
    const char* gen = std::getenv("QX_GENERATED_RESOURCES");
    std::string tmpl = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        engine::RuntimeConfig cfg;
        cfg.resourceRoot = env && *env ? env : "resources";
        // The placeholder run looks in an empty folder, so only the committed resources are found.
        cfg.generatedRoot = !pictures ? tmpl + "/none" : gen && *gen ? gen : QX_BENCH_GENERATED_ROOT;
        cfg.writablePath = tmpl + "/";
        cfg.manualClock = true;
        auto rt = std::make_unique<engine::Runtime>(cfg);
        AppDelegate app;
        if (!rt->launch(app) || !QXScenceManager::Instance()) {
            state.SkipWithError("launch failed");
        } else {
            // The first frames load the pictures; the steady frame is what is measured.
            for (int i = 0; i < 3; ++i) rt->frame(1.0 / 60);
            for (auto _ : state) {
                rt->renderer().invalidate();  // the whole frame, not only what changed
                rt->draw();
                benchmark::ClobberMemory();
            }
        }
        rt.reset();
        testsupport::resetClientState();
    }
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}

void BM_SignInFramePlaceholders(benchmark::State& state) { signInFrame(state, false); }
void BM_SignInFramePictures(benchmark::State& state) { signInFrame(state, true); }
BENCHMARK(BM_SignInFramePlaceholders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignInFramePictures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
