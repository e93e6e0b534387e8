#pragma once

// The client's screenshot: the next frame the main renderer draws is written as PNG under the
// writable folder, and done(success, path) runs on the engine thread at the start of the step after
// that frame, so it never runs inside the caller and never inside a draw.
//
// `fileName` is relative to the writable folder (sub-folders are made); an absolute path is used as
// it stands. An empty name, a name that climbs out of the writable folder ("..") or the absence of a
// main renderer gives done(false, path) on the next step, with one log line.

#include <functional>
#include <string>

namespace engine {

void captureScreen(std::function<void(bool success, const std::string& path)> done, const std::string& fileName);

}  // namespace engine
