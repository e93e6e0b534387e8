/*
 * Turns fixed-size packed records into plain structs, and client commands into byte vectors. A
 * decoder obtains its record through Exact and gives up with nullopt or false when there is none;
 * it then filters chairs through CheckedChair, single tiles through CheckedTile, and rows through
 * CountedTiles or LeadingTiles, depending on whether the message sends a length. Masks, scores,
 * dice and wall counts pass through as received. No state is kept between calls, so the caller
 * supplies the seat count each time.
 */
#include "games/mahjong/protocol/QXMJProtocol.h"

#include "kit/records/WireBytes.h"

#include "games/mahjong/logic/CGameLogic.h"

#include <cstring>

namespace QXMJ {
namespace {

using records::Exact;

// The first `count` bytes of a row, clamped to the row and with non-tiles dropped.
template <std::size_t N>
BoundedList<uint8_t, N> CountedTiles(const uint8_t* row, std::size_t rowSize, uint8_t count)
{
    BoundedList<uint8_t, N> out;
    // The count comes from the message, so it is cut to the row before any read: 200 on a 14-byte
    // row reads 14. Since non-tiles are dropped, the result can be shorter than the count sent and
    // positions may shift.
    const std::size_t n = count < rowSize ? count : rowSize;
    for (std::size_t i = 0; i < n; ++i)
        if (uint8_t t = CheckedTile(row[i])) out.push(t);
    return out;
}

// Tiles up to the first zero byte: the lists whose length is not sent.
template <std::size_t N>
BoundedList<uint8_t, N> LeadingTiles(const uint8_t* row, std::size_t rowSize)
{
    BoundedList<uint8_t, N> out;
    // Only a zero byte ends the list; a non-zero byte that is not a tile is skipped and reading
    // goes on. A row without a zero is read to its full size.
    for (std::size_t i = 0; i < rowSize && row[i] != 0; ++i)
        if (uint8_t t = CheckedTile(row[i])) out.push(t);
    return out;
}

// Unlike tile rows, melds are not filtered: one whose centre is not a tile stays in the list with
// centre 0, so the number of melds still matches the clamped count.
Weaves ReadWeaves(const CMD_WeaveItem (&items)[kMaxWeave], uint8_t count, int seats)
{
    Weaves out;
    const int n = count < kMaxWeave ? count : kMaxWeave;
    for (int i = 0; i < n; ++i) {
        const CMD_WeaveItem& w = items[i];
        out.push(Weave{w.cbWeaveKind, CheckedTile(w.cbCenterCard), w.cbPublicCard != 0,
                       CheckedChair(w.wProvideUser, seats)});
    }
    return out;
}

// Copies the object representation as it lies in memory. This gives the wire layout only because
// the CMD_C records are packed and the host is taken to be little-endian.
std::vector<uint8_t> Bytes(const void* r, std::size_t n)
{
    const auto* p = static_cast<const uint8_t*>(r);
    return std::vector<uint8_t>(p, p + n);
}

}  // namespace

int SeatsOfKind(uint16_t kind)
{
    switch (kind) {
    case 360: case 361: case 362: return 4;
    case 365: case 367: return 3;
    case 364: case 366: return 2;
    // With 0 seats no chair is below the limit, so CheckedChair yields kInvalidChair for all input
    // and the per-seat loops do not run.
    default: return 0;
    }
}

uint8_t CheckedTile(uint8_t tile)
{
    return CGameLogic::IsValidCard(tile) ? tile : 0;
}

// The codes are compared whole, not as bits, so a combined mask matches nothing. The invalid
// provider is ruled out first, because 0xFFFF also differs from a real chair and would make a gang
// look claimed. A gang whose provider is the operating chair took no discard.
bool OperateResult::TakesDiscard() const
{
    if (provider == kInvalidChair) return false;
    if (code == WIK_LEFT || code == WIK_CENTER || code == WIK_RIGHT || code == WIK_PENG) return true;
    return IsGangCode(code) && provider != chair;
}

std::optional<GameStart> DecodeGameStart(const void* data, std::size_t size, int seats, uint16_t ownChair)
{
    auto r = Exact<CMD_S_GameStart>(data, size);
    if (!r) return std::nullopt;
    GameStart g;
    // Dice are passed on unchecked; QXMJWall::Start refuses values outside 1 to 6.
    g.dice[0] = r->cbSiceCount1;
    g.dice[1] = r->cbSiceCount2;
    g.banker = CheckedChair(r->wBankerUser, seats);
    g.current = CheckedChair(r->wCurrentUser, seats);
    g.liangOffered = (r->dwUserAction & WIK_LIANG) != 0;
    // The chair is checked before it indexes the dealt rows, since kInvalidChair would read far
    // outside them. No hand count is sent, so all 14 bytes are scanned and the empty ones fall
    // out: a 13-tile hand gives a list of 13.
    if (CheckedChair(ownChair, seats) != kInvalidChair)
        g.ownTiles = CountedTiles<kMaxHand>(r->cbCardData[ownChair], kMaxHand, kMaxHand);
    g.wallLeft = r->cbLeftCardCount;
    g.discardLocked = r->cbStartState == 1;
    g.pizi = CheckedTile(r->cbPiziCard);
    g.laizi = CheckedTile(r->cbLaiziCard);
    g.laiziLater = r->cbLaiziLater != 0;
    return g;
}

std::optional<OutCard> DecodeOutCard(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_OutCard>(data, size);
    if (!r) return std::nullopt;
    return OutCard{CheckedChair(r->wOutCardUser, seats), CheckedTile(r->cbOutCardData)};
}

std::optional<SendCard> DecodeSendCard(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_SendCard>(data, size);
    if (!r) return std::nullopt;
    SendCard s;
    s.tile = CheckedTile(r->cbCardData);
    s.mask = r->dwActionMask;
    s.chair = CheckedChair(r->wCurrentUser, seats);
    // The wire row holds 8 candidates while the list has room for 14, the size shared with the
    // other gang lists. The clamp therefore has to use the row's size, not the list's.
    s.gangs = CountedTiles<kMaxHand>(r->cbGangCard, kMaxGangCandidates, r->cbGangCount);
    return s;
}

std::optional<OperateNotify> DecodeOperateNotify(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_OperateNotify>(data, size);
    if (!r) return std::nullopt;
    return OperateNotify{r->dwActionMask, CheckedTile(r->cbActionCard)};
}

std::optional<OperateResult> DecodeOperateResult(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_OperateResult>(data, size);
    if (!r) return std::nullopt;
    OperateResult o;
    o.chair = CheckedChair(r->wOperateUser, seats);
    o.provider = CheckedChair(r->wProvideUser, seats);
    o.code = r->dwOperateCode;
    o.tile = CheckedTile(r->cbOperateCard);
    // The continuation byte counts only for a liang operation; with any other code it is ignored,
    // whatever it holds.
    o.liangContinues = r->dwOperateCode == WIK_LIANG && r->cbLiangContinue != 0;
    return o;
}

std::optional<GameEnd> DecodeGameEnd(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_GameEnd>(data, size);
    if (!r) return std::nullopt;
    GameEnd e;
    e.capLevel = r->lFengDing;
    // Bounded by both the record's four rows and the kind's seats. In a three-seat game entry 3
    // keeps its defaults: no tiles, no provider, score 0.
    for (int c = 0; c < kMaxChairs && c < seats; ++c) {
        GameEndSeat& s = e.seats[c];
        s.hand = CountedTiles<kMaxHand>(r->cbCardData[c], kMaxHand, r->cbCardCount[c]);
        s.provider = CheckedChair(r->wProvideUser[c], seats);
        s.rights = r->dwChiHuRight[c];
        s.score = r->lGameScore[c];
        s.hongZhongGang = r->cbHongZhongGang[c];
        s.faCaiGang = r->cbFaCaiGang[c];
        s.piZiGang = r->cbPiZiGang[c];
        s.laiZiGang = r->cbLaiZiGang[c];
        s.mingGang = r->cbMingGang[c];
        s.anGang = r->cbAnGang[c];
        s.weaves = ReadWeaves(r->WeaveItemArray[c], r->cbWeaveCount[c], seats);
    }
    return e;
}

std::optional<Trustee> DecodeTrustee(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_Trustee>(data, size);
    if (!r) return std::nullopt;
    return Trustee{r->bTrustee != 0, CheckedChair(r->wChairID, seats)};
}

std::optional<ChiHu> DecodeChiHu(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_ChiHu>(data, size);
    if (!r) return std::nullopt;
    return ChiHu{CheckedChair(r->wChiHuUser, seats), CheckedChair(r->wProviderUser, seats),
                 CheckedTile(r->cbChiHuCard), r->dwChiHuRight};
}

// Only the size is tested, as no field of this record is used.
bool DecodeGangScore(const void* data, std::size_t size)
{
    return Exact<CMD_S_GangScore>(data, size).has_value();
}

std::optional<XiaoHu> DecodeXiaoHu(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_XiaoHu>(data, size);
    if (!r) return std::nullopt;
    return XiaoHu{CheckedChair(r->wXiaoHuUser, seats), r->dwXiaoCode,
                  CountedTiles<kMaxHand>(r->cbCardData, kMaxHand, r->cbCardCount)};
}

std::optional<Tiles14> DecodeTingTest(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_TingTest>(data, size);
    if (!r) return std::nullopt;
    return CountedTiles<kMaxHand>(r->cbCardData, kMaxHand, r->cbCount);
}

std::optional<Tiles34> DecodeTingResult(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_TingResult>(data, size);
    if (!r) return std::nullopt;
    return CountedTiles<kTileKinds>(r->cbCardData, kTileKinds, r->cbCount);
}

std::optional<GangNotify> DecodeGangNotify(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_GangNotify>(data, size);
    if (!r) return std::nullopt;
    return GangNotify{r->dwActionMask, CheckedChair(r->wChairID, seats),
                      CountedTiles<kMaxHand>(r->cbGangCard, kMaxGangCandidates, r->cbGangCount)};
}

std::optional<bool> DecodeSetCardResult(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_SetCardResult>(data, size);
    if (!r) return std::nullopt;
    return r->cbAccepted != 0;
}

std::optional<TianHu> DecodeTianHu(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_TianHu>(data, size);
    if (!r) return std::nullopt;
    TianHu t;
    t.tile = CheckedTile(r->cbActionCard);
    t.mask = r->dwActionMask;
    t.chair = CheckedChair(r->wChairID, seats);
    // Fourteen non-zero bytes mean that no list was sent, so the length is measured before
    // anything is decoded. Three tiles followed by a zero give 3 and are read; 14 leaves the list
    // empty.
    std::size_t leading = 0;
    while (leading < kMaxHand && r->cbGangCard[leading] != 0) ++leading;
    if (leading < kMaxHand) t.gangs = LeadingTiles<kMaxHand>(r->cbGangCard, kMaxHand);
    return t;
}

std::optional<uint8_t> DecodeLaiziNotify(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_LaiziNotify>(data, size);
    if (!r) return std::nullopt;
    return CheckedTile(r->cbLaiziCard);
}

std::optional<TingPaiData> DecodeTingPaiData(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_TingPaiData>(data, size);
    if (!r) return std::nullopt;
    TingPaiData t;
    for (int i = 0; i < kMaxHand; ++i) {
        // Stored by position rather than pushed: waits[i] belongs to discards[i], and dropping an
        // empty candidate would pair later ones with the wrong waits. Unused entries stay as tile
        // 0.
        t.discards[i] = CheckedTile(r->cbOutCard[i]);
        t.waits[i] = LeadingTiles<kTileKinds>(r->cbHuCard[i], kTileKinds);
    }
    return t;
}

std::optional<AgreeStart> DecodeAgreeStart(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_AGREEN_START>(data, size);
    if (!r) return std::nullopt;
    // The player count is handed over as sent, without a check against the seats.
    return AgreeStart{CheckedChair(r->wChairID, seats), r->cbAgree != 0, r->cbPlayerCount, r->cbExtra != 0};
}

bool DecodeStatusFree(const void* data, std::size_t size)
{
    return Exact<CMD_S_StatusFree>(data, size).has_value();
}

std::optional<StatusPlay> DecodeStatusPlay(const void* data, std::size_t size, int seats)
{
    auto r = Exact<CMD_S_StatusPlay>(data, size);
    if (!r) return std::nullopt;
    StatusPlay p;
    p.banker = CheckedChair(r->wBankerUser, seats);
    p.current = CheckedChair(r->wCurrentUser, seats);
    p.pizi = CheckedTile(r->cbPiziCard);
    p.laizi = CheckedTile(r->cbLaiziCard);
    p.actionTile = CheckedTile(r->cbActionCard);
    p.mask = r->dwActionMask;
    // Any non-zero state counts as an offer here, whereas the game start tests the single
    // WIK_LIANG bit of its action mask.
    p.liangOffered = r->dwLiangState != 0;
    p.wallLeft = r->cbLeftCardCount;
    p.lastDiscardChair = CheckedChair(r->wOutCardUser, seats);
    // Kept apart from the discard rows, which do not contain it while it can still be claimed; the
    // table must add it itself.
    p.lastDiscard = CheckedTile(r->cbOutCardData);
    p.hand = CountedTiles<kMaxHand>(r->cbCardData, kMaxHand, r->cbCardCount);
    p.newTile = CheckedTile(r->cbSendCardData);
    p.waits = CountedTiles<kTileKinds>(r->cbHuCardData, kTileKinds, r->cbHuCardCount);
    for (int c = 0; c < kMaxChairs && c < seats; ++c) {
        p.discards[c] = CountedTiles<kMaxDiscard>(r->cbDiscardCard[c], kMaxDiscard, r->cbDiscardCount[c]);
        p.weaves[c] = ReadWeaves(r->WeaveItemArray[c], r->cbWeaveCount[c], seats);
        // Snapshots send no length for these rows, so the first zero ends each one, unlike the
        // discards and melds above, which have counts.
        p.gangs[c] = LeadingTiles<kMaxHand>(r->cbGangCard[c], kMaxHand);
    }
    p.dice[0] = r->cbSiceCount1;
    p.dice[1] = r->cbSiceCount2;
    return p;
}

std::vector<uint8_t> EncodeOutCard(uint8_t tile)
{
    CMD_C_OutCard c{tile};
    return Bytes(&c, sizeof c);
}

// Code and tile are written as given, without checks. The caller passes a tile for a gang and 0
// otherwise.
std::vector<uint8_t> EncodeOperateCard(uint32_t code, uint8_t tile)
{
    CMD_C_OperateCard c{code, tile};
    return Bytes(&c, sizeof c);
}

std::vector<uint8_t> EncodeTrustee()
{
    // The command carries a fixed 0, so this encoder cannot ask for trustee mode to be switched
    // on.
    CMD_C_Trustee c{0};
    return Bytes(&c, sizeof c);
}

std::vector<uint8_t> EncodeLiangPai(bool show)
{
    CMD_C_LiangPai c{static_cast<uint8_t>(show ? 1 : 0)};
    return Bytes(&c, sizeof c);
}

std::vector<uint8_t> EncodeAgreeRuleStart(bool agree, uint8_t playersPresent, bool extra)
{
    // Flags are written as exactly 1 or 0, while the player count goes out unchanged.
    CMD_C_AGREERULE_START c{static_cast<uint8_t>(agree ? 1 : 0), playersPresent, static_cast<uint8_t>(extra ? 1 : 0)};
    return Bytes(&c, sizeof c);
}

}  // namespace QXMJ
