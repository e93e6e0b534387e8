#pragma once

// A microphone for the desktop voice service: 16-bit mono samples at the rate asked for, from start
// until stop. The host installs a factory when it has a capture device; without one, recordings are
// silence of the held length.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace device {

class VoiceCapture {
public:
    virtual ~VoiceCapture() = default;
    // False when no capture device can be opened now.
    virtual bool start(int sampleRate) = 0;
    // The samples since start (none when not started).
    virtual std::vector<int16_t> stop() = 0;
};

using VoiceCaptureFactory = std::function<std::unique_ptr<VoiceCapture>()>;

// Set by the host before the voice service starts; an empty factory removes it.
void setVoiceCaptureFactory(VoiceCaptureFactory factory);
// Null when no factory is installed or it gives none.
std::unique_ptr<VoiceCapture> makeVoiceCapture();

}  // namespace device
