// A recorded 510K family hand from arbitrary bytes, played to its end: the seats must stay within
// their arrays whatever the steps say.
#include "games/510k/model/K510Replay.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const K510::Variant* kVariants[] = {&K510::k510K, &K510::kDaGong, &K510::kDaGong3R};
    const K510::Variant& v = *kVariants[data[0] % 3];
    datastream s(data + 1, static_cast<int>(size - 1));
    K510::K510Replay r(v);
    if (!r.Start(s, 1)) return 0;
    std::size_t guard = 0;
    while (r.Next())
        if (++guard > r.record().steps.size()) std::abort();
    for (int c = 0; c < v.seats; ++c)
        if (int(r.hand(c).size()) > v.cards || int(r.played(c).size()) > v.cards || r.cardsShown(c) > v.cards)
            std::abort();
    if (r.percentage() < 0 || r.percentage() > 100) std::abort();
    return 0;
}
