#pragma once

// The hall's own music, played by the sign-in and the home screens when they are shown. The track
// sits among the mahjong sounds, but the hall names it itself rather than through a game.

namespace hall {

inline constexpr const char* kHallMusic = "GameQXMJ/sound/bgmusic1.mp3";

void playHallMusic();

}  // namespace hall
