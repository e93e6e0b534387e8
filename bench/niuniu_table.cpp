// The niuniu table: one game message applied to the table model, the 355-byte playing snapshot
// restored, and in the booted client one full frame of the six-seat table at the open set against a
// full-screen picture blit in the same run.
// Targets: the message under 20 us; the snapshot under 1 ms; the frame within 2x the blit.

#include <benchmark/benchmark.h>

#include "TableBench.h"

#include <cstring>

#include "games/poker/niuniu/NNTableModel.h"
#include "games/poker/niuniu/view/NNGameScence.h"
#include "servers/game/niuniu/NNDealer.h"

namespace {

using standin::niuniu::NNDealer;
constexpr std::array<bool, 6> kAll6{true, true, true, true, true, true};

// A dealer brought to the open: grabbed, every bet in, the full hands out.
NNDealer atTheOpen(std::vector<standin::Outgoing>* out = nullptr)
{
    NNDealer d(0x4, 99);
    d.Start(kAll6, 0);
    for (int i = 0; i < 40 && d.phase() != NNDealer::Phase::Play; ++i) {
        const uint16_t c = d.waiting();
        auto m = d.RobotMove(c);
        d.OnClient(c, m->first, m->second.data(), m->second.size());
    }
    auto sent = d.Take();
    if (out) *out = std::move(sent);
    return d;
}

void BM_NiuniuMessageApplied(benchmark::State& state)
{
    NUINUI::NNTableModel t([](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(0x4);
    t.SetLocalChair(0);
    NNDealer d = atTheOpen();
    const auto snap = d.Snapshot(0);
    t.OnSceneBody(snap.data(), snap.size());
    uint8_t open[3] = {1, 0, 7};
    for (auto _ : state) {
        open[2] = uint8_t(open[2] % 10 + 1);
        t.OnGameMessage(NUINUI::SUB_S_OPEN_CARD, open, sizeof open);
        benchmark::DoNotOptimize(t.seat(1).type);
    }
}
BENCHMARK(BM_NiuniuMessageApplied)->Unit(benchmark::kMicrosecond);

void BM_NiuniuPlaySnapshotRestored(benchmark::State& state)
{
    NUINUI::NNTableModel t([](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(0x4);
    t.SetLocalChair(0);
    NNDealer d = atTheOpen();
    const auto snap = d.Snapshot(0);
    if (snap.size() != 355) return state.SkipWithError("not the playing snapshot");
    for (auto _ : state) {
        t.OnSceneBody(snap.data(), snap.size());
        benchmark::DoNotOptimize(t.seat(0).cards.data());
    }
}
BENCHMARK(BM_NiuniuPlaySnapshotRestored)->Unit(benchmark::kMicrosecond);

// A client with the six-seat table entered at the open, two cards of the niu raised.
struct AtTheOpen : tablebench::BootedClient {
    NUINUI::NNGameScence* table = nullptr;

    bool open()
    {
        if (!boot()) return false;
        table = enter<NUINUI::NNGameScence>(26, 6, "NNGame");
        if (!table) return false;
        table->EnterRoom(0x4);
        table->SetLocalChair(0);
        std::vector<standin::Outgoing> out;
        atTheOpen(&out);
        NNDealer again(0x4, 99);
        again.Start(kAll6, 0);
        for (const auto& o : again.Take())
            if (o.chair == standin::kEveryChair || o.chair == 0)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
        for (const auto& o : out)
            if (o.chair == standin::kEveryChair || o.chair == 0)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
        for (int i = 0; i < 2 && i < int(table->handTouches().size()); ++i)
            rt->engine().eventDispatcher().clickNode(table->handTouches()[std::size_t(i)]);
        frames(3);
        return table->model().phase() == NUINUI::GS_PLAY;
    }

};

AtTheOpen& atOpen()
{
    static AtTheOpen* m = [] {
        auto* d = new AtTheOpen;
        if (!d->open()) d->table = nullptr;
        return d;
    }();
    return *m;
}

void BM_NiuniuFrameAtTheOpen(benchmark::State& state)
{
    AtTheOpen& m = atOpen();
    if (!m.table) return state.SkipWithError("no table at the open");
    m.table->setVisible(true);
    tablebench::wholeFrames(state, *m.rt);
}
BENCHMARK(BM_NiuniuFrameAtTheOpen)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    AtTheOpen& m = atOpen();
    if (!m.table) return state.SkipWithError("no table at the open");
    tablebench::pictureFrames(state, *m.rt, *m.table, "GameNN/images/gamebg.png");
}
BENCHMARK(BM_FullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
