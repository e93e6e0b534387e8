#pragma once

// The doudizhu kind (211) as the game server hosts it (RulesDealer.h).

#include "servers/game/Deal.h"

namespace standin::ddz {

RulesFamily ddzRules();

}  // namespace standin::ddz
