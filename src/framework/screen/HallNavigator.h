#pragma once

// What the hall screens ask of the screen manager and of the panels that live outside the hall
// library. The screen manager installs the implementation for its lifetime; until then every call
// does nothing, so a hall screen built alone (a test) never reaches past itself.
//
// Each panel a hall button opens is a named entry here rather than a method looked up by name:
// a panel that loses its entry, or an entry nobody answers, fails to build.

#include "engine/core/Node.h"

namespace QX {

class HallNavigator {
public:
    // The panels the home screen opens that the hall library does not hold.
    enum class Panel {
        UserInfo,
        TopUpDiamonds,  // the shop on its diamonds page
        TopUpGold,      // the shop on its gold page
        Club,           // opens the club screen and sends its search
        Agent,
        Notice,
        CustomerService,
        GameRecord,
        ShareCard,
        WeiXinShare,
    };

    virtual ~HallNavigator() = default;

    // The one installed implementation (never null; one that does nothing before any is installed).
    static HallNavigator& get();
    // Installs n (not owned); null puts the do-nothing one back.
    static void install(HallNavigator* n);

    virtual void InLogonScence() {}
    virtual void open(Panel panel) { (void)panel; }
    // The club screen back on entering the home screen, when the hall had hidden it.
    virtual void showClubLayer() {}
    // The player-info panel's location line, after the account changed.
    virtual void ShowGPS() {}
    // The "not enough diamonds" box, for a create or for a join.
    virtual void ShowPromptchuangjian() {}
    virtual void ShowPromptjiaru() {}
};

}  // namespace QX
