#pragma once

// Where the picture, font and sheet code reports bad input. Until the engine's logger is wired in with
// setImageLogSink, lines go to stderr. Safe to call from any thread (pictures may be decoded on the
// HTTP worker).

#include <functional>
#include <string>

namespace engine {

using ImageLogSink = std::function<void(const std::string& line)>;

// An empty sink restores the stderr default.
void setImageLogSink(ImageLogSink sink);
void imageLog(const std::string& line);

}  // namespace engine
