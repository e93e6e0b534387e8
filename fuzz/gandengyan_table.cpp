// The gandengyan table fed arbitrary game messages, snapshots and a replay stream, pressing its own
// buttons between them: its hand, counts, readings and chairs must stay within the game's sizes.
#include "games/gandengyan/table/GDYReplay.h"
#include "games/gandengyan/table/GDYTableModel.h"
#include "kit/records/datastream.h"

#include <algorithm>
#include <cstdlib>

// The top bit of the first byte picks one of two runs: a stored replay stepped through a table, or
// a live table fed messages. In the live run a selector byte stands before each body and decides
// both which message it is and which buttons are pressed after it. The limits are checked after
// each step, and a broken one calls std::abort, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace WBGDY;
    if (size < 3) return 0;
    if (data[0] & 0x80) {
        datastream s(data + 1, int(size - 1));
        auto r = ReadReplay(s);
        if (!r) return 0;
        if (r->players.empty() || r->players.size() > 5) std::abort();
        GDYTableModel m([](uint16_t, const std::vector<uint8_t>&) {}, *CGDYGameLogic::Instance());
        std::vector<Cards> hands;
        for (const auto& p : r->players) hands.push_back(p.hand);
        m.ReplayBegin(hands, r->first, 0);
        for (const auto& st : r->steps) {
            m.ApplyReplayStep(st);
            for (uint16_t c = 0; c < kSeats; ++c)
                if (m.handOf(c).size() > 27 || m.seat(c).count > 27) std::abort();
        }
        return 0;
    }
    GDYTableModel t([](uint16_t, const std::vector<uint8_t>& b) { if (b.size() != kOutCommandSize) std::abort(); },
                    *CGDYGameLogic::Instance());
    // The top bit is clear here, so the rule is an even number from 0 to 254; a first byte of 3
    // gives 6.
    t.SetGameRule(uint32_t(data[0]) << 1);
    t.SetLocalChair(data[1] % 6);
    // Both arrays are indexed by the same expression, so an entry added to one needs its partner
    // in the other and a new modulus below.
    static const uint16_t subs[] = {100, 101, 102, 103, 104, 105, 123};
    static const std::size_t sizes[] = {kGameStartSize, kOutCardSize, kPassCardSize, kSendCardSize,
                                        kGameLeteSize,  kGameEndSize, 1};
    std::size_t i = 2;
    while (i < size) {
        const uint8_t sel = data[i++];
        const bool scene = sel & 0x80;
        const std::size_t n = scene ? kStatusPlaySize : sizes[(sel & 0x07) % 7];
        // The last body may be cut short, even to nothing, which also keeps i from passing size.
        const std::size_t take = std::min(n, size - i);
        if (scene)
            t.OnSceneBody(data + i, take);
        else
            t.OnGameMessage(subs[(sel & 0x07) % 7], data + i, take);
        i += take;
        if (sel & 0x08) {
            const Cards hint = t.Hint();
            // With no hint the whole hand is tried. The choice sel >> 4 shares its bits with the
            // scene, clock and pass flags: 0x38 offers choice 3 and also passes and ticks the
            // clock.
            if (t.Play(hint.empty() ? t.hand() : hint) == GDYTableModel::PlayResult::Choose) t.Choose(sel >> 4);
        }
        if (sel & 0x10) t.Pass();
        if (sel & 0x20) t.TickClock();
        if (t.hand().size() > 27 || t.lastPlay().cards.size() > 27 || t.lastPlay().values.size() > 27) std::abort();
        for (const auto& r : t.readings())
            if (r.size() > 27) std::abort();
        for (uint16_t c = 0; c < kSeats; ++c)
            if (t.seat(c).count > 27 || t.seat(c).shown.size() > 27) std::abort();
        if (t.current() != kNoChair && t.current() >= kSeats) std::abort();
    }
    return 0;
}
