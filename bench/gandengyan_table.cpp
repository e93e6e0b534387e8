// The gandengyan table: one play (sub 101) applied to the table model, the 303-byte snapshot restored
// through the scene, and one full frame of the five-seat table mid-deal in the booted client, with a
// full-screen picture blit in the same run to set the frame against.
// Targets: the play under 20 us; the snapshot under 1 ms; the frame within 2x the blit.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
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
#include "games/gandengyan/table/GDYTableModel.h"
#include "games/gandengyan/view/WBGDYGameScene.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
#include "servers/game/gandengyan/GDYDealer.h"

namespace {

using standin::gdy::GDYDealer;

struct Link : GameLink {
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    bool exists() const override { return true; }
    int send(uint16_t main, uint16_t sub, const void* data, int size) override
    {
        if (main == 200) sent.push_back({sub, std::vector<uint8_t>((const uint8_t*)data, (const uint8_t*)data + size)});
        return 1;
    }
    bool sendReady() override { return true; }
    bool standUp() override { return true; }
    IUserItem* meUserItem() const override { return nullptr; }
    IUserItem* tableUserItem(uint16_t) const override { return nullptr; }
    bool isPrivateServer() const override { return true; }
};

// A client with the table entered and a hand played until the deck is down to 20.
struct MidDeal {
    std::string tmp;
    std::unique_ptr<engine::Runtime> rt;
    AppDelegate app;
    Link link;
    WBGDY::WBGDYGameScene* table = nullptr;
    std::vector<uint8_t> snapshot, play;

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
        GV::init(226, 5, 0, "GDY");
        table = dynamic_cast<WBGDY::WBGDYGameScene*>(QX::QXGameManager::Instance()->EnterGame(226, false));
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
            for (int i = 0; i < 3; ++i) rt->frame(1.0 / 60);
            return true;
        }
        return false;
    }

    ~MidDeal()
    {
        GameLink::setCurrent(nullptr);
        QX::GameRegistry::instance().clear();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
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
    for (auto _ : state) {
        m.rt->renderer().invalidate();  // the whole frame, not only what changed
        m.rt->draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GandengyanFrameMidDeal)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    m.table->setVisible(false);
    auto cloth = engine::Sprite::create("GameGDY/images/mainScene/gamebg.png");
    cloth->setPosition(640, 360);
    m.rt->engine().getRunningScene()->addChild(cloth.get(), 1000);
    m.rt->frame(1.0 / 60);
    for (auto _ : state) {
        m.rt->renderer().invalidate();  // the whole frame, not only what changed
        m.rt->draw();
        benchmark::ClobberMemory();
    }
    cloth->removeFromParent();
    m.table->setVisible(true);
}
BENCHMARK(BM_FullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
