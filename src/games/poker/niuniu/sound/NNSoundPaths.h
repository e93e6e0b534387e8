#pragma once

// The file names of every niuniu sound, and of the interaction emotes every table throws.

#include <string>

struct NNSoundPaths {
    static constexpr const char* kFolder = "GameNN/Sound/";
    static constexpr const char* kTableMusic = "backmusic.mp3";
    static constexpr const char* kEffects[] = {"gameStart.mp3", "fapai.mp3", "daojishi.mp3", "qiangzhuang.mp3", "gold.mp3"};
    // Hand types 103-108.
    static constexpr const char* kSpecialNames[] = {"shunziniu", "tonghuaniu", "wuhuaniu", "huluniu", "zhdanniu", "wuxiaoniu"};
    static constexpr int kEmotes = 7;

    static std::string effectPath(const std::string& name) { return kFolder + name; }
    static std::string musicPath(const std::string& name) { return kFolder + name; }

    // type: the hand type byte (0-10, 103-108); empty for any other.
    static std::string handTypePath(int type)
    {
        if (type >= 0 && type <= 10) return effectPath("manbull" + std::to_string(type) + ".mp3");
        if (type >= 103 && type <= 108) return effectPath(std::string(kSpecialNames[type - 103]) + ".mp3");
        return {};
    }

    // emote 0..kEmotes-1: "item01" to "item07".
    static std::string emotePath(int emote)
    {
        const int n = emote + 1;
        return std::string(kFolder) + "item" + (n < 10 ? "0" : "") + std::to_string(n) + ".mp3";
    }

    static std::string phrasePath(int gender, const std::string& index)
    {
        return std::string("liaotian/Sound/niuniu/") + (gender != 0 ? "1/" : "2/") + "m_voice_0" + index + ".mp3";
    }
};
