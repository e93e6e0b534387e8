// Sound costs: starting a preloaded effect from the engine thread on the window's mixer (target:
// under 50 µs; the decoding happened at preload), and making the whole sound set from nothing
// (target: under 60 s on 8 cores). The mixer runs on SDL's dummy driver, so no sound card is needed.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <SDL.h>

#include <filesystem>

#include "app/soundset/lib/SoundGenerator.h"
#include "app/soundset/lib/SoundSet.h"
#include "audio/SdlMixerAudio.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "kit/sound/SoundFun.h"

namespace {

namespace fs = std::filesystem;

void BM_StartPreloadedEffect(benchmark::State& state)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::FileUtils::instance().setGeneratedRoot(QX_BENCH_GENERATED);
    std::string error;
    auto backend = engine::SdlMixerAudioBackend::open(error);
    if (!backend) {
        state.SkipWithError(("no mixer: " + error).c_str());
        return;
    }
    engine::AudioEngine::install(std::move(backend));
    const std::string file = "GameQXMJ/sound/putong/man/peng.mp3";
    SoundFun* sound = SoundFun::Instance();
    sound->preloadEffect(file);
    for (auto _ : state) {
        const int id = sound->playEffect(file);
        benchmark::DoNotOptimize(id);
        state.PauseTiming();
        sound->stopEffect(id);
        state.ResumeTiming();
    }
    engine::AudioEngine::destroyInstance();
    SDL_Quit();
}
BENCHMARK(BM_StartPreloadedEffect)->Unit(benchmark::kMicrosecond);

void BM_GenerateWholeSoundSet(benchmark::State& state)
{
    std::string error;
    const auto entries = soundset::describeSoundSet(soundset::readPhraseTexts(QX_BENCH_PHRASES, error));
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path root = fs::temp_directory_path() / ("qx-soundset-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        state.ResumeTiming();
        const soundset::GenerateResult r = soundset::generate(entries, root.string(), 8);
        state.PauseTiming();
        if (!r.ok()) state.SkipWithError(r.errors.front().c_str());
        state.counters["files"] = double(r.made);
        fs::remove_all(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateWholeSoundSet)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
