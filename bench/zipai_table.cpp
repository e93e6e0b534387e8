// One game message applied to the zipai table model, the 320-byte play snapshot restored, and the
// regroup of a 21-card hand into columns.
#include "games/zipai/model/PaoHuZiTableModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace PaoHuZi;

// Fills the snapshot by byte offset, with one block per seat. Card rows start at 21 and are 40
// bytes apart; weaves start at 171, seats 49 bytes apart and weaves 7. Seat 2's third weave is at
// 171 + 98 + 14 = 283, and the three seats' blocks end just before 318.
std::vector<uint8_t> SnapshotBytes()
{
    std::vector<uint8_t> b(320, 0);
    b[10] = 0;     // the local chair to play
    b[12] = 0x13;  // jiang
    b[14] = 1;
    b[15] = 2;
    b[17] = 0x07;
    b[144] = 12;
    for (int c = 0; c < 3; ++c) {
        b[18 + c] = 6;
        for (int i = 0; i < 6; ++i) b[21 + 40 * c + i] = uint8_t(1 + (i + c) % 10);
        b[168 + c] = 3;
        for (int w = 0; w < 3; ++w) {
            const std::size_t o = 171 + 49 * c + 7 * w;
            b[o] = 8, b[o + 1] = 3, b[o + 2] = uint8_t(0x11 + w), b[o + 3] = uint8_t(0x11 + w);
            b[o + 4] = uint8_t(0x12 + w), b[o + 5] = uint8_t(0x13 + w);
        }
    }
    // Twenty counts, one per card index, that add up to 21 cards. They fill bytes 145 to 164,
    // short of the weave counts at 168.
    const uint8_t hand[20] = {2, 1, 1, 1, 0, 3, 1, 1, 1, 1, 1, 0, 1, 0, 2, 1, 1, 1, 0, 2};
    for (int i = 0; i < 20; ++i) b[145 + i] = hand[i];
    b[318] = 1;
    return b;
}

void BM_TurnedCardApplied(benchmark::State& state)
{
    // The sender does nothing, so whatever the model sends out adds almost no time.
    PaoHuZiTableModel t([](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(415);
    t.SetLocalChair(0);
    const auto snap = SnapshotBytes();
    const uint8_t turned[3] = {0x05, 1, 0};
    int n = 0;
    for (auto _ : state) {
        // Reset now and then so the played cards stay within their rows.
        if (n++ % 30 == 0) {
            // This also runs on the first iteration, putting the table into play before any card
            // is turned. The clock is stopped so that the restore is not charged to the message.
            state.PauseTiming();
            t.OnSceneMessage(GS_PLAYING, snap.data(), snap.size());
            state.ResumeTiming();
        }
        t.OnGameMessage(SUB_S_SEND_CARD, turned, sizeof turned);
        benchmark::DoNotOptimize(t.TakeCues());
    }
}
BENCHMARK(BM_TurnedCardApplied);

void BM_PlaySnapshotRestored(benchmark::State& state)
{
    PaoHuZiTableModel t([](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(417);
    t.SetLocalChair(0);
    const auto snap = SnapshotBytes();
    for (auto _ : state) {
        // From the second iteration on, the snapshot lands on a table already in play, so
        // replacing the earlier state is part of what is timed.
        t.OnSceneMessage(GS_PLAYING, snap.data(), snap.size());
        benchmark::DoNotOptimize(t.columns().grid());
    }
}
BENCHMARK(BM_PlaySnapshotRestored);

void BM_RegroupTwentyOneCards(benchmark::State& state)
{
    CardCounts c{};
    const uint8_t hand[20] = {2, 1, 1, 1, 0, 3, 1, 1, 1, 1, 1, 0, 1, 0, 2, 1, 1, 1, 0, 2};
    for (int i = 0; i < 20; ++i) c[i] = hand[i];
    PaoHuZiHand h;
    for (auto _ : state) {
        // The same hand object is regrouped each time, so each later pass replaces an earlier
        // layout.
        h.Regroup(c);
        benchmark::DoNotOptimize(h.grid());
    }
}
BENCHMARK(BM_RegroupTwentyOneCards);

}  // namespace
BENCHMARK_MAIN();
