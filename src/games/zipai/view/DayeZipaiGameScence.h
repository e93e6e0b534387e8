#pragma once

// The Daye zipai table (kind 417): the zipai table under its own class, with its own title and
// result pictures, share title, handler labels, clock key and card skins, and its own instance.

#include "games/zipai/logic/DayeZipaiGameLogic.h"
#include "games/zipai/view/QXPaoHuZiGameScence.h"

namespace DayeZipai {

class DayeZipaiGameScence : public PaoHuZi::QXPaoHuZiGameScence {
public:
    static constexpr PaoHuZi::ZipaiTableLook kLook{417,
                                                   "DayeZipaiGameScence",
                                                   "GamePaoHuZi/dayezipai/dayezipaititle.png",
                                                   "GamePaoHuZi/dayezipai/dayejiesuan.png",
                                                   "WeiXinSharTitleDYZP",
                                                   "DayeZipaiGameScence::",
                                                   "DayeZipaiPlayer",
                                                   &DayeZipaiGameLogic::skin,
                                                   [](int32_t n) {
                                                       DayeZipaiGameLogic::kSkinValueTag = n;
                                                       DayeZipaiGameLogic::kSkinForegroundTag = n;
                                                       DayeZipaiGameLogic::kSkinBackgroundTag = n;
                                                   },
                                                   201};
    DayeZipaiGameScence() : QXPaoHuZiGameScence(kLook) {}
};

// Registers the Daye table (kind 417); false when the registry refused it.
bool RegisterDayeZipaiTable();

}  // namespace DayeZipai
