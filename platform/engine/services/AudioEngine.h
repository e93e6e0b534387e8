#pragma once

// Music and sound effects. The engine keeps the logical state (which music, playing or paused,
// volumes, effect ids) and hands every call, with its outcome, to a backend. The silent backend
// records them, so tests and headless runs can assert what the client asked to hear.
//
// A backend that makes sound (the window's mixer) decodes an effect when it is preloaded, so starting
// it later costs no decoding; an effect that was not preloaded is decoded when first played.
// Going to the background silences everything and coming back restores exactly what was playing: a
// music or effects paused by the client stay paused.
//
// Rules: playing the music that is already current does not restart it (a paused one resumes);
// volumes are clamped to 0..1; a sound file that cannot be found is logged once per name, still
// recorded (with started = false), and playEffect() then returns kInvalidEffect.

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class AudioOp {
    PlayMusic,
    PauseMusic,
    ResumeMusic,
    StopMusic,
    SetMusicVolume,
    PlayEffect,
    StopEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
    SetEffectsVolume,
    PreloadEffect,
    UnloadEffect,
    EnterBackground,
    EnterForeground,
};

const char* audioOpName(AudioOp op);

struct AudioCall {
    AudioOp op;
    std::string file;   // as the client named it
    std::string path;   // resolved, empty when not found
    bool loop = false;
    float value = 0;    // volume for the volume calls
    int effectId = 0;
    // PlayMusic/PlayEffect: a sound starts from its beginning. A PlayMusic of the current music has
    // started = false and means "keep it playing" (a paused one carries on).
    bool started = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void handle(const AudioCall& call) = 0;
};

class SilentAudioBackend final : public AudioBackend {
public:
    // A long headless run keeps only the latest calls.
    static constexpr size_t kMaxRecorded = 10000;

    void handle(const AudioCall& call) override;
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<AudioCall> calls_;
};

class AudioEngine {
public:
    static constexpr int kInvalidEffect = -1;

    // Shared engine on a silent backend unless install() gave it another.
    static AudioEngine& instance();
    static void destroyInstance();
    // Replaces the shared engine with a fresh one on `backend` (null: the recording backend).
    static AudioEngine& install(std::unique_ptr<AudioBackend> backend);

    explicit AudioEngine(std::unique_ptr<AudioBackend> backend = nullptr);

    void playMusic(const std::string& file, bool loop = true);
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    bool isMusicPlaying() const { return !music_.empty() && !musicPaused_; }
    const std::string& currentMusic() const { return music_; }
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }

    int playEffect(const std::string& file, bool loop = false);
    void stopEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    bool effectsPaused() const { return effectsPaused_; }
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }
    // Decodes the effect now (nothing for a missing file); unload frees it.
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // The application left the screen / came back.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    AudioBackend& backend() { return *backend_; }
    // The recording backend, or null when another backend is in use.
    SilentAudioBackend* recorder() { return dynamic_cast<SilentAudioBackend*>(backend_.get()); }

private:
    std::string resolve(const std::string& file);
    void emit(AudioCall call) { backend_->handle(call); }

    std::unique_ptr<AudioBackend> backend_;
    std::string music_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool effectsPaused_ = false;
    bool background_ = false;
    int nextEffect_ = 1;
    std::set<std::string> reportedMissing_;
};

}  // namespace engine
