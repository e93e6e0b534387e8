#pragma once

#include "servers/game/Deal.h"

namespace standin::pdk {

// The paodekuai family (kind 28) for the game server's rules dealer.
RulesFamily pdkRules();

}  // namespace standin::pdk
