#pragma once

// The zipai kinds (415, 417) as the game server hosts them (RulesDealer.h).

#include "servers/game/Deal.h"

namespace standin::zipai {

RulesFamily zipaiRules();

}  // namespace standin::zipai
