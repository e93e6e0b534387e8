#pragma once

// The share texts of the poker tables are templates with "#" marks. Each mark takes the value of its
// own place: a value left out (an unknown pay type, say) leaves its mark's place empty and never moves
// the later values into the wrong marks. Marks past the values stay as they are; values past the
// marks are dropped.

#include <optional>
#include <string>
#include <vector>

namespace TestGame {

inline std::string FillMarks(const std::string& text, const std::vector<std::optional<std::string>>& values)
{
    std::string out;
    std::size_t next = 0;
    for (char c : text) {
        if (c == '#' && next < values.size()) {
            if (values[next]) out += *values[next];
            ++next;
        } else {
            out += c;
        }
    }
    return out;
}

// The pay-type text key: 0 the room owner pays, 1 each player pays, 3 the biggest winner pays.
inline std::optional<std::string> PayTypeKey(int payType)
{
    switch (payType) {
    case 0: return "RoomTypeFZ";
    case 1: return "RoomTypeAA";
    case 3: return "RoomTypeDYJ";
    default: return std::nullopt;
    }
}

}  // namespace TestGame
