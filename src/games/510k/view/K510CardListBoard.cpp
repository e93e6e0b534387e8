#include "games/510k/view/K510CardListBoard.h"

#include <algorithm>

#include "engine/ui/Widget.h"
#include "games/510k/art/CardArt510K.h"

namespace K510 {

using engine::Node;

K510CardListBoard::K510CardListBoard(const Variant& v, bool touch, FrameMaker frames, PictureMaker pictures)
    : v_(v), touch_(touch), frames_(std::move(frames)), pictures_(std::move(pictures))
{
    setName("K510CardListBoard");
}

std::string K510CardListBoard::frameOf(uint8_t c) const
{
    if (v_.game != Game::QX510K) return Art510K::plainFrame(c);
    const bool special = IsJoker(c) ? wild_ : Art510K::hasSpecialFace(c);
    return special ? Art510K::specialFrame(style_, c) : Art510K::cardFrame(style_, c);
}

void K510CardListBoard::setCards(const std::vector<uint8_t>& cards, BoardOrder order)
{
    std::vector<uint8_t> sorted;
    for (uint8_t c : cards)
        if (IsCard(c)) sorted.push_back(c);
    SortBoard(v_, sorted, order);
    if (sorted == cards_ && sprites_.size() == sorted.size()) return;
    // Raised cards that are still held stay raised when only the order changed.
    std::vector<uint8_t> wasUp = getUpCards();
    std::vector<uint8_t> a = sorted, b = cards_;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    cards_ = std::move(sorted);
    if (a != b) wasUp.clear();
    rebuild();
    upCards(wasUp);
}

void K510CardListBoard::setCardStyle(int style)
{
    if (style == style_) return;
    style_ = style;
    rebuild();
}

void K510CardListBoard::rebuild()
{
    removeAllChildren();
    sprites_.clear();
    touches_.clear();
    up_.assign(cards_.size(), false);
    layout_ = LayoutBoard(v_, int(cards_.size()), kCardWidth);
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        const uint8_t c = cards_[i];
        auto s = frames_(frameOf(c));
        s->setName("Card" + std::to_string(i));
        s->setAnchorPoint({0.5f, 0.0f});
        if (v_.game != Game::QX510K && (c & 0x0F) != 0 && !IsJoker(c) &&
            ((c & 0x0F) == 5 || (c & 0x0F) == 10 || (c & 0x0F) == 13)) {
            auto mark = pictures_(Art510K::kPointMark);
            mark->setName("biaoshi");
            mark->setAnchorPoint({0, 0});
            s->addChild(mark.get(), 2);
        }
        if (friendCard_ && c == friendCard_) {
            auto mark = pictures_(Art510K::kFriendMark);
            mark->setName("JIPAI");
            mark->setTag(520);
            mark->setAnchorPoint({0.0f, 0.5f});
            mark->setPosition(0, kCardHeight / 2 - 20);
            s->addChild(mark.get(), 3);
        }
        if (touch_) {
            auto t = engine::ui::Widget::create();
            t->setName("Touch");
            t->setAnchorPoint({0, 0});
            t->setTouchEnabled(true);
            t->addClickEventListener([this, i](engine::Ref*) {
                if (!touchEnabled_ || i >= up_.size()) return;
                up_[i] = !up_[i];
                place(i);
                if (onChange_) onChange_();
            });
            s->addChild(t.get(), 5);
            touches_.push_back(t.get());
        }
        addChild(s.get(), int(i) + 1);
        sprites_.push_back(s.get());
    }
    for (std::size_t i = 0; i < sprites_.size(); ++i) place(i);
}

void K510CardListBoard::place(std::size_t i)
{
    if (i >= sprites_.size() || i >= layout_.spots.size()) return;
    const BoardSpot& p = layout_.spots[i];
    sprites_[i]->setPosition(p.x, p.y + (up_[i] ? p.raise : 0.0f));
    if (!touch_) return;
    // The next card of the same row covers all of this one but its left strip.
    const bool covered = i + 1 < layout_.spots.size() && layout_.spots[i + 1].y == p.y;
    touches_[i]->setContentSize({covered ? layout_.spacing : kCardWidth, kCardHeight});
}

void K510CardListBoard::upCards(const std::vector<uint8_t>& cards)
{
    std::vector<uint8_t> left = cards;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        auto it = std::find(left.begin(), left.end(), cards_[i]);
        up_[i] = it != left.end();
        if (up_[i]) left.erase(it);
        place(i);
    }
    if (onChange_) onChange_();
}

std::vector<uint8_t> K510CardListBoard::getUpCards() const
{
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < cards_.size() && i < up_.size(); ++i)
        if (up_[i]) out.push_back(cards_[i]);
    return out;
}

bool K510CardListBoard::hasUpCards() const { return std::find(up_.begin(), up_.end(), true) != up_.end(); }

void K510CardListBoard::showUserJiPai(uint8_t card)
{
    const uint8_t c = IsCard(card) ? card : 0;
    if (c == friendCard_) return;
    friendCard_ = c;
    const auto up = getUpCards();
    rebuild();
    upCards(up);
}

bool K510CardListBoard::IsHoldFriendCard(uint8_t card) const
{
    return IsCard(card) && std::find(cards_.begin(), cards_.end(), card) != cards_.end();
}

}  // namespace K510
