#pragma once

// What the game manager, the private-room flow and the hall screens ask of the screens, answered by
// the screen manager, the hall screens and the panels that are still shells. Installed by the
// screen manager for its lifetime.

#include "framework/game/GameScreens.h"
#include "framework/screen/HallNavigator.h"

class ClientScreens : public QX::GameScreens, public QX::HallNavigator {
public:
    // HallNavigator
    void InLogonScence() override;
    void open(Panel panel) override;
    void showClubLayer() override;
    void ShowGPS() override;
    void ShowPromptchuangjian() override;
    void ShowPromptjiaru() override;

    // GameScreens
    void HideAll() override;
    void showLoadingView(const std::string& key, float seconds, std::function<void()> timeout) override;
    void hideLoadingView() override;
    engine::Node* rootNode() override;
    bool isNetWorkVisible(bool showTip) override;
    void GameBackScence() override;
    void InHomeScence() override;
    bool isLogonVisible() override;
    bool isHomeVisible() override;
    engine::RefPtr<engine::Node> createNetTip(std::function<void()> back, std::function<void()> retry) override;
    void hideSettings() override;
    void showSettings() override;
    void initSettingsSlider() override;
    void setClothTick(int n) override;
    engine::RefPtr<engine::Node> createHelp(int helpId) override;
    void confirm(const std::string& utf8, std::function<void()> accept) override;
    void exitRecord() override;
    void showRecordDeals() override;
    uint32_t recordUserId() override;
    uint32_t recordRoomNumber() override;
    int recordDealNumber() override;
    void getServerRoomList(bool force) override;
    void showCreateJoinView() override;
    void setCheckStateFalse() override;
    void FangkaDeficiency() override;
    void setPlayerState(int state) override;
    void playButtonSound() override;
};
