/*
 * Two independent searches over card bytes, whose low nibble is the value and high nibble the
 * colour. The first looks for a pair whose removal leaves a multiple of ten and marks the cards
 * that stay; the second sets a flag for each special pattern it finds. Both write only ones into
 * the caller's array and clear nothing, so the array has to come in zeroed.
 */
#pragma once

// Plain readings of the niu search and the special-hand tests, step by step as the rules read, to
// check the client's versions against. Hands are at most five cards.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <array>

namespace niuniu_oracle {

inline int logicValue(std::uint8_t card)
{
    const int face = card & 15;
    return face > 10 ? 10 : face;
}

inline int getOxCard(const std::uint8_t* cards, int count, int* marks)
{
    std::array<int, 5> value{};
    std::uint8_t sum = 0;  // one byte, as the rule says
    for (int i = 0; i < count; ++i) {
        value[i] = logicValue(cards[i]);
        sum = static_cast<std::uint8_t>(sum + value[i]);
    }
    for (int j = 0; j < count - 1; ++j) {
        for (int k = j + 1; k < count; ++k) {
            // With 10, J, Q, 5, 5 the sum is 40; taking out 10 and J leaves 20, so Q, 5, 5 are
            // marked. The first pair in index order wins.
            if ((sum - value[j] - value[k]) % 10 == 0) {
                if (marks) {
                    for (int i = 0; i < count; ++i) {
                        if (i != j && i != k) marks[i] = 1;
                    }
                }
                return 1;
            }
        }
    }
    return 0;
}

inline int isSpecialNiu(const std::uint8_t* cards, int count, int* flags)
{
    std::array<int, 5> value{}, colour{};
    for (int i = 0; i < count; ++i) {
        value[i] = cards[i] & 15;
        colour[i] = cards[i] >> 4;
    }
    std::sort(value.begin(), value.begin() + count, std::greater<int>());

    int steps = 0;
    for (int i = 0; i + 1 < count; ++i) {
        // A gap does not reset the count, but five cards have just four neighbouring pairs, so
        // reaching 4 means that each of them steps down by one.
        if (value[i] == value[i + 1] + 1 && ++steps == 4) flags[0] = 1;
    }
    int same = 0;
    for (int i = 0; i + 1 < count; ++i) {
        if (colour[i + 1] == colour[i] && ++same == 4) flags[1] = 1;
    }
    bool allFace = true;
    for (int i = 0; i < count; ++i) allFace = allFace && value[i] > 10;
    if (allFace) flags[2] = 1;

    auto occurrences = [&](int v, int stopAt) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            if (value[i] == v && n < stopAt) ++n;
        }
        return n;
    };
    for (int i = 0; i < count; ++i) {
        // The count stops at 3, so four equal cards pass as well; their lone fifth card then fails
        // the test for exactly 2.
        if (occurrences(value[i], 3) != 3) continue;
        for (int j = 0; j < count; ++j) {
            if (value[j] != value[i] && occurrences(value[j], 99) == 2) flags[3] = 1;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (occurrences(value[i], 99) == 4) flags[4] = 1;
    }
    bool small = true;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        small = small && value[i] <= 4;
        sum += value[i];
    }
    if (small && sum <= 10) flags[5] = 1;

    for (int i = 0; i < 6; ++i) {
        if (flags[i]) return 1;
    }
    return 0;
}

}  // namespace niuniu_oracle
