#pragma once

// The core's own printf-style log. Lines go to stderr unless a sink is set; the host wires the sink
// to the engine's console log, and tests capture it to see the one line a misuse produces.

#include <functional>
#include <string>

namespace engine {

void coreLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// An empty function restores stderr.
void setCoreLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
