/*
 * Binds this class's skin numbers to the path builders of ZipaiCardRules, so callers pass no skin;
 * strings already returned keep the old numbers after a change.
 */
#include "games/zipai/logic/GamePaoHuZiLogic.h"

ZipaiCardRules::Skin GamePaoHuZiLogic::skin()
{
    return Skin{kSkinValueTag, kSkinForegroundTag, kSkinBackgroundTag};
}

std::string GamePaoHuZiLogic::getCardPath(bool big, uint8_t card) { return ZipaiCardRules::getCardPath(skin(), big, card); }
// The Path1 pictures depend on the foreground number, the Path2 ones on the background number, so
// each can change alone.
std::string GamePaoHuZiLogic::getsmallCardBgPath1() { return ZipaiCardRules::getsmallCardBgPath1(skin()); }
std::string GamePaoHuZiLogic::getsmallCardBgPath2() { return ZipaiCardRules::getsmallCardBgPath2(skin()); }
std::string GamePaoHuZiLogic::getbigCardBgPath1() { return ZipaiCardRules::getbigCardBgPath1(skin()); }
std::string GamePaoHuZiLogic::getbigCardBgPath2() { return ZipaiCardRules::getbigCardBgPath2(skin()); }
std::string GamePaoHuZiLogic::getbigbigCardBgPath1() { return ZipaiCardRules::getbigbigCardBgPath1(skin()); }
std::string GamePaoHuZiLogic::getbigbigCardBgPath2() { return ZipaiCardRules::getbigbigCardBgPath2(skin()); }
