// The zipai table in the booted client, three seats mid-deal (the stand-in dealer's records, the
// player's own drags and presses): one game message through the scene (model and redraw), one full
// frame of the table, and a full-screen picture blit in the same run to set the frame against.
// Targets: the message under 20 us; the frame within 2x the blit. Both frames are whole redraws.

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
#include "games/tables/GameTables.h"
#include "games/zipai/view/QXPaoHuZiGameScence.h"
#include "kit/server/GV.h"
#include "servers/game/zipai/ZipaiDealer.h"

namespace {

using standin::zipai::ZipaiDealer;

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

// A client with the table entered and a deal played until every seat has weaves or played cards.
struct MidDeal {
    std::string tmp;
    std::unique_ptr<engine::Runtime> rt;
    AppDelegate app;
    Link link;
    PaoHuZi::QXPaoHuZiGameScence* table = nullptr;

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
        GV::init(415, 3, 0, "Paohuzi");
        table = dynamic_cast<PaoHuZi::QXPaoHuZiGameScence*>(QX::QXGameManager::Instance()->EnterGame(415, false));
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
        for (int i = 0; i < 3; ++i) rt->frame(1.0 / 60);
        return !dealer.over();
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
    m.table->setVisible(false);
    auto cloth = engine::Sprite::create("GamePaoHuZi/dayezipai/bg1.png");
    cloth->setPosition(640, 360);
    m.rt->engine().getRunningScene()->addChild(cloth.get(), 1000);
    m.rt->frame(1.0 / 60);
    for (auto _ : state) {
        m.rt->renderer().invalidate();
        m.rt->renderer().drawTree(*m.rt->engine().getRunningScene());
        benchmark::ClobberMemory();
    }
    cloth->removeFromParent();
    m.table->setVisible(true);
}
BENCHMARK(BM_FullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
