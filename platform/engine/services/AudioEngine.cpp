/*
 * Keeps the logical sound state and turns client requests into AudioCall values for the backend.
 * Where a request changes state, the change is made before the call is emitted, so a backend that
 * asks the engine back during handle() sees the new state. Files to play or preload are looked up
 * through FileUtils, and `started` tells the backend whether there is a sound to begin. The shared
 * engine sits in one slot, filled on first use or by install(); destroying or replacing it ends
 * references handed out earlier.
 */
#include "engine/services/AudioEngine.h"

#include <cmath>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

std::unique_ptr<AudioEngine>& slot()
{
    static std::unique_ptr<AudioEngine> s;
    return s;
}

// NaN fails each comparison, so the negated test catches it together with the negatives: -0.2 and
// NaN give 0, 0.4 stays, 1.5 gives 1.
float clampVolume(float v)
{
    if (!(v >= 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

const char* audioOpName(AudioOp op)
{
    switch (op) {
    case AudioOp::PlayMusic: return "playMusic";
    case AudioOp::PauseMusic: return "pauseMusic";
    case AudioOp::ResumeMusic: return "resumeMusic";
    case AudioOp::StopMusic: return "stopMusic";
    case AudioOp::SetMusicVolume: return "setMusicVolume";
    case AudioOp::PlayEffect: return "playEffect";
    case AudioOp::StopEffect: return "stopEffect";
    case AudioOp::PauseAllEffects: return "pauseAllEffects";
    case AudioOp::ResumeAllEffects: return "resumeAllEffects";
    case AudioOp::StopAllEffects: return "stopAllEffects";
    case AudioOp::SetEffectsVolume: return "setEffectsVolume";
    case AudioOp::PreloadEffect: return "preloadEffect";
    case AudioOp::UnloadEffect: return "unloadEffect";
    case AudioOp::EnterBackground: return "enterBackground";
    case AudioOp::EnterForeground: return "enterForeground";
    }
    // Reached only by a value outside the enumerators, for example one cast from a number.
    return "?";
}

void SilentAudioBackend::handle(const AudioCall& call)
{
    // Drops the older half in one go instead of one entry per call, which would shift the whole
    // vector each time. With 10000 recorded, the first 5000 go and the new call becomes number
    // 5001.
    if (calls_.size() >= kMaxRecorded) calls_.erase(calls_.begin(), calls_.begin() + kMaxRecorded / 2);
    calls_.push_back(call);
}

AudioEngine& AudioEngine::instance()
{
    if (!slot()) slot() = std::make_unique<AudioEngine>();
    return *slot();
}

void AudioEngine::destroyInstance()
{
    slot().reset();
}

AudioEngine& AudioEngine::install(std::unique_ptr<AudioBackend> backend)
{
    slot().reset();  // the old backend lets go of its device before the new one opens
    slot() = std::make_unique<AudioEngine>(std::move(backend));
    return *slot();
}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>())
{
}

// Returns the full path or an empty string. The set insert succeeds only the first time a missing
// name is seen, which is what limits the log to one line per name.
std::string AudioEngine::resolve(const std::string& file)
{
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty() && reportedMissing_.insert(file).second) {
        log("audio: sound file %s not found; playing nothing", file.c_str());
    }
    return path;
}

void AudioEngine::playMusic(const std::string& file, bool loop)
{
    AudioCall c{AudioOp::PlayMusic, file, resolve(file), loop};
    if (file == music_) {
        // Already the current music: keep its position; a paused one carries on.
        musicPaused_ = false;
        c.started = false;
        emit(std::move(c));
        return;
    }
    c.started = !c.path.empty();
    music_ = file;
    musicPaused_ = false;
    emit(std::move(c));
}

// The flag is set only when there is current music, but the call goes out either way, so a
// recording shows the request too.
void AudioEngine::pauseMusic()
{
    if (!music_.empty()) musicPaused_ = true;
    emit({AudioOp::PauseMusic, music_});
}

void AudioEngine::resumeMusic()
{
    if (!music_.empty()) musicPaused_ = false;
    emit({AudioOp::ResumeMusic, music_});
}

void AudioEngine::stopMusic()
{
    // Built before music_ is cleared, so the backend still learns which music it has to stop.
    AudioCall c{AudioOp::StopMusic, music_};
    music_.clear();
    musicPaused_ = false;
    emit(std::move(c));
}

void AudioEngine::setMusicVolume(float volume)
{
    musicVolume_ = clampVolume(volume);
    AudioCall c{AudioOp::SetMusicVolume};
    c.value = musicVolume_;
    emit(std::move(c));
}

int AudioEngine::playEffect(const std::string& file, bool loop)
{
    AudioCall c{AudioOp::PlayEffect, file, resolve(file), loop};
    c.started = !c.path.empty();
    // Only a sound that was found uses up an id: found, missing, found gives 1, -1, 2.
    c.effectId = c.started ? nextEffect_++ : kInvalidEffect;
    // Copied out first because emit() takes the call by move.
    const int id = c.effectId;
    emit(std::move(c));
    return id;
}

void AudioEngine::stopEffect(int id)
{
    AudioCall c{AudioOp::StopEffect};
    c.effectId = id;
    emit(std::move(c));
}

void AudioEngine::pauseAllEffects()
{
    effectsPaused_ = true;
    emit({AudioOp::PauseAllEffects});
}

void AudioEngine::resumeAllEffects()
{
    effectsPaused_ = false;
    emit({AudioOp::ResumeAllEffects});
}

void AudioEngine::stopAllEffects()
{
    // With all effects gone there is nothing left to hold, so the pause ends here as well.
    effectsPaused_ = false;
    emit({AudioOp::StopAllEffects});
}

void AudioEngine::setEffectsVolume(float volume)
{
    effectsVolume_ = clampVolume(volume);
    AudioCall c{AudioOp::SetEffectsVolume};
    c.value = effectsVolume_;
    emit(std::move(c));
}

}  // namespace engine

namespace engine {

void AudioEngine::preloadEffect(const std::string& file)
{
    AudioCall c{AudioOp::PreloadEffect, file, resolve(file)};
    c.started = !c.path.empty();
    emit(std::move(c));
}

void AudioEngine::unloadEffect(const std::string& file)
{
    // Looks the path up directly rather than through resolve(), so unloading a missing effect logs
    // nothing.
    emit({AudioOp::UnloadEffect, file, FileUtils::instance().fullPathForFilename(file)});
}

void AudioEngine::enterBackground()
{
    // A repeated notice sends nothing, so the backend gets strictly alternating background and
    // foreground calls. The pause flags are left alone, which keeps the client's own pauses apart
    // from this one.
    if (background_) return;
    background_ = true;
    emit({AudioOp::EnterBackground});
}

void AudioEngine::enterForeground()
{
    if (!background_) return;
    background_ = false;
    emit({AudioOp::EnterForeground});
}

}  // namespace engine
