#pragma once

// Tile pictures of the mahjong tables. Whole tiles are a prefix + colour number + value + ".png"
// (CGameLogic::GetCardImageStr). A seat's tile is a plate, face prefix + style (1-3) + ".png",
// with its engraving as a child, value prefix + colour number + value + ".png"; the prefixes
// below are what the seat skins name. Views: 0 bottom (own), 1 right, 2 top, 3 left.
//
//   form   what it is                          has an engraving
//   hand   standing, face towards the viewer   yes
//   out    a discard, lying face up            yes
//   ming   a revealed or melded tile           yes
//   back   lying face down                     no
//   hide   standing, seen from behind          no

#include <string>

namespace TileArt {

enum class Form { Hand, Out, Ming, Back, Hide };

inline constexpr const char* kHandTiles = "GameQXMJ/2/handmah_";
inline constexpr const char* kMingTiles = "GameQXMJ/2/mingmah_";
inline constexpr const char* kConcealedTile = "GameQXMJ/2/mingmah_00.png";
inline constexpr const char* kTestPanelTiles = "platform/ExitUi/image/chaoduan/handmah_";

inline const char* formName(Form f)
{
    switch (f) {
    case Form::Hand: return "hand";
    case Form::Out: return "out";
    case Form::Ming: return "ming";
    case Form::Back: return "back";
    case Form::Hide: return "hide";
    }
    return "hand";
}

inline bool hasEngraving(Form f) { return f == Form::Hand || f == Form::Out || f == Form::Ming; }

inline std::string facePrefix(bool threeD, Form f, int view)
{
    return std::string("GameQXMJ/tiles/") + (threeD ? "3d/" : "2d/") + formName(f) + std::to_string(view) + "_";
}

// Empty for the forms without an engraving: the plate is then drawn alone.
inline std::string valuePrefix(bool threeD, Form f, int view)
{
    return hasEngraving(f) ? facePrefix(threeD, f, view) + "v" : std::string();
}

inline std::string plate(const std::string& facePrefix, int style) { return facePrefix + std::to_string(style) + ".png"; }

// A wall tile of a side: side 1 has its own row of pictures.
inline std::string wallBack(int side, int style)
{
    const std::string base = "GameQXMJ/Games/MJ3d/back_";
    return base + (side == 1 ? "3" : std::to_string(side)) + std::to_string(style) + ".png";
}

// The cloth of the "Zhuobu" setting (1-3), in 3D or 2D.
inline std::string cloth(bool threeD, int n)
{
    return (threeD ? "GameQXMJ/Games/MJ3d/background" : "GameQXMJ/Games/gamebgtest") + std::to_string(n) + ".png";
}

}  // namespace TileArt
