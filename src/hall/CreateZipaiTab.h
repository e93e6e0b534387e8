#pragma once

// The zipai tab of the room-creation panel: Huangshi zipai and Daye zipai, one layout each. Their
// options are shown but not read yet: the tab creates the chosen game's room with an empty rule
// word.

#include <functional>

#include "hall/CreateWiring.h"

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
    int kind() const { return daye_ ? 417 : 415; }

private:
    CreateWiring& w_;
    std::function<void(int, int)> setCost_;
    engine::Node* layouts_[2] = {nullptr, nullptr};
    engine::ui::Button* buttons_[2] = {nullptr, nullptr};
    bool daye_ = false;
};

}  // namespace hall
