// Every zipai record and the play snapshot over arbitrary bytes, through the table model as the scene
// feeds it: whatever arrives, no chair or count indexes past its array and the hand never shows more
// cards than it holds.
#include "games/zipai/model/PaoHuZiTableModel.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    using namespace PaoHuZi;
    PaoHuZiTableModel t([](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(data[0] & 1 ? 415 : 417);
    t.SetLocalChair(data[0] % 3);
    std::size_t i = 1;
    while (i + 2 <= size) {
        const uint8_t which = data[i];
        const std::size_t n = data[i + 1];
        i += 2;
        const std::size_t take = n < size - i ? n : size - i;
        if (which == 0xFF) t.OnSceneMessage(GS_PLAYING, data + i, take);
        else t.OnGameMessage(uint16_t(100 + which % 13), data + i, take);
        i += take;
        t.Tick(which % 20);
        if (CardTotal(t.hand()) > kMaxHand || t.columns().cardsShown() != CardTotal(t.hand())) std::abort();
        for (uint8_t c : t.hand())
            if (c > 4) std::abort();
        if (t.outCardChair() != kInvalidChair && t.outCardChair() >= kChairs) std::abort();
        if (t.centreChair() != kInvalidChair && t.centreChair() >= kChairs) std::abort();
        for (uint16_t c = 0; c < kChairs; ++c)
            if (t.seat(c).played.size() > std::size_t(kMaxPlayed)) std::abort();
    }
    return 0;
}
