#pragma once

// A seat of the 510K family's tables: the framework's seat for one user, drawn by the table scene
// into its seat nodes. It only forwards what the framework tells a seat to show (the table talk).

#include "framework/seat/GamePlayer.h"

namespace K510 {

class K510GameScence;

class K510Player : public GamePlayer {
public:
    K510Player(IUserItem* user, K510GameScence* scene) : GamePlayer(user), scene_(scene) {}
    void showTalkState(CMD_GR_C_TableTalk* talk) override;
    bool isTalkStringViable() override;

private:
    K510GameScence* scene_;
};

using QX510KPlayer = K510Player;
using DGPlayer = K510Player;
using DG3RPlayer = K510Player;

}  // namespace K510
