// One game message applied to the mahjong table model, and a reconnect's play snapshot restored.
#include "games/mahjong/model/QXMJTableModel.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace QXMJ;

// Drives the table model directly, without a scene, from byte arrays laid out by hand. Both
// benchmarks enter the room, set local chair 0 and only then restore the 529-byte snapshot; one
// goes on to feed it messages, the other restores it repeatedly.
std::vector<uint8_t> SnapshotBytes()
{
    std::vector<uint8_t> b(529, 0);
    b[10] = 1;  // chair 1 to play
    b[12] = 0x04;
    b[13] = 0x05;
    b[23] = 60;
    for (int c = 0; c < 4; ++c) {
        b[39 + c] = 10;
        // Chair rows are 60 bytes apart, at 43, 103, 163 and 223, so the last ends just before
        // offset 283. i % 9 makes the tenth code repeat the first.
        for (int i = 0; i < 10; ++i) b[43 + c * 60 + i] = uint8_t(0x01 + i % 9);
        b[334 + c] = 1;
        b[338 + c * 32] = 0x08;
        b[338 + c * 32 + 4] = uint8_t(0x11 + c);
        b[338 + c * 32 + 5] = 1;
    }
    b[283] = 10;
    for (int i = 0; i < 10; ++i) b[284 + i] = uint8_t(0x21 + i % 9);
    return b;
}

void BM_DiscardThenDraw(benchmark::State& state)
{
    QXMJTableModel t([](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(360, 0x1002);
    t.SetLocalChair(0);
    const std::vector<uint8_t> snap = SnapshotBytes();
    t.OnSceneMessage(GS_MJ_PLAY, snap.data(), snap.size());
    // Both messages carry tile 0x31, and the loop takes it off chair 1's row again, so the pair
    // can be repeated.
    const uint8_t out[3] = {1, 0, 0x31};
    uint8_t send[17] = {0x31, 0, 0, 0, 0, 1, 0};
    for (auto _ : state) {
        t.OnGameMessage(SUB_S_SEND_CARD, send, sizeof send);
        t.OnGameMessage(SUB_S_OUT_CARD, out, sizeof out);
        // Keep the discard row from growing without bound.
        t.seatOfChair(1)->removeHandOutCard(0x31);
        benchmark::DoNotOptimize(t.TakeCues());
    }
    // An iteration applies two messages, so items are messages.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DiscardThenDraw);

void BM_RestorePlaySnapshot(benchmark::State& state)
{
    QXMJTableModel t([](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(360, 0x1002);
    t.SetLocalChair(0);
    const std::vector<uint8_t> snap = SnapshotBytes();
    for (auto _ : state) {
        t.OnSceneMessage(GS_MJ_PLAY, snap.data(), snap.size());
        benchmark::DoNotOptimize(t.TakeCues());
    }
}
BENCHMARK(BM_RestorePlaySnapshot);

}  // namespace

BENCHMARK_MAIN();
