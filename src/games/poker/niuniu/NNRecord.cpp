/*
 * Reads a stored round from a byte stream and writes one in the same layout: a player count, the
 * players, then three 32-bit values and one closing byte. Nothing in the stream names a field, so
 * the reader and the writer must keep the same order and widths.
 */
#include "games/poker/niuniu/NNRecord.h"

#include "games/poker/niuniu/CMD_NN.h"
#include "games/poker/niuniu/logic/NNGameLogic.h"

#include <algorithm>
#include <cstring>

namespace NUINUI {

bool DecodeRoundRecord(datastream& s, KTNNGameRecord& out)
{
    out = KTNNGameRecord{};
    int32_t n = 0;
    // A stream too short for the count fails with out already reset.
    if (s.remaining() < sizeof n) return false;
    s.pop(n);
    // The table has six places: more players than that in a record are not shown.
    const int count = std::clamp(n, 0, kSeats);
    for (int i = 0; i < count; ++i) {
        // The next id needs four bytes; without them the players read so far stay and the tail
        // keeps its zeros.
        if (s.remaining() < 4) return !out.players.empty();
        KTNNGameRecordPlayer p;
        s.pop(p.userId);
        s.popValue(p.nickname);
        s.popValue(p.headUrl);
        uint32_t k = 0;
        s.pop(k);
        // Cards past the fifth are still consumed, or the type would be read from a card byte:
        // with k = 7 the last two are dropped.
        for (uint32_t j = 0; j < k && s.remaining() > 0; ++j) {
            uint8_t c = 0;
            s.pop(c);
            if (j < 5) p.cards[j] = NNGameLogic::IsValidCard(c) ? c : 0;
        }
        s.pop(p.type);
        out.players.push_back(p);
    }
    // Players past the sixth are skipped to reach the tail.
    for (int i = count; i < n && s.remaining() > 0; ++i) {
        uint32_t id = 0, k = 0;
        std::string a, b;
        s.pop(id);
        s.popValue(a);
        s.popValue(b);
        s.pop(k);
        s.popSize(int(std::min<uint32_t>(k, uint32_t(s.remaining()))));
        uint8_t t = 0;
        s.pop(t);
    }
    for (uint32_t& v : out.values) s.pop(v);
    s.pop(out.last);
    return true;
}

std::vector<uint8_t> EncodeRoundRecord(const KTNNGameRecord& r)
{
    std::vector<uint8_t> out;
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    const int32_t n = int32_t(r.players.size());
    put(&n, 4);
    for (const auto& p : r.players) {
        put(&p.userId, 4);
        const uint32_t a = uint32_t(p.nickname.size()), b = uint32_t(p.headUrl.size()), k = 5;
        put(&a, 4);
        put(p.nickname.data(), a);
        put(&b, 4);
        put(p.headUrl.data(), b);
        put(&k, 4);
        put(p.cards.data(), 5);
        put(&p.type, 1);
    }
    for (uint32_t v : r.values) put(&v, 4);
    put(&r.last, 1);
    return out;
}

}  // namespace NUINUI
