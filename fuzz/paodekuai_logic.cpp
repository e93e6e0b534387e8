// Feeds arbitrary bytes and counts to every type test and search of the paodekuai rules. Byte 0
// and 1 are the hand and turn counts (up to 255, past what a hand holds), byte 2 the turn type and
// the hand count the type test is told; the rest are the cards. Every count is checked against
// what was really given, so an out-of-bounds read shows as a sanitizer report, and an answer must
// consist of cards of the hand.
#include "games/poker/paodekuai/logic/PDKGameLogic.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

bool FromHand(const std::uint8_t* cards, std::size_t n, const std::uint8_t* hand, std::size_t hn)
{
    for (std::size_t i = 0; i < n; ++i)
        if (std::find(hand, hand + hn, cards[i]) == hand + hn) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    const std::size_t avail = size - 3;
    const std::uint8_t* cards = data + 3;
    const std::size_t hn = std::min<std::size_t>(data[0], avail);
    const std::size_t tn = std::min<std::size_t>(data[1] & 0x7F, avail - hn);
    const std::uint8_t type = data[2] % 12;
    const std::size_t told = data[2] >> 3;
    // With the turn count's top bit set the bytes are folded onto cards of the deck, so that the
    // searches are reached past their input checks as often as they refuse.
    std::vector<std::uint8_t> folded(cards, cards + hn + tn);
    if (data[1] & 0x80)
        for (auto& b : folded) b = static_cast<std::uint8_t>(((b >> 4) & 3) << 4 | (3 + (b & 0x0F) % 13));
    const std::uint8_t* hand = folded.data();
    const std::uint8_t* turn = folded.data() + hn;

    PDK::PDKGameLogic& logic = *PDK::PDKGameLogic::Instance();
    volatile std::uint8_t sink = logic.GetCardType(hand, hn, told);
    sink = logic.GetCardType(turn, tn, told);
    sink = logic.IsThreeLineCard(hand, hn, told);

    PDK::tagAnalyseResult analysis;
    logic.AnalysebCardData(hand, hn, analysis);
    if (analysis.cbFourCount > 4 || analysis.cbThreeCount > 5 || analysis.cbPairCount > 8 ||
        analysis.cbSingleCount > 16)
        std::abort();

    PDK::tagOutCardResult one;
    if (logic.SearchOutCard(hand, hn, turn, tn, type, one) && !FromHand(one.cbCards, one.cbCount, hand, hn))
        std::abort();
    std::vector<PDK::tagOutCardResult> list;
    logic.SearchAllOutCard(hand, hn, turn, tn, type, list);
    for (const auto& e : list)
        if (e.cbCount == 0 || e.cbCount > 16 || !FromHand(e.cbCards, e.cbCount, hand, hn)) std::abort();
    if (logic.SearchMaxLongCard(hand, hn, one, true, true) && !FromHand(one.cbCards, one.cbCount, hand, hn))
        std::abort();
    PDK::PDKOneCardsList out;
    logic.Find_NotCanOutCarslist(hand, hn, turn, tn, out);
    if (out.cbCount > 16 || !FromHand(out.cbCards, out.cbCount, hand, hn)) std::abort();

    std::vector<std::uint8_t> first(hand, hand + hn);
    sink = logic.isBigShunzi(first.data(), first.size(), turn, tn);
    sink = logic.ThreeBigOther(hand, hn, turn, tn);
    (void)sink;
    return 0;
}
