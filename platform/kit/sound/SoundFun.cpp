/*
 * Forwards sound calls to the shared engine player, fetched anew at each call, and keeps no state
 * of its own but the button click switch. Effects pass a volume check before they start, while
 * music has none and so is started even at volume 0.
 */
#include "kit/sound/SoundFun.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/SettingsStore.h"

namespace {
engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }
}  // namespace

int SoundFun::playEffect(const std::string& file, bool loop)
{
    if (!effectsOn() || file.empty()) return -1;
    return audio().playEffect(file, loop);
}

void SoundFun::playMusic(const std::string& file)
{
    if (file.empty()) return;
    audio().playMusic(file, true);
}

void SoundFun::playButtonEffect()
{
    // Two switches apply: this one, and the effects volume that playEffect checks. The effect id
    // is dropped, so a click cannot be stopped by id.
    if (buttonEffectOn_) playEffect(kButtonClick, false);
}

void SoundFun::setButtonEffectOn(bool on)
{
    // Tests the old value, so it must run before the assignment; switching on twice preloads once.
    if (on && !buttonEffectOn_) audio().preloadEffect(kButtonClick);
    buttonEffectOn_ = on;
}

void SoundFun::preloadEffect(const std::string& file)
{
    if (!file.empty()) audio().preloadEffect(file);
}

void SoundFun::unloadEffect(const std::string& file)
{
    if (!file.empty()) audio().unloadEffect(file);
}

void SoundFun::pauseMusic() { audio().pauseMusic(); }
void SoundFun::resumeMusic() { audio().resumeMusic(); }
void SoundFun::stopMusic() { audio().stopMusic(); }
void SoundFun::pauseAllEffects() { audio().pauseAllEffects(); }
void SoundFun::resumeAllEffects() { audio().resumeAllEffects(); }
void SoundFun::stopEffect(int id) { audio().stopEffect(id); }
void SoundFun::setMusicVolume(float volume) { audio().setMusicVolume(volume); }
void SoundFun::setEffectsVolume(float volume) { audio().setEffectsVolume(volume); }
float SoundFun::musicVolume() const { return audio().musicVolume(); }

void SoundFun::restoreStoredMusicVolume()
{
    // Only reads the setting, with 0.5 as the fallback.
    setMusicVolume(engine::SettingsStore::instance().getFloat(kMusicVolumeKey, kFirstRunMusicVolume));
}
float SoundFun::effectsVolume() const { return audio().effectsVolume(); }
