/*
 * Shows the remaining card counts of a tally on four pages: two that roll past each other when the
 * panel is clicked, and a still copy of each. Every call that sets or deletes cards changes the
 * tally first and then redraws from it, so the texts are only a picture of the tally. An out-card
 * update touches just the cells the tally reports as changed, and animates them. The page pointers
 * are looked up once in init and borrowed from the scene root, so they are usable only while that
 * tree lives.
 */
#include "games/gandengyan/view/WBGDYJipaiqi.h"

#include <string>

#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "kit/sound/SoundFun.h"

namespace WBGDY {

using engine::Node;
using engine::SceneLookups;
using engine::ui::Text;

namespace {

// A point index is kind * kColours + colour, so division and remainder recover the two parts of
// the name; a value index is used as it stands.
std::string cellName(bool point, int index)
{
    return point ? "Text_" + std::to_string(index / JipaiqiTally::kColours) + "_" +
                       std::to_string(index % JipaiqiTally::kColours)
                 : "Text_" + std::to_string(index);
}

}  // namespace

engine::RefPtr<WBGDYJipaiqi> WBGDYJipaiqi::create()
{
    auto n = engine::make<WBGDYJipaiqi>();
    return n->init() ? n : nullptr;
}

bool WBGDYJipaiqi::init()
{
    root_ = engine::SceneReader::instance().load(kFile);
    if (!root_) return false;
    addChild(root_.get());
    widget_ = SceneLookups::child(root_.get(), "Panel_Widget");
    gundong_ = SceneLookups::child(root_.get(), "Panel_Gundong");
    card_ = gundong_ ? SceneLookups::child(gundong_, "Panel_Card") : nullptr;
    point_ = gundong_ ? SceneLookups::child(gundong_, "Panel_510K") : nullptr;
    Node* still = SceneLookups::child(root_.get(), "Panel_jipaiqi");
    number_ = still ? SceneLookups::child(still, "Panel_number") : nullptr;
    point2_ = still ? SceneLookups::child(still, "Panel_510K") : nullptr;
    // card_ and point_ are null when gundong_ is, and number_ and point2_ when the still panel is,
    // so this test covers both parents too.
    if (!widget_ || !card_ || !point_ || !number_ || !point2_) return false;
    if (auto* w = dynamic_cast<engine::ui::Widget*>(widget_)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([this](engine::Ref*) { OnButtonRoll(); });
    }
    // Comes last because it writes to the cells of all four pages.
    initNumber();
    return true;
}

void WBGDYJipaiqi::initNumber()
{
    tally_.initNumber();
    ShowCardCount();
}

void WBGDYJipaiqi::setAllCardCount(const uint8_t* cards, std::size_t n)
{
    tally_.setAllCardCount(cards, n);
    ShowCardCount();
}

void WBGDYJipaiqi::setDeleteCard(const uint8_t* cards, std::size_t n)
{
    tally_.setDeleteCard(cards, n);
    ShowCardCount();
}

void WBGDYJipaiqi::showCell(bool point, int index)
{
    const int count = point ? tally_.shownPoint(index) : tally_.shown(index);
    // The rolling page and its still copy share cell names, so one pass keeps them equal. A count
    // of 0 hides the text.
    for (Node* page : {point ? point_ : card_, point ? point2_ : number_}) {
        auto* t = SceneLookups::child<Text>(page, cellName(point, index));
        if (!t) continue;
        t->setString(std::to_string(count));
        t->setVisible(count > 0);
    }
}

void WBGDYJipaiqi::ShowCardCount()
{
    for (int i = 0; i < JipaiqiTally::kValues; ++i) showCell(false, i);
    for (int i = 0; i < JipaiqiTally::kPointKinds * JipaiqiTally::kColours; ++i) showCell(true, i);
}

void WBGDYJipaiqi::setDeleteOutCard(const uint8_t* cards, std::size_t n)
{
    for (const auto& c : tally_.setDeleteOutCard(cards, n)) {
        // showCell goes first because it makes a nonzero count visible, which roll then hides
        // under its own cell. With the widget hidden the counts still change, only without the
        // animation.
        showCell(c.point, c.index);
        if (widget_->isVisible()) roll(c.point, c.index, c.before, c.after);
    }
}

// A rolling cell over the count: the old number rolls up to the new one, then the cell goes.
void WBGDYJipaiqi::roll(bool point, int index, int before, int after)
{
    Node* page = point ? point_ : card_;
    auto* text = SceneLookups::child<Text>(page, cellName(point, index));
    if (!text) return;
    auto cell = engine::ui::Layout::create();
    cell->setName("Panel_Gundong");
    cell->setContentSize({30, 30});
    cell->setClippingEnabled(true);
    cell->setPosition(text->getPositionX() + 1, text->getPositionY() + 5);
    auto move = engine::Node::create();
    move->setName("Panel_move");
    // The old number starts mid-window at y 15 and the new one at y -15, below the clipped area.
    // With their parent moved to y 21 they stand at 36 and 6, so the old one leaves at the top as
    // the new one enters.
    for (int k = 0; k < 2; ++k) {
        auto t = Text::create(std::to_string(k == 0 ? before : after), "", 18);
        t->setName("Text_" + std::to_string(k));
        t->setTextColor({255, 255, 0, 255});
        t->setPosition(15, 15 - 30.0f * float(k));
        move->addChild(t.get());
    }
    cell->addChild(move.get());
    page->addChild(cell.get(), 5);
    text->setVisible(false);
    move->runAction(engine::MoveTo::create(1.0f, {8, 21}));
    Node* cellNode = cell.get();
    // The steps last 0.2 + 0.7 + 0.2 = 1.1 seconds, longer than the 1.0 second move, so the cell
    // goes only after the new number has arrived.
    cell->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 2.0f), engine::DelayTime::create(0.7f), engine::ScaleTo::create(0.2f, 1.0f),
         engine::CallFunc::create([cellNode, text, after] {
             text->setVisible(after >= 1);
             cellNode->removeFromParent();
         })}));
}

void WBGDYJipaiqi::OnButtonRoll()
{
    if (!card_ && !point_) return;
    SoundFun::Instance()->playButtonEffect();
    startRoll();
}

void WBGDYJipaiqi::startRoll()
{
    schedule([this](float) { UpdateRoll(); }, "WBGDYJipaiqi roll", 0.016f);
}

void WBGDYJipaiqi::stopRoll() { unschedule("WBGDYJipaiqi roll"); }

Node* WBGDYJipaiqi::shownPage() const { return card_->getTag() == 1 ? card_ : point_; }

void WBGDYJipaiqi::UpdateRoll()
{
    Node* shown = shownPage();
    Node* other = shown == card_ ? point_ : card_;
    shown->setPositionY(shown->getPositionY() + kRollStep);
    other->setPositionY(other->getPositionY() + kRollStep);
    // The leaving page keeps tag 1 until it reaches 74; from y 2 that takes 36 ticks of 2. It is
    // then parked at -74, ready to come up from below on the next click.
    if (shown->getPositionY() >= kPageHeight) {
        shown->setTag(2);
        shown->setPositionY(-kPageHeight);
        other->setTag(1);
        other->setPositionY(2.0f);
        stopRoll();
    }
}

}  // namespace WBGDY
