// Routing one game message (main 200) from a packet to the current scene's handler.

#include "kit/server/CServerItem.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures CServerItem::route handing a ready-made packet view to the sink set on it, with bodies
// of 64 and 1024 bytes. The handler reads the first body byte, so a body must never be empty.
class Scene : public IClientKernelSink {
public:
    long handled = 0;
    bool OnEventGameMessage(int sub, void* data, int size) override
    {
        handled += sub + size + static_cast<const uint8_t*>(data)[0];
        return true;
    }
};

void BM_RouteGameMessage(benchmark::State& state)
{
    CServerItem item;
    Scene scene;
    item.setClientKernelSink(&scene);
    std::vector<uint8_t> body(static_cast<std::size_t>(state.range(0)), 1);
    // The view only points into body, which must outlive the loop.
    kit::PacketView v{200, 101, body.data(), body.size()};
    for (auto _ : state) {
        item.route(v);
        benchmark::DoNotOptimize(scene.handled);
    }
}
BENCHMARK(BM_RouteGameMessage)->Arg(64)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
