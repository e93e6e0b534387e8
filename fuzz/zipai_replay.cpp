// The zipai replay stream over arbitrary bytes: reading and playing it to its end stays within the
// bytes and the seats.
#include "games/zipai/model/PaoHuZiHand.h"
#include "games/zipai/model/PaoHuZiReplay.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    datastream s(data, int(size));
    PaoHuZi::PaoHuZiReplay r;
    if (!r.Start(s)) return 0;
    if (r.data().steps.size() > size / 10) std::abort();
    while (r.Step())
        for (uint16_t c = 0; c < PaoHuZi::kChairs; ++c)
            if (PaoHuZi::CardTotal(r.hand(c)) > PaoHuZi::kMaxHand) std::abort();
    if (r.progress() != 100) std::abort();
    return 0;
}
