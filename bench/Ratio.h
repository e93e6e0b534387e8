#pragma once

// Ratios within one run: a benchmark runs its own work and a baseline doing the same work plainly,
// in alternating rounds, and reports the ratio of the fastest round of each. The fastest round is
// the one least disturbed by other work on the machine, so the ratio holds on a busy machine too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace benchratio {

using Clock = std::chrono::steady_clock;

// Seconds per call of f over one round of at least minSeconds.
template <class F>
double round(F& f, double minSeconds)
{
    long calls = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 8; ++i) f();
        calls += 8;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < minSeconds);
    return elapsed / static_cast<double>(calls);
}

// Runs the benchmark loop over `mine`, then alternates rounds of `mine` and `baseline`, and returns
// the fastest round of mine over the fastest round of the baseline: below 1, mine is faster.
template <class Mine, class Base>
double timeRatio(benchmark::State& state, Mine&& mine, Base&& baseline, int rounds = 12, double roundSeconds = 0.02)
{
    for (auto _ : state) mine();
    mine();
    baseline();
    double bestMine = 1e30, bestBase = 1e30;
    for (int r = 0; r < rounds; ++r) {
        bestBase = std::min(bestBase, round(baseline, roundSeconds));
        bestMine = std::min(bestMine, round(mine, roundSeconds));
    }
    return bestBase > 0 ? bestMine / bestBase : 0;
}

}  // namespace benchratio
