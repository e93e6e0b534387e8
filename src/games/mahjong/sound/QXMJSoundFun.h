#pragma once

// The mahjong game's sounds: voices of tiles, operations and wins in Mandarin or the game's dialect,
// male or female by the speaker, the table's music, and what the hall and every table borrow from
// it (the hall music, the enter-table sound, the mahjong quick-chat phrases). Process-wide state,
// set by the table when it enters and by the settings' Mandarin box.

#include <cstdint>
#include <string>

#include "games/mahjong/sound/QXMJSoundPaths.h"

class QXMJSoundFun {
public:
    static void setGameKindID(int kindId);
    static int gameKindID();
    static void setPuTong(bool mandarin);
    static bool IsPuTong();

    // Voices, heard only while the effect volume is on (above 0, at most full).
    static void playEffectByKindMJ(int gender, const std::string& name);
    static void playCardByGenderMJ(int gender, uint8_t tile);

    static void playBackMusic(const std::string& name);
    // The hall's background music, looped by the sound player.
    static void playGameBgMusic();
    static void playInGame();
    static void TimeUp();
    static std::string getDefineSound(int gender, int index);
    // Quick-chat phrase index (from 1), by the speaker's gender.
    static void playDefineSound(int gender, int index);

    static std::string gameBgMusicPath() { return QXMJSoundPaths::hallMusicPath(); }
    // The path a voice of that name would play now.
    static std::string voicePath(int gender, const std::string& name);
};
