#pragma once

// The microphone through SDL2's audio capture. SDL converts whatever the device gives to 16-bit mono
// at the asked rate; its callback runs on SDL's audio thread and appends under a lock, at most
// kMaxSeconds of samples.

#include <SDL.h>

#include <mutex>

#include "device/VoiceCapture.h"

namespace engine {

class SdlVoiceCapture final : public device::VoiceCapture {
public:
    static constexpr int kMaxSeconds = 60;

    // True when SDL names at least one capture device (the dummy driver names none).
    static bool deviceExists();

    ~SdlVoiceCapture() override;
    bool start(int sampleRate) override;
    std::vector<int16_t> stop() override;

private:
    static void SDLCALL onSamples(void* self, Uint8* stream, int len);

    SDL_AudioDeviceID device_ = 0;
    bool audioInit_ = false;
    size_t limit_ = 0;
    std::mutex lock_;
    std::vector<int16_t> samples_;
};

}  // namespace engine
