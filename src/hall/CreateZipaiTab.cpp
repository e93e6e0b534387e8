#include "hall/CreateZipaiTab.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"

using engine::Node;
using engine::ui::Button;

namespace hall {

void CreateZipaiTab::build(Node* tab)
{
    layouts_[0] = at<Node>(tab, "Panel_zipai/paohuzi_layout");
    layouts_[1] = at<Node>(tab, "Panel_zipai/dayezipai_layout");
    auto* list = at<engine::ui::ListView>(tab, "Panel_zipai/Panel_zipai_btns/ListView_item");
    if (list) list->setScrollBarEnabled(false);
    buttons_[0] = list ? engine::SceneLookups::descendant<Button>(list, "Button_paohuzi") : nullptr;
    buttons_[1] = list ? engine::SceneLookups::descendant<Button>(list, "Button_dayezipai") : nullptr;
    w_.wireButton(buttons_[0], [this] { choose(false); });
    w_.wireButton(buttons_[1], [this] { choose(true); });
}

void CreateZipaiTab::choose(bool daye)
{
    daye_ = daye;
    show(layouts_[0], !daye);
    show(layouts_[1], daye);
    enable(buttons_[0], daye);
    enable(buttons_[1], !daye);
    setCost_(1, 3);
}

}  // namespace hall
