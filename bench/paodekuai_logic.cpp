// Paodekuai hint presses on a full 16-card hand against every play type, the client's logic and
// the plain reading side by side; the press must stay far under 100 us.
#include "games/poker/paodekuai/logic/PDKGameLogic.h"
#include "tests/games/paodekuai/PDKOracle.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 2 A K K Q Q J J T T 9 9 9 9 8 7: singles, pairs, a bomb and straights to offer.
const Bytes kHand = {0x0F, 0x0E, 0x0D, 0x1D, 0x0C, 0x1C, 0x0B, 0x1B,
                     0x0A, 0x1A, 0x09, 0x19, 0x29, 0x39, 0x08, 0x07};

// A play lying on the table for the hand to beat. The name only labels the benchmark, while cards
// and type go to the searches together.
struct Turn {
    const char* name;
    Bytes cards;
    std::uint8_t type;
};

// The benchmark argument is an index into this table, so its seven rows must match DenseRange(0,
// 6) below: a row added without widening the range would not be run. The pair and the pair_run
// both pass type 3 and differ only in their cards.
const Turn kTurns[] = {
    {"single", {0x03}, 1},
    {"pair", {0x03, 0x13}, 3},
    {"pair_run", {0x14, 0x04, 0x13, 0x03}, 3},
    {"straight", {0x07, 0x06, 0x05, 0x04, 0x03}, 2},
    {"three_wings", {0x05, 0x15, 0x25, 0x04, 0x03}, 6},
    {"four_three", {0x06, 0x16, 0x26, 0x36, 0x05, 0x04, 0x03}, 7},
    {"bomb", {0x03, 0x13, 0x23, 0x33}, 8},
};

void Ours(benchmark::State& state)
{
    const Turn& t = kTurns[state.range(0)];
    state.SetLabel(t.name);
    auto& logic = *PDK::PDKGameLogic::Instance();
    std::vector<PDK::tagOutCardResult> list;
    // Set aside before timing and reused by each iteration, so that making the list is not part of
    // the measured press.
    list.reserve(32);
    for (auto _ : state) {
        PDK::tagOutCardResult one;
        // One iteration is two searches, the single hint and then the full list, so the reported
        // time is their sum. DoNotOptimize keeps the compiler from dropping calls whose results
        // nobody reads.
        benchmark::DoNotOptimize(logic.SearchOutCard(kHand.data(), kHand.size(), t.cards.data(), t.cards.size(), t.type, one));
        benchmark::DoNotOptimize(logic.SearchAllOutCard(kHand.data(), kHand.size(), t.cards.data(), t.cards.size(), t.type, list));
        benchmark::DoNotOptimize(list.data());
    }
}

void Plain(benchmark::State& state)
{
    const Turn& t = kTurns[state.range(0)];
    state.SetLabel(t.name);
    std::vector<PDK::tagOutCardResult> list;
    list.reserve(32);
    for (auto _ : state) {
        // Unlike SearchOutCard above, this takes no result object, so the first half of the plain
        // timing covers just the returned answer.
        benchmark::DoNotOptimize(pdk_oracle::CanBeat(kHand.data(), kHand.size(), t.cards.data(), t.cards.size(), t.type));
        benchmark::DoNotOptimize(pdk_oracle::AllOutCard(kHand.data(), kHand.size(), t.cards.data(), t.cards.size(), t.type, list));
        benchmark::DoNotOptimize(list.data());
    }
}

void TypeOursFull(benchmark::State& state)
{
    auto& logic = *PDK::PDKGameLogic::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(logic.GetCardType(kHand.data(), kHand.size(), 16));
}

void TypePlainFull(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(pdk_oracle::CardType(kHand.data(), kHand.size(), 16));
}

}  // namespace

// Both ends of DenseRange are included, giving seven runs that line up index by index between Ours
// and Plain.
BENCHMARK(Ours)->DenseRange(0, 6)->Unit(benchmark::kNanosecond);
BENCHMARK(Plain)->DenseRange(0, 6)->Unit(benchmark::kNanosecond);
BENCHMARK(TypeOursFull);
BENCHMARK(TypePlainFull);
BENCHMARK_MAIN();
