#include "engine/core/Random.h"

namespace engine {

int64_t DefaultRandom::uniformInt(int64_t lo, int64_t hi)
{
    if (hi <= lo) return lo;
    // Rejection sampling instead of std::uniform_int_distribution, whose output differs between
    // standard libraries: a seed gives the same draws everywhere.
    uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    if (span == UINT64_MAX) return static_cast<int64_t>(gen_());
    uint64_t n = span + 1;
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v;
    do v = gen_();
    while (v >= limit);
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + v % n);
}

double DefaultRandom::uniformReal() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }

}  // namespace engine
