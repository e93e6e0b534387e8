// The 510K family table fed arbitrary game messages and snapshots, pressing its own buttons in
// between: every count it keeps must stay within the variant's arrays and seats.
#include "games/510k/model/K510Autoplay.h"
#include "games/510k/model/K510TableModel.h"

#include <algorithm>
#include <cstdlib>

namespace {
const K510::Variant* kVariants[] = {&K510::k510K, &K510::kDaGong, &K510::kDaGong3R};
const uint16_t kSubs[] = {100, 101, 102, 104, 105, 107};
const uint8_t kStatus[] = {0, 100, 101};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const K510::Variant& v = *kVariants[data[0] % 3];
    K510::K510TableModel t(v, [](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(uint32_t(data[1]) << 2);
    t.SetLocalChair(data[2] % 5);
    std::size_t i = 3;
    while (i + 2 <= size) {
        const uint8_t sel = data[i];
        // The length is the record's own most of the time, so the handlers run.
        std::size_t n = data[i + 1];
        i += 2;
        const bool scene = sel & 0x80;
        const int which = sel & 0x07;
        if (!(sel & 0x40)) {
            const int table[6] = {v.gameStart, v.callBanker, v.bankerOver, v.outCard, v.passCard, v.gameEnd};
            const int snaps[3] = {v.statusFree, v.statusCall, v.statusPlay};
            n = scene ? std::size_t(snaps[which % 3]) : std::size_t(table[which % 6]);
        }
        const std::size_t take = std::min(n, size - i);
        if (scene)
            t.OnSceneMessage(kStatus[which % 3], data + i, take);
        else
            t.OnGameMessage(kSubs[which % 6], data + i, take);
        i += take;
        if (sel & 0x08) K510::Autoplay(t);
        if (sel & 0x10) t.PressHint();
        if (sel & 0x20) t.RunAuto(t.pendingAuto().action);
        if (int(t.hand().size()) > v.cards || int(t.table().cards.size()) > v.cards ||
            int(t.finishOrder().size()) > v.seats || t.raised().size() > t.hand().size())
            std::abort();
        for (int c = 0; c < K510::kMaxSeats; ++c)
            if (t.cardsLeft()[c] > v.cards || t.cardsLeft()[c] < 0) std::abort();
        for (int r : t.counter().ranks())
            if (r < 0 || r > 8) std::abort();
        if (t.current() != K510::kNobody && t.current() >= v.seats) std::abort();
    }
    return 0;
}
