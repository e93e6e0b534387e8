#pragma once

// What the game manager and the private-room flow ask of the screens around the tables. The
// screens (screen manager, loading view, network tip, sign-in, home, room creation, settings,
// records) sit above the framework, so they install an implementation at start-up; until then
// every call is harmless: the top messages and tips go to the top-message strip, the rest does
// nothing.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace QX {

class GameScreens {
public:
    virtual ~GameScreens() = default;

    // The one installed implementation (never null; a default one before any is installed).
    static GameScreens& get();
    // Installs s (not owned); null puts the default back.
    static void install(GameScreens* s);

    // --- screen manager ---
    virtual void HideAll() {}
    virtual void showLoadingView(const std::string& key, float seconds, std::function<void()> timeout)
    {
        (void)key, (void)seconds, (void)timeout;
    }
    virtual void hideLoadingView() {}
    virtual engine::Node* rootNode() { return nullptr; }
    virtual bool isNetWorkVisible(bool showTip) { return (void)showTip, true; }
    virtual void GameBackScence() {}
    virtual void InHomeScence() {}
    virtual bool isLogonVisible() { return false; }
    virtual bool isHomeVisible() { return false; }
    // The network tip (retry only); the caller names, places and adds it.
    virtual engine::RefPtr<engine::Node> createNetTip(std::function<void()> back, std::function<void()> retry)
    {
        (void)back, (void)retry;
        return nullptr;
    }
    // The log viewer.
    virtual void logView(const std::string& line);

    // --- top messages and tips ---
    virtual void topMessage(const std::string& utf8);
    virtual void topMessageScript(const std::string& key);
    virtual void tip(const std::string& utf8, float seconds);
    virtual void resetTopMessages();

    // --- hall screens ---
    virtual void getServerRoomList(bool force) { (void)force; }      // sign-in screen
    virtual void showCreateJoinView() {}                             // room creation
    virtual void setCheckStateFalse() {}                             // room creation
    virtual void FangkaDeficiency() {}                               // home: not enough diamonds
    virtual void setPlayerState(int state) { (void)state; }          // settings panel
    virtual void hideSettings() {}                                   // scale 1.0, hidden
    virtual void showSettings() {}                                   // scale 1.0, shown over the table
    virtual void initSettingsSlider() {}                             // the volumes as stored
    virtual void setClothTick(int n) { (void)n; }                    // settings panel: the table's cloth
    // The rules panel of a help id, for the caller to add (it removes itself when closed).
    virtual engine::RefPtr<engine::Node> createHelp(int helpId) { return (void)helpId, nullptr; }
    virtual void confirm(const std::string& utf8, std::function<void()> accept) { (void)utf8, (void)accept; }
    virtual void exitRecord() {}                                     // records screen: back to the hall
    virtual void showRecordDeals() {}                                // records screen: a replay was left
    // The user whose records are shown: a replay puts that player's seat at the bottom.
    virtual uint32_t recordUserId() { return 0; }
    // The room opened in the records and the deal clicked there (from 1), for a replay's caption.
    virtual uint32_t recordRoomNumber() { return 0; }
    virtual int recordDealNumber() { return 0; }

    // --- device ---
    virtual void messageBox(const std::string& title, const std::string& text) { (void)title, (void)text; }
    virtual void showWebView(const std::string& url) { (void)url; }
    virtual void startLocation() {}
    virtual void playButtonSound() {}
};

}  // namespace QX
