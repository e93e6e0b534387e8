#pragma once

// What every poker table on screen shares: card pictures from the family's sheet, the local hand row
// (a tap raises or lowers a card, a hint raises its cards), rows of played cards, and the lookups of
// buttons on show. A family's scene derives from it and renders its own table model.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ImageView.h"
#include "framework/scene/GameBase.h"
#include "games/poker/art/PokerCardArt.h"

class TestGameScene : public GameBase {
public:
    static constexpr float kRaise = 30.0f;       // a chosen hand card stands this much higher
    static constexpr float kHandWidth = 1180.0f;  // the widest the hand row may get
    static constexpr float kHandStep = 56.0f;
    static constexpr float kRowStep = 30.0f;      // played cards overlap this much
    static constexpr float kCardWidth = 128.0f, kCardHeight = 172.0f;  // a hand card

    TestGameScene(uint32_t soundFamily, uint32_t optionWord, const PokerArt::CardSheet& sheet);

    // The hand row's cards in hand order, the part of each a finger touches, and which are raised.
    const std::vector<engine::Node*>& handCards() const { return handNodes_; }
    const std::vector<engine::Node*>& handTouches() const { return touchNodes_; }
    std::vector<uint8_t> selectedCards() const;
    bool isSelected(std::size_t index) const { return index < selected_.size() && selected_[index]; }
    // Raises exactly these cards (each byte once), lowering the rest.
    void selectCards(const std::vector<uint8_t>& cards);
    void clearSelection();

    // The named widget below root when it and every ancestor is on show, else null.
    static engine::Node* shownNode(engine::Node* root, const std::string& name);

    // Pictures and card frames the tables asked for that do not exist (counted over the program).
    static int missingPictures();
    static void resetMissingPictures();

protected:
    // A picture by file; a missing one is counted and logged and the widget stays empty.
    static engine::RefPtr<engine::ui::ImageView> picture(const std::string& name);
    engine::RefPtr<engine::ui::ImageView> card(uint8_t card, PokerArt::CardSize size) const;
    // A frame of the family's card sheets by name (a card back, say).
    engine::RefPtr<engine::ui::ImageView> sheetFrame(const std::string& frame) const;

    // Lays the hand out in row, centred on it; cards keep their raise when the hand is unchanged.
    void drawHand(engine::Node* row, const std::vector<uint8_t>& hand);
    // A row of small cards; anchor 0 starts at the node, 0.5 centres, 1 ends at it.
    void drawRow(engine::Node* row, const std::vector<uint8_t>& cards, float anchor, float step = kRowStep) const;

    static void putText(engine::Node* parent, const char* name, const std::string& value);
    static void show(engine::Node* parent, const char* name, bool on);
    static void onClick(engine::Node* parent, const char* name, std::function<void()> fn);

    // How far apart the hand row's cards stand at most (kHandStep unless a table wants more room).
    void setHandStep(float step) { handStep_ = step; }

    // Called after a tap changed the selection.
    virtual void onSelectionChanged() {}
    // Whether a tap may raise this lowered card (a table that raises at most so many says no).
    virtual bool mayRaise(std::size_t index) const
    {
        (void)index;
        return true;
    }

private:
    void placeHandCard(std::size_t index);

    const PokerArt::CardSheet& sheet_;
    float handStep_ = kHandStep;
    std::vector<uint8_t> handDrawn_;
    std::vector<engine::Node*> handNodes_;
    std::vector<engine::Node*> touchNodes_;
    std::vector<bool> selected_;
};
