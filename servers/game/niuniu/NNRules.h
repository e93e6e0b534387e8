#pragma once

// The niuniu kind (26) as the game server hosts it (RulesDealer.h).

#include "servers/game/Deal.h"

namespace standin::niuniu {

RulesFamily niuniuRules();

}  // namespace standin::niuniu
