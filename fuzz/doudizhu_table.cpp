// The doudizhu table fed arbitrary game messages and snapshots, pressing its own buttons between
// them: its hand, counts and chairs must stay within the game's sizes.
#include "games/poker/doudizhu/DDZTableModel.h"

#include <algorithm>
#include <cstdlib>

// Plays the input as a script on one table. Two bytes set the room and the local chair; after them
// each selector byte is followed by the body of one message or snapshot. The selector's bits then
// press buttons, and the state is checked before the next record. The table is kept for the whole
// input, so a later message meets whatever the earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    DDZGameLogic logic;
    DDZ::DDZTableModel t([](uint16_t, const std::vector<uint8_t>&) {}, logic);
    t.EnterRoom(uint32_t(data[0]) << 3);
    // Gives 0 to 3, so one value lies past the three chairs checked below.
    t.SetLocalChair(data[1] % 4);
    static const uint16_t subs[] = {100, 101, 102, 103, 104, 105};
    static const std::size_t sizes[] = {DDZ::kDealSize, DDZ::kBidSize, DDZ::kLandlordSize,
                                        DDZ::kPlaySize, DDZ::kPassSize, DDZ::kEndSize};
    static const uint8_t statuses[] = {DDZ::GS_FREE, DDZ::GS_CALL, DDZ::GS_PLAY};
    static const std::size_t snapSizes[] = {DDZ::kFreeSize, DDZ::kCallSnapshotSize, DDZ::kPlaySnapshotSize};
    std::size_t i = 2;
    while (i + 1 <= size) {
        const uint8_t sel = data[i++];
        const bool scene = sel & 0x80;
        const int which = sel & 0x07;
        const std::size_t n = scene ? snapSizes[which % 3] : sizes[which % 6];
        // The last record may be cut short. Taking no more than is left keeps i at or below size,
        // so size - i cannot wrap.
        const std::size_t take = std::min(n, size - i);
        if (scene)
            t.OnSceneMessage(statuses[which % 3], data + i, take);
        else
            t.OnGameMessage(subs[which % 6], data + i, take);
        i += take;
        // The bid shares its bits with the other buttons: 0x28 bids 1 + 2 % 3 = 3 and also passes
        // through bit 5.
        if (sel & 0x08) t.Bid(uint8_t(1 + (sel >> 4) % 3));
        if (sel & 0x10) {
            const DDZ::Cards hint = t.Hint();
            if (!hint.empty() && t.Play(hint) == DDZ::DDZTableModel::PlayResult::Choose) t.Choose(0);
        }
        if (sel & 0x20) t.PassTurn();
        if (sel & 0x40) t.SetHosted(!t.hosted());
        if (t.hand().size() > 20) std::abort();
        for (uint16_t c = 0; c < 3; ++c)
            if (t.cardCount(c) < 0 || t.cardCount(c) > 20 || t.lastPlayOf(c).cards.size() > 20) std::abort();
        if (t.current() != DDZ::kNoChair && t.current() >= 3) std::abort();
    }
    return 0;
}
