// Every mahjong decoder over arbitrary bytes: whatever it hands back must index its arrays safely
// for every seat count, as the table uses it.
#include "games/mahjong/protocol/QXMJProtocol.h"

#include <cstdlib>

namespace {

// Aborts unless the chair is the invalid marker or lies below the seat count; with three seats, 2
// passes and 3 aborts.
void Check(uint16_t chair, int seats)
{
    if (chair != QXMJ::kInvalidChair && chair >= seats) std::abort();
}

// Visits each element so that a list with a wrong length is really read; the total itself has no
// meaning.
template <typename L>
uint64_t Sum(const L& list)
{
    uint64_t s = 0;
    for (auto t : list) s += t;
    return s;
}

}  // namespace

// The first byte sets the seat count, the second picks the decoder, and the rest is the body. A
// decoder that returns nothing has refused the body, and there is then nothing to check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    // Gives 2, 3 or 4 seats; a byte of 7 gives 2 + 1 = 3.
    const int seats = 2 + data[0] % 3;
    const uint8_t which = data[1];
    const uint8_t* body = data + 2;
    const std::size_t n = size - 2;
    // Volatile makes the stores count as used, so the compiler can't drop the sums that feed them.
    volatile uint64_t sink = 0;
    using namespace QXMJ;
    switch (which % 12) {
    case 0:
        // Multiples of 12 land here, and their remainders by 5 still cover 0 to 4: 0, 12, 24, 36
        // and 48 give 0, 2, 4, 1 and 3.
        if (auto g = DecodeGameStart(body, n, seats, which % 5)) {
            Check(g->banker, seats);
            Check(g->current, seats);
            sink = Sum(g->ownTiles);
        }
        break;
    case 1:
        if (auto s = DecodeSendCard(body, n, seats)) {
            Check(s->chair, seats);
            sink = Sum(s->gangs);
        }
        break;
    case 2:
        if (auto o = DecodeOperateResult(body, n, seats)) {
            Check(o->chair, seats);
            Check(o->provider, seats);
            sink = o->TakesDiscard();
        }
        break;
    case 3:
        if (auto e = DecodeGameEnd(body, n, seats)) {
            for (const auto& s : e->seats) {
                Check(s.provider, seats);
                sink = sink + Sum(s.hand);
                for (const auto& w : s.weaves) Check(w.provider, seats);
            }
        }
        break;
    case 4:
        if (auto p = DecodeStatusPlay(body, n, seats)) {
            Check(p->current, seats);
            Check(p->lastDiscardChair, seats);
            // Runs over kMaxChairs rather than seats, so the entries of unused chairs are read
            // too, and their weaves must also name a valid provider.
            for (int c = 0; c < kMaxChairs; ++c) {
                sink = sink + Sum(p->discards[c]) + Sum(p->gangs[c]);
                for (const auto& w : p->weaves[c]) Check(w.provider, seats);
            }
            sink = sink + Sum(p->hand) + Sum(p->waits);
        }
        break;
    case 5:
        if (auto x = DecodeXiaoHu(body, n, seats)) {
            Check(x->chair, seats);
            sink = Sum(x->tiles);
        }
        break;
    case 6:
        if (auto t = DecodeTianHu(body, n, seats)) sink = Sum(t->gangs);
        break;
    case 7:
        if (auto t = DecodeTingPaiData(body, n))
            for (const auto& w : t->waits) sink = sink + Sum(w);
        break;
    case 8:
        if (auto g = DecodeGangNotify(body, n, seats)) sink = Sum(g->gangs);
        break;
    case 9:
        // Both decoders get the same body, and each may accept or refuse it independently.
        if (auto t = DecodeTingResult(body, n)) sink = Sum(*t);
        if (auto t = DecodeTingTest(body, n)) sink = Sum(*t);
        break;
    case 10:
        if (auto a = DecodeAgreeStart(body, n, seats)) Check(a->chair, seats);
        if (auto c = DecodeChiHu(body, n, seats)) Check(c->winner, seats);
        break;
    // Only remainder 11 comes here.
    default:
        if (auto o = DecodeOutCard(body, n, seats)) Check(o->chair, seats);
        if (auto t = DecodeTrustee(body, n, seats)) Check(t->chair, seats);
        break;
    }
    (void)sink;
    return 0;
}
