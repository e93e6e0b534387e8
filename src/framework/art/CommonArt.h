#pragma once

// Pictures every table shares: the win and lose number atlases (cells of equal width from "/",
// the sign a total leads with, then 0-9), the default head, and the zipai cloths of the settings.
// Emotes are ChatTools::emojiFile; zipai cards are ZipaiCardRules' path functions.

#include <string>

namespace CommonArt {

struct NumberAtlas {
    const char* picture;
    int itemWidth;
    int itemHeight;
    char startChar;
};

inline constexpr NumberAtlas kWinNumbers{"public/num_win.png", 30, 44, '/'};
inline constexpr NumberAtlas kLoseNumbers{"public/num_lose.png", 30, 44, '/'};
inline constexpr const char* kDefaultHead = "public/head_default.png";
inline constexpr int kEmoteCount = 48;

// The zipai table's cloth of the "Zhuobu" setting: 2 and 3 their own, anything else the first.
inline std::string zipaiCloth(int zhuobu)
{
    return "GamePaoHuZi/dayezipai/bg" + std::to_string(zhuobu == 2 || zhuobu == 3 ? zhuobu : 1) + ".png";
}

}  // namespace CommonArt
