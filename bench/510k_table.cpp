// One play applied to the 510K family table model (the local player then decides whether the hand
// can beat it), and a reconnect's play snapshot restored.
#include "games/510k/model/K510TableModel.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace K510;

// Times a table model taking in one play and restoring a whole play snapshot, for three game
// variants. Snapshot and Play build the raw message bytes by offset, and both benchmarks feed them
// to a model that has already entered the room and been given local chair 0. The two messages
// belong together: the play is made to follow the state the snapshot sets up.
const uint8_t kHand[] = {0x4F, 0x4E, 0x02, 0x12, 0x01, 0x11, 0x0D, 0x1D, 0x2D, 0x0C, 0x1C, 0x0B, 0x1B, 0x0A,
                         0x1A, 0x2A, 0x09, 0x08, 0x18, 0x07, 0x06, 0x16, 0x05, 0x15, 0x04, 0x03, 0x13};

// Offsets of the play snapshot: 510K, dagong, three-player dagong.
std::vector<uint8_t> Snapshot(const Variant& v, int handCards)
{
    const bool three = v.game == Game::DaGong3R;
    const std::size_t turnChair = three ? 49 : 51, turnCount = three ? 52 : 54;
    // Each offset builds on the one before, so a changed field size moves everything after it.
    // With turnCount 54 and 27 cards, type is 54 + 1 + 27 = 82, and grasp is 83 if the variant is
    // typed.
    const std::size_t type = turnCount + 1 + v.cards, grasp = type + (v.typed ? 1 : 0);
    const std::size_t hand = grasp + 8 * v.seats + 8, left = hand + v.cards, unseen = left + v.seats;
    std::vector<uint8_t> b(std::size_t(v.statusPlay), 0);
    b[8] = 0;  // the local player answers
    b[34] = 0x4F;
    b[36] = b[37] = 0xFF;
    b[38] = 1;
    b[turnChair] = 1;
    b[turnCount] = 2;
    b[turnCount + 1] = 0x07;
    b[turnCount + 2] = 0x17;
    if (v.typed) b[type] = 2;
    // Hands longer than the 27 cards of kHand start over from its first card.
    for (int i = 0; i < handCards; ++i) b[hand + i] = kHand[i % 27];
    for (int c = 0; c < v.seats; ++c) b[left + c] = uint8_t(c == 0 ? handCards : 20);
    for (int i = 0; i < 60; ++i) b[unseen + i] = uint8_t(0x01 + i % 13);
    b[unseen + 108] = 60;
    return b;
}

std::vector<uint8_t> Play(const Variant& v)
{
    std::vector<uint8_t> b(std::size_t(v.outCard), 0);
    b[1] = 2;
    b[2] = 0;  // next: the local player
    b[4] = 1;
    b[38] = 0x08;
    b[39] = 0x18;
    const std::size_t tail = v.game == Game::DaGong3R ? 78 : 65;
    // 18 is the 20 cards the snapshot gives the other seats, less the two played here.
    b[tail] = 18;
    if (v.typed) b[tail + 1] = 2;
    return b;
}

const Variant* Of(int i) { return i == 0 ? &k510K : i == 1 ? &kDaGong : &kDaGong3R; }

void BM_PlayApplied(benchmark::State& state)
{
    const Variant& v = *Of(int(state.range(0)));
    K510TableModel t(v, [](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(kRuleWildJoker);
    t.SetLocalChair(0);
    const auto snap = Snapshot(v, 27);
    const auto play = Play(v);
    for (auto _ : state) {
        // Restoring the snapshot outside the timing makes each play meet the same state instead of
        // the one left by the last.
        state.PauseTiming();
        t.OnSceneMessage(GS_PLAY, snap.data(), snap.size());
        state.ResumeTiming();
        t.OnGameMessage(SUB_S_OUT_CARD, play.data(), play.size());
        benchmark::DoNotOptimize(t.buttons());
    }
}
BENCHMARK(BM_PlayApplied)->Arg(0)->Arg(1)->Arg(2);

void BM_PlaySnapshotRestored(benchmark::State& state)
{
    const Variant& v = *Of(int(state.range(0)));
    K510TableModel t(v, [](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(kRuleWildJoker);
    t.SetLocalChair(0);
    const auto snap = Snapshot(v, v.cards);
    for (auto _ : state) {
        t.OnSceneMessage(GS_PLAY, snap.data(), snap.size());
        benchmark::DoNotOptimize(t.hand().data());
    }
}
BENCHMARK(BM_PlaySnapshotRestored)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
