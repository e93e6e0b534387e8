/*
 * Runs two layouts side by side, index 0 for paohuzi and 1 for dayezipai, of which choose() shows
 * one. build() finds and wires the widgets and can be called again, since what was already found
 * is left alone. From then on the visible layout decides which cost is reported and which boxes
 * read() turns into a rule.
 */
#include "hall/CreateZipaiTab.h"

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "hall/HallLinks.h"

using engine::Node;
using engine::ui::Button;

namespace hall {

void CreateZipaiTab::build(Node* tab)
{
    auto* list = at<engine::ui::ListView>(tab, "Panel_zipai/Panel_zipai_btns/ListView_item");
    if (list) list->setScrollBarEnabled(false);
    if (!buttons_[0] && list) {
        buttons_[0] = engine::SceneLookups::descendant<Button>(list, "Button_paohuzi");
        buttons_[1] = engine::SceneLookups::descendant<Button>(list, "Button_dayezipai");
        w_.wireButton(buttons_[0], [this] { choose(false); });
        w_.wireButton(buttons_[1], [this] { choose(true); });
    }
    const char* names[2] = {"Panel_zipai/paohuzi_layout", "Panel_zipai/dayezipai_layout"};
    for (int i = 0; i < 2; ++i) {
        // A layout that wasn't found is tried again at the next build(); until then its panel
        // holds only nulls, which the wiring ignores.
        if (layouts_[i]) continue;
        layouts_[i] = at<Node>(tab, names[i]);
        initLayout(i);
    }
}

void CreateZipaiTab::initLayout(int i)
{
    Numbered& n = panels_[i];
    // The panel must be stored before radio() runs, because radio() may call refreshCost() at once
    // and that reads panels_[i].
    n = CreateWiring::numbered(at<Node>(layouts_[i], "Panel_guize"), 7);
    w_.radio(CreateWiring::pick(n, {1, 2, 3}), CreateWiring::pickText(n, {1, 2, 3}), [this, i](int) { refreshCost(i); });
    w_.radio(CreateWiring::pick(n, {4, 5, 6}), CreateWiring::pickText(n, {4, 5, 6}));
    w_.toggle(n.box[7], n.text[7]);
    w_.wireButton(at<Button>(layouts_[i], "Panel_guize/Button_guize"), [i] {
        // The link is looked up at press time, so it may be set after wiring. Help pages are 200
        // and 201.
        if (auto& f = hallLinks().showHelp) f(200 + i);
    });
}

void CreateZipaiTab::refreshCost(int i)
{
    if (!layouts_[i] || !layouts_[i]->isVisible()) return;
    setCost_(zipaiCostUnit(CreateWiring::selectionOf(panels_[i].panel)), 3);
}

void CreateZipaiTab::choose(bool daye)
{
    daye_ = daye;
    show(layouts_[0], !daye);
    show(layouts_[1], daye);
    // The button of the shown layout is disabled, the other one enabled.
    enable(buttons_[0], daye);
    enable(buttons_[1], !daye);
    // Visibility is already switched, so the call for the hidden layout returns without touching
    // the cost.
    refreshCost(0);
    refreshCost(1);
}

RuleRead CreateZipaiTab::read(int roundIndex) const
{
    const int i = dayeShown() ? 1 : 0;
    return readZipai(CreateWiring::selectionOf(panels_[i].panel), roundIndex);
}

}  // namespace hall
