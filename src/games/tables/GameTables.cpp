#include "games/tables/GameTables.h"

#include "games/mahjong/view/QXMJGameScence.h"
#include "games/poker/doudizhu/view/DDZGameScence.h"
#include "games/poker/niuniu/view/NNGameScence.h"

namespace QX {

bool registerGameTables()
{
    bool ok = true;
    ok = QXMJ::RegisterMahjongTables() && ok;
    ok = DDZ::RegisterDoudizhuTable() && ok;
    ok = NUINUI::RegisterNiuniuTable() && ok;
    return ok;
}

}  // namespace QX
