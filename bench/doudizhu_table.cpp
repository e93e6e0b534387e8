// The doudizhu table: one play (sub 103) applied to the table model, the 239-byte play snapshot
// restored, the hand row's ordering and layout of 20 cards with a wild card, and, in the booted
// client mid-hand, one full frame of the table set against a full-screen picture blit in the same run.
// Targets: the play under 20 us; the snapshot under 1 ms; the hand row under 10 us; the frame within
// 2x the blit.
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
#include "games/poker/doudizhu/view/DDZGameScence.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
#include "servers/game/poker/DDZDealer.h"

namespace {

using standin::ddz::DDZDealer;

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

// A hand with the wild card played by robots to the middle; the play snapshot of chair 0 then, and
// the next play record.
struct MidHand {
    DDZDealer dealer{0x08, 44};
    std::vector<uint8_t> snapshot;
    std::vector<uint8_t> play;
    MidHand()
    {
        dealer.Start(0, 1);
        dealer.Take();
        for (int i = 0; i < 2000 && !dealer.over(); ++i) {
            const uint16_t c = dealer.waiting();
            auto m = dealer.RobotMove(c);
            if (!m) break;
            if (!dealer.bidding() && dealer.hand(0).size() < 12 && m->first == 2 && c != 0) {
                snapshot = dealer.PlaySnapshot(0);
                dealer.OnClient(c, m->first, m->second.data(), m->second.size());
                for (auto& o : dealer.Take())
                    if (o.sub == 103) play = o.bytes;
                return;
            }
            dealer.OnClient(c, m->first, m->second.data(), m->second.size());
            dealer.Take();
        }
    }
};

MidHand& midHand()
{
    static MidHand m;
    return m;
}

void BM_DoudizhuPlayApplied(benchmark::State& state)
{
    MidHand& h = midHand();
    if (h.play.empty()) return state.SkipWithError("no play mid-hand");
    DDZGameLogic logic;
    DDZ::DDZTableModel t([](uint16_t, const std::vector<uint8_t>&) {}, logic);
    t.EnterRoom(0x08);
    t.SetLocalChair(0);
    for (auto _ : state) {
        state.PauseTiming();
        t.OnSceneBody(h.snapshot.data(), h.snapshot.size());
        state.ResumeTiming();
        t.OnGameMessage(DDZ::SUB_S_OUT_CARD, h.play.data(), h.play.size());
        benchmark::DoNotOptimize(t.buttons());
    }
}
BENCHMARK(BM_DoudizhuPlayApplied)->Unit(benchmark::kMicrosecond);

void BM_DoudizhuPlaySnapshotRestored(benchmark::State& state)
{
    MidHand& h = midHand();
    if (h.snapshot.size() != DDZ::kPlaySnapshotSize) return state.SkipWithError("no snapshot");
    DDZGameLogic logic;
    DDZ::DDZTableModel t([](uint16_t, const std::vector<uint8_t>&) {}, logic);
    t.EnterRoom(0x08);
    t.SetLocalChair(0);
    for (auto _ : state) {
        t.OnSceneBody(h.snapshot.data(), h.snapshot.size());
        benchmark::DoNotOptimize(t.hand().data());
    }
}
BENCHMARK(BM_DoudizhuPlaySnapshotRestored)->Unit(benchmark::kMicrosecond);

// A client with the doudizhu table entered and a hand restored from its play snapshot.
struct Client {
    std::string tmp;
    std::unique_ptr<engine::Runtime> rt;
    AppDelegate app;
    Link link;
    DDZ::DDZGameScence* table = nullptr;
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
        GV::init(211, 3, 0, "DDZ");
        table = dynamic_cast<DDZ::DDZGameScence*>(QX::QXGameManager::Instance()->EnterGame(211, false));
        if (!table) return false;
        table->EnterRoom(0x08 | 0x100000);
        table->SetLocalChair(0);
        auto snap = midHand().snapshot;
        table->OnEventSceneMessage(snap.data(), int(snap.size()));
        for (int i = 0; i < 3; ++i) rt->frame(1.0 / 60);
        return !table->model().hand().empty();
    }
    ~Client()
    {
        GameLink::setCurrent(nullptr);
        QX::GameRegistry::instance().clear();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }
};

Client& client()
{
    static Client* c = [] {
        auto* d = new Client;
        if (!d->open()) d->table = nullptr;
        return d;
    }();
    return *c;
}

// Twenty cards with the wild card ordered by the rules and laid out on the hand row.
void BM_DoudizhuHandRowTwentyCards(benchmark::State& state)
{
    Client& c = client();
    if (!c.table) return state.SkipWithError("no table");
    DDZGameLogic logic;
    logic.SetLaiZiCard(0x07);
    const std::vector<uint8_t> twenty = {0x4F, 0x4E, 0x02, 0x12, 0x01, 0x11, 0x0D, 0x1D, 0x2D, 0x0C,
                                         0x1C, 0x0B, 0x1B, 0x0A, 0x07, 0x17, 0x06, 0x05, 0x04, 0x03};
    std::vector<uint8_t> hand = twenty;
    for (auto _ : state) {
        hand = twenty;
        logic.SortCardList(hand.data(), uint8_t(hand.size()), 0);
        c.table->selectCards({hand[3], hand[9]});
        benchmark::DoNotOptimize(hand.data());
    }
}
BENCHMARK(BM_DoudizhuHandRowTwentyCards)->Unit(benchmark::kMicrosecond);

void BM_DoudizhuFrameMidHand(benchmark::State& state)
{
    Client& c = client();
    if (!c.table) return state.SkipWithError("no table");
    c.table->setVisible(true);
    c.rt->frame(1.0 / 60);
    engine::Scene* scene = c.rt->engine().getRunningScene();
    for (auto _ : state) {
        c.rt->renderer().invalidate();
        c.rt->renderer().drawTree(*scene);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DoudizhuFrameMidHand)->Unit(benchmark::kMillisecond);

void BM_DoudizhuFullScreenPictureBlit(benchmark::State& state)
{
    Client& c = client();
    if (!c.table) return state.SkipWithError("no table");
    c.table->setVisible(false);
    auto cloth = engine::Sprite::create("GameDDZ/NewImage/gamebg.png");
    cloth->setPosition(640, 360);
    c.rt->engine().getRunningScene()->addChild(cloth.get(), 1000);
    c.rt->frame(1.0 / 60);
    engine::Scene* scene = c.rt->engine().getRunningScene();
    for (auto _ : state) {
        c.rt->renderer().invalidate();
        c.rt->renderer().drawTree(*scene);
        benchmark::ClobberMemory();
    }
    cloth->removeFromParent();
    c.table->setVisible(true);
}
BENCHMARK(BM_DoudizhuFullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
