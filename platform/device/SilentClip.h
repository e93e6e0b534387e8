#pragma once

// Silent recordings for the desktop, where there is no microphone: an AMR-NB file of "no data"
// frames (header "#!AMR\n", one byte 0x7C per 20 ms frame) or a 16-bit mono 8 kHz PCM WAV of zeros.
// Both carry their length, so the player knows how long a clip plays.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace device {

inline constexpr int kAmrFrameMs = 20;

bool writeSilentAmr(const std::string& path, int64_t durationMs);
bool writeSilentWav(const std::string& path, int64_t durationMs);
// A recorded clip: 16-bit mono PCM at the given rate.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);
// The playing time of a file written above (AMR by its frames, WAV by its data size); empty for a
// file that is neither or cannot be read.
std::optional<int64_t> clipDurationMs(const std::string& path);

}  // namespace device
