#pragma once

// Card pictures of the 510K family (510K, dagong, three-player dagong). 510K draws its cards from
// one of two styles, "cardplist0/" or "cardplist1/" before "0x%02X.png"; 0x00 is the back. The
// point cards (5, 10, K) and the wild jokers have their own faces, "image_card_" before the byte.
// Dagong uses plain frames of one sheet. Small twins carry "small/" and no style.

#include <cstdint>
#include <cstdio>
#include <string>

namespace Art510K {

inline constexpr const char* kStyleSheets[2] = {"Game510K/cardplist/cardplist0.plist", "Game510K/cardplist/cardplist1.plist"};
inline constexpr const char* kSmallSheet = "Game510K/cardplist/cardplist_small.plist";
inline constexpr const char* kDaGongSheet = "Game510K/plist/puke.plist";
inline constexpr const char* kDaGongSmallSheet = "Game510K/plist/puke_small.plist";
inline constexpr const char* kTouchedMark = "Game510K/plist/card_mark01.png";
inline constexpr const char* kFriendMark = "Game510K/plist/jipai.png";
inline constexpr const char* kPointMark = "GameDaGong/Image/biaoshi.png";
inline constexpr const char* kDaGongCloth = "GameDaGong/Image/gamebg.png";

inline std::string stylePrefix(int style) { return style == 1 ? "cardplist1/" : "cardplist0/"; }

// The frame of a card in a style (0x00: the back).
inline std::string cardFrame(int style, uint8_t card)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s0x%02X.png", stylePrefix(style).c_str(), card);
    return buf;
}

// The point face of a 5, 10 or K, and the wild face of a joker.
inline std::string specialFrame(int style, uint8_t card)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%simage_card_0x%02X.png", stylePrefix(style).c_str(), card);
    return buf;
}

inline bool hasSpecialFace(uint8_t card)
{
    const int f = card & 15;
    return card == 0x4E || card == 0x4F || ((card >> 4) < 4 && (f == 5 || f == 10 || f == 13));
}

// Dagong's frame, and the small frame of either (0x00: the back).
inline std::string plainFrame(uint8_t card, bool small = false)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s0x%02X.png", small ? "small/" : "", card);
    return buf;
}

// The table cloth of the "Zhuobu" setting: 1, 2, anything else the third.
inline std::string cloth(int zhuobu)
{
    return zhuobu == 1 ? "Game510K/510KnewImage/Image_bg.png"
           : zhuobu == 2 ? "Game510K/510KnewImage/Image_bg1.png"
                         : "Game510K/510KnewImage/Image_bg2.png";
}

}  // namespace Art510K
