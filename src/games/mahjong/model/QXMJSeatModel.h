#pragma once

// What one mahjong seat holds, without any widget: the concealed hand, the melds, the discards, the
// row of single-tile gangs and the win. The seat view draws from it after every change.
//
// Only the own seat (and every seat of a replay) knows its tiles; the others know only how many
// they hold, so removals there lower the count and touch no tile. Every count stays within its
// array whatever the server sends: a draw into a full hand is dropped, a removal from an empty one
// leaves 0, a fifth meld is not kept.

#include "games/mahjong/protocol/QXMJProtocol.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace QXMJ {

class QXMJSeatModel {
public:
    void defaultState();

    // Tiles are known on this seat: the own seat, and every seat of a replay.
    void setTilesKnown(bool known) { known_ = known; }
    bool tilesKnown() const { return known_; }

    void setVtGangPai(std::span<const uint8_t> tiles) { gangTiles_.assign(tiles.begin(), tiles.end()); }
    const std::vector<uint8_t>& gangTiles() const { return gangTiles_; }
    bool isInGangPai(uint8_t tile) const;
    void setPiaiPaiAndLaiziPai(uint8_t pizi, uint8_t laizi);
    uint8_t laizi() const { return laizi_; }

    // Hand: the first `count` bytes are in use. A seat whose tiles are unknown holds zeros.
    void setHandCard(std::span<const uint8_t> tiles);
    // The hand as a round result lists it, unsorted; it is known from now on.
    void savePlayerHandCardData(std::span<const uint8_t> tiles);
    void setHiddenHand(uint8_t count);
    void addNewInCard(uint8_t tile);
    uint8_t getNewInCard() const { return count_ ? hand_[count_ - 1] : 0; }
    void DeleteHandCard(uint8_t tile);
    void SortHandCard();
    // Moves one copy of the tile to the end of the hand: the drawn tile of a snapshot stands apart.
    bool setNewInCard(uint8_t tile);
    std::span<const uint8_t> hand() const { return {hand_.data(), count_}; }
    uint8_t handCount() const { return count_; }
    bool isAllNaiziPai() const;

    void setWeaveItems(std::span<const Weave> weaves);
    std::span<const Weave> weaves() const { return {weaves_.data(), weaveCount_}; }

    // Applies an operation of this seat. Returns false for a kind that changes nothing.
    bool setOperateResoult(const OperateResult& r);

    // Discards and the gang row.
    void addHandOutCard(uint8_t tile);  // lays a discard (snapshots)
    void sendOutCard(uint8_t tile);     // plays a tile out: discard row, and out of the hand
    bool removeHandOutCard(uint8_t tile);
    const std::vector<uint8_t>& discards() const { return discards_; }
    bool hasLastDiscard() const { return hasLastDiscard_; }
    void setOutCardPointEnd() { pointerShown_ = false; }
    void showMJPoint() { pointerShown_ = hasLastDiscard_; }
    bool pointerShown() const { return pointerShown_; }
    void AddGangPai(uint8_t tile) { gangRow_.push_back(tile); }
    const std::vector<uint8_t>& gangRow() const { return gangRow_; }

    void setChiHuCard(uint8_t tile) { huTile_ = tile; }
    uint8_t getChiHuCard() const { return huTile_; }
    void setMingPai(bool shown) { revealed_ = shown; }
    bool revealed() const { return revealed_; }
    void setTrustee(bool on) { trustee_ = on; }
    bool trustee() const { return trustee_; }

    // The revealed row: the hu tile moves to the end, every other tile keeps its order.
    std::vector<uint8_t> revealOrder() const;

private:
    bool known_ = false;
    std::array<uint8_t, kMaxHand> hand_{};
    uint8_t count_ = 0;
    std::array<Weave, kMaxWeave> weaves_{};
    uint8_t weaveCount_ = 0;
    std::vector<uint8_t> discards_;
    bool hasLastDiscard_ = false;
    bool pointerShown_ = false;
    std::vector<uint8_t> gangRow_;
    std::vector<uint8_t> gangTiles_;
    uint8_t pizi_ = 0;
    uint8_t laizi_ = 0;
    uint8_t huTile_ = 0;
    bool revealed_ = false;
    bool trustee_ = false;

    void dropFromHand(uint8_t tile, uint8_t copies);
    void lowerCount(uint8_t by);
};

}  // namespace QXMJ
