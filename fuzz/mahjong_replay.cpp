// A recorded mahjong deal from arbitrary bytes, played to its end: the seats must stay within their
// arrays whatever the steps say.
#include "games/mahjong/model/QXMJReplay.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    datastream s(data, static_cast<int>(size));
    QXMJ::QXMJReplay r;
    if (!r.Start(s, 1)) return 0;
    std::size_t guard = 0;
    while (r.Next())
        if (++guard > r.data().steps.size()) std::abort();
    for (int v = 0; v < 4; ++v)
        if (auto* seat = r.seatOfView(v))
            if (seat->handCount() > QXMJ::kMaxHand || seat->weaves().size() > QXMJ::kMaxWeave) std::abort();
    return 0;
}
