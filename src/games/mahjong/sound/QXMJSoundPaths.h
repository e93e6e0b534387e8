#pragma once

// The file names of every mahjong sound, and of the hall sounds that live in the mahjong folder. The
// sound class plays what these build; the sound-set check enumerates them.

#include <cstdint>
#include <string>

struct QXMJSoundPaths {
    static constexpr const char* kSoundFolder = "GameQXMJ/sound/";
    static constexpr const char* kExtension = ".mp3";
    static constexpr const char* kHallMusic = "bgmusic1";
    static constexpr const char* kTableMusic = "csmj.mp3";
    static constexpr const char* kInGame = "player12InGame.mp3";
    static constexpr const char* kTimeUp = "timeup.mp3";

    // Voice names the table passes besides the tile names.
    static constexpr const char* kVoiceNames[] = {
        "chi", "peng", "gang", "liangpai", "hongzhonggang", "facaigang", "laizigang", "hu", "zimo",
        "pengpenghu", "qingyise", "qidui", "haohuaqidui", "gangshangkaihua", "shuanghaohuaqidui"};
    static constexpr const char* kRegionFolders[] = {"huangshi/", "daye/", "yangxin/"};

    static const char* genderFolder(int gender) { return gender != 0 ? "man/" : "woman/"; }

    static const char* regionFolder(int kindId)
    {
        if (kindId == 360 || kindId == 364 || kindId == 365) return "huangshi/";
        if (kindId == 361) return "daye/";
        return "yangxin/";
    }

    // Mandarin voices sit in "putong/", the dialect ones in "fangyan/" + the game's region.
    static std::string voicePath(bool mandarin, int kindId, int gender, const std::string& name)
    {
        std::string path = kSoundFolder;
        path += mandarin ? std::string("putong/") : std::string("fangyan/") + regionFolder(kindId);
        return path + genderFolder(gender) + name + kExtension;
    }

    // The voice name of a tile: the first two suits swap their numbers (the second suit is "mjt1_").
    static std::string tileName(uint8_t tile)
    {
        const int colour = (tile >> 4) + 1, number = tile & 15;
        const char* prefix = colour == 2 ? "mjt1_" : colour == 1 ? "mjt2_" : colour == 3 ? "mjt3_" : "mjt4_";
        return prefix + std::to_string(number);
    }

    static std::string musicPath(const std::string& name) { return kSoundFolder + name; }
    static std::string hallMusicPath() { return std::string(kSoundFolder) + kHallMusic + kExtension; }
    static std::string inGamePath() { return std::string(kSoundFolder) + kInGame; }
    static std::string timeUpPath() { return std::string(kSoundFolder) + kTimeUp; }

    // A quick-chat phrase (index counted from 1); zipai tables share these files.
    static std::string phrasePath(int gender, const std::string& index)
    {
        return std::string("liaotian/Sound/mj/") + genderFolder(gender) + "fix_msg_" + index + kExtension;
    }
};
