#pragma once

// Which voice and which animation a play gets at the 510K family's tables, from its card type: the
// 510K type code, or dagong's highest type (the declared one where the cards read as a link or a
// pure 510K). Pure, so the table of types is tested without the engine.

#include "games/510k/rules/K510PlayRules.h"

#include <string>

namespace K510 {

enum class PlayEffect : uint8_t { None, Bomb, Bomb510K, BombKing, Shunzi, Liandui, Feiji };

struct PlayVoice {
    std::string sound;  // empty: no voice
    PlayEffect effect = PlayEffect::None;
};

// `answers`: the play answers another still on the table; `sameSize`: and it has as many cards as
// that one; `variant`: the voice variant drawn for the call (1 or 2).
PlayVoice VoiceOfPlay(const PlayRules& rules, const Cards& cards, int hold, uint8_t declared, bool answers, bool sameSize,
                      int variant);

// The suit (0, 16, 32 or 48) a pure 510K shows when jokers stand in it; `fallback` otherwise.
uint8_t Set510KColor(uint8_t type, const Cards& cards, uint8_t fallback);

}  // namespace K510
