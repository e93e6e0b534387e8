/*
 * Loads the panel scene once, looks up the twenty card nodes and keeps them beside an array of
 * card bytes at the same panel and place. setCardValue stores a byte, draws its pictures and shows
 * the place; resetCardValue zeroes and hides them all. A node the scene lacks stays null and is
 * passed over.
 */
#include "games/zipai/view/CardAction.h"

#include <string>

#include "engine/core/Action.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "games/zipai/view/ZipaiPictures.h"

namespace PaoHuZi {

using engine::Node;
using engine::SceneLookups;

engine::RefPtr<CardAction> CardAction::create(SkinOf skin) { return engine::make<CardAction>(skin); }

CardAction::CardAction(SkinOf skin) : skin_(skin)
{
    setName("cardAction");
    csb_ = engine::SceneReader::instance().load(kFile);
    addChild(csb_.get());
    for (int p = 0; p < kPanels; ++p) {
        Node* panel = SceneLookups::child(csb_.get(), "four_card_panel_" + std::to_string(p));
        for (int s = 0; s < kPlaces; ++s) cards_[p][s] = panel ? SceneLookups::child(panel, "card_" + std::to_string(s)) : nullptr;
    }
    resetCardValue();
}

Node* CardAction::card(int panel, int place) const
{
    return panel >= 0 && panel < kPanels && place >= 0 && place < kPlaces ? cards_[panel][place] : nullptr;
}

// A place without a node reads 0, just like an empty one.
uint8_t CardAction::cardValue(int panel, int place) const
{
    return card(panel, place) ? values_[panel][place] : 0;
}

void CardAction::loadCard(int panel, int place)
{
    Node* c = cards_[panel][place];
    if (!c) return;
    const ZipaiCardRules::Skin skin = skin_();
    loadPicture(SceneLookups::child(c, "Image_bg"), ZipaiCardRules::getbigCardBgPath1(skin));
    loadPicture(SceneLookups::child(c, "Image_card_back"), ZipaiCardRules::getbigCardBgPath2(skin));
    // An invalid byte leaves the old face picture in place, so a skin change touches just the
    // background and the back.
    if (ZipaiCardRules::IsValidCard(values_[panel][place]))
        loadPicture(SceneLookups::child(c, "Image_1"), ZipaiCardRules::getCardPath(skin, true, values_[panel][place]));
}

void CardAction::setCardValue(int panel, int place, uint8_t card)
{
    Node* c = this->card(panel, place);
    if (!c) return;
    values_[panel][place] = card;
    loadCard(panel, place);
    c->setVisible(ZipaiCardRules::IsValidCard(card));
}

void CardAction::resetCardValue()
{
    for (int p = 0; p < kPanels; ++p)
        for (int s = 0; s < kPlaces; ++s) {
            values_[p][s] = 0;
            if (cards_[p][s]) cards_[p][s]->setVisible(false);
        }
}

void CardAction::refreshSkin()
{
    for (int p = 0; p < kPanels; ++p)
        for (int s = 0; s < kPlaces; ++s) loadCard(p, s);
}

// Runs on the loaded scene inside this node, so a move in the action is relative to where the
// table put the card action.
void CardAction::runMyAction(engine::RefPtr<engine::Action> action)
{
    if (csb_ && action) csb_->runAction(action);
}

}  // namespace PaoHuZi
