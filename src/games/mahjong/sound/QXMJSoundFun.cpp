#include "games/mahjong/sound/QXMJSoundFun.h"

#include "kit/sound/SoundFun.h"

void QXMJSoundFun::playGameBgMusic() { SoundFun::Instance()->playMusic(gameBgMusicPath()); }
