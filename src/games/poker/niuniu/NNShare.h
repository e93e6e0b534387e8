#pragma once

// The niuniu room invitation: its title and text from the table's script strings, each "#" of a
// template filled by its position, a value that is missing (an unknown pay type, no banker-mode
// text) leaving its own mark empty instead of sliding the later values into it.

#include <cstdint>
#include <string>
#include <vector>

namespace NUINUI {

std::string FillMarks(const std::string& text, const std::vector<std::string>& values);

struct Invitation {
    std::string title, text, link;
};

// lookup: the script string of a key. webBase: the web service's address.
Invitation MakeInvitation(uint32_t room, uint32_t rule, uint32_t totalRounds, uint8_t payType, uint32_t userId,
                          const std::string& webBase, std::string (*lookup)(const std::string&));

}  // namespace NUINUI
