// One game message through a table's handler table: 30 handlers registered, half of them on the
// message's sub (a table registers several handlers per sub), with the trace lines going nowhere.

#include <benchmark/benchmark.h>

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "framework/scene/GameBase.h"

namespace {

class BenchTable : public GameBase {
public:
    BenchTable() : GameBase(1, 16) {}
    bool IsInGame() override { return true; }
};

void BM_DispatchTo30Handlers(benchmark::State& state)
{
    engine::LogSink previous = engine::setLogSink([](std::string_view) {});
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
    }
    engine::Engine::destroy();
    engine::setLogSink(previous);
}
BENCHMARK(BM_DispatchTo30Handlers)->Arg(1)->Arg(15)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
