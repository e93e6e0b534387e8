/*
 * Looks up one seat's scene nodes in the constructor and from then on changes them in place; root_
 * holds the subtree, the other node pointers are plain and may be null. A cell value of 0 means an
 * empty place, and the search for the next free weave column or played cell rests on that. Weave
 * setters go through appendWeave, which extends weaves_ and draws into a free column, while
 * updateHuXi recounts the total from weaves_ once setJiangValue has given a card. showTable
 * compares a whole table state with weaves_ and outCards_ and adds just the difference when it
 * can. The replay hand runs separately, from recordCounts_ through PaoHuZiHand into recordGrid_.
 */
#include "games/zipai/view/QXPaoHuZiPlayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "framework/chat/ChatTools.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/screen/NoticeMsg.h"
#include "games/zipai/logic/ZipaiCardRules.h"
#include "games/zipai/model/PaoHuZiHand.h"
#include "games/zipai/sound/QXPaoHuZiSoundFun.h"
#include "games/zipai/view/QXPaoHuZiGameScence.h"
#include "games/zipai/view/ZipaiPictures.h"
#include "kit/records/CMD_Frame.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/GbkText.h"
#include "kit/util/PictureName.h"
#include "kit/util/TextUtil.h"
#include "engine/services/SettingsStore.h"

namespace PaoHuZi {

using engine::Node;
using engine::RefPtr;
using engine::SceneLookups;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {

// A dynamic_cast of null gives null, so a node that the scene lacks, or one that is not a Text, is
// skipped without a check at the call.
void setText(Node* n, const std::string& value)
{
    if (auto* t = dynamic_cast<Text*>(n)) t->setString(value);
}

std::string textOf(const Node* n)
{
    const auto* t = dynamic_cast<const Text*>(n);
    return t ? t->getString() : std::string();
}

void setShown(Node* n, bool on)
{
    if (n) n->setVisible(on);
}

// Only the files the chat panel itself sends are loaded from a talk: anything else a sender names is
// dropped (its text still shows).
bool isChatEmoji(const std::string& file)
{
    for (int i = 0; i < ChatTools::kEmojiCount; ++i)
        if (file == ChatTools::emojiFile(i)) return true;
    return false;
}

// Compares with the names getDefineSound gives for genders 0 and 1 and numbers 1 to 11, 22
// candidates in total. The gender is not matched against the seat's user.
bool isPhraseSound(const std::string& file)
{
    for (int gender = 0; gender < 2; ++gender)
        for (int k = 1; k <= 11; ++k)
            if (file == QXPaoHuZiSoundFun::getDefineSound(gender, std::to_string(k))) return true;
    return false;
}

}  // namespace

// The seat starts with no user. Panels are looked up before the nodes inside them, because
// player_, clock_, hu_, out_ and eat_ serve as parents for later lookups.
QXPaoHuZiPlayer::QXPaoHuZiPlayer(int view, Node* seatNode, QXPaoHuZiGameScence* table, SkinOf skin, const char* clockKey)
    : GamePlayer(nullptr), view_(view), root_(seatNode), table_(table), skin_(skin), clockKey_(clockKey)
{
    Node* seat = root_.get();
    actionMarks_ = SceneLookups::child(seat, "FileNode_Action");
    player_ = SceneLookups::child(seat, "Panel_player");
    bg_ = SceneLookups::child(seat, "Panel_bg");
    ready_ = SceneLookups::child(seat, "Image_ready");
    offline_ = SceneLookups::child(player_, "Image_off_line_sign");
    name_ = SceneLookups::child(player_, "Text_name");
    score_ = SceneLookups::child(player_, "Text_fen");
    banker_ = SceneLookups::child(player_, "Image_zhuang");
    owner_ = SceneLookups::child(player_, "Image_fengzhu");
    head_ = SceneLookups::child(player_, "Image_head");
    scoreFrame_ = SceneLookups::child(player_, "Image_4");
    nameFrame_ = SceneLookups::child(player_, "Image_3");
    clock_ = SceneLookups::child(seat, "clock_bg");
    clockText_ = SceneLookups::child(clock_, "timeValue");
    out_ = SceneLookups::child(seat, "send_out_card");
    hu_ = SceneLookups::child(seat, "Panel_hu");
    huText_ = SceneLookups::child(hu_, "Text_huValue");
    talk_ = SceneLookups::child(seat, "Panel_Talk");
    emoji_ = SceneLookups::child(seat, "Node_biaoqing");
    voice_ = SceneLookups::child(seat, "Node_talk");
    eat_ = SceneLookups::child(seat, "eat_card");
    if (auto* head = dynamic_cast<engine::ui::Widget*>(player_)) {
        head->setTouchEnabled(true);
        head->addClickEventListener([this](engine::Ref*) { showHead(); });
    }

    // The right seat's columns count from the other end; a played column fills from its bottom row.
    Node* weaves = SceneLookups::child(eat_, "Panel_send_card");
    Node* outs = SceneLookups::child(out_, "Panel_send_out_card");
    for (int k = 0; k < kWeaveColumns; ++k)
        for (int i = 0; i < 4; ++i) {
            // With seven columns, the right seat's k = 0 is scene column 7 and k = 6 is column 1;
            // for the other seats k = 0 is column 1. The rest of the class uses k and needs no
            // mirroring.
            const int column = view_ == 1 ? kWeaveColumns - k : k + 1;
            Node* cell = weaves ? SceneLookups::child(weaves, "column_" + std::to_string(column) + "_" + std::to_string(i + 1)) : nullptr;
            // A cell the scene lacks stays null in the grid, which is why the loops over the grids
            // test each cell.
            if (!cell) continue;
            weaveGrid_[k][i] = SmallCardNode::create(skin_, cell);
            weaveGrid_[k][i]->setTag(i + 1);
            weaveGrid_[k][i]->setCardValue(0);
        }
    for (int k = 0; k < kOutColumns; ++k)
        for (int i = 0; i < kOutRows; ++i) {
            const int column = view_ == 1 ? kOutColumns - k : k + 1;
            // With three rows, i = 0 names row 3 and i = 2 names row 1, so filling by rising i
            // starts at row 3. For the right seat the first cell is column_4_3, for the others
            // column_1_3.
            Node* cell = outs ? SceneLookups::child(outs, "column_" + std::to_string(column) + "_" + std::to_string(kOutRows - i)) : nullptr;
            if (!cell) continue;
            outGrid_[k][i] = SmallCardNode::create(skin_, cell);
            outGrid_[k][i]->setTag(kOutRows - i);
            outGrid_[k][i]->setCardValue(0);
        }
    // Must come last: it resets the nodes and grids set up above and leaves the seat hidden until
    // a user arrives.
    PlayerLeave();
}

QXPaoHuZiPlayer::~QXPaoHuZiPlayer()
{
    // The clock callback captures this, and the node can outlive the seat through other
    // references, so the timer has to be taken off here.
    if (root_) root_->unschedule(clockKey_);
}

// --- what the framework tells a seat ---

void QXPaoHuZiPlayer::PlayerEnter()
{
    // The reset goes first because it hides the head, the frames and the score that the next lines
    // show.
    defaultState();
    setShown(root_.get(), true);
    if (auto* head = dynamic_cast<ImageView*>(head_)) head->loadTexture(kDefaultHead);
    setShown(head_, true);
    setShown(nameFrame_, true);
    setShown(scoreFrame_, true);
    setShown(score_, true);
}

void QXPaoHuZiPlayer::PlayerLeave()
{
    setShown(root_.get(), false);
    // This also clears record_ and jiang_, so a replay flag or a jiang card has to be set again
    // after a leave or an enter.
    defaultState();
    stopTimer();
}

void QXPaoHuZiPlayer::upPlayerInfo(bool all)
{
    if (!getUserItem()) return;
    setShown(root_.get(), true);
    setShown(nameFrame_, true);
    setNickName(GetNickName());
    // With option rule 2 or 4 on, the score and its frame are left as they stand.
    if (table_ && !table_->HaveOptionRule(2) && !table_->HaveOptionRule(4)) {
        setText(score_, std::to_string(GetUserScore()));
        setShown(score_, true);
        setShown(scoreFrame_, true);
    }
    const std::string url = GetHeadHttp();
    // The picture is requested only on a full update. The callback keeps its own copies of url and
    // userId, since it needs both later to work out the picture's name.
    if (all && !url.empty()) {
        const int userId = static_cast<int>(GetUserID());
        QX::ImagicDownManager::GetInstance()->addHeadImage(
            url, userId, QX::DownLoadHead, [this, url, userId](int code) { downPicCallBack(code, url, userId); }, true);
    }
    updateHuXi();
}

void QXPaoHuZiPlayer::upPlayerState()
{
    if (!getUserItem()) return;
    setShown(root_.get(), true);
    const uint8_t status = GetUserStatus();
    // The ready mark is only switched on here; another status does not take it off, which is left
    // to setReadyState(false) or defaultState.
    if (status == kit::US_READY) setReadyState(true);
    // The offline mark is the memory of the previous state, so it is read before setOffline
    // changes it. Going from offline to another status announces the return; going from ready to
    // another status announces nothing.
    const bool wasOffline = offline_ && offline_->isVisible();
    if (status == kit::US_OFFLINE) QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserLeave", GetNickName());
    else if (wasOffline) QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserComeBack", GetNickName());
    setOffline(status == kit::US_OFFLINE);
}

// --- head block and marks ---

void QXPaoHuZiPlayer::setZhuang(bool on)
{
    zhuang_ = on;
    setShown(banker_, on);
}

// The visible mark decides when the node exists; zhuang_ answers only for a scene without a banker
// node.
bool QXPaoHuZiPlayer::isZhuang() const { return banker_ ? banker_->isVisible() : zhuang_; }

void QXPaoHuZiPlayer::setFengJu(bool on) { setShown(owner_, on); }

bool QXPaoHuZiPlayer::isFengJu() const { return owner_ && owner_->isVisible(); }

// The cast drops the fraction towards zero: 12.9 shows as 12 and -3.7 as -3. Unlike upPlayerInfo,
// this shows the score whatever the table's option rules are.
void QXPaoHuZiPlayer::setFengValue(double value)
{
    setShown(scoreFrame_, true);
    setShown(nameFrame_, true);
    setShown(score_, true);
    const std::string text = std::to_string(static_cast<long long>(value));
    if (textOf(score_) != text) setText(score_, text);
}

void QXPaoHuZiPlayer::setReadyState(bool on) { setShown(ready_, on); }

void QXPaoHuZiPlayer::setOffline(bool on) { setShown(offline_, on); }

void QXPaoHuZiPlayer::setNickName(const std::string& name)
{
    const std::string shown = utility::TruncationName(name, 7, 5);
    if (textOf(name_) != shown) setText(name_, shown);
}

// The label goes back to "0" even when the panel is being shown, while huXi_ keeps its value; the
// next updateHuXi with a jiang card set writes the total again.
void QXPaoHuZiPlayer::setHuLayout(bool on)
{
    setShown(hu_, on);
    setText(huText_, "0");
}

void QXPaoHuZiPlayer::setJiangValue(uint8_t card)
{
    jiang_ = card;
    updateHuXi();
}

void QXPaoHuZiPlayer::updateHuXi()
{
    // Zero means no jiang card is set: the count cannot be made, and both huXi_ and the label stay
    // as they were.
    if (!jiang_) return;
    // Every weave counted, however many there are; not only the columns on show.
    int total = 0;
    // The total is rebuilt from zero on each call, so repeated calls do not add up: weaves worth 3
    // and 6 give 9 every time.
    for (const tagWeaveItem& w : weaves_) total += ZipaiCardRules::GetWeaveHuXi(jiang_, w);
    huXi_ = total;
    setShown(hu_, true);
    const std::string text = std::to_string(total);
    if (textOf(huText_) != text) setText(huText_, text);
}

Vec2 QXPaoHuZiPlayer::getPlayerHeadPos() const
{
    // A panel at (-500, 100) gives (140, 460); without a panel the result is the bare offset.
    return player_ ? player_->getPosition() + Vec2(640, 360) : Vec2(640, 360);
}

void QXPaoHuZiPlayer::showHead()
{
    if (table_) table_->ButtonPlayerHeadClick(this);
}

void QXPaoHuZiPlayer::downPicCallBack(int code, const std::string& url, int userId)
{
    // A download can end after the user has left. With no user and no replay the picture is
    // dropped, so an empty seat does not get a head again.
    if (!head_ || (!getUserItem() && !record_)) return;
    utility::refreshPic(head_, code, utility::getPicNameById(url, userId));
    head_->setVisible(true);
}

// --- the turn clock ---

void QXPaoHuZiPlayer::showClock()
{
    // Without a clock node no countdown runs, so neither the overdue ticks nor the hand pointer
    // can follow.
    if (!clock_) {
        stopTimer();
        return;
    }
    clock_->setVisible(true);
    // The first tick comes a second later, so the full 15 is written here.
    setText(clockText_, std::to_string(kTurnSeconds));
    startTimer();
}

void QXPaoHuZiPlayer::hideClock()
{
    // Hiding also ends the countdown and removes the hand pointer, which would otherwise stay on
    // the panel after the turn.
    setShown(clock_, false);
    stopTimer();
    removeHandAction();
}

bool QXPaoHuZiPlayer::clockShown() const { return clock_ && clock_->isVisible(); }

void QXPaoHuZiPlayer::startTimer()
{
    clockCount_ = 0;
    root_->schedule([this](float dt) { updateTimer(dt); }, clockKey_, 1.0f);
}

void QXPaoHuZiPlayer::stopTimer()
{
    clockCount_ = 0;
    if (root_) root_->unschedule(clockKey_);
}

// The local player hears three ticks once his time is up and the clock stops at the fourth second
// past it; another seat's clock stops at the first second past it.
void QXPaoHuZiPlayer::updateTimer(float)
{
    ++clockCount_;
    // Tick 1 shows "14", tick 6 shows "09" and tick 15 shows "00". Tick 16 is the first overdue
    // one; the local seat plays its sound on ticks 16, 17 and 18.
    if (clockCount_ <= kTurnSeconds) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", kTurnSeconds - clockCount_);
        setText(clockText_, buf);
        return;
    }
    setText(clockText_, "00");
    // Called on each overdue tick; showHandAction returns early once the pointer is up, so it is
    // loaded once per turn.
    showHandAction();
    if (view_ == 0 && clockCount_ <= kTurnSeconds + 3) {
        QXPaoHuZiSoundFun::playTime();
        return;
    }
    // Reached on tick 19 for the local seat and tick 16 for the others. Only the timer ends: the
    // clock stays visible at "00" until hideClock.
    root_->unschedule(clockKey_);
}

void QXPaoHuZiPlayer::showHandAction()
{
    if (view_ != 0) {
        removeHandAction();
        return;
    }
    // handAnimation_ doubles as the sign that the pointer is already there, so removeHandAction
    // has to null it before another can be loaded.
    if (handAnimation_ || !bg_) return;
    handAnimation_ = engine::SceneReader::instance().load(kHandAnimationFile);
    handAnimation_->setPosition(1108, 205);
    handAnimation_->setName("animationhandNode");
    bg_->addChild(handAnimation_.get(), 1);
    auto timeline = engine::SceneReader::instance().loadTimeline(kHandAnimationFile);
    handAnimation_->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

void QXPaoHuZiPlayer::removeHandAction()
{
    if (handAnimation_) handAnimation_->removeFromParent();
    handAnimation_ = nullptr;
    // Removing by name as well catches a pointer node still under bg_ that handAnimation_ no
    // longer refers to.
    if (bg_) bg_->removeChildByName("animationhandNode");
}

// --- weaves and played cards ---

int QXPaoHuZiPlayer::getVisibleCloumn() const
{
    // A weave needs a whole column, so one card anywhere makes the column taken. Cells missing
    // from the scene count as empty, and -1 means no column is free.
    for (int k = 0; k < kWeaveColumns; ++k) {
        bool empty = true;
        for (const auto& cell : weaveGrid_[k]) empty = empty && (!cell || cell->getCardValue() == 0);
        if (empty) return k;
    }
    return -1;
}

SmallCardNode* QXPaoHuZiPlayer::weaveCell(int k, int i) const
{
    return k >= 0 && k < kWeaveColumns && i >= 0 && i < 4 ? weaveGrid_[k][i].get() : nullptr;
}

SmallCardNode* QXPaoHuZiPlayer::outCell(int k, int i) const
{
    return k >= 0 && k < kOutColumns && i >= 0 && i < kOutRows ? outGrid_[k][i].get() : nullptr;
}

// One weave into a free column, with its marks: a ti face down but its last card, the card a weave
// was made with marked (a chi's first cell of it, a peng's third card, a pao's fourth).
void QXPaoHuZiPlayer::takeColumn(int column, const tagWeaveItem& w)
{
    // Remembers that the centre card was found, so a chi holding it twice gets one mark: {3, 3,
    // 13} with centre 3 marks cell 0 and not cell 1.
    bool marked = false;
    for (int i = 0; i < 4; ++i) {
        SmallCardNode* cell = weaveCell(column, i);
        if (!cell) continue;
        // Cells past cardCount get 0, so a three-card weave leaves its fourth cell empty.
        const uint8_t card = i < w.cardCount ? w.cardList[i] : 0;
        cell->setCardValue(card);
        if (!card) continue;
        bool mark = false;
        switch (w.kind) {
        case ZipaiCardRules::kWeavePeng: mark = i == 2; break;
        case ZipaiCardRules::kWeavePao: mark = i == 3; break;
        case ZipaiCardRules::kWeaveChi:
        // The comma keeps the order: mark is worked out from the old marked, and only then is
        // marked updated.
        case ZipaiCardRules::kWeaveChi2: mark = !marked && card == w.centerCard, marked = marked || mark; break;
        default: break;
        }
        // Written for other kinds too, so a back left by an earlier ti in this column goes away;
        // clearWeaves resets just the card and the centre mark.
        cell->setBackBGVisible(w.kind == ZipaiCardRules::kWeaveTi && i < 3);
        cell->setCenterBGVisible(mark);
    }
}

void QXPaoHuZiPlayer::appendWeave(const tagWeaveItem& w)
{
    // Listed before it is drawn, so a weave without a column still counts for hu-xi. The recount
    // is left to the caller.
    weaves_.push_back(w);
    const int column = getVisibleCloumn();
    if (column >= 0) takeColumn(column, w);
}

void QXPaoHuZiPlayer::setTiPengCard(uint8_t card, int count, uint8_t kind)
{
    setShown(eat_, true);
    // Nothing is listed when no column is free, unlike setCardInfo. The count limit matches the
    // four places of cardList.
    if (getVisibleCloumn() < 0 || count < 0 || count > 4) return;
    tagWeaveItem w{kind, static_cast<uint8_t>(count), card, {0, 0, 0, 0}};
    // Card 7 with count 3 gives {7, 7, 7, 0}; the unused place stays 0.
    for (int i = 0; i < count; ++i) w.cardList[i] = card;
    appendWeave(w);
    updateHuXi();
}

void QXPaoHuZiPlayer::setTiCard(int n, const uint8_t* cards, uint8_t kind)
{
    setShown(eat_, true);
    for (int k = 0; cards && k < n; ++k) {
        // Cards that find no free column are skipped and not listed; showTable relies on noticing
        // this and lists such a weave itself.
        if (getVisibleCloumn() < 0) continue;
        appendWeave({kind, 4, cards[k], {cards[k], cards[k], cards[k], cards[k]}});
    }
    updateHuXi();
}

void QXPaoHuZiPlayer::setChiCard(int n, const uint8_t (*triples)[3], uint8_t kind, uint8_t centre)
{
    setShown(eat_, true);
    for (int k = 0; triples && k < n; ++k) {
        if (getVisibleCloumn() < 0) continue;
        // All the triples of one call share the same centre card, and the fourth place is 0.
        appendWeave({kind, 3, centre, {triples[k][0], triples[k][1], triples[k][2], 0}});
    }
    updateHuXi();
}

// A snapshot's weaves; one with no free column stays listed (and counted) but is not drawn.
void QXPaoHuZiPlayer::setCardInfo(const tagWeaveItem* items, int n)
{
    setShown(eat_, true);
    // No recount happens here, unlike in the other weave setters, so the caller has to follow with
    // updateHuXi, as showTable does.
    for (int k = 0; items && k < n; ++k) appendWeave(items[k]);
}

// One empty cell is enough here, where a weave column must be wholly empty. A missing cell does
// not count as a place.
int QXPaoHuZiPlayer::getVisibleSendOutCloumn() const
{
    for (int k = 0; k < kOutColumns; ++k)
        for (const auto& cell : outGrid_[k])
            if (cell && cell->getCardValue() == 0) return k;
    return -1;
}

// Makes the same choice as setSendOutCard, so the landing cell is known before the card is placed.
SmallCardNode* QXPaoHuZiPlayer::nextOutCell() const
{
    const int k = getVisibleSendOutCloumn();
    if (k < 0) return nullptr;
    for (const auto& cell : outGrid_[k])
        if (cell && cell->getCardValue() == 0) return cell.get();
    return nullptr;
}

Vec2 QXPaoHuZiPlayer::getVisibleSendOutPt() const
{
    const SmallCardNode* cell = nextOutCell();
    return cell ? cell->getcsbNodePt() : Vec2{};
}

bool QXPaoHuZiPlayer::owns(const SmallCardNode* cell) const
{
    for (const auto& column : outGrid_)
        for (const auto& c : column)
            if (c.get() == cell) return true;
    return false;
}

void QXPaoHuZiPlayer::setSendOutCard(uint8_t card)
{
    setShown(out_, true);
    const int k = getVisibleSendOutCloumn();
    // With the twelve cells full the card is neither drawn nor listed; showTable sees the
    // unchanged length and lists it.
    if (k < 0) return;
    for (const auto& cell : outGrid_[k])
        if (cell && cell->getCardValue() == 0) {
            cell->setCardValue(card);
            outCards_.push_back(card);
            return;
        }
}

void QXPaoHuZiPlayer::showTable(const std::vector<tagWeaveItem>& weaves, const std::vector<uint8_t>& played)
{
    // Compares all four card places, including those past cardCount, so leftovers in unused places
    // make two weaves differ.
    const auto sameWeave = [](const tagWeaveItem& a, const tagWeaveItem& b) {
        return a.kind == b.kind && a.cardCount == b.cardCount && a.centerCard == b.centerCard &&
               std::equal(std::begin(a.cardList), std::end(a.cardList), std::begin(b.cardList));
    };
    // True when the weaves shown are the beginning of the new list. Shown {A, B} against {A, B, C}
    // adds C alone; against {A, C} everything is redrawn, as when a peng has become a pao. The
    // size test comes first because std::equal reads as many items from the new list as weaves_
    // holds.
    const bool weavesGrow = weaves.size() >= weaves_.size() &&
                            std::equal(weaves_.begin(), weaves_.end(), weaves.begin(), sameWeave);
    if (!weavesGrow) clearWeaves();
    // The new ones as their records add them.
    for (std::size_t k = weaves_.size(); k < weaves.size(); ++k) {
        // Each pass leaves weaves_ exactly one longer, so its size is k here. The end of the pass
        // stores w itself over whatever a setter built, so that the next call's comparison finds
        // the same weave.
        const tagWeaveItem& w = weaves[k];
        if (w.kind == ZipaiCardRules::kWeaveTi && w.cardCount == 4) setTiCard(1, &w.centerCard, w.kind);
        else if ((w.kind == ZipaiCardRules::kWeavePao || w.kind == ZipaiCardRules::kWeavePeng) && getVisibleCloumn() >= 0)
            setTiPengCard(w.centerCard, w.cardCount, w.kind);
        else if (w.kind == ZipaiCardRules::kWeaveChi && w.cardCount == 3 && getVisibleCloumn() >= 0) {
            const uint8_t row[1][3] = {{w.cardList[0], w.cardList[1], w.cardList[2]}};
            setChiCard(1, row, w.kind, w.centerCard);
        } else
            setCardInfo(&w, 1);
        // A weave no column took stays listed as it came.
        if (weaves_.size() == k) weaves_.push_back(w);
        else weaves_.back() = w;
    }
    // Needed even after setters that count: the last entry may have been replaced since,
    // setCardInfo does not count, and a cleared list may have gained nothing.
    updateHuXi();
    // The same test for played cards: shown {5, 9, 12} against {5, 9} is shorter, so the cells are
    // cleared and both cards are placed again.
    const bool playedGrow =
        played.size() >= outCards_.size() && std::equal(outCards_.begin(), outCards_.end(), played.begin());
    if (!playedGrow) clearOutCards();
    for (std::size_t i = outCards_.size(); i < played.size(); ++i) {
        // The length tells whether a cell took the card. A thirteenth card is listed without being
        // drawn, which keeps the next comparison in step.
        const std::size_t before = outCards_.size();
        setSendOutCard(played[i]);
        if (outCards_.size() == before) outCards_.push_back(played[i]);  // past the twelve cells
    }
}

void QXPaoHuZiPlayer::setTableShown(bool on)
{
    setShown(eat_, on);
    setShown(out_, on);
}

void QXPaoHuZiPlayer::clearWeaves()
{
    for (auto& column : weaveGrid_)
        for (auto& cell : column)
            if (cell) {
                cell->setCardValue(0);
                cell->setCenterBGVisible(false);
            }
    weaves_.clear();
    // The label is not touched here; resetStart writes "0" and showTable recounts.
    huXi_ = 0;
}

void QXPaoHuZiPlayer::clearOutCards()
{
    for (auto& column : outGrid_)
        for (auto& cell : column)
            if (cell) {
                cell->setCardValue(0);
                cell->setCenterBGVisible(false);
            }
    outCards_.clear();
}

// Empties the table for the seat but keeps jiang_, the user's details and the replay flag, which
// defaultState resets.
void QXPaoHuZiPlayer::resetStart()
{
    clearWeaves();
    clearOutCards();
    setText(huText_, "0");
}

void QXPaoHuZiPlayer::defaultState()
{
    // Also stops the timer and removes the pointer, so a reset seat has no tick left to bring them
    // back.
    hideClock();
    setShown(out_, false);
    setShown(ready_, false);
    setShown(offline_, false);
    setShown(banker_, false);
    setShown(owner_, false);
    setText(score_, "0");
    setShown(score_, false);
    setShown(scoreFrame_, false);
    setShown(nameFrame_, false);
    setShown(eat_, false);
    if (auto* head = dynamic_cast<ImageView*>(head_)) head->loadTexture(kDefaultHead);
    setShown(head_, false);
    setText(huText_, "0");
    setText(name_, "");
    resetStart();
    setHuLayout(false);
    huXi_ = 0;
    jiang_ = 0;
    zhuang_ = false;
    // setGameRecord(true) therefore has to follow PlayerEnter, not precede it. recordChair_ and
    // gameOverHead_ are not reset.
    record_ = false;
    removeHandAction();
    clearCardRecordIndexMap();
    removeRcordCard();
    HideAllAction();
}

void QXPaoHuZiPlayer::refreshSkin()
{
    for (auto& column : weaveGrid_)
        for (auto& cell : column)
            if (cell) cell->refreshSkin();
    for (auto& column : outGrid_)
        for (auto& cell : column)
            if (cell) cell->refreshSkin();
}

// --- talk ---

void QXPaoHuZiPlayer::showTalkState(CMD_GR_C_TableTalk* talk)
{
    // Only the address is compared, and a match is used up: showTalk(t) then showTalkState(t)
    // shows the talk once, and a further showTalkState(t) would show it again.
    if (talk && talk == shownTalk_) {
        shownTalk_ = nullptr;
        return;
    }
    showTalk(talk);
}

void QXPaoHuZiPlayer::showTalk(CMD_GR_C_TableTalk* talk)
{
    if (!talk) return;
    shownTalk_ = talk;
    const std::string text = records::TalkText(*talk);
    switch (talk->cbType) {
    case CMD_GR_C_TableTalk::kVoice:
        // A voice talk without data shows nothing; with data, just the animation is started here.
        if (!records::TalkData(*talk).empty()) showTalkFileAction();
        break;
    case CMD_GR_C_TableTalk::kText: showTalkAction(text); break;
    case CMD_GR_C_TableTalk::kPhrase: {
        // The text splits at the first colon: "x:Hi: you" gives sound "x" and bubble "Hi: you".
        // Without a colon the whole text is the sound name and no bubble appears.
        const std::size_t colon = text.find(':');
        const std::string sound = text.substr(0, colon);
        // The stored volume only decides whether the sound plays: 0 mutes it, as does a value of
        // 1.1 or more. It is not passed on.
        const float volume = engine::SettingsStore::instance().getFloat("Effect", 1.0f);
        if (!isPhraseSound(sound))
            engine::log("QXPaoHuZiPlayer: phrase sound %s is not one of the chat's: not played", sound.c_str());
        else if (volume > 0 && volume < 1.1f)
            QXPaoHuZiSoundFun::playEffect(sound);
        if (colon != std::string::npos) showTalkAction(text.substr(colon + 1));
        break;
    }
    case CMD_GR_C_TableTalk::kEmoji: showEmoji(text); break;
    default: break;
    }
}

void QXPaoHuZiPlayer::showTalkAction(const std::string& text)
{
    auto* label = dynamic_cast<Text*>(SceneLookups::child(talk_, "Text_1"));
    if (!talk_ || !label || text.empty()) return;
    label->setString(text);
    // Measured after setString, since the width follows the text. Text 100 wide gives a bubble 120
    // wide, with the label and background placed at x = 60.
    const float w = label->getContentSize().width + 20;
    talk_->setContentSize({w, talk_->getContentSize().height});
    if (Node* bg = SceneLookups::child(talk_, "Image_bg")) {
        bg->setContentSize({w, bg->getContentSize().height});
        bg->setPositionX(w / 2);
    }
    label->setPositionX(w / 2);
    talk_->setVisible(true);
    // The callback captures the bubble node instead of the seat, so it does not depend on this
    // object.
    talk_->scheduleOnce([bubble = talk_](float) { bubble->setVisible(false); }, "talk", 3.6f);
}

// The clip's animation on the seat for four seconds; the right seat's is mirrored.
void QXPaoHuZiPlayer::showTalkFileAction()
{
    if (!voice_) return;
    // An earlier clip is taken off first, so two voice talks in a row do not stack.
    voice_->removeChildByName("talk_action_Node");
    auto clip = engine::SceneReader::instance().load(kVoiceClipFile);
    clip->setName("talk_action_Node");
    clip->setVisible(true);
    if (view_ != 1) clip->setAnchorPoint({0, 0.5f});
    voice_->setScale(view_ == 1 ? -1.5f : 1.5f, 1.5f);
    voice_->addChild(clip.get());
    auto timeline = engine::SceneReader::instance().loadTimeline(kVoiceClipFile);
    clip->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    // Cancels the pending removal of an earlier clip. Otherwise a clip started at second 3 would
    // be removed by the first one's timer at second 4 instead of its own at second 7. The new
    // clip's timeline runs on the clip, so it is not stopped.
    voice_->stopAllActions();
    voice_->runAction(engine::Sequence::create(engine::DelayTime::create(4.0f), engine::CallFunc::create([holder = voice_] {
        holder->removeChildByName("talk_action_Node");
    })));
}

void QXPaoHuZiPlayer::showEmoji(const std::string& file)
{
    if (!emoji_) return;
    if (!isChatEmoji(file)) {
        engine::log("QXPaoHuZiPlayer: emoji %s is not one of the chat's: dropped", file.c_str());
        return;
    }
    // The old face goes first, because both would carry the same name and the timer removes by
    // name.
    emoji_->removeChildByName("imagebq");
    auto face = ImageView::create();
    loadPicture(face.get(), file);
    face->setName("imagebq");
    face->setScale(2.0f);
    emoji_->addChild(face.get());
    emoji_->setVisible(true);
    emoji_->scheduleOnce([holder = emoji_](float) {
        holder->setVisible(false);
        holder->removeChildByName("imagebq");
    }, "emoji", 4.0f);
}

// --- the replay ---

void QXPaoHuZiPlayer::ShowActionChi(bool on) { setShown(SceneLookups::child(actionMarks_, "Image_chi"), on); }
void QXPaoHuZiPlayer::ShowActionPeng(bool on) { setShown(SceneLookups::child(actionMarks_, "Image_peng"), on); }
void QXPaoHuZiPlayer::ShowActionHu(bool on) { setShown(SceneLookups::child(actionMarks_, "Image_hu"), on); }

void QXPaoHuZiPlayer::HideAllAction()
{
    ShowActionChi(false);
    ShowActionPeng(false);
    ShowActionHu(false);
}

void QXPaoHuZiPlayer::setRecordName(const std::string& gbkName) { setNickName(utility::a_u8(gbkName)); }

// Gives the label's text, so the name as setNickName shortened it.
std::string QXPaoHuZiPlayer::getRecordPlayerName() const { return record_ ? textOf(name_) : std::string(); }

void QXPaoHuZiPlayer::setRecordFeng() { setText(score_, "0"); }

void QXPaoHuZiPlayer::setRecordHeadView(const std::string& url, int userId)
{
    // Needs setGameRecord(true) first. The same flag lets downPicCallBack accept the picture
    // although a replay seat may have no user.
    if (!record_ || !head_ || url.empty()) return;
    QX::ImagicDownManager::GetInstance()->addHeadImage(
        url, userId, QX::DownLoadHead, [this, url, userId](int code) { downPicCallBack(code, url, userId); }, true);
}

std::string QXPaoHuZiPlayer::getRecordHeadPath() const
{
    const auto* head = dynamic_cast<const ImageView*>(head_);
    return record_ && head ? head->getRenderFile() : std::string();
}

BigCardNode* QXPaoHuZiPlayer::recordCell(int column, int row) const
{
    return column >= 0 && column < 9 && row >= 0 && row < 4 ? recordGrid_[column][row].get() : nullptr;
}

// The other hands of a replay, face up in the top band beside their seat, as the local hand is
// grouped; only the side seats have one.
void QXPaoHuZiPlayer::setHandCard(const std::map<uint8_t, int>& counts)
{
    if (view_ == 0 || !root_) return;
    // The cells stay from one replay step to the next; the counts are laid out again.
    if (recordPanel_ && recordPanel_->getParent() == root_.get()) {
        // The given counts replace the old ones entirely, including changes made by
        // addCardIndexMap and reduceCardIndexMap.
        recordCounts_ = counts;
        freshRecordCard();
        return;
    }
    removeRcordCard();
    recordPanel_ = Node::create();
    recordPanel_->setName("card_panel");
    recordPanel_->setPosition(view_ == 1 ? Vec2(1010, 672) : Vec2(250, 672));
    root_->addChild(recordPanel_.get(), 10);
    static constexpr float kStep = 30;
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 4; ++r) {
            // Rows downwards, the lower over the upper; the right seat's columns end at its corner.
            const float x = view_ == 1 ? -kStep * static_cast<float>(8 - c) : kStep * static_cast<float>(c);
            // For the right seat column 8 lies at x = 0 and column 0 at -240; for the left seat
            // column 0 lies at 0 and column 8 at 240. Row 3 is at y = -90.
            auto cell = BigCardNode::create(skin_, Vec2(x, -kStep * static_cast<float>(r)), c, r);
            cell->getCsbNode()->setScale(0.38f);
            cell->setTag(r);
            cell->setCardValue(0);
            recordPanel_->addChild(cell.get(), r);
            recordGrid_[c][r] = cell;
        }
    recordCounts_ = counts;
    freshRecordCard();
}

void QXPaoHuZiPlayer::addCardIndexMap(uint8_t card)
{
    // The limit matches the range 1 to 26 that clearCardRecordIndexMap resets.
    if (card > 26) return;
    ++recordCounts_[card];
    freshRecordCard();
}

void QXPaoHuZiPlayer::reduceCardIndexMap(uint8_t card)
{
    if (card > 26) return;
    // The map creates a missing entry as 0 and the floor keeps it there, so taking away a card the
    // hand does not hold leaves the count at 0.
    int& n = recordCounts_[card];
    n = std::max(0, n - 1);
    freshRecordCard();
}

void QXPaoHuZiPlayer::clearCardRecordIndexMap()
{
    // Only the counts change; cells on show keep their cards until freshRecordCard runs or the
    // panel is removed.
    for (uint8_t c = 1; c <= 26; ++c) recordCounts_[c] = 0;
}

void QXPaoHuZiPlayer::removeRcordCard()
{
    // With the cells null, recordCell returns null and a later freshRecordCard draws nothing until
    // setHandCard builds a new panel.
    for (auto& column : recordGrid_)
        for (auto& cell : column) cell = nullptr;
    if (root_) root_->removeChildByName("card_panel");
    recordPanel_ = nullptr;
}

// The hand laid out as the local hand is: groups a column each, the rest spread over the columns
// left, at most 21 cards.
void QXPaoHuZiPlayer::freshRecordCard()
{
    // The layout is worked out anew from the counts each time, so cards can move to other columns
    // after a single card is added or taken.
    CardCounts counts{};
    for (const auto& [card, n] : recordCounts_)
        for (int i = 0; i < n; ++i) AddCard(counts, card);
    PaoHuZiHand hand;
    hand.Regroup(counts);
    // Packed from the seat's own end: the right seat's from its corner inwards.
    std::vector<std::array<uint8_t, 4>> columns;
    for (const auto& column : hand.grid())
        if (column[0]) columns.push_back(column);
    // Six columns at the right seat give first = 3, so they fill columns 3 to 8; at the left seat
    // they fill 0 to 5.
    const int first = view_ == 1 ? 9 - static_cast<int>(columns.size()) : 0;
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 4; ++r) {
            BigCardNode* cell = recordCell(c, r);
            if (!cell) continue;
            // With first = 3, column 2 gives k = -1 and is emptied, and column 3 gives k = 0.
            // Unused cells are set to 0 as well, which removes cards from the previous layout.
            const int k = c - first;
            cell->setCardValue(k >= 0 && k < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)] : 0);
        }
}

}  // namespace PaoHuZi
