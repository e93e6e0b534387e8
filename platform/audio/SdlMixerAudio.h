#pragma once

// The window's audio backend over SDL2_mixer: the music streamed from its file and looped, each
// effect on a mixer channel of its own, volumes and pauses as the audio engine asks. Effects are
// decoded when preloaded (or when first played, if they were not) and kept until unloaded, so
// starting a preloaded effect is only a channel start.
//
// Used on the engine thread only. Opening fails cleanly when no audio device can be opened; the host
// then keeps the recording backend.

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/services/AudioEngine.h"

namespace engine {

class SdlMixerAudioBackend final : public AudioBackend {
public:
    static constexpr int kChannels = 32;

    // Null with the reason in `error` when the device cannot be opened.
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string& error);
    ~SdlMixerAudioBackend() override;

    void handle(const AudioCall& call) override;

    // For tests: what the mixer is doing.
    size_t decodedEffects() const { return chunks_.size(); }
    bool musicLoaded() const { return music_ != nullptr; }
    bool musicPlaying() const;
    bool musicPausedNow() const;
    int playingChannels() const;
    bool effectPlaying(int effectId) const;
    int channelVolume(int effectId) const;

private:
    SdlMixerAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    void playMusic(const AudioCall& call);
    void stopMusic();
    void playEffect(const AudioCall& call);
    void unload(const std::string& path);
    void forgetFinished();
    void reportOnce(const std::string& path, const char* what);

    struct Playing {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, Playing> effects_;
    Mix_Music* music_ = nullptr;
    SDL_RWops* musicStream_ = nullptr;
    std::set<std::string> undecodable_;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    bool background_ = false;
    int effectsVolume_ = MIX_MAX_VOLUME;
    std::set<std::string> reported_;
};

}  // namespace engine
