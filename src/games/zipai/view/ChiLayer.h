#pragma once

// One cell of a chi strip ("GamePaoHuZi/three_card.csb"): the three cards of one way to eat, or of
// one bi row, with a check mark; a click marks it and tells the table.

#include <cstdint>
#include <functional>

#include "engine/core/Node.h"
#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/protocol/PaoHuZiProtocol.h"

namespace PaoHuZi {

class ChiLayer : public engine::Node {
public:
    static constexpr const char* kFile = "GamePaoHuZi/three_card.csb";
    using SkinOf = ZipaiCardRules::Skin (*)();

    // kind: the chi kind the cell stands for; stage 0 the chi, 1 and 2 the bi rows.
    static engine::RefPtr<ChiLayer> create(const ChiRow& row, uint8_t kind, int stage, SkinOf skin);
    ChiLayer(const ChiRow& row, uint8_t kind, int stage, SkinOf skin);

    void setCallback(std::function<void()> callback) { callback_ = std::move(callback); }
    bool isChick() const;
    void setChickState(bool on);
    uint8_t kind() const { return kind_; }
    int stage() const { return stage_; }
    // The click area.
    engine::Node* clickArea() const { return panel_; }
    void refreshSkin();

    const char* typeName() const override { return "ChiLayer"; }

private:
    void onCardChick();

    ChiRow row_;
    uint8_t kind_;
    int stage_;
    SkinOf skin_;
    engine::RefPtr<engine::Node> csb_;
    engine::Node* panel_ = nullptr;
    std::function<void()> callback_;
};

}  // namespace PaoHuZi

namespace DayeZipai {
using DayeZipaiChiLayer = PaoHuZi::ChiLayer;
}  // namespace DayeZipai
