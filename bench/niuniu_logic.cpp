// The hint's two questions on a five-card hand (which three make a niu, which special hand is
// present), the client's versions against the plain readings on the same hands.
#include "games/poker/niuniu/logic/NNGameLogic.h"
#include "tests/games/niuniu/NiuniuOracle.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

namespace {

using Hand = std::array<std::uint8_t, 5>;

// Times two implementations of each question over 256 generated hands. The generator has a fixed
// seed, so both sides draw on the same number sequence. Thin wrappers give the client's methods
// and the plain functions one signature, and the two templates run whichever wrapper they are
// given. Only speed is compared; the answers are not checked against each other.
std::vector<Hand> hands()
{
    std::mt19937 rng(26);
    std::vector<Hand> out(256);
    for (auto& h : out) NNGameLogic::Instance()->RandCardList(h.data(), 5, [&] { return unsigned(rng()); });
    return out;
}

// The function is a template argument, so the call target is fixed at compile time and no run-time
// function pointer is needed in the loop.
template <int (*Ox)(const std::uint8_t*, std::uint8_t, int*)>
void runOx(benchmark::State& state)
{
    const auto source = hands();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index, with hand 255 followed by hand 0; it relies on hands()
        // returning exactly 256.
        const Hand& h = source[i++ & 255];
        // Cleared for each hand, so no marks carry over from the last one.
        std::array<int, 5> marks{};
        benchmark::DoNotOptimize(Ox(h.data(), 5, marks.data()));
        benchmark::DoNotOptimize(marks.data());
    }
}

template <int (*Special)(const std::uint8_t*, std::uint8_t, int*)>
void runSpecial(benchmark::State& state)
{
    const auto source = hands();
    std::size_t i = 0;
    for (auto _ : state) {
        const Hand& h = source[i++ & 255];
        // The callee gets only a pointer, so this array must be long enough for whatever it
        // writes.
        std::array<int, 6> flags{};
        benchmark::DoNotOptimize(Special(h.data(), 5, flags.data()));
        benchmark::DoNotOptimize(flags.data());
    }
}

// The Instance() lookup falls inside the timed call and counts towards the client's side.
int oursOx(const std::uint8_t* c, std::uint8_t n, int* m) { return NNGameLogic::Instance()->GetOxCard(c, n, m); }
int plainOx(const std::uint8_t* c, std::uint8_t n, int* m) { return niuniu_oracle::getOxCard(c, n, m); }
int oursSpecial(const std::uint8_t* c, std::uint8_t n, int* f) { return NNGameLogic::Instance()->isSpecialNiu(c, n, f); }
int plainSpecial(const std::uint8_t* c, std::uint8_t n, int* f) { return niuniu_oracle::isSpecialNiu(c, n, f); }

void BM_NiuSearch_Ours(benchmark::State& state) { runOx<oursOx>(state); }
void BM_NiuSearch_Plain(benchmark::State& state) { runOx<plainOx>(state); }
void BM_SpecialHands_Ours(benchmark::State& state) { runSpecial<oursSpecial>(state); }
void BM_SpecialHands_Plain(benchmark::State& state) { runSpecial<plainSpecial>(state); }
BENCHMARK(BM_NiuSearch_Ours);
BENCHMARK(BM_NiuSearch_Plain);
BENCHMARK(BM_SpecialHands_Ours);
BENCHMARK(BM_SpecialHands_Plain);

}  // namespace

BENCHMARK_MAIN();
