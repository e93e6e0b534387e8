#pragma once

// One field of a poker table's replay record either way, as its StreamValue(s, write) walks it. A
// read of a card list replaces what the list held.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/records/datastream.h"

namespace PokerRecord {

template <typename T>
void field(datastream& s, bool write, T& v)
{
    if (write) s.push(v);
    else s.pop(v);
}

inline void text(datastream& s, bool write, std::string& v)
{
    if (write) s.pushValue(v);
    else s.popValue(v);
}

inline void bytes(datastream& s, bool write, std::vector<uint8_t>& v)
{
    if (write) s.pushValue(v);
    else {
        v.clear();
        s.popValue(v);
    }
}

}  // namespace PokerRecord
