/*
 * Converts tile codes to indexes and picture names, and counts, removes and sorts the tiles of a
 * hand in the caller's own array. Removal and counting rest on the index conversion, which turns
 * any byte that is no tile into kMaxIndex so it can be skipped before it reaches a count array.
 * The methods keep no state between calls, and the caller has to track the hand's length itself.
 */
#include "games/mahjong/logic/CGameLogic.h"

#include <array>
#include <cstring>

namespace QXMJ {

// For example 0x35 gives 3 * 9 + 5 - 1 = 31, and the highest tile, 0x37, gives 33.
std::uint8_t CGameLogic::SwitchToCardIndex(std::uint8_t code) const
{
    if (!IsValidCard(code)) return kMaxIndex;
    return static_cast<std::uint8_t>((code >> 4) * 9 + (code & 0x0F) - 1);
}

std::uint8_t CGameLogic::SwitchToCardIndex(const std::uint8_t* codes, std::uint8_t n,
                                           std::uint8_t counts[kMaxIndex]) const
{
    if (counts == nullptr) return 0;
    // Cleared before codes is checked, so a null hand still leaves the caller with all counts at
    // zero.
    std::memset(counts, 0, kMaxIndex);
    if (codes == nullptr) return 0;
    std::uint8_t counted = 0;
    for (std::uint8_t i = 0; i < n; ++i) {
        const std::uint8_t index = SwitchToCardIndex(codes[i]);
        if (index == kMaxIndex) continue;
        ++counts[index];
        ++counted;
    }
    return counted;
}

// Counts every nonzero byte without asking IsValidCard, so 0x0A counts here although the index
// conversion skips it.
std::uint8_t CGameLogic::GetCardValidCardCound(const std::uint8_t* codes, std::uint8_t n) const
{
    if (codes == nullptr) return 0;
    std::uint8_t valid = 0;
    for (std::uint8_t i = 0; i < n; ++i) valid += codes[i] != 0 ? 1 : 0;
    return valid;
}

bool CGameLogic::RemoveValueCard(std::uint8_t* codes, std::uint8_t n, const std::uint8_t* remove,
                                 std::uint8_t m) const
{
    if (n > kMaxCount || m > n) return false;
    if (m == 0) return true;
    if (codes == nullptr || remove == nullptr) return false;

    // Check everything before touching the hand: the seat relies on "false" meaning "unchanged".
    std::array<std::uint8_t, kMaxIndex> held{};
    std::array<std::uint8_t, kMaxIndex> pending{};
    SwitchToCardIndex(codes, n, held.data());
    for (std::uint8_t i = 0; i < m; ++i) {
        const std::uint8_t index = SwitchToCardIndex(remove[i]);
        // pending counts the copies already claimed by this request. With one 0x11 held and two
        // asked for, the second finds held 1 equal to pending 1 and the whole request is refused.
        if (index == kMaxIndex || held[index] == pending[index]) return false;
        ++pending[index];
    }

    // Equal codes are indistinguishable, so dropping the first copies gives the same hand as any
    // other choice of copies.
    std::uint8_t out = 0;
    // out never runs ahead of i, so packing in place overwrites no code still to be read. Bytes
    // that are no tile are kept.
    for (std::uint8_t i = 0; i < n; ++i) {
        const std::uint8_t index = SwitchToCardIndex(codes[i]);
        if (index != kMaxIndex && pending[index] > 0) {
            --pending[index];
            continue;
        }
        codes[out++] = codes[i];
    }
    return true;
}

bool CGameLogic::RemoveValueCardOne(std::uint8_t* codes, std::uint8_t n, std::uint8_t code) const
{
    return RemoveValueCard(codes, n, &code, 1);
}

std::uint8_t CGameLogic::RemoveValueCardAll(std::uint8_t* codes, std::uint8_t n, std::uint8_t code) const
{
    // Bad input returns n, which tells the caller that nothing was removed.
    if (codes == nullptr || n > kMaxCount || !IsValidCard(code)) return n;
    std::uint8_t out = 0;
    for (std::uint8_t i = 0; i < n; ++i) {
        if (codes[i] != code) codes[out++] = codes[i];
    }
    return out;
}

bool CGameLogic::SortCardList(std::uint8_t* codes, std::uint8_t n, std::span<const std::uint8_t> specialGangTiles,
                              std::uint8_t laizi) const
{
    if (codes == nullptr || n == 0 || n > kMaxCount) return false;

    // Membership of the special list per byte value, built once instead of a scan per tile.
    std::array<std::uint64_t, 4> special{};
    // The top two bits of a code pick the word and the low six the bit: 0x35 is bit 53 of word 0.
    for (std::uint8_t t : specialGangTiles) special[t >> 6] |= std::uint64_t{1} << (t & 63);

    std::array<int, kMaxCount> key{};
    for (std::uint8_t i = 0; i < n; ++i) {
        int k = codes[i];
        if (codes[i] == laizi) k = static_cast<int>(laizi) - 80;
        // Keys are signed so both groups sort before ordinary tiles: a laizi 0x35 gets 53 - 80 =
        // -27, a special 0x21 gets 33 - 64 = -31 and comes before it. The k > 0 test keeps a laizi
        // that is also special from being lowered twice.
        if (((special[codes[i] >> 6] >> (codes[i] & 63)) & 1) != 0 && k > 0) k -= 64;
        key[i] = k;
    }

    // Insertion sort with a strict comparison is stable, as adjacent swaps on "left key greater"
    // are: tiles with equal keys keep their order.
    for (std::uint8_t i = 1; i < n; ++i) {
        const int k = key[i];
        const std::uint8_t c = codes[i];
        std::uint8_t j = i;
        while (j > 0 && key[j - 1] > k) {
            key[j] = key[j - 1];
            codes[j] = codes[j - 1];
            --j;
        }
        key[j] = k;
        codes[j] = c;
    }
    return true;
}

std::string CGameLogic::GetCardImageStr(std::string_view prefix, std::uint8_t code) const
{
    if (!IsValidCard(code)) return {};
    std::string name;
    // Six more characters: two digits and ".png". The validity check above keeps colour and value
    // to one digit each.
    name.reserve(prefix.size() + 6);
    name.append(prefix);
    name.push_back(static_cast<char>('0' + GetCardColor(code)));
    name.push_back(static_cast<char>('0' + GetCardValue(code)));
    name.append(".png");
    return name;
}

}  // namespace QXMJ
