#include "hall/CreatePokerTab.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

using engine::Node;
using engine::ui::Button;

namespace hall {

void CreatePokerTab::build(Node* tab)
{
    if (built_) return;
    built_ = true;
    Node* all = at<Node>(tab, "Panel_All");
    auto* list = at<engine::ui::ListView>(all, "Panel_4/ListView_item");
    if (list) list->setScrollBarEnabled(false);
    for (int i = 1; i <= 5; ++i) {
        buttons_[size_t(i)] = list ? engine::SceneLookups::descendant<Button>(list, "Button_" + std::to_string(i + 1)) : nullptr;
        layouts_[size_t(i)] = at<Node>(all, "nn_layout_" + std::to_string(i));
        if (buttons_[size_t(i)]) buttons_[size_t(i)]->setTag(i);
        w_.wireButton(buttons_[size_t(i)], [this, i] { choose(i); });
    }
}

void CreatePokerTab::choose(int index)
{
    game_ = index;
    for (int i = 1; i <= 5; ++i) {
        enable(buttons_[size_t(i)], i != index);
        show(layouts_[size_t(i)], i == index);
    }
    // Until the poker rule readers land, the cost is that of the shortest room.
    setCost_(1, kind() == 226 ? 5 : (kind() == 217 || kind() == 251) ? 4 : 3);
}

int CreatePokerTab::kind() const
{
    switch (game_) {
    case 1: return 217;
    case 2: return 251;
    case 3: return 226;
    case 4: return 211;
    case 5: return 28;
    default: return 0;
    }
}

}  // namespace hall
