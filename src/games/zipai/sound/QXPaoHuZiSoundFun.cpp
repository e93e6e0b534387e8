/*
 * Builds a path from the gender and a card or word and hands it to the shared SoundFun; effects
 * pass through playEffect, whose empty-path test is what keeps a drawn round's empty name silent.
 */
#include "games/zipai/sound/QXPaoHuZiSoundFun.h"

#include "kit/sound/SoundFun.h"

void QXPaoHuZiSoundFun::playEffect(const std::string& path, bool loop)
{
    if (!path.empty()) SoundFun::Instance()->playEffect(path, loop);
}

void QXPaoHuZiSoundFun::playBackMusic(const std::string& name)
{
    SoundFun::Instance()->playMusic(QXPaoHuZiSoundPaths::musicPath(name));
}

void QXPaoHuZiSoundFun::stopBackMusic() { SoundFun::Instance()->stopMusic(); }

void QXPaoHuZiSoundFun::playTime() { playEffect(QXPaoHuZiSoundPaths::kClockTick); }

void QXPaoHuZiSoundFun::playCardByGender(int gender, int card)
{
    playEffect(QXPaoHuZiSoundPaths::cardPath(speechIndex(), gender, card));
}

void QXPaoHuZiSoundFun::playEffectByGender(int gender, const std::string& name)
{
    playEffect(QXPaoHuZiSoundPaths::operationPath(speechIndex(), gender, name));
}
