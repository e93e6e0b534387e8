#pragma once

// The clock text the tables show beside the battery: "HH:MM", 24-hour, from the engine clock's local
// time (a test's manual clock makes it exact).

#include <string>

namespace engine {
struct LocalDateTime;
}

namespace utility {

std::string timeText(const engine::LocalDateTime& t);
// "" without an engine.
std::string getCurrentTimeText();

}  // namespace utility
