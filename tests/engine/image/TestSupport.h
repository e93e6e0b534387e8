#pragma once

#include <string>
#include <vector>

#include "engine/image/ImageLog.h"

namespace engine::test {

// Collects the image module's log lines for the life of the object.
class LogCapture {
public:
    LogCapture()
    {
        setImageLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setImageLogSink({}); }
    std::vector<std::string> lines;
};

inline const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

}  // namespace engine::test
