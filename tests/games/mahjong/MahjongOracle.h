#pragma once

// Plain readings of the hand order and the all-or-nothing removal, written as directly as the rules
// read, to check the client's versions against.

#include <cstdint>
#include <vector>

namespace mahjong_oracle {

inline bool validCard(std::uint8_t c)
{
    const int colour = c >> 4, value = c & 15;
    return value >= 1 && ((colour <= 2 && value <= 9) || (colour == 3 && value <= 7));
}

// Keys as signed ints; passes over adjacent pairs, swapping when the left key is strictly greater,
// each pass one place shorter, until a pass makes no swap.
inline bool sortCardList(std::uint8_t* codes, int n, const std::vector<std::uint8_t>& special, std::uint8_t laizi)
{
    if (n == 0 || n > 14) return false;
    std::vector<int> key(n);
    for (int i = 0; i < n; ++i) {
        int k = codes[i];
        if (codes[i] == laizi) k = laizi - 80;
        bool inList = false;
        for (std::uint8_t t : special) inList = inList || t == codes[i];
        if (inList && k > 0) k -= 64;
        key[i] = k;
    }
    int last = n - 1;
    bool swapped = true;
    while (swapped && last > 0) {
        swapped = false;
        for (int i = 0; i < last; ++i) {
            if (key[i] > key[i + 1]) {
                std::swap(key[i], key[i + 1]);
                std::swap(codes[i], codes[i + 1]);
                swapped = true;
            }
        }
        --last;
    }
    return true;
}

// Each removed tile takes the first copy not yet taken; the rest move to the front in order.
inline bool removeValueCard(std::uint8_t* codes, int n, const std::uint8_t* remove, int m)
{
    if (n > 14) return false;
    std::vector<bool> taken(n, false);
    for (int r = 0; r < m; ++r) {
        if (!validCard(remove[r])) return false;
        int at = -1;
        for (int i = 0; i < n && at < 0; ++i) {
            if (!taken[i] && codes[i] == remove[r]) at = i;
        }
        if (at < 0) return false;
        taken[at] = true;
    }
    int out = 0;
    for (int i = 0; i < n; ++i) {
        if (!taken[i]) codes[out++] = codes[i];
    }
    return true;
}

}  // namespace mahjong_oracle
