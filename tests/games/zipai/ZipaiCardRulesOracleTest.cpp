// The client's rules against their plain reading (ZipaiRulesOracle.h), and the grouping passes
// against the cards they were given.
#include "games/zipai/logic/GamePaoHuZiLogic.h"
#include "tests/games/zipai/ZipaiRulesOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

using PaoHuZi::tagChiCardInfo;
using PaoHuZi::tagWeaveItem;
using R = GamePaoHuZiLogic;

namespace {

using Counts = std::array<uint8_t, 20>;

// Compares one chi search; returns false (after reporting) on the first difference.
bool sameChi(const Counts& counts, uint8_t card)
{
    tagChiCardInfo ours[6], plain[6] = {};
    const int n = R::GetActionChiCard(counts, card, ours);
    const int m = zipai_oracle::GetActionChiCard(counts.data(), card, plain);
    bool same = n == m && std::memcmp(ours, plain, sizeof(tagChiCardInfo) * n) == 0;
    if (!same) {
        std::string hand;
        for (int k = 0; k < 20; ++k) hand += std::to_string(counts[k]) + " ";
        ADD_FAILURE() << "card " << int(card) << " counts " << hand << " ours " << n << " plain " << m;
    }
    return same;
}

// The 20-card deal of an 80-card deck (four of each card), plus the banker's 21st.
std::vector<uint8_t> deal(std::mt19937& rng, int size)
{
    std::vector<uint8_t> deck;
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 4; ++k) deck.push_back(R::SwitchToCardData(static_cast<uint8_t>(i)));
    std::shuffle(deck.begin(), deck.end(), rng);
    deck.resize(size);
    return deck;
}

}  // namespace

// Every count 0-4 on every place a chi of the card can touch (its colour's window of five, the other
// colour, and the 2-7-10 places), with the rest of the hand empty.
TEST(ZipaiChiOracle, ExhaustiveOverThePlacesAChiReads)
{
    for (int i = 0; i < 20; ++i) {
        const uint8_t card = R::SwitchToCardData(static_cast<uint8_t>(i));
        std::vector<int> places;
        const int base = i >= 10 ? 10 : 0;
        for (int p = std::max(base, i - 2); p <= std::min(base + 9, i + 2); ++p) places.push_back(p);
        places.push_back((i + 10) % 20);
        const int value = i % 10 + 1;
        if (value == 2 || value == 7 || value == 10)
            for (int p : {base + 1, base + 6, base + 9})
                if (std::find(places.begin(), places.end(), p) == places.end()) places.push_back(p);
        int total = 1;
        for (std::size_t k = 0; k < places.size(); ++k) total *= 5;
        for (int code = 0; code < total; ++code) {
            Counts counts{};
            int rest = code;
            for (int p : places) {
                counts[p] = static_cast<uint8_t>(rest % 5);
                rest /= 5;
            }
            if (!sameChi(counts, card)) return;
        }
    }
}

TEST(ZipaiChiOracle, DealtHandsOfferedEveryCard)
{
    std::mt19937 rng(415);
    for (int round = 0; round < 3000; ++round) {
        const auto hand = deal(rng, round % 2 ? 20 : 21);
        Counts counts;
        R::SwitchToCardIndex(hand, counts);
        for (int i = 0; i < 20; ++i) {
            const uint8_t card = R::SwitchToCardData(static_cast<uint8_t>(i));
            if (counts[i] == 4) continue;  // the deck holds only four
            if (!sameChi(counts, card)) return;
        }
    }
}

// Counts no deal gives (5 to 255) behave as a triple: never usable, never a pair.
TEST(ZipaiChiOracle, AnyCountsAgreeIncludingImpossibleOnes)
{
    std::mt19937 rng(417);
    for (int round = 0; round < 20000; ++round) {
        Counts counts;
        for (auto& c : counts) c = static_cast<uint8_t>(rng() % 8 ? rng() % 5 : rng() % 256);
        const int i = static_cast<int>(rng() % 20);
        const uint8_t card = R::SwitchToCardData(static_cast<uint8_t>(i));
        if (!sameChi(counts, card)) return;
        if (counts[i] == 0) counts[i] = 1;  // the plain take-out assumes an own copy
        Counts ours = counts, plain = counts;
        uint8_t a[3] = {}, b[3] = {};
        ASSERT_EQ(R::TakeOutChiCard(ours, card, a), zipai_oracle::TakeOutChiCard(plain.data(), card, b));
        ASSERT_EQ(ours, plain);
        ASSERT_EQ(std::memcmp(a, b, 3), 0);
    }
}

TEST(ZipaiHuXiOracle, RandomWeavesAgree)
{
    std::mt19937 rng(7);
    const uint8_t kinds[] = {0, 1, 2, 4, 8, 16, 32, 64, 145, 146, 147, 148, 255};
    auto anyCard = [&] {
        const uint32_t r = rng() % 24;
        return r < 20 ? R::SwitchToCardData(static_cast<uint8_t>(r)) : static_cast<uint8_t>(rng());
    };
    for (int round = 0; round < 200000; ++round) {
        tagWeaveItem w{};
        w.kind = kinds[rng() % std::size(kinds)];
        w.cardCount = 3;
        w.centerCard = anyCard();
        for (int k = 0; k < 3; ++k) w.cardList[k] = rng() % 3 ? R::SwitchToCardData(rng() % 20) : anyCard();
        if (rng() % 4 == 0) std::sort(w.cardList, w.cardList + 3);  // make 1-2-3 and 2-7-10 frequent
        const uint8_t jiang = rng() % 5 ? anyCard() : 0;
        ASSERT_EQ(R::GetWeaveHuXi(jiang, w), zipai_oracle::GetWeaveHuXi(jiang, w))
            << int(w.kind) << " " << int(w.cardList[0]) << " " << int(w.centerCard) << " j" << int(jiang);
    }
}

TEST(ZipaiGroupingOracle, NamedTriplesAgreeWithTwentyOneFullRounds)
{
    std::mt19937 rng(21);
    for (int round = 0; round < 5000; ++round) {
        // Small sets of 1, 2, 3, 7, 10 of both colours make the named triples overlap often.
        const uint8_t pool[] = {1, 2, 3, 7, 10, 17, 18, 19, 23, 26};
        std::array<uint8_t, 21> ours{};
        const int size = static_cast<int>(rng() % 22);
        for (int k = 0; k < size; ++k) ours[k] = pool[rng() % std::size(pool)];
        std::array<uint8_t, 21> plain = ours;
        ASSERT_EQ(R::getShun1232710CradMap(ours), zipai_oracle::getShun1232710CradMap(plain.data()));
        ASSERT_EQ(ours, plain);
    }
}

// The display chain of a dealt hand loses no card and makes no card up, and every group has its shape.
TEST(ZipaiGroupingOracle, DisplayChainKeepsEveryCard)
{
    std::mt19937 rng(2026);
    for (int round = 0; round < 5000; ++round) {
        const auto dealt = deal(rng, round % 2 ? 20 : 21);
        std::array<uint8_t, 21> hand{};
        std::copy(dealt.begin(), dealt.end(), hand.begin());

        std::vector<std::vector<uint8_t>> groups;
        auto add = [&](const ZipaiCardRules::CardGroupMap& m) {
            for (const auto& [key, cards] : m) groups.push_back(cards);
        };
        auto di = R::getDiCradMap(hand);
        for (const auto& [k, g] : di) ASSERT_TRUE(g.size() == 4 && std::count(g.begin(), g.end(), g[0]) == 4);
        add(di);
        auto kan = R::getKanCradMap(hand);
        for (const auto& [k, g] : kan) ASSERT_TRUE(g.size() == 3 && std::count(g.begin(), g.end(), g[0]) == 3);
        add(kan);
        add(R::getShun1232710CradMap(hand));
        auto pairs = R::getDuiCradMap(hand);
        auto jiao = R::getmJiaoCradMap(pairs, hand);
        for (const auto& [k, g] : jiao) ASSERT_EQ(g[0] ^ g[2], 0x10);
        add(jiao);
        auto runs = R::getShunCradMap(hand);
        for (const auto& [k, g] : runs) ASSERT_TRUE(g[0] == g[1] + 1 && g[1] == g[2] + 1);
        add(runs);
        add(R::getShunInDui(pairs));
        add(pairs);
        groups.push_back(R::getDuiCrad(hand));
        ASSERT_TRUE(std::all_of(hand.begin(), hand.end(), [](uint8_t c) { return c == 0; }));

        std::vector<uint8_t> all;
        for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
        std::vector<uint8_t> expected = dealt;
        std::sort(all.begin(), all.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(all, expected);
    }
}
