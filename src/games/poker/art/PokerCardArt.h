#pragma once

// Card pictures of the poker tables (doudizhu, paodekuai, gandengyan, niuniu and the shared poker
// layer): which sheet a table loads and which frame shows a card byte. The art generator draws
// exactly these (resources/art/cards.xml); the art test walks every byte below against it.
//
// A card byte is colour << 4 | face: colour 0-3 the suits, 4 the jokers (0x4E small, 0x4F big),
// 5 a laizi standing for the face. Frames are "0x%02X.png" in the large sheet and
// "small/0x%02X.png" in its small twin; gandengyan puts "GDY" before both.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace PokerArt {

enum class CardSize { Large, Small };

struct CardSheet {
    const char* large;        // sheet description the table loads for hand cards
    const char* small;        // for played and shown cards
    const char* framePrefix;  // before "0x%02X.png"
};

inline constexpr CardSheet kDDZ{"GameDDZ/NewImage/puke.plist", "GameDDZ/NewImage/puke_small.plist", ""};
inline constexpr CardSheet kPDK{"GamePDK/NewImage/puke.plist", "GamePDK/NewImage/puke_small.plist", ""};
inline constexpr CardSheet kTest{"GameTest/NewImage/puke.plist", "GameTest/NewImage/puke_small.plist", ""};
inline constexpr CardSheet kNiuniu{"GameNN/images/puke.plist", "GameNN/images/puke_small.plist", ""};
inline constexpr CardSheet kGDY{"GameGDY/images/mainScene/puke.plist", "GameGDY/images/mainScene/puke_small.plist", "GDY"};

// Looks laid over a card: the touch shadow, grey (not playable) and selected, per size.
inline constexpr const char* kCardShadow = "GameTest/card_shadow.png";
inline constexpr const char* kCardGrey = "GameTest/card_grey.png";
inline constexpr const char* kCardGreySmall = "GameTest/card_grey_small.png";
inline constexpr const char* kCardSelectSmall = "GameTest/card_select_small.png";
inline constexpr const char* kGDYTouched = "GameGDY/images/mainScene/card_mark01.png";
inline constexpr const char* kLandlordMark = "GameDDZ/NewImage/Dizhu_Icon.png";
inline constexpr const char* kCounterLaiziMark = "GameDDZ/NewImage/jipaiqi_laizi.png";

// Table cloths of the tables whose cloth is not a setting.
inline constexpr const char* kDDZCloth = "GameDDZ/NewImage/gamebg.png";
inline constexpr const char* kGDYCloth = "GameGDY/images/mainScene/gamebg.png";
inline constexpr const char* kNiuniuCloth = "GameNN/images/gamebg.png";
// Paodekuai's cloth n (the "Zhuobu" setting, 1-3).
inline std::string pdkCloth(int n) { return "GamePDK/NewImage/gamebg" + std::to_string(n) + ".png"; }

inline std::string cardFrame(const CardSheet& sheet, uint8_t card, CardSize size = CardSize::Large)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%s0x%02X.png", size == CardSize::Small ? "small/" : "", sheet.framePrefix, card);
    return buf;
}

inline std::string backFrame(CardSize size = CardSize::Large)
{
    return size == CardSize::Small ? "small/card_back.png" : "card_back.png";
}

inline const char* sheetName(const CardSheet& sheet, CardSize size) { return size == CardSize::Small ? sheet.small : sheet.large; }

// Faces 1 (A) to 13 (K) of the four suits, then both jokers.
inline std::vector<uint8_t> deckCards()
{
    std::vector<uint8_t> v;
    for (int c = 0; c < 4; ++c)
        for (int f = 1; f <= 13; ++f) v.push_back(uint8_t(c << 4 | f));
    v.push_back(0x4E);
    v.push_back(0x4F);
    return v;
}

// Doudizhu also shows a laizi as 0x51-0x5D.
inline std::vector<uint8_t> ddzCards()
{
    std::vector<uint8_t> v = deckCards();
    for (int f = 1; f <= 13; ++f) v.push_back(uint8_t(0x50 | f));
    return v;
}

// Paodekuai counts faces 3 to 15 (14 the ace, 15 the two), with laizi faces 0x53-0x5F.
inline std::vector<uint8_t> pdkCards()
{
    std::vector<uint8_t> v;
    for (int c = 0; c < 4; ++c)
        for (int f = 3; f <= 15; ++f) v.push_back(uint8_t(c << 4 | f));
    v.push_back(0x4E);
    v.push_back(0x4F);
    for (int f = 3; f <= 15; ++f) v.push_back(uint8_t(0x50 | f));
    return v;
}

}  // namespace PokerArt
