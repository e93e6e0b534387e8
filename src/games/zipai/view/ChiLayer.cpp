/*
 * Draws three card faces with a check mark and remembers the kind and stage they stand for. The
 * mark's own visibility is the state, with no flag kept beside it. A click flips the mark and then
 * runs the callback, so the table sees the new state and may overrule it through setChickState.
 */
#include "games/zipai/view/ChiLayer.h"

#include <string>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Widget.h"
#include "games/zipai/view/ZipaiPictures.h"

namespace PaoHuZi {

using engine::Node;
using engine::SceneLookups;

engine::RefPtr<ChiLayer> ChiLayer::create(const ChiRow& row, uint8_t kind, int stage, SkinOf skin)
{
    return engine::make<ChiLayer>(row, kind, stage, skin);
}

ChiLayer::ChiLayer(const ChiRow& row, uint8_t kind, int stage, SkinOf skin) : row_(row), kind_(kind), stage_(stage), skin_(skin)
{
    csb_ = engine::SceneReader::instance().load(kFile);
    addChild(csb_.get());
    panel_ = SceneLookups::child(csb_.get(), "Panel_bg");
    refreshSkin();
    setChickState(false);
    if (auto* click = dynamic_cast<engine::ui::Widget*>(panel_)) {
        click->setTouchEnabled(true);
        click->addClickEventListener([this](engine::Ref*) { onCardChick(); });
    }
}

bool ChiLayer::isChick() const
{
    const Node* mark = panel_ ? SceneLookups::child(panel_, "Image_chick") : nullptr;
    return mark && mark->isVisible();
}

void ChiLayer::setChickState(bool on)
{
    if (Node* mark = panel_ ? SceneLookups::child(panel_, "Image_chick") : nullptr) mark->setVisible(on);
}

void ChiLayer::onCardChick()
{
    setChickState(!isChick());
    // The callback comes last because it can close the strip and so remove this cell.
    if (callback_) callback_();
}

void ChiLayer::refreshSkin()
{
    const ZipaiCardRules::Skin skin = skin_();
    for (int k = 0; k < 3; ++k) {
        Node* card = panel_ ? SceneLookups::child(panel_, "card_" + std::to_string(k + 1)) : nullptr;
        if (!card) continue;
        loadPicture(SceneLookups::child(card, "Image_bg"), ZipaiCardRules::getsmallCardBgPath1(skin));
        if (Node* face = SceneLookups::child(card, "Image_card_va")) {
            // card_1 to card_3 take row_[0] to row_[2]; the face's tag carries the card byte.
            face->setTag(row_[k]);
            loadPicture(face, ZipaiCardRules::getCardPath(skin, false, row_[k]));
        }
    }
}

}  // namespace PaoHuZi
