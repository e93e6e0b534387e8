/*
 * Keeps one count for each card value and lowers it as cards become known. A card's low nibble
 * selects the count, with two faces remapped for paodekuai by slot. A game starts from init and
 * then calls remove, while setRemaining rebuilds the counts from a list instead. Counts stop at
 * zero, and a card with face 0 is ignored.
 */
#include "games/poker/logic/PokerCardCounts.h"

namespace TestGame {

int PokerCardCounts::slot(uint8_t card) const
{
    const int face = card & 0x0F;
    if (pdk_ && (card >> 4) < 4) {
        if (face == 14) return 1;
        if (face == 15) return 2;
    }
    return face;
}

void PokerCardCounts::init(int decks)
{
    const int n = decks == 1 ? 4 : decks == 2 ? 8 : 0;
    for (int k = 1; k <= 13; ++k) counts_[k] = n;
    // One deck gives 4 / 4 = 1 of each joker, two decks give 8 / 4 = 2.
    counts_[14] = counts_[15] = n / 4;
    if (pdk_ && n) {
        const uint8_t gone[] = {0x01, 0x02, 0x02, 0x02, 0x4E, 0x4F};
        for (uint8_t c : gone) {
            const int k = c & 0x0F;
            if (counts_[k] > 0) --counts_[k];
        }
    }
}

void PokerCardCounts::remove(uint8_t card)
{
    const int k = slot(card);
    if (k >= 1 && k <= kValues && counts_[k] > 0) --counts_[k];
}

void PokerCardCounts::remove(const uint8_t* cards, std::size_t n)
{
    for (std::size_t i = 0; cards && i < n; ++i) remove(cards[i]);
}

void PokerCardCounts::setRemaining(const uint8_t* cards, std::size_t n)
{
    counts_ = {};
    for (std::size_t i = 0; cards && i < n; ++i) {
        const int k = slot(cards[i]);
        if (k >= 1 && k <= kValues) ++counts_[k];
    }
}

}  // namespace TestGame
