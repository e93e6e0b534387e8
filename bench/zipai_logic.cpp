// Zipai rules on full hands, the plain reading beside the client's: the chi search of every card
// offered to a dealt hand, the hu-xi of a seat's weaves plus its grouped hand, and the hand grouping.
#include "games/zipai/logic/GamePaoHuZiLogic.h"
#include "tests/games/zipai/ZipaiRulesOracle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

using PaoHuZi::tagChiCardInfo;
using PaoHuZi::tagWeaveItem;
using R = GamePaoHuZiLogic;

namespace {

using Hand = std::array<uint8_t, 21>;
using Counts = std::array<uint8_t, 20>;

// The seed is fixed, so calls with the same count and size return the same hands, and the plain
// and client benchmarks work on equal input. Size may be at most 21, the length of Hand; slots
// beyond it stay 0.
std::vector<Hand> dealtHands(std::size_t count, int size)
{
    std::mt19937 rng(415);
    std::vector<Hand> hands;
    for (std::size_t h = 0; h < count; ++h) {
        std::vector<uint8_t> deck;
        // Each hand is drawn from its own full deck of 20 card kinds with four copies each, 80
        // cards. The generator runs on between hands, so they differ from one another.
        for (int i = 0; i < 20; ++i)
            for (int k = 0; k < 4; ++k) deck.push_back(R::SwitchToCardData(static_cast<uint8_t>(i)));
        std::shuffle(deck.begin(), deck.end(), rng);
        Hand hand{};
        std::copy_n(deck.begin(), size, hand.begin());
        hands.push_back(hand);
    }
    return hands;
}

// The same kind of deal turned into counts per card index, the form the chi search takes. Only 20
// cards are dealt, so the last slot of each hand is 0.
std::vector<Counts> dealtCounts(std::size_t count)
{
    std::vector<Counts> all;
    for (const auto& hand : dealtHands(count, 20)) {
        Counts c;
        R::SwitchToCardIndex(hand, c);
        all.push_back(c);
    }
    return all;
}

// A seat at the end of a round: open weaves on the table and its hand grouped into kan, 1-2-3 and
// 2-7-10 weaves, as the round result counts them.
std::vector<std::vector<tagWeaveItem>> seats(std::size_t count)
{
    std::vector<std::vector<tagWeaveItem>> all;
    // Fields run in the order that add uses below: weave kind, number of cards, one card of the
    // weave, then four card slots. A three-card weave leaves the last slot 0.
    const tagWeaveItem open[] = {{1, 4, 20, {20, 20, 20, 20}}, {32, 3, 4, {4, 4, 4, 0}}, {8, 3, 2, {1, 2, 3, 0}},
                                 {2, 4, 9, {9, 9, 9, 9}}};
    for (auto hand : dealtHands(count, 21)) {
        std::vector<tagWeaveItem> weaves(std::begin(open), std::end(open));
        // Turns each group into a weave of the given kind. A group of three 5s added with kind 145
        // becomes {145, 3, 5, {5, 5, 5, 0}}. Groups must not be empty, since g[0] is read.
        auto add = [&](const ZipaiCardRules::CardGroupMap& groups, uint8_t kind) {
            for (const auto& [key, g] : groups) {
                tagWeaveItem w{kind, static_cast<uint8_t>(g.size()), g[0], {}};
                // A weave has four card slots, so the copy stops there even if a group were
                // longer; the empty braces above leave unused slots at 0.
                std::copy_n(g.begin(), std::min<std::size_t>(g.size(), 4), w.cardList);
                weaves.push_back(w);
            }
        };
        add(R::getDiCradMap(hand), 1);
        add(R::getKanCradMap(hand), 145);
        add(R::getShun1232710CradMap(hand), 146);
        // The pairs are not added as weaves themselves; they are only handed to the jiao grouping
        // on the next line, so this call has to come first.
        auto pairs = R::getDuiCradMap(hand);
        add(R::getmJiaoCradMap(pairs, hand), 0);
        add(R::getShunCradMap(hand), 147);
        all.push_back(weaves);
    }
    return all;
}

void BM_ChiSearchFullHand_Plain(benchmark::State& state)
{
    const auto hands = dealtCounts(256);
    std::size_t h = 0;
    tagChiCardInfo out[6];
    for (auto _ : state) {
        // The mask wraps the index over the 256 hands, 255 being followed by 0. It works only
        // because 256 is a power of two, so the pool size and the mask must change together.
        const Counts& counts = hands[h++ & 255];
        int ways = 0;
        // All 20 cards are offered to one hand in each iteration, whether or not they can be
        // taken, so failed searches are timed too. Summing the ways keeps every call in use.
        for (int i = 0; i < 20; ++i) ways += zipai_oracle::GetActionChiCard(counts.data(), zipai_oracle::cardData(i), out);
        benchmark::DoNotOptimize(ways);
        benchmark::DoNotOptimize(out);
    }
    // Counts each offered card as an item, so the rate reads as searches a second and not hands a
    // second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 20);
}

// Runs over the same hands and cards as the plain version above; keep the two loops alike, or
// their times no longer compare.
void BM_ChiSearchFullHand_Ours(benchmark::State& state)
{
    const auto hands = dealtCounts(256);
    std::size_t h = 0;
    tagChiCardInfo out[6];
    for (auto _ : state) {
        const Counts& counts = hands[h++ & 255];
        int ways = 0;
        for (int i = 0; i < 20; ++i) ways += R::GetActionChiCard(counts, R::SwitchToCardData(static_cast<uint8_t>(i)), out);
        benchmark::DoNotOptimize(ways);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 20);
}

void BM_HuXiFullHand_Plain(benchmark::State& state)
{
    // The weaves are built before timing, and by the client's own grouping for both versions, so
    // the two benchmarks differ only in how a weave is scored. One iteration totals one seat.
    const auto all = seats(256);
    std::size_t s = 0;
    for (auto _ : state) {
        int total = 0;
        for (const auto& w : all[s++ & 255]) total += zipai_oracle::GetWeaveHuXi(3, w);
        benchmark::DoNotOptimize(total);
    }
}

void BM_HuXiFullHand_Ours(benchmark::State& state)
{
    const auto all = seats(256);
    std::size_t s = 0;
    for (auto _ : state) {
        int total = 0;
        for (const auto& w : all[s++ & 255]) total += R::GetWeaveHuXi(3, w);
        benchmark::DoNotOptimize(total);
    }
}

void BM_NamedTriplesFullHand_Plain(benchmark::State& state)
{
    const auto hands = dealtHands(256, 21);
    std::size_t h = 0;
    for (auto _ : state) {
        // Each pass works on a fresh copy, so the pool keeps its dealt hands whatever the grouping
        // does to its argument. The copy is timed, equally in both versions.
        Hand hand = hands[h++ & 255];
        auto groups = zipai_oracle::getShun1232710CradMap(hand.data());
        benchmark::DoNotOptimize(groups);
    }
}

void BM_NamedTriplesFullHand_Ours(benchmark::State& state)
{
    const auto hands = dealtHands(256, 21);
    std::size_t h = 0;
    for (auto _ : state) {
        Hand hand = hands[h++ & 255];
        auto groups = R::getShun1232710CradMap(hand);
        benchmark::DoNotOptimize(groups);
    }
}

// The whole display chain of a 21-card hand: di, kan, named triples, pairs, jiao, runs, rest.
void BM_GroupFullHand_Ours(benchmark::State& state)
{
    const auto hands = dealtHands(256, 21);
    std::size_t h = 0;
    for (auto _ : state) {
        Hand hand = hands[h++ & 255];
        auto di = R::getDiCradMap(hand);
        auto kan = R::getKanCradMap(hand);
        auto special = R::getShun1232710CradMap(hand);
        auto pairs = R::getDuiCradMap(hand);
        // Takes the pairs from the line before, so these two calls cannot be swapped. That use is
        // also why pairs needs no DoNotOptimize of its own below.
        auto jiao = R::getmJiaoCradMap(pairs, hand);
        auto runs = R::getShunCradMap(hand);
        auto rest = R::getDuiCrad(hand);
        benchmark::DoNotOptimize(di);
        benchmark::DoNotOptimize(kan);
        benchmark::DoNotOptimize(special);
        benchmark::DoNotOptimize(jiao);
        benchmark::DoNotOptimize(runs);
        benchmark::DoNotOptimize(rest);
    }
}

}  // namespace

BENCHMARK(BM_ChiSearchFullHand_Plain);
BENCHMARK(BM_ChiSearchFullHand_Ours);
BENCHMARK(BM_HuXiFullHand_Plain);
BENCHMARK(BM_HuXiFullHand_Ours);
BENCHMARK(BM_NamedTriplesFullHand_Plain);
BENCHMARK(BM_NamedTriplesFullHand_Ours);
BENCHMARK(BM_GroupFullHand_Ours);

BENCHMARK_MAIN();
