#pragma once

// The device pieces read time from the engine's clock, so tests on a manual clock see exact
// recording lengths and playback ends; before an engine exists the steady clock stands in.

namespace device {

double monotonicSeconds();

}  // namespace device
