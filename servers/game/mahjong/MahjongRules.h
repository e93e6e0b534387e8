#pragma once

// The mahjong kinds as the game server hosts them (RulesDealer.h).

#include "servers/game/Deal.h"

namespace standin::mahjong {

RulesFamily mahjongRules();

}  // namespace standin::mahjong
