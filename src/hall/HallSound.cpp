#include "hall/HallSound.h"

#include "kit/sound/SoundFun.h"

namespace hall {

void playHallMusic() { SoundFun::Instance()->playMusic(kHallMusic); }

}  // namespace hall
