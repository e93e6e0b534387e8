/*
 * Draws a list of cards as a row of sprites and lets the player raise them by tap or slide.
 * setCards filters and sorts the bytes, and rebuild then makes one sprite per card, so cards_,
 * up_, marked_, sprites_ and, on a touch board, touches_ share one index. Touches change up_ and
 * marked_; place moves a sprite to match and mark adds or drops the touched layer. rebuild lowers
 * all cards, so a caller that wants to keep the raised ones reads getUpCards first and hands the
 * list to upCards afterwards.
 */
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

// Outside the 510K table the face is the plain frame, whatever the style. At that table a joker
// gets the special frame while wild_ is on, and other cards get it by hasSpecialFace. The frame is
// chosen when a sprite is made, so a new wild_ value shows after the next rebuild.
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
    // Both hands are compared as sorted copies, so {3, 5, 5} against {5, 3, 5} is the same hand,
    // while {3, 5} is another one and drops all cards. getUpCards has to run before cards_ is
    // replaced, because it pairs up_ with cards_ by index.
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
    // sprites_ and touches_ hold plain pointers to the children removed here, so they are cleared
    // along with them. A slide in progress is forgotten too, since its start index may now stand
    // for another card.
    removeAllChildren();
    sprites_.clear();
    touches_.clear();
    up_.assign(cards_.size(), false);
    marked_.assign(cards_.size(), false);
    gestureStart_ = -1;
    layout_ = LayoutBoard(v_, int(cards_.size()), kCardWidth);
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        const uint8_t c = cards_[i];
        auto s = frames_(frameOf(c));
        s->setName("Card" + std::to_string(i));
        s->setAnchorPoint({0.5f, 0.0f});
        // The low four bits are the rank: 0x15 gives 5 and 0x1D gives 13. Ranks 5, 10 and 13 get
        // the badge.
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
            // A tap toggles its card; a slide marks every card it crosses, and the release toggles them.
            t->addTouchEventListener([this, i, w = t.get()](engine::Ref*, engine::ui::Widget::TouchEventType e) {
                using E = engine::ui::Widget::TouchEventType;
                if (!touchEnabled_ || i >= up_.size()) return;
                if (e == E::Began) {
                    gestureStart_ = int(i);
                    mark(int(i), int(i));
                } else if (e == E::Moved && gestureStart_ >= 0) {
                    const int at = cardAt(w->getTouchMovePosition());
                    if (at >= 0) mark(gestureStart_, at);
                } else if ((e == E::Ended || e == E::Canceled) && gestureStart_ >= 0) {
                    // A release off the card the slide began on ends the slide as well.
                    const auto marked = marked_;
                    // mark(-1, -1) empties marked_, so the cards are toggled from the copy. A
                    // slide from card 2 to card 4 flips 2, 3 and 4: raised ones drop and lowered
                    // ones rise.
                    mark(-1, -1);
                    gestureStart_ = -1;
                    for (std::size_t k = 0; k < marked.size() && k < up_.size(); ++k)
                        if (marked[k]) {
                            up_[k] = !up_[k];
                            place(k);
                        }
                    if (onChange_) onChange_();
                }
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

int K510CardListBoard::cardAt(engine::Vec2 world) const
{
    // In the board's own space its scale does not matter, so the plain 128 by 172 applies. A
    // sprite's position is the middle of its bottom edge: at x 200 it spans 136 to 264. Raised
    // cards are found where they are drawn.
    const engine::Vec2 p = convertToNodeSpace(world);
    // The topmost card under the point: the later cards lie over the earlier ones.
    for (int i = int(sprites_.size()) - 1; i >= 0; --i) {
        const engine::Vec2 c = sprites_[std::size_t(i)]->getPosition();
        if (p.x >= c.x - kCardWidth / 2 && p.x <= c.x + kCardWidth / 2 && p.y >= c.y && p.y <= c.y + kCardHeight) return i;
    }
    return -1;
}

void K510CardListBoard::mark(int from, int to)
{
    // The marks start empty on each call, so a slide begun at card 2 that comes back from 5 to 3
    // leaves 2 and 3 marked. Tag 100 finds the layer again, so no card gets a second one.
    marked_.assign(sprites_.size(), false);
    if (from >= 0 && to >= 0)
        for (int k = std::min(from, to); k <= std::max(from, to) && k < int(marked_.size()); ++k) marked_[std::size_t(k)] = true;
    for (std::size_t k = 0; k < sprites_.size(); ++k) {
        Node* layer = nullptr;
        for (Node* c : sprites_[k]->getChildren())
            if (c->getTag() == 100) layer = c;
        if (marked_[k] && !layer) {
            auto m = pictures_(Art510K::kTouchedMark);
            m->setTag(100);
            m->setName("Image_touched");
            m->setAnchorPoint({0, 0});
            sprites_[k]->addChild(m.get(), 1);
        } else if (!marked_[k] && layer) {
            layer->removeFromParent();
        }
    }
}

void K510CardListBoard::upCards(const std::vector<uint8_t>& cards)
{
    // A match is used up, so of two equal cards on the board one byte in the list raises the first
    // and two raise both. Bytes the board does not hold are ignored.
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
    // A byte that is not a card counts as 0, no friend card. The mark is added when a sprite is
    // made, hence the rebuild, with the raised cards read before it and raised again after.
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
