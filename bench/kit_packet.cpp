// Decoding and checking 1 KB packets against a plain memcpy of the same bytes.
#include "kit/net/PacketCodec.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> packets(std::size_t count, std::size_t body)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> b(body);
    for (std::size_t i = 0; i < body; ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
    for (std::size_t i = 0; i < count; ++i) kit::encodePacket(out, 200, static_cast<uint16_t>(i), b.data(), b.size());
    return out;
}

void BM_DecodeAndCheck1K(benchmark::State& state)
{
    auto bytes = packets(256, 1024 - kit::kHeaderSize);
    kit::PacketReader reader;
    std::size_t seen = 0;
    for (auto _ : state) {
        reader.feed(bytes.data(), bytes.size(), [&](const kit::PacketView& v) { seen += v.size; });
        benchmark::DoNotOptimize(seen);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeAndCheck1K);

void BM_Memcpy1K(benchmark::State& state)
{
    auto bytes = packets(256, 1024 - kit::kHeaderSize);
    std::vector<uint8_t> dst(bytes.size());
    for (auto _ : state) {
        for (std::size_t at = 0; at < bytes.size(); at += 1024) std::memcpy(dst.data() + at, bytes.data() + at, 1024);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Memcpy1K);

}  // namespace

BENCHMARK_MAIN();
