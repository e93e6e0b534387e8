// The mahjong table's hints: the finger over the hand while a discard is owed, and the laizi and
// pizi of the deal at the top.

#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "games/mahjong/art/TileArt.h"
#include "games/mahjong/logic/CGameLogic.h"
#include "games/mahjong/view/QXMJGameScence.h"

namespace QXMJ {

using engine::Node;
using engine::SceneLookups;

// Six seconds into a turn that owes a discard the finger starts bobbing over the hand; the turn
// passing on takes it away. An offer on the table is answered with its buttons, not the hand.
void QXMJGameScence::planSendHint()
{
    const bool owe = !replay_ && model_->CanTouchHand() && !model_->offer().shown;
    if (owe && !hintArmed_) setTishiSendCardImage(kHintSeconds);
    if (!owe) HideTishiImage();
    hintArmed_ = owe;
}

void QXMJGameScence::setTishiSendCardImage(float seconds)
{
    Node* hint = SceneLookups::child(root_.get(), "tishishoushi");
    if (!hint) return;
    HideTishiImage();
    auto bob = engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(0.5f, {0, 50}), engine::MoveBy::create(0.5f, {0, -50})}));
    hint->runAction(engine::Sequence::create(
        {engine::DelayTime::create(seconds + 0.1f), engine::Show::create(),
         engine::CallFunc::create([hint, bob] { hint->runAction(bob); })}));
}

void QXMJGameScence::HideTishiImage()
{
    Node* hint = SceneLookups::child(root_.get(), "tishishoushi");
    if (!hint) return;
    hint->stopAllActions();
    hint->setVisible(false);
    hint->setPosition(kHintHome);
}

// The laizi, and beside it the pizi when the deal names one; each carries its mark.
void QXMJGameScence::drawLaizi()
{
    Node* panel = SceneLookups::child(root_.get(), "Panel_shengyu");
    if (!panel) return;
    const uint8_t laizi = replay_ ? replay_->data().laizi : model_->laizi();
    const uint8_t pizi = replay_ ? replay_->data().pizi : model_->pizi();
    panel->setVisible(laizi != 0 || pizi != 0);
    auto fill = [&](const char* slotName, uint8_t tile, const char* markName) {
        Node* slot = SceneLookups::child(panel, slotName);
        if (!slot) return;
        slot->removeAllChildren();
        if (tile == 0) return;
        const std::string name = CGameLogic::Instance()->GetCardImageStr(TileArt::kMingTiles, tile);
        auto t = engine::ui::ImageView::create(name);
        t->setAnchorPoint({0.5f, 0.5f});
        auto mark = engine::Sprite::create(markName);
        const engine::Size s = t->getContentSize();
        mark->setScale(0.6f);
        mark->setPosition(s.width - 12, s.height - 12);
        t->addChild(mark.get(), 10);
        slot->addChild(t.get());
    };
    fill("sprite_lai", laizi, "GameQXMJ/laizi.png");
    fill("sprite_pi", pizi, "GameQXMJ/pizi.png");
    // The box holds one tile, or two side by side.
    const bool both = pizi != 0;
    if (Node* label = SceneLookups::child(panel, "Text_pizi")) label->setVisible(both);
    if (auto* bg = SceneLookups::child<engine::ui::ImageView>(panel, "Image_laizibg")) {
        bg->setContentSize({both ? 280.0f : 150.0f, bg->getContentSize().height});
        bg->setPositionX(both ? -65.0f : 0.0f);
    }
    if (Node* label = SceneLookups::child(panel, "Text_laizi")) label->setVisible(laizi != 0);
}

}  // namespace QXMJ
