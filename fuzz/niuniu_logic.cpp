// Feeds arbitrary bytes and counts to every niuniu operation. Layout: count, then two hands of count
// bytes each (cut to what is left). The buffers hold as many bytes as the count says, as callers do.
#include "games/poker/niuniu/logic/NNGameLogic.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::uint8_t count = data[0];
    ++data;
    --size;
    std::vector<std::uint8_t> first(count, 0), next(count, 0);
    const std::size_t a = std::min<std::size_t>(count, size);
    if (a > 0) std::memcpy(first.data(), data, a);
    const std::size_t b = std::min<std::size_t>(count, size - a);
    if (b > 0) std::memcpy(next.data(), data + a, b);

    auto* logic = NNGameLogic::Instance();
    std::vector<int> marks(count, 0);
    std::array<int, 6> flags{};
    const int ox = logic->GetOxCard(first.data(), count, marks.data());
    int marked = 0;
    for (int v : marks) marked += v;
    if ((ox == 1 && marked != count - 2 && count >= 2) || (ox == 0 && marked != 0)) std::abort();
    (void)logic->isSpecialNiu(first.data(), count, flags.data());
    for (std::uint8_t c : first) (void)logic->GetCardLogicValue(c);
    (void)logic->GetCardType(first.data(), count);
    (void)logic->GetTimes(first.data(), count);
    (void)logic->IsIntValue(first.data(), count);
    (void)logic->CompareCard(first.data(), next.data(), count, ox == 1, size % 2 == 1);
    logic->SortCardList(next.data(), count);
    std::vector<std::uint8_t> dealt(count, 0);
    std::size_t at = 0;
    logic->RandCardList(dealt.data(), count, [&] { return at < size ? unsigned(data[at++]) * 7919u : 0u; });
    return 0;
}
