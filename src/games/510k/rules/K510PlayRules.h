#pragma once

// The family's card rules behind one face: the type test, the compare and the hint search of the
// variant's logic class, with the switches of one room's rule word. Each owner (a table, a replay, a
// dealer) holds its own, so two rooms never share switches.
//
// A play on the table is typed with the holding its player had before playing it (cards left after
// the play plus the play's own count), the same holding the own play is typed with: a last card that
// was legal when it was played stays legal when it is answered.

#include "games/510k/logic/C510KGameLogic.h"
#include "games/510k/logic/DaGong3RGameLogic.h"
#include "games/510k/logic/DaGongGameLogic.h"
#include "games/510k/rules/K510Variant.h"

#include <vector>

namespace K510 {

using Cards = std::vector<uint8_t>;

// The play a new play must beat.
struct TablePlay {
    Cards cards;
    uint8_t declared = 0;  // dagong: the type the play went out with
    int holdBefore = 0;    // 510K: the holding of its player before the play
    bool empty() const { return cards.empty(); }
};

class PlayRules {
public:
    PlayRules(const Variant& v, uint32_t ruleWord);

    const Variant& variant() const { return *v_; }
    // 510K: the type code (0 none); dagong: the highest type the cards read as (0 none).
    uint8_t TypeOf(const Cards& cards, int hold) const;
    // Dagong: the cards read both as a pair link and as a triple link (the player picks).
    bool BothLinks(const Cards& cards) const;
    // Whether `play` (typed with `hold`) may follow `table`; any valid play may lead on an empty
    // table. The compare reads the new play's own type; `declared` is what it would go out with.
    bool Beats(const TablePlay& table, const Cards& play, int hold, uint8_t declared) const;
    // The declared type a play goes out with: the highest type, or `choice` (4 or 5) when the cards
    // read as both links.
    uint8_t DeclaredType(const Cards& play, uint8_t choice) const;
    // The family's hint above `base` for this hand (hold = the hand's size); empty when none. On an
    // empty base it is the lowest rank with all its cards.
    Cards Hint(const Cards& hand, const TablePlay& base) const;
    // Sort kind 0 of the logic: by rank, highest first.
    void SortByRank(Cards& cards) const;

private:
    const Variant* v_;
    mutable QX510k::C510KGameLogic k_;
    mutable DaGong::CGameLogic dg_;
    mutable DaGong3R::CGameLogic dg3_;
};

}  // namespace K510
