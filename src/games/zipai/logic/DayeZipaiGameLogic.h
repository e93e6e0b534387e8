#pragma once

#include "games/zipai/logic/ZipaiCardRules.h"

#include <cstdint>
#include <string>

// Card rules of the Daye zipai table: the shared zipai rules plus this table's own card-picture skin
// numbers. The table scene changes the numbers (skin button, table periphery) and may expose them
// under its own name as references to these.
class DayeZipaiGameLogic : public ZipaiCardRules {
public:
    static inline int32_t kSkinValueTag = 1;       // card-face set
    static inline int32_t kSkinForegroundTag = 1;  // card front
    static inline int32_t kSkinBackgroundTag = 1;  // card back

    static bool DayeZipaicompare(uint8_t a, uint8_t b) { return compare(a, b); }

    using ZipaiCardRules::getCardPath;
    using ZipaiCardRules::getsmallCardBgPath1;
    using ZipaiCardRules::getsmallCardBgPath2;
    using ZipaiCardRules::getbigCardBgPath1;
    using ZipaiCardRules::getbigCardBgPath2;
    using ZipaiCardRules::getbigbigCardBgPath1;
    using ZipaiCardRules::getbigbigCardBgPath2;

    static Skin skin();
    static std::string getCardPath(bool big, uint8_t card);
    static std::string getsmallCardBgPath1();
    static std::string getsmallCardBgPath2();
    static std::string getbigCardBgPath1();
    static std::string getbigCardBgPath2();
    static std::string getbigbigCardBgPath1();
    static std::string getbigbigCardBgPath2();
};
