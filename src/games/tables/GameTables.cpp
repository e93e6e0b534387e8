#include "games/tables/GameTables.h"

#include "games/mahjong/view/QXMJGameScence.h"
#include "games/poker/doudizhu/view/DDZGameScence.h"
#include "games/poker/paodekuai/view/PDKGameScene.h"

namespace QX {

bool registerGameTables()
{
    bool ok = true;
    ok = QXMJ::RegisterMahjongTables() && ok;
    ok = DDZ::RegisterDoudizhuTable() && ok;
    ok = PDK::RegisterPaodekuaiTable() && ok;
    return ok;
}

}  // namespace QX
