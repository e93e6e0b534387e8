#pragma once

// Every game family's tables, registered in the game registry in one call by the program's start-up,
// so that nothing below the games names a game.

namespace QX {

// False when a family's entry was refused (its kinds already served).
bool registerGameTables();

}  // namespace QX
