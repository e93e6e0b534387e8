/*
 * Records from the default capture device between start and stop. SDL's audio thread appends to
 * samples_ through onSamples, and stop closes the device before handing the samples over, leaving
 * the object ready for another start.
 */
#include "audio/SdlVoiceCapture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/services/Log.h"

namespace engine {

bool SdlVoiceCapture::deviceExists()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const bool any = SDL_GetNumAudioDevices(1) > 0;
    // SDL counts subsystem inits, so this does not end a recording in progress.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return any;
}

SdlVoiceCapture::~SdlVoiceCapture() { stop(); }

bool SdlVoiceCapture::start(int sampleRate)
{
    stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioInit_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlVoiceCapture::onSamples;
    want.userdata = this;
    {
        std::lock_guard l(lock_);
        samples_.clear();
        // Set before the device opens, since the callback relies on it. At 16000 Hz the limit is
        // 960000 samples.
        limit_ = size_t(sampleRate) * kMaxSeconds;
    }
    device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device_ == 0) {
        log("voice: no microphone (%s); recording silence", SDL_GetError());
        stop();
        return false;
    }
    // SDL opens devices paused; capture begins here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::vector<int16_t> SdlVoiceCapture::stop()
{
    if (device_ != 0) {
        // Called without the lock: closing waits for a running callback, which may itself be
        // waiting for the lock.
        SDL_CloseAudioDevice(device_);  // no callback runs after this returns
        device_ = 0;
    }
    if (audioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInit_ = false;
    }
    std::lock_guard l(lock_);
    return std::exchange(samples_, {});
}

void SDLCALL SdlVoiceCapture::onSamples(void* self, Uint8* stream, int len)
{
    auto* c = static_cast<SdlVoiceCapture*>(self);
    const size_t n = size_t(std::max(0, len)) / sizeof(int16_t);
    std::lock_guard l(c->lock_);
    // The inner min keeps the unsigned subtraction from wrapping. With 100 samples of room and 512
    // arriving, 100 are kept.
    const size_t take = std::min(n, c->limit_ - std::min(c->limit_, c->samples_.size()));
    const size_t at = c->samples_.size();
    c->samples_.resize(at + take);
    if (take) std::memcpy(c->samples_.data() + at, stream, take * sizeof(int16_t));
}

}  // namespace engine
