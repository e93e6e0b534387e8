#pragma once

// Ratios within one run: a benchmark times its own loop and a baseline doing the same work plainly,
// and reports how many times faster it is (above 1) or what fraction of the baseline's speed it keeps.

#include <benchmark/benchmark.h>

#include <chrono>

namespace benchratio {

using Clock = std::chrono::steady_clock;

// Seconds per call of f, over at least minSeconds after a warm-up call.
template <class F>
double secondsPerCall(F&& f, double minSeconds = 0.25)
{
    f();
    long calls = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 16; ++i) f();
        calls += 16;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < minSeconds);
    return elapsed / static_cast<double>(calls);
}

// Runs the benchmark loop over body and returns the seconds per iteration it measured.
template <class F>
double timedLoop(benchmark::State& state, F&& body)
{
    const auto start = Clock::now();
    for (auto _ : state) body();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return state.iterations() ? elapsed / static_cast<double>(state.iterations()) : 0;
}

}  // namespace benchratio
