// Gandengyan hint presses on a full 27-card hand against every play type, the play check's type
// list and readings, the client's logic and the plain reading side by side; a press must stay far
// under 100 us.
#include "games/gandengyan/logic/CGDYGameLogic.h"
#include "tests/games/gandengyan/GDYOracle.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using WBGDY::CGDYGameLogic;

// 27 cards, all six wild cards among them, few natural groups: the searches walk far.
const Bytes kHand = {0x4F, 0x4E, 0x02, 0x01, 0x11, 0x0D, 0x0C, 0x1C, 0x0B, 0x0A, 0x1A, 0x09, 0x08, 0x18,
                     0x07, 0x06, 0x16, 0x26, 0x05, 0x04, 0x14, 0x24, 0x34, 0x03, 0x13, 0x23, 0x33};

struct Last {
    const char* name;
    Bytes values;
    std::uint8_t type;
};

const Last kLasts[] = {
    {"single", {0x0D}, 1},
    {"pair", {0x0D, 0x0D}, 2},
    {"three", {0x0C, 0x0C, 0x0C}, 3},
    {"straight", {0x09, 0x0A, 0x0B, 0x0C, 0x0D}, 4},
    {"pair_straight", {0x0B, 0x0B, 0x0C, 0x0C, 0x0D, 0x0D}, 5},
    {"triple_straight", {0x0C, 0x0C, 0x0C, 0x0D, 0x0D, 0x0D}, 6},
    {"soft_bomb", {0x02, 0x02, 0x02, 0x02}, 7},
    {"bomb", {0x01, 0x01, 0x01, 0x01}, 8},
};

void Ours(benchmark::State& state)
{
    const Last& l = kLasts[state.range(0)];
    state.SetLabel(l.name);
    auto& logic = *CGDYGameLogic::Instance();
    logic.m_cbHardBombRule = 0;
    for (auto _ : state) {
        WBGDY::tagSouCardResult r;
        benchmark::DoNotOptimize(logic.SouHandCard(kHand.data(), kHand.size(), l.values.data(), l.values.size(), l.type, r));
        benchmark::DoNotOptimize(r);
    }
}

void Plain(benchmark::State& state)
{
    const Last& l = kLasts[state.range(0)];
    state.SetLabel(l.name);
    Bytes out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gdy_oracle::Hint(kHand, l.values, l.type, false, out));
        benchmark::DoNotOptimize(out.data());
    }
}

// The play check of a raised set with three wild cards: every type, then every reading.
const Bytes kRaised = {0x05, 0x06, 0x03, 0x4E, 0x4F, 0x13};

void CheckOurs(benchmark::State& state)
{
    auto& logic = *CGDYGameLogic::Instance();
    std::vector<std::uint8_t> types;
    for (auto _ : state) {
        types.clear();
        logic.GetCardType(kRaised.data(), kRaised.size(), types);
        for (auto t : types) benchmark::DoNotOptimize(logic.CardTypeToCardValue(0, t, kRaised.data(), kRaised.size()));
    }
}

void CheckPlain(benchmark::State& state)
{
    for (auto _ : state) {
        const Bytes types = gdy_oracle::Types(kRaised);
        for (auto t : types) benchmark::DoNotOptimize(gdy_oracle::Readings(0, t, kRaised));
    }
}

void TypeOursFull(benchmark::State& state)
{
    auto& logic = *CGDYGameLogic::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(logic.GetCardType(kHand.data(), kHand.size()));
}

void TypePlainFull(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(gdy_oracle::Types(kHand));
}

}  // namespace

BENCHMARK(Ours)->DenseRange(0, 7);
BENCHMARK(Plain)->DenseRange(0, 7);
BENCHMARK(CheckOurs);
BENCHMARK(CheckPlain);
BENCHMARK(TypeOursFull);
BENCHMARK(TypePlainFull);
BENCHMARK_MAIN();
