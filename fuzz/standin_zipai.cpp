// The stand-in zipai dealer fed arbitrary client commands from arbitrary chairs: it must refuse what
// is not allowed, keep every hand within a hand's size and keep its scores adding up.
#include "servers/game/zipai/ZipaiDealer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    standin::zipai::ZipaiDealer d(data[0] & 1 ? 415 : 417, data[1]);
    d.Start(data[0] % 3);
    std::size_t i = 2;
    // A deal has at most a few hundred commands; longer inputs add nothing.
    for (int commands = 0; i + 2 <= size && !d.over() && commands < 600; ++commands) {
        const uint16_t chair = data[i] % 4;
        const uint16_t sub = data[i + 1] % 6;
        const std::size_t n = (data[i] >> 4) % 7;
        i += 2;
        const std::size_t take = n < size - i ? n : size - i;
        d.OnClient(chair, sub, data + i, take);
        i += take;
        // Let the robots answer what is open, so deep states are reached.
        for (uint16_t c : d.Waiting())
            if (auto move = d.RobotMove(c); move && (data[i - 1] & 1)) d.OnClient(c, move->first, move->second.data(), move->second.size());
        for (uint16_t c = 0; c < standin::zipai::kChairs; ++c) {
            int total = 0;
            for (uint8_t k : d.hand(c)) {
                if (k > 4) std::abort();
                total += k;
            }
            if (total > 21) std::abort();
        }
        d.Take();
    }
    for (uint16_t c = 0; c < standin::zipai::kChairs; ++c)
        if (d.PlaySnapshot(c).size() != 320) std::abort();
    const auto& s = d.scores();
    if (s[0] + s[1] + s[2] != 0) std::abort();
    return 0;
}
