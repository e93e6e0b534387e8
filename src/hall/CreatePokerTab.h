#pragma once

// The poker-family tab of the room-creation panel: 510K, dagong (four or three players),
// gandengyan, doudizhu, paodekuai and, while the hall offers it, niuniu; one option layout each, the
// cost each shows and the rule word its reader makes of the ticked boxes.

#include <array>
#include <functional>

#include "hall/CreateWiring.h"
#include "hall/PokerRules.h"

namespace hall {

class CreatePokerTab {
public:
    CreatePokerTab(CreateWiring& wiring, std::function<void(int unit, int seats)> setCost)
        : w_(wiring), setCost_(std::move(setCost))
    {
    }

    void build(engine::Node* tab);
    bool built() const { return built_; }
    // Game 0 (niuniu, when offered) or 1 to 5.
    void choose(int index);
    // The hall's niuniu switch: its list button shows only while it is on; a niuniu choice made
    // before it went off falls back to 510K.
    void offerNiuniu(bool offered);
    bool niuniuOffered() const { return niuniuOffered_; }
    void showCurrent() { choose(game_); }
    int game() const { return game_; }
    // Dagong's three-player form counts when its players panel and box are shown and the box ticked.
    bool dagongThreePlayers() const;
    int kind() const { return pokerKind(game_, dagongThreePlayers()); }
    // The shown game's rule word, rounds and option byte; roundIndex is the panel's current one.
    RuleRead read(int roundIndex) const;
    // Refreshes the cost label of the shown game.
    void refreshCost();

private:
    using Numbered = CreateWiring::Numbered;

    void init510K();
    void initDagong();
    void initGandengyan();
    void initDoudizhu();
    void initPaodekuai();
    void initNiuniu();
    void chooseDagongPlayers(bool three);
    // Every text of a layout takes its box's colour.
    void recolour(int game);
    Selection selection(int game) const { return CreateWiring::selectionOf(panels_[size_t(game)].panel); }

    CreateWiring& w_;
    std::function<void(int, int)> setCost_;
    bool built_ = false;
    std::array<engine::ui::Button*, 6> buttons_{};  // [0..5], 0 niuniu
    std::array<engine::Node*, 6> layouts_{};
    std::array<Numbered, 6> panels_{};
    engine::Node* dagongTail_ = nullptr;
    engine::ui::CheckBox* dagongFour_ = nullptr;
    engine::ui::CheckBox* dagongThree_ = nullptr;
    int game_ = 1;
    bool niuniuOffered_ = false;
};

}  // namespace hall
