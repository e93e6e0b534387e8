// The mahjong table in the booted client, four seats mid-deal (the stand-in dealer's records, the
// player's own presses): one game message through the scene (model and redraw), one full frame of
// the table, and a full-screen picture blit in the same run to set the frame against.
// Targets: the message under 20 us; the frame within 2x the blit.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Main/AppDelegate.h"
#include "Main/QXScenceManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Sprite.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/mahjong/protocol/CMD_QXMJ.h"
#include "games/mahjong/view/QXMJGameScence.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
#include "servers/game/mahjong/MahjongDealer.h"

namespace {

using standin::mahjong::MahjongDealer;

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

// A client with the table entered in 3D and a deal played until the wall is down to 40.
struct MidDeal {
    std::string tmp;
    std::unique_ptr<engine::Runtime> rt;
    AppDelegate app;
    Link link;
    QXMJ::QXMJGameScence* table = nullptr;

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
        GV::init(360, 4, 0, "MJGame");
        table = dynamic_cast<QXMJ::QXMJGameScence*>(QX::QXGameManager::Instance()->EnterGame(360, false));
        if (!table) return false;
        // The busiest table: the wall stands too.
        engine::SettingsStore::instance().setBool("3DMode", true);
        table->EnterRoom(360, 0x1002);
        table->SetLocalChair(0);
        MahjongDealer dealer(360, 0x1002, 4, 21);
        dealer.Start(0);
        auto deliver = [&] {
            for (const auto& o : dealer.Take())
                if (o.chair == standin::mahjong::kAllChairs || o.chair == 0)
                    table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
        };
        deliver();
        for (int i = 0; i < 2000 && dealer.wallLeft() > 40 && !dealer.over(); ++i) {
            if (engine::Node* n = table->NextPressNode()) rt->engine().eventDispatcher().clickNode(n);
            for (auto& [sub, bytes] : link.sent) dealer.OnClient(0, sub, bytes.data(), bytes.size());
            link.sent.clear();
            deliver();
            for (uint16_t c : dealer.Waiting()) {
                if (c == 0) continue;
                if (auto m = dealer.RobotMove(c)) dealer.OnClient(c, m->first, m->second.data(), m->second.size());
                deliver();
                break;
            }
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

void BM_MahjongViewTrusteeMessage(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    QXMJ::CMD_S_Trustee t{1, 2};
    for (auto _ : state) {
        t.bTrustee ^= 1;
        m.table->OnEventGameMessage(QXMJ::SUB_S_TRUSTEE, &t, sizeof t);
    }
}
BENCHMARK(BM_MahjongViewTrusteeMessage)->Unit(benchmark::kMicrosecond);

void BM_MahjongViewFrameMidDeal(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    m.table->setVisible(true);
    for (auto _ : state) {
        // A whole frame every time: an unchanged table would otherwise draw nothing.
        m.rt->renderer().invalidate();
        m.rt->draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MahjongViewFrameMidDeal)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    m.table->setVisible(false);
    auto cloth = engine::Sprite::create("GameQXMJ/Games/gamebgtest1.png");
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
