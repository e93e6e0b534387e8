/*
 * Turns a game kind, a sound type and a value into a path and the way to use it. sound() takes the
 * folder from folder(), tries the switch for single types and then two range checks for the types
 * that share a file or a name list. It only builds strings: nothing is played and no file is
 * looked up.
 */
#pragma once

// The sound table of the shared poker tables (doudizhu kind 211, paodekuai kind 28): which file a
// game sound type names, and whether it is music, an effect or a path only handed back.

#include <string>

struct PokerSound {
    enum class Use { None, Effect, Music, PathOnly, ButtonClick };
    Use use = Use::None;
    std::string path;
};

struct PokerSoundPaths {
    static constexpr int kDoudizhu = 211;
    static constexpr int kPaodekuai = 28;
    static constexpr const char* kButtonClick = "Audio_Button_Click.mp3";

    // Types of the table (the game sound types the tables pass).
    enum Type {
        kEnterButton = 1, kClockTick = 2, kPhrase = 3, kButton = 4, kMusic = 5, kWin = 6, kLose = 7,
        kScore = 1000, kRemain1 = 1001, kRemain2 = 1002, kSpring = 1003, kSpringLast = 1005, kAlarm = 1006,
        kPass = 1007, kSingle = 1008, kPair = 1009, kThree = 1010, kThreeWithOne = 1011, kFourWithTwo = 1016,
        kBomb = 1017, kKingBomb = 1018, kPdkMusic = 1019,
    };

    static std::string folder(int kind, int type)
    {
        if (kind == kDoudizhu) return "GameDDZ/Sound/";
        // Paodekuai takes its phrases from the doudizhu folder and the rest from its own.
        if (kind == kPaodekuai) return type == kPhrase ? "GameDDZ/Sound/" : "GamePDK/Sound/";
        return "Sound/";
    }

    static PokerSound sound(int kind, int type, int value)
    {
        using U = PokerSound::Use;
        const std::string dir = folder(kind, type), voice = dir + "man/";
        // Indexed by type - kThreeWithOne, so the order must follow the types from 1011 to 1018:
        // 1016 gives entry 5, 4with2.mp3. A new name in the middle would shift those after it.
        static constexpr const char* kTypeCalls[] = {"3with1.mp3", "3with2.mp3", "straight.mp3", "double_straight.mp3",
                                                     "plane.mp3", "4with2.mp3", "bomb.mp3", "King_Bomb.mp3"};
        switch (type) {
        case kEnterButton: return {U::Effect, "GameTest/Sound/enterbutton.mp3"};
        case kClockTick: return {U::Effect, "GameTest/Sound/daoji13.mp3"};
        case kPhrase: return {U::PathOnly, dir + "chatTools/man/fix_msg_" + std::to_string(value) + ".mp3"};
        case kButton: return {U::ButtonClick, kButtonClick};
        case kMusic: return {U::Music, dir + "GameBG.mp3"};
        case kWin: return {U::Effect, dir + "win.mp3"};
        case kLose: return {U::Effect, dir + "lose.mp3"};
        case kScore: return {U::Effect, dir + "score_" + std::to_string(value) + ".mp3"};
        case kRemain1: return {U::Effect, voice + "remain1.mp3"};
        case kRemain2: return {U::Effect, voice + "remain2.mp3"};
        case kAlarm: return {U::Effect, dir + "baojingqi.mp3"};
        case kPass: return {U::Effect, voice + "buyao.mp3"};
        // The low four bits pick the file: 0x2B gives 1card_11.mp3.
        case kSingle: return {U::Effect, voice + "1card_" + std::to_string(value & 15) + ".mp3"};
        case kPair: return {U::Effect, voice + "2card_" + std::to_string(value & 15) + ".mp3"};
        case kThree:
            // Paodekuai has one call for any three; other kinds name the card.
            if (kind == kPaodekuai) return {U::Effect, voice + "three.mp3"};
            return {U::Effect, voice + "3card_" + std::to_string(value & 15) + ".mp3"};
        // The folder is fixed here, so the kind does not matter.
        case kPdkMusic: return {U::Music, "GamePDK/Sound/GameBG.mp3"};
        default: break;
        }
        // The range also takes 1004, which has no enumerator.
        if (type >= kSpring && type <= kSpringLast) return {U::Effect, dir + "chuntian.mp3"};
        // The upper bound keeps the index within the eight names.
        if (type >= kThreeWithOne && type <= kKingBomb) return {U::Effect, voice + kTypeCalls[type - kThreeWithOne]};
        // An unknown type yields Use::None and an empty path.
        return {};
    }
};
