/*
 * Turns raw server records into checked values for the table model, and the player's commands into
 * bytes. Each decoder first asks Exact for its packed record and gives nothing when there is none.
 * Fields then pass through shared helpers: cards that are not valid become 0, counts are cut to
 * the size of their arrays, and a bad chair refuses the record where an acting seat is required.
 * The encoders do the reverse, writing small packed records whose sub command is chosen by the
 * caller.
 */
#include "games/zipai/protocol/PaoHuZiProtocol.h"

#include "kit/records/WireBytes.h"

#include "games/zipai/logic/ZipaiCardRules.h"

#include <cstring>

namespace PaoHuZi {
namespace {

using records::Exact;

// Invalid and empty slots are skipped, so the list closes up: 3, 0, 17 gives 3, 17, and positions
// do not match the record. The caller must keep n within both the row and N.
template <std::size_t N>
BoundedList<uint8_t, N> Cards(const uint8_t* row, std::size_t n)
{
    BoundedList<uint8_t, N> out;
    for (std::size_t i = 0; i < n; ++i)
        if (uint8_t c = CheckedCard(row[i])) out.push(c);
    return out;
}

// The count is cut to 4 before it bounds the loop, so a received 200 copies four cards. Unlike
// Cards, a bad card stays in its place as 0. The kind is passed on as received.
tagWeaveItem CheckedWeave(const tagWeaveItem& w)
{
    tagWeaveItem out{};
    out.kind = w.kind;
    out.cardCount = w.cardCount <= 4 ? w.cardCount : 4;
    out.centerCard = CheckedCard(w.centerCard);
    for (int i = 0; i < out.cardCount; ++i) out.cardList[i] = CheckedCard(w.cardList[i]);
    return out;
}

// A count above kMaxWeave is cut to it, so 9 reads seven weaves and never runs past the record's
// array.
Weaves ReadWeaves(const tagWeaveItem* items, uint8_t count)
{
    Weaves out;
    const int n = count < kMaxWeave ? count : kMaxWeave;
    for (int i = 0; i < n; ++i) out.push(CheckedWeave(items[i]));
    return out;
}

// The two fields fail differently: a bad chair refuses the record, while a bad card becomes 0 and
// the record still stands, so handlers must cope with card 0.
std::optional<ChairCard> ChairAndCard(uint16_t chair, uint8_t card)
{
    const uint16_t c = CheckedChair(chair);
    if (c == kInvalidChair) return std::nullopt;
    return ChairCard{c, CheckedCard(card)};
}

// Copies the bytes, so the result outlives the local record it was made from.
std::vector<uint8_t> Bytes(const void* r, std::size_t n)
{
    const auto* p = static_cast<const uint8_t*>(r);
    return std::vector<uint8_t>(p, p + n);
}

}  // namespace

// Zero serves as "no card" throughout, so callers need one test for both an empty and an invalid
// byte; 11, between the small and big cards, becomes 0.
uint8_t CheckedCard(uint8_t card) { return ZipaiCardRules::IsValidCard(card) ? card : 0; }

std::optional<GameStart> DecodeGameStart(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_GameStart>(data, size);
    if (!r) return std::nullopt;
    GameStart g;
    g.banker = CheckedChair(r->wBankerUser);
    if (g.banker == kInvalidChair) return std::nullopt;
    // All 21 slots are read whatever they hold; empty ones drop out in Cards, so the hand may come
    // out shorter.
    g.hand = Cards<kMaxHand>(r->cbCardData, kMaxHand);
    g.liang = CheckedCard(r->cbLiangCard);
    g.wallLeft = r->cbLeftCardCount;
    return g;
}

std::optional<BankerCard> DecodeSendBankerCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_SendBankerCard>(data, size);
    if (!r) return std::nullopt;
    // Only the low byte of the chair is the banker's.
    const uint16_t banker = CheckedChair(r->wBankerUser & 0xFF);
    if (banker == kInvalidChair) return std::nullopt;
    return BankerCard{CheckedCard(r->cbCardData), banker, r->cbGiveNow != 0};
}

std::optional<TiCard> DecodeUserTiCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_UserTiCard>(data, size);
    if (!r) return std::nullopt;
    TiCard t;
    t.chair = CheckedChair(r->wActionUser);
    if (t.chair == kInvalidChair) return std::nullopt;
    // The count comes from the record and is capped at the 14 slots before Cards reads that many.
    t.cards = Cards<kMaxTi>(r->cbActionCard, r->cbCardCount < kMaxTi ? r->cbCardCount : kMaxTi);
    return t;
}

std::optional<ChairCard> DecodeUserPaoCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_UserPaoCard>(data, size);
    if (!r) return std::nullopt;
    return ChairAndCard(r->wActionUser, r->cbActionCard);
}

std::optional<uint16_t> DecodeUserPaoCardEx(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_UserPaoCardEX>(data, size);
    if (!r || CheckedChair(r->wActionUser) == kInvalidChair) return std::nullopt;
    // The raw field can be returned, since a chair that CheckedChair turns down has already left
    // above.
    return r->wActionUser;
}

std::optional<ChairCard> DecodeUserPengCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_UserPengCard>(data, size);
    if (!r) return std::nullopt;
    return ChairAndCard(r->wActionUser, r->cbActionCard);
}

std::optional<ChiCard> DecodeUserChiCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_UserChiCard>(data, size);
    if (!r) return std::nullopt;
    ChiCard c;
    c.chair = CheckedChair(r->wActionUser);
    if (c.chair == kInvalidChair) return std::nullopt;
    c.card = CheckedCard(r->cbActionCard);
    const int rows = r->cbResultCount < kMaxChiRows ? r->cbResultCount : kMaxChiRows;
    // Rows keep all three positions, with 0 for a bad card; the model passes over those when it
    // empties cells. A count of 0 gives a chi without rows, and one above 3 is read as 3.
    for (int i = 0; i < rows; ++i)
        c.rows.push(ChiRow{CheckedCard(r->cbCardData[i][0]), CheckedCard(r->cbCardData[i][1]),
                           CheckedCard(r->cbCardData[i][2])});
    return c;
}

// The record names no usable chair, so the offer is always meant for the local player. The mask is
// kept as sent, 0 included, because 0 is what hides an offer.
std::optional<OperateNotify> DecodeOperateNotify(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_OperateNotify>(data, size);
    if (!r) return std::nullopt;
    return OperateNotify{CheckedCard(r->cbActionCard), r->cbOperateCode};
}

std::optional<OutCardNotify> DecodeOutCardNotify(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_OutCardNotify>(data, size);
    if (!r) return std::nullopt;
    const uint16_t chair = CheckedChair(r->wCurrentUser);
    if (chair == kInvalidChair) return std::nullopt;
    return OutCardNotify{r->bOutCard != 0, chair};
}

std::optional<ChairCard> DecodeOutCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_OutCard>(data, size);
    if (!r) return std::nullopt;
    return ChairAndCard(r->wOutCardUser, r->cbOutCardData);
}

std::optional<ChairCard> DecodeSendCard(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_SendCard>(data, size);
    if (!r) return std::nullopt;
    return ChairAndCard(r->wAttachUser, r->cbCardData);
}

std::optional<GameEnd> DecodeGameEnd(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_GameEnd>(data, size);
    if (!r) return std::nullopt;
    GameEnd e;
    e.huCard = CheckedCard(r->cbHuCard);
    // No refusal here, unlike the records of a move: a drawn round carries 0xFFFF and its scores
    // and hands still have to arrive.
    e.winner = CheckedChair(r->wWinUser);  // any other chair: no winner
    for (int c = 0; c < kChairs; ++c) {
        e.scores[c] = r->lGameScore[c];
        // Each hand has its own count, capped at 21 so that Cards stays inside that chair's row.
        const uint8_t n = r->cbCardCount[c] < kMaxHand ? r->cbCardCount[c] : kMaxHand;
        e.hands[c] = Cards<kMaxHand>(r->cbCardData[c], n);
    }
    e.huRight = r->dwHuRight;
    e.paohuzi8 = r->cbPaoHuZi8 != 0;
    e.wallLeft = Cards<kWallLeftSlots>(r->cbLeftCard, kWallLeftSlots);
    e.pairCard = CheckedCard(r->cbPairCard);
    e.handWeaves = ReadWeaves(r->HandWeave, r->cbHandWeaveCount);
    e.tableWeaves = ReadWeaves(r->WeaveItem, r->cbWeaveCount);
    return e;
}

// Any size other than the 320 bytes of the play snapshot counts as a free table, which makes the
// model reset.
uint8_t SceneStatusOfSize(std::size_t size) { return size == sizeof(CMD_S_StatusPlay) ? GS_PLAYING : GS_FREE; }

std::optional<StatusPlay> DecodeStatusPlay(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_StatusPlay>(data, size);
    if (!r) return std::nullopt;
    StatusPlay p;
    // Bad chairs do not refuse a snapshot. They stay kInvalidChair, so the model must test them
    // before using them as an index.
    p.banker = CheckedChair(r->wBankerUser);
    p.current = CheckedChair(r->wCurrentUser);
    p.jiang = CheckedCard(r->cbJiangCard);
    // Both "none" values of the record, 0 and 255, end as 0, so the model needs only one test.
    p.bankerCard = CheckedCard(r->cbBankerCard);
    p.centre = r->cbCenterState != 255;
    // State 0 means both that a continue is owed and that a centre card may lie there, since only
    // 255 rules the card out.
    p.owesContinue = r->cbCenterState == 0;
    p.centreChair = CheckedChair(r->wCenterUser);
    p.centreCard = CheckedCard(r->cbCenterCard);
    // A centre needs a real chair and a real card. The model relies on this when it later files
    // the centre card under that chair's seat.
    if (p.centreChair == kInvalidChair || p.centreCard == 0) p.centre = false;
    for (int c = 0; c < kChairs; ++c) {
        const uint8_t n = r->cbOutCardCount[c] < kMaxPlayed ? r->cbOutCardCount[c] : kMaxPlayed;
        p.played[c] = Cards<kMaxPlayed>(r->cbOutCardData[c], n);
        p.weaves[c] = ReadWeaves(r->WeaveItemArray[c], r->cbWeaveCount[c]);
    }
    p.paoPending = r->cbPaoPending != 0;
    p.wallLeft = r->cbLeftCardCount;
    // A hand never holds more than four of a card nor more than 21 cards: anything past is dropped.
    int total = 0;
    for (int i = 0; i < 20; ++i) {
        int n = r->cbCardIndex[i] < 4 ? r->cbCardIndex[i] : 4;
        // With 19 cards counted and 4 more of a kind, only 2 are kept; every later kind then gets
        // 0.
        if (total + n > kMaxHand) n = kMaxHand - total;
        p.hand[i] = static_cast<uint8_t>(n);
        total += n;
    }
    // An offer is open only if the record does not deny it and at least one bit is set. The mask
    // is copied either way, so callers go by offerOpen.
    p.offerOpen = r->cbNoOffer == 0 && r->cbOfferMask != 0;
    p.offerMask = r->cbOfferMask;
    return p;
}

std::vector<uint8_t> EncodeOutCard(uint8_t card)
{
    CMD_C_OutCard c{card};
    return Bytes(&c, sizeof c);
}

// The initialiser follows the order of the packed fields, which is the order on the wire, so the
// two must change together.
std::vector<uint8_t> EncodeOperateCard(const OperateCommand& o)
{
    CMD_C_OperateCard c{o.chiKind, o.biCount, o.bi1Kind, o.bi2Kind, o.code};
    return Bytes(&c, sizeof c);
}

// The command has no body; the sub command sent with it says everything.
std::vector<uint8_t> EncodeContinueCard() { return {}; }

// The braces build a list of one byte holding 1 or 0, not a vector of that length.
std::vector<uint8_t> EncodePaoCardEx(bool pao) { return {uint8_t(pao ? 1 : 0)}; }

}  // namespace PaoHuZi
