// The zipai table in the booted client, three seats mid-deal (the stand-in dealer's records, the
// player's own drags and presses): one game message through the scene (model and redraw), one full
// frame of the table, and a full-screen picture blit in the same run to set the frame against.
// Targets: the message under 20 us; the frame within 2x the blit. Both frames are whole redraws.

#include <benchmark/benchmark.h>

#include "TableBench.h"

#include "games/zipai/view/QXPaoHuZiGameScence.h"
#include "servers/game/zipai/ZipaiDealer.h"

namespace {

using standin::zipai::ZipaiDealer;

// A client with the table entered and a deal played until every seat has weaves or played cards.
struct MidDeal : tablebench::BootedClient {
    PaoHuZi::QXPaoHuZiGameScence* table = nullptr;

    bool open()
    {
        if (!boot()) return false;
        table = enter<PaoHuZi::QXPaoHuZiGameScence>(415, 3, "Paohuzi");
        if (!table) return false;
        table->SetLocalChair(0);
        ZipaiDealer dealer(415, 4242);
        dealer.Start(1);
        auto deliver = [&] {
            for (const auto& o : dealer.Take())
                if (o.chair == standin::zipai::kAllChairs || o.chair == 0)
                    table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
        };
        deliver();
        auto& events = rt->engine().eventDispatcher();
        for (int i = 0; i < 2000 && dealer.wallLeft() > 10 && !dealer.over(); ++i) {
            const auto waiting = dealer.Waiting();
            engine::Vec2 from, to;
            if (engine::Node* n = table->NextPressNode()) {
                events.clickNode(n);
            } else if (table->NextDrag(from, to)) {
                events.injectTouchBegan(0, from);
                events.injectTouchMoved(0, to);
                events.injectTouchEnded(0, to);
            } else if (!waiting.empty() && waiting.front() != 0) {
                if (auto m = dealer.RobotMove(waiting.front()))
                    dealer.OnClient(waiting.front(), m->first, m->second.data(), m->second.size());
            } else {
                rt->frame(0.5);
            }
            for (auto& [sub, bytes] : link.sent) dealer.OnClient(0, sub, bytes.data(), bytes.size());
            link.sent.clear();
            deliver();
        }
        frames(3);
        return !dealer.over();
    }

};

MidDeal& midDeal()
{
    static MidDeal* m = [] {
        auto* d = new MidDeal;
        if (!d->open()) d->table = nullptr;
        return d;
    }();
    return *m;
}

void BM_ZipaiViewTurnNotice(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    uint8_t notice[3] = {1, 2, 0};  // chair 2 must play
    for (auto _ : state) m.table->OnEventGameMessage(107, notice, sizeof notice);
}
BENCHMARK(BM_ZipaiViewTurnNotice)->Unit(benchmark::kMicrosecond);

// A card turned from the wall: the centre card changes hands and flies in, the last one goes to its
// owner's played cards, the wall count and every seat are drawn again.
void BM_ZipaiViewTurnedCard(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    uint8_t turned[3] = {3, 1, 0};
    int i = 0;
    for (auto _ : state) {
        turned[0] = uint8_t(1 + i % 10);
        turned[1] = uint8_t(1 + i % 2);
        ++i;
        m.table->OnEventGameMessage(109, turned, sizeof turned);
    }
}
BENCHMARK(BM_ZipaiViewTurnedCard)->Unit(benchmark::kMicrosecond);

void BM_ZipaiViewFrameMidDeal(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    m.table->setVisible(true);
    m.rt->frame(1.0 / 60);
    for (auto _ : state) {
        m.rt->renderer().invalidate();
        m.rt->renderer().drawTree(*m.rt->engine().getRunningScene());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ZipaiViewFrameMidDeal)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    tablebench::pictureFrames(state, *m.rt, *m.table, "GamePaoHuZi/dayezipai/bg1.png");
}
BENCHMARK(BM_FullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
