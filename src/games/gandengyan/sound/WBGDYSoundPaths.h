#pragma once

// The file names of every gandengyan sound. Every voice is the "man/" one whatever the gender.

#include <string>

#include "games/510k/sound/QX510KSoundPaths.h"

struct WBGDYSoundPaths {
    static constexpr const char* kFolder = "GameGDY/sound/";
    static constexpr const char* kExtension = ".mp3";
    static constexpr const char* kTableMusic = "backmusic.mp3";
    static constexpr const char* kEffects[] = {"daoji13.mp3", "jingbao.mp3", "CardClick.mp3", "win.mp3", "lose.mp3"};
    // Calls without a value.
    static constexpr const char* kTypeCalls[] = {"Straight", "Double_Straight", "bomb_4", "King_Bomb", "dupai"};
    static constexpr int kPassVariants = 3;

    static std::string effectPath(const std::string& name) { return kFolder + name; }
    static std::string musicPath(const std::string& name) { return kFolder + name; }
    static std::string voicePath(const std::string& name) { return std::string(kFolder) + "man/" + name + kExtension; }
    // value: the card's face value, 14 and 15 for the jokers.
    static std::string singlePath(int value) { return voicePath("CardFun_" + std::to_string(value)); }
    static std::string pairPath(int value) { return voicePath("Double_" + std::to_string(value)); }
    static std::string triplePath(int value) { return voicePath("three_" + std::to_string(value)); }
    // variant 1..kPassVariants.
    static std::string passPath(int variant) { return voicePath("buyao_" + std::to_string(variant)); }
    static std::string phrasePath(const std::string& key) { return QX510KSoundPaths::phrasePath(key); }
};
