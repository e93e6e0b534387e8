/*
 * Passes table talk to the scene under this seat's chair; without a scene, nothing is shown.
 */
#include "games/510k/view/K510Player.h"

#include "games/510k/view/K510GameScence.h"

namespace K510 {

void K510Player::showTalkState(CMD_GR_C_TableTalk* talk)
{
    if (talk && scene_) scene_->showSeatTalk(GetChairID(), *talk);
}

bool K510Player::isTalkStringViable() { return scene_ && scene_->seatTalkShown(GetChairID()); }

}  // namespace K510
