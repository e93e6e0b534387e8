/*
 * Keeps the displayed columns in step with the hand's card counts. Regroup turns the counts into a
 * sorted list, takes groups out of it in a fixed order and gives them columns. Restore, Sync and
 * Compact keep an existing layout where they can and fall back to Regroup where it does not fit
 * the counts. The two Remove methods only empty a cell; the gap stays until Sync or Compact closes
 * it.
 */
#include "games/zipai/model/PaoHuZiHand.h"

#include "games/zipai/logic/ZipaiCardRules.h"

#include <algorithm>
#include <vector>

namespace PaoHuZi {

int CardTotal(const CardCounts& counts)
{
    int n = 0;
    for (uint8_t c : counts) n += c;
    return n;
}

// A byte that is not a card would give kNoIndex, 255, and reach past the array, so callers check
// it first. A non-const array selects this overload even for a plain read.
uint8_t& CountOf(CardCounts& counts, uint8_t card) { return counts[ZipaiCardRules::SwitchToCardIndex(card)]; }

uint8_t CountOf(const CardCounts& counts, uint8_t card)
{
    const uint8_t i = ZipaiCardRules::SwitchToCardIndex(card);
    return i == ZipaiCardRules::kNoIndex ? 0 : counts[i];
}

bool AddCard(CardCounts& counts, uint8_t card)
{
    if (!ZipaiCardRules::IsValidCard(card) || CountOf(counts, card) >= 4 || CardTotal(counts) >= kMaxHand)
        return false;
    ++CountOf(counts, card);
    return true;
}

int PaoHuZiHand::cardsShown() const
{
    int n = 0;
    for (const auto& col : grid_)
        for (uint8_t c : col) n += c != 0;
    return n;
}

void PaoHuZiHand::Regroup(const CardCounts& counts)
{
    grid_ = {};
    std::array<uint8_t, kMaxHand> list{};
    int n = 0;
    for (int i = 0; i < 20 && n < kMaxHand; ++i)
        for (int k = 0; k < counts[i] && n < kMaxHand; ++k) list[n++] = ZipaiCardRules::SwitchToCardData(uint8_t(i));
    ZipaiCardRules::HandList hand(list);
    ZipaiCardRules::sortHand(hand);

    // Each search sets the cards it takes to 0 in the shared list, so this order decides which
    // group a card joins: one used in a kan is no longer there for a sequence.
    const auto di = ZipaiCardRules::getDiCradMap(hand);
    const auto kan = ZipaiCardRules::getKanCradMap(hand);
    const auto special = ZipaiCardRules::getShun1232710CradMap(hand);
    // Not const, because the jiao search takes the pairs by reference and may change them; empty
    // groups are skipped below.
    auto pairs = ZipaiCardRules::getDuiCradMap(hand);
    const auto jiao = ZipaiCardRules::getmJiaoCradMap(pairs, hand);
    const auto runs = ZipaiCardRules::getShunCradMap(hand);
    const std::vector<uint8_t> rest = ZipaiCardRules::getDuiCrad(hand);

    int column = 0;
    auto place = [&](const std::vector<uint8_t>& group, int firstRow) {
        for (std::size_t r = 0; r < group.size() && firstRow + int(r) < kRows; ++r)
            grid_[column][firstRow + r] = group[r];
    };
    for (const auto* groups : {&di, &kan, &special, &jiao, &runs})
        for (const auto& [key, group] : *groups) {
            if (column >= kColumns) break;
            place(group, 0);
            ++column;
        }
    std::vector<std::vector<uint8_t>> pairList;
    for (const auto& [key, group] : pairs)
        if (!group.empty()) pairList.push_back(group);
    // Seven or more pairs are stacked at rows 0 and 2, so 7 pairs need 4 columns instead of 7. The
    // last pair closes its column even when alone in it.
    const bool twoPerColumn = pairList.size() > 6;
    for (std::size_t p = 0; p < pairList.size() && column < kColumns; ++p) {
        const bool second = twoPerColumn && p % 2 == 1;
        place(pairList[p], second ? 2 : 0);
        if (!twoPerColumn || second || p + 1 == pairList.size()) ++column;
    }
    if (!rest.empty() && column < kColumns) {
        // Finds the smallest column height that holds the loose cards. With 2 free columns and 5
        // cards, heights 1 and 2 hold only 2 and 4, so k becomes 3: three cards in column 7, two
        // in column 8.
        const int free = kColumns - column;
        const int total = int(rest.size());
        int k = 4;
        for (int t = 1; t <= 4; ++t)
            if (total <= t * free) {
                k = t;
                break;
            }
        for (int l = 0; l < total; ++l) {
            const int col = column + l / k;
            if (col < kColumns - 1) {
                grid_[col][l % k] = rest[l];
                continue;
            }
            // The last column takes what is left in its free rows; nothing goes past it.
            auto& last = grid_[kColumns - 1];
            auto slot = std::find(last.begin(), last.end(), uint8_t(0));
            if (slot != last.end()) *slot = rest[l];
        }
    }
    // Compact is not used here, since it calls Regroup on a mismatch and the two could recurse.
    compactOnly();
}

bool PaoHuZiHand::Restore(const HandGrid& columns, const CardCounts& counts)
{
    CardCounts shown{};
    for (const auto& col : columns)
        for (uint8_t c : col)
            if (c) {
                if (!ZipaiCardRules::IsValidCard(c)) return Regroup(counts), false;
                ++CountOf(shown, c);
            }
    // Every count must match, not just the total. The comma operator regroups first, then returns
    // false.
    if (shown != counts) return Regroup(counts), false;
    grid_ = columns;
    compactOnly();
    return true;
}

bool PaoHuZiHand::Remove(uint8_t card, int column, int row)
{
    if (card == 0) return false;
    if (column >= 0 && column < kColumns && row >= 0 && row < kRows && grid_[column][row] == card) {
        grid_[column][row] = 0;
        return true;
    }
    for (auto& col : grid_)
        for (uint8_t& c : col)
            if (c == card) {
                c = 0;
                return true;
            }
    return false;
}

bool PaoHuZiHand::RemoveFromEnd(uint8_t card)
{
    if (card == 0) return false;
    for (int c = kColumns - 1; c >= 0; --c)
        for (int r = kRows - 1; r >= 0; --r)
            if (grid_[c][r] == card) {
                grid_[c][r] = 0;
                return true;
            }
    return false;
}

void PaoHuZiHand::Sync(const CardCounts& counts)
{
    CardCounts shown{};
    for (const auto& col : grid_)
        for (uint8_t c : col)
            if (c) ++CountOf(shown, c);
    // Afterwards no card is shown more often than it is held, so equal totals in Compact mean a
    // match card by card, and a shortfall leads to Regroup.
    for (int i = 0; i < 20; ++i)
        while (shown[i] > counts[i]) {
            Remove(ZipaiCardRules::SwitchToCardData(uint8_t(i)));
            --shown[i];
        }
    Compact(counts);
}

void PaoHuZiHand::Compact(const CardCounts& counts)
{
    if (cardsShown() != CardTotal(counts)) {
        // Regrouping lays out exactly the counts, so this never comes back here.
        Regroup(counts);
        return;
    }
    compactOnly();
}

void PaoHuZiHand::compactOnly()
{
    HandGrid packed{};
    int used = 0;
    for (const auto& col : grid_) {
        int r = 0;
        for (uint8_t c : col)
            if (c) packed[used][r++] = c;
        if (r) ++used;
    }
    grid_ = {};
    // Half the spare columns go to the left, rounded down: 6 used leave 3 spare and a shift of 1.
    const int shift = kColumns - used >= 2 ? (kColumns - used) / 2 : 0;
    for (int c = 0; c < used; ++c) grid_[c + shift] = packed[c];
}

bool PaoHuZiHand::Move(int column, int row, int toColumn, const CardCounts& counts)
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows || toColumn < 0 || toColumn >= kColumns)
        return false;
    const uint8_t card = grid_[column][row];
    if (card == 0) return false;
    auto& target = grid_[toColumn];
    // The slot is found before the source cell is cleared, so a full column refuses even its own
    // cards. Moving the first of A B C puts it in row 3, and compaction gives B C A.
    auto slot = std::find(target.begin(), target.end(), uint8_t(0));
    if (slot == target.end()) return false;
    grid_[column][row] = 0;
    *slot = card;
    Compact(counts);
    return true;
}

}  // namespace PaoHuZi
