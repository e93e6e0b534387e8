// Text utilities on the paths that run per message or per redraw: GBK names and talk converted for
// display, bounded copies into wire fields, the emoji filter on a profile name.
#include <benchmark/benchmark.h>

#include <string>

#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

namespace {

// Times conversions, bounded copies, the emoji filter and script filling on generated text.
// gbkText repeats three two-byte characters and one "a", so 16 characters take 12 * 2 + 4 = 28
// bytes. Inputs are prepared before each loop, which keeps their making out of the figures.
std::string gbkText(size_t chars)
{
    std::string s;
    for (size_t i = 0; i < chars; ++i) s += (i % 4 == 3) ? std::string("a") : std::string("\xD6\xD0");
    return s;
}

void BM_GbkToUtf8(benchmark::State& state)
{
    const std::string in = gbkText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(utility::a_u8(in));
    // Throughput counts input bytes, not the converted output.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_GbkToUtf8)->Arg(16)->Arg(256);

void BM_Utf8ToGbk(benchmark::State& state)
{
    const std::string in = utility::a_u8(gbkText(static_cast<size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(utility::u8_a(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Utf8ToGbk)->Arg(256);

void BM_BoundedCopyUtf8(benchmark::State& state)
{
    // 150 three-byte characters and 50 letters make 500 bytes, more than buf holds, so each copy
    // has to cut the text.
    const std::string in = utility::a_u8(gbkText(200));
    char buf[256];
    for (auto _ : state) benchmark::DoNotOptimize(utility::strncpyBounded(buf, in, sizeof buf));
}
BENCHMARK(BM_BoundedCopyUtf8);

void BM_BoundedCopyGbk(benchmark::State& state)
{
    // The same text is 350 bytes in GBK, still too long for buf.
    const std::string in = gbkText(200);
    char buf[256];
    for (auto _ : state)
        benchmark::DoNotOptimize(utility::strncpyBounded(buf, in, sizeof buf, utility::TextEncoding::Gbk));
}
BENCHMARK(BM_BoundedCopyGbk);

void BM_FilterEmoji(benchmark::State& state)
{
    // The four-byte emoji comes last, after all the plain text.
    const std::string in = utility::a_u8(gbkText(12)) + "\xF0\x9F\x98\x80";
    for (auto _ : state) benchmark::DoNotOptimize(utility::FilterEmoji(in));
}
BENCHMARK(BM_FilterEmoji);

void BM_ScriptFill(benchmark::State& state)
{
    // Parsed once outside the loop; its three # marks match the three values passed below.
    ScriptData::Instance()->parseStrings(
        R"(<r><item key="510KPrivateTxt1"># pays, # rounds, # seats free</item></r>)", "bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(utility::getScriptReplaceValueStr("510KPrivateTxt1", "Creator", "8", "2"));
    // The library may call this function several times while settling the iteration count, and
    // each call parses afresh.
    ScriptData::destroy();
}
BENCHMARK(BM_ScriptFill);

}  // namespace

BENCHMARK_MAIN();
