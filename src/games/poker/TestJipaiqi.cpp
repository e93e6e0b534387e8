/*
 * Loads the counter scene once, keeps raw pointers to its button panel and count row, and copies
 * the numbers of counts_ into the row's labels. The raw pointers stay usable because root_ holds
 * the scene they belong to. counts() hands out a mutable reference and changing it redraws
 * nothing, so update() has to follow. The table drives setButtonState() and setWild(), while the
 * button itself calls toggleRow().
 */
#include "games/poker/TestJipaiqi.h"

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using engine::Node;
using engine::SceneLookups;

TestJipaiqi::TestJipaiqi(bool paodekuai) : counts_(paodekuai)
{
    setName("TestJipaiqi");
    root_ = engine::SceneReader::instance().load(kFile);
    addChild(root_.get());
    panel_ = SceneLookups::child(root_.get(), "Node_BtnPanel");
    row_ = SceneLookups::child(root_.get(), "CardsRemainingNumBg");
    if (row_) {
        row_->setTag(0);
        row_->setVisible(false);
        if (!paodekuai) wild_ = SceneLookups::child(row_, "Image_laizi");
    }
    if (auto* b = SceneLookups::descendant<engine::ui::Widget>(panel_, "Button_jipaiqi")) {
        b->setTouchEnabled(true);
        b->addClickEventListener([this](engine::Ref*) { toggleRow(); });
    }
    update();
}

void TestJipaiqi::update()
{
    for (int k = 1; k <= TestGame::PokerCardCounts::kValues; ++k) {
        auto* t = row_ ? SceneLookups::child<engine::ui::Text>(row_, "Text_" + std::to_string(k)) : nullptr;
        if (!t) continue;
        // A value with none left stays readable as a grey 0.
        const int n = counts_.count(k);
        t->setString(std::to_string(n));
        t->setTextColor(n ? engine::Color4B{213, 69, 9, 255} : engine::Color4B{121, 121, 121, 255});
    }
}

void TestJipaiqi::setButtonState(int state)
{
    root_->setVisible(state != kHidden);
    if (state == kHidden || !panel_) {
        state_ = state;
        return;
    }
    const bool background = state == kBackground;
    if (Node* b = SceneLookups::child(panel_, "Button_jipaiqi")) b->setVisible(!background);
    if (Node* b = SceneLookups::child(panel_, "Button_JipaiqiBG")) b->setVisible(background);
    if (Node* g = SceneLookups::child(panel_, "Image_JipaiqiGlowBG")) g->setVisible(false);
    // The counts come out as a hand starts; the button puts them away and back.
    if (state == kCounts && state_ != kCounts && row_) {
        row_->setVisible(true);
        row_->setTag(1);
    }
    state_ = state;
}

void TestJipaiqi::setWild(uint8_t card)
{
    if (!wild_) return;
    // The low four bits pick the label: 0x53 gives 3 and Text_3. Card 0 gives no label, so the
    // mark hides.
    const int k = card & 0x0F;
    Node* t = row_ && k >= 1 && k <= 15 ? SceneLookups::child(row_, "Text_" + std::to_string(k)) : nullptr;
    wild_->setVisible(card != 0 && t);
    if (t) wild_->setPosition(t->getPositionX(), wild_->getPositionY());
}

void TestJipaiqi::toggleRow()
{
    if (!row_) return;
    // The row comes out above the button and goes back; the tag says where it is.
    const bool out = !row_->isVisible();
    row_->setTag(out ? 1 : 0);
    row_->setVisible(out);
}
