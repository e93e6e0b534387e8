// Feeds arbitrary bytes and counts to every tile operation. Layout: n, m, laizi, special count, then
// the hand, the tiles to remove and the special list, each cut to what is left. Counts may exceed
// the hand (up to 255); the buffers always hold as many bytes as the count says, as callers do.
#include "games/mahjong/logic/CChiHuRight.h"
#include "games/mahjong/logic/CGameLogic.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    const std::uint8_t n = data[0], m = data[1], laizi = data[2], s = data[3];
    data += 4;
    size -= 4;
    auto take = [&](std::size_t want) {
        std::vector<std::uint8_t> v(want, 0);
        const std::size_t k = std::min(want, size);
        if (k > 0) std::memcpy(v.data(), data, k);
        data += k;
        size -= k;
        return v;
    };
    std::vector<std::uint8_t> hand = take(n), remove = take(m), special = take(s % 8);

    auto* logic = QXMJ::CGameLogic::Instance();
    std::array<std::uint8_t, QXMJ::CGameLogic::kMaxIndex> counts{};
    const std::uint8_t counted = logic->SwitchToCardIndex(hand.data(), n, counts.data());
    unsigned total = 0;
    for (std::uint8_t c : counts) total += c;
    if (total != counted || counted > logic->GetCardValidCardCound(hand.data(), n)) std::abort();

    for (std::uint8_t t : hand) {
        if (logic->SwitchToCardIndex(t) > QXMJ::CGameLogic::kMaxIndex) std::abort();
        (void)logic->GetCardImageStr("p_", t);
    }

    std::vector<std::uint8_t> before = hand;
    if (!logic->RemoveValueCard(hand.data(), n, remove.data(), m) && hand != before) std::abort();
    (void)logic->RemoveValueCardOne(hand.data(), n, laizi);
    if (logic->RemoveValueCardAll(hand.data(), n, laizi) > n) std::abort();

    before = hand;
    if (logic->SortCardList(hand.data(), n, std::span<const std::uint8_t>(special), laizi)) {
        std::sort(before.begin(), before.end());
        std::vector<std::uint8_t> after = hand;
        std::sort(after.begin(), after.end());
        if (before != after) std::abort();  // a sort only reorders
    } else if (hand != before) {
        std::abort();
    }

    QXMJ::CChiHuRight right;
    std::uint32_t word = 0;
    std::memcpy(&word, hand.data(), std::min<std::size_t>(4, hand.size()));
    right = word;
    (void)(right & word).IsEmpty();
    (void)right.SetRightData(&word, m % 3 == 2 ? 2 : m % 2);
    return 0;
}
