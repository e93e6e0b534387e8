/*
 * Counts cards by value and by 5, 10 and king of each colour, keeping a shown and a true number
 * for each. Fill the counts first with initNumber or setAllCardCount; setDeleteCard then lowers
 * both numbers, while setDeleteOutCard lowers the true ones and reports the cells where the shown
 * one has to follow.
 */
#include "games/gandengyan/table/JipaiqiTally.h"

#include "games/gandengyan/logic/CGDYGameLogic.h"

namespace WBGDY {

int JipaiqiTally::valueIndex(uint8_t card)
{
    if (!CGDYGameLogic::IsValidCard(card)) return -1;
    return (card & 0x0F) - 1;
}

// Card 0x1A has face 10, kind 1, and colour 1, so its cell is 1 * 4 + 1 = 5.
int JipaiqiTally::pointIndex(uint8_t card)
{
    if (!CGDYGameLogic::IsValidCard(card) || card >= 0x40) return -1;
    const int face = card & 0x0F;
    const int kind = face == 5 ? 0 : face == 10 ? 1 : face == 13 ? 2 : -1;
    return kind < 0 ? -1 : kind * kColours + (card >> 4);
}

void JipaiqiTally::initNumber()
{
    for (int i = 0; i < kValues; ++i) shown_[i] = actual_[i] = i < 13 ? 8 : 2;
    shownPoint_.fill(2);
    actualPoint_.fill(2);
    played_.fill(0);
    playedPoint_.fill(0);
}

void JipaiqiTally::setAllCardCount(const uint8_t* cards, std::size_t n)
{
    shown_.fill(0);
    actual_.fill(0);
    shownPoint_.fill(0);
    actualPoint_.fill(0);
    for (std::size_t i = 0; cards && i < n; ++i) {
        if (const int v = valueIndex(cards[i]); v >= 0) ++shown_[v], ++actual_[v];
        if (const int p = pointIndex(cards[i]); p >= 0) ++shownPoint_[p], ++actualPoint_[p];
    }
}

// Shown and true counts fall together, so no change is left over for the next play to report.
void JipaiqiTally::setDeleteCard(const uint8_t* cards, std::size_t n)
{
    for (std::size_t i = 0; cards && i < n; ++i) {
        if (const int v = valueIndex(cards[i]); v >= 0) --shown_[v], --actual_[v];
        if (const int p = pointIndex(cards[i]); p >= 0) --shownPoint_[p], --actualPoint_[p];
    }
}

// The played counts are cleared first and cover this play alone. Two 8s out of a full count give
// one change, from 8 to 6.
std::vector<JipaiqiTally::Change> JipaiqiTally::setDeleteOutCard(const uint8_t* cards, std::size_t n)
{
    played_.fill(0);
    playedPoint_.fill(0);
    for (std::size_t i = 0; cards && i < n; ++i) {
        if (const int v = valueIndex(cards[i]); v >= 0) ++played_[v], --actual_[v];
        if (const int p = pointIndex(cards[i]); p >= 0) ++playedPoint_[p], --actualPoint_[p];
    }
    std::vector<Change> out;
    for (int i = 0; i < kValues; ++i)
        if (actual_[i] < shown_[i]) {
            out.push_back({false, i, shown_[i], actual_[i]});
            shown_[i] = actual_[i];
        }
    for (int i = 0; i < kPointKinds * kColours; ++i)
        if (actualPoint_[i] < shownPoint_[i]) {
            out.push_back({true, i, shownPoint_[i], actualPoint_[i]});
            shownPoint_[i] = actualPoint_[i];
        }
    return out;
}

}  // namespace WBGDY
