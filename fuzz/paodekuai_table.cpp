// The paodekuai table fed arbitrary game messages and snapshots, pressing its own buttons between
// them: its hand, counts, chairs and lists must stay within the game's sizes.
#include "games/poker/paodekuai/PDKTableModel.h"

#include <algorithm>
#include <cstdlib>

// Each round takes a selector byte, a length byte and a body, delivers the body, then presses the
// buttons whose bits are set, in a fixed order, before checking the limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    PDK::PDKGameLogic logic;
    PDK::PDKTableModel t([](uint16_t, const std::vector<uint8_t>&) {}, logic);
    // The shifts spread one byte over separate rule bits: 0x81 gives 0x102 | 0x100 | 0x800 =
    // 0x902.
    t.EnterRoom(uint32_t(data[0]) << 1 | uint32_t(data[0] & 1) << 8 | uint32_t(data[0] & 0x80) << 4);
    // Can give 3, one past the chairs 0 to 2 checked below.
    t.SetLocalChair(data[1] % 4);
    static const uint16_t subs[] = {101, 102, 103, 104};
    std::size_t i = 2;
    // A round needs both header bytes, so a single byte left at the end is ignored.
    while (i + 2 <= size) {
        const uint8_t sel = data[i];
        const uint8_t len = data[i + 1];
        i += 2;
        const std::size_t n = std::min<std::size_t>(len, size - i);
        if (sel & 0x80)
            t.OnSceneBody(data + i, n);
        else
            t.OnGameMessage(subs[sel & 3], data + i, n);
        i += n;
        if (sel & 0x04) t.Play(t.Hint());
        if (sel & 0x08) t.Play(t.LeadChoice());
        if (sel & 0x10) t.PassTurn();
        if (sel & 0x20) t.SetHosted(!t.hosted());
        if (sel & 0x40) t.ReleasePlayLock();
        if (t.hand().size() > 16) std::abort();
        for (uint16_t c = 0; c < 3; ++c)
            if (t.cardCount(c) < 0 || t.cardCount(c) > 16 || t.lastPlayOf(c).cards.size() > 16) std::abort();
        if (t.current() != PDK::kNoChair && t.current() >= 3) std::abort();
        if (t.lastEnd() && t.lastEnd()->entries.size() > 3) std::abort();
    }
    return 0;
}
