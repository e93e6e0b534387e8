#pragma once

// Puts a game-server connection in a status through the connection's own moves, without a server:
// the status tests of the game manager start from here.

#include "kit/server/CServerItem.h"

struct CServerItemMoves {
    using Event = CServerItem::ServiceEvent;

    static bool move(CServerItem& c, Event e) { return c.move(e); }

    // From wherever it is: idle first, then the events that lead to `status`.
    static void putIn(CServerItem& c, int status)
    {
        c.move(Event::Intermit);
        switch (status) {
        case CServerItem::SERVICE_STATUS_UNKNOW: return;
        case CServerItem::SERVICE_STATUS_LINKING: c.move(Event::Connect); return;
        case CServerItem::SERVICE_STATUS_LOGON:
            c.move(Event::Connect);
            c.move(Event::LinkUp);
            return;
        case CServerItem::SERVICE_STATUS_SERVICEING:
            c.move(Event::Connect);
            c.move(Event::LinkUp);
            c.move(Event::LogonFinished);
            return;
        case CServerItem::SERVICE_STATUS_NETWORK_DOWN: c.move(Event::LinkLost); return;
        }
    }
};
