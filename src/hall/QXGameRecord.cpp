/*
 * Shows the game records of a player or a club and starts replays of single deals. A tab, the
 * lookup pad or a club button sends a list request through the mission, whose answers come back to
 * the onGPBack methods: the room list, then one room with its deals, then one deal's data. The
 * chosen room is kept in room_, which the deal view, the niuniu view and the replay all read.
 * Niuniu rooms get a view of their own, where a deal unfolds inside the list instead of starting a
 * replay. dealShown_ and folds_ decide whether a late answer may still change what is on screen.
 */
#include "hall/QXGameRecord.h"

// Sections: building · opening, tabs and the lookup pad · the room list · the deal view and the
// replay · the niuniu view.

#include <algorithm>

#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/game/QXGameManager.h"
#include "framework/log/QXLog.h"
#include "framework/screen/NoticeMsg.h"
#include "kit/server/GV.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/GbkText.h"
#include "kit/util/TextUtil.h"

using engine::Node;
using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::ListView;
using engine::ui::Text;
using engine::ui::TextAtlas;
using engine::ui::Widget;

namespace {

constexpr engine::Color4B kWinColour{90, 230, 110, 255};
constexpr engine::Color4B kLoseColour{255, 80, 70, 255};
constexpr engine::Color4B kOwnNameColour{255, 80, 70, 255};
constexpr int kZDeal = 5, kZPad = 8, kZNiuniu = 10;
constexpr float kDealBob = 15, kNiuniuBob = 5, kBobSeconds = 0.5f;
constexpr engine::Vec2 kNiuniuCloseOpen{0, 323};
constexpr float kNiuniuCloseY = 316;
constexpr engine::Size kNiuniuRowBg{1270, 80};
constexpr const char* kBusyText = "请不要点击这么快哟!";

QX::GameScreens& screens() { return QX::GameScreens::get(); }

void onClick(Node* n, std::function<void()> fn)
{
    auto* w = dynamic_cast<Widget*>(n);
    if (!w) return;
    w->setTouchEnabled(true);
    w->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
}

// The same, with the click sound every button of the screen plays.
void onButton(Node* n, std::function<void()> fn)
{
    onClick(n, [fn = std::move(fn)] {
        screens().playButtonSound();
        fn();
    });
}

void setText(Node* n, const std::string& text)
{
    if (auto* t = dynamic_cast<Text*>(n)) t->setString(text);
}

void show(Node* n, bool on)
{
    if (n) n->setVisible(on);
}

std::string nickname(const std::string& gbk, int maxChars, int keepChars)
{
    // Converted to UTF-8 before shortening, so the limits are not applied to the raw GBK bytes.
    return utility::TruncationName(utility::a_u8(gbk), maxChars, keepChars);
}

template <class T>
T at(const std::vector<T>& v, std::size_t i, T fallback = T())
{
    // The record arrays that run in parallel may differ in length; a missing entry reads as the
    // fallback, for ids 0, which means an empty seat. The value is returned as a copy.
    return i < v.size() ? v[i] : fallback;
}

// Up, back and again, without end: the close arrows of the two views.
engine::RefPtr<engine::Action> bob(float dy)
{
    // The two moves cancel out, so each one-second round ends where it began. Stopping in the
    // middle leaves the node off its place, which is why the views set the position again before
    // starting it.
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(kBobSeconds, {0, dy}), engine::MoveBy::create(kBobSeconds, {0, -dy})}));
}

using Starter = bool (QX::QXGameManager::*)(datastream&);

Starter starterOf(uint16_t kind)
{
    // Seven mahjong kinds share one starter; 363 is not among them. A kind without an entry gives
    // nullptr, which startDealReplay takes as "no replay".
    switch (kind) {
    case 211: return &QX::QXGameManager::StartDDZRecord;
    case 217: return &QX::QXGameManager::Start510kRecord;
    case 251: return &QX::QXGameManager::StartDaGongRecord;
    case 360:
    case 361:
    case 362:
    case 364:
    case 365:
    case 366:
    case 367: return &QX::QXGameManager::StartHSMJRecord;
    case 28: return &QX::QXGameManager::StartPDKRecord;
    case 226: return &QX::QXGameManager::StartGDYRecord;
    case 253: return &QX::QXGameManager::Start3RDaGongRecord;
    case 415: return &QX::QXGameManager::StartPaohuziRecord;
    case 417: return &QX::QXGameManager::StartDayezipaiRecord;
    default: return nullptr;
    }
}

// Asks first, so a missing game manager is not created just for a record; callers must handle
// nullptr.
QX::QXGameManager* gameManager() { return QX::QXGameManager::hasInstance() ? QX::QXGameManager::Instance() : nullptr; }

void loadGameBaseData(uint32_t kind)
{
    if (auto* gm = gameManager()) gm->loadGameBaseData(uint16_t(kind));
}

uint32_t localUserId() { return UserInfo::Instance()->getUserID(); }

engine::RefPtr<Widget> copyOf(const Widget* row)
{
    if (!row) return nullptr;
    engine::RefPtr<Node> copy = row->clone();
    engine::RefPtr<Widget> widget(dynamic_cast<Widget*>(copy.get()));
    // The templates are hidden on the panel and a clone takes that over, so each copy has to be
    // switched on.
    if (widget) widget->setVisible(true);
    return widget;
}

}  // namespace

// --- building --------------------------------------------------------------------------------

QXGameRecord::QXGameRecord() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXGameRecord");
    // Runs before the other builders; it finds bg_, which setClubNodes and the room rows search
    // in.
    build();
    buildDealView();
    buildPad();
    buildNiuniuView();
    // Captures nothing and looks the screen up at the press, so the callback holds no pointer to
    // this object.
    WidgetManager::Instance()->addButtonCallback(kHallButton, [](engine::Ref*, const engine::SceneUserInfo*) {
        if (QXGameRecord::hasInstance()) QXGameRecord::Instance()->Button_zhanji();
    });
    setVisible(false);
}

QXGameRecord::~QXGameRecord()
{
    if (WidgetManager::hasInstance()) WidgetManager::Instance()->removeButtonCallback(kHallButton);
    // The sink is this object; it is unhooked before the members go, so nothing can report to a
    // screen half destroyed.
    if (mission_) mission_->setMissionSink(nullptr);
}

CGPGameRecordMission& QXGameRecord::mission()
{
    // Made on first use; it follows the login-server setting at every connect.
    if (!mission_) {
        mission_ = std::make_unique<CGPGameRecordMission>();
        // The answers arrive through the onGPBack methods, so a mission without this sink would
        // leave the loading view waiting.
        mission_->setMissionSink(this);
    }
    return *mission_;
}

void QXGameRecord::build()
{
    bg_ = find("Image_bg");
    auto in = [this](const char* name) { return SceneLookups::descendant(bg_, name); };
    onClick(in("Button_back"), [this] { exit(); });  // exit() plays the click itself
    onButton(in("Button_look"), [this] { openLookup(); });
    onButton(in("Button_selfLook"), [this] { Button_selfLook(); });
    onButton(in("Button_allgame"), [this] { Button_allgame(); });
    list_ = SceneLookups::descendant<ListView>(bg_, "ListView_content");
    if (list_) {
        list_->setContentSize({990, 533});
        list_->setItemsMargin(5);
        list_->setScrollBarEnabled(false);
    }
    rowTemplate_ = SceneLookups::descendant<Widget>(bg_, "Panel_item");
    show(rowTemplate_, false);
    tabs_ = SceneLookups::descendant<ListView>(bg_, "ListView_left");
    if (tabs_) {
        tabs_->setScrollBarEnabled(false);
        for (const auto& tab : tabs_->getItems()) {
            // The tab's tag, not its place in the list, is the index into kRecordTabKinds. It is
            // captured here, while the user and club ids are read at the press.
            const int index = tab->getTag();
            onButton(tab.get(), [this, index] { SetButtonIndex(index, userId_, clubId_); });
        }
    }
    setClubNodes(false);
}

void QXGameRecord::buildDealView()
{
    deal_ = engine::SceneReader::instance().load(kDealFile);
    deal_->setPosition(640, 360);
    deal_->setVisible(false);
    addChild(deal_.get(), kZDeal);
    Node* panel = SceneLookups::child(deal_.get(), "Image_1");
    dealClose_ = SceneLookups::descendant<Widget>(panel, "Button_close");
    // The resting place is kept because the bobbing arrow moves away from it; showing and hiding
    // the view both put it back.
    if (dealClose_) dealClosePos_ = dealClose_->getPosition();
    onButton(dealClose_, [this] { hideDealView(); });
    dealHeader_ = SceneLookups::descendant(panel, "Panel_1");
    dealRowTemplate_ = SceneLookups::descendant<Widget>(panel, "Panel_item");
    show(dealRowTemplate_, false);
    dealList_ = SceneLookups::descendant<ListView>(panel, "ListView_item");
    if (dealList_) dealList_->setScrollBarEnabled(false);
}

void QXGameRecord::buildPad()
{
    pad_ = engine::SceneReader::instance().load(kPadFile);
    pad_->setPosition(640, 360);
    pad_->setVisible(false);
    addChild(pad_.get(), kZPad);
    padLabel_ = SceneLookups::descendant<TextAtlas>(pad_.get(), "AtlasLabel_user");
    if (padLabel_) padLabel_->setString("");
    // The digit is captured by value, one listener per button from 0 to 9.
    for (int d = 0; d <= 9; ++d) onButton(SceneLookups::descendant(pad_.get(), "Button_" + std::to_string(d)), [this, d] { lookupDigit(d); });
    onButton(SceneLookups::descendant(pad_.get(), "Button_delete"), [this] { lookupDelete(); });
    onButton(SceneLookups::descendant(pad_.get(), "Button_input"), [this] { lookupClear(); });
    onButton(SceneLookups::descendant(pad_.get(), "Button_back"), [this] { closeLookup(); });
    onButton(SceneLookups::descendant(pad_.get(), "Panel_bg"), [this] { closeLookup(); });
    onButton(SceneLookups::descendant(pad_.get(), "Button_sure"), [this] { lookupSure(); });
}

void QXGameRecord::buildNiuniuView()
{
    nn_ = engine::SceneReader::instance().load(kNiuniuFile);
    nn_->setPosition(640, 360);
    nn_->setVisible(false);
    addChild(nn_.get(), kZNiuniu);
    nnList_ = SceneLookups::descendant<ListView>(nn_.get(), "ListView_Content");
    if (nnList_) nnList_->setScrollBarEnabled(false);
    nnRowTemplate_ = SceneLookups::descendant<Widget>(nn_.get(), "Panel_1");
    show(nnRowTemplate_, false);
    // A missing label is stored as null rather than left out, so the index stays the seat column;
    // showNiuniuView checks each entry.
    for (std::size_t k = 0; k < hall::kNiuniuSeats; ++k)
        nnHeader_.push_back(SceneLookups::descendant<Text>(nn_.get(), "Text_" + std::to_string(k)));
    nnClose_ = SceneLookups::descendant<Widget>(nn_.get(), "Button_close");
    onButton(nnClose_, [this] { closeNiuniuView(); });
}

void QXGameRecord::setClubNodes(bool club)
{
    auto in = [this](const char* name) { return SceneLookups::descendant(bg_, name); };
    show(in("Text_curclubid"), club);
    // Reads the member, so clubId_ must already be set when a club is shown.
    if (club) setText(in("Text_curclubid"), "俱乐部ID:" + std::to_string(clubId_));
    for (const char* name : {"Button_allgame", "Image_title", "Image_itemClub"}) show(in(name), club);
    for (const char* name : {"Button_look", "Button_selfLook", "Image_item"}) show(in(name), !club);
}

// --- opening, tabs and the lookup pad --------------------------------------------------------

void QXGameRecord::open(uint32_t clubId)
{
    screens().playButtonSound();
    setVisible(true);
    // The root is switched on as well as the panel, since either one being hidden would hide the
    // content.
    sceneRoot()->setVisible(true);
    // Every opening starts with the local player again, whatever id was looked up before.
    userId_ = localUserId();
    // Also clears dealShown_, without which the answer to the list request below would be ignored.
    hideDealView();
    if (dealList_) dealList_->removeAllItems();
    // Gets the club id as an argument because the member still holds the one from the previous
    // opening.
    SetButtonIndex(0, userId_, clubId);
    // Set before setClubNodes, which writes it into the club label.
    clubId_ = clubId;
    setClubNodes(clubId != 0);
}

void QXGameRecord::Button_zhanji() { open(0); }

void QXGameRecord::showClubGameRecord(uint32_t clubId) { open(clubId); }

void QXGameRecord::exit()
{
    setVisible(false);
    screens().GameBackScence();
    screens().playButtonSound();
    // Dropped rather than stopped: stopping ends only the call under way, and one still waiting for
    // its link would go out after the player left (a deal answered then starts its replay over the hall).
    if (mission_) {
        mission_->setMissionSink(nullptr);
        // The next call of mission() makes a new one with its sink set, so reopening the screen
        // needs no other step.
        mission_.reset();
    }
}

void QXGameRecord::hideAll() { QX::ScenePanel::hideAll(); }

// Does not go through mission(), so merely asking creates nothing; 0 stands for no known kind.
uint32_t QXGameRecord::getCurrentGameKindID() const { return mission_ ? mission_->getGameKindID() : 0; }

int QXGameRecord::selectedTab() const
{
    if (!tabs_) return -1;
    // The chosen tab is the disabled one, so no separate index is kept. After Button_allgame all
    // tabs are enabled and the result is -1.
    for (const auto& tab : tabs_->getItems())
        if (!tab->isEnabled()) return tab->getTag();
    return -1;
}

void QXGameRecord::SetButtonIndex(int index, uint32_t userId, uint32_t clubId)
{
    if (dealList_) dealList_->removeAllItems();
    // Disabling the chosen tab both marks it for selectedTab and stops a second press on it.
    if (tabs_)
        for (const auto& tab : tabs_->getItems()) tab->setEnabled(tab->getTag() != index);
    // Comes after the tabs were switched: with an id that is too small or an index out of range
    // the tab still changes, but no request goes out and no loading view appears.
    if (userId < hall::kFirstUserId || index < 0 || index >= hall::kRecordTabs) return;
    const uint16_t kind = hall::kRecordTabKinds[std::size_t(index)];
    GV::setGameRecordID(kind);
    screens().showLoadingView("loading", kListSeconds, {});
    mission().GetGameRecordList({userId, kind, clubId});
}

void QXGameRecord::Button_allgame()
{
    if (dealList_) dealList_->removeAllItems();
    if (tabs_)
        for (const auto& tab : tabs_->getItems()) tab->setEnabled(true);
    GV::setGameRecordID(0);
    screens().showLoadingView("loading", kListSeconds, {});
    // User 0 and kind 0 ask for the whole club rather than one player's games of one kind.
    mission().GetGameRecordList({0, 0, clubId_});
}

void QXGameRecord::Button_selfLook()
{
    const uint32_t self = localUserId();
    // The list already follows the local player, so neither a request nor a tab change is made.
    if (userId_ == self) return;
    userId_ = self;
    setVisible(true);
    show(list_, true);
    hideDealView();
    if (dealList_) dealList_->removeAllItems();
    SetButtonIndex(0, userId_, clubId_);
}

void QXGameRecord::openLookup()
{
    // A closing that is still running would end by hiding the pad, so it has to be stopped before
    // the pad is shown.
    pad_->stopAllActions();
    pad_->setVisible(true);
    pad_->setScale(0.5f);
    pad_->runAction(engine::ScaleTo::create(kPadSeconds, 1.0f));
}

void QXGameRecord::closeLookup()
{
    pad_->stopAllActions();
    engine::RefPtr<Node> pad = pad_;
    // The scale returns to 1 only after the pad is hidden, so the player sees it shrink but not
    // jump back.
    pad_->runAction(engine::Sequence::create({engine::ScaleTo::create(kPadSeconds, 0.5f), engine::CallFunc::create([pad] {
                                                  pad->setVisible(false);
                                                  pad->setScale(1.0f);
                                              })}));
}

std::string QXGameRecord::lookupText() const { return padLabel_ ? padLabel_->getString() : std::string(); }

void QXGameRecord::lookupDigit(int digit)
{
    if (!padLabel_ || digit < 0 || digit > 9) return;
    const std::string text = padLabel_->getString();
    // Digits past the limit are dropped and the text stays as it was.
    if (text.size() >= std::size_t(kPadDigits)) return;
    padLabel_->setString(text + char('0' + digit));
}

void QXGameRecord::lookupDelete()
{
    if (!padLabel_) return;
    std::string text = padLabel_->getString();
    // The check is needed because pop_back on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    padLabel_->setString(text);
}

void QXGameRecord::lookupClear()
{
    if (padLabel_) padLabel_->setString("");
}

void QXGameRecord::lookupSure()
{
    // A negative result becomes 0 instead of wrapping to a huge unsigned id.
    userId_ = uint32_t(std::max(0, utility::parseInt(lookupText())));
    const int tab = selectedTab();
    // With no tab chosen there is no kind to ask for, so the pad stays open.
    if (tab < 0) return;
    SetButtonIndex(tab, userId_, clubId_);
    closeLookup();
}

// --- the room list ---------------------------------------------------------------------------

void QXGameRecord::onGPBackGameRecordList(tagPrivateRandTotalRecordList* list)
{
    // A list that comes after the player left, or while a room's deals are on screen, must not
    // replace what is shown.
    if (!list || !isVisible() || dealShown_) return;
    screens().hideLoadingView();
    if (!list_) return;
    list_->removeAllItems();
    setText(SceneLookups::descendant(bg_, "Text_currentLook"), "当前查看:" + std::to_string(userId_));
    for (const auto& room : list->kList)
        if (auto row = makeRoomRow(room)) list_->pushBackCustomItem(row.get());
    list_->refreshView();
    // The reused list view would otherwise keep the scroll position of the previous list.
    list_->jumpToTop();
}

engine::RefPtr<Widget> QXGameRecord::makeRoomRow(const tagPrivateRandTotalRecordEX& room)
{
    engine::RefPtr<Widget> copy = copyOf(rowTemplate_);
    if (!copy) return nullptr;
    Widget* row = copy.get();
    // The user the mission asked for, who may be a looked-up player and not the local one; this id
    // decides the highlighted name and the win or lose picture.
    const uint32_t listUser = mission().getUserCurrentID();
    auto in = [row](const std::string& name) { return SceneLookups::descendant(row, name); };
    setText(in("Text_roomid"), std::to_string(room.iRoomNum));
    // Id 0 is an empty seat, so ids 5, 7, 0, 0 count as two seated players.
    const int seated = int(std::count_if(room.kUserID.begin(), room.kUserID.end(), [](int id) { return id != 0; }));
    // Names and scores move down by the same amount, which keeps each pair aligned. The shift
    // applies to the copy alone, so it does not add up from row to row.
    const float drop = hall::recordSeatDrop(seated);
    for (std::size_t i = 0; i < hall::kRecordRowSeats; ++i) {
        for (const char* prefix : {"Text_user", "Text_fen"})
            if (Node* n = in(prefix + std::to_string(i))) n->setPositionY(n->getPositionY() - drop);
    }
    for (std::size_t i = 0; i < room.kNickName.size() && i < hall::kRecordRowSeats; ++i) {
        auto* name = dynamic_cast<Text*>(in("Text_user" + std::to_string(i)));
        if (!name) continue;
        name->setString(nickname(room.kNickName[i], 10, 4));
        // If there are fewer ids than names this gives 0, and the name keeps its template colour.
        const int id = at(room.kUserID, i);
        if (id != 0 && uint32_t(id) == listUser) name->setTextColor(kOwnNameColour);
    }
    for (std::size_t i = 0; i < room.kAllScore.size() && i < hall::kRecordRowSeats; ++i) {
        const int id = at(room.kUserID, i);
        if (id == 0) continue;
        const double score = room.kAllScore[i];
        if (auto* t = dynamic_cast<Text*>(in("Text_fen" + std::to_string(i)))) {
            t->setString(hall::recordScoreText(score));
            // A score of exactly 0 keeps the template colour here, unlike the deal view, which
            // shows it in the winning colour.
            if (score > 0) t->setTextColor(kWinColour);
            if (score < 0) t->setTextColor(kLoseColour);
        }
        // The result picture and the game picture exclude each other: with dwShowPicture at 0 the
        // row shows win or lose, otherwise the game. A score of 0 counts as a win.
        if (uint32_t(id) == listUser && room.dwShowPicture == 0) {
            show(in("Image_win"), score >= 0);
            show(in("Image_lose"), score < 0);
        }
    }
    if (auto* game = dynamic_cast<ImageView*>(in("Image_game"))) {
        game->setVisible(room.dwShowPicture != 0);
        if (room.dwShowPicture != 0) game->loadTexture(hall::recordGamePicture(room.dwKindID));
    }
    setText(in("Text_time"), hall::recordTimeText(room.kPlayTime));
    if (Node* details = in("Button_xiangqing")) {
        details->setTag(room.iRecordID);
        // Captures the id by value, since room belongs to the answer and may be gone when the
        // button is pressed.
        onButton(details, [this, id = room.iRecordID] { askRoom(id); });
    }
    return copy;
}

void QXGameRecord::askRoom(int recordId)
{
    screens().showLoadingView("loading", kRoomSeconds, {});
    mission().GetPrivateRandTotalRecord(recordId);
}

void QXGameRecord::onGPBackGameTotalRecord(tagPrivateRandTotalRecordEX* room)
{
    // Done before the null check, so an empty answer still takes the loading view away.
    screens().hideLoadingView();
    if (!room) return;
    // Copied because the deal rows, the replay buttons and the niuniu folds go on using it after
    // this call.
    room_ = *room;
    if (room_.dwKindID == hall::kNiuniuKind) {
        showNiuniuView();
        return;
    }
    fillDealView();
    showDealView();
}

// --- the deal view and the replay ------------------------------------------------------------

void QXGameRecord::fillDealView()
{
    // All header names are hidden first; otherwise a three-player room opened after a four-player
    // one would keep the old fourth name.
    for (std::size_t i = 0; i < hall::kRecordRowSeats; ++i) show(SceneLookups::descendant(dealHeader_, "Text_" + std::to_string(i)), false);
    for (std::size_t i = 0; i < room_.kNickName.size() && i < hall::kRecordRowSeats; ++i) {
        Node* label = SceneLookups::descendant(dealHeader_, "Text_" + std::to_string(i));
        setText(label, nickname(room_.kNickName[i], 8, 6));
        show(label, true);
    }
    if (!dealList_ || !dealRowTemplate_) return;
    dealList_->removeAllItems();
    const bool replays = getCurrentGameKindID() != hall::kNiuniuKind;
    for (std::size_t j = 0; j < room_.kRecordChild.size(); ++j) {
        const tagPrivateRandRecordChildEX& deal = room_.kRecordChild[j];
        engine::RefPtr<Widget> copy = copyOf(dealRowTemplate_);
        if (!copy) return;
        Widget* row = copy.get();
        auto in = [row](const std::string& name) { return SceneLookups::descendant(row, name); };
        setText(in("Text_0"), std::to_string(j + 1));
        setText(in("Text_1"), hall::recordTimeText(deal.kPlayTime));
        for (std::size_t s = 0; s < hall::kRecordRowSeats; ++s) {
            // Text_0 is the deal number and Text_1 the time, so seat 0 is in Text_2 and seat 3
            // would be in Text_5.
            auto* t = dynamic_cast<Text*>(in("Text_" + std::to_string(s + 2)));
            if (!t) continue;
            // The label is emptied for an absent seat or score, which would otherwise show the
            // template's text.
            if (s >= room_.kUserID.size() || room_.kUserID[s] == 0 || s >= deal.kScore.size()) {
                t->setString("");
                continue;
            }
            const double score = deal.kScore[s];
            t->setString(hall::recordScoreText(score));
            t->setTextColor(score >= 0 ? kWinColour : kLoseColour);
        }
        if (auto* replay = dynamic_cast<Widget*>(in("Button_1"))) {
            // Deals are numbered from 1 on screen and in the tag; startReplay subtracts 1 again to
            // reach the deal's data.
            const int number = int(j + 1);
            replay->setTag(number);
            replay->setEnabled(replays);
            onButton(replay, [this, number] { startReplay(number); });
        }
        dealList_->pushBackCustomItem(row);
    }
    dealList_->refreshView();
    dealList_->jumpToTop();
}

void QXGameRecord::showDealView()
{
    if (dealClose_) dealClose_->stopAllActions();
    setVisible(true);
    // From now on an arriving room list is ignored until hideDealView clears the flag.
    dealShown_ = true;
    // Stops a slide-out still running, whose last step would hide the view that is just being
    // opened.
    deal_->stopAllActions();
    deal_->setVisible(true);
    // Starts one 720-unit screen height below its place, at y = -360, and slides up to 360.
    deal_->setPosition(640, 360 - 720);
    deal_->runAction(engine::MoveTo::create(kSlideSeconds, {640, 360}));
    if (dealClose_) {
        dealClose_->setPosition(dealClosePos_);
        dealClose_->runAction(bob(kDealBob));
    }
}

void QXGameRecord::hideDealView()
{
    // The view counts as hidden from here on: a list that arrives while it slides out is shown.
    dealShown_ = false;
    if (dealClose_) {
        dealClose_->stopAllActions();
        dealClose_->setPosition(dealClosePos_);
    }
    // An already hidden view needs no slide; the flag and the arrow have been reset above all the
    // same.
    if (!deal_->isVisible()) return;
    deal_->stopAllActions();
    // The reference captured by the final step keeps the node alive until that step has run.
    engine::RefPtr<Node> view = deal_;
    deal_->runAction(engine::Sequence::create({engine::MoveTo::create(kSlideSeconds, {640, 360 - 720}),
                                               engine::CallFunc::create([view] { view->setVisible(false); })}));
}

void QXGameRecord::ShowChildLayout()
{
    sceneRoot()->setVisible(true);
    // The rows are not filled again, so the view comes back with whatever fillDealView last put in
    // it.
    showDealView();
}

void QXGameRecord::startReplay(int dealNumber)
{
    // Valid numbers run from 1 to the number of deals; 0 or a number from a longer, earlier room
    // is refused before anything is indexed.
    if (dealNumber < 1 || std::size_t(dealNumber) > room_.kRecordChild.size()) return;
    const tagPrivateRandRecordChildEX& deal = room_.kRecordChild[std::size_t(dealNumber - 1)];
    dealNumber_ = dealNumber;
    screens().showLoadingView("loading", kDealSeconds, {});
    // The answer arrives in onGPBackGameChildRecord, which chooses between the replay and the
    // niuniu table.
    mission().GetPrivateRandChildRecord(deal.iRecordChildID);
    loadGameBaseData(getCurrentGameKindID());
}

void QXGameRecord::onGPBackGameChildRecord(tagPrivateRandRecordChild& deal)
{
    screens().hideLoadingView();
    uint32_t kind = getCurrentGameKindID();
    // The current kind is 0 without a mission or when no single kind is set, and then the deal's
    // own kind decides which replay runs.
    if (kind == 0) kind = deal.dwKindID;
    loadGameBaseData(kind);
    if (kind == hall::kNiuniuKind) {
        niuniuDetail(deal);
        return;
    }
    startDealReplay(uint16_t(kind), deal);
}

void QXGameRecord::startDealReplay(uint16_t kind, tagPrivateRandRecordChild& deal)
{
    const Starter start = starterOf(kind);
    QX::QXGameManager* gm = gameManager();
    // Both are checked before the member pointer is called; a kind without a starter leaves only a
    // log line.
    if (!start || !gm) {
        QX::QXLog::logWarning("QXGameRecord: no replay for kind %d", int(kind));
        return;
    }
    (gm->*start)(deal.kRecordGame);
}

// --- the niuniu view -------------------------------------------------------------------------

void QXGameRecord::showNiuniuView()
{
    folds_.reset(0);
    setVisible(true);
    nn_->setVisible(true);
    if (nnClose_) {
        nnClose_->stopAllActions();
        nnClose_->setPosition(kNiuniuCloseOpen);
    }
    // Changes room_ in place, so the header names, the seat values and the scores below must be
    // read after it.
    hall::compactNiuniuSeats(room_);
    for (Text* t : nnHeader_)
        if (t) t->setString("");
    std::size_t named = 0;
    for (std::size_t i = 0; i < room_.kUserID.size(); ++i) {
        // Only seats with a positive id get a header; named then tells how many score columns the
        // deals are reduced to.
        if (room_.kUserID[i] <= 0) continue;
        if (named < nnHeader_.size() && nnHeader_[named]) nnHeader_[named]->setString(nickname(room_.kNickName[i], 6, 4));
        // Counts players beyond the last header label too, because the score compaction needs the
        // full number.
        ++named;
    }
    if (nnList_) nnList_->removeAllItems();
    // Sized to this room's deals before any arrow can be pressed, since the folds are asked by
    // deal index.
    folds_.reset(room_.kRecordChild.size());
    for (std::size_t j = 0; nnList_ && nnRowTemplate_ && j < room_.kRecordChild.size(); ++j) {
        tagPrivateRandRecordChildEX& deal = room_.kRecordChild[j];
        hall::compactNiuniuDealScores(deal.kScore, named);
        engine::RefPtr<Widget> copy = copyOf(nnRowTemplate_);
        if (!copy) break;
        Widget* row = copy.get();
        auto in = [row](const std::string& name) { return SceneLookups::descendant(row, name); };
        if (auto* bg = dynamic_cast<ImageView*>(SceneLookups::descendant(in("Panel_10"), "Image_Item_bg"))) {
            bg->loadTexture(j % 2 == 0 ? "NN_zj/images/01.png" : "NN_zj/images/02.png");
            bg->setScale9Enabled(true);
            bg->setContentSize(kNiuniuRowBg);
        }
        setText(in("Text_0"), std::to_string(j + 1));
        setText(in("Text_1"), hall::recordTimeText(deal.kPlayTime));
        for (std::size_t k = 0; k < hall::kNiuniuSeats; ++k) {
            auto* win = dynamic_cast<TextAtlas*>(in("AtlasLabel_win_" + std::to_string(k)));
            auto* lose = dynamic_cast<TextAtlas*>(in("AtlasLabel_lose_" + std::to_string(k)));
            // Both labels are blanked first, so an unused seat or a missing score shows neither.
            for (TextAtlas* a : {win, lose})
                if (a) {
                    a->setString("");
                    a->setVisible(false);
                }
            if (at(room_.kSeatValue, k) <= 0 || k >= deal.kScore.size()) continue;
            const double score = deal.kScore[k];
            // A score of 0 goes to the losing label, as only a positive one counts as a win here.
            TextAtlas* label = score > 0 ? win : lose;
            if (!label) continue;
            label->setString(hall::niuniuScoreText(score));
            label->setVisible(true);
        }
        if (auto* arrow = dynamic_cast<Widget*>(in("Button_2"))) {
            arrow->setTag(int(j));
            // The reference keeps the arrow alive until the timer fires, even if the list is
            // emptied before that. The row number in the timer's name gives each arrow a timer of
            // its own.
            engine::RefPtr<Widget> kept(arrow);
            const int deal = int(j);
            scheduleOnce([this, kept, deal](float) { onButton(kept.get(), [this, deal] { unfoldNiuniuDeal(deal); }); },
                         "QXGameRecord niuniu arrow " + std::to_string(j), 0.01f);
        }
        nnList_->pushBackCustomItem(row);
    }
    if (nnList_) {
        nnList_->refreshView();
        nnList_->jumpToTop();
    }
    if (nnClose_) {
        nnClose_->setPositionY(kNiuniuCloseY);
        // The negative distance reverses the bob: from 316 the arrow sinks to 311 and rises again.
        nnClose_->runAction(bob(-kNiuniuBob));
    }
}

void QXGameRecord::closeNiuniuView()
{
    if (nnClose_) nnClose_->stopAllActions();
    nn_->setVisible(false);
    // The folds start over with the same number of deals, in step with the room still held in
    // room_.
    folds_.reset(room_.kRecordChild.size());
}

void QXGameRecord::unfoldNiuniuDeal(int deal)
{
    if (deal < 0 || std::size_t(deal) >= room_.kRecordChild.size() || !nnList_) return;
    // Read before the click changes the folds. It is the row's place in the list, which differs
    // from the deal index once a detail table stands above it.
    const int p = folds_.position(std::size_t(deal));
    Widget* row = nnList_->getItem(p);
    Node* arrow = row ? SceneLookups::descendant(row, "Button_2") : nullptr;
    switch (folds_.click(std::size_t(deal))) {
    case hall::RecordFolds::Click::Busy: QX::NoticeMsg::Instance()->ShowTopMsg(kBusyText); return;
    case hall::RecordFolds::Click::Wait: return;
    case hall::RecordFolds::Click::FoldAndRemove:
        // The detail table sits directly below its deal, so it is item p + 1; the check covers a
        // deal that is the last item. The fall-through then turns the arrow back as for a plain
        // fold.
        if (std::size_t(p) + 1 < nnList_->getItemCount()) nnList_->removeItem(p + 1);
        [[fallthrough]];
    case hall::RecordFolds::Click::Fold:
        if (arrow) arrow->setRotation(0);
        return;
    case hall::RecordFolds::Click::Unfold:
        // The arrow turns at once, while the table itself appears only when the answer reaches
        // niuniuDetail.
        if (arrow) arrow->setRotation(180);
        mission().GetPrivateRandChildRecord(room_.kRecordChild[std::size_t(deal)].iRecordChildID);
        loadGameBaseData(getCurrentGameKindID());
        return;
    }
}

void QXGameRecord::niuniuDetail(tagPrivateRandRecordChild& deal)
{
    // An answer that no unfolded deal is waiting for is dropped.
    if (!folds_.pending() || !nnList_) return;
    const int j = folds_.pendingDeal();
    // Counted before the table is added, so that comparing afterwards shows whether an item really
    // came in.
    const std::size_t before = nnList_->getItemCount();
    // The deal's stored value plus its index; deal 2 with a stored value of 10 gives 12. An index
    // out of range reads from an empty record instead.
    const int place = at(room_.kRecordChild, std::size_t(j)).iDealValue + j;
    if (auto* gm = gameManager()) gm->StartNNkRecord(deal.kRecordGame, nnList_, folds_.pendingPosition(), place);
    // Only what the table really put in the list may be taken off again when the deal folds.
    folds_.arrived(nnList_->getItemCount() > before);
}
