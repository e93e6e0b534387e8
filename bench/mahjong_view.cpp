// The mahjong table in the booted client, four seats mid-deal (the stand-in dealer's records, the
// player's own presses): one game message through the scene (model and redraw), one full frame of
// the table, and a full-screen picture blit in the same run to set the frame against.
// Targets: the message under 20 us; the frame within 2x the blit.

#include <benchmark/benchmark.h>

#include "TableBench.h"

#include "Main/QXScenceManager.h"
#include "engine/services/SettingsStore.h"
#include "games/mahjong/protocol/CMD_QXMJ.h"
#include "games/mahjong/view/QXMJGameScence.h"
#include "servers/game/mahjong/MahjongDealer.h"

namespace {

using standin::mahjong::MahjongDealer;

// A client with the table entered in 3D and a deal played until the wall is down to 40.
struct MidDeal : tablebench::BootedClient {
    QXMJ::QXMJGameScence* table = nullptr;

    bool open()
    {
        if (!boot()) return false;
        table = enter<QXMJ::QXMJGameScence>(360, 4, "MJGame");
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
    tablebench::wholeFrames(state, *m.rt);
}
BENCHMARK(BM_MahjongViewFrameMidDeal)->Unit(benchmark::kMillisecond);

void BM_FullScreenPictureBlit(benchmark::State& state)
{
    MidDeal& m = midDeal();
    if (!m.table) return state.SkipWithError("no table mid-deal");
    tablebench::pictureFrames(state, *m.rt, *m.table, "GameQXMJ/Games/gamebgtest1.png");
}
BENCHMARK(BM_FullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
