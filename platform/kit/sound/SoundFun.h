#pragma once

// The client's sound player over engine::AudioEngine (always the current shared engine, so a test that
// replaces the engine is never left holding a dead one).
//
// Rules the callers rely on:
//   - an effect plays once; nothing is played while effects are off (effect volume 0, which is how the
//     settings panel switches them off);
//   - music loops, and asking for the music that is already current does not restart it;
//   - the button click is "Audio_Button_Click.mp3", heard only once the click switch is on (start-up
//     turns it on) and while effects are on.

#include <string>

#include "kit/KdSingleton.h"

class SoundFun : public KdSingleton<SoundFun> {
public:
    static constexpr const char* kButtonClick = "Audio_Button_Click.mp3";
    // The player's music volume in the settings, and the value the settings panel starts it at.
    static constexpr const char* kMusicVolumeKey = "Sound";
    static constexpr float kFirstRunMusicVolume = 0.5f;

    // The effect id, or -1 when nothing was started (effects off, or the file is missing).
    int playEffect(const std::string& file, bool loop = false);
    void playMusic(const std::string& file);
    void playButtonEffect();
    // Turning the click on also decodes it, so a click never decodes in a frame.
    void setButtonEffectOn(bool on);
    bool isButtonEffectOn() const { return buttonEffectOn_; }

    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    void pauseAllEffects();
    void resumeAllEffects();
    void stopEffect(int id);
    // Decoded ahead, so starting the effect later is immediate; unload frees it.
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // 0..1; values outside are clamped by the engine.
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float musicVolume() const;
    // Back to the player's stored music volume, after talk or a voice clip quietened the music.
    void restoreStoredMusicVolume();
    float effectsVolume() const;
    bool effectsOn() const { return effectsVolume() > 0; }

private:
    bool buttonEffectOn_ = false;
};
