// The 510K table in the booted client, four seats mid-hand (the stand-in dealer's records, the
// player's own presses): the hand board's layout of 40 cards, one full frame of the table, and a
// full-screen picture blit in the same run to set the frame against.
// Targets: the layout under 20 us; the frame within 2x the blit.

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
#include "games/510k/model/K510BoardOrder.h"
#include "games/510k/view/K510GameScence.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
#include "servers/game/510k/K510Dealer.h"

namespace {

using standin::k510::K510Dealer;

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

// A client with the 510K table entered and a hand played until the own hand is down to 16 cards.
struct MidHand {
    std::string tmp;
    std::unique_ptr<engine::Runtime> rt;
    AppDelegate app;
    Link link;
    K510::K510GameScence* table = nullptr;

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
        GV::init(217, 4, 0, "510KGame");
        table = dynamic_cast<K510::K510GameScence*>(QX::QXGameManager::Instance()->EnterGame(217, false));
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
        for (int i = 0; i < 3; ++i) rt->frame(1.0 / 60);
        return !dealer.over();
    }

    ~MidHand()
    {
        GameLink::setCurrent(nullptr);
        QX::GameRegistry::instance().clear();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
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
    for (auto _ : state) {
        // A whole redraw each time: an unchanged frame would draw nothing.
        m.rt->renderer().invalidate();
        m.rt->draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_510KViewFrameMidHand)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    MidHand& m = midHand();
    if (!m.table) return state.SkipWithError("no table mid-hand");
    m.table->setVisible(false);
    auto cloth = engine::Sprite::create("Game510K/510KnewImage/Image_bg.png");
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
