/*
 * Runs what poker tables share: the hand row with its raised and greyed cards, the deal animation,
 * the panels laid over the table, and the replay bar. The lists handDrawn_, handNodes_,
 * touchNodes_, selected_ and shielded_ share one index per card, and drawHand rebuilds them
 * together, which drops selection and shields. Panels are loaded at first use and afterwards shown
 * or hidden. A replay is a chain in which NextPaoRecordAction draws a step and
 * Button_GameRecordPlayPause schedules the next under one timer key. Missing pictures are counted
 * and replaced by empty images.
 */
#include "games/poker/TestGameScene.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unordered_map>

#include "engine/image/SpriteFrameCache.h"
#include "engine/render/ScreenCapture.h"
#include "framework/seat/SeatDistance.h"
#include "framework/account/UserInfo.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/JniFun.h"
#include "framework/popup/PopPlayerCard.h"
#include "kit/records/WireBytes.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/ui/MyGameUI.h"
#include "framework/wechat/MissionWeiXin.h"
#include "framework/web/WebSettings.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "framework/game/GameScreens.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "kit/util/ScriptData.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/ResourceContext.h"
#include "engine/ui/Text.h"
#include "games/poker/sound/PokerSoundPaths.h"
#include "kit/sound/SoundFun.h"

using engine::Node;
using engine::RefPtr;
using engine::SceneLookups;
using engine::ui::ImageView;

namespace {

// Count of pictures, sheets and sheet frames that were not found. It belongs to the file and not
// to a scene, so different tables add to the same number until it is reset.
int g_missing = 0;

// The answer for a name is looked up once and kept for the rest of the run, absent files included,
// so a file that turns up later still counts as missing.
bool fileExists(const std::string& name)
{
    static std::unordered_map<std::string, bool> known;
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, engine::FileUtils::instance().isFileExist(name)).first;
    return it->second;
}

}  // namespace

int TestGameScene::missingPictures() { return g_missing; }
void TestGameScene::resetMissingPictures() { g_missing = 0; }

// Loads the large and the small sheet up front, because sheetFrame looks a card up by its frame
// name in the cache. Without a cache nothing is loaded or counted here; sheetFrame then counts
// each card it is asked for.
TestGameScene::TestGameScene(uint32_t soundFamily, uint32_t optionWord, const PokerArt::CardSheet& sheet)
    : GameBase(soundFamily, optionWord), sheet_(sheet)
{
    if (auto* frames = engine::ResourceContext::frames()) {
        for (auto size : {PokerArt::CardSize::Large, PokerArt::CardSize::Small})
            if (!frames->addSpriteFramesWithFile(PokerArt::sheetName(sheet_, size))) ++g_missing;
    }
}

// A missing or empty name gives an empty ImageView in place of a null, so callers go on to name,
// place and add the result without a check.
RefPtr<ImageView> TestGameScene::picture(const std::string& name)
{
    if (name.empty() || !fileExists(name)) {
        ++g_missing;
        engine::log("TestGameScene: no picture %s", name.c_str());
        return ImageView::create();
    }
    return ImageView::create(name);
}

RefPtr<ImageView> TestGameScene::card(uint8_t c, PokerArt::CardSize size) const
{
    return sheetFrame(PokerArt::cardFrame(sheet_, c, size));
}

// The cache is asked before the image is made, so an unknown frame is counted and comes back as an
// empty image, as in picture.
RefPtr<ImageView> TestGameScene::sheetFrame(const std::string& frame) const
{
    auto* frames = engine::ResourceContext::frames();
    if (!frames || !frames->getSpriteFrame(frame)) {
        ++g_missing;
        engine::log("TestGameScene: no card frame %s", frame.c_str());
        return ImageView::create();
    }
    return ImageView::create(frame, engine::ui::TextureResType::Plist);
}

// Goes by position in the row, so two equal cards appear twice when both are raised.
std::vector<uint8_t> TestGameScene::selectedCards() const
{
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < handDrawn_.size(); ++i)
        if (selected_[i]) out.push_back(handDrawn_[i]);
    return out;
}

// Makes the raised cards match the given ones, copy for copy: each match is struck off left, so
// with 5, 5, 7 in hand a request for one 5 raises the first and leaves the second down. Cards not
// in hand are ignored. A running deal is finished first, since sorting the row later would rebuild
// it and drop the selection. onSelectionChanged is not called.
void TestGameScene::selectCards(const std::vector<uint8_t>& cards)
{
    if (dealing()) finishDeal();
    std::vector<uint8_t> left = cards;
    for (std::size_t i = 0; i < handDrawn_.size(); ++i) {
        auto it = std::find(left.begin(), left.end(), handDrawn_[i]);
        selected_[i] = it != left.end();
        if (selected_[i]) left.erase(it);
        placeHandCard(i);
    }
}

void TestGameScene::clearSelection() { selectCards({}); }

// Greys the given cards, matched copy for copy as in selectCards, and keeps the list so that the
// deal can apply it again after a rebuild. A raised card that becomes shielded is lowered, without
// a call to onSelectionChanged.
void TestGameScene::shieldCards(const std::vector<uint8_t>& cards)
{
    shieldList_ = cards;
    std::vector<uint8_t> left = cards;
    shielded_.assign(handDrawn_.size(), false);
    for (std::size_t i = 0; i < handDrawn_.size() && i < handNodes_.size(); ++i) {
        auto it = std::find(left.begin(), left.end(), handDrawn_[i]);
        shielded_[i] = it != left.end();
        if (shielded_[i]) {
            left.erase(it);
            if (selected_[i]) {
                selected_[i] = false;
                placeHandCard(i);
            }
        }
        // The grey cover is made when a card first needs it and is found by its name afterwards,
        // so repeated calls do not stack covers on a card.
        Node* grey = handNodes_[i]->getChildByName("Grey");
        if (shielded_[i] && !grey) {
            auto g = picture(PokerArt::kCardGrey);
            g->setName("Grey");
            g->setAnchorPoint({0.0f, 0.0f});
            handNodes_[i]->addChild(g.get(), 1);
        } else if (grey) {
            grey->setVisible(shielded_[i]);
        }
    }
}

// The flag is stored as well as applied, because drawHand gives it to the cards it makes later.
void TestGameScene::setHandListens(bool on)
{
    handListens_ = on;
    for (Node* t : touchNodes_)
        if (auto* w = dynamic_cast<engine::ui::Widget*>(t)) w->setTouchEnabled(on);
}

// The step between neighbours is handStep_ until the row would outgrow kHandWidth. With a width of
// 1000 and cards 100 wide, 19 cards get at most 900 / 18 = 50. One card or none gives 0, which
// avoids a division by zero and tells playSendCardsAnimation that there is nothing to animate.
float TestGameScene::normalSpacing() const
{
    const float n = static_cast<float>(handNodes_.size());
    return n > 1 ? std::min(handStep_, (kHandWidth - kCardWidth) / (n - 1)) : 0.0f;
}

// A dealSpacing_ of 0 or more overrides the normal step while a deal moves; -1 means there is no
// override.
float TestGameScene::handSpacing() const { return dealSpacing_ >= 0 ? dealSpacing_ : normalSpacing(); }

// Centres the row on x = 0: five cards at a step of 40 stand at -80, -40, 0, 40 and 80. selected_
// and touchNodes_ are read at the same index without a check of their own, so they must be as long
// as handNodes_.
void TestGameScene::placeHandCard(std::size_t i)
{
    if (i >= handNodes_.size()) return;
    const float n = static_cast<float>(handNodes_.size());
    const float step = handSpacing();
    const float start = -((n - 1) * step) / 2;
    handNodes_[i]->setPosition(start + step * static_cast<float>(i), selected_[i] ? kRaise : 0.0f);
    // The next card covers all of this one but its left strip: that strip is what a finger touches.
    const bool last = i + 1 == handNodes_.size();
    touchNodes_[i]->setContentSize({last ? kCardWidth : step, kCardHeight});
}

// Rebuilds the row when the hand differs from the drawn one; an equal hand returns early and keeps
// its raised and greyed cards. After a rebuild, a caller that still wants shields has to apply
// them again. The handlers capture a card's index, which holds until the next rebuild replaces
// card and handler together.
void TestGameScene::drawHand(Node* row, const std::vector<uint8_t>& hand)
{
    if (!row) return;
    if (hand == handDrawn_ && handNodes_.size() == hand.size()) return;
    // A changed hand starts with nothing raised: the cards under the raise may have gone.
    row->removeAllChildren();
    handRow_ = row;
    swipeFrom_ = -1;
    handNodes_.clear();
    touchNodes_.clear();
    handDrawn_ = hand;
    selected_.assign(hand.size(), false);
    shielded_.assign(hand.size(), false);
    for (std::size_t i = 0; i < hand.size(); ++i) {
        auto c = card(hand[i], PokerArt::CardSize::Large);
        c->setName("Card" + std::to_string(i));
        c->setAnchorPoint({0.5f, 0.0f});
        auto touch = engine::ui::Widget::create();
        touch->setName("Touch");
        touch->setAnchorPoint({0.0f, 0.0f});
        touch->setTouchEnabled(handListens_);
        touch->addClickEventListener([this, i](engine::Ref*) {
            // A tap on the dealt row puts it in order at once: the player would rather play. The
            // row is rebuilt after this touch is done with.
            if (handListens_ && dealing()) {
                scheduleOnce([this](float) { finishDeal(); }, "poker deal settle", 0);
                return;
            }
            if (i >= selected_.size() || !touchable() || isShielded(i)) return;
            // mayRaise is asked on the way up alone; a raised card can be put down whatever it
            // would answer.
            if (!selected_[i] && !mayRaise(i)) return;
            selected_[i] = !selected_[i];
            placeHandCard(i);
            onSelectionChanged();
        });
        // A finger drawn across the row toggles every card it passed; a touch that ends on the card
        // it began on is a tap (the click above).
        touch->addTouchEventListener([this, i](engine::Ref* sender, engine::ui::Widget::TouchEventType t) {
            auto* w = static_cast<engine::ui::Widget*>(sender);
            using T = engine::ui::Widget::TouchEventType;
            if (!touchable()) return;
            if (t == T::Began) swipeFrom_ = static_cast<int>(i);
            else if (t == T::Moved && swipeFrom_ >= 0 && handRow_)
                onSwipeOver(swipeFrom_, int(handIndexAt(handRow_->convertToNodeSpace(w->getTouchMovePosition()).x)));
            else if (t == T::Canceled) {
                // A finger lifted away from its first card ends here. The -1, -1 reports that no
                // range is being passed over any more, and endSwipe then toggles the range.
                onSwipeOver(-1, -1);
                endSwipe(w, w->getTouchEndPosition());
            } else if (t == T::Ended) {
                onSwipeOver(-1, -1);
                swipeFrom_ = -1;
            }
        });
        c->addChild(touch.get());
        // The index is also the drawing order, so each card lies over the one to its left.
        row->addChild(c.get(), static_cast<int>(i));
        handNodes_.push_back(c.get());
        touchNodes_.push_back(touch.get());
    }
    // Placing waits until the row is complete, since the centring and the wide touch area of the
    // last card depend on the final count.
    for (std::size_t i = 0; i < handNodes_.size(); ++i) placeHandCard(i);
}

// Starts a deal: the row shows as dealt, waits kDealDelay, closes into a pile, is swapped for
// sorted and opens again. An earlier deal's timer and spacing are cleared before drawHand, so new
// cards are placed at the normal step, from which the closing starts. With one card or none, or
// without a row, it goes straight to finishDeal.
void TestGameScene::playSendCardsAnimation(Node* row, const std::vector<uint8_t>& dealt, const std::vector<uint8_t>& sorted)
{
    unschedule("poker deal");
    dealPhase_ = Deal::None;
    dealSpacing_ = -1;
    dealSorted_ = sorted;
    drawHand(row, dealt);
    dealTarget_ = normalSpacing();
    if (dealTarget_ <= 0 || !row) {
        finishDeal();
        return;
    }
    dealPhase_ = Deal::Delay;
    dealWait_ = kDealDelay;
    dealSpacing_ = dealTarget_;
    swipeFrom_ = -1;
    schedule([this](float dt) { stepDeal(dt); }, "poker deal");
}

void TestGameScene::stepDeal(float dt)
{
    if (dealPhase_ == Deal::Delay) {
        dealWait_ -= dt;
        if (dealWait_ > 0) return;
        dealPhase_ = Deal::Closing;
        return;
    }
    const float d = kDealSpeed * dt;
    if (dealPhase_ == Deal::Closing) {
        dealSpacing_ -= d;
        if (dealSpacing_ <= 0) {
            // The pile is put in order before it opens.
            dealSpacing_ = 0.01f;
            dealPhase_ = Deal::Opening;
            if (handRow_) drawHand(handRow_, dealSorted_);
            // When drawHand rebuilds the row the grey covers go with the old nodes, so the kept
            // list is applied to the sorted cards.
            shieldCards(std::vector<uint8_t>(shieldList_));
        }
    } else if (dealPhase_ == Deal::Opening) {
        dealSpacing_ += d;
        if (dealSpacing_ >= dealTarget_) {
            finishDeal();
            return;
        }
    }
    for (std::size_t i = 0; i < handNodes_.size(); ++i) placeHandCard(i);
}

// Ends a deal at whatever stage it is and leaves the sorted row at its normal step. Phase and
// spacing are reset before drawHand, so that the new cards are placed without the deal's override.
// If no deal was running, the hand keeps its cards and is just put in place again.
void TestGameScene::finishDeal()
{
    unschedule("poker deal");
    unschedule("poker deal settle");
    const bool was = dealPhase_ != Deal::None;
    dealPhase_ = Deal::None;
    dealSpacing_ = -1;
    if (was && handRow_) {
        drawHand(handRow_, dealSorted_);
        shieldCards(std::vector<uint8_t>(shieldList_));
    }
    for (std::size_t i = 0; i < handNodes_.size(); ++i) placeHandCard(i);
}

// Cards overlap, so the one under x is the last whose left edge is at or before it. A point left
// of the row gives 0 and a point right of it gives the last card. An empty row gives 0 as well, so
// the result alone does not prove that a card is there.
std::size_t TestGameScene::handIndexAt(float x) const
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < handNodes_.size(); ++i)
        if (x >= handNodes_[i]->getPositionX() - kCardWidth / 2) at = i;
    return at;
}

// Toggles the cards from the start of the swipe to the one under world, in either direction: a
// swipe from card 5 back to card 2 toggles 2 to 5. One that returns to its first card changes
// nothing. Shielded cards are passed over and mayRaise is not asked. onSwipe gets the number of
// cards the swipe raised, not those it lowered, and runs before onSelectionChanged.
void TestGameScene::endSwipe(Node* from, engine::Vec2 world)
{
    const int start = swipeFrom_;
    swipeFrom_ = -1;
    if (start < 0 || !handRow_ || !from || handNodes_.empty()) return;
    const std::size_t a = static_cast<std::size_t>(start);
    const std::size_t b = handIndexAt(handRow_->convertToNodeSpace(world).x);
    const std::size_t lo = std::min(a, b), hi = std::max(a, b);
    if (lo == hi || hi >= selected_.size()) return;
    std::size_t touched = 0;
    for (std::size_t k = lo; k <= hi; ++k) {
        if (isShielded(k)) continue;
        selected_[k] = !selected_[k];
        touched += selected_[k];
        placeHandCard(k);
    }
    onSwipe(touched);
    onSelectionChanged();
}

// Counts a card as 72 wide and puts the row's anchor point at x = 0. Three cards at a step of 30
// are 132 wide: anchor 0.5 gives centres at -30, 0 and 30, anchor 0 starts the first card's left
// edge at 0, and anchor 1 ends the last card's right edge there.
void TestGameScene::drawRow(Node* row, const std::vector<uint8_t>& cards, float anchor, float step) const
{
    if (!row) return;
    row->removeAllChildren();
    const float n = static_cast<float>(cards.size());
    const float width = n > 0 ? (n - 1) * step + 72.0f : 0.0f;
    const float start = -anchor * width + 36.0f;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        auto c = card(cards[i], PokerArt::CardSize::Small);
        c->setName("Card" + std::to_string(i));
        c->setAnchorPoint({0.5f, 0.5f});
        c->setPosition(start + step * static_cast<float>(i), 0);
        row->addChild(c.get(), static_cast<int>(i));
    }
}

// Gives the node back if it and its parents up to the top are visible. A node whose own flag is on
// but which sits under a hidden panel counts as not shown and gives null.
Node* TestGameScene::shownNode(Node* root, const std::string& name)
{
    Node* n = root ? SceneLookups::descendant(root, name) : nullptr;
    for (const Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return nullptr;
    return n;
}

// A name that is not found is passed over here, in show and in onClick, so a scene file may lack
// some of the nodes.
void TestGameScene::putText(Node* parent, const char* name, const std::string& value)
{
    if (auto* t = SceneLookups::descendant<engine::ui::Text>(parent, name)) t->setString(value);
}

void TestGameScene::show(Node* parent, const char* name, bool on)
{
    if (Node* n = SceneLookups::descendant(parent, name)) n->setVisible(on);
}

void TestGameScene::onClick(Node* parent, const char* name, std::function<void()> fn)
{
    auto* b = SceneLookups::descendant<engine::ui::Widget>(parent, name);
    if (!b) return;
    b->setTouchEnabled(true);
    b->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
}

// --- the turn clock ---

void TestGameScene::setWaitTime(int view, int seconds)
{
    // The old clock is stopped and hidden before view is checked, so a view out of range, such as
    // the -1 from beginRecord, simply turns the clock off.
    unschedule("poker clock");
    for (Node* c : clocks_)
        if (c) c->setVisible(false);
    clockView_ = -1;
    if (view < 0 || view >= static_cast<int>(clocks_.size()) || !clocks_[static_cast<std::size_t>(view)]) return;
    clockView_ = view;
    // Negative seconds become 0, because the value is cast to unsigned for the timer below and
    // would turn into a huge count.
    clockSeconds_ = std::max(seconds, 0);
    Node* c = clocks_[static_cast<std::size_t>(view)];
    putText(c, "Text_time", std::to_string(clockSeconds_));
    c->setVisible(true);
    schedule([this](float) { tickClock(); }, "poker clock", 1.0f, static_cast<unsigned>(clockSeconds_), 1.0f);
}

void TestGameScene::tickClock()
{
    if (clockView_ < 0 || clockView_ >= static_cast<int>(clocks_.size())) return;
    Node* c = clocks_[static_cast<std::size_t>(clockView_)];
    clockSeconds_ = std::max(clockSeconds_ - 1, 0);
    // The countdown is heard for view 0 alone: kEnterButton from 9 down to 4, kClockTick from 3
    // down to 1, and nothing at 0.
    if (clockView_ == 0 && clockSeconds_ >= 1 && clockSeconds_ <= 9) {
        const PokerSound s = PokerSoundPaths::sound(PokerSoundPaths::kDoudizhu,
                                                    clockSeconds_ > 3 ? PokerSoundPaths::kEnterButton : PokerSoundPaths::kClockTick, 0);
        if (s.use == PokerSound::Use::Effect) SoundFun::Instance()->playEffect(s.path);
    }
    putText(c, "Text_time", std::to_string(clockSeconds_));
    // At 0 the clock stays on 0 until the turn moves on.
}

// --- the choose panel ---

bool TestGameScene::creatOutCardChoosePanel(const std::vector<std::vector<uint8_t>>& readings, bool allowSingle,
                                            std::function<void(std::size_t)> chosen)
{
    // A result of false means no panel was opened and chosen will not be called. A single reading
    // counts as no choice unless allowSingle is set.
    if (readings.empty() || (readings.size() == 1 && !allowSingle)) return false;
    if (!choose_) {
        choose_ = engine::SceneReader::instance().load(kChooseFile);
        addChild(choose_.get(), 40);
        // A tap beside the rows closes the panel.
        onClick(choose_.get(), "Panel_ChooseCards", [this] { CloseOutCardChoosePanel(); });
    }
    // Closing an open panel drops its rows and lets the hand listen again, so the
    // setHandListens(false) below has to come after this call.
    CloseOutCardChoosePanel();
    Node* bg = SceneLookups::descendant(choose_.get(), "Image_changeCards_bg1");
    if (!bg) return false;
    chosen_ = std::move(chosen);
    setHandListens(false);
    // Rows stand one above the other, centred on the panel, closer when there are many.
    const float rowHeight = std::min(110.0f, 330.0f / static_cast<float>(readings.size()));
    // Three rows are 110 apart and stand at 290, 180 and 70; six rows are 55 apart and run from
    // 317.5 down to 42.5.
    const float top = 180.0f + static_cast<float>(readings.size() - 1) * rowHeight / 2;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        auto row = engine::ui::Widget::create();
        row->setName("Row" + std::to_string(i));
        row->setContentSize({560, 100});
        row->setAnchorPoint({0.5f, 0.5f});
        row->setPosition(320, top - rowHeight * static_cast<float>(i));
        row->setTouchEnabled(true);
        row->addClickEventListener([this, i](engine::Ref*) {
            // The callback is copied and the panel closed before it runs. A callback may open the
            // panel again, which replaces chosen_, and a close after it would shut the new panel.
            auto fn = chosen_;
            CloseOutCardChoosePanel();
            if (fn) fn(i);
        });
        auto cards = Node::create();
        cards->setPosition(280, 50);
        row->addChild(cards.get());
        drawRow(cards.get(), readings[i], 0.5f);
        bg->addChild(row.get());
        chooseRows_.push_back(row.get());
    }
    choose_->setVisible(true);
    return true;
}

// The rows go in each case, but the hand gets its touch back just when the panel was open. A call
// with the panel closed therefore leaves a hand silenced by playRecord as it is.
void TestGameScene::CloseOutCardChoosePanel()
{
    for (Node* r : chooseRows_) r->removeFromParent();
    chooseRows_.clear();
    if (choose_ && choose_->isVisible()) {
        choose_->setVisible(false);
        setHandListens(true);
    }
}

bool TestGameScene::choosePanelShown() const { return choose_ && choose_->isVisible(); }

// The pointer holds until the panel is closed or filled again, when its row is removed.
Node* TestGameScene::chooseRow(std::size_t i) const { return i < chooseRows_.size() ? chooseRows_[i] : nullptr; }

// --- sharing ---

void TestGameScene::showSharePanel(std::function<void(int)> invite)
{
    if (!share_) {
        share_ = engine::SceneReader::instance().load(kShareFile);
        share_->setPosition(640, 360);
        addChild(share_.get(), 70);
        // With the result on show, a choice shares a screenshot, target 1 being passed on as tag 2
        // and target 0 as tag 0. Otherwise the target goes to the callback of the latest
        // showSharePanel call.
        auto pick = [this](int target) {
            share_->setVisible(false);
            if (resultOnShow()) Button_WeiXinImagic(target == 1 ? 2 : 0);
            else if (invite_) invite_(target);
        };
        onClick(share_.get(), "Button_exit", [this] { share_->setVisible(false); });
        onClick(share_.get(), "Button_haoyou", [pick] { pick(0); });
        onClick(share_.get(), "Button_xianliao", [pick] { pick(1); });
        onClick(share_.get(), "Button_fuzhi", [this] { ShareRoomInfo(); });
    }
    // The buttons are wired once but read invite_ when clicked, so each call replaces the callback
    // without wiring them again.
    invite_ = std::move(invite);
    show(share_.get(), "Button_fuzhi", !roomCopyText().empty());
    share_->setVisible(true);
}

// The panel is hidden before the capture to keep it out of the picture. tag chooses nothing but
// the file name. Sharing waits for the capture's callback, which gives the path that was written,
// or reports a failure.
void TestGameScene::Button_WeiXinImagic(int tag)
{
    if (share_) share_->setVisible(false);
    const std::string file = tag == 2 ? "screenshot_XL.png" : "screenshot.png";
    engine::captureScreen(
        [](bool ok, const std::string& path) {
            if (!ok) {
                engine::log("TestGameScene::Button_WeiXinImagic: no screenshot, nothing shared");
                return;
            }
            MissionWeiXin::Instance()->shareScreenWeiXin(path, 0);
        },
        file);
}

// The text is asked for again at the click, and an empty one leaves the clipboard as it was.
void TestGameScene::ShareRoomInfo()
{
    const std::string text = roomCopyText();
    if (text.empty()) return;
    engine::log("string=%s", text.c_str());
    QX::JniFun::setClipboard(text.c_str());
    QX::NoticeMsg::Instance()->ShowTopMsg(ScriptData::Instance()->getString("CopySucceedRoomInfo"));
}

// --- the dismiss vote ---

int TestGameScene::seatedCount() const
{
    int seated = 0;
    for (int c = 0; c < seatCount(); ++c) seated += getPlayerByChairID(static_cast<uint16_t>(c)) != nullptr;
    return seated;
}

void TestGameScene::shareInvitation(uint32_t roomNumber, const std::string& title, const std::string& body, int target) const
{
    const std::string link = QX::WebSettings::baseUrl() + "/mycenterusers/Download.aspx?" + "roomid=" + std::to_string(roomNumber) +
                             "&UserID=" + std::to_string(UserInfo::Instance()->getUserID());
    MissionWeiXin::Instance()->shareUrlWeiXin(link, title, body, 0, target);
}

std::string TestGameScene::copyText(const std::string& title, const std::string& body)
{
    return title + body + ScriptData::Instance()->getString("CopyTips1");
}

void TestGameScene::OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info)
{
    if (!info) return;
    const int n = std::clamp(seatCount(), 1, kDismissLines);
    int seated = 0;
    for (int c = 0; c < n; ++c) seated += getPlayerByChairID(static_cast<uint16_t>(c)) != nullptr;
    // The record's counts are bounded by its own arrays.
    const uint32_t agree = std::min(info->dwAgreeCount, CMD_GF_Private_Dismiss_Info::kMaxAgree);
    const uint32_t refuse = std::min(info->dwRefuseCount, CMD_GF_Private_Dismiss_Info::kMaxRefuse);
    // A decided vote (no agreement left) or a table that is not full ends the panel.
    if (seated < n || agree == 0) {
        removemPrivateDismissPlaneNode();
        return;
    }
    // Taken before the panel is loaded or shown, since it decides whether the countdown starts. A
    // later record of the same vote finds the panel visible and leaves the running countdown
    // alone.
    const bool opening = !dismiss_ || !dismiss_->isVisible();
    if (!dismiss_) {
        dismiss_ = engine::SceneReader::instance().load(kDismissFile);
        addChild(dismiss_.get(), 55);
        Node* buttons = SceneLookups::descendant(dismiss_.get(), "btn_panel");
        onClick(buttons, "Button_DismissPrivate", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_SureeDismissPrivate();
        });
        onClick(buttons, "Button_DismissPrivateNot", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_DismissPrivateNot();
        });
    }
    // The range is tested before the cast to 16 bits, which would turn chair 0x10001 into chair 1
    // and show the wrong player's name.
    auto nameOf = [this](uint32_t chair) {
        const GamePlayer* p = chair < 0xFFFFu ? getPlayerByChairID(static_cast<uint16_t>(chair)) : nullptr;
        return p ? p->GetNickName() : std::string();
    };
    auto& strings = *ScriptData::Instance();
    std::vector<bool> voted(static_cast<std::size_t>(n), false);
    int line = 0;
    auto put = [&](const std::string& name, const std::string& state, engine::Color4B colour) {
        // A record may name a chair twice, and each mention takes a line, so the total can pass
        // what the panel holds; the surplus is dropped.
        if (line >= kDismissLines) return;
        const std::string k = std::to_string(line++);
        putText(dismiss_.get(), ("DissPrivateName" + k).c_str(), name);
        show(dismiss_.get(), ("DissPrivateName" + k).c_str(), true);
        if (auto* t = SceneLookups::descendant<engine::ui::Text>(dismiss_.get(), "DissPrivateState" + k)) {
            t->setString(state);
            t->setTextColor(colour);
            t->setVisible(true);
        }
    };
    // A chair outside the seats takes a line with no name and marks nobody.
    auto mark = [&](uint32_t chair) {
        if (chair < static_cast<uint32_t>(n)) voted[chair] = true;
        return chair < static_cast<uint32_t>(n) ? nameOf(chair) : std::string();
    };
    for (uint32_t i = 0; i < agree; ++i)
        put(mark(info->dwAgreeChair[i]), strings.getString("yes_for_private_dismiss"), {9, 249, 9, 255});
    for (uint32_t i = 0; i < refuse; ++i)
        put(mark(info->dwRefuseChair[i]), strings.getString("no_for_private_dismiss"), {255, 0, 0, 255});
    for (int c = 0; c < n; ++c) {
        if (voted[static_cast<std::size_t>(c)]) continue;
        const std::string name = nameOf(static_cast<uint32_t>(c));
        if (name.empty()) continue;
        put(name, strings.getString("wait_for_private_dismiss"), {255, 255, 255, 255});
    }
    for (int k = line; k < kDismissLines; ++k) {
        show(dismiss_.get(), ("DissPrivateName" + std::to_string(k)).c_str(), false);
        show(dismiss_.get(), ("DissPrivateState" + std::to_string(k)).c_str(), false);
    }
    // The local player who has answered has no buttons left.
    const uint16_t self = getSelfChairID();
    // The size is compared first, because a local chair number outside the seats would read past
    // the end of voted.
    const bool answered = self < voted.size() && voted[self];
    Node* buttons = SceneLookups::descendant(dismiss_.get(), "btn_panel");
    if (buttons) buttons->setVisible(!answered);
    if (opening) {
        // The cap comes before the cast, so a very large count cannot turn into a negative int.
        dismissSeconds_ = static_cast<int>(std::min<uint32_t>(info->dwSecondsLeft, 3600));
        putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(dismissSeconds_));
        schedule([this](float) { tickDismiss(); }, "poker dismiss", 1.0f);
    }
    dismiss_->setVisible(true);
}

// Counts the shown seconds down and stops its own timer at 0. Reaching 0 decides nothing: the
// panel stays up until removemPrivateDismissPlaneNode hides it.
void TestGameScene::tickDismiss()
{
    if (!dismiss_) return;
    dismissSeconds_ = std::max(dismissSeconds_ - 1, 0);
    putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(dismissSeconds_));
    if (dismissSeconds_ == 0) unschedule("poker dismiss");
}

void TestGameScene::removemPrivateDismissPlaneNode()
{
    unschedule("poker dismiss");
    if (dismiss_) dismiss_->setVisible(false);
}

// --- the card counter ---

void TestGameScene::initJipaiqi(Node* tableRoot, bool paodekuai)
{
    Node* at = tableRoot ? SceneLookups::child(tableRoot, "Node_Jipaiqi") : nullptr;
    // The counter is made once, and a table without Node_Jipaiqi does without it, which is why
    // setJipaiqiState checks for null. It stays hidden until that method is given the rule.
    if (!at || jipaiqi_) return;
    jipaiqi_ = engine::make<TestJipaiqi>(paodekuai);
    at->addChild(jipaiqi_.get());
    jipaiqi_->setButtonState(TestJipaiqi::kHidden);
}

void TestGameScene::setJipaiqiState(uint32_t rule, bool handUnderWay)
{
    if (!jipaiqi_) return;
    // Bit 0x100000 turns the counter on and bit 0x200000 overrides it, so 0x100000 shows it and
    // 0x300000 hides it.
    const bool on = (rule & 0x100000) && !(rule & 0x200000);
    jipaiqi_->setButtonState(!on ? TestJipaiqi::kHidden : handUnderWay ? TestJipaiqi::kCounts : TestJipaiqi::kButton);
}

// --- talk and the player card ---

void TestGameScene::initChatTools(const std::string& phraseKey, int phraseCount)
{
    // openChat passes these on when it creates the chat, so they have to be set before the first
    // opening.
    phraseKey_ = phraseKey;
    phraseCount_ = std::max(phraseCount, 0);
}

void TestGameScene::openChat()
{
    if (interactionForbidden() || !getSelfGamePlayer()) return;
    if (!chat_) {
        chat_ = ChatTools::create(getSelfGamePlayer(), phraseCount_, phraseKey_, this);
        if (!chat_) return;
        addChild(chat_.get(), 65);
    }
    chat_->setVisible(true);
}

// Hands the talk to the chat, if one has been created, and then shows it at the speaker's seat; a
// speaker without a seat node still reaches the chat. A kPhrase text has the form sound:words and
// is split at its first colon, so the words may hold colons themselves. kText is shown as it came.
void TestGameScene::RevTalkAll(CMD_GR_C_TableTalk* talk)
{
    if (!talk || interactionForbidden()) return;
    const bool own = talk->cbChairID == getSelfChairID();
    if (chat_) chat_->setTalkAll(talk, !own && !chat_->isVisible());
    Node* seat = talkSeatOfChair(talk->cbChairID);
    if (!seat) return;
    const std::string text = records::FixedText(talk->strString, sizeof talk->strString);
    const std::size_t colon = text.find(':');
    auto* words = SceneLookups::descendant<engine::ui::Text>(seat, "TalkTxt");
    Node* bubble = SceneLookups::descendant(seat, "TalkBg");
    auto* face = SceneLookups::descendant<ImageView>(seat, "BiaoQingPic");
    // The hiding timer sits on the seat, which holds n beneath it. Words and faces use different
    // keys, so each is timed apart from the other.
    auto showFor = [seat](Node* n, const char* key) {
        n->setVisible(true);
        seat->scheduleOnce([n](float) { n->setVisible(false); }, key, kTalkSeconds);
    };
    switch (talk->cbType) {
    case CMD_GR_C_TableTalk::kText:
        if (words && bubble) words->setString(text), showFor(bubble, "talk words");
        break;
    case CMD_GR_C_TableTalk::kPhrase: {
        // One of the chat's own phrases, by its sound (or by its words where the family has no phrase
        // sounds): its sound plays and the table's own words show. Anything else shows nothing, so a
        // talk never makes the table play a file it names.
        if (colon == std::string::npos || !chat_) return;
        const std::string sound = text.substr(0, colon), said = text.substr(colon + 1);
        int phrase = -1;
        for (int i = 0; i < phraseCount_ && phrase < 0; ++i) {
            const std::string own[] = {chat_->phraseSound(0, i), chat_->phraseSound(1, i)};
            const bool bySound = !sound.empty() && (sound == own[0] || sound == own[1]);
            const bool byWords = sound.empty() && own[0].empty() && own[1].empty() && said == chat_->phraseText(i);
            if (bySound || byWords) phrase = i;
        }
        if (phrase < 0) {
            engine::log("TestGameScene: phrase %s is not one of the chat's: dropped", sound.c_str());
            return;
        }
        if (!sound.empty()) SoundFun::Instance()->playEffect(sound);
        if (words && bubble) words->setString(chat_->phraseText(phrase)), showFor(bubble, "talk words");
        break;
    }
    // The text goes to loadTexture as a file name, so it must first equal one of the chat's own
    // emoji files. Anything else is logged and leaves the seat unchanged.
    case CMD_GR_C_TableTalk::kEmoji: {
        bool known = false;
        for (int j = 0; j < ChatTools::kEmojiCount && !known; ++j) known = text == ChatTools::emojiFile(j);
        if (!known || !face) {
            engine::log("TestGameScene: emoji %s is not one of the chat's: dropped", text.c_str());
            return;
        }
        face->loadTexture(text);
        showFor(face, "talk face");
        break;
    }
    default: break;
    }
}

// Opens the one shared player card over this table, taking it from its present parent if that is
// another node. The card is filled afresh at each click: whose it is, the ids of the remaining
// players without the local one, and whether interaction is forbidden.
void TestGameScene::ButtonPlayerHeadClick(GamePlayer* player, Node* head)
{
    if (!player) return;
    auto* card = QX::PopPlayerCard::Instance();
    if (card->getParent() != this) {
        // Whoever holds the card now may hold its only reference.
        engine::RefPtr<Node> keep(card);
        card->removeFromParent();
        addChild(card, 75);
    }
    card->setGameBasePoint(this);
    std::vector<uint32_t> others;
    for (const GamePlayer* p : players())
        if (p && p != player && p != getSelfGamePlayer()) others.push_back(p->GetUserID());
    card->setOtherUserID(others);
    card->setIsForbidJiaoHu(interactionForbidden());
    const bool self = player == getSelfGamePlayer();
    // Diamonds show on the player's own card only.
    const int32_t diamonds = self ? static_cast<int32_t>(std::clamp<int64_t>(UserInfo::Instance()->getUserInsure(), 0, INT32_MAX)) : 0;
    // The diamonds are held within 32 bits by the clamp above, so a balance of 3,000,000,000 is
    // passed on as 2,147,483,647.
    card->showIPInfo(self, player->GetNickName(), player->GetUserID(), diamonds, player->GetHeadHttp(), head);
    card->ShowOrHideBtnTiRen(false);
}

// --- the players' places ---

void TestGameScene::toggleGps()
{
    // Worked out before UpUserGPS, which loads the panel at the first call; until then gps_ is
    // null and the answer is to open. The places are refreshed on closing as well.
    const bool open = !(gps_ && gps_->isVisible());
    UpUserGPS();
    gps_->setVisible(open);
}

// Works in two passes: the pair labels are first set to the no-user text, then pairs whose two
// places are known get their distance. A player without a valid position keeps a ticked box and
// gets a warning text, but stays null in located, so that player's pairs are skipped. With n = 3,
// whatever names place 3 is hidden.
void TestGameScene::UpUserGPS()
{
    constexpr int kPlaces = 4;  // the panel's
    if (!gps_) {
        gps_ = engine::SceneReader::instance().load(kGpsFile);
        gps_->setPosition(640, 400);
        gps_->setVisible(false);
        addChild(gps_.get(), 66);
        onClick(gps_.get(), "Button_close", [this] { gps_->setVisible(false); });
        onClick(gps_.get(), "Panel_GPSBG", [this] { gps_->setVisible(false); });
    }
    auto label = [](Node* parent, const std::string& name, const std::string& text, engine::Color4B colour) {
        if (auto* t = SceneLookups::descendant<engine::ui::Text>(parent, name)) {
            t->setString(text);
            t->setTextColor(colour);
        }
    };
    const engine::Color4B quiet{220, 220, 220, 255}, far{40, 160, 60, 255}, near{200, 60, 50, 255};
    const int n = std::clamp(seatCount(), 1, kPlaces);
    const uint16_t me = getSelfChairID();
    // Views count backwards through the chairs from the local player: with me = 1 and n = 4, views
    // 0 to 3 are chairs 1, 0, 3 and 2. Adding n keeps the difference from going negative. If the
    // local chair is not among the n, view v is chair v.
    auto chairOfView = [&](int v) { return static_cast<uint16_t>(me < n ? (me + n - v) % n : v); };
    Node* pairs = SceneLookups::child(gps_.get(), "Panel_GPS_Text");
    Node* marks = SceneLookups::child(gps_.get(), "Panel_GPS_Image");
    for (int a = 0; a < kPlaces; ++a)
        for (int b = a + 1; b < kPlaces; ++b) {
            const std::string name = "Text_" + std::to_string(a) + "_" + std::to_string(b);
            label(pairs, name, utility::getScriptString("GPSNoUsertips"), quiet);
            show(pairs, name.c_str(), b < n);
        }
    std::vector<const GamePlayer*> located(static_cast<std::size_t>(n), nullptr);
    for (int v = 0; v < kPlaces; ++v) {
        const std::string k = std::to_string(v);
        show(marks, ("CheckBox_" + k).c_str(), v < n);
        show(marks, ("Text_" + k).c_str(), v < n);
        if (v >= n) continue;
        const GamePlayer* p = getPlayerByChairID(chairOfView(v));
        if (auto* box = SceneLookups::child<engine::ui::CheckBox>(marks, "CheckBox_" + k)) box->setSelected(p != nullptr);
        label(marks, "Text_" + k, p && !p->bGpsValidate() ? utility::getScriptString("GPSNoInValid") : "", near);
        if (p && p->bGpsValidate()) located[static_cast<std::size_t>(v)] = p;
    }
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            const GamePlayer* pa = located[static_cast<std::size_t>(a)];
            const GamePlayer* pb = located[static_cast<std::size_t>(b)];
            if (!pa || !pb) continue;
            const double metres = QX::DistanceBetween(*pa, *pb);
            label(pairs, "Text_" + std::to_string(a) + "_" + std::to_string(b), QX::DistanceText(metres),
                  QX::DistanceIsFar(metres) ? far : near);
        }
}

// --- the battery and the time of day ---

void TestGameScene::initBattery(Node* tableRoot)
{
    battery_ = tableRoot ? SceneLookups::child(tableRoot, "Panel_Battery") : nullptr;
    if (!battery_) return;
    // Filled in at once, so that the panel does not keep the scene file's texts until the timer
    // fires.
    refreshBattery();
    schedule([this](float) { refreshBattery(); }, "poker battery", kBatterySeconds);
}

void TestGameScene::refreshBattery()
{
    if (!battery_) return;
    // The device's figure is held to 0 to 100, so a reading of -1 shows as 0%.
    const int power = std::clamp(QX::JniFun::getBatteryPower(), 0, 100);
    putText(battery_, "Text_battery", "电量 " + std::to_string(power) + "%");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour, local.tm_min);
    putText(battery_, "Text_clock", buf);
}

// --- animations ---

Node* TestGameScene::animationLayer()
{
    // One layer at kAnimationZ is made at first use and kept, so animations share a fixed height
    // over the table.
    if (!animations_) {
        animations_ = Node::create();
        animations_->setName("Node_Animations");
        addChild(animations_.get(), kAnimationZ);
    }
    return animations_.get();
}

void TestGameScene::playAnimation(int type, engine::Vec2 from, engine::Vec2 to)
{
    if (type == CSB_None) return;
    MyGameUI::Instance()->Play_CSB_Animation(animationLayer(), type, from, to, nullptr, nullptr);
}

// Brings the seat in line with on, so it can be called repeatedly. An alarm already there is left
// playing, because building it again would restart its loop from frame 0.
void TestGameScene::setAlarm(Node* seat, engine::Vec2 at, bool on)
{
    if (!seat) return;
    // Asked of every seat on every redraw: absent is the usual answer, not a missing node.
    Node* alarm = seat->getChildByName(kAlarmName);
    if (!on) {
        if (alarm) alarm->removeFromParent();
        return;
    }
    if (alarm) return;
    const std::string file = MyGameUI::csbAnimationFile(CSB_Alarm);
    engine::RefPtr<Node> node = engine::SceneReader::instance().load(file);
    engine::RefPtr<engine::ActionTimeline> timeline = engine::SceneReader::instance().loadTimeline(file);
    node->setName(kAlarmName);
    node->setPosition(at);
    seat->addChild(node.get());
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

// A node's position is given in its parent's space, so the parent does the conversion, and a node
// without a parent is taken as it stands. A null node gives (640, 400), so an animation still has
// a point to use.
engine::Vec2 TestGameScene::screenPointOf(const Node* node)
{
    if (!node) return {640, 400};
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// --- the replay bar ---

namespace {
// The replay has one timer key, so a single unschedule drops the waiting step wherever it was set.
constexpr const char* kStepKey = "poker record step";
constexpr const char* kPlayPicture = "ScenceGameRecord/hist_rec_play.png";
constexpr const char* kPausePicture = "ScenceGameRecord/hist_rec_pause.png";
}  // namespace

// Loads and wires the bar once, then puts it back to its starting state at each call: no step
// waiting, tag 0 and progress 0. It does not start the replay; playRecord does.
void TestGameScene::createRecord()
{
    if (!recordBar_) {
        recordBar_ = engine::SceneReader::instance().load(kRecordBarFile);
        addChild(recordBar_.get(), 45);
        Node* bar = recordBar_.get();
        // recordStep_ is the wait before a step, so backward lengthens it and forward shortens it,
        // within kSlowestStep and kFastestStep. A step already scheduled keeps its old wait.
        onClick(bar, "Button_backward", [this] { recordStep_ = std::min(kSlowestStep, recordStep_ + kStepChange); });
        onClick(bar, "Button_forward", [this] { recordStep_ = std::max(kFastestStep, recordStep_ - kStepChange); });
        onClick(bar, "Button_play", [this] { Button_GameRecordPlayPause(true); });
        onClick(bar, "Button_exit", [this] { Button_GameRecordExit(); });
        onClick(bar, "Button_Replay", [this] {
            if (!recordLoaded()) return;
            show(recordBar_.get(), "Button_Replay", false);
            showRecordProgress(0);
            playRecord(false);
        });
    }
    unschedule(kStepKey);
    recordBar_->setVisible(true);
    if (auto* play = SceneLookups::descendant(recordBar_.get(), "Button_play")) play->setTag(0);
    showRecordProgress(0);
}

void TestGameScene::removeRecord()
{
    unschedule(kStepKey);
    if (recordBar_) recordBar_->setVisible(false);
}

bool TestGameScene::recordPlaying() const
{
    Node* play = recordBar_ ? SceneLookups::descendant(recordBar_.get(), "Button_play") : nullptr;
    return play && play->getTag() == 1;
}

// While steps are left this is a toggle on the button's tag: 1 pauses, and any other tag schedules
// one step after recordStep_. playRecord and NextPaoRecordAction want play and not a toggle, so
// they set the tag to 0 beforehand. The waiting step is dropped first, so repeated presses do not
// leave two steps waiting.
void TestGameScene::Button_GameRecordPlayPause(bool pressed)
{
    auto* play = recordBar_ ? SceneLookups::descendant<engine::ui::Button>(recordBar_.get(), "Button_play") : nullptr;
    if (!play) return;
    (void)pressed;
    unschedule(kStepKey);
    if (recordLoaded() && !recordStepsLeft()) {
        play->setTag(1);
        play->loadTextures(kPlayPicture, kPlayPicture);
        return;
    }
    if (play->getTag() == 1) {
        play->setTag(0);
        play->loadTextures(kPlayPicture, kPlayPicture);
        return;
    }
    play->setTag(1);
    play->loadTextures(kPausePicture, kPausePicture);
    scheduleOnce([this](float) { NextPaoRecordAction(); }, kStepKey, recordStep_);
}

// At 100 or more the percentage gives way to Button_Replay, and below that the two change back, so
// a restart has only to report 0.
void TestGameScene::showRecordProgress(int percent)
{
    if (!recordBar_) return;
    const bool done = percent >= 100;
    putText(recordBar_.get(), "Text_Percentage", std::to_string(std::clamp(percent, 0, 100)) + "%");
    show(recordBar_.get(), "Text_Percentage", !done);
    show(recordBar_.get(), "Button_Replay", done);
}

// The choose panel is closed before playRecord, because closing it lets the hand listen again and
// playRecord then silences the hand for the replay.
bool TestGameScene::beginRecord()
{
    createRecord();
    setWaitTime(-1, 0);
    CloseOutCardChoosePanel();
    setVisible(true);
    return playRecord(false);
}

// Without a loaded record the bar is hidden and the result is false. The wait between steps goes
// back to kRecordStep unless again is set. The hand's touch and selection are cleared before the
// record is drawn, and the first step is scheduled last.
bool TestGameScene::playRecord(bool again)
{
    if (!recordLoaded()) {
        removeRecord();
        return false;
    }
    if (!again) setRecordStep(kRecordStep);
    restartRecordSteps();
    setHandListens(false);
    clearSelection();
    drawRecord();
    if (auto* play = SceneLookups::descendant(recordBar(), "Button_play")) play->setTag(0);
    showRecordProgress(recordPercent());
    Button_GameRecordPlayPause(false);
    return true;
}

// One link of the replay: it takes a step, draws it and has Button_GameRecordPlayPause schedule
// the next, until no steps are left. The tag goes to 0 first, since at 1 that call would pause
// instead. If the record has been unloaded in the meantime, the chain ends here.
void TestGameScene::NextPaoRecordAction()
{
    if (!recordLoaded()) return;
    if (nextRecordStep()) drawRecord();
    if (auto* play = SceneLookups::descendant(recordBar(), "Button_play")) play->setTag(0);
    Button_GameRecordPlayPause(false);
    showRecordProgress(recordPercent());
}

// A loaded record means the table is a replay, which is left through its own exit and does not
// reach GameBase::ExitGame.
void TestGameScene::ExitGame()
{
    if (recordLoaded()) {
        Button_GameRecordExit();
        return;
    }
    GameBase::ExitGame();
}

// The waiting step is dropped by removeRecord before the screens change, so it cannot draw on a
// table that has been left. The scene is hidden and not removed here, and beginRecord makes it
// visible again.
void TestGameScene::Button_GameRecordExit()
{
    if (auto* play = recordBar_ ? SceneLookups::descendant(recordBar_.get(), "Button_play") : nullptr) play->setTag(0);
    removeRecord();
    setVisible(false);
    QX::GameScreens::get().GameBackScence();
    QX::GameScreens::get().showRecordDeals();
}
