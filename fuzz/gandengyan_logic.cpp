// Feeds arbitrary bytes and counts to every type test and search of the gandengyan rules. Byte 0
// and 1 are the hand and last-play counts (up to 255, past what a hand holds), byte 2 the last
// type, byte 3 a start value and the bomb-rule bit; the rest are the cards. An answer must consist
// of cards of the hand, and a failed search must leave nothing behind.
#include "games/gandengyan/logic/CGDYGameLogic.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    const std::size_t avail = size - 4;
    const std::uint8_t* cards = data + 4;
    const std::size_t hn = std::min<std::size_t>(data[0], avail);
    const std::size_t ln = std::min<std::size_t>(data[1], avail - hn);
    const std::uint8_t type = data[2] % 12;
    const std::uint8_t start = data[3] & 0x1F;
    // With byte 3's top bit set the bytes are folded onto cards of the deck, so that the searches
    // are reached past their input checks as often as they refuse.
    std::vector<std::uint8_t> folded(cards, cards + hn + ln);
    if (data[3] & 0x80)
        for (auto& b : folded) b = WBGDY::CGDYGameLogic::m_cbCardData[b % WBGDY::CGDYGameLogic::kDeckCount];
    const std::uint8_t* hand = folded.data();
    const std::uint8_t* last = folded.data() + hn;

    WBGDY::CGDYGameLogic& logic = *WBGDY::CGDYGameLogic::Instance();
    logic.m_cbHardBombRule = data[3] & 0x40;

    volatile std::uint8_t sink = logic.GetCardType(hand, hn);
    std::vector<std::uint8_t> types;
    logic.GetCardType(last, ln, types);
    sink = logic.isDouble(hand, hn);
    sink = logic.isThree(hand, hn);
    sink = logic.isSingle_link(hand, hn, start);
    sink = logic.isDoubleSingle_link(hand, hn, start);
    sink = logic.isThreeSingle_link(hand, hn, start);
    sink = logic.isBomb_card(hand, hn);
    sink = logic.isRuan_Bomb(hand, hn);
    sink = logic.CountUserCard(hand, hn);
    WBGDY::tagCardResult counted;
    logic.FenxiCardData(hand, hn, counted);

    std::vector<std::uint8_t> allowed;
    sink = logic.GetCardGreat(last, ln, type, allowed);
    for (const auto& reading : logic.CardTypeToCardValue(start, type, last, ln))
        if (reading.size() > std::max<std::size_t>(ln, 4)) std::abort();

    auto fromHand = [&](const WBGDY::tagSouCardResult& r) {
        if (r.cbCardCount > 27) return false;
        for (std::uint8_t i = 0; i < r.cbCardCount; ++i)
            if (std::find(hand, hand + hn, r.cbResultCard[i]) == hand + hn) return false;
        return true;
    };
    WBGDY::tagSouCardResult r;
    const bool hinted = logic.SouHandCard(hand, hn, last, ln, type, r) != 0;
    if (!fromHand(r) || (!hinted && r.cbCardCount != 0)) std::abort();
    for (int k = 1; k <= 3; ++k) {
        const bool linked = k == 1   ? logic.GetSingleLinkCard(hand, hn, start, ln, r)
                            : k == 2 ? logic.GetDoubleLinkCard(hand, hn, start, ln, r)
                                     : logic.GetThreeLinkCard(hand, hn, start, ln, r);
        if (!fromHand(r) || (!linked && r.cbCardCount != 0)) std::abort();
    }
    // The group searches add to what is there, and only on success.
    WBGDY::tagSouCardResult g{};
    const std::uint8_t value = static_cast<std::uint8_t>(start % 18);
    logic.GetSingleCard(hand, hn, value, g);
    logic.GetDoubleCard(hand, hn, value, g);
    logic.GetThreeCard(hand, hn, value, g);
    logic.GetBombCard(hand, hn, value, g);
    logic.GetRuanBomb(hand, hn, value, g);
    logic.GetWangBomb(hand, hn, g);
    if (!fromHand(g)) std::abort();
    (void)sink;
    return 0;
}
