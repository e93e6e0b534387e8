// The niuniu table fed arbitrary game messages and snapshots of any length, pressing its own
// buttons between them: chairs, seats and the kept rounds must stay within the table's sizes. The
// same bytes read as a stored round never give more than six players.
#include "games/poker/niuniu/NNRecord.h"
#include "games/poker/niuniu/NNTableModel.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    {
        datastream s(data, int(size));
        NUINUI::KTNNGameRecord r;
        NUINUI::DecodeRoundRecord(s, r);
        if (r.players.size() > 6) std::abort();
    }
    NUINUI::NNTableModel t([](uint16_t, const std::vector<uint8_t>&) {});
    t.EnterRoom(uint32_t(data[0]) << 2 | uint32_t(data[0] & 0xF0) << 15);
    t.SetLocalChair(data[1] % 7);
    static const uint16_t subs[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    static const std::size_t snaps[] = {270, 275, 349, 355};
    std::size_t i = 2;
    while (i + 2 <= size) {
        const uint8_t sel = data[i++];
        // The length byte lets a record fall short of, meet or pass its least size.
        const std::size_t want = (sel & 0x80) ? snaps[sel & 3] + (data[i] % 3) - 1 : NUINUI::LeastSize(subs[sel % 10]) + (data[i] % 3) - 1;
        ++i;
        const std::size_t take = std::min(want, size - i);
        if (sel & 0x80) t.OnSceneBody(data + i, take);
        else t.OnGameMessage(subs[sel % 10], data + i, take);
        i += take;
        if (sel & 0x10) t.Grab(uint8_t(1 + sel % 4));
        if (sel & 0x20) t.Bet(sel % 6);
        if (sel & 0x40) {
            t.Hint();
            t.Open();
        }
        if (t.banker() != NUINUI::kNoChair && t.banker() >= NUINUI::kSeats) std::abort();
        if (t.lastRounds().size() > 3) std::abort();
        for (uint16_t c = 0; c < NUINUI::kSeats; ++c) {
            const auto& s = t.seat(c);
            if (s.faceUp < 0 || s.faceUp > 5 || s.grab > 4) std::abort();
        }
        if (t.viewOfChair(t.localChair()) > 0) std::abort();
    }
    return 0;
}
