#pragma once

// What the room's rule word means at the 510K family's tables, where a label or a number shows it.

#include <cstdint>
#include <string>

namespace K510 {

// The base score bits: 5 (0x002), 10 (0x004), 20 (0x008); 0 without one.
inline int BaseScoreOf(uint32_t rule)
{
    return rule & 0x002 ? 5 : rule & 0x004 ? 10 : rule & 0x008 ? 20 : 0;
}

// The room label's rule text: the values of the set base-score bits, in bit order, without a
// separator.
inline std::string RuleText(uint32_t rule)
{
    std::string s;
    for (int i = 1; i <= 3; ++i)
        if (rule & (1u << i)) s += std::to_string(i == 1 ? 5 : i == 2 ? 10 : 20);
    return s;
}

// The round the room label shows: the rounds played, one more while no round is under way and
// rounds are left.
inline uint32_t ShownRound(uint32_t played, uint32_t total, bool started)
{
    return !started && played < total ? played + 1 : played;
}

constexpr uint32_t kRuleNoInteraction = 0x080;

}  // namespace K510
