#pragma once

// The card counter's counts without widgets: for every card value (ace to king, then the two jokers)
// and for the 5, 10 and king of every colour, how many are shown, how many are truly still out of
// sight, and how many the last play took. A drop of the true count below the shown one is a change
// the counter animates. Bytes that are no card of the deck count nowhere.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace WBGDY {

class JipaiqiTally {
public:
    static constexpr int kValues = 15;  // index = face - 1; 13 the small joker, 14 the big one
    static constexpr int kPointKinds = 3, kColours = 4;  // 5, 10, king by colour

    struct Change {
        bool point;  // a 5/10/K cell, else a value
        int index;   // value index, or kind * 4 + colour
        int before, after;
    };

    // The value index of a card byte, or -1.
    static int valueIndex(uint8_t card);
    // The 5/10/K cell of a card byte (kind * 4 + colour), or -1.
    static int pointIndex(uint8_t card);

    // Start counts of a two-deck game: 8 a value, 2 a joker, 2 a 5/10/K cell.
    void initNumber();
    // Shown and true counts from the cards still out of sight.
    void setAllCardCount(const uint8_t* cards, std::size_t n);
    // The local player's own cards leave both counts.
    void setDeleteCard(const uint8_t* cards, std::size_t n);
    // Cards played: the true counts drop, and every shown count above its true one follows it.
    std::vector<Change> setDeleteOutCard(const uint8_t* cards, std::size_t n);

    int shown(int i) const { return i >= 0 && i < kValues ? shown_[i] : 0; }
    int actual(int i) const { return i >= 0 && i < kValues ? actual_[i] : 0; }
    int played(int i) const { return i >= 0 && i < kValues ? played_[i] : 0; }
    int shownPoint(int i) const { return i >= 0 && i < kPointKinds * kColours ? shownPoint_[i] : 0; }
    int actualPoint(int i) const { return i >= 0 && i < kPointKinds * kColours ? actualPoint_[i] : 0; }

private:
    std::array<int32_t, kValues> shown_{}, actual_{}, played_{};
    std::array<int32_t, kPointKinds * kColours> shownPoint_{}, actualPoint_{}, playedPoint_{};
};

}  // namespace WBGDY
