#include "games/tables/GameTables.h"

#include "games/mahjong/view/QXMJGameScence.h"

namespace QX {

bool registerGameTables()
{
    bool ok = true;
    ok = QXMJ::RegisterMahjongTables() && ok;
    return ok;
}

}  // namespace QX
