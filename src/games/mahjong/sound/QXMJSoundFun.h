#pragma once

// The mahjong game's sounds. The hall uses its music too: the sign-in and home screens start it.

#include <string>

class QXMJSoundFun {
public:
    static constexpr const char* kSoundFolder = "GameQXMJ/sound/";
    static constexpr const char* kHallMusic = "bgmusic1";
    static constexpr const char* kExtension = ".mp3";

    // The hall's background music, looped by the sound player.
    static void playGameBgMusic();
    static std::string gameBgMusicPath();
};
