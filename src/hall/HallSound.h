#pragma once

// The hall's music, played by the sign-in and the home screens when they are shown. The track is the
// mahjong sound class's; the client installs that class as the player, so the hall names no game.
// Until one is installed the hall plays the track itself.

#include <functional>

namespace hall {

inline constexpr const char* kHallMusic = "GameQXMJ/sound/bgmusic1.mp3";

void playHallMusic();
void setHallMusicPlayer(std::function<void()> play);

}  // namespace hall
