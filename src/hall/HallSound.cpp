/*
 * Plays the hall's music through the installed player when there is one, otherwise directly
 * through the kit's sound object.
 */
#include "hall/HallSound.h"

#include "kit/sound/SoundFun.h"

namespace hall {
namespace {
std::function<void()>& player()
{
    static std::function<void()> p;
    return p;
}
}  // namespace

void setHallMusicPlayer(std::function<void()> play) { player() = std::move(play); }

void playHallMusic()
{
    if (player()) return player()();
    SoundFun::Instance()->playMusic(kHallMusic);
}

}  // namespace hall
