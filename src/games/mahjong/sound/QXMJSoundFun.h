#pragma once

// The mahjong game's sounds. The hall uses its music too: the sign-in and home screens start it.

#include <string>

#include "games/mahjong/sound/QXMJSoundPaths.h"

class QXMJSoundFun {
public:
    // The hall's background music, looped by the sound player.
    static void playGameBgMusic();
    static std::string gameBgMusicPath() { return QXMJSoundPaths::hallMusicPath(); }
};
