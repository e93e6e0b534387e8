/*
 * Builds the room-creation panel and turns what the player picked on it into a create request. The
 * constructor wires the frame; the mahjong tab is built when the create view opens, the other two
 * on their first showing. A tab reports its price basis through setCreateRoomText, and the panel
 * combines that with the chosen pay type for the cost label. A create press reads the visible tab
 * into rule, round index and option, packs a record, compares the price with the player's balance
 * and then connects. The reopen_ flag links a press made while a private game is still on record
 * to a later showCreateJoinView.
 */
#include "hall/QXPrivateScenceQX.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameManagerBase.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/screen/HallNavigator.h"
#include "hall/HallFeatures.h"
#include "hall/HallLinks.h"
#include "hall/QXHelpScence.h"
#include "hall/QXJoinRoom.h"
#include "kit/server/CServerItem.h"
#include "kit/ui/WidgetManager.h"

using engine::Node;
using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Text;

namespace {

QX::GameScreens& screens() { return QX::GameScreens::get(); }

using hall::at;
using hall::enable;
using hall::show;

}  // namespace

// The panel is built hidden; setRootNode makes it visible and adds the listener that blocks
// touches to what lies beneath.
QXPrivateScenceQX::QXPrivateScenceQX() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXPrivateScenceQX");
    buildFrame();
    setVisible(false);
}

namespace {
// The order counts: buildFrame gives the first four names an empty callback by index, and the two
// dismiss names get their own. The destructor walks the whole list, so a name added here is also
// unregistered.
const char* const kNamedButtons[] = {"Button_JoinPublic", "Button_GameType0", "Button_GameType1", "Button_GameType2",
                                     "Button_DismissPrivate", "Button_DismissPrivateNot"};
}  // namespace

QXPrivateScenceQX::~QXPrivateScenceQX()
{
    // The dismiss callbacks capture this, so they must go before the panel does. The manager and
    // the engine are asked for first because either may already be gone at shutdown.
    if (WidgetManager::hasInstance())
        for (const char* n : kNamedButtons) WidgetManager::Instance()->removeButtonCallback(n);
    if (swallow_ && engine::Engine::instance()) engine::Engine::instance()->eventDispatcher().removeEventListener(swallow_.get());
}

void QXPrivateScenceQX::playButton() { screens().playButtonSound(); }

void QXPrivateScenceQX::touch(Node* widget) { wiring_.touch(widget); }

// ---------------------------------------------------------------------------------------------
// frame

void QXPrivateScenceQX::buildFrame()
{
    root_ = sceneRoot();
    Node* bg = at<Node>(root_, "Image_bg");
    wiring_.wireButton(at<Button>(bg, "Button_exit"), [this] {
        hideAll();
        if (auto& f = hall::hallLinks().refreshHomeRoomList) f();
    });

    for (int t = 0; t < 4; ++t) {
        // Not every scene offers every pay type: look them up quietly.
        CheckBox* box = nullptr;
        // The search covers direct children of the root. A node with the right name but another
        // type gives null, so payBoxes_ may have gaps and its users must test an entry before
        // using it.
        for (const auto& c : root_->getChildren())
            if (c->getName() == "CheckBox_" + std::to_string(t)) box = dynamic_cast<CheckBox*>(c.get());
        payBoxes_[size_t(t)] = box;
        if (!box) continue;
        box->setTag(t);
        // The tag is captured by value, so the handler knows which box was pressed.
        wiring_.on(box, [this, t] { onPayBox(t); });
    }
    // The pay type in effect is 1: the box shown selected must say so, whatever the file selects.
    payType_ = 1;
    for (int t = 0; t < 4; ++t)
        if (payBoxes_[size_t(t)]) payBoxes_[size_t(t)]->setSelected(t == payType_);

    // Named callbacks the scene files of the tables may name.
    auto* wm = WidgetManager::Instance();
    // Named so that a scene file binding them finds a callback; the panel's own tabs do their work.
    for (int i = 0; i < 4; ++i) wm->addButtonCallback(kNamedButtons[i], [](engine::Ref*, const engine::SceneUserInfo*) {});
    wm->addButtonCallback("Button_DismissPrivate", [this](engine::Ref* s, const engine::SceneUserInfo*) { Button_DismissPrivate(s); });
    wm->addButtonCallback("Button_DismissPrivateNot",
                          [this](engine::Ref* s, const engine::SceneUserInfo*) { Button_DismissPrivateNot(s); });

    // The rules of the game shown open over the panel.
    hall::HallLinks links;
    // The link captures nothing and looks the panel up when called, so it stays valid after this
    // panel is destroyed. Null from addHelpScene means nothing is added.
    links.showHelp = [](int id) {
        if (!QXPrivateScenceQX::hasInstance()) return;
        if (auto help = QXHelpScence::addHelpScene(id)) QXPrivateScenceQX::Instance()->addChild(help.get(), 100);
    };
    hall::setHallLinks(links);

    Button* create = at<Button>(root_, "Button_create");
    gold_ = at<Text>(create, "Text_gold");
    // payType_ is read at the moment of the press, not when the button is wired. OnBtnCreateRoom
    // plays the button sound itself, after the pay type 2 check.
    wiring_.on(create, [this] { OnBtnCreateRoom(nullptr, payType_); });

    // Index 0, 1 and 2 mean mahjong, poker and zipai in both tabLayouts_ and tabs_; showTab relies
    // on the two arrays matching. The first tab starts open, so its button starts disabled.
    tabLayouts_ = {at<Node>(bg, "FileNode_1"), at<Node>(bg, "FileNode_2"), at<Node>(bg, "FileNode_3")};
    show(tabLayouts_[0], true);
    show(tabLayouts_[1], false);
    show(tabLayouts_[2], false);
    tabs_ = {at<Button>(root_, "Button_1"), at<Button>(root_, "Button_2"), at<Button>(root_, "Button_3")};
    enable(tabs_[0], false);
    wiring_.wireButton(tabs_[0], [this] { showMaJiang(); });
    wiring_.wireButton(tabs_[1], [this] { showPuke(); });
    wiring_.wireButton(tabs_[2], [this] { showZiPai(); });
}

// Runs after the box has flipped, so an unselected box here means the player pressed the one
// already chosen. Example: with type 1 in effect, a press on box 3 sets payType_ to 3, clears
// boxes 0, 1 and 2 and recomputes the cost.
void QXPrivateScenceQX::onPayBox(int tag)
{
    playButton();
    CheckBox* box = payBoxes_[size_t(tag)];
    if (!box->isSelected()) {
        box->setSelected(true);  // a pay type cannot be cleared
        return;
    }
    payType_ = tag;
    for (int t = 0; t < 4; ++t)
        if (t != tag && payBoxes_[size_t(t)]) payBoxes_[size_t(t)]->setSelected(false);
    refreshCustGold();
}

// The tabs call this through the callback they were constructed with. Unit and seats are kept so
// that a change of pay type can recompute the label without asking the tab again.
void QXPrivateScenceQX::setCreateRoomText(int unit, int seats)
{
    costUnit_ = unit;
    costSeats_ = seats;
    refreshCustGold();
}

void QXPrivateScenceQX::refreshCustGold()
{
    if (gold_) gold_->setString(std::to_string(hall::costLabel(costUnit_, costSeats_, payType_)));
}

std::string QXPrivateScenceQX::costText() const { return gold_ ? gold_->getString() : std::string(); }

// ---------------------------------------------------------------------------------------------
// showing

void QXPrivateScenceQX::Button_Show_Create_Private()
{
    // Old messages are cleared first, so that one raised by the network check stays on screen.
    screens().resetTopMessages();
    if (!screens().isNetWorkVisible(true)) return;
    // An id below 1 means no private game is on record and the form can open at once. Otherwise
    // that server is checked first.
    const int serverId = UserInfo::Instance()->getPrivateInGameServerID();
    if (serverId < 1) {
        showCreateView();
        return;
    }
    // Set before the check starts, so an answer that leads to showCreateJoinView finds the request
    // waiting.
    reopen_ = true;
    UserInfo::Instance()->checkInGameServerBySeverId(serverId);
}

// Drops the waiting request and the recorded server id, so the next press on the hall's create
// button opens the form directly. The mahjong tab is built again on each call.
void QXPrivateScenceQX::showCreateView()
{
    reopen_ = false;
    UserInfo::Instance()->setPrivateInGameServerID(0);
    if (auto& f = hall::hallLinks().setHomeButtons) f();
    InitMaJiangLayout();
    setRootNode();
}

void QXPrivateScenceQX::setRootNode()
{
    setVisible(true);
    auto* e = engine::Engine::instance();
    // A set swallow_ means the listener is already registered; a second one would be left behind
    // when hideAll removes the first.
    if (!e || swallow_) return;
    swallow_ = engine::EventListenerTouchOneByOne::create();
    swallow_->setSwallowTouches(true);
    // Claiming the touch, together with swallowing, keeps it from reaching nodes below the panel.
    swallow_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    e->eventDispatcher().addEventListenerWithSceneGraphPriority(swallow_, this);
}

void QXPrivateScenceQX::hideAll()
{
    QX::ScenePanel::hideAll();
    // Without the removal a hidden panel could go on taking touches, and without the reset
    // setRootNode would not register a listener at the next showing.
    if (swallow_ && engine::Engine::instance()) engine::Engine::instance()->eventDispatcher().removeEventListener(swallow_.get());
    swallow_.reset();
}

// Continues a create or join request that waited for a server check. Returns 0 when nothing was
// opened, 1 for the create view and 2 for the join view. While the player is in a game it returns
// 0 and leaves both flags as they are; if both requests are waiting, create wins.
int QXPrivateScenceQX::showCreateJoinView()
{
    if (auto* gm = QX::GameManagerBase::get(); gm && gm->IsInGame()) return 0;
    if (reopen_) {
        UserInfo::Instance()->handleRoomLeave();
        showCreateView();
        return 1;
    }
    if (QXJoinRoom::hasInstance() && QXJoinRoom::Instance()->getisJoinChecking()) {
        UserInfo::Instance()->handleRoomLeave();
        QXJoinRoom::Instance()->showJoinView();
        return 2;
    }
    return 0;
}

// Cancels both waiting requests, so a later showCreateJoinView opens nothing.
void QXPrivateScenceQX::setCheckStateFalse()
{
    reopen_ = false;
    if (QXJoinRoom::hasInstance()) QXJoinRoom::Instance()->setisJoinChecking(false);
}

// ---------------------------------------------------------------------------------------------
// tabs

void QXPrivateScenceQX::showTab(int shown)
{
    // The open tab's button is disabled and the others enabled. With shown at 1, buttons 0 and 2
    // can be pressed and layout 1 is visible.
    for (int i = 0; i < 3; ++i) {
        enable(tabs_[size_t(i)], i != shown);
        show(tabLayouts_[size_t(i)], i == shown);
    }
}

void QXPrivateScenceQX::showMaJiang()
{
    showTab(0);
    // Mahjong is built on each opening, while poker and zipai test built() first. In all three the
    // build must come before showCurrent.
    InitMaJiangLayout();
    mahjong_.showCurrent();
}

void QXPrivateScenceQX::showPuke()
{
    showTab(1);
    if (!poker_.built()) poker_.build(tabLayouts_[1]);
    // The hall's answer may come after the tab was built: the niuniu switch is read on every opening.
    poker_.offerNiuniu(hall::Features::shared().nnShow);
    poker_.showCurrent();
}

void QXPrivateScenceQX::showZiPai()
{
    showTab(2);
    // Built once and kept, so later openings find the same tab object already filled.
    if (!zipai_.built()) zipai_.build(tabLayouts_[2]);
    zipai_.showCurrent();
}

void QXPrivateScenceQX::InitMaJiangLayout() { mahjong_.build(tabLayouts_[0]); }

void QXPrivateScenceQX::OnBtnMajiangItems(Node* sender) { mahjong_.OnBtnMajiangItems(sender); }

void QXPrivateScenceQX::setMajiangGuize(int tag) { mahjong_.setMajiangGuize(tag); }

// ---------------------------------------------------------------------------------------------
// create

bool QXPrivateScenceQX::connectionPending() const
{
    // Without a manager or a connection nothing can be pending. Linking and logon are the two
    // states that count; any other lets a new press through.
    auto* gm = QX::GameManagerBase::get();
    if (!gm || !gm->connection()) return false;
    const int s = gm->connection()->GetServiceStatus();
    return s == CServerItem::SERVICE_STATUS_LINKING || s == CServerItem::SERVICE_STATUS_LOGON;
}

void QXPrivateScenceQX::OnBtnCreateRoom(engine::Ref*, int payType)
{
    // Pay type 2 creates a room for others and needs the hall's consent. A link that was never set
    // counts as a refusal.
    if (payType == 2) {
        auto& may = hall::hallLinks().mayCreateForOthers;
        if (!may || !may()) {
            screens().topMessageScript("PrivateTxt2");
            return;
        }
    }
    playButton();
    // A second press while the first connection is still on its way would replace the pending
    // record under it and hide its loading view: it is ignored.
    if (connectionPending()) {
        QX::QXLog::logInfo("QXPrivateScenceQX::OnBtnCreateRoom ignored: a connection is pending");
        return;
    }
    screens().resetTopMessages();
    m_dwPlayRule = 0;

    int kind = 0;
    // Starting values for a mahjong tab that does not know its game: rule 0, with round index and
    // option carried over from before.
    hall::RuleRead read{0, m_iPlayCoutIdex, option_};
    // The visible layout decides which tab is read; zipai is the remaining case.
    if (tabLayouts_[0] && tabLayouts_[0]->isVisible()) {
        bool known = false;
        const hall::RuleRead r = mahjong_.read(m_iPlayCoutIdex, &known);
        if (known) read = r;
        kind = known ? hall::mahjongKind(mahjong_.gameTypeIndex()) : 0;
    } else if (tabLayouts_[1] && tabLayouts_[1]->isVisible()) {
        kind = poker_.kind();
        if (poker_.game() == hall::kDagong) engine::log("three players:%d", int(poker_.dagongThreePlayers()));
        read = poker_.read(m_iPlayCoutIdex);
    } else {
        read = zipai_.read(m_iPlayCoutIdex);
        kind = zipai_.kind();
    }
    // Must precede GetNeedZuan, which takes the round count from m_iPlayCoutIdex. Priced earlier,
    // the room would cost what the previously read round choice costs.
    m_dwPlayRule = read.rule;
    m_iPlayCoutIdex = read.roundIndex;
    option_ = read.option;

    const CMD_GR_Create_Private record = hall::makeCreateRecord(m_iPlayCoutIdex, mahjong_.gameTypeIndex(), payType, option_, m_dwPlayRule);
    const int64_t need = GetNeedZuan(kind, payType);
    // A balance equal to the price is enough: with a price of 10, a balance of 10 passes and 9
    // stops here, before any connection is started.
    if (need > UserInfo::Instance()->getUserInsure()) {
        if (auto& f = hall::hallLinks().showCannotCreate)
            f();
        else
            QX::HallNavigator::get().ShowPromptchuangjian();
        return;
    }
    auto logCreate = [&] {
        engine::log("igameID==%d~m_cbGameTypeIdex==%d~m_dwPlayRule==%d~m_iPlayCoutIdex==%d~byPayType==%d", kind,
                    mahjong_.gameTypeIndex(), int(m_dwPlayRule), m_iPlayCoutIdex, payType);
    };
    if (screens().isNetWorkVisible(true)) {
        UserInfo::Instance()->printTime("QXPrivateScenceQX OnBtnCreateRoom");
        // Counted once the balance and network checks are passed, whether or not a server is found
        // below.
        ++createsStarted_;
        lastKind_ = kind;
        CServerItem* linked = payType == 2 ? ConnectAndCreateDaiRenGVByKindID(kind, record)
                                           : ConnectAndCreatePrivateByKindID(kind, record);
        // Null means no server was linked for this kind, so the loading view is taken down and the
        // room server list is requested.
        if (!linked) {
            logCreate();
            screens().hideLoadingView();
            screens().getServerRoomList(false);
        }
    }
    logCreate();
}
