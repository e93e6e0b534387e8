#pragma once

// The analysis both card families share: runs of equal value in a list sorted by value, filed by run
// length. Result has cbGroupCount[12] and cbGroupCards[12][Capacity]; a run that would overflow its
// row is dropped, so a malformed list can never write past the record.

#include <algorithm>
#include <cstring>

namespace games510k {

template <int Capacity, typename Result, typename Value>
void GroupByValue(const unsigned char cards[], int n, Result& r, Value value)
{
    std::memset(&r, 0, sizeof(r));
    if (!cards || n <= 0) return;
    n = std::min(n, Capacity);
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && value(cards[j]) == value(cards[i])) ++j;
        const int len = j - i;
        if (len <= 12) {
            const int at = r.cbGroupCount[len - 1] * len;
            if (at + len <= Capacity) {
                std::memcpy(&r.cbGroupCards[len - 1][at], cards + i, len);
                ++r.cbGroupCount[len - 1];
            }
        }
        i = j;
    }
}

}  // namespace games510k
