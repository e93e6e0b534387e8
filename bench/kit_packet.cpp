// Decoding and checking packets against the C library's memcpy of the same bytes in the same reads:
// 1 KB and 64-byte packets in one large read, 64-byte packets in 1,400-byte reads (a packet cut at
// most reads' end), and 1 KB packets in 1,400-byte reads (nearly every packet cut).
//
// Goals: decode and check keeps at least 60% of memcpy's speed on 1 KB packets, 25% on 64-byte
// packets. The counter "of_memcpy" is that fraction.
#include "bench/Ratio.h"
#include "kit/net/PacketCodec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace {

std::vector<uint8_t> packets(std::size_t total, std::size_t packetSize)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> b(packetSize - kit::kHeaderSize);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
    for (std::size_t i = 0; out.size() + packetSize <= total; ++i)
        kit::encodePacket(out, 200, static_cast<uint16_t>(i), b.data(), b.size());
    return out;
}

// Reached through a pointer the compiler cannot see through, so every copy is a call of the
// library's memcpy with a size known only when it runs.
struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
};

std::unique_ptr<uint8_t, Free> Aligned(std::size_t n)
{
    return std::unique_ptr<uint8_t, Free>(static_cast<uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64)));
}

void* (*volatile gMemcpy)(void*, const void*, std::size_t) = std::memcpy;

void BM_DecodeAndCheck(benchmark::State& state)
{
    const std::size_t packetSize = static_cast<std::size_t>(state.range(0));
    const std::size_t read = static_cast<std::size_t>(state.range(1));  // 0: the whole buffer at once
    // Both buffers on cache lines, as a receive buffer is: a copy between buffers misaligned by the
    // allocator's header runs several times slower, which would flatter the decoder.
    const std::vector<uint8_t> stream = packets(256 * 1024, packetSize);
    const std::unique_ptr<uint8_t, Free> src = Aligned(stream.size());
    const std::unique_ptr<uint8_t, Free> dst = Aligned(stream.size());
    std::memcpy(src.get(), stream.data(), stream.size());
    const std::span<const uint8_t> bytes(src.get(), stream.size());
    const std::size_t chunk = read ? read : bytes.size();
    auto copy = [&] {
        auto* cp = gMemcpy;
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            cp(dst.get() + at, bytes.data() + at, std::min(chunk, bytes.size() - at));
        benchmark::DoNotOptimize(dst.get());
        benchmark::ClobberMemory();
    };
    kit::PacketReader reader;
    std::size_t seen = 0;
    auto decode = [&] {
        for (std::size_t at = 0; at < bytes.size(); at += chunk)
            reader.feed(bytes.data() + at, std::min(chunk, bytes.size() - at),
                        [&](const kit::PacketView& v) { seen += v.size; });
        benchmark::DoNotOptimize(seen);
    };
    // Speed is the inverse of time: the fraction of memcpy's speed is its time over ours.
    const double timeOverMemcpy = benchratio::timeRatio(state, decode, copy);
    if (reader.error() != kit::PacketError::None || reader.buffered() != 0) state.SkipWithError("bad stream");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["of_memcpy"] = timeOverMemcpy > 0 ? 1 / timeOverMemcpy : 0;
}
BENCHMARK(BM_DecodeAndCheck)
    ->ArgNames({"packet", "read"})
    ->Args({1024, 0})
    ->Args({64, 0})
    ->Args({64, 1400})
    ->Args({1024, 1400});

}  // namespace

BENCHMARK_MAIN();
