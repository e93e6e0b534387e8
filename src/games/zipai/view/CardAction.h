#pragma once

// A new weave of the local player shown for a moment in the middle of the table: five panels of four
// middle cards ("GamePaoHuZi/fourCardNode.csb"), a panel for each weave the record made. The faces
// follow the table's own card skin.

#include <array>
#include <cstdint>

#include "engine/core/Node.h"
#include "games/zipai/logic/ZipaiCardRules.h"

namespace PaoHuZi {

class CardAction : public engine::Node {
public:
    static constexpr const char* kFile = "GamePaoHuZi/fourCardNode.csb";
    static constexpr int kPanels = 5;
    static constexpr int kPlaces = 4;
    using SkinOf = ZipaiCardRules::Skin (*)();

    static engine::RefPtr<CardAction> create(SkinOf skin);
    explicit CardAction(SkinOf skin);

    // Ignored outside panels 0-4 and places 0-3.
    void setCardValue(int panel, int place, uint8_t card);
    uint8_t cardValue(int panel, int place) const;
    void resetCardValue();
    void refreshSkin();
    void runMyAction(engine::RefPtr<engine::Action> action);
    engine::Node* card(int panel, int place) const;

    const char* typeName() const override { return "CardAction"; }

private:
    void loadCard(int panel, int place);

    SkinOf skin_;
    engine::RefPtr<engine::Node> csb_;
    std::array<std::array<engine::Node*, kPlaces>, kPanels> cards_{};
    std::array<std::array<uint8_t, kPlaces>, kPanels> values_{};
};

}  // namespace PaoHuZi

namespace DayeZipai {
using DayeZipaiCardAction = PaoHuZi::CardAction;
}  // namespace DayeZipai
