/*
 * Keeps two tables, one by rank and one by suit for fives, tens and kings, and moves both through
 * add, which checks the byte and clamps the result. Reset or SetAll sets the starting point, and
 * Delete then takes cards out. FollowDown compares a displayed copy with the computed counts and
 * returns the drops to show.
 */
#include "games/510k/model/K510CardCounter.h"

#include <algorithm>
#include <numeric>

namespace K510 {
namespace {
// The low nibble is the face, so 0x1D, a king, gives 12. A low nibble of 0 would give -1, so add
// tests IsCard before it uses the index.
int RankIndex(uint8_t c) { return c == 0x4E ? 13 : c == 0x4F ? 14 : (c & 0x0F) - 1; }
int ScoreKind(uint8_t c)
{
    switch (c & 0x0F) {
    case 5: return 0;
    case 10: return 1;
    case 13: return 2;
    default: return -1;
    }
}
}  // namespace

void JipaiqiCounts::Reset()
{
    rank_.fill(8);
    rank_[13] = rank_[14] = 2;
    for (auto& k : score_) k.fill(2);
}

// Two decks hold 8 of a rank, 2 of a joker, 2 of a scoring card of one suit: a list from the server
// that names more never counts past them.
void JipaiqiCounts::add(uint8_t c, int d)
{
    if (!IsCard(c)) return;
    const int idx = RankIndex(c);
    int& r = rank_[idx];
    r = std::clamp(r + d, 0, idx >= 13 ? 2 : 8);
    if (!IsJoker(c))
        if (int k = ScoreKind(c); k >= 0) score_[k][c >> 4] = std::clamp(score_[k][c >> 4] + d, 0, 2);
}

void JipaiqiCounts::Delete(const std::vector<uint8_t>& cards)
{
    for (uint8_t c : cards) add(c, -1);
}

void JipaiqiCounts::SetAll(const std::vector<uint8_t>& cards)
{
    rank_.fill(0);
    for (auto& k : score_) k.fill(0);
    for (uint8_t c : cards) add(c, +1);
}

// A count that rose is left alone, so shown may stay below now. A king of suit 2 is reported as
// index 2 * 4 + 2 = 10.
std::vector<CounterDrop> FollowDown(JipaiqiCounts& shown, const JipaiqiCounts& now)
{
    std::vector<CounterDrop> drops;
    for (int i = 0; i < 15; ++i) {
        const int n = now.ranks()[std::size_t(i)];
        if (n >= shown.ranks()[std::size_t(i)]) continue;
        shown.setRank(i, n);
        drops.push_back({false, i, n});
    }
    for (int k = 0; k < 3; ++k)
        for (int s = 0; s < 4; ++s) {
            const int n = now.scoring()[std::size_t(k)][std::size_t(s)];
            if (n >= shown.scoring()[std::size_t(k)][std::size_t(s)]) continue;
            shown.setScoring(k, s, n);
            drops.push_back({true, k * 4 + s, n});
        }
    return drops;
}

int JipaiqiCounts::total() const { return std::accumulate(rank_.begin(), rank_.end(), 0); }

}  // namespace K510
