#pragma once

// The one place where the mahjong table's bytes from the server are read. Each decoder checks the
// exact size and hands back plain values the table can use without further checks: every chair is
// either a seat of the kind (below `seats`) or kInvalidChair, every count is clamped to the array it
// counts, and tiles outside the tile code read as 0. Encoders build the client's commands.

#include "games/mahjong/protocol/CMD_QXMJ.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace QXMJ {

// Seats of each mahjong kind; 0 for a kind that is not mahjong.
int SeatsOfKind(uint16_t kind);

// A chair of the kind's seats, else kInvalidChair.
constexpr uint16_t CheckedChair(uint16_t chair, int seats)
{
    return chair < seats ? chair : kInvalidChair;
}

// A tile byte of the tile code, else 0.
uint8_t CheckedTile(uint8_t tile);

template <typename T, std::size_t N>
struct BoundedList {
    std::array<T, N> items{};
    uint8_t count = 0;

    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + count; }
    bool empty() const { return count == 0; }
    void push(T v)
    {
        if (count < N) items[count++] = v;
    }
};

using Tiles14 = BoundedList<uint8_t, kMaxHand>;
using Tiles34 = BoundedList<uint8_t, kTileKinds>;
using GangCandidates = BoundedList<uint8_t, kMaxHand>;

struct Weave {
    uint32_t kind = 0;
    uint8_t centre = 0;
    bool open = true;
    uint16_t provider = kInvalidChair;
};
using Weaves = BoundedList<Weave, kMaxWeave>;

struct GameStart {
    uint8_t dice[2] = {};
    uint16_t banker = kInvalidChair;
    uint16_t current = kInvalidChair;
    bool liangOffered = false;
    Tiles14 ownTiles;  // the tiles of the local chair's dealt row; nobody else's row is kept
    uint8_t wallLeft = 0;
    bool discardLocked = false;  // start state 1: nobody may discard yet
    uint8_t pizi = 0;
    uint8_t laizi = 0;
    bool laiziLater = false;
};

struct OutCard {
    uint16_t chair = kInvalidChair;
    uint8_t tile = 0;
};

struct SendCard {
    uint8_t tile = 0;
    uint32_t mask = 0;
    uint16_t chair = kInvalidChair;
    GangCandidates gangs;
};

struct OperateNotify {
    uint32_t mask = 0;
    uint8_t tile = 0;
};

struct OperateResult {
    uint16_t chair = kInvalidChair;
    uint16_t provider = kInvalidChair;
    uint32_t code = 0;
    uint8_t tile = 0;
    bool liangContinues = false;

    // The provider loses the tile from its discards: claims, and gangs on somebody else's discard.
    bool TakesDiscard() const;
};

struct GameEndSeat {
    Tiles14 hand;
    uint16_t provider = kInvalidChair;
    uint32_t rights = 0;
    double score = 0;
    uint8_t hongZhongGang = 0, faCaiGang = 0, piZiGang = 0, laiZiGang = 0, mingGang = 0, anGang = 0;
    Weaves weaves;

    // Self-drawn needs a win: a non-winner's provider says nothing.
    bool SelfDrawn(uint16_t chair) const { return rights != 0 && provider == chair; }
};

struct GameEnd {
    std::array<GameEndSeat, kMaxChairs> seats;
    int64_t capLevel = 0;
};

struct Trustee {
    bool on = false;
    uint16_t chair = kInvalidChair;
};

struct ChiHu {
    uint16_t winner = kInvalidChair;
    uint16_t provider = kInvalidChair;
    uint8_t tile = 0;
    uint32_t rights = 0;
};

struct XiaoHu {
    uint16_t chair = kInvalidChair;
    uint32_t kind = 0;
    Tiles14 tiles;
};

struct GangNotify {
    uint32_t mask = 0;
    uint16_t chair = kInvalidChair;
    GangCandidates gangs;
};

struct TianHu {
    uint8_t tile = 0;
    uint32_t mask = 0;
    uint16_t chair = kInvalidChair;
    GangCandidates gangs;  // empty when all fourteen bytes are set: no list is offered then
};

struct TingPaiData {
    std::array<uint8_t, kMaxHand> discards{};
    std::array<Tiles34, kMaxHand> waits{};
};

struct AgreeStart {
    uint16_t chair = kInvalidChair;
    bool agreed = false;
    uint8_t players = 0;
    bool extra = false;
};

struct StatusPlay {
    uint16_t banker = kInvalidChair;
    uint16_t current = kInvalidChair;
    uint8_t pizi = 0;
    uint8_t laizi = 0;
    uint8_t actionTile = 0;
    uint32_t mask = 0;
    bool liangOffered = false;
    uint8_t wallLeft = 0;
    uint16_t lastDiscardChair = kInvalidChair;
    uint8_t lastDiscard = 0;
    std::array<BoundedList<uint8_t, kMaxDiscard>, kMaxChairs> discards{};
    Tiles14 hand;
    uint8_t newTile = 0;
    Tiles34 waits;
    std::array<Weaves, kMaxChairs> weaves{};
    std::array<GangCandidates, kMaxChairs> gangs{};
    uint8_t dice[2] = {};
};

// Decoders: nullopt when the size is not the record's. `seats` is the kind's seat count;
// `ownChair` picks the dealt row of the local player.
std::optional<GameStart> DecodeGameStart(const void* data, std::size_t size, int seats, uint16_t ownChair);
std::optional<OutCard> DecodeOutCard(const void* data, std::size_t size, int seats);
std::optional<SendCard> DecodeSendCard(const void* data, std::size_t size, int seats);
std::optional<OperateNotify> DecodeOperateNotify(const void* data, std::size_t size);
std::optional<OperateResult> DecodeOperateResult(const void* data, std::size_t size, int seats);
std::optional<GameEnd> DecodeGameEnd(const void* data, std::size_t size, int seats);
std::optional<Trustee> DecodeTrustee(const void* data, std::size_t size, int seats);
std::optional<ChiHu> DecodeChiHu(const void* data, std::size_t size, int seats);
bool DecodeGangScore(const void* data, std::size_t size);
std::optional<XiaoHu> DecodeXiaoHu(const void* data, std::size_t size, int seats);
std::optional<Tiles14> DecodeTingTest(const void* data, std::size_t size);
std::optional<Tiles34> DecodeTingResult(const void* data, std::size_t size);
std::optional<GangNotify> DecodeGangNotify(const void* data, std::size_t size, int seats);
std::optional<bool> DecodeSetCardResult(const void* data, std::size_t size);
std::optional<TianHu> DecodeTianHu(const void* data, std::size_t size, int seats);
std::optional<uint8_t> DecodeLaiziNotify(const void* data, std::size_t size);
std::optional<TingPaiData> DecodeTingPaiData(const void* data, std::size_t size);
std::optional<AgreeStart> DecodeAgreeStart(const void* data, std::size_t size, int seats);
bool DecodeStatusFree(const void* data, std::size_t size);
std::optional<StatusPlay> DecodeStatusPlay(const void* data, std::size_t size, int seats);

// Client commands, as they go on the wire.
std::vector<uint8_t> EncodeOutCard(uint8_t tile);
std::vector<uint8_t> EncodeOperateCard(uint32_t code, uint8_t tile);
std::vector<uint8_t> EncodeTrustee();
std::vector<uint8_t> EncodeLiangPai(bool show);
std::vector<uint8_t> EncodeAgreeRuleStart(bool agree, uint8_t playersPresent, bool extra);

}  // namespace QXMJ
