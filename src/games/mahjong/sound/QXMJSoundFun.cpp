#include "games/mahjong/sound/QXMJSoundFun.h"

#include "kit/sound/SoundFun.h"

std::string QXMJSoundFun::gameBgMusicPath() { return std::string(kSoundFolder) + kHallMusic + kExtension; }

void QXMJSoundFun::playGameBgMusic() { SoundFun::Instance()->playMusic(gameBgMusicPath()); }
