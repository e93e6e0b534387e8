#pragma once

// The one place where the zipai tables' bytes from the server are read. Each decoder checks the exact
// size and hands back plain values the table uses without further checks: every chair is 0-2 or
// kInvalidChair, every count is clamped to the array it counts, and bytes that are no card read as 0
// and are dropped from lists. Only the local player's hidden cards are ever kept. Encoders build the
// client's commands.

#include "games/zipai/protocol/CMD_PaoHuZi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace PaoHuZi {

constexpr uint16_t CheckedChair(uint16_t chair) { return chair < kChairs ? chair : kInvalidChair; }
uint8_t CheckedCard(uint8_t card);

template <typename T, std::size_t N>
struct BoundedList {
    std::array<T, N> items{};
    uint8_t count = 0;

    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + count; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    const T& operator[](std::size_t i) const { return items[i]; }
    void push(T v)
    {
        if (count < N) items[count++] = v;
    }
    bool operator==(const BoundedList& o) const
    {
        if (count != o.count) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (!(items[i] == o.items[i])) return false;
        return true;
    }
};

inline bool operator==(const tagWeaveItem& a, const tagWeaveItem& b)
{
    return a.kind == b.kind && a.cardCount == b.cardCount && a.centerCard == b.centerCard &&
           a.cardList[0] == b.cardList[0] && a.cardList[1] == b.cardList[1] && a.cardList[2] == b.cardList[2] &&
           a.cardList[3] == b.cardList[3];
}

using Cards21 = BoundedList<uint8_t, kMaxHand>;
using Weaves = BoundedList<tagWeaveItem, kMaxWeave>;
using ChiRow = std::array<uint8_t, 3>;
using CardCounts = std::array<uint8_t, 20>;

struct GameStart {
    uint16_t banker = kInvalidChair;
    Cards21 hand;
    uint8_t liang = 0;
    uint8_t wallLeft = 0;
};

struct BankerCard {
    uint8_t card = 0;
    uint16_t banker = kInvalidChair;
    bool giveNow = false;
};

struct TiCard {
    uint16_t chair = kInvalidChair;
    BoundedList<uint8_t, kMaxTi> cards;
};

// Pao, peng, played card, turned card: a chair and a card.
struct ChairCard {
    uint16_t chair = kInvalidChair;
    uint8_t card = 0;
};

struct ChiCard {
    uint16_t chair = kInvalidChair;
    uint8_t card = 0;
    BoundedList<ChiRow, kMaxChiRows> rows;
};

struct OperateNotify {
    uint8_t card = 0;
    uint8_t mask = 0;
};

struct OutCardNotify {
    bool mustPlay = false;
    uint16_t chair = kInvalidChair;
};

struct GameEnd {
    uint8_t huCard = 0;
    uint16_t winner = kInvalidChair;  // kInvalidChair: a drawn round
    std::array<int64_t, kChairs> scores{};
    uint32_t huRight = 0;
    bool paohuzi8 = false;
    std::array<Cards21, kChairs> hands{};
    BoundedList<uint8_t, kWallLeftSlots> wallLeft;
    uint8_t pairCard = 0;
    Weaves handWeaves;
    Weaves tableWeaves;
};

struct StatusPlay {
    uint16_t banker = kInvalidChair;
    uint16_t current = kInvalidChair;
    uint8_t jiang = 0;
    uint8_t bankerCard = 0;  // 0: none left to give
    bool centre = false;     // a centre card stands
    bool owesContinue = false;
    uint16_t centreChair = kInvalidChair;
    uint8_t centreCard = 0;
    std::array<BoundedList<uint8_t, kMaxPlayed>, kChairs> played{};
    bool paoPending = false;
    uint8_t wallLeft = 0;
    CardCounts hand{};  // each count at most 4, at most 21 cards in all
    std::array<Weaves, kChairs> weaves{};
    bool offerOpen = false;
    uint8_t offerMask = 0;
};

// Decoders: nullopt when the size is not the record's, or when a record that is about one chair names
// none of the three.
std::optional<GameStart> DecodeGameStart(const void* data, std::size_t size);
std::optional<BankerCard> DecodeSendBankerCard(const void* data, std::size_t size);
std::optional<TiCard> DecodeUserTiCard(const void* data, std::size_t size);
std::optional<ChairCard> DecodeUserPaoCard(const void* data, std::size_t size);
std::optional<uint16_t> DecodeUserPaoCardEx(const void* data, std::size_t size);
std::optional<ChairCard> DecodeUserPengCard(const void* data, std::size_t size);
std::optional<ChiCard> DecodeUserChiCard(const void* data, std::size_t size);
std::optional<OperateNotify> DecodeOperateNotify(const void* data, std::size_t size);
std::optional<OutCardNotify> DecodeOutCardNotify(const void* data, std::size_t size);
std::optional<ChairCard> DecodeOutCard(const void* data, std::size_t size);
std::optional<ChairCard> DecodeSendCard(const void* data, std::size_t size);
std::optional<GameEnd> DecodeGameEnd(const void* data, std::size_t size);
std::optional<StatusPlay> DecodeStatusPlay(const void* data, std::size_t size);
// The status of a snapshot the kit hands over without the frame's game status: the play snapshot's
// size, else the free one (whose body is not read).
uint8_t SceneStatusOfSize(std::size_t size);

// Client commands, as they go on the wire.
struct OperateCommand {
    uint8_t chiKind = 0;
    uint8_t biCount = 0;
    uint8_t bi1Kind = 0;
    uint8_t bi2Kind = 0;
    uint8_t code = ACK_NULL;
    bool operator==(const OperateCommand&) const = default;
};
std::vector<uint8_t> EncodeOutCard(uint8_t card);
std::vector<uint8_t> EncodeOperateCard(const OperateCommand& c);
std::vector<uint8_t> EncodeContinueCard();
std::vector<uint8_t> EncodePaoCardEx(bool pao);

}  // namespace PaoHuZi
