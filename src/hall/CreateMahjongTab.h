#pragma once

// The mahjong tab of the room-creation panel: Huangshi (facai or hongzhong, 2-4 seats), Yangxin
// (258 or luan) and Daye (two rule sets), each with its option boxes, the cost it shows and the rule
// word its reader makes of the ticked boxes. The game-type index is the tab's: which variant and
// seat count the create record names.

#include <array>
#include <functional>

#include "hall/CreateRules.h"
#include "hall/CreateWiring.h"

namespace hall {

class CreateMahjongTab {
public:
    // setCost(unit, seats): the panel's cost label for the game shown.
    CreateMahjongTab(CreateWiring& wiring, std::function<void(int unit, int seats)> setCost)
        : w_(wiring), setCost_(std::move(setCost))
    {
    }

    // Wires the tab's layout once; later calls do nothing.
    void build(engine::Node* tab);
    bool built() const { return built_; }
    // The game button pressed (its tag: 0 Huangshi, 1 Yangxin, 2 Daye).
    void OnBtnMajiangItems(engine::Node* sender);
    // Re-reads the game type and cost of game `tag`.
    void setMajiangGuize(int tag);
    void showCurrent() { setMajiangGuize(game_); }

    int gameTypeIndex() const { return typeIndex_; }
    // The rule word, rounds and option of the shown game; roundIndex is the panel's current one.
    // False in `known` for a game-type index without a reader.
    RuleRead read(int roundIndex, bool* known) const;

private:
    using Numbered = CreateWiring::Numbered;

    void initHuangshi();
    void initDaye();
    void initYangxin();
    void chooseHuangshiVariant(int variant);
    void chooseHuangshiPlayers(int tag);
    void showEightOrZeroCanHu(bool show);
    void showThreeSeatBox();
    void setYangxinQueMen(bool show);
    void checkHuangshiCost();
    void checkDayeCost();
    void setYangxinCost();
    void setHongzhongPointTexts(int box);
    void setDayePointTexts(int box);
    RuleRead readHuangshi(int roundIndex) const;
    RuleRead readDaye(int roundIndex) const;
    RuleRead readYangxin(int roundIndex) const;

    CreateWiring& w_;
    std::function<void(int, int)> setCost_;
    bool built_ = false;
    std::array<engine::ui::Button*, 3> buttons_{};
    std::array<engine::Node*, 3> layouts_{};  // huangshi, yangxin, daye
    Numbered hsFacai_, hsHongzhong_, hsTail_, hsTop_;
    Numbered dyPanels_[2];
    engine::Node* yx258_ = nullptr;
    engine::Node* yxLuan_ = nullptr;
    engine::Node* yxTail_ = nullptr;
    int game_ = 0;       // 0 Huangshi, 1 Yangxin, 2 Daye
    int hsVariant_ = 0;  // 0 facai, 1 hongzhong
    int dyType_ = 0;
    bool yxLuan_on_ = false;
    int typeIndex_ = 0;
};

}  // namespace hall
