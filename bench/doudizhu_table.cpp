// The doudizhu table: one play (sub 103) applied to the table model, the 239-byte play snapshot
// restored, the hand row's ordering and layout of 20 cards with a wild card, and, in the booted
// client mid-hand, one full frame of the table set against a full-screen picture blit in the same run.
// Targets: the play under 20 us; the snapshot under 1 ms; the hand row under 10 us; the frame within
// 2x the blit.
#include <benchmark/benchmark.h>

#include "TableBench.h"

#include "games/poker/doudizhu/view/DDZGameScence.h"
#include "servers/game/poker/DDZDealer.h"

namespace {

using standin::ddz::DDZDealer;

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
struct Client : tablebench::BootedClient {
    DDZ::DDZGameScence* table = nullptr;
    bool open()
    {
        if (!boot()) return false;
        table = enter<DDZ::DDZGameScence>(211, 3, "DDZ");
        if (!table) return false;
        table->EnterRoom(0x08 | 0x100000);
        table->SetLocalChair(0);
        auto snap = midHand().snapshot;
        table->OnEventSceneMessage(snap.data(), int(snap.size()));
        frames(3);
        return !table->model().hand().empty();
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
    tablebench::wholeFrames(state, *c.rt);
}
BENCHMARK(BM_DoudizhuFrameMidHand)->Unit(benchmark::kMillisecond);

void BM_DoudizhuFullScreenPictureBlit(benchmark::State& state)
{
    Client& c = client();
    if (!c.table) return state.SkipWithError("no table");
    tablebench::pictureFrames(state, *c.rt, *c.table, "GameDDZ/NewImage/gamebg.png");
}
BENCHMARK(BM_DoudizhuFullScreenPictureBlit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
