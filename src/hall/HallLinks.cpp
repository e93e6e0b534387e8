/*
 * Keeps one program-wide set of entries: setHallLinks merges into it and hallLinks returns a
 * reference to that same set, so a later install shows through references already taken.
 */
#include "hall/HallLinks.h"

namespace hall {

namespace {
HallLinks& links()
{
    static HallLinks l;
    return l;
}
}  // namespace

void setHallLinks(const HallLinks& in)
{
    HallLinks& l = links();
    if (in.setHomeButtons) l.setHomeButtons = in.setHomeButtons;
    if (in.refreshHomeRoomList) l.refreshHomeRoomList = in.refreshHomeRoomList;
    if (in.showCannotCreate) l.showCannotCreate = in.showCannotCreate;
    if (in.showHelp) l.showHelp = in.showHelp;
    if (in.mayCreateForOthers) l.mayCreateForOthers = in.mayCreateForOthers;
}

const HallLinks& hallLinks() { return links(); }

}  // namespace hall
