#pragma once

// A seat of the mahjong table as the scene base knows it: the user sitting there. What the seat shows
// lives in the table scene, by the seat's place; this class hands the table talk of its user to it.

#include "framework/seat/GamePlayer.h"

namespace QXMJ {

class QXMJGameScence;

class QXMJPlayer : public GamePlayer {
public:
    QXMJPlayer(IUserItem* user, QXMJGameScence* table) : GamePlayer(user), table_(table) {}

    void showTalkState(CMD_GR_C_TableTalk* talk) override;
    bool isTalkStringViable() override;

private:
    QXMJGameScence* table_;
};

}  // namespace QXMJ
