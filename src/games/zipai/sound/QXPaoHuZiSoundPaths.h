#pragma once

// The file names of every zipai sound (both zipai tables use the same files).

#include <string>

#include "games/mahjong/sound/QXMJSoundPaths.h"

struct QXPaoHuZiSoundPaths {
    static constexpr const char* kStandardFolder = "GamePaoHuZi/Sound/";
    static constexpr const char* kDialectFolder = "GamePaoHuZi/Sound/dy/";
    static constexpr const char* kExtension = ".mp3";
    static constexpr const char* kClockTick = "GamePaoHuZi/Sound/daoji13.mp3";
    static constexpr const char* kTableMusic = "backmusic.mp3";
    // The speech index of the settings panel that chooses the standard voices.
    static constexpr int kStandardSpeech = 2;

    // Operation voices; the table passes "" for a drawn round, which plays nothing.
    static constexpr const char* kOperations[] = {"ti", "kaichao", "peng", "chi", "bi", "hu"};

    static const char* voiceFolder(int speechIndex)
    {
        return speechIndex == kStandardSpeech ? kStandardFolder : kDialectFolder;
    }

    // card: the card byte (1-10 small, 17-26 big).
    static std::string cardPath(int speechIndex, int gender, int card)
    {
        return std::string(voiceFolder(speechIndex)) + (gender != 0 ? "man/value/" : "woman/value/") +
               std::to_string(card) + kExtension;
    }

    // Empty for an empty name.
    static std::string operationPath(int speechIndex, int gender, const std::string& name)
    {
        if (name.empty()) return {};
        return std::string(voiceFolder(speechIndex)) + (gender != 0 ? "man/" : "woman/") + name + kExtension;
    }

    static std::string musicPath(const std::string& name) { return kStandardFolder + name; }

    // The quick-chat phrases are the mahjong ones.
    static std::string phrasePath(int gender, const std::string& key) { return QXMJSoundPaths::phrasePath(gender, key); }
};
