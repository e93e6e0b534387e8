// The counting type mask against the plain reading: every small selection with up to two wild cards,
// then seeded random selections up to the 20 cards of a landlord's hand with up to four wild cards.
#include "games/poker/logic/DDZGameLogic.h"
#include "tests/games/poker/DDZTypeOracle.h"
#include "tests/games/poker/TestCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace TestGame;

namespace {

// A selection's bytes from counts per logic value (3..17) and a number of wild cards.
std::vector<BYTE> Build(const int* count, int wild, int wildFace)
{
    std::vector<BYTE> out;
    for (int v = 3; v <= 15; ++v) {
        int face = v == 14 ? 1 : v == 15 ? 2 : v;
        for (int k = 0; k < count[v]; ++k) out.push_back(static_cast<BYTE>(k << 4 | face));
    }
    if (count[16]) out.push_back(0x4E);
    if (count[17]) out.push_back(0x4F);
    for (int k = 0; k < wild; ++k) out.push_back(static_cast<BYTE>(k << 4 | wildFace));
    return out;
}

BYTE ValueOfFace(int face) { return face == 1 ? 14 : face == 2 ? 15 : static_cast<BYTE>(face); }

void ExpectSame(DDZGameLogic& logic, std::vector<BYTE> cards, int wildFace)
{
    const BYTE n = static_cast<BYTE>(cards.size());
    // The plain reading is order-free only from three cards up; two are read highest first.
    std::vector<BYTE> desc = cards;
    std::sort(desc.begin(), desc.end(), [](BYTE a, BYTE b) {
        return (ddz_oracle::Value(a) << 8 | a) > (ddz_oracle::Value(b) << 8 | b);
    });
    unsigned want = ddz_oracle::GetCardType(desc.data(), n, static_cast<BYTE>(wildFace));
    EXPECT_EQ(logic.GetCardType(cards.data(), n), want) << pokertest::Names(cards) << " wild face " << wildFace;
}

int g_exhaustive = 0;

// Every multiset of natural values (at most four of a face, one of each joker) up to maxNatural cards.
void Walk(DDZGameLogic& logic, int* count, int v, int left, int wild, int wildFace)
{
    if (v > 17) {
        int n = wild;
        for (int i = 3; i <= 17; ++i) n += count[i];
        if (n == 0) return;
        ++g_exhaustive;
        ExpectSame(logic, Build(count, wild, wildFace), wildFace);
        return;
    }
    int cap = v >= 16 ? 1 : (v == ValueOfFace(wildFace) ? 0 : 4);
    for (int k = 0; k <= std::min(cap, left); ++k) {
        count[v] = k;
        Walk(logic, count, v + 1, left - k, wild, wildFace);
    }
    count[v] = 0;
}

struct Exhaustive {
    int wildFace;
    int maxCards;
};

TEST(CardTypeAgainstPlainReading, EverySmallSelectionUpToTwoWildCards)
{
    const Exhaustive runs[] = {{5, 6}, {1, 5}, {2, 5}, {13, 5}};
    for (const auto& r : runs) {
        DDZGameLogic logic;
        logic.SetLaiZiCard(static_cast<BYTE>(r.wildFace));
        for (int wild = 0; wild <= 2; ++wild) {
            int count[18] = {};
            Walk(logic, count, 3, r.maxCards - wild, wild, r.wildFace);
        }
    }
    EXPECT_GT(g_exhaustive, 10000);
}

// Random selections drawn mostly from a narrow band of values, so that chains, threes, fours and
// wings turn up as often as plain junk.
std::vector<BYTE> RandomSelection(std::mt19937& rng, int n, int wild, int wildFace)
{
    std::vector<BYTE> pool;
    int lo = 3 + static_cast<int>(rng() % 10);
    int width = 2 + static_cast<int>(rng() % 8);
    for (BYTE c : TestGameLogic::m_cbCardData) {
        if ((c & 0x0F) == wildFace && (c >> 4) != 4) continue;
        int v = ddz_oracle::Value(c);
        bool band = v >= lo && v < lo + width;
        if (band || rng() % 6 == 0) pool.push_back(c);
    }
    std::shuffle(pool.begin(), pool.end(), rng);
    std::vector<BYTE> out(pool.begin(), pool.begin() + std::min<std::size_t>(pool.size(), n - wild));
    for (int k = 0; k < wild; ++k) out.push_back(static_cast<BYTE>(k << 4 | wildFace));
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

struct RandomRun {
    unsigned seed;
    int hands;
    int minWild;
    int maxWild;
    int maxCards;
};

TEST(CardTypeAgainstPlainReading, SeededSelectionsUpToTwentyCardsAndFourWildCards)
{
    const RandomRun runs[] = {
        {11, 1500, 0, 2, 20},
        {12, 300, 3, 3, 20},
        {13, 40, 4, 4, 20},
        {14, 40, 4, 4, 8},
    };
    int nonEmpty = 0;
    for (const auto& r : runs) {
        std::mt19937 rng(r.seed);
        for (int h = 0; h < r.hands; ++h) {
            int wildFace = 1 + static_cast<int>(rng() % 13);
            int wild = r.minWild + static_cast<int>(rng() % (r.maxWild - r.minWild + 1));
            int n = std::max(wild + 1, 3 + static_cast<int>(rng() % (r.maxCards - 2)));
            DDZGameLogic logic;
            logic.SetLaiZiCard(static_cast<BYTE>(0x10 | wildFace));  // any colour names the wild face
            auto cards = RandomSelection(rng, n, wild, wildFace);
            ExpectSame(logic, cards, wildFace);
            nonEmpty += logic.GetCardType(cards.data(), static_cast<BYTE>(cards.size())) != 0;
        }
    }
    EXPECT_GT(nonEmpty, 150);  // the draw reaches real shapes, not only junk
}

}  // namespace
