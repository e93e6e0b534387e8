/*
 * Runs six poker option layouts that share one set of helpers: build() finds each layout's
 * numbered boxes and wires them, and choose() shows one layout and its cost. Box handlers recolour
 * the labels and refresh the cost only if their game is on view, because all six are wired while
 * one is current. Cost, seats, help page and rule are worked out from the ticked boxes on demand,
 * with dagong's player choice as an extra input. game_ is the index into every per-game array.
 */
#include "hall/CreatePokerTab.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "hall/HallLinks.h"

using engine::Node;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Text;

namespace hall {

namespace {
// How many numbered boxes each layout has, by game index. An init method must not use a number
// above its entry: niuniu, at index 0, goes up to 20.
constexpr int kBoxes[6] = {20, 14, 13, 9, 11, 15};
}  // namespace

void CreatePokerTab::build(Node* tab)
{
    if (built_) return;
    built_ = true;
    Node* all = at<Node>(tab, "Panel_All");
    auto* list = at<engine::ui::ListView>(all, "Panel_4/ListView_item");
    if (list) list->setScrollBarEnabled(false);
    for (int i = 0; i <= 5; ++i) {
        buttons_[size_t(i)] = list ? engine::SceneLookups::descendant<Button>(list, "Button_" + std::to_string(i + 1)) : nullptr;
        layouts_[size_t(i)] = at<Node>(all, "nn_layout_" + std::to_string(i));
        panels_[size_t(i)] = CreateWiring::numbered(at<Node>(layouts_[size_t(i)], "Panel_1"), kBoxes[i]);
        if (buttons_[size_t(i)]) buttons_[size_t(i)]->setTag(i);
        w_.wireButton(buttons_[size_t(i)], [this, i] { choose(i); });
        w_.wireButton(at<Button>(layouts_[size_t(i)], "Button_guizi"), [this, i] {
            // The id is worked out at the press, so dagong's help follows the player count chosen
            // at that moment.
            if (auto& f = hallLinks().showHelp) f(pokerHelpId(i, dagongThreePlayers()));
        });
    }
    init510K();
    initDagong();
    initGandengyan();
    initDoudizhu();
    initPaodekuai();
    initNiuniu();
    // Only the index is set here. Button states and visible layouts change in choose(), which
    // showCurrent() calls for this game.
    game_ = 1;
    // Applies the stored switch to the button just found, so an offer made before build() still
    // counts.
    offerNiuniu(niuniuOffered_);
}

void CreatePokerTab::offerNiuniu(bool offered)
{
    niuniuOffered_ = offered;
    // The niuniu button is the list's last, so hiding it leaves no gap between the others.
    show(buttons_[kNiuniu], offered);
    // The flag is already off here, so choose() would refuse niuniu; 510K is picked to replace it.
    // Another current game is left as it is.
    if (!offered && game_ == kNiuniu) choose(k510K);
}

void CreatePokerTab::recolour(int game)
{
    const Numbered& n = panels_[size_t(game)];
    CreateWiring::colourTexts(n.box, n.text);
}

void CreatePokerTab::refreshCost()
{
    // The seat count depends on dagong's player boxes, so a change there needs this call just as a
    // change of option does.
    setCost_(pokerCostUnit(game_, selection(game_)), pokerSeats(game_, dagongThreePlayers()));
}

void CreatePokerTab::init510K()
{
    // The handlers keep this reference after the method returns, which works because it names a
    // member array element and not a local.
    Numbered& n = panels_[k510K];
    auto changed = [this] { recolour(k510K); };
    auto cost = [this](int) {
        recolour(k510K);
        if (game_ == k510K) refreshCost();
    };
    // Box 13 (wild jokers) goes with box 1's rules only, and neither choice keeps it.
    w_.radio(CreateWiring::pick(n, {1, 2}), CreateWiring::pickText(n, {1, 2}), [this, &n](int tag) {
        // Tag 0 is box 1. Box 13 is unticked on either choice, so going from box 1 to box 2 and
        // back shows it empty.
        show(n.box[13], tag == 0);
        show(n.text[13], tag == 0);
        if (n.box[13]) n.box[13]->setSelected(false);
        recolour(k510K);
    });
    // Of this layout's groups only this one refreshes the cost. If the cost came to depend on
    // another group, that group would need the same handler.
    w_.radio(CreateWiring::pick(n, {3, 4, 5}), CreateWiring::pickText(n, {3, 4, 5}), cost);
    w_.radio(CreateWiring::pick(n, {6, 7, 8}), CreateWiring::pickText(n, {6, 7, 8}));
    w_.radio(CreateWiring::pick(n, {9, 10}), CreateWiring::pickText(n, {9, 10}));
    for (int k : {11, 12, 13, 14}) w_.toggle(n.box[size_t(k)], n.text[size_t(k)], changed);
}

void CreatePokerTab::initDagong()
{
    Numbered& n = panels_[kDagong];
    auto changed = [this] { recolour(kDagong); };
    auto cost = [this](int) {
        recolour(kDagong);
        if (game_ == kDagong) refreshCost();
    };
    w_.radio(CreateWiring::pick(n, {1, 2}), CreateWiring::pickText(n, {1, 2}));
    w_.radio(CreateWiring::pick(n, {3, 4, 5}), CreateWiring::pickText(n, {3, 4, 5}), cost);
    w_.radio(CreateWiring::pick(n, {6, 7, 8}), CreateWiring::pickText(n, {6, 7, 8}));
    w_.radio(CreateWiring::pick(n, {9, 10}), CreateWiring::pickText(n, {9, 10}));
    for (int k : {11, 12, 13}) w_.toggle(n.box[size_t(k)], n.text[size_t(k)], changed);

    dagongTail_ = at<Node>(layouts_[kDagong], "Panel_tail");
    // dagongThreePlayers() requires a visible tail panel, so a hidden one would always count as
    // four players.
    show(dagongTail_, true);
    dagongFour_ = at<CheckBox>(dagongTail_, "CheckBox_1");
    dagongThree_ = at<CheckBox>(dagongTail_, "CheckBox_2");
    // The tags 13 and 14 only tell the handler below which player box was chosen; they are not box
    // numbers of Panel_1.
    if (dagongFour_) dagongFour_->setTag(13);
    if (dagongThree_) dagongThree_->setTag(14);
    // Four players when the tab is built, whatever the file selects.
    if (dagongFour_) dagongFour_->setSelected(true);
    if (dagongThree_) dagongThree_->setSelected(false);
    w_.radio({dagongFour_, dagongThree_}, {at<Text>(dagongTail_, "Text_1"), at<Text>(dagongTail_, "Text_2")},
             [this](int tag) { chooseDagongPlayers(tag == 14); });
}

void CreatePokerTab::chooseDagongPlayers(bool three)
{
    // Option 13 is offered to three players only. The cost is refreshed as well because the seat
    // count has changed.
    const Numbered& n = panels_[kDagong];
    show(n.box[13], three);
    show(n.text[13], three);
    recolour(kDagong);
    if (game_ == kDagong) refreshCost();
}

bool CreatePokerTab::dagongThreePlayers() const
{
    // The null tests matter during build(): 510K is wired before dagong, and a cost refresh there
    // asks this while dagongTail_ is still null. The answer is then false.
    return dagongTail_ && dagongTail_->isVisible() && dagongThree_ && dagongThree_->isVisible() &&
           dagongThree_->isSelected();
}

void CreatePokerTab::initGandengyan()
{
    Numbered& n = panels_[kGandengyan];
    auto changed = [this] { recolour(kGandengyan); };
    w_.radio(CreateWiring::pick(n, {1, 2}), CreateWiring::pickText(n, {1, 2}), [this](int) {
        recolour(kGandengyan);
        if (game_ == kGandengyan) refreshCost();
    });
    w_.radio(CreateWiring::pick(n, {3, 4, 5}), CreateWiring::pickText(n, {3, 4, 5}));
    w_.radio(CreateWiring::pick(n, {6, 7}), CreateWiring::pickText(n, {6, 7}));
    for (int k : {8, 9}) w_.toggle(n.box[size_t(k)], n.text[size_t(k)], changed);
}

void CreatePokerTab::initDoudizhu()
{
    Numbered& n = panels_[kDoudizhu];
    auto changed = [this] { recolour(kDoudizhu); };
    w_.radio(CreateWiring::pick(n, {1, 2}), CreateWiring::pickText(n, {1, 2}), [this](int) {
        recolour(kDoudizhu);
        if (game_ == kDoudizhu) refreshCost();
    });
    // Hard bombs (box 4) need the wild card (box 3): each keeps the other in step.
    w_.toggle(n.box[3], n.text[3], [this, &n] {
        if (n.box[3] && !n.box[3]->isSelected() && n.box[4]) n.box[4]->setSelected(false);
        recolour(kDoudizhu);
    });
    w_.toggle(n.box[4], n.text[4], [this, &n] {
        if (n.box[4] && n.box[4]->isSelected() && n.box[3]) n.box[3]->setSelected(true);
        recolour(kDoudizhu);
    });
    w_.radio(CreateWiring::pick(n, {5, 6, 7}), CreateWiring::pickText(n, {5, 6, 7}));
    w_.radio(CreateWiring::pick(n, {8, 9}), CreateWiring::pickText(n, {8, 9}));
    for (int k : {10, 11}) w_.toggle(n.box[size_t(k)], n.text[size_t(k)], changed);
}

void CreatePokerTab::initPaodekuai()
{
    Numbered& n = panels_[kPaodekuai];
    // Every change refreshes the cost.
    auto changed = [this] {
        recolour(kPaodekuai);
        if (game_ == kPaodekuai) refreshCost();
    };
    // Adapts the shared handler to the radio form, which passes a tag. It holds its own copy of
    // changed, so it stays usable after this method returns.
    auto chosen = [changed](int) { changed(); };
    w_.radio(CreateWiring::pick(n, {1, 2}), CreateWiring::pickText(n, {1, 2}), chosen);
    w_.radio(CreateWiring::pick(n, {3, 4}), CreateWiring::pickText(n, {3, 4}), chosen);
    // Box 15 is an independent option like 5 and 6, although its number follows the radio pairs.
    for (int k : {5, 6, 15}) w_.toggle(n.box[size_t(k)], n.text[size_t(k)], changed);
    w_.radio(CreateWiring::pick(n, {7, 8}), CreateWiring::pickText(n, {7, 8}), chosen);
    w_.radio(CreateWiring::pick(n, {9, 10}), CreateWiring::pickText(n, {9, 10}), chosen);
    w_.radio(CreateWiring::pick(n, {11, 12}), CreateWiring::pickText(n, {11, 12}), chosen);
    w_.radio(CreateWiring::pick(n, {13, 14}), CreateWiring::pickText(n, {13, 14}), chosen);
}

void CreatePokerTab::initNiuniu()
{
    Numbered& n = panels_[kNiuniu];
    auto changed = [this] { recolour(kNiuniu); };
    auto chosen = [changed](int) { changed(); };
    w_.radio(CreateWiring::pick(n, {1, 2}), CreateWiring::pickText(n, {1, 2}), [this](int) {
        recolour(kNiuniu);
        if (game_ == kNiuniu) refreshCost();
    });
    w_.radio(CreateWiring::pick(n, {3, 4, 5, 6}), CreateWiring::pickText(n, {3, 4, 5, 6}), chosen);
    w_.radio(CreateWiring::pick(n, {7, 8}), CreateWiring::pickText(n, {7, 8}), chosen);
    w_.radio(CreateWiring::pick(n, {9, 10}), CreateWiring::pickText(n, {9, 10}), chosen);
    w_.radio(CreateWiring::pick(n, {11, 12}), CreateWiring::pickText(n, {11, 12}), chosen);
    // Boxes 13 to 20 are independent switches; the groups above allow one choice each.
    for (int k = 13; k <= 20; ++k) w_.toggle(n.box[size_t(k)], n.text[size_t(k)], changed);
}

void CreatePokerTab::choose(int index)
{
    // A refused index changes nothing, so the current game stays on view.
    if (index < 0 || index > 5 || (index == kNiuniu && !niuniuOffered_)) return;
    game_ = index;
    for (int i = 0; i <= 5; ++i) {
        enable(buttons_[size_t(i)], i != index);
        show(layouts_[size_t(i)], i == index);
    }
    // Must follow the assignment to game_, which decides whose boxes are priced.
    refreshCost();
}

RuleRead CreatePokerTab::read(int roundIndex) const
{
    // Reads the boxes at the time of the call, so no separate copy of the choices has to be kept
    // in step.
    return readPokerGame(game_, selection(game_), dagongThreePlayers(), roundIndex);
}

}  // namespace hall
