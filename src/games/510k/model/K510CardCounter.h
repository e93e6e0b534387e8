#pragma once

// The card counter's numbers: the unseen cards of the two decks by rank, and the fives, tens and
// kings by suit. Only card bytes count and no count goes below zero, whatever a record says.

#include "games/510k/rules/K510Variant.h"

#include <array>
#include <vector>

namespace K510 {

class JipaiqiCounts {
public:
    JipaiqiCounts() { Reset(); }
    // Both decks unseen: 8 of each rank, 2 of each joker, 2 of each scoring card.
    void Reset();
    // Takes these cards out (the own hand, another player's play).
    void Delete(const std::vector<uint8_t>& cards);
    // The counts become exactly these cards.
    void SetAll(const std::vector<uint8_t>& cards);

    // Index: face - 1 (0 ace ... 12 king), 13 small joker, 14 big joker.
    const std::array<int, 15>& ranks() const { return rank_; }
    // [kind: 0 five, 1 ten, 2 king][suit 0-3].
    const std::array<std::array<int, 4>, 3>& scoring() const { return score_; }
    int total() const;
    bool operator==(const JipaiqiCounts&) const = default;

    // One count set straight (the labels' counts follow the worked-out ones through it).
    void setRank(int index, int n) { rank_[std::size_t(index)] = n; }
    void setScoring(int kind, int suit, int n) { score_[std::size_t(kind)][std::size_t(suit)] = n; }

private:
    std::array<int, 15> rank_{};
    std::array<std::array<int, 4>, 3> score_{};
    void add(uint8_t card, int d);
};

// A count the labels show above the one worked out: the label drops to it with an animation.
struct CounterDrop {
    bool scoring;  // a five, ten or king of one suit, else a rank
    int index;     // rank index, or kind * 4 + suit
    int count;     // the new count
    bool operator==(const CounterDrop&) const = default;
};

// The labels' counts following the worked-out ones downwards: every rank first, then the scoring
// cards, each that dropped once. `shown` becomes `now` where it was above it.
std::vector<CounterDrop> FollowDown(JipaiqiCounts& shown, const JipaiqiCounts& now);

}  // namespace K510
