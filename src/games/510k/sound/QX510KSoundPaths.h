#pragma once

// The file names of every sound of the 510K family (510K, dagong, three-player dagong). Every voice
// is the "man/" one whatever the player's gender, so no operation here takes a gender.

#include <string>

struct QX510KSoundPaths {
    static constexpr const char* kBase = "Game510K/Sound/";
    static constexpr const char* kDaGongBase = "GameDaGong/Sound/";
    static constexpr const char* kExtension = ".mp3";
    static constexpr const char* kTableMusic = "backmusic.mp3";

    // Effects under the base.
    static constexpr const char* kMingji = "mingji.mp3";
    static constexpr const char* kClockTick = "daoji13.mp3";
    static constexpr const char* kWin = "win.mp3";
    static constexpr const char* kLose = "lose.mp3";
    static constexpr const char* kCardClick = "CardClick.mp3";
    static constexpr const char* kPlane = "plane.mp3";  // dagong's triple link, not under "man/"
    // Bomb names the tables pass to bombPath.
    static constexpr const char* kBombNames[] = {"bomb_3", "bomb_4", "bomb_5", "bomb_6", "bomb_7", "bomb_8", "510K",
                                                 "510K_0", "510K_16", "510K_32", "510K_48"};

    static std::string effectPath(const std::string& name) { return kBase + name; }
    static std::string musicPath(const std::string& name) { return kBase + name; }
    static std::string voicePath(const std::string& name) { return std::string(kBase) + "man/" + name + kExtension; }

    static std::string singlePath(int value) { return voicePath("CardFun_" + std::to_string(value)); }
    static std::string pairPath(int value) { return voicePath("Double_" + std::to_string(value)); }
    static std::string bombPath(const std::string& name) { return voicePath(name); }
    static std::string kingBombPath() { return voicePath("King_Bomb"); }
    // A same-size answer is a beat call ("dani_" + variant); otherwise the type's own call.
    static std::string straightPath(int variant, bool answers)
    {
        return answers ? voicePath("dani_" + std::to_string(variant)) : voicePath("Straight");
    }
    static std::string pairStraightPath(int variant, bool answers)
    {
        return answers ? voicePath("dani_" + std::to_string(variant)) : voicePath("Double_Straight");
    }
    static std::string randBombPath() { return voicePath("dani_2"); }
    static std::string alonePath() { return voicePath("dupai"); }
    static std::string friendPath() { return voicePath("Friend"); }
    static std::string passPath() { return voicePath("buyao_1"); }

    // Dagong only.
    static std::string lastCardPath() { return std::string(kDaGongBase) + "Nocite1.mp3"; }
    static std::string triplePath(int value) { return std::string(kDaGongBase) + "three_" + std::to_string(value) + kExtension; }
    static std::string tripleLinkPath(int variant, bool answers)
    {
        return answers ? voicePath("dani_" + std::to_string(variant)) : effectPath(kPlane);
    }

    // The quick-chat phrases of all three tables, and of gandengyan.
    static std::string phrasePath(const std::string& key) { return std::string("liaotian/Sound/510K/man/fix_msg_") + key + kExtension; }
};
