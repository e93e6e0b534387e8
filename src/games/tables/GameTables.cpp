/*
 * Runs the registration of the game families one after another and folds the results into one
 * bool.
 */
#include "games/tables/GameTables.h"

#include "games/510k/view/K510GameScence.h"
#include "games/mahjong/view/QXMJGameScence.h"
#include "games/poker/doudizhu/view/DDZGameScence.h"
#include "games/gandengyan/view/WBGDYGameScene.h"
#include "games/zipai/view/DayeZipaiGameScence.h"
#include "games/poker/niuniu/view/NNGameScence.h"
#include "games/poker/paodekuai/view/PDKGameScene.h"

namespace QX {

bool registerGameTables()
{
    bool ok = true;
    // The call stands left of && so that it still runs after an earlier refusal; with ok first,
    // one failure would skip the remaining families.
    ok = QXMJ::RegisterMahjongTables() && ok;
    ok = DDZ::RegisterDoudizhuTable() && ok;
    ok = WBGDY::RegisterGandengyanTable() && ok;
    ok = PaoHuZi::RegisterPaoHuZiTable() && ok;
    ok = DayeZipai::RegisterDayeZipaiTable() && ok;
    ok = K510::RegisterK510Tables() && ok;
    ok = NUINUI::RegisterNiuniuTable() && ok;
    ok = PDK::RegisterPaodekuaiTable() && ok;
    return ok;
}

}  // namespace QX
