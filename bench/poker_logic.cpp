// Doudizhu card logic: the type mask of a landlord's 20 cards with four wild cards, a fair plain
// reading and ours side by side; every hint search of a 20-card hand against each type of play, per press;
// the readings of a selection and the longest-chain pick of a drag.
#include "games/poker/logic/DDZGameLogic.h"
#include "tests/games/poker/DDZTypeOracle.h"
#include "tests/games/poker/TestCards.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "bench/Ratio.h"

using namespace TestGame;

namespace {

constexpr int kWildFace = 5;

// Five threes (the wild cards make the 5s) with four wings, and one wild card left as a wing: 20 cards.
const std::vector<BYTE>& Selection20()
{
    static const auto cards = pokertest::Cards("3 3 3 4 4 4 w w w 6 6 6 7 7 7 8 9 10 J w", kWildFace);
    return cards;
}

// The plain reading as a straightforward engineer writes it: the wild cards are interchangeable, so
// each combination of their values is tried once (never four 2s, as the card-by-card reading never
// reaches them), every state sorted with the library sort, grouped in one pass and typed.
unsigned FairPlainMask(const BYTE* cards, int n, BYTE wildCard)
{
    int pos[4];
    int wild = 0;
    for (int i = 0; i < n; ++i)
        if (ddz_oracle::IsWild(cards[i], wildCard) && wild < 4) pos[wild++] = i;
    BYTE state[20];
    auto judge = [&](const int* values) {
        std::memcpy(state, cards, n);
        for (int k = 0; k < wild; ++k) state[pos[k]] = ddz_oracle::kCandidates[values[k]];
        std::sort(state, state + n, [](BYTE a, BYTE b) {
            return ddz_oracle::Value(a) != ddz_oracle::Value(b) ? ddz_oracle::Value(a) > ddz_oracle::Value(b) : a > b;
        });
        ddz_oracle::Analyse a{};
        for (int i = 0; i < n;) {
            int same = 1;
            while (i + same < n && ddz_oracle::Value(state[i + same]) == ddz_oracle::Value(state[i])) ++same;
            if (same == 1) a.singleCards[a.single++] = state[i];
            if (same == 2) std::memcpy(a.pairCards + 2 * a.pair++, state + i, 2);
            if (same == 3) std::memcpy(a.threeCards + 3 * a.three++, state + i, 3);
            if (same == 4) std::memcpy(a.fourCards + 4 * a.four++, state + i, 4);
            i += same;
        }
        const BYTE t = ddz_oracle::GetType(a, state, n, cards, wildCard);
        return t ? 1u << t : 0u;
    };
    unsigned mask = 0;
    int v[4] = {};
    for (v[0] = 0; v[0] < 13; ++v[0]) {
        if (wild == 1) { mask |= judge(v); continue; }
        for (v[1] = v[0]; v[1] < 13; ++v[1]) {
            if (wild == 2) { mask |= judge(v); continue; }
            for (v[2] = v[1]; v[2] < 13; ++v[2]) {
                if (wild == 3) { mask |= judge(v); continue; }
                for (v[3] = v[2]; v[3] < 13; ++v[3])
                    if (!(v[0] == 1 && v[3] == 1)) mask |= judge(v);  // index 1 is the 2
            }
        }
    }
    return mask;
}

// The counting reading against the fair plain one, in one run: the counter "times_faster" is the
// ratio. Goal: at least 200 times. The card-by-card reading of the rules (every wild card over every
// value in turn, a bubble sort) is kept beside it for scale.
void BM_TypeMask20Cards4Wild(benchmark::State& state)
{
    const auto& c = Selection20();
    DDZGameLogic logic;
    logic.SetLaiZiCard(kWildFace);
    if (FairPlainMask(c.data(), 20, kWildFace) != logic.GetCardType(c.data(), 20) ||
        FairPlainMask(c.data(), 20, kWildFace) != ddz_oracle::GetCardType(c.data(), 20, kWildFace)) {
        state.SkipWithError("the readings disagree");
        return;
    }
    const double ratio = benchratio::timeRatio(
        state, [&] { benchmark::DoNotOptimize(logic.GetCardType(c.data(), 20)); },
        [&] { benchmark::DoNotOptimize(FairPlainMask(c.data(), 20, kWildFace)); }, 6, 0.05);
    state.counters["times_faster"] = ratio > 0 ? 1 / ratio : 0;
}
BENCHMARK(BM_TypeMask20Cards4Wild)->Unit(benchmark::kMicrosecond);

void BM_TypeMask20Cards4Wild_FairPlain(benchmark::State& state)
{
    const auto& c = Selection20();
    for (auto _ : state) benchmark::DoNotOptimize(FairPlainMask(c.data(), 20, kWildFace));
}
BENCHMARK(BM_TypeMask20Cards4Wild_FairPlain)->Unit(benchmark::kMicrosecond);

void BM_TypeMask20Cards4Wild_CardByCard(benchmark::State& state)
{
    const auto& c = Selection20();
    for (auto _ : state) benchmark::DoNotOptimize(ddz_oracle::GetCardType(c.data(), 20, kWildFace));
}
BENCHMARK(BM_TypeMask20Cards4Wild_CardByCard)->Unit(benchmark::kMicrosecond);

// Other shapes of four wild cards: pairs only (no wild card ever completes a four), and eight cards,
// where fours with wings keep every state alive.
void BM_TypeMaskOtherShapes_Counting(benchmark::State& state, const char* text)
{
    const auto c = pokertest::Cards(text, kWildFace);
    DDZGameLogic logic;
    logic.SetLaiZiCard(kWildFace);
    for (auto _ : state) benchmark::DoNotOptimize(logic.GetCardType(c.data(), static_cast<BYTE>(c.size())));
}
BENCHMARK_CAPTURE(BM_TypeMaskOtherShapes_Counting, pairs20, "3 3 4 4 6 6 7 7 8 8 9 9 10 10 J J w w w w")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TypeMaskOtherShapes_Counting, eight, "3 3 4 4 w w w w")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TypeMaskOtherShapes_Counting, singles20, "3 4 6 7 8 9 10 J Q K A 2 sj bj 3 4 w w w w")
    ->Unit(benchmark::kMicrosecond);

struct PlayToBeat {
    const char* cards;
    BYTE type;
};

const PlayToBeat kPlays[] = {
    {"", 0},
    {"3", 1},
    {"3 3", 2},
    {"3 3 3", 3},
    {"3 4 5 6 7", 4},
    {"3 3 4 4 5 5", 5},
    {"3 3 3 4 4 4", 6},
    {"3 3 3 4 4 4 6 7", 7},
    {"3 3 3 4 4 4 6 6 7 7", 8},
    {"3 3 3 3 4 6", 9},
    {"3 3 3 3 4 4 6 6", 10},
    {"3 3 3 3", 11},
    {"3 3 3 3", 12},
};

// Four wild cards, both jokers and a spread of values: every search has work to do.
const std::vector<BYTE>& Hand20()
{
    static const auto cards = pokertest::Cards("w w w w 3 3 4 6 7 8 8 9 9 9 10 J Q K A bj", kWildFace);
    return cards;
}

// One iteration is one press of the hint button; a cycle that runs dry starts over, as the table does.
void BM_HintPress20Cards(benchmark::State& state, int playIndex, bool hardBombs)
{
    const PlayToBeat& p = kPlays[playIndex];
    const auto& hand = Hand20();
    const auto table = pokertest::Cards(p.cards);
    DDZGameLogic logic;
    logic.SetLaiZiCard(kWildFace);
    logic.SetHardBomb(hardBombs);
    std::vector<BYTE> need = table;
    logic.setNeedSearchCards(need.data(), static_cast<BYTE>(need.size()), p.type);
    tagOutCardResult kept{};
    int64_t found = 0;
    for (auto _ : state) {
        const BYTE* turn = kept.cbCount ? kept.cbShownCards : table.data();
        BYTE count = kept.cbCount ? kept.cbCount : static_cast<BYTE>(table.size());
        BYTE type = kept.cbCount ? kept.cbType : p.type;
        found += logic.SearchOutCard(hand.data(), 20, turn, count, type, kept.cbStage, kept);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_Readings20Cards4Wild(benchmark::State& state)
{
    const auto& c = Selection20();
    DDZGameLogic logic;
    logic.SetLaiZiCard(kWildFace);
    for (auto _ : state) {
        CardsLists lists;
        benchmark::DoNotOptimize(logic.GetAllTypeCardsList(c.data(), 20, nullptr, 0, 0, lists));
    }
}
BENCHMARK(BM_Readings20Cards4Wild)->Unit(benchmark::kMicrosecond);

void BM_LongestChain20Cards(benchmark::State& state)
{
    const auto& c = Hand20();
    DDZGameLogic logic;
    logic.SetLaiZiCard(kWildFace);
    tagOutCardResult r;
    for (auto _ : state) benchmark::DoNotOptimize(logic.SearchMaxLongCard(c.data(), 20, r));
}
BENCHMARK(BM_LongestChain20Cards)->Unit(benchmark::kMicrosecond);

const int kRegistered = [] {
    for (int i = 0; i < static_cast<int>(std::size(kPlays)); ++i)
        for (bool hard : {false, true}) {
            std::string name = "BM_HintPress20Cards/type" + std::to_string(kPlays[i].type) + (hard ? "/hardbombs" : "");
            benchmark::RegisterBenchmark(name.c_str(), BM_HintPress20Cards, i, hard)->Unit(benchmark::kMicrosecond);
        }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
