/*
 * Counts dropped records in one process-wide state and logs each distinct one the first time.
 */
#include "kit/net/DroppedRecords.h"

#include <algorithm>

#include "engine/services/Log.h"

namespace kit {

namespace {
struct State {
    std::size_t count = 0;
    std::vector<DroppedRecords::Drop> seen;
};
State& state()
{
    static State s;
    return s;
}
}  // namespace

void DroppedRecords::note(uint16_t main, uint16_t sub, std::size_t size, const char* why)
{
    State& s = state();
    ++s.count;
    const Drop d{main, sub, size};
    // The size is part of the match: 5/2 with 10 bytes and 5/2 with 12 bytes log once each, while
    // a repeat of either only raises the count.
    if (std::find(s.seen.begin(), s.seen.end(), d) != s.seen.end()) return;
    s.seen.push_back(d);
    engine::log("dropped record %u/%u (%zu bytes): %s", unsigned(main), unsigned(sub), size, why ? why : "");
}

std::size_t DroppedRecords::count() { return state().count; }

std::vector<DroppedRecords::Drop> DroppedRecords::drops() { return state().seen; }

void DroppedRecords::reset() { state() = {}; }

}  // namespace kit
