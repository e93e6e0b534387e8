/*
 * Turns a speaker's gender and a sound name into a file path built by QXMJSoundPaths and hands
 * that path to the shared player. The game kind and the Mandarin flag sit in one process-wide
 * State, so both must be set before a voice is asked for; until then voices come from the dialect
 * folders. Tile and operation voices first ask voicesOn, while music, phrases and the two table
 * effects go straight to the player.
 */
#include "games/mahjong/sound/QXMJSoundFun.h"

#include "engine/services/SettingsStore.h"
#include "kit/sound/SoundFun.h"

namespace {

struct State {
    int kindId = 0;
    bool mandarin = false;
};

State& state()
{
    static State s;
    return s;
}

bool voicesOn()
{
    // A missing "Effect" setting reads as 1.0, which counts as on; 0 is silent, and so is a stored
    // value of 1.1 or more.
    const float effect = engine::SettingsStore::instance().getFloat("Effect", 1.0f);
    return effect > 0.0f && effect < 1.1f;
}

}  // namespace

void QXMJSoundFun::setGameKindID(int kindId) { state().kindId = kindId; }
int QXMJSoundFun::gameKindID() { return state().kindId; }
void QXMJSoundFun::setPuTong(bool mandarin) { state().mandarin = mandarin; }
bool QXMJSoundFun::IsPuTong() { return state().mandarin; }

std::string QXMJSoundFun::voicePath(int gender, const std::string& name)
{
    return QXMJSoundPaths::voicePath(state().mandarin, state().kindId, gender, name);
}

void QXMJSoundFun::playEffectByKindMJ(int gender, const std::string& name)
{
    if (voicesOn()) SoundFun::Instance()->playEffect(voicePath(gender, name));
}

void QXMJSoundFun::playCardByGenderMJ(int gender, uint8_t tile)
{
    playEffectByKindMJ(gender, QXMJSoundPaths::tileName(tile));
}

void QXMJSoundFun::playBackMusic(const std::string& name)
{
    SoundFun::Instance()->playMusic(QXMJSoundPaths::musicPath(name));
}

void QXMJSoundFun::playGameBgMusic() { SoundFun::Instance()->playMusic(gameBgMusicPath()); }
void QXMJSoundFun::playInGame() { SoundFun::Instance()->playEffect(QXMJSoundPaths::inGamePath()); }
void QXMJSoundFun::TimeUp() { SoundFun::Instance()->playEffect(QXMJSoundPaths::timeUpPath()); }

std::string QXMJSoundFun::getDefineSound(int gender, int index)
{
    return QXMJSoundPaths::phrasePath(gender, std::to_string(index));
}

void QXMJSoundFun::playDefineSound(int gender, int index)
{
    SoundFun::Instance()->playEffect(getDefineSound(gender, index));
}
