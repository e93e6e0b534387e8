// Feeds arbitrary bytes to every zipai rule: counts of any size per place, bytes that are no card,
// hands with any bytes in any place, pair maps with empty or overlong entries, raw weave records.
//   bytes 0-19 counts, 20 card, 21-41 hand list, 42-48 a weave, 49 jiang, then pair entries
//   (a length byte, then that many cards).
#include "games/zipai/logic/DayeZipaiGameLogic.h"
#include "games/zipai/logic/GamePaoHuZiLogic.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

using PaoHuZi::tagChiCardInfo;
using PaoHuZi::tagWeaveItem;
using R = GamePaoHuZiLogic;

namespace {

uint8_t at(const uint8_t* data, std::size_t size, std::size_t k) { return k < size ? data[k] : 0; }

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::array<uint8_t, 20> counts;
    for (std::size_t k = 0; k < 20; ++k) counts[k] = at(data, size, k);
    const uint8_t card = at(data, size, 20);

    tagChiCardInfo out[6];
    const uint8_t n = R::GetActionChiCard(counts, card, out);
    check(n <= 6);
    for (std::size_t k = 0; k < n; ++k) check(out[k].resultCount >= 1 && out[k].resultCount <= 3);
    const tagChiCardInfo empty{};
    for (std::size_t k = n; k < 6; ++k) check(std::memcmp(&out[k], &empty, sizeof empty) == 0);

    auto taken = counts;
    uint8_t row[3] = {};
    if (R::TakeOutChiCard(taken, card, row) != 0)
        for (std::size_t k = 0; k < 20; ++k) check(taken[k] <= counts[k]);  // a take never wraps a count

    std::array<uint8_t, 20> listed;
    R::SwitchToCardIndex(std::span<const uint8_t>(data, size), listed);
    R::SwitchToCardIndex(card);
    R::SwitchToCardData(card);

    std::array<uint8_t, 21> hand;
    for (std::size_t k = 0; k < 21; ++k) hand[k] = at(data, size, 21 + k);
    auto copy = hand;
    R::findIndexByValue(card, hand);
    R::getjiaoCradValue(card, hand);
    R::getSpecialshun(copy, card, at(data, size, 0), at(data, size, 1));
    R::getDiCradMap(copy);
    R::getKanCradMap(copy);
    R::getShun1232710CradMap(copy);
    auto pairs = R::getDuiCradMap(copy);
    R::getmJiaoCradMap(pairs, copy);
    R::getShunCradMap(copy);
    R::getShunInDui(pairs);
    R::getDuiCrad(copy);
    for (uint8_t c : copy) check(c == 0);

    tagWeaveItem weave;
    for (std::size_t k = 0; k < sizeof weave; ++k) reinterpret_cast<uint8_t*>(&weave)[k] = at(data, size, 42 + k);
    const int huxi = R::GetWeaveHuXi(at(data, size, 49), weave);
    check(huxi >= 0 && huxi <= 24);
    R::IsLpBrother(at(data, size, 49), weave.centerCard);

    // Pair maps as a caller might hand them over: empty, short or long entries.
    ZipaiCardRules::CardGroupMap built;
    std::size_t k = 50;
    for (int key = 0; k < size && key < 32; ++key) {
        const std::size_t len = data[k++] % 5;
        std::vector<uint8_t> cards;
        for (std::size_t j = 0; j < len && k < size; ++j) cards.push_back(data[k++]);
        built[key] = std::move(cards);
    }
    auto forJiao = built;
    auto scratch = hand;
    R::getmJiaoCradMap(forJiao, scratch);
    R::getShunInDui(built);

    R::getCardPath(R::Skin{static_cast<int32_t>(at(data, size, 0) << 24 | at(data, size, 1)), 1, 1},
                   card & 1, card);
    DayeZipaiGameLogic::getCardPath(true, card);
    return 0;
}
