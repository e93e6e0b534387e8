#pragma once

// What the creation panel and the join pad reach on screens that are built beside them (home screen,
// prompt box, help pages). Their owners install the entries at start-up; an empty entry does nothing,
// so the two panels work (and are tested) before those screens exist.

#include <functional>

namespace hall {

struct HallLinks {
    std::function<void()> setHomeButtons;        // home: QXHomeScence::setBtnState
    std::function<void()> refreshHomeRoomList;   // home: QXHomeScence::RefreshRoomList
    std::function<void()> showCannotCreate;      // prompt box: ShowPromptchuangjian
    std::function<void(int id)> showHelp;        // help pages: QXHelpScence::addHelpScene
    std::function<bool()> mayCreateForOthers;    // GV::getDKRoominfo, from the hall's 603 answer
};

// Installs the entries that are set; the others stay as they were.
void setHallLinks(const HallLinks& links);
const HallLinks& hallLinks();

}  // namespace hall
