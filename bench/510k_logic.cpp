// The dagong type mask and hint search against a fair plain reading (the jokers are interchangeable,
// so each combination of their values is substituted once and the list sorted with the library sort),
// and the 510K hint search on a full hand against each kind of play.
#include "games/510k/logic/C510KGameLogic.h"
#include "games/510k/logic/DaGong3RGameLogic.h"
#include "games/510k/logic/DaGongGameLogic.h"
#include "tests/games/510k/CardText.h"
#include "tests/games/510k/DaGongTypeOracle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using DaGong::BYTE;

// The plain reading as a straightforward engineer writes it: the jokers stand for values as a
// multiset (never four 2s, as the joker-by-joker reading never reaches them), each list sorted with
// the library sort and typed.
template <int L>
class FairDaGongReading : public DaGongTypeOracle<L> {
    using Oracle = DaGongTypeOracle<L>;

protected:
    // Times the dagong type recognition and hint search, and the 510K hint search, on fixed hands
    // written as card text. The benchmark templates take the logic class as a parameter, so the
    // plain reading, which only replaces the joker substitution of its base, runs through the same
    // calls as the dagong logic. registerAll pairs the tables of last plays with these templates.
    // It runs while kRegistered is initialized, before the library's main looks for benchmarks.
    std::uint32_t WildTypeMask(const BYTE s[], int n, int jokers) const override
    {
        if (n <= 0 || n > L) return 0;
        // Remembers where up to four jokers (0x4E, 0x4F) stand in s; a further one would stay in
        // the list as it is.
        int pos[4], np = 0;
        for (int i = 0; i < n && np < 4; ++i)
            if (s[i] == 0x4E || s[i] == 0x4F) pos[np++] = i;
        std::uint32_t mask = 0;
        BYTE t[L];
        int v[4] = {};
        auto judge = [&] {
            // Starts from s again for each combination: the sort below reorders t, so the
            // positions in pos fit only a fresh copy.
            std::memcpy(t, s, static_cast<std::size_t>(n));
            for (int k = 0; k < np; ++k) t[pos[k]] = static_cast<BYTE>(v[k]);
            // Highest rank first, with ties broken by the card byte, so that equal ranks also come
            // out in one fixed order.
            std::sort(t, t + n, [](BYTE a, BYTE b) {
                return Oracle::rank(a) != Oracle::rank(b) ? Oracle::rank(a) > Oracle::rank(b) : a > b;
            });
            // Type 0 leaves no mark; any other type sets its own bit, so type 5 adds 0x20.
            // Combinations that give the same type fall together.
            if (int type = Oracle::plainType(t, n)) mask |= 1u << type;
        };
        // Each joker starts at the value of the one before, so the values never decrease and each
        // multiset comes up once. Four jokers give 1820 combinations instead of 13^4 = 28561, and
        // 1819 are judged once four 2s are dropped. Checking the first and last value is enough
        // for that, as the two between can't differ. Without jokers the list is judged once as it
        // stands.
        auto level = [&](auto& self, int k, int from) -> void {
            if (k == np) {
                if (!(np == 4 && v[0] == 0x02 && v[3] == 0x02)) judge();
                return;
            }
            for (v[k] = from; v[k] <= 0x0D; ++v[k]) self(self, k + 1, v[k]);
        };
        level(level, 0, 0x01);
        (void)jokers;
        return mask;
    }
};

// Four jokers each: a 12-card triple link and a 27-card one.
const char* kMaskHands[] = {
    "W w W w 90 91 80 81 82 70 71 72",
    "W w W w 30 31 32 40 41 42 50 51 52 60 61 62 70 71 72 80 81 82 90 91 92 T0 T1",
};

template <typename Logic>
void maskBench(benchmark::State& state, int which)
{
    Logic logic;
    auto cards = cardsOf(kMaskHands[which]);
    // Compares the result with the oracle before the timed loop, so a wrong answer is reported as
    // an error instead of a time.
    if (logic.GetCardType(cards.data(), int(cards.size())) !=
        DaGongTypeOracle<27>().GetCardType(cards.data(), int(cards.size()))) {
        state.SkipWithError("the readings disagree");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(logic.GetCardType(cards.data(), int(cards.size())));
}

const char* kDaGongHand = "W w W w 30 31 40 41 42 50 52 60 61 70 71 72 73 80 90 91 T0 T2 J0 Q0 K0 K2 A0";

// Last plays holding three or four jokers, with the link type declared for them.
struct Last {
    const char* name;
    const char* cards;
    // 4 for links of pairs, 5 for links of triples and 0 for the other plays. Jokers can leave a
    // link open: 9 9 8 8 with two jokers could be three pairs or two triples.
    int declared;
};
const Last kJokerLasts[] = {
    {"three_jokers_link", "W w W 90 91 80", 5},
    {"four_jokers_pair_link", "W w W w 70 71 60 61", 4},
    {"four_jokers_bomb", "W w W w 50", 0},
};

// One cycle of the hint button: against the table first, then against each previous hint until
// nothing further is found. Reports time per search.
template <typename Logic>
void hintCycle(benchmark::State& state, const Last& last)
{
    Logic logic;
    auto hand = cardsOf(kDaGongHand);
    auto table = cardsOf(last.cards);
    std::int64_t calls = 0;
    for (auto _ : state) {
        // Each cycle starts again from the table's cards, because base is overwritten by the
        // hints.
        std::vector<BYTE> base = table;
        // Sixteen presses bound the cycle even if the search keeps finding something.
        for (int press = 0; press < 16; ++press) {
            typename Logic::tagOutCardResult r;
            // Counted before the search, so the last one, which finds nothing, is included: three
            // hints and a miss are four calls.
            ++calls;
            if (!logic.SearchOutCard(hand.data(), int(hand.size()), base.data(), int(base.size()), r, last.declared)) break;
            // Copies the hint out of r, which ends with this press, so that the next search has to
            // beat it.
            base.assign(r.cbResultCard, r.cbResultCard + r.cbCardCount);
        }
        benchmark::DoNotOptimize(base.data());
    }
    state.SetItemsProcessed(calls);
    // The inverted rate is time per search in seconds: 1000 calls in 0.002 s give 2e-6, which is 2
    // microseconds.
    state.counters["us_per_search"] =
        benchmark::Counter(double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const Last kDaGongLasts[] = {
    {"single", "60", 0}, {"pair", "60 61", 0}, {"triple", "60 61 62", 0},
    {"pair_link", "50 51 40 41", 4}, {"triple_link", "50 51 52 40 41 42", 5},
    {"joker_link", "W w 90 91 80 81", 4}, {"mixed_510k", "K1 T0 51", 0}, {"pure_510k", "K1 T1 51", 0},
    {"bomb4", "30 31 32 33", 0}, {"bomb5_joker", "W 30 31 32 33", 0}, {"bomb6", "30 31 32 33 30 31", 0},
    {"bomb7", "30 31 32 33 30 31 32", 0}, {"bomb8", "30 31 32 33 30 31 32 33", 0},
};

// Repeats a single search against the same last play. The hand is a parameter because the two-deck
// and three-player logic are given different ones.
template <typename Logic>
void dagongHint(benchmark::State& state, const Last& last, const char* handText)
{
    Logic logic;
    auto hand = cardsOf(handText);
    auto table = cardsOf(last.cards);
    for (auto _ : state) {
        typename Logic::tagOutCardResult r;
        benchmark::DoNotOptimize(
            logic.SearchOutCard(hand.data(), int(hand.size()), table.data(), int(table.size()), r, last.declared));
    }
}

const char* k3RHand = "W w W w 30 31 32 40 41 42 50 52 53 60 61 62 70 71 72 73 80 81 90 91 92 T0 T2 T3 J0 J1 Q0 Q1 K0 K2 K3 A0 A1 20 21 22";

const char* k510KHand = "W w 30 31 32 40 41 50 51 52 60 70 71 72 73 80 90 T0 T1 J0 Q0 Q1 K0 K2 A0 20 21";

struct Last510K {
    const char* name;
    const char* cards;
};
// The number in a name counts the jokers too: six_joker is one joker with five 6s, eight_joker two
// jokers with six.
const Last510K k510KLasts[] = {
    {"single", "60"}, {"pair", "60 61"}, {"straight", "30 41 52 63 70"}, {"pair_straight", "30 31 40 41 50 51"},
    {"three", "60 61 62"}, {"four", "60 61 62 63"}, {"five", "60 61 62 63 60"},
    {"six_joker", "W 60 61 62 63 60"}, {"mixed_510k", "K1 T0 51"}, {"pure_510k", "K1 T1 51"},
    {"six", "60 61 62 63 60 61"}, {"seven_joker", "W 60 61 62 63 60 61"}, {"two_jokers", "w w"},
    {"seven", "60 61 62 63 60 61 62"}, {"eight_joker", "W w 60 61 62 63 60 61"}, {"three_jokers", "W w w"},
    {"eight", "60 61 62 63 60 61 62 63"},
};

void hint510K(benchmark::State& state, const Last510K& last, bool huangshi, bool wild)
{
    QX510k::C510KGameLogic logic;
    // Both rule flags are set before the first search and stay fixed for the whole run.
    logic.m_cbHuangshiOrder = huangshi;
    logic.m_cbWildJoker = wild;
    auto hand = cardsOf(k510KHand);
    auto table = cardsOf(last.cards);
    for (auto _ : state) {
        QX510k::tagOutCardResult r;
        benchmark::DoNotOptimize(logic.SearchOutCard(hand.data(), int(hand.size()), table.data(), int(table.size()), r, 27, 27));
    }
}

int registerAll()
{
    for (int i = 0; i < 2; ++i) {
        std::string n = i == 0 ? "12_cards" : "27_cards";
        benchmark::RegisterBenchmark(("DaGongTypeMask/four_jokers_" + n + "/plain").c_str(),
                                     [i](benchmark::State& s) { maskBench<FairDaGongReading<27>>(s, i); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("DaGongTypeMask/four_jokers_" + n + "/ours").c_str(),
                                     [i](benchmark::State& s) { maskBench<DaGong::CGameLogic>(s, i); })
            ->Unit(benchmark::kMicrosecond);
    }
    // The lambdas run later, from main. They may hold l by reference because the table lives as
    // long as the program, while the loop counter above is captured by value.
    for (const Last& l : kJokerLasts) {
        benchmark::RegisterBenchmark((std::string("DaGongHintCycle/") + l.name + "/plain").c_str(),
                                     [&l](benchmark::State& s) { hintCycle<FairDaGongReading<27>>(s, l); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("DaGongHintCycle/") + l.name + "/ours").c_str(),
                                     [&l](benchmark::State& s) { hintCycle<DaGong::CGameLogic>(s, l); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (const Last& l : kDaGongLasts) {
        benchmark::RegisterBenchmark((std::string("DaGongHint/") + l.name + "/plain").c_str(),
                                     [&l](benchmark::State& s) { dagongHint<FairDaGongReading<27>>(s, l, kDaGongHand); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("DaGongHint/") + l.name + "/ours").c_str(),
                                     [&l](benchmark::State& s) { dagongHint<DaGong::CGameLogic>(s, l, kDaGongHand); })
            ->Unit(benchmark::kMicrosecond);
        // The three-player hand is longer than the 27 cards the plain reading is instantiated for,
        // so this has no plain counterpart.
        benchmark::RegisterBenchmark((std::string("DaGong3RHint/") + l.name + "/ours").c_str(),
                                     [&l](benchmark::State& s) { dagongHint<DaGong3R::CGameLogic>(s, l, k3RHand); })
            ->Unit(benchmark::kMicrosecond);
    }
    const struct { const char* name; bool h, w; } modes[] = {
        {"plain", false, false}, {"wild", false, true}, {"huangshi", true, false}, {"both", true, true}};
    // Four rule settings times 17 last plays make 68 benchmarks. m is copied into the lambda since
    // modes is gone once registerAll returns; l refers to a lasting table.
    for (const auto& m : modes)
        for (const Last510K& l : k510KLasts)
            benchmark::RegisterBenchmark((std::string("C510KHint/") + m.name + "/" + l.name).c_str(),
                                         [&l, m](benchmark::State& s) { hint510K(s, l, m.h, m.w); })
                ->Unit(benchmark::kMicrosecond);
    return 0;
}

// Exists for its initializer, which does the registering; without it the program would have no
// benchmarks to run.
const int kRegistered = registerAll();

}  // namespace

BENCHMARK_MAIN();
