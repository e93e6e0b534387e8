// The winning-tile list of the mahjong table and its button.

#include <algorithm>

#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "games/mahjong/art/TileArt.h"
#include "games/mahjong/logic/CGameLogic.h"
#include "games/mahjong/view/QXMJGameScence.h"

namespace QXMJ {

using engine::Node;
using engine::SceneLookups;

// Works from a filtered copy, because a 0 in tiles is skipped: {0, 5, 0} shows one tile, while an
// empty vector or one with nothing but zeros hides the node.
void QXMJGameScence::showTingCard(const std::vector<uint8_t>& tiles)
{
    // Loaded at the first call and kept; a tap on Panel_1 hides it, and later calls refill the
    // same node.
    if (!ting_) {
        ting_ = engine::SceneReader::instance().load("GameQXMJ/HupaiTips/GameTingNode.csb");
        // Above a raised hand tile and its mark, so a second tap still reaches the tile.
        ting_->setPosition(640, 248);
        ting_->setVisible(false);
        addChild(ting_.get(), 40);
        if (auto* panel = SceneLookups::child<engine::ui::Widget>(ting_.get(), "Panel_1"))
            panel->addClickEventListener([this](engine::Ref*) { hideTingCard(); });
    }
    auto* list = SceneLookups::descendant<engine::ui::ListView>(ting_.get(), "ListView_tips");
    auto* bg = SceneLookups::descendant<engine::ui::ImageView>(ting_.get(), "image_bg");
    if (!list || !bg) return;
    // The tiles of the call before have to go, or the new ones would be added after them.
    list->removeAllItems();
    std::vector<uint8_t> shown;
    for (uint8_t t : tiles)
        if (t != 0) shown.push_back(t);
    ting_->setVisible(!shown.empty());
    if (shown.empty()) return;
    // The width grows by 100 a tile up to seven: 3 tiles give 300, and 9 give 700 with the rest
    // reached by scrolling.
    const float width = float(std::min<std::size_t>(shown.size(), 7) * 100);
    list->setContentSize({width, 115});
    bg->setContentSize({width + 30, 115});
    for (uint8_t t : shown) {
        auto tile = engine::ui::ImageView::create(CGameLogic::Instance()->GetCardImageStr(TileArt::kHandTiles, t));
        tile->setScale(0.65f);
        if (t == model_->laizi()) {
            auto mark = engine::ui::ImageView::create("GameQXMJ/laizi.png");
            // The mark is placed in the tile's own unscaled size, and as its child it shrinks by
            // the same 0.65.
            const engine::Size s = tile->getContentSize();
            mark->setPosition(float(int(s.width - 25)), float(int(s.height - 34)));
            tile->addChild(mark.get());
        }
        list->pushBackCustomItem(tile.get());
    }
}

void QXMJGameScence::hideTingCard()
{
    // A hide may come before the first show, when ting_ is still null.
    if (ting_) ting_->setVisible(false);
}

}  // namespace QXMJ
