// The niuniu table: one game message applied to the table model, the 355-byte playing snapshot
// restored, and in the booted client one full frame of the six-seat table at the open set against a
// full-screen picture blit in the same run.
// Targets: the message under 20 us; the snapshot under 1 ms; the frame within 2x the blit.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "Main/AppDelegate.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Sprite.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/poker/niuniu/NNTableModel.h"
#include "games/poker/niuniu/view/NNGameScence.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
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

struct Link : GameLink {
    bool exists() const override { return true; }
    int send(uint16_t, uint16_t, const void*, int) override { return 1; }
    bool sendReady() override { return true; }
    bool standUp() override { return true; }
    IUserItem* meUserItem() const override { return nullptr; }
    IUserItem* tableUserItem(uint16_t) const override { return nullptr; }
    bool isPrivateServer() const override { return true; }
};

// A client with the six-seat table entered at the open, two cards of the niu raised.
struct AtTheOpen {
    std::string tmp;
    std::unique_ptr<engine::Runtime> rt;
    AppDelegate app;
    Link link;
    NUINUI::NNGameScence* table = nullptr;

    bool open()
    {
        tmp = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
        if (!mkdtemp(tmp.data())) return false;
        const char* env = std::getenv("QX_RESOURCES");
        const char* gen = std::getenv("QX_GENERATED_RESOURCES");
        engine::RuntimeConfig cfg;
        cfg.resourceRoot = env && *env ? env : "resources";
        cfg.generatedRoot = gen && *gen ? gen : QX_BENCH_GENERATED_ROOT;
        cfg.writablePath = tmp + "/";
        cfg.manualClock = true;
        rt = std::make_unique<engine::Runtime>(cfg);
        if (!QX::registerGameTables() || !rt->launch(app)) return false;
        GameLink::setCurrent(&link);
        GV::init(26, 6, 0, "NNGame");
        table = dynamic_cast<NUINUI::NNGameScence*>(QX::QXGameManager::Instance()->EnterGame(26, false));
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
        for (int i = 0; i < 3; ++i) rt->frame(1.0 / 60);
        return table->model().phase() == NUINUI::GS_PLAY;
    }

    ~AtTheOpen()
    {
        GameLink::setCurrent(nullptr);
        QX::GameRegistry::instance().clear();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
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
    for (auto _ : state) {
        m.rt->renderer().invalidate();
        m.rt->draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NiuniuFrameAtTheOpen)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    AtTheOpen& m = atOpen();
    if (!m.table) return state.SkipWithError("no table at the open");
    m.table->setVisible(false);
    auto cloth = engine::Sprite::create("GameNN/images/gamebg.png");
    cloth->setPosition(640, 360);
    m.rt->engine().getRunningScene()->addChild(cloth.get(), 1000);
    m.rt->frame(1.0 / 60);
    for (auto _ : state) {
        m.rt->renderer().invalidate();
        m.rt->draw();
        benchmark::ClobberMemory();
    }
    cloth->removeFromParent();
    m.table->setVisible(true);
}
BENCHMARK(BM_FullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
