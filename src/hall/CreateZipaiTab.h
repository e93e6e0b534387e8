#pragma once

// The zipai tab of the room-creation panel: Huangshi zipai and Daye zipai, one layout each with the
// same seven options; the shown layout's boxes make the rule word.

#include <functional>

#include "hall/CreateWiring.h"
#include "hall/PokerRules.h"

namespace hall {

class CreateZipaiTab {
public:
    CreateZipaiTab(CreateWiring& wiring, std::function<void(int unit, int seats)> setCost)
        : w_(wiring), setCost_(std::move(setCost))
    {
    }

    void build(engine::Node* tab);
    bool built() const { return layouts_[0] && layouts_[1]; }
    void choose(bool daye);
    void showCurrent() { choose(daye_); }
    bool dayeShown() const { return !(layouts_[0] && layouts_[0]->isVisible()); }
    int kind() const { return dayeShown() ? 417 : 415; }
    RuleRead read(int roundIndex) const;

private:
    using Numbered = CreateWiring::Numbered;
    void initLayout(int i);
    // Only the shown layout's label counts.
    void refreshCost(int i);

    CreateWiring& w_;
    std::function<void(int, int)> setCost_;
    engine::Node* layouts_[2] = {nullptr, nullptr};
    Numbered panels_[2];
    engine::ui::Button* buttons_[2] = {nullptr, nullptr};
    bool daye_ = false;
};

}  // namespace hall
