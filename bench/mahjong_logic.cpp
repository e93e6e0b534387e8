// Sorting and naming a full 14-tile hand: the client's order against a fair plain reading of the same
// order (each tile's key, then the library's stable sort), side by side on the same hands.
#include "games/mahjong/logic/CGameLogic.h"
#include "tests/games/mahjong/MahjongOracle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <utility>
#include <random>
#include <string>
#include <vector>

namespace {

using Hand = std::array<std::uint8_t, 14>;

const std::vector<std::uint8_t> kSpecial = {0x35, 0x36, 0x01, 0x12};
constexpr std::uint8_t kLaizi = 0x12;

std::vector<Hand> hands()
{
    std::mt19937 rng(14);
    std::vector<Hand> out(256);
    for (auto& h : out) {
        for (auto& t : h) {
            const std::uint8_t colour = rng() % 4, value = 1 + rng() % (colour == 3 ? 7 : 9);
            t = static_cast<std::uint8_t>(colour << 4 | value);
        }
    }
    return out;
}

void BM_SortFullHand_Ours(benchmark::State& state)
{
    const auto source = hands();
    auto* logic = QXMJ::CGameLogic::Instance();
    std::size_t i = 0;
    for (auto _ : state) {
        Hand h = source[i++ & 255];
        benchmark::DoNotOptimize(logic->SortCardList(h.data(), 14, kSpecial, kLaizi));
        benchmark::DoNotOptimize(h.data());
    }
}
BENCHMARK(BM_SortFullHand_Ours);

// The order as a straightforward engineer writes it: the key of each tile, then a stable sort (the
// adjacent-swap passes of the rules keep equal keys in their order).
void FairSort(std::uint8_t* codes, int n)
{
    std::pair<int, std::uint8_t> keyed[14];
    for (int i = 0; i < n; ++i) {
        int k = codes[i];
        if (codes[i] == kLaizi) k = kLaizi - 80;
        if (std::find(kSpecial.begin(), kSpecial.end(), codes[i]) != kSpecial.end() && k > 0) k -= 64;
        keyed[i] = {k, codes[i]};
    }
    std::stable_sort(keyed, keyed + n, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < n; ++i) codes[i] = keyed[i].second;
}

void BM_SortFullHand_Plain(benchmark::State& state)
{
    const auto source = hands();
    for (const Hand& h : source) {
        Hand a = h, b = h;
        FairSort(a.data(), 14);
        mahjong_oracle::sortCardList(b.data(), 14, kSpecial, kLaizi);
        if (a != b) {
            state.SkipWithError("the readings disagree");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        Hand h = source[i++ & 255];
        FairSort(h.data(), 14);
        benchmark::DoNotOptimize(h.data());
    }
}
BENCHMARK(BM_SortFullHand_Plain);

void BM_NameFullHand(benchmark::State& state)
{
    const auto source = hands();
    auto* logic = QXMJ::CGameLogic::Instance();
    std::size_t i = 0;
    for (auto _ : state) {
        const Hand& h = source[i++ & 255];
        for (std::uint8_t t : h) {
            std::string name = logic->GetCardImageStr("GameQXMJ/2/handmah_", t);
            benchmark::DoNotOptimize(name.data());
        }
    }
}
BENCHMARK(BM_NameFullHand);

}  // namespace

BENCHMARK_MAIN();
