// The stand-in mahjong dealer fed arbitrary client commands from arbitrary chairs: it must refuse
// what is not allowed and keep every hand within the game's sizes.
#include "servers/game/mahjong/MahjongDealer.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int players = 2 + data[0] % 3;
    standin::mahjong::MahjongDealer d(360, data[1], players, size);
    d.Start(0);
    std::size_t i = 2;
    while (i + 2 <= size && !d.over()) {
        const uint16_t chair = data[i] % 5;
        const uint16_t sub = data[i + 1] % 14;
        const std::size_t n = (data[i] >> 4) % 6;
        i += 2;
        const std::size_t take = n < size - i ? n : size - i;
        d.OnClient(chair, sub, data + i, take);
        i += take;
        // Let the robots answer what is open, so deep states are reached.
        for (uint16_t c : d.Waiting())
            if (auto move = d.RobotMove(c); move && (data[i - 1] & 1)) d.OnClient(c, move->first, move->second.data(), move->second.size());
        for (int c = 0; c < players; ++c)
            if (d.hand(uint16_t(c)).size() > 14 || d.melds(uint16_t(c)).size() > 4) std::abort();
        d.Take();
    }
    return 0;
}
