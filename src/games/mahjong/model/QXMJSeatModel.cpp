/*
 * Holds one seat's hand, weaves and discards and changes them as tiles are dealt, drawn, discarded
 * and claimed. The hand is a fixed array of which the first count_ entries count; a hand that is
 * not known keeps zeros there and tracks its size alone. Draws append through addNewInCard, while
 * discards and operations remove tiles through dropFromHand, which keeps the count in step for
 * both sorts of hand. The laizi and gang tiles should be set before the hand, since sorting uses
 * them.
 */
#include "games/mahjong/model/QXMJSeatModel.h"

#include "games/mahjong/logic/CGameLogic.h"

#include <algorithm>

namespace QXMJ {
namespace {

CGameLogic& Logic() { return *CGameLogic::Instance(); }

}  // namespace

// Leaves known_, pizi_, laizi_ and gangTiles_ as they were, so a new deal has to set those
// separately.
void QXMJSeatModel::defaultState()
{
    hand_.fill(0);
    count_ = 0;
    weaves_.fill(Weave{});
    weaveCount_ = 0;
    discards_.clear();
    hasLastDiscard_ = false;
    pointerShown_ = false;
    gangRow_.clear();
    huTile_ = 0;
    revealed_ = false;
    trustee_ = false;
}

bool QXMJSeatModel::isInGangPai(uint8_t tile) const
{
    // Tile 0 stands for a hidden or absent tile and does not match.
    return tile != 0 && std::find(gangTiles_.begin(), gangTiles_.end(), tile) != gangTiles_.end();
}

void QXMJSeatModel::setPiaiPaiAndLaiziPai(uint8_t pizi, uint8_t laizi)
{
    pizi_ = pizi;
    laizi_ = laizi;
}

void QXMJSeatModel::setHandCard(std::span<const uint8_t> tiles)
{
    hand_.fill(0);
    count_ = static_cast<uint8_t>(std::min<std::size_t>(tiles.size(), kMaxHand));
    std::copy_n(tiles.begin(), count_, hand_.begin());
    SortHandCard();
}

// Unlike setHandCard this keeps the order given.
void QXMJSeatModel::savePlayerHandCardData(std::span<const uint8_t> tiles)
{
    hand_.fill(0);
    count_ = static_cast<uint8_t>(std::min<std::size_t>(tiles.size(), kMaxHand));
    std::copy_n(tiles.begin(), count_, hand_.begin());
}

void QXMJSeatModel::setHiddenHand(uint8_t count)
{
    hand_.fill(0);
    count_ = std::min<uint8_t>(count, kMaxHand);
}

void QXMJSeatModel::addNewInCard(uint8_t tile)
{
    if (tile == 0 || count_ >= kMaxHand) return;
    // The tile is appended without sorting, so a drawn tile stays last. A hidden hand stores 0 but
    // still grows by one.
    hand_[count_++] = known_ ? tile : 0;
}

void QXMJSeatModel::DeleteHandCard(uint8_t tile)
{
    if (tile == 0) return;
    dropFromHand(tile, 1);
}

void QXMJSeatModel::SortHandCard()
{
    if (known_ && count_ > 0) Logic().SortCardList(hand_.data(), count_, gangTiles_, laizi_);
}

bool QXMJSeatModel::setNewInCard(uint8_t tile)
{
    if (!known_ || tile == 0) return false;
    auto end = hand_.begin() + count_;
    auto it = std::find(hand_.begin(), end, tile);
    if (it == end) return false;
    // Moves the first copy to the end and closes the gap: picking 2 from 1 2 3 4 leaves 1 3 4 2.
    std::rotate(it, it + 1, end);
    return true;
}

bool QXMJSeatModel::isAllNaiziPai() const
{
    // Without the laizi_ test a hidden hand, being all zeros, would match a laizi of 0.
    if (count_ <= 1 || laizi_ == 0) return false;
    return std::all_of(hand_.begin(), hand_.begin() + count_, [this](uint8_t t) { return t == laizi_; });
}

void QXMJSeatModel::setWeaveItems(std::span<const Weave> weaves)
{
    weaves_.fill(Weave{});
    weaveCount_ = static_cast<uint8_t>(std::min<std::size_t>(weaves.size(), kMaxWeave));
    std::copy_n(weaves.begin(), weaveCount_, weaves_.begin());
}

void QXMJSeatModel::lowerCount(uint8_t by)
{
    // Stops at 0, because count_ is unsigned and would wrap.
    count_ = count_ > by ? static_cast<uint8_t>(count_ - by) : 0;
}

// A known hand loses the copies it holds; an unknown one only its count. Either way the count
// falls by the number the operation takes, as the server's own count does.
void QXMJSeatModel::dropFromHand(uint8_t tile, uint8_t copies)
{
    if (known_) {
        for (uint8_t i = 0; i < copies; ++i) {
            // The end is taken anew on each pass, since every removal shortens the hand.
            auto end = hand_.begin() + count_;
            auto it = std::find(hand_.begin(), end, tile);
            if (it == end) {
                // A copy the hand does not hold still costs one from the count.
                lowerCount(1);
                continue;
            }
            std::move(it + 1, end, it);
            hand_[--count_] = 0;
        }
        return;
    }
    lowerCount(copies);
}

bool QXMJSeatModel::setOperateResoult(const OperateResult& r)
{
    const uint8_t t = r.tile;
    if (IsGangCode(r.code)) {
        // An exposed peng of the same tile grows into the gang in its place.
        for (uint8_t i = 0; i < weaveCount_; ++i) {
            Weave& w = weaves_[i];
            if (w.kind == WIK_PENG && w.centre == t) {
                w.kind = r.code;
                w.open = true;
                w.provider = r.provider;
                // The other three tiles are already in the peng, so one leaves the hand.
                dropFromHand(t, 1);
                return true;
            }
        }
        // A gang provided by the seat itself is concealed and takes four tiles from the hand; a
        // claimed one takes three, the fourth being the provider's. With the weaves full no entry
        // is added, but the tiles still go.
        const bool open = r.provider != r.chair;
        if (weaveCount_ < kMaxWeave) weaves_[weaveCount_++] = Weave{r.code, t, open, r.provider};
        dropFromHand(t, open ? 3 : 4);
        return true;
    }
    if (r.code == WIK_LIANG) {
        if (weaveCount_ < kMaxWeave) weaves_[weaveCount_++] = Weave{r.code, 0, true, r.provider};
        // This weave has no centre tile; it takes one each of the three tiles 0x35 to 0x37.
        for (uint8_t d : {uint8_t(0x35), uint8_t(0x36), uint8_t(0x37)}) dropFromHand(d, 1);
        return true;
    }
    // a and b are the two tiles from the seat's own hand, as the claimed one comes from the
    // provider. WIK_LEFT on 0x05 takes 0x06 and 0x07.
    uint8_t a = 0, b = 0;
    switch (r.code) {
    case WIK_PENG: a = t; b = t; break;
    case WIK_LEFT: a = uint8_t(t + 1); b = uint8_t(t + 2); break;
    case WIK_CENTER: a = uint8_t(t - 1); b = uint8_t(t + 1); break;
    case WIK_RIGHT: a = uint8_t(t - 1); b = uint8_t(t - 2); break;
    case WIK_SINGLE_GANG: AddGangPai(t); return true;
    // An unhandled code changes nothing and reports false.
    default: return false;
    }
    if (weaveCount_ < kMaxWeave) weaves_[weaveCount_++] = Weave{r.code, t, true, r.provider};
    dropFromHand(a, 1);
    dropFromHand(b, 1);
    return true;
}

void QXMJSeatModel::addHandOutCard(uint8_t tile)
{
    discards_.push_back(tile);
    hasLastDiscard_ = true;
}

void QXMJSeatModel::sendOutCard(uint8_t tile)
{
    // A special gang tile reaches the gang row with the operation that follows, never the discards.
    if (isInGangPai(tile)) {
        hasLastDiscard_ = false;
        pointerShown_ = false;
    } else {
        addHandOutCard(tile);
    }
    // Sorting after the removal also merges a drawn tile, until now last, into the hand.
    DeleteHandCard(tile);
    SortHandCard();
}

bool QXMJSeatModel::removeHandOutCard(uint8_t tile)
{
    // Just the newest discard can be taken back; on any other tile nothing changes.
    if (discards_.empty() || discards_.back() != tile) return false;
    discards_.pop_back();
    hasLastDiscard_ = false;
    pointerShown_ = false;
    return true;
}

std::vector<uint8_t> QXMJSeatModel::revealOrder() const
{
    // Works on a copy, so the hand keeps its order; the winning tile moves to the end if present.
    std::vector<uint8_t> out(hand_.begin(), hand_.begin() + count_);
    if (huTile_ == 0) return out;
    auto it = std::find(out.begin(), out.end(), huTile_);
    if (it != out.end()) std::rotate(it, it + 1, out.end());
    return out;
}

}  // namespace QXMJ
