/*
 * Draws the card counts on a two-page strip and a full panel, and animates a count that falls. The
 * counts last given are kept as the shown state, and one routine writes both places from it. A
 * fall is worked out against that state before it is replaced, then a clone of a template runs
 * over the strip label. A per-label tally of running clones keeps the label hidden until the last
 * one ends. Taps start a scheduled roll that swaps the two strip pages and then unschedules
 * itself.
 */
#include "games/510k/view/K510Jipaiqi.h"

#include <string>

#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "kit/sound/SoundFun.h"

namespace K510 {

using engine::Node;
using engine::SceneLookups;
using engine::ui::Text;

namespace {

// Slots 0 to 14 are the ranks and 15 to 26 the scoring cards; dropping_ is indexed by this
// numbering.
constexpr int kRanks = 15;

// A scoring index packs a row and a column of four: index 6 gives "Text_1_2", while rank index 6
// gives "Text_6".
std::string labelName(const CounterDrop& d)
{
    return d.scoring ? "Text_" + std::to_string(d.index / 4) + "_" + std::to_string(d.index % 4) : "Text_" + std::to_string(d.index);
}

int countOf(const JipaiqiCounts& c, bool scoring, int index)
{
    return scoring ? c.scoring()[std::size_t(index / 4)][std::size_t(index % 4)] : c.ranks()[std::size_t(index)];
}

}  // namespace

// The result of init() is not looked at: without the file the caller still gets a node, whose part
// pointers stay null, so the methods below test them.
engine::RefPtr<K510Jipaiqi> K510Jipaiqi::create()
{
    auto n = engine::make<K510Jipaiqi>();
    n->init();
    return n;
}

bool K510Jipaiqi::init()
{
    setName("K510Jipaiqi");
    root_ = engine::SceneReader::instance().load(kFile);
    if (!root_) return false;
    addChild(root_.get());
    widget_ = SceneLookups::child(root_.get(), "Panel_Widget");
    gundong_ = SceneLookups::child(root_.get(), "Panel_Gundong");
    full_ = SceneLookups::child(root_.get(), "Panel_jipaiqi");
    card_ = widget_ ? SceneLookups::child(widget_, "Panel_Card") : nullptr;
    score_ = widget_ ? SceneLookups::child(widget_, "Panel_510K") : nullptr;
    number_ = full_ ? SceneLookups::child(full_, "Panel_number") : nullptr;
    fullScore_ = full_ ? SceneLookups::child(full_, "Panel_510K") : nullptr;
    if (auto* strip = dynamic_cast<engine::ui::Widget*>(widget_)) {
        strip->setTouchEnabled(true);
        strip->addClickEventListener([this](engine::Ref*) { OnButtonRoll(); });
    }
    if (auto* full = dynamic_cast<engine::ui::Widget*>(full_)) {
        full->setTouchEnabled(true);
        full->addClickEventListener([this](engine::Ref*) {
            SoundFun::Instance()->playButtonEffect();
            full_->setVisible(false);
        });
    }
    initNumber();
    return true;
}

void K510Jipaiqi::initNumber()
{
    // With one of the four pages missing nothing is reset, and the shown counts stay as they were.
    if (!card_ || !score_ || !number_ || !fullScore_) return;
    for (Node* page : {card_, score_})
        while (Node* d = page->getChildByName(kDropName)) d->removeFromParent();
    // The clones that would have counted these down are gone, so the tallies must go too, or their
    // labels would stay hidden.
    dropping_.fill(0);
    shown_.Reset();
    writeLabels();
}

void K510Jipaiqi::writeLabels()
{
    for (int slot = 0; slot < kRanks + 12; ++slot) {
        const bool scoring = slot >= kRanks;
        const int index = scoring ? slot - kRanks : slot;
        const int n = countOf(shown_, scoring, index);
        const std::string name = labelName({scoring, index, n});
        for (Node* page : {scoring ? score_ : card_, scoring ? fullScore_ : number_}) {
            auto* t = page ? SceneLookups::child<Text>(page, name) : nullptr;
            if (!t) continue;
            t->setString(std::to_string(n));
            // A strip label stays hidden while its drop runs.
            t->setVisible(n > 0 && (page == number_ || page == fullScore_ || dropping_[std::size_t(slot)] == 0));
        }
    }
}

void K510Jipaiqi::ShowCardCount(const JipaiqiCounts& counts)
{
    // Equal counts need no rewrite, because running drops look after their own labels when they
    // end.
    if (shown_ == counts) return;
    shown_ = counts;
    writeLabels();
}

void K510Jipaiqi::setDeleteOutCard(const JipaiqiCounts& counts)
{
    // The falls must be worked out before shown_ is overwritten below, or there would be no
    // difference left to animate.
    const auto drops = FollowDown(shown_, counts);
    const bool stripShown = widget_ && widget_->isVisible() && isVisible();
    for (const CounterDrop& d : drops)
        if (stripShown) drop(d);
    // Anything that rose (a count the drops do not cover) is written straight.
    shown_ = counts;
    writeLabels();
}

// A copy of the template over the label: it grows and shrinks back while the new count slides into
// place; then the label shows again, when anything is left of its cards.
void K510Jipaiqi::drop(const CounterDrop& d)
{
    // The clone becomes a child of the label's page, so it rolls along with it. Both early returns
    // come before the tally is raised, so a missing part leaves the label in plain view.
    Node* page = d.scoring ? score_ : card_;
    auto* label = page && gundong_ ? SceneLookups::child<Text>(page, labelName(d)) : nullptr;
    if (!label) return;
    engine::RefPtr<Node> clone = gundong_->clone();
    Node* move = SceneLookups::child(clone.get(), "Panel_move");
    if (!move) return;
    clone->setName(kDropName);
    clone->setVisible(true);
    clone->setPosition(label->getPositionX() + 1, label->getPositionY() + 5);
    for (const char* n : {"Text_0", "Text_1"})
        if (auto* t = SceneLookups::child<Text>(move, n)) {
            t->setString(std::to_string(d.count));
            t->setTextColor({255, 255, 0, 255});
        }
    page->addChild(clone.get(), 5);
    const int slot = d.scoring ? kRanks + d.index : d.index;
    ++dropping_[std::size_t(slot)];
    label->setVisible(false);
    clone->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 2.0f), engine::DelayTime::create(0.7f), engine::ScaleTo::create(0.2f, 1.0f)}));
    Node* c = clone.get();
    move->runAction(engine::Sequence::create({engine::MoveTo::create(1.0f, {8, 21}), engine::CallFunc::create([this, c, label, slot] {
                                                  RemovPanel(c, slot, label);
                                              })}));
}

void K510Jipaiqi::RemovPanel(Node* clone, int slot, Node* label)
{
    // Drops on one label can overlap: with two running, the first to end leaves the tally at 1 and
    // the label hidden, and the second shows it if cards are left.
    int& running = dropping_[std::size_t(slot)];
    if (running > 0) --running;
    if (running == 0) label->setVisible(countOf(shown_, slot >= kRanks, slot >= kRanks ? slot - kRanks : slot) > 0);
    clone->removeFromParent();
}

// --- the strip's roll ---

Node* K510Jipaiqi::frontPage() const
{
    if (!card_ || !score_) return nullptr;
    return card_->getTag() == 1 ? card_ : score_;
}

void K510Jipaiqi::OnButtonRoll()
{
    if (!card_ || !score_) return;
    SoundFun::Instance()->playButtonEffect();
    startRoll();
}

void K510Jipaiqi::startRoll()
{
    // A tap during a roll changes nothing; the roll under way finishes first.
    if (!rolling()) schedule([this](float) { UpdateRoll(); }, kRollKey, kRollInterval);
}

void K510Jipaiqi::stopRoll() { unschedule(kRollKey); }

// Both pages move up a step at a time; once the front one is out of sight above, the other is the
// front and the first waits below.
void K510Jipaiqi::UpdateRoll()
{
    Node* front = frontPage();
    if (!front) {
        stopRoll();
        return;
    }
    Node* back = front == card_ ? score_ : card_;
    front->setPositionY(front->getPositionY() + kRollStep);
    back->setPositionY(back->getPositionY() + kRollStep);
    // From 2, steps of 2 reach 74 after 36 calls, about 0.58 seconds. The other page has then
    // risen from -74 to -2 and is set to 2, so each roll starts from the same place.
    if (front->getPositionY() >= kPageHeight) {
        front->setTag(2);
        front->setPositionY(-kPageHeight);
        back->setTag(1);
        back->setPositionY(2.0f);
        stopRoll();
    }
}

}  // namespace K510
