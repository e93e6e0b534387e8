#pragma once

// A seat of the gandengyan table as the scene base knows it: the user sitting there. What the seat
// shows is drawn by the table scene by the seat's place; this class hands its user's talk to it.

#include "framework/seat/GamePlayer.h"

namespace WBGDY {

class WBGDYGameScene;

class WBGDYPlayer : public GamePlayer {
public:
    WBGDYPlayer(IUserItem* user, WBGDYGameScene* table) : GamePlayer(user), table_(table) {}

    void showTalkState(CMD_GR_C_TableTalk* talk) override;
    bool isTalkStringViable() override;

private:
    WBGDYGameScene* table_;
};

}  // namespace WBGDY
