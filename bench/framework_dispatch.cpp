// One game message through a table's handler table: 30 handlers registered, 1, 15 or all 30 of them
// on the message's sub (a table registers several handlers per sub), with the log set up as the
// client sets it up at launch (the file logger at its own level, trace lines off).
//
// Goal: at most 1 µs a message with all 30 handlers on its sub.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "framework/log/FileLogger.h"
#include "framework/scene/GameBase.h"

namespace {

class BenchTable : public GameBase {
public:
    BenchTable() : GameBase(1, 16) {}
    bool IsInGame() override { return true; }
};

void BM_DispatchTo30Handlers(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "qx-bench-dispatch-XXXXXX").string();
    if (!mkdtemp(folder.data()) || !QX::initLogSystem(folder + "/")) {
        state.SkipWithError("no log folder");
        return;
    }
    engine::Engine::create();
    {
        auto table = engine::make<BenchTable>();
        const int matching = static_cast<int>(state.range(0));
        int64_t total = 0;
        for (int i = 0; i < 30; ++i) {
            int sub = i < matching ? 100 : 101 + i;
            table->addNetCB(sub, nullptr, [&total](void* data, int size) { total += size; },
                            "handler" + std::to_string(i));
        }
        uint8_t body[64] = {};
        for (auto _ : state) {
            table->OnEventGameMessage(100, body, sizeof body);
            benchmark::DoNotOptimize(total);
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["goal_ns"] = 1000;
    }
    engine::Engine::destroy();
    QX::FileLogger::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_DispatchTo30Handlers)->Arg(1)->Arg(15)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
