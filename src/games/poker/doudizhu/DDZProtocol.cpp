/*
 * Turns raw table messages into the model's structs and the player's choices into command bytes.
 * Every decoder first asks Exact for a record of its precise size and returns nullopt otherwise,
 * then cleans the fields: chairs pass through CheckedChair, card bytes through IsValidCard, and
 * counts are capped to their arrays. The functions keep no state, so they can be called in any
 * order. Hands in the deal and the snapshots are decoded for ownChair alone; the hand end gives
 * those of all seats.
 */
#include "games/poker/doudizhu/DDZProtocol.h"

#include "kit/records/WireBytes.h"

#include "games/poker/logic/TestGameLogic.h"

#include <algorithm>
#include <cstring>

namespace DDZ {
namespace {

using records::Exact;

// Real cards of a row, up to `count` of them.
Cards RealCards(const uint8_t* row, std::size_t rowSize, std::size_t count)
{
    Cards out;
    // Invalid bytes are dropped and the rest close up, so the result can be shorter than count:
    // five bytes with one invalid give four cards.
    for (std::size_t i = 0; i < rowSize && i < count; ++i)
        if (TestGame::TestGameLogic::IsValidCard(row[i])) out.push_back(row[i]);
    return out;
}

// Shown cards may be substitutes of a wild card; only the count is bounded.
Cards ShownCards(const uint8_t* row, std::size_t count)
{
    const std::size_t n = std::min<std::size_t>(count, kMaxCards);
    return Cards(row, row + n);
}

std::array<uint8_t, 3> Bottom(const uint8_t* b)
{
    std::array<uint8_t, 3> out{};
    // Unlike RealCards, this keeps the positions: an invalid byte becomes 0 and the other cards
    // stay in their places.
    for (int i = 0; i < 3; ++i) out[i] = TestGame::TestGameLogic::IsValidCard(b[i]) ? b[i] : 0;
    return out;
}

uint8_t Card(uint8_t c) { return TestGame::TestGameLogic::IsValidCard(c) ? c : 0; }

}  // namespace

std::optional<Deal> DecodeDeal(const void* data, std::size_t size, uint16_t ownChair)
{
    auto r = Exact<CMD_S_SendCard>(data, size);
    if (!r) return std::nullopt;
    Deal d;
    d.current = CheckedChair(r->wCurrentUser);
    // ownChair is checked before it indexes the rows; without a seat the own hand stays empty.
    if (CheckedChair(ownChair) != kNoChair) d.own = RealCards(r->cbCardData[ownChair], kMaxCards, kMaxCards);
    d.bottom = Bottom(r->cbBankerCard);
    d.wild = Card(r->cbLaiZiCard);
    return d;
}

std::optional<Bid> DecodeBid(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_LandScore>(data, size);
    if (!r) return std::nullopt;
    // Both bid bytes pass unchanged, because 255, 0x80 and 0x81 are answers in this field as well
    // as the points.
    return Bid{CheckedChair(r->wLandUser), CheckedChair(r->wCurrentUser), r->cbLandScore, r->cbCurrentScore};
}

std::optional<Landlord> DecodeLandlord(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_GameStart>(data, size);
    if (!r) return std::nullopt;
    return Landlord{CheckedChair(r->wLandUser), r->cbLandScore, CheckedChair(r->wCurrentUser), Bottom(r->cbBackCard),
                    r->lMultiple};
}

std::optional<Play> DecodePlay(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_OutCard>(data, size);
    if (!r) return std::nullopt;
    Play p;
    p.next = CheckedChair(r->wCurrentUser);
    p.player = CheckedChair(r->wOutCardUser);
    p.cards = RealCards(r->cbCardData, kMaxCards, r->cbCardCount);
    // Needs p.cards filled first, since its size is the limit. If three cards are announced and
    // one is invalid, two real and two shown cards remain.
    p.shown = ShownCards(r->cbShownCard, p.cards.size());
    // A type beyond the last known one is reported as 0.
    p.type = r->cbCardType <= TestGame::CT_MISSILE_CARD ? r->cbCardType : 0;
    p.multiple = r->lMultiple;
    p.bombs = r->cbBombCount;
    return p;
}

std::optional<Pass> DecodePass(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_PassCard>(data, size);
    if (!r) return std::nullopt;
    return Pass{r->cbNewTurn != 0, CheckedChair(r->wPassUser), CheckedChair(r->wCurrentUser), r->cbBombCount};
}

std::optional<HandEnd> DecodeHandEnd(const void* data, std::size_t size)
{
    auto r = Exact<CMD_S_GameEnd>(data, size);
    if (!r) return std::nullopt;
    HandEnd e;
    for (int c = 0; c < kSeats; ++c) {
        e.scores[c] = r->lGameScore[c];
        e.left[c] = RealCards(r->cbCardData[c], kMaxCards, kMaxCards);
    }
    e.spring = r->cbSpring <= 2 ? r->cbSpring : 0;
    e.multiple = r->lMultiple;
    e.handNumber = r->wHandNumber;
    return e;
}

// The size alone tells the snapshots apart: 57 is free, 140 bidding and 239 playing. GS_PLAY_A and
// GS_PLAY_B are never returned here.
std::optional<uint8_t> SceneStatusOfSize(std::size_t size)
{
    switch (size) {
    case kFreeSize: return GS_FREE;
    case kCallSnapshotSize: return GS_CALL;
    case kPlaySnapshotSize: return GS_PLAY;
    default: return std::nullopt;
    }
}

std::optional<CallSnapshot> DecodeCallSnapshot(const void* data, std::size_t size, uint16_t ownChair)
{
    auto r = Exact<CMD_S_StatusCall>(data, size);
    if (!r) return std::nullopt;
    CallSnapshot s;
    s.current = CheckedChair(r->wCurrentUser);
    for (int c = 0; c < kSeats; ++c) {
        s.bids[c] = r->cbScoreInfo[c];
        // Capped at 20 because this count also limits how much of the own row is read below.
        s.counts[c] = std::min<uint8_t>(r->cbCardCount[c], kMaxCards);
        s.totals[c] = r->lTotalScore[c];
    }
    if (CheckedChair(ownChair) != kNoChair)
        s.own = RealCards(r->cbCardData[ownChair], kMaxCards, s.counts[ownChair]);
    s.bottom = Bottom(r->cbBankerCard);
    s.wild = Card(r->cbLaiZiCard);
    return s;
}

std::optional<PlaySnapshot> DecodePlaySnapshot(const void* data, std::size_t size, uint16_t ownChair)
{
    auto r = Exact<CMD_S_StatusPlay>(data, size);
    if (!r) return std::nullopt;
    PlaySnapshot s;
    s.landlord = CheckedChair(r->wLandUser);
    s.multiple = r->lMultiple;
    s.bid = r->cbLandScore;
    s.turnChair = CheckedChair(r->wTurnWiner);
    s.current = CheckedChair(r->wCurrentUser);
    s.bottom = Bottom(r->cbBankerCard);
    for (int c = 0; c < kSeats; ++c) {
        s.counts[c] = std::min<uint8_t>(r->cbCardCount[c], kMaxCards);
        s.totals[c] = r->lTotalScore[c];
    }
    if (CheckedChair(ownChair) != kNoChair)
        s.own = RealCards(r->cbCardData[ownChair], kMaxCards, s.counts[ownChair]);
    // With no play on the table, the turn fields keep their defaults, whatever bytes the message
    // carries there.
    if (s.turnChair != kNoChair) {
        s.turnCards = RealCards(r->cbTurnCardData, kMaxCards, r->cbTurnCardCount);
        s.turnShown = ShownCards(r->cbTurnShownCard, s.turnCards.size());
        s.turnType = r->cbTurnCardType <= TestGame::CT_MISSILE_CARD ? r->cbTurnCardType : 0;
    }
    s.wild = Card(r->cbLaiZiCard);
    // The cap matches the 54-byte array; zero or invalid entries are left out of the unseen cards.
    s.unseen = RealCards(r->cbRemainCard, 54, std::min<uint8_t>(r->cbRemainCount, 54));
    s.bombs = r->cbBombCount;
    return s;
}

std::vector<uint8_t> EncodeBid(uint8_t bid) { return {bid}; }

// Shares the one-byte form of a bid: 1 calls, 255 declines.
std::vector<uint8_t> EncodeCall(bool call) { return {call ? uint8_t(1) : kNoBid}; }

std::vector<uint8_t> EncodeRob(bool rob, uint16_t ownChair)
{
    // The chair travels low byte first, so robbing from chair 2 sends 1, 2, 0, 1, 0, 0, 0.
    return {uint8_t(rob ? 1 : 0), uint8_t(ownChair & 0xFF), uint8_t(ownChair >> 8), 1, 0, 0, 0};
}

std::vector<uint8_t> EncodePlay(const Cards& cards, const Cards& reading)
{
    CMD_C_OutCard c{};
    // Capping before the narrowing cast matters: 256 cards would otherwise wrap to a count of 0.
    c.cbCardCount = static_cast<uint8_t>(std::min<std::size_t>(cards.size(), kMaxCards));
    std::copy_n(cards.begin(), c.cbCardCount, c.cbCardData);
    // The command has no separate count for the reading. Unused slots stay 0 from the
    // initialisation above, and the size is 41 bytes for any number of cards.
    std::copy_n(reading.begin(), std::min<std::size_t>(reading.size(), kMaxCards), c.cbShownCard);
    const auto* p = reinterpret_cast<const uint8_t*>(&c);
    return std::vector<uint8_t>(p, p + sizeof c);
}

// A pass is as long as a play command, with every byte zero.
std::vector<uint8_t> EncodePass() { return std::vector<uint8_t>(kPlayCommandSize, 0); }

}  // namespace DDZ
