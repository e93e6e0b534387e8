// The 510K table in the booted client, four seats mid-hand (the stand-in dealer's records, the
// player's own presses): the hand board's layout of 40 cards, one full frame of the table, and a
// full-screen picture blit in the same run to set the frame against.
// Targets: the layout under 20 us; the frame within 2x the blit.

#include <benchmark/benchmark.h>

#include "TableBench.h"

#include "games/510k/model/K510BoardOrder.h"
#include "games/510k/view/K510GameScence.h"
#include "servers/game/510k/K510Dealer.h"

namespace {

using standin::k510::K510Dealer;

// A client with the 510K table entered and a hand played until the own hand is down to 16 cards.
struct MidHand : tablebench::BootedClient {
    K510::K510GameScence* table = nullptr;

    bool open()
    {
        if (!boot()) return false;
        table = enter<K510::K510GameScence>(217, 4, "510KGame");
        if (!table) return false;
        table->EnterRoom(0x20);
        table->SetLocalChair(0);
        K510Dealer dealer(217, 0x20, 21);
        dealer.Start(0);
        auto deliver = [&] {
            for (const auto& o : dealer.Take())
                if (o.chair == standin::k510::kAllChairs || o.chair == 0)
                    table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
        };
        deliver();
        for (int i = 0; i < 3000 && dealer.hand(0).size() > 16 && !dealer.over(); ++i) {
            const auto w = dealer.Waiting();
            if (w.empty()) break;
            if (w.front() == 0) {
                if (engine::Node* n = table->NextPressNode()) rt->engine().eventDispatcher().clickNode(n);
                for (auto& [sub, bytes] : link.sent) dealer.OnClient(0, sub, bytes.data(), bytes.size());
                link.sent.clear();
            } else if (auto m = dealer.RobotMove(w.front())) {
                dealer.OnClient(w.front(), m->first, m->second.data(), m->second.size());
            }
            deliver();
        }
        frames(3);
        return !dealer.over();
    }

};

MidHand& midHand()
{
    static MidHand* m = [] {
        auto* d = new MidHand;
        if (!d->open()) d->table = nullptr;
        return d;
    }();
    return *m;
}

void BM_HandBoardLayout40(benchmark::State& state)
{
    for (auto _ : state) {
        auto l = K510::LayoutBoard(K510::kDaGong3R, 40, 128.0f);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_HandBoardLayout40)->Unit(benchmark::kMicrosecond);

void BM_510KViewFrameMidHand(benchmark::State& state)
{
    MidHand& m = midHand();
    if (!m.table) return state.SkipWithError("no table mid-hand");
    m.table->setVisible(true);
    tablebench::wholeFrames(state, *m.rt);
}
BENCHMARK(BM_510KViewFrameMidHand)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    MidHand& m = midHand();
    if (!m.table) return state.SkipWithError("no table mid-hand");
    tablebench::pictureFrames(state, *m.rt, *m.table, "Game510K/510KnewImage/Image_bg.png");
}
BENCHMARK(BM_FullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
