#pragma once

// The automation script's `autoplay [SECONDS]`: until the room ends on the table shown (or the time
// runs out) it presses what a player would, as each registered table answers it, one press every
// tenth of a second.

#include <string_view>

namespace engine {
class Runtime;
class ScriptRunner;
}  // namespace engine

namespace desktop {

inline constexpr double kAutoplayDefaultSeconds = 600;
inline constexpr int kAutoplayFramesPerPress = 6;

// Also adds "type <path> <text>", which fills an edit box as a player would.
void addAutoplayCommand(engine::ScriptRunner& runner, engine::Runtime& runtime);

// Plays for at most `seconds`; true when the room ended, false when the time ran out.
bool autoplay(engine::ScriptRunner& runner, engine::Runtime& runtime, double seconds);

}  // namespace desktop
