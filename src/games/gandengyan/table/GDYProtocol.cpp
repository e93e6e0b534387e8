/*
 * Turns server messages into plain structs and builds the bytes of the play and pass commands.
 * Each decoder first passes the buffer through Exact and returns nullopt if that yields nothing;
 * after that, bad fields are neutralised one by one and the rest of the message is kept. Chairs go
 * through CheckedChair, and the helpers below bound hand sizes, card rows and types. No state is
 * kept between calls.
 */
#include "games/gandengyan/table/GDYProtocol.h"

#include "kit/records/WireBytes.h"

#include "games/gandengyan/logic/CGDYGameLogic.h"

#include <algorithm>
#include <cstring>

namespace WBGDY {
namespace {

using records::Exact;

// The first count cards of a row; bytes that are no card of the deck are dropped.
Cards RealCards(const uint8_t* row, std::size_t count)
{
    // The result can be shorter than count: bytes 0x11, 0x00, 0x23 with count 3 give two cards.
    Cards out;
    const std::size_t n = std::min<std::size_t>(count, kMaxCards);
    for (std::size_t i = 0; i < n; ++i)
        if (CGDYGameLogic::IsValidCard(row[i])) out.push_back(row[i]);
    return out;
}

// Unlike RealCards this filters nothing, so an odd value byte is passed on as it came.
Cards Values(const uint8_t* row, std::size_t count)
{
    const std::size_t n = std::min<std::size_t>(count, kMaxCards);
    return Cards(row, row + n);
}

Counts ClampedCounts(const uint8_t* c)
{
    Counts out{};
    for (int i = 0; i < kSeats; ++i) out[i] = std::min<uint8_t>(c[i], kMaxCards);
    return out;
}

// Codes run from 0 to 9; a 10 becomes 0, no type.
uint8_t CheckedType(uint8_t t) { return t <= CGDYGameLogic::CT_WANG_BOMB ? t : 0; }

}  // namespace

std::optional<GameStart> DecodeGameStart(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_GameStart>(data, size);
    if (!r) return std::nullopt;
    GameStart g;
    g.first = CheckedChair(r->wCurrentUser);
    g.own = RealCards(r->cbCardData, r->cbCardCount);
    g.deckLeft = r->cbLeftCount;
    g.counts = ClampedCounts(r->cbHandCount);
    return g;
}

std::optional<OutCard> DecodeOutCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_OutCard>(data, size);
    if (!r) return std::nullopt;
    OutCard o;
    o.next = CheckedChair(r->wCurrentUser);
    o.player = CheckedChair(r->wOutCardUser);
    o.counts = ClampedCounts(r->cbHandCount);
    o.cards = RealCards(r->cbCardData, r->cbCardCount);
    // Cut by the cards kept, not by the raw count, so both lists have the same length.
    o.values = Values(r->cbChangeCard, o.cards.size());
    o.multiple = r->lMultiple;
    o.type = CheckedType(r->cbCardType);
    // The record has no separate count for this row, so the player's own hand size bounds it.
    // kNoChair must be excluded first, as it would index far outside the five counts.
    if (o.player != kNoChair) o.handLeft = RealCards(r->cbHandCardData, o.counts[o.player]);
    return o;
}

std::optional<PassCard> DecodePassCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_PassCard>(data, size);
    if (!r) return std::nullopt;
    return PassCard{r->cbTurnOver != 0, CheckedChair(r->wPassUser), CheckedChair(r->wCurrentUser)};
}

std::optional<SendCard> DecodeSendCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_SendCard>(data, size);
    if (!r) return std::nullopt;
    return SendCard{RealCards(r->cbCardData, r->cbCardCount)};
}

std::optional<GameLete> DecodeGameLete(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_GameLete>(data, size);
    if (!r) return std::nullopt;
    return GameLete{r->cbLeftCount, CheckedChair(r->wCurrentUser), ClampedCounts(r->cbHandCount)};
}

std::optional<GameEnd> DecodeGameEnd(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_GameEnd>(data, size);
    if (!r) return std::nullopt;
    GameEnd e;
    for (int c = 0; c < kSeats; ++c) {
        e.scores[c] = r->score[c].lScore;
        e.seconds[c] = r->score[c].lSecond;
        // The raw count may be passed here because RealCards limits it to 27 itself.
        e.left[c] = RealCards(r->cbCardData[c], r->cbCardCount[c]);
        e.spring[c] = r->cbSpring[c] != 0;
    }
    e.multiple = r->lMultiple;
    e.yingti = r->cbYingti != 0;
    e.baopei = r->cbBaopei != 0;
    return e;
}

std::optional<StatusPlay> DecodeStatusPlay(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_StatusPlay>(data, size);
    if (!r) return std::nullopt;
    StatusPlay s;
    s.multiple = r->lMultiple;
    s.turnChair = CheckedChair(r->wTurnUser);
    s.current = CheckedChair(r->wCurrentUser);
    s.counts = ClampedCounts(r->cbHandCount);
    for (int c = 0; c < kSeats; ++c) s.hands[c] = RealCards(r->cbHandCardData[c], s.counts[c]);
    // Without a last player the turn cards and values stay empty and the type 0, whatever the
    // record holds.
    if (s.turnChair != kNoChair) {
        s.turnCards = RealCards(r->cbTurnCardData, r->cbTurnCount);
        s.turnValues = Values(r->cbTurnChangeCard, s.turnCards.size());
        s.turnType = CheckedType(r->cbTurnType);
    }
    s.deckLeft = r->cbLeftCount;
    return s;
}

std::vector<uint8_t> EncodeOutCard(const Cards& cards, const Cards& values)
{
    CMD_C_OutCard c{};
    // Limited before the cast, since this count also bounds both copies into the 27-byte arrays.
    c.cbCardCount = static_cast<uint8_t>(std::min<std::size_t>(cards.size(), kMaxCards));
    std::copy_n(cards.begin(), c.cbCardCount, c.cbCardData);
    // Three cards with two values leave the third value byte 0; values beyond the card count are
    // not sent.
    std::copy_n(values.begin(), std::min<std::size_t>(values.size(), c.cbCardCount), c.cbChangeCard);
    const auto* p = reinterpret_cast<const uint8_t*>(&c);
    return std::vector<uint8_t>(p, p + sizeof c);
}

std::vector<uint8_t> EncodePass() { return std::vector<uint8_t>(kOutCommandSize, 0); }

}  // namespace WBGDY
