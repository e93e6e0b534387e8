#pragma once

// The 510K family's kinds (217 510K, 251 dagong, 253 three-player dagong) as the game server hosts
// them (RulesDealer.h).

#include "servers/game/Deal.h"

#include <optional>

namespace standin::k510 {

// nullopt for a kind outside the family.
std::optional<RulesFamily> k510Rules(uint16_t kind);

}  // namespace standin::k510
