#pragma once

// The kind ids the client plays and what the device record announces for each: player count, game
// version and name. The game-server logon carries the version, so a kind answers from here whether
// or not its table is registered yet; a registered entry has to agree with its rows.

#include <cstdint>
#include <span>
#include <string_view>

namespace QX {

struct GameKind {
    uint16_t kind;
    int players;  // announced, not always the seats in use (the small mahjong rooms say 4)
    uint32_t version;
    std::string_view name;
};

namespace GameKinds {
std::span<const GameKind> all();
// Null for a kind the client does not play.
const GameKind* find(uint16_t kindId);
}  // namespace GameKinds

}  // namespace QX
