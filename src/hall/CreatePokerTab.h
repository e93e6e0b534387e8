#pragma once

// The poker-family tab of the room-creation panel: 510K, dagong, gandengyan, doudizhu and
// paodekuai, one layout each. Their options are shown but not read yet: the tab creates the
// shortest room of the chosen game, the one its cost label shows.

#include <array>
#include <functional>

#include "hall/CreateWiring.h"

namespace hall {

class CreatePokerTab {
public:
    CreatePokerTab(CreateWiring& wiring, std::function<void(int unit, int seats)> setCost)
        : w_(wiring), setCost_(std::move(setCost))
    {
    }

    void build(engine::Node* tab);
    bool built() const { return built_; }
    // Game 1 to 5 in the list's order.
    void choose(int index);
    void showCurrent() { choose(game_); }
    int kind() const;

private:
    CreateWiring& w_;
    std::function<void(int, int)> setCost_;
    bool built_ = false;
    std::array<engine::ui::Button*, 6> buttons_{};  // [1..5]
    std::array<engine::Node*, 6> layouts_{};
    int game_ = 1;
};

}  // namespace hall
