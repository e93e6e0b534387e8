/*
 * Finds the niu of a hand, classifies and compares hands, and sorts and deals cards. GetOxCard and
 * isSpecialNiu answer through arrays the caller supplies, while GetCardType works on a sorted copy
 * and gives GetTimes and CompareCard the type they build on. A zero byte is an empty slot worth 0
 * in the value sums, but isSpecialNiu refuses a hand that has one. Bytes that are neither zero nor
 * a card make a hand unreadable.
 */
#include "games/poker/niuniu/logic/NNGameLogic.h"

#include <array>
#include <cstring>

const std::uint8_t NNGameLogic::m_cbCardListData[kFullCount] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D,
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
};

namespace {

// Logic value mod 10 per byte (10, J, Q, K give 0; the empty byte 0), 0xFF for a byte that is no card.
constexpr std::array<std::uint8_t, 256> kResidue = [] {
    // Filled at compile time for every byte value, so a lookup needs no range check. Real residues
    // run from 0 to 9 and cannot be mistaken for 0xFF.
    std::array<std::uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned face = b & 0x0F;
        if (b == 0)
            t[b] = 0;
        else if (NNGameLogic::IsValidCard(static_cast<std::uint8_t>(b)))
            t[b] = static_cast<std::uint8_t>(face >= 10 ? 0 : face);
        else
            t[b] = 0xFF;
    }
    return t;
}();

}  // namespace

// An empty slot passes, and so does a null pointer with a count of 0; callers that copy or index
// must handle that case themselves.
bool NNGameLogic::readable(const std::uint8_t* cards, std::uint8_t count)
{
    if (count > kMaxCount || (count > 0 && cards == nullptr)) return false;
    for (std::uint8_t i = 0; i < count; ++i) {
        if (cards[i] != 0 && !IsValidCard(cards[i])) return false;
    }
    return true;
}

std::uint8_t NNGameLogic::GetCardLogicValue(std::uint8_t card) const
{
    if (!IsValidCard(card)) return 0;
    const std::uint8_t face = card & 0x0F;
    return face > 10 ? 10 : face;
}

// Returns 1 when some pair leaves a multiple of 10 and marks the cards outside that pair. Marks
// are set but not cleared, so the caller passes an array of zeros.
int NNGameLogic::GetOxCard(const std::uint8_t* cards, std::uint8_t count, int* marks) const
{
    if (count > kMaxCount || (count > 0 && cards == nullptr)) return 0;
    // Work in residues mod 10: the three others sum to a multiple of 10 exactly when the pair's
    // residues add up to the whole hand's residue (or that plus 10).
    std::array<std::uint8_t, kMaxCount> residue{};
    unsigned sum = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        residue[i] = kResidue[cards[i]];
        if (residue[i] == 0xFF) return 0;
        sum += residue[i];
    }
    const unsigned target = sum % 10;
    // Cards 10, 4, 6, 5, 8 have residues 0, 4, 6, 5, 8 with sum 23, so the target is 3. The pair 5
    // + 8 = 13 is the target plus 10, and 10, 4 and 6 get marked. Two residues reach 18 at most,
    // so no higher multiple needs testing.
    for (std::uint8_t j = 0; j + 1 < count; ++j) {
        for (std::uint8_t k = j + 1; k < count; ++k) {
            const unsigned pair = residue[j] + residue[k];
            if (pair != target && pair != target + 10) continue;
            if (marks != nullptr) {
                for (std::uint8_t i = 0; i < count; ++i) {
                    if (i != j && i != k) marks[i] = 1;
                }
            }
            // The first pair found decides which cards are marked, but not the niu number: every
            // matching pair has the same residue, the target.
            return 1;
        }
    }
    return 0;
}

// Several flags can be set for one hand, and the caller chooses among them. Flags are only
// switched on here, so the array must come in zeroed.
int NNGameLogic::isSpecialNiu(const std::uint8_t* cards, std::uint8_t count, int* flags) const
{
    // "All five" tests read nothing sensible for a short hand (no cards would be "five face cards").
    if (flags == nullptr || cards == nullptr || count != kMaxCount) return 0;

    // Counting instead of sorting: the descending order the straight is read in is implied, since
    // four single steps between five faces means five distinct consecutive faces.
    std::array<std::uint8_t, 16> faces{};
    unsigned faceBits = 0, faceSum = 0;
    bool allFace = true, allSmall = true, oneColour = true;
    for (std::uint8_t i = 0; i < count; ++i) {
        // An empty slot would read as face 0 and could end a straight.
        if (!IsValidCard(cards[i])) return 0;
        const unsigned face = cards[i] & 0x0F;
        ++faces[face];
        faceBits |= 1u << face;
        faceSum += face;
        allFace = allFace && face > 10;
        allSmall = allSmall && face <= 4;
        oneColour = oneColour && (cards[i] >> 4) == (cards[0] >> 4);
    }
    // Two asks for exactly two of a face, so four of a kind sets three and four but is not taken
    // for a full house.
    bool three = false, two = false, four = false;
    for (std::uint8_t i = 0; i < count; ++i) {
        const std::uint8_t n = faces[cards[i] & 0x0F];
        three = three || n >= 3;
        two = two || n == 2;
        four = four || n == 4;
    }
    // Five valid cards have set at least one bit, which __builtin_ctz needs, as its result for 0
    // is undefined. Faces 3 to 7 give 0xF8, shifted by 3 to 0x1F; a repeated face leaves fewer
    // than five bits and fails.
    const unsigned lowest = static_cast<unsigned>(__builtin_ctz(faceBits));
    if ((faceBits >> lowest) == 0x1Fu) flags[kFlagStraight] = 1;
    if (oneColour) flags[kFlagFlush] = 1;
    if (allFace) flags[kFlagFiveFace] = 1;
    if (three && two) flags[kFlagFullHouse] = 1;
    if (four) flags[kFlagBomb] = 1;
    // Faces 1, 1, 2, 2, 4 add up to 10 and pass; 1, 2, 3, 4, 4 make 14 and fail.
    if (allSmall && faceSum <= 10) flags[kFlagFiveSmall] = 1;
    return (flags[0] | flags[1] | flags[2] | flags[3] | flags[4] | flags[5]) != 0 ? 1 : 0;
}

// An insertion sort in place, highest value first; an unreadable hand is left as it is. Cards of
// equal value go by the whole byte, so 0x3A comes before 0x0D although its face is lower.
void NNGameLogic::SortCardList(std::uint8_t* cards, std::uint8_t count) const
{
    if (!readable(cards, count)) return;
    auto before = [this](std::uint8_t a, std::uint8_t b) {
        const std::uint8_t va = GetCardLogicValue(a), vb = GetCardLogicValue(b);
        return va != vb ? va > vb : a > b;
    };
    for (std::uint8_t i = 1; i < count; ++i) {
        const std::uint8_t c = cards[i];
        std::uint8_t j = i;
        while (j > 0 && before(c, cards[j - 1])) {
            cards[j] = cards[j - 1];
            --j;
        }
        cards[j] = c;
    }
}

std::uint8_t NNGameLogic::GetCardType(const std::uint8_t* cards, std::uint8_t count) const
{
    if (!readable(cards, count)) return kTypeNoNiu;
    std::array<std::uint8_t, kMaxCount> copy{};
    if (count > 0) std::memcpy(copy.data(), cards, count);
    SortCardList(copy.data(), count);
    std::array<std::uint8_t, 14> faces{};
    for (std::uint8_t i = 0; i < count; ++i) {
        // Empty slots share face 0, so the second test keeps four of them from counting as four of
        // a kind.
        if (++faces[copy[i] & 0x0F] == 4 && copy[i] != 0) return kTypeStraight;  // four of a kind reads 103
    }

    std::array<std::uint8_t, kMaxCount> value{};
    unsigned sum = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        value[i] = GetCardLogicValue(copy[i]);
        sum += value[i];
    }
    if (sum == 10) return kTypeFiveFace;
    for (std::uint8_t j = 0; j + 1 < count; ++j) {
        for (std::uint8_t k = j + 1; k < count; ++k) {
            // Sorted values 10, 8, 6, 5, 4 add up to 33. Taking out 8 and 5 leaves 20, and their
            // 13 becomes type 3; a pair worth 20 becomes 10.
            if ((sum - value[j] - value[k]) % 10 != 0) continue;
            const unsigned pair = value[j] + value[k];
            return static_cast<std::uint8_t>(pair > 10 ? pair - 10 : pair);
        }
    }
    return kTypeNoNiu;
}

// Uses GetCardType's types and a fixed scale of its own, independent of the room's rule. A hand
// that is not full scores 0, and so does a type without a case here.
std::uint8_t NNGameLogic::GetTimes(const std::uint8_t* cards, std::uint8_t count) const
{
    if (count != kMaxCount) return 0;
    const std::uint8_t type = GetCardType(cards, count);
    if (type <= 7) return 1;
    if (type <= 9) return 2;
    switch (type) {
    case kTypeNiuNiu: return 3;
    case kTypeStraight: return 4;
    case kTypeFlush: return 5;
    case kTypeFiveFace: return 8;
    default: return 0;
    }
}

bool NNGameLogic::CompareCard(const std::uint8_t* firstData, const std::uint8_t* nextData, std::uint8_t count,
                              bool firstOx, bool nextOx) const
{
    // When just one side has a niu that side wins, before any card is looked at.
    if (firstOx != nextOx) return firstOx;
    if (!readable(firstData, count) || !readable(nextData, count) || count == 0) return false;
    if (firstOx) {
        const std::uint8_t firstType = GetCardType(firstData, count);
        const std::uint8_t nextType = GetCardType(nextData, count);
        if (firstType != nextType) return firstType > nextType;
    }
    // Same standing: the higher top card wins, in the order SortCardList lays the hands out.
    std::array<std::uint8_t, kMaxCount> first{}, next{};
    std::memcpy(first.data(), firstData, count);
    std::memcpy(next.data(), nextData, count);
    SortCardList(first.data(), count);
    SortCardList(next.data(), count);
    const std::uint8_t vf = GetCardLogicValue(first[0]), vn = GetCardLogicValue(next[0]);
    // The comparison is strict, so two equal top cards give false whichever hand comes first.
    return vf != vn ? vf > vn : first[0] > next[0];
}

void NNGameLogic::RandCardList(std::uint8_t* out, std::uint8_t count, const std::function<unsigned()>& random) const
{
    if (out == nullptr || count > kFullCount || !random) return;
    std::array<std::uint8_t, kFullCount> left{};
    std::memcpy(left.data(), m_cbCardListData, kFullCount);
    for (std::uint8_t i = 0; i < count; ++i) {
        const unsigned remaining = kFullCount - i;
        // Draws from the cards still left, then moves the last of them into the gap, so no card is
        // dealt twice. The count check above keeps remaining at 1 or more, and the remainder does
        // not divide by zero.
        const unsigned p = random() % remaining;
        out[i] = left[p];
        left[p] = left[remaining - 1];
    }
}

// A sum of 0 counts as a multiple of 10, so an empty list or a hand of empty slots gives true.
bool NNGameLogic::IsIntValue(const std::uint8_t* cards, std::uint8_t count) const
{
    if (!readable(cards, count)) return false;
    unsigned sum = 0;
    for (std::uint8_t i = 0; i < count; ++i) sum += GetCardLogicValue(cards[i]);
    return sum % 10 == 0;
}
