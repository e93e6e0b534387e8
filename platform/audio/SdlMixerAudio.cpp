/*
 * Carries out audio calls on SDL2_mixer, with handle as the single way in. An effect goes from its
 * path to a decoded chunk in chunks_, then to a mixer channel, and effects_ remembers which
 * channel and chunk belong to its id. The mixer reuses channels by itself, so an entry is trusted
 * only while its channel still holds the same chunk. Pauses that were asked for are kept apart
 * from being in the background, so that coming back resumes only what was not paused on purpose.
 */
#include "audio/SdlMixerAudio.h"

#include <SDL.h>

#include <cmath>

#include "engine/services/Log.h"

namespace engine {

namespace {

// MIX_MAX_VOLUME is 128, so 1.0 becomes 128 and 0.5 becomes 64.
int mixVolume(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }

}  // namespace

// Each failure undoes just the steps that had succeeded, in reverse order, so a failed open leaves
// no audio subsystem reference behind.
std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The result is not checked: a missing decoder shows up later, when a file of that format
    // fails to load. The 1024-frame buffer below is about 23 ms at 44100 Hz.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend());
}

// Also clears up after a half-finished load, since either pointer may be null. The music reads
// from the stream, so it is freed first and the stream closed after it.
void SdlMixerAudioBackend::stopMusic()
{
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    if (musicStream_) SDL_RWclose(musicStream_);
    music_ = nullptr;
    musicStream_ = nullptr;
    musicPaused_ = false;
}

// Channels stop before their chunks are freed, and all chunks and music go before the mixer
// closes.
SdlMixerAudioBackend::~SdlMixerAudioBackend()
{
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Only the path is remembered, so a second kind of failure on the same path is not logged.
void SdlMixerAudioBackend::reportOnce(const std::string& path, const char* what)
{
    if (reported_.insert(path).second) log("audio: %s %s: %s", what, path.c_str(), Mix_GetError());
}

// The returned chunk stays owned by chunks_ and is valid until its path is unloaded. Null means an
// empty path or a file that cannot be opened or decoded.
Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& path)
{
    if (path.empty()) return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    // A file that did not decode is not tried again on every play.
    if (undecodable_.count(path)) return nullptr;
    // The stream is closed here, not by the mixer, which loses it when a decoder gives up.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        undecodable_.insert(path);
        reportOnce(path, "cannot decode");
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    return chunk;
}

void SdlMixerAudioBackend::forgetFinished()
{
    for (auto it = effects_.begin(); it != effects_.end();) {
        const Playing& p = it->second;
        // Both tests are needed: a channel keeps its last chunk after finishing, and a busy
        // channel may have passed to another effect. A paused channel still counts as playing, so
        // paused effects are kept.
        const bool live = Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk;
        it = live ? std::next(it) : effects_.erase(it);
    }
}

void SdlMixerAudioBackend::playMusic(const AudioCall& call)
{
    if (!call.started) {
        // The current music carries on; a paused one resumes.
        if (call.path.empty() || !music_) return;
        musicPaused_ = false;
        // In the background only the flag changes; EnterForeground then does the resuming.
        if (!background_) Mix_ResumeMusic();
        return;
    }
    stopMusic();
    // The music streams from its file: the stream lives as long as the music.
    musicStream_ = SDL_RWFromFile(call.path.c_str(), "rb");
    music_ = musicStream_ ? Mix_LoadMUS_RW(musicStream_, 0) : nullptr;
    if (!music_) {
        reportOnce(call.path, "cannot play the music");
        stopMusic();
        return;
    }
    // For music a count of 1 plays once, while the channel call in playEffect counts extra
    // repeats, so there 0 plays once.
    if (Mix_PlayMusic(music_, call.loop ? -1 : 1) != 0) reportOnce(call.path, "cannot play the music");
    // Music started in the background is held at once and begins to sound on EnterForeground,
    // unless it is paused meanwhile.
    if (background_) Mix_PauseMusic();
}

void SdlMixerAudioBackend::playEffect(const AudioCall& call)
{
    if (!call.started) return;
    // Ended entries go before a channel is picked, because a new effect with the same chunk on a
    // reused channel would make an old id look alive.
    forgetFinished();
    Mix_Chunk* chunk = chunkFor(call.path);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, call.loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this one is not heard
    Mix_Volume(channel, effectsVolume_);
    if (background_) Mix_Pause(channel);
    effects_[call.effectId] = {channel, chunk};
}

// Every effect using the chunk is stopped and forgotten before the chunk is freed, or effects_
// would keep dangling pointers. Forgetting an earlier decode failure lets the file be tried again.
void SdlMixerAudioBackend::unload(const std::string& path)
{
    undecodable_.erase(path);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    for (auto e = effects_.begin(); e != effects_.end();) {
        if (e->second.chunk == it->second) {
            if (Mix_GetChunk(e->second.channel) == it->second) Mix_HaltChannel(e->second.channel);
            e = effects_.erase(e);
        } else {
            ++e;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlMixerAudioBackend::handle(const AudioCall& call)
{
    switch (call.op) {
    case AudioOp::PlayMusic: playMusic(call); break;
    case AudioOp::PauseMusic:
        musicPaused_ = true;
        Mix_PauseMusic();
        break;
    case AudioOp::ResumeMusic:
        musicPaused_ = false;
        if (!background_) Mix_ResumeMusic();
        break;
    case AudioOp::StopMusic: stopMusic(); break;
    case AudioOp::SetMusicVolume: Mix_VolumeMusic(mixVolume(call.value)); break;
    case AudioOp::PlayEffect: playEffect(call); break;
    case AudioOp::StopEffect: {
        auto it = effects_.find(call.effectId);
        if (it == effects_.end()) break;
        // If effect 5 ended on channel 3 and another sound now plays there, stopping 5 must not
        // silence it.
        if (Mix_GetChunk(it->second.channel) == it->second.chunk) Mix_HaltChannel(it->second.channel);
        effects_.erase(it);
        break;
    }
    case AudioOp::PauseAllEffects:
        effectsPaused_ = true;
        Mix_Pause(-1);
        break;
    case AudioOp::ResumeAllEffects:
        effectsPaused_ = false;
        if (!background_) Mix_Resume(-1);
        break;
    case AudioOp::StopAllEffects:
        Mix_HaltChannel(-1);
        effects_.clear();
        // Nothing is left to resume, and a flag left set would keep effects started later in the
        // background silent on return.
        effectsPaused_ = false;
        break;
    case AudioOp::SetEffectsVolume:
        // Kept as well as applied, because playEffect sets it on each channel it starts.
        effectsVolume_ = mixVolume(call.value);
        Mix_Volume(-1, effectsVolume_);
        break;
    case AudioOp::PreloadEffect: chunkFor(call.path); break;
    case AudioOp::UnloadEffect: unload(call.path); break;
    case AudioOp::EnterBackground:
        // The two pause flags stay untouched here: music paused by PauseMusic before this stays
        // paused after EnterForeground.
        background_ = true;
        Mix_PauseMusic();
        Mix_Pause(-1);
        break;
    case AudioOp::EnterForeground:
        background_ = false;
        if (!musicPaused_) Mix_ResumeMusic();
        if (!effectsPaused_) Mix_Resume(-1);
        break;
    }
}

bool SdlMixerAudioBackend::musicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }
bool SdlMixerAudioBackend::musicPausedNow() const { return Mix_PausedMusic() != 0; }
// The mixer counts paused channels as playing: 5 active with 2 of them paused gives 3.
int SdlMixerAudioBackend::playingChannels() const { return Mix_Playing(-1) - Mix_Paused(-1); }

bool SdlMixerAudioBackend::effectPlaying(int effectId) const
{
    auto it = effects_.find(effectId);
    if (it == effects_.end()) return false;
    const Playing& p = it->second;
    return Mix_Playing(p.channel) && !Mix_Paused(p.channel) && Mix_GetChunk(p.channel) == p.chunk;
}

int SdlMixerAudioBackend::channelVolume(int effectId) const
{
    auto it = effects_.find(effectId);
    // A volume of -1 asks the mixer for the current value without changing it; the -1 returned
    // here means an unknown id.
    return it == effects_.end() ? -1 : Mix_Volume(it->second.channel, -1);
}

}  // namespace engine
