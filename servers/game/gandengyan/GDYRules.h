#pragma once

// The gandengyan kind (226) as the game server hosts it (RulesDealer.h).

#include "servers/game/Deal.h"

namespace standin::gdy {

RulesFamily gdyRules();

}  // namespace standin::gdy
