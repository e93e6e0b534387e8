// Costs of the engine services on the paths that run often: decrypting a resource when a scene or
// table loads, and the HTTP pump that the engine runs every frame (target: no heap allocation while
// no reply is waiting).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/services/CurlTransport.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ResourceCipher.h"

namespace {
std::atomic<size_t> gAllocations{0};
}

// GCC pairs the inlined free() below with the replaced operator new and warns; the pair is matched.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

static void BM_DecryptResource(benchmark::State& state)
{
    const auto key = *engine::resourceKeyFromText("benchKeyNotDeployed");
    std::vector<uint8_t> plain(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31);
    const std::vector<uint8_t> file = engine::encryptResource(plain, key);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        engine::decryptResource(file, key, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecryptResource)->Arg(4 << 10)->Arg(256 << 10)->Arg(4 << 20);

static void BM_IdleHttpPump(benchmark::State& state)
{
    engine::HttpClient client(std::make_unique<engine::CurlTransport>());
    const size_t before = gAllocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(client.pump());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleHttpPump);

BENCHMARK_MAIN();
