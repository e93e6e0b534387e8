/*
 * Turns the table's server messages and snapshots into plain structs, and the player's two moves
 * into bytes to send. Each decoder wraps the caller's buffer in a stream and pops the fields in
 * wire order, so the order of the pops is the format itself. Chairs pass through CheckedChair and
 * byte lists through List, which bounds what is kept. No state outlives a call, and the results
 * own their data.
 */
#include "games/poker/paodekuai/PDKProtocol.h"

#include "kit/records/datastream.h"

#include <algorithm>

namespace PDK {
namespace {

// A byte list of at most `most` entries kept; the rest of a longer one is read past. The count as sent
// goes to `sent`.
Cards List(datastream& s, std::size_t most, uint32_t* sent = nullptr)
{
    uint32_t n = 0;
    s.pop(n);
    if (sent) *sent = n;
    // The bytes present limit what is read, and `most` limits only what is kept. With n = 20, 20
    // bytes left and most = 16, the list holds 16 cards while popSize steps over all 20, so the
    // next field starts in the right place.
    const std::size_t take = std::min<std::size_t>(n, s.remaining());
    Cards out(s.data(), s.data() + std::min(take, most));
    s.popSize(static_cast<int>(take));
    if (take < n) s.markShort();
    return out;
}

Bombs BombList(datastream& s)
{
    // List hands back at most kSeats bytes, so the copy fits the array. A shorter list leaves the
    // later chairs at 0.
    const Cards b = List(s, kSeats);
    Bombs out{};
    std::copy(b.begin(), b.end(), out.begin());
    return out;
}

datastream Stream(const void* data, std::size_t size)
{
    // The stream counts in int. A size beyond that range becomes an empty stream instead of a
    // negative length.
    return datastream(data, size > 0x7FFFFFFF ? 0 : static_cast<int>(size));
}

}  // namespace

GameStart DecodeStart(const void* data, std::size_t size)
{
    datastream s = Stream(data, size);
    GameStart g;
    uint16_t spare = 0, current = 0, chair = 0;
    s.pop(spare).pop(current).pop(chair);
    g.current = CheckedChair(current);
    g.cardChair = CheckedChair(chair);
    g.cards = List(s, kMaxCards);
    return g;
}

OutCard DecodePlay(const void* data, std::size_t size)
{
    datastream s = Stream(data, size);
    OutCard p;
    uint16_t current = 0, player = 0;
    uint8_t spare = 0;
    s.pop(current).pop(player);
    p.current = CheckedChair(current);
    p.player = CheckedChair(player);
    // Without a player there is no play to read, so the bombs stay 0 and the cards empty, but
    // `current` is already set.
    if (p.player == kNoChair) return p;
    s.pop(spare);
    p.bombs = BombList(s);
    p.cards = List(s, kMaxCards);
    return p;
}

PassCard DecodePass(const void* data, std::size_t size)
{
    datastream s = Stream(data, size);
    PassCard p;
    uint8_t turn = 0;
    uint16_t passer = 0, current = 0;
    s.pop(turn).pop(passer).pop(current);
    p.newTurn = turn != 0;
    p.passer = CheckedChair(passer);
    p.current = CheckedChair(current);
    p.bombs = BombList(s);
    return p;
}

GameEnd DecodeEnd(const void* data, std::size_t size)
{
    datastream s = Stream(data, size);
    GameEnd e;
    uint8_t spring = 0;
    int64_t spare = 0;
    s.pop(spring).pop(spare).pop(e.sentEntries);
    e.spring = spring != 0;
    // Three entries are all a table has; a count past them reads no further.
    for (uint32_t i = 0; i < e.sentEntries && i < static_cast<uint32_t>(kSeats) && !s.empty(); ++i) {
        EndInfo x;
        uint16_t chair = 0;
        s.pop(chair).pop(x.score).pop(x.bombs).pop(x.bombScore);
        x.left = List(s, kMaxCards, &x.leftCount);
        x.chair = CheckedChair(chair);
        // The entry is dropped only after all its fields are read, otherwise the next one would
        // start in its middle. Of two entries for one chair the first is kept.
        if (x.chair == kNoChair) continue;
        if (std::any_of(e.entries.begin(), e.entries.end(), [&](const EndInfo& o) { return o.chair == x.chair; })) continue;
        e.entries.push_back(std::move(x));
    }
    return e;
}

std::optional<PlaySnapshot> DecodeSnapshot(const void* data, std::size_t size)
{
    if (size < sizeof(PDK_StatusPlayHead)) return std::nullopt;
    datastream s = Stream(data, size);
    PlaySnapshot p;
    uint16_t spare = 0, turn = 0, current = 0;
    s.pop(spare).pop(turn).pop(current);
    p.turnChair = CheckedChair(turn);
    p.current = CheckedChair(current);
    p.turn = List(s, kMaxCards);
    uint32_t m = 0;
    s.pop(m);
    for (uint32_t i = 0; i < m && i < static_cast<uint32_t>(kSeats) && !s.empty(); ++i) {
        SeatInfo x;
        uint16_t chair = 0;
        s.pop(chair).pop(x.bombs);
        x.cards = List(s, kMaxCards, &x.count);
        // The count is held to the same 16 as the list, so a sent 40 reads as a hand of 16.
        x.count = std::min<uint32_t>(x.count, kMaxCards);
        x.chair = CheckedChair(chair);
        if (x.chair == kNoChair) continue;
        if (std::any_of(p.seats.begin(), p.seats.end(), [&](const SeatInfo& o) { return o.chair == x.chair; })) continue;
        p.seats.push_back(std::move(x));
    }
    return p;
}

std::vector<uint8_t> EncodePlay(uint8_t type, const Cards& cards)
{
    datastream s;
    s.push(type);
    // Three cards give 1 + 4 + 3 = 8 bytes: the type, the count and the cards.
    s.pushValue(Cards(cards.begin(), cards.begin() + std::min(cards.size(), kMaxCards)));
    return {s.data(), s.data() + s.size()};
}

std::vector<uint8_t> EncodePass()
{
    datastream s;
    s.push(uint8_t(0)).push(uint32_t(0));
    return {s.data(), s.data() + s.size()};
}

}  // namespace PDK
