/*
 * Turns the niuniu table's message bodies into typed values and packs the client's three requests
 * into bytes. Each decoder copies its packed record out of the body through Least, drops the
 * message if the body is too short or names a chair off the table, and converts the fields with
 * the small helpers above the decoders. DecodeSnapshot first picks the record by the body's exact
 * size, since a snapshot carries no kind of its own. The functions share no state and can be
 * called in any order.
 */
#include "games/poker/niuniu/NNProtocol.h"

#include "games/poker/niuniu/logic/NNGameLogic.h"

#include <cstddef>
#include <cstring>

namespace NUINUI {
namespace {

// The record's first bytes, when the body holds at least the record.
template <typename R>
std::optional<R> Least(const void* body, std::size_t size)
{
    // The records are packed, so sizeof(R) is the size on the wire. A 12-byte body still yields a
    // 10-byte record, its tail ignored; a 9-byte one yields nothing.
    if (body == nullptr || size < sizeof(R)) return std::nullopt;
    R r;
    // The body may start at any address, so it is copied rather than cast to R. Fields keep the
    // wire's little-endian order, which the host has to share.
    std::memcpy(&r, body, sizeof r);
    return r;
}

Hand HandOf(const uint8_t (&row)[kHand])
{
    Hand h{};
    // An invalid card becomes 0 in its own place, so the other cards keep their positions and the
    // message is still accepted.
    for (int i = 0; i < kHand; ++i) h[i] = NNGameLogic::IsValidCard(row[i]) ? row[i] : 0;
    return h;
}

Hands HandsOf(const uint8_t (&rows)[kSeats][kHand])
{
    Hands out{};
    for (int c = 0; c < kSeats; ++c) out[c] = HandOf(rows[c]);
    return out;
}

// Six values at an offset of a packed record (copied: the record keeps no alignment).
template <typename T, typename R>
std::array<T, kSeats> Six(const R& record, std::size_t offset)
{
    std::array<T, kSeats> out{};
    // The compiler can't check T against the offset: it must be the type of the six-element field
    // there. For int64_t this copies 48 bytes, for int8_t 6.
    std::memcpy(out.data(), reinterpret_cast<const uint8_t*>(&record) + offset, sizeof out);
    return out;
}

std::array<bool, kSeats> Flags(const uint8_t (&v)[kSeats])
{
    std::array<bool, kSeats> out{};
    for (int c = 0; c < kSeats; ++c) out[c] = v[c] != 0;
    return out;
}

LastGame LastOf(const LastGameBlock& b)
{
    LastGame l;
    l.cards = HandsOf(b.cbCards);
    // An unknown type of the previous round falls back to 0, not to kNotOpened as in the playing
    // snapshot below.
    for (int c = 0; c < kSeats; ++c) l.types[c] = IsHandType(b.cbTypes[c]) ? b.cbTypes[c] : 0;
    l.bets = Six<int64_t>(b, offsetof(LastGameBlock, lBet));
    l.bankerTimes = b.wBankerTimes;
    l.scores = Six<int64_t>(b, offsetof(LastGameBlock, lScore));
    return l;
}

// Chairs 0 to 5 pass; 6 and kNoChair (0xFFFF) do not.
bool ChairOk(uint16_t c) { return c < kSeats; }

}  // namespace

std::size_t LeastSize(uint16_t sub)
{
    switch (sub) {
    case SUB_S_GAME_START: return sizeof(CMD_S_GameStart);
    case SUB_S_ADD_SCORE: return sizeof(CMD_S_AddScore);
    case SUB_S_SEND_CARD: return sizeof(CMD_S_SendCard);
    case SUB_S_GAME_END: return sizeof(CMD_S_GameEnd);
    case SUB_S_OPEN_CARD: return sizeof(CMD_S_OpenCard);
    case SUB_S_CALL_BANKER: return sizeof(CMD_S_CallBanker);
    case SUB_S_ALL_CARD: return sizeof(CMD_S_AllCard);
    case SUB_S_LUN_ZHUANG: return sizeof(CMD_S_LunZhuang);
    // Also the answer for subs that need no body, such as SUB_S_PLAYER_EXIT, so 0 doesn't tell an
    // unknown sub from a known one.
    default: return 0;
    }
}

std::optional<BankerNamed> DecodeBankerNamed(const void* data, std::size_t size)
{
    auto r = Least<CMD_S_GameStart>(data, size);
    if (!r || !ChairOk(r->cbBanker)) return std::nullopt;
    return BankerNamed{r->cbBanker, r->cbBankerTimes};
}

std::optional<Bet> DecodeBet(const void* data, std::size_t size)
{
    auto r = Least<CMD_S_AddScore>(data, size);
    if (!r || !ChairOk(r->wChair)) return std::nullopt;
    return Bet{r->wChair, r->lBet};
}

std::optional<FullHands> DecodeFullHands(const void* data, std::size_t size)
{
    auto r = Least<CMD_S_SendCard>(data, size);
    if (!r) return std::nullopt;
    return FullHands{HandsOf(r->cbCards)};
}

std::optional<RoundEnd> DecodeRoundEnd(const void* data, std::size_t size)
{
    auto r = Least<CMD_S_GameEnd>(data, size);
    if (!r) return std::nullopt;
    return RoundEnd{Six<int64_t>(*r, offsetof(CMD_S_GameEnd, lScore)), HandsOf(r->cbCards),
                    Six<int64_t>(*r, offsetof(CMD_S_GameEnd, lBet))};
}

std::optional<Opened> DecodeOpened(const void* data, std::size_t size)
{
    auto r = Least<CMD_S_OpenCard>(data, size);
    // An unknown hand type drops the whole message here, because the type is all it reports about
    // the chair.
    if (!r || !ChairOk(r->wChair) || !IsHandType(r->cbType)) return std::nullopt;
    return Opened{r->wChair, r->cbType};
}

std::optional<Grabbed> DecodeGrabbed(const void* data, std::size_t size)
{
    auto r = Least<CMD_S_CallBanker>(data, size);
    if (!r || !ChairOk(r->wChair)) return std::nullopt;
    return Grabbed{r->wChair, r->cbTimes};
}

std::optional<DealRecord> DecodeDeal(const void* data, std::size_t size)
{
    auto r = Least<CMD_S_AllCard>(data, size);
    if (!r) return std::nullopt;
    return DealRecord{Flags(r->cbPlaying), HandsOf(r->cbCards)};
}

std::optional<BankerInTurn> DecodeBankerInTurn(const void* data, std::size_t size)
{
    auto r = Least<CMD_S_LunZhuang>(data, size);
    if (!r || !ChairOk(r->wUserChairID)) return std::nullopt;
    return BankerInTurn{r->wUserChairID};
}

std::optional<Snapshot> DecodeSnapshot(const void* data, std::size_t size)
{
    Snapshot s;
    // Sizes must match exactly: unlike the messages above, a snapshot one byte longer is refused.
    switch (size) {
    case sizeof(CMD_S_StatusFree): {
        auto r = Least<CMD_S_StatusFree>(data, size);
        if (!r) return std::nullopt;
        s.status = GS_FREE;
        s.last = LastOf(r->last);
        return s;
    }
    case sizeof(CMD_S_StatusCall): {
        auto r = Least<CMD_S_StatusCall>(data, size);
        if (!r) return std::nullopt;
        s.status = GS_CALL;
        // A chair off the table only means nobody is in turn; the rest of the snapshot is kept.
        s.bankerInTurn = ChairOk(r->wBankerInTurn) ? r->wBankerInTurn : kNoChair;
        s.dynamicJoin = r->cbDynamicJoin != 0;
        s.playing = Flags(r->cbPlaying);
        // Read as signed, so a 0xFF byte arrives as -1, which is kNotGrabbed.
        s.times = Six<int8_t>(*r, offsetof(CMD_S_StatusCall, cbTimes));
        s.cards = HandsOf(r->cbCards);
        s.last = LastOf(r->last);
        return s;
    }
    case sizeof(CMD_S_StatusScore):
    case sizeof(CMD_S_StatusPlay): {
        // The playing snapshot is the betting one with the hand types after the cards.
        auto r = Least<CMD_S_StatusScore>(data, size);
        if (!r) return std::nullopt;
        // The banker's chair is a u16 of which the low byte counts.
        const uint16_t banker = r->wBanker & 0xFF;
        // Here a bad banker rejects the snapshot: 0xFFFF masks to 255 and fails, while 0x0103
        // masks to chair 3.
        if (!ChairOk(banker)) return std::nullopt;
        s.status = size == sizeof(CMD_S_StatusPlay) ? GS_PLAY : GS_SCORE;
        s.dynamicJoin = r->cbDynamicJoin != 0;
        s.playing = Flags(r->cbPlaying);
        s.bets = Six<int64_t>(*r, offsetof(CMD_S_StatusScore, lBet));
        s.banker = banker;
        s.cards = HandsOf(r->cbCards);
        // The betting record carries no hand types, so its seats all stay not opened.
        s.types.fill(kNotOpened);
        if (s.status == GS_PLAY) {
            // Needs no test of its own: the size equals this record's and the first Least has
            // already ruled out a null body.
            auto p = Least<CMD_S_StatusPlay>(data, size);
            for (int c = 0; c < kSeats; ++c)
                s.types[c] = IsHandType(p->cbTypes[c]) ? p->cbTypes[c] : kNotOpened;
            // Must come from p: the six type bytes move the block from offset 215 to 221, so
            // r->last would be read six bytes early.
            s.last = LastOf(p->last);
        } else {
            s.last = LastOf(r->last);
        }
        return s;
    }
    default: return std::nullopt;
    }
}

// The braces make one byte holding times; parentheses would make times zero bytes.
std::vector<uint8_t> EncodeGrab(uint8_t times) { return {times}; }

std::vector<uint8_t> EncodeBet(int64_t bet)
{
    std::vector<uint8_t> out(sizeof bet);
    std::memcpy(out.data(), &bet, sizeof bet);
    return out;
}

std::vector<uint8_t> EncodeOpen() { return {0}; }

}  // namespace NUINUI
