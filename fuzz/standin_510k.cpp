// The stand-in 510K family dealer fed arbitrary client commands from arbitrary chairs: it must refuse
// what is out of turn, answer every bad play, and keep every hand within the game's sizes.
#include "servers/game/510k/K510Dealer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    static const uint16_t kKinds[] = {217, 251, 253};
    standin::k510::K510Dealer d(kKinds[data[0] % 3], uint32_t(data[1]) << 2, size);
    d.Start(data[0] >> 2);
    std::size_t i = 2;
    while (i + 2 <= size && !d.over()) {
        const uint16_t chair = data[i] % 5;
        const uint16_t sub = data[i + 1] % 4;
        const std::size_t n = data[i + 1] & 0x80 ? std::size_t(d.variant().clientOut) : (data[i] >> 3) % 8;
        i += 2;
        const std::size_t take = n < size - i ? n : size - i;
        d.OnClient(chair, sub, data + i, take);
        i += take;
        for (uint16_t c : d.Waiting())
            if (auto move = d.RobotMove(c); move && (data[i - 1] & 1)) d.OnClient(c, move->first, move->second.data(), move->second.size());
        for (int c = 0; c < d.seats(); ++c)
            if (int(d.hand(uint16_t(c)).size()) > d.variant().cards) std::abort();
        const auto snap = d.Snapshot(uint16_t(data[i - 1] % 3));
        if (snap.second.empty()) std::abort();
        d.Take();
    }
    return 0;
}
