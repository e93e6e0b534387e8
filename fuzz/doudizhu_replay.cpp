// A doudizhu replay read from arbitrary bytes and stepped to its end: every hand and play stays
// within 20 cards and stepping always finishes.
#include "games/poker/doudizhu/DDZGameRecord.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    datastream s(data, static_cast<int>(size));
    DDZ::DDZReplay r;
    if (!r.Start(s, 0)) return 0;
    std::size_t steps = 0;
    while (r.Next())
        if (++steps > r.record().steps.size()) std::abort();
    if (!r.ended() || r.percent() != 100) std::abort();
    for (uint16_t c = 0; c < 3; ++c)
        if (r.hand(c).size() > 20 || r.lastPlay(c).cards.size() > 20) std::abort();
    return 0;
}
