#pragma once

// The one-line summary of a club rule template, as the template list and the room tiles show it:
// who pays, the rounds, and the options the rule word switches on, by game. UTF-8.

#include <cstdint>
#include <string>

#include "framework/club/ClubRecords.h"

namespace club {

// True when bit (0 to 31) is set in the word; any larger bit number is false.
bool HasAnyRule(uint32_t ruleWord, unsigned bit);
std::string RuleText(const CMD_GP_CCLUBGAMERULE& rule);

// The Daye huanghuang cap of 25 rides on one bit everywhere: the form, the summary and the table.
inline constexpr unsigned kDayeCap25Bit = 14;

}  // namespace club
