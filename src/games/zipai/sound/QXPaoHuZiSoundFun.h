#pragma once

// The zipai tables' voices and music: a card said or an operation named in the speaker's voice set
// (by gender and speech), the table music, the clock tick, and the quick-chat phrase files. Both
// zipai tables use the same set.

#include <string>

#include "games/zipai/sound/QXPaoHuZiSoundPaths.h"

struct QXPaoHuZiSoundFun {
    static void playEffect(const std::string& path, bool loop = false);
    static void playEffectEX(const std::string& path) { playEffect(path, false); }
    static void playBackMusic(const std::string& name);
    static void stopBackMusic();
    static void playTime();
    // gender 0 the female voice, any other the male one; card the card byte.
    static void playCardByGender(int gender, int card);
    // Nothing for an empty name (a drawn round).
    static void playEffectByGender(int gender, const std::string& name);
    static std::string getDefineSound(int gender, const std::string& key) { return QXPaoHuZiSoundPaths::phrasePath(gender, key); }
    // The speech of the voices, asked at every line: the zipai tables offer no choice of speech, so
    // it is the standard one.
    static int speechIndex() { return QXPaoHuZiSoundPaths::kStandardSpeech; }
};

namespace DayeZipai {
using DayeZipaiPaoHuZiSoundFun = QXPaoHuZiSoundFun;
}  // namespace DayeZipai
