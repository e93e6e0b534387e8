/*
 * Passes this table's own skin numbers to the shared path builders; they are read on each call, so
 * a change shows in the next path built.
 */
#include "games/zipai/logic/DayeZipaiGameLogic.h"

ZipaiCardRules::Skin DayeZipaiGameLogic::skin()
{
    return Skin{kSkinValueTag, kSkinForegroundTag, kSkinBackgroundTag};
}

// The card byte is printed in decimal: skin value 1, big, card 0x1A ends in skin1/big_card/26.png.
std::string DayeZipaiGameLogic::getCardPath(bool big, uint8_t card) { return ZipaiCardRules::getCardPath(skin(), big, card); }
std::string DayeZipaiGameLogic::getsmallCardBgPath1() { return ZipaiCardRules::getsmallCardBgPath1(skin()); }
std::string DayeZipaiGameLogic::getsmallCardBgPath2() { return ZipaiCardRules::getsmallCardBgPath2(skin()); }
std::string DayeZipaiGameLogic::getbigCardBgPath1() { return ZipaiCardRules::getbigCardBgPath1(skin()); }
std::string DayeZipaiGameLogic::getbigCardBgPath2() { return ZipaiCardRules::getbigCardBgPath2(skin()); }
std::string DayeZipaiGameLogic::getbigbigCardBgPath1() { return ZipaiCardRules::getbigbigCardBgPath1(skin()); }
std::string DayeZipaiGameLogic::getbigbigCardBgPath2() { return ZipaiCardRules::getbigbigCardBgPath2(skin()); }
