/*
 * Turns fixed-layout server records into plain structs, and plain values into the client's command
 * bytes. A decoder picks the record type from the variant's game, lets Exact reject a wrong size,
 * then passes each field through a small normaliser for chairs, card rows, scores or finishing
 * lists. Records that differ only in type share one template or generic lambda, and optional
 * fields are found at compile time. A failed size check gives nullopt, while a bad field inside a
 * well-sized record only falls back to a neutral value. No state is kept between calls.
 */
#include "games/510k/protocol/K510Protocol.h"

#include "kit/records/WireBytes.h"

#include <algorithm>
#include <cstring>

namespace K510 {
namespace {

using records::Exact;

// Keeps the low 32 bits and reads them as signed, so 0x00000000FFFFFFFF and -1 both give -1. Going
// through unsigned makes the cut independent of the upper half.
int32_t Score8(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Zero doubles as "no type", so 13 or 255 becomes 0 just as a missing type would.
uint8_t CheckedType(uint8_t t) { return t >= 1 && t <= 12 ? t : 0; }

// `list` is a packed field: read entry by entry.
std::vector<uint16_t> FinishList(const void* list, int n, int used, int seats)
{
    // With four seats and `used` 4, the entries {2, 0xFFFF, 2, 0} give {2, 0}: empty places and
    // repeats vanish and the order of finishing stays. The result can therefore be shorter than
    // `used`.
    std::vector<uint16_t> out;
    const int k = std::clamp(used, 0, n);
    for (int i = 0; i < k; ++i) {
        uint16_t raw;
        // The entries may sit at an odd address inside the packed record, so each is copied out
        // instead of being read through a uint16_t pointer.
        std::memcpy(&raw, static_cast<const uint8_t*>(list) + 2 * i, 2);
        const uint16_t c = CheckedChair(raw, seats);
        if (c != kNobody && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

template <typename R>
std::optional<OutCard> OutCardOf(const Variant& v, const void* data, std::size_t size)
{
    auto r = Exact<R>(data, size);
    if (!r) return std::nullopt;
    OutCard o;
    o.revealsFriend = r->bMingJi != 0;
    o.next = CheckedChair(r->wNextUser, v.seats);
    o.chair = CheckedChair(r->wOutUser, v.seats);
    o.turnScore = Score8(r->lTurnScore);
    // The count byte is a limit, not a promise: after bytes that are no card are dropped, o.cards
    // may hold fewer than cbCardCount.
    o.cards = CountedCards(r->cbCardData, v.cards, r->cbCardCount);
    o.cardsLeft = static_cast<uint8_t>(std::min<int>(r->cbLeftCount, v.cards));
    // Compiled only for records that have the type byte; for the others `declared` keeps its
    // default 0.
    if constexpr (requires { r->cbCardType; }) o.declared = CheckedType(r->cbCardType);
    return o;
}

template <typename R>
std::optional<PassCard> PassCardOf(const Variant& v, const void* data, std::size_t size)
{
    auto r = Exact<R>(data, size);
    if (!r) return std::nullopt;
    PassCard p;
    p.newTurn = r->cbNewTurn != 0;
    p.next = CheckedChair(r->wNextUser, v.seats);
    p.chair = CheckedChair(r->wPassUser, v.seats);
    p.turnScore = Score8(r->lTurnScore);
    // `grasped` has kMaxSeats places, so at a three-seat table the last one stays 0.
    for (int c = 0; c < v.seats; ++c) p.grasped[c] = Score8(r->lGrasp[c]);
    return p;
}

template <typename R>
std::optional<StatusPlay> StatusPlayOf(const Variant& v, const void* data, std::size_t size)
{
    auto r = Exact<R>(data, size);
    if (!r) return std::nullopt;
    StatusPlay p;
    p.current = CheckedChair(r->wCurrentUser, v.seats);
    // A byte that is no card becomes 0, which readers of StatusPlay take as the lone case.
    p.friendCard = r->cbFriendCard >= 1 && r->cbFriendCard <= 79 && IsCard(r->cbFriendCard) ? r->cbFriendCard : 0;
    p.friendChair = CheckedChair(r->wFriendUser, v.seats);
    p.banker = CheckedChair(r->wBankerUser, v.seats);
    p.newTurn = r->cbNewTurn != 0;
    // The list's capacity is the seat count, so a larger wFinishCount cannot read past it.
    p.finish = FinishList(r->wFinish, v.seats, r->wFinishCount, v.seats);
    p.turnChair = CheckedChair(r->wTurnUser, v.seats);
    p.turnCards = CountedCards(r->cbTurnCard, v.cards, r->cbTurnCount);
    if constexpr (requires { r->cbTurnType; }) p.turnType = CheckedType(r->cbTurnType);
    for (int c = 0; c < v.seats; ++c) {
        p.grasped[c] = Score8(r->lGrasp[c]);
        // The minimum is taken as int and is at most v.cards (27 or 40), so the cast back to a
        // byte loses nothing.
        p.cardsLeft[c] = static_cast<uint8_t>(std::min<int>(r->cbLeftCount[c], v.cards));
    }
    p.turnScore = Score8(r->lTurnScore);
    p.hand = ArrayCards(r->cbHandCard, v.cards);
    // This row is bounded by the whole deck of 108, not by the variant's hand array as the other
    // rows are.
    p.unseen = CountedCards(r->cbUnseen, kDeckCards, r->cbUnseenCount);
    return p;
}

// Copies the record's memory as it lies, so the struct's layout is the wire layout; R must stay a
// plain packed record without pointers.
template <typename R>
std::vector<uint8_t> Bytes(const R& r)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

}  // namespace

Cards CountedCards(const uint8_t* row, int rowSize, int count)
{
    Cards out;
    // The clamp comes before the filter, so a dropped byte is not made up for by a later one. A
    // count of 4 over {0x03, 0x00, 0x4E, 0x1F, 0x05} gives {0x03, 0x4E}; a negative count gives an
    // empty list.
    const int n = std::clamp(count, 0, rowSize);
    for (int i = 0; i < n; ++i)
        if (IsCard(row[i])) out.push_back(row[i]);
    return out;
}

// Works on zero-padded rows because 0x00 has face 0, which IsCard refuses.
Cards ArrayCards(const uint8_t* row, int rowSize) { return CountedCards(row, rowSize, rowSize); }

std::optional<GameStart> DecodeGameStart(const Variant& v, const void* data, std::size_t size)
{
    GameStart g;
    if (v.game == Game::DaGong3R) {
        auto r = Exact<DaGong3R::CMD_S_GameStart>(data, size);
        if (!r) return std::nullopt;
        g.firstCaller = CheckedChair(r->wFirstUser, v.seats);
        g.hand = ArrayCards(r->cbCardData, v.cards);
    } else {
        auto r = Exact<QX510k::CMD_S_GameStart>(data, size);
        if (!r) return std::nullopt;
        g.firstCaller = CheckedChair(r->wFirstUser, v.seats);
        g.hand = ArrayCards(r->cbCardData, v.cards);
    }
    // A dealt hand never holds more than the deal gives.
    if (int(g.hand.size()) > v.dealt) g.hand.resize(v.dealt);
    return g;
}

// One record serves all variants, but the seat count still matters: chair 3 is kept at a four-seat
// table and becomes kNobody at a three-seat one.
std::optional<CallBanker> DecodeCallBanker(const Variant& v, const void* data, std::size_t size)
{
    auto r = Exact<QX510k::CMD_S_CallBanker>(data, size);
    if (!r) return std::nullopt;
    return CallBanker{CheckedChair(r->wCallUser, v.seats), r->cbDu != 0, CheckedChair(r->wNextUser, v.seats)};
}

std::optional<BankerOver> DecodeBankerOver(const Variant& v, const void* data, std::size_t size, uint16_t ownChair)
{
    BankerOver b;
    // Generic because the two records are unrelated types that share these field names; the bottom
    // cards exist only in the three-player branch.
    auto fill = [&](const auto& r) {
        b.friendCard = IsCard(r.cbFriendCard) ? r.cbFriendCard : 0;
        b.banker = CheckedChair(r.wBankerUser, v.seats);
        b.lone = CheckedChair(r.wDuUser, v.seats);
        b.mark = r.cbMark != 0;
    };
    if (v.game == Game::DaGong3R) {
        auto r = Exact<DaGong3R::CMD_S_BankerOver>(data, size);
        if (!r) return std::nullopt;
        fill(*r);
        // The kNobody test is needed because an ownChair of kNobody would otherwise equal a
        // missing lone player and keep the bottom cards.
        if (b.lone != kNobody && b.lone == ownChair) b.bottom = ArrayCards(r->cbBottomCard, 6);
    } else {
        auto r = Exact<QX510k::CMD_S_BankerOver>(data, size);
        if (!r) return std::nullopt;
        fill(*r);
    }
    return b;
}

std::optional<OutCard> DecodeOutCard(const Variant& v, const void* data, std::size_t size)
{
    switch (v.game) {
    case Game::QX510K: return OutCardOf<QX510k::CMD_S_OutCard>(v, data, size);
    case Game::DaGong: return OutCardOf<DaGong::CMD_S_OutCard>(v, data, size);
    case Game::DaGong3R: return OutCardOf<DaGong3R::CMD_S_OutCard>(v, data, size);
    }
    return std::nullopt;
}

std::optional<PassCard> DecodePassCard(const Variant& v, const void* data, std::size_t size)
{
    if (v.game == Game::DaGong3R) return PassCardOf<DaGong3R::CMD_S_PassCard>(v, data, size);
    return PassCardOf<QX510k::CMD_S_PassCard>(v, data, size);
}

std::optional<GameEnd> DecodeGameEnd(const Variant& v, const void* data, std::size_t size)
{
    GameEnd e;
    auto fill = [&](const auto& r, int finishRead) {
        for (int c = 0; c < v.seats; ++c) {
            e.grasped[c] = Score8(r.lGrasp[c]);
            e.points[c] = Score8(r.lPoints[c]);
            e.score[c] = r.lScore[c];
            e.cardsLeft[c] = static_cast<uint8_t>(std::min<int>(r.cbLeftCount[c], v.cards));
            // Relies on cardsLeft[c] having been clamped just above, so the count and the row
            // limit agree.
            e.cards[c] = CountedCards(r.cbCardData[c], v.cards, e.cardsLeft[c]);
        }
        e.finish = FinishList(r.wFinish, v.seats, finishRead, v.seats);
    };
    if (v.game == Game::DaGong3R) {
        auto r = Exact<DaGong3R::CMD_S_GameEnd>(data, size);
        if (!r) return std::nullopt;
        // Only the first two finishing places are read at the three-seat table.
        fill(*r, 2);
        e.callType = r->cbCallType;
    } else {
        auto r = Exact<QX510k::CMD_S_GameEnd>(data, size);
        if (!r) return std::nullopt;
        // The list ends at the first empty place.
        int used = 0;
        // {1, 3, 0xFFFF, 0} stops with used = 2, so the trailing 0 is not taken for chair 0. An
        // entry such as 7 does not stop the scan; FinishList drops it later.
        for (; used < 4; ++used) {
            uint16_t raw;
            std::memcpy(&raw, reinterpret_cast<const uint8_t*>(r->wFinish) + 2 * used, 2);
            if (raw == kNobody) break;
        }
        // Must run before the score loop, since it stores the full 64-bit scores that the loop
        // then replaces.
        fill(*r, used);
        // 64-bit scores are read through their low 32 bits at the four-seat tables.
        for (int c = 0; c < 4; ++c) e.score[c] = Score8(r->lScore[c]);
    }
    return e;
}

// Only presence and size are tested; no field of the free snapshot is handed on.
bool DecodeStatusFree(const Variant& v, const void* data, std::size_t size)
{
    return data != nullptr && size == std::size_t(v.statusFree);
}

std::optional<StatusCall> DecodeStatusCall(const Variant& v, const void* data, std::size_t size)
{
    StatusCall s;
    if (v.game == Game::DaGong3R) {
        auto r = Exact<DaGong3R::CMD_S_StatusCall>(data, size);
        if (!r) return std::nullopt;
        s.caller = CheckedChair(r->wCallUser, v.seats);
        s.hand = ArrayCards(r->cbHandCard, v.cards);
        for (int c = 0; c < 3; ++c) {
            // 0xFF marks a seat that has not answered; any other value, 0 included, counts as an
            // answer.
            s.answered[c] = r->cbAnswer[c] != 0xFF;
            s.held[c] = static_cast<uint8_t>(std::min<int>(r->cbHeld[c], v.cards));
        }
    } else {
        auto r = Exact<QX510k::CMD_S_StatusCall>(data, size);
        if (!r) return std::nullopt;
        s.caller = CheckedChair(r->wCallUser, v.seats);
        s.hand = ArrayCards(r->cbHandCard, v.cards);
    }
    return s;
}

std::optional<StatusPlay> DecodeStatusPlay(const Variant& v, const void* data, std::size_t size)
{
    switch (v.game) {
    case Game::QX510K: return StatusPlayOf<QX510k::CMD_S_StatusPlay>(v, data, size);
    case Game::DaGong: return StatusPlayOf<DaGong::CMD_S_StatusPlay>(v, data, size);
    case Game::DaGong3R: return StatusPlayOf<DaGong3R::CMD_S_StatusPlay>(v, data, size);
    }
    return std::nullopt;
}

std::optional<uint8_t> SceneStatusOfSize(const Variant& v, std::size_t size)
{
    // Works only while a variant's three sizes differ, as 13, 46 and 267 do for 510K; if two were
    // equal, the earlier test would win.
    if (size == std::size_t(v.statusFree)) return GS_FREE;
    if (size == std::size_t(v.statusCall)) return GS_CALL;
    if (size == std::size_t(v.statusPlay)) return GS_PLAY;
    return std::nullopt;
}

std::vector<uint8_t> EncodeCallBanker(bool du, uint16_t callerChair)
{
    QX510k::CMD_C_CallBanker r{};
    r.cbDu = du ? 1 : 0;
    r.wCallUser = callerChair;
    return Bytes(r);
}

std::vector<uint8_t> EncodeOutCard(const Variant& v, const Cards& cards, uint8_t declared)
{
    // Takes the record by value from a zeroed temporary, so the places after the last card stay
    // zero and the full fixed-size record is sent however few cards are played.
    auto put = [&](auto r) {
        // The cap keeps the loop inside cbCardData; cards beyond v.cards are left out and the
        // count says so.
        const int n = std::min<int>(int(cards.size()), v.cards);
        r.cbCardCount = static_cast<uint8_t>(n);
        for (int i = 0; i < n; ++i) r.cbCardData[i] = cards[i];
        if constexpr (requires { r.cbCardType; }) r.cbCardType = declared;
        return Bytes(r);
    };
    switch (v.game) {
    case Game::QX510K: return put(QX510k::CMD_C_OutCard{});
    case Game::DaGong: return put(DaGong::CMD_C_OutCard{});
    case Game::DaGong3R: return put(DaGong3R::CMD_C_OutCard{});
    }
    return {};
}

// A pass is an all-zero record of the play command's size: 28, 29 or 42 bytes depending on the
// variant.
std::vector<uint8_t> EncodePass(const Variant& v) { return std::vector<uint8_t>(std::size_t(v.clientOut), 0); }

}  // namespace K510
