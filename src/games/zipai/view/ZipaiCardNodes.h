#pragma once

// The zipai tables draw every card through these nodes, each over a card of a scene file:
// `BigCardNode` the middle card (a hand cell, the dragged card, a card flying into a weave),
// `BigBigCardNode` the large centre card (and the banker's extra card), `SmallCardNode` a card of a
// seat's weave or played-card columns. A node keeps which card and which skin it shows and reloads
// its pictures only when either changes, so a redraw of an unchanged table loads nothing.

#include <cstdint>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "games/zipai/logic/ZipaiCardRules.h"

namespace PaoHuZi {

using SkinOf = ZipaiCardRules::Skin (*)();

class BigCardNode : public engine::Node {
public:
    static constexpr const char* kFile = "GamePaoHuZi/big_card.csb";

    // Over a card of the table's scene file; its place there is the card's home point.
    static engine::RefPtr<BigCardNode> create(SkinOf skin, engine::Node* sceneNode, int column, int row);
    // A loose card of its own scene file at a point of this node.
    static engine::RefPtr<BigCardNode> create(SkinOf skin, engine::Vec2 point, int column = -1, int row = -1);
    BigCardNode(SkinOf skin, engine::Node* sceneNode, engine::Vec2 point, int column, int row);

    // A card shows its face; any other byte hides the card.
    void setCardValue(uint8_t card);
    uint8_t getCardValue() const { return card_; }
    int getColumn() const { return column_; }
    int getRow() const { return row_; }
    engine::Vec2 getoriginalPt() const { return home_; }
    engine::Node* getCsbNode() const { return csb_.get(); }
    engine::Node* getBGView() const { return front_; }
    int getcurChairPlayerId() const { return chair_; }
    void setcurChairPlayerId(int chair) { chair_ = chair; }

    void setCardPosition(engine::Vec2 point);
    engine::Vec2 getCardPosition() const;
    void resetCardPosition();
    // 255 normal, 100 the card being dragged.
    void setChickAction(int opacity);
    void runMyAction(engine::RefPtr<engine::Action> action);
    void setVisible(bool visible) override;
    bool isCardVisible() const;
    float getContentHeight() const;

    void updateSkinForeground();
    void updateSkinBackground();
    void updateSkinCardValue();
    void refreshSkin();

    const char* typeName() const override { return "BigCardNode"; }

private:
    SkinOf skin_;
    int chair_ = -1;
    engine::RefPtr<engine::Node> csb_;
    engine::Node* front_ = nullptr;
    engine::Node* back_ = nullptr;
    engine::Node* face_ = nullptr;
    uint8_t card_ = 0;
    engine::Vec2 home_;
    int column_;
    int row_;
    int32_t faceShown_ = -1;  // card and face skin the face picture shows
    int32_t frontShown_ = -1;
};

class BigBigCardNode : public engine::Node {
public:
    static constexpr const char* kFile = "GamePaoHuZi/big_big_card.csb";

    static engine::RefPtr<BigBigCardNode> create(SkinOf skin, uint8_t card);
    BigBigCardNode(SkinOf skin, uint8_t card);

    uint8_t getCardValue() const { return card_; }
    // Another card on the same node (the centre card shows the next card without a new node).
    void setCardValue(uint8_t card);
    int getcurChairPlayerId() const { return chair_; }
    void setcurChairPlayerId(int chair) { chair_ = chair; }
    // The highlight of a card of the local player, or of another's.
    void setChick(bool own);
    void setCardPosition(engine::Vec2 point);
    engine::Vec2 getCardPosition() const;
    void runMyAction(engine::RefPtr<engine::Action> action);
    void setColumnRow(int column, int row)
    {
        column_ = column;
        row_ = row;
    }
    int getColumn() const { return column_; }
    int getRow() const { return row_; }
    engine::Node* getCsbNode() const { return csb_.get(); }

    void updateSkinForeground();
    void updateSkinBackground();
    void updateSkinCardValue();
    void refreshSkin();

    const char* typeName() const override { return "BigBigCardNode"; }

private:
    SkinOf skin_;
    int chair_ = -1;
    engine::RefPtr<engine::Node> csb_;
    engine::Node* front_ = nullptr;
    engine::Node* faces_[2] = {nullptr, nullptr};
    engine::Node* back_ = nullptr;
    engine::Node* highlight_ = nullptr;
    uint8_t card_;
    int column_ = -1;
    int row_ = -1;
};

class SmallCardNode : public engine::Node {
public:
    static engine::RefPtr<SmallCardNode> create(SkinOf skin, engine::Node* sceneNode);
    SmallCardNode(SkinOf skin, engine::Node* sceneNode);

    // Cards 1-26 show their face; any other byte hides the card and its back.
    void setCardValue(uint8_t card);
    uint8_t getCardValue() const { return card_; }
    // Face down (the back over the face).
    void setBackBGVisible(bool on);
    // The mark of the card a weave was made with.
    void setCenterBGVisible(bool on);
    bool backShown() const { return back_ && back_->isVisible(); }
    bool centreShown() const { return centre_ && centre_->isVisible(); }
    engine::Node* getcsbNode() const { return csb_.get(); }
    engine::Vec2 getcsbNodePt() const;
    void setVisible(bool visible) override;

    void updateSkinForeground();
    void updateSkinBackground();
    // A face keeps its picture until the next card.
    void updateSkinCardValue() {}
    void refreshSkin();

    const char* typeName() const override { return "SmallCardNode"; }

private:
    SkinOf skin_;
    engine::RefPtr<engine::Node> csb_;
    engine::Node* front_ = nullptr;
    engine::Node* back_ = nullptr;
    engine::Node* face_ = nullptr;
    engine::Node* centre_ = nullptr;
    uint8_t card_ = 0;
    int32_t faceShown_ = -1;
    int32_t frontShown_ = -1;
    int32_t backShownSkin_ = -1;
};

}  // namespace PaoHuZi

namespace DayeZipai {
using DayeZipaiBigCardNode = PaoHuZi::BigCardNode;
using DayeZiPaiBigBigCardNode = PaoHuZi::BigBigCardNode;
using DayeZipaiSmallCardNode = PaoHuZi::SmallCardNode;
}  // namespace DayeZipai
