#pragma once

// The row of card sprites of the 510K family: the local hand, which the player raises cards of by
// tapping them, or a display row. One board serves the three tables; the variant decides the
// spacing, the rows and the card faces (510K: the style sheets with the point and wild faces;
// dagong: plain frames with a point badge).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/ImageView.h"
#include "games/510k/model/K510BoardOrder.h"
#include "games/510k/rules/K510Variant.h"

namespace K510 {

class K510CardListBoard : public engine::Node {
public:
    static constexpr float kCardWidth = 128.0f, kCardHeight = 172.0f;
    using FrameMaker = std::function<engine::RefPtr<engine::ui::ImageView>(const std::string& frame)>;
    using PictureMaker = std::function<engine::RefPtr<engine::ui::ImageView>(const std::string& file)>;

    K510CardListBoard(const Variant& v, bool touch, FrameMaker frames, PictureMaker pictures);

    // Shows these cards in the board's order; a card stays raised when the hand is unchanged.
    void setCards(const std::vector<uint8_t>& cards, BoardOrder order);
    const std::vector<uint8_t>& cards() const { return cards_; }
    // Raises exactly these cards (each byte once) and lowers the others.
    void upCards(const std::vector<uint8_t>& cards);
    void downCards() { upCards({}); }
    std::vector<uint8_t> getUpCards() const;
    bool hasUpCards() const;
    bool isUp(std::size_t i) const { return i < up_.size() && up_[i]; }

    // The part of each card a finger touches, in display order.
    const std::vector<engine::Node*>& touches() const { return touches_; }
    const std::vector<engine::Node*>& sprites() const { return sprites_; }

    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool touchEnabled() const { return touchEnabled_; }
    void setWildJoker(bool on) { wild_ = on; }
    void setCardStyle(int style);
    int cardStyle() const { return style_; }
    // Marks every sprite of this card as the called friend card (0: none).
    void showUserJiPai(uint8_t card);
    bool IsHoldFriendCard(uint8_t card) const;
    // Called whenever the set of raised cards may have changed.
    void setDianpaiCallBack(std::function<void()> fn) { onChange_ = std::move(fn); }

    const char* typeName() const override { return "K510CardListBoard"; }

private:
    void rebuild();
    void place(std::size_t i);
    std::string frameOf(uint8_t card) const;
    // The card under a point of the screen, -1 none.
    int cardAt(engine::Vec2 world) const;
    // Marks the cards from one index to another (-1: none) with the touched layer.
    void mark(int from, int to);

    const Variant& v_;
    bool touch_;
    FrameMaker frames_;
    PictureMaker pictures_;
    bool touchEnabled_ = true;
    bool wild_ = false;
    int style_ = 0;
    uint8_t friendCard_ = 0;
    std::vector<uint8_t> cards_;
    std::vector<bool> up_, marked_;
    int gestureStart_ = -1;
    std::vector<engine::Node*> sprites_, touches_;
    BoardLayout layout_;
    std::function<void()> onChange_;
};

// The boards by the names the tables give them.
using QX510KCardListBoard = K510CardListBoard;
using DGCardListBoard = K510CardListBoard;
using DG3RCardListBoard = K510CardListBoard;

}  // namespace K510
