// The gandengyan table: one play (sub 101) applied to the table model, the 303-byte snapshot restored
// through the scene, and one full frame of the five-seat table mid-deal in the booted client, with a
// full-screen picture blit in the same run to set the frame against.
// Targets: the play under 20 us; the snapshot under 1 ms; the frame within 2x the blit.

#include <benchmark/benchmark.h>

#include "TableBench.h"

#include "games/gandengyan/table/GDYTableModel.h"
#include "games/gandengyan/view/WBGDYGameScene.h"
#include "servers/game/gandengyan/GDYDealer.h"

namespace {

using standin::gdy::GDYDealer;

// A client with the table entered and a hand played until the deck is down to 20.
struct MidDeal : tablebench::BootedClient {
    WBGDY::WBGDYGameScene* table = nullptr;
    std::vector<uint8_t> snapshot, play;

    bool open()
    {
        if (!boot()) return false;
        table = enter<WBGDY::WBGDYGameScene>(226, 5, "GDY");
        if (!table) return false;
        table->SetLocalChair(0);
        // Hands of 27 cards would be a heavier frame; a long hand keeps the seats busy.
        for (uint64_t seed = 1; seed < 200; ++seed) {
            GDYDealer dealer(0, seed);
            dealer.Start(1);
            auto deliver = [&] {
                for (const auto& o : dealer.Take()) {
                    if (o.chair != standin::gdy::kAll && o.chair != 0) continue;
                    if (o.sub == WBGDY::SUB_S_OUT_CARD) play = o.bytes;
                    table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
                }
            };
            deliver();
            for (int i = 0; i < 2000 && dealer.deckLeft() > 20 && !dealer.over(); ++i) {
                const uint16_t c = dealer.waiting();
                if (auto m = dealer.RobotMove(c)) dealer.OnClient(c, m->first, m->second.data(), m->second.size());
                deliver();
            }
            if (dealer.over() || play.empty()) continue;
            snapshot = dealer.PlaySnapshot(0);
            frames(3);
            return true;
        }
        return false;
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

void BM_GandengyanPlayAppliedToTheModel(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    WBGDY::GDYTableModel model([](uint16_t, const std::vector<uint8_t>&) {}, *WBGDY::CGDYGameLogic::Instance());
    model.SetLocalChair(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.OnGameMessage(WBGDY::SUB_S_OUT_CARD, m.play.data(), m.play.size()));
    }
}
BENCHMARK(BM_GandengyanPlayAppliedToTheModel)->Unit(benchmark::kMicrosecond);

void BM_GandengyanSnapshotRestored(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    for (auto _ : state) m.table->OnEventSceneMessage(m.snapshot.data(), int(m.snapshot.size()));
}
BENCHMARK(BM_GandengyanSnapshotRestored)->Unit(benchmark::kMicrosecond);

void BM_GandengyanFrameMidDeal(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    m.table->setVisible(true);
    tablebench::wholeFrames(state, *m.rt);
}
BENCHMARK(BM_GandengyanFrameMidDeal)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    tablebench::pictureFrames(state, *m.rt, *m.table, "GameGDY/images/mainScene/gamebg.png");
}
BENCHMARK(BM_FullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
