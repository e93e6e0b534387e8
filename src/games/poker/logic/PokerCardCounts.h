#pragma once

// The card counter's counts: for each card value (1 A, 2..13, 14 small joker, 15 big joker, the card
// byte's low nibble) how many cards the local player has not yet seen. Paodekuai counts its 48-card
// deck, with its A (face 14) and 2 (face 15) counted as 1 and 2.

#include <array>
#include <cstddef>
#include <cstdint>

namespace TestGame {

class PokerCardCounts {
public:
    static constexpr int kValues = 15;

    explicit PokerCardCounts(bool paodekuai = false) : pdk_(paodekuai) { init(1); }

    // The full deck(s): 4 (8 for two decks) of each value, 1 (2) of each joker; paodekuai 3 As, one 2
    // and no jokers. A deck count other than 1 or 2 gives none.
    void init(int decks);
    void remove(uint8_t card);
    void remove(const uint8_t* cards, std::size_t n);
    // Every count from the cards still out (after a reconnect).
    void setRemaining(const uint8_t* cards, std::size_t n);
    // The count of value k (1..15), 0 outside.
    int count(int value) const { return value >= 1 && value <= kValues ? counts_[value] : 0; }

private:
    int slot(uint8_t card) const;
    bool pdk_;
    std::array<int, kValues + 1> counts_{};
};

}  // namespace TestGame
