/*
 * Opens the hall's screens one by one and feeds them made-up server replies, so each can be
 * pictured in a known state. hallSteps returns a list that pairs a title and a picture name with a
 * function that opens a screen and returns the node to show. Those functions share small helpers
 * that enter the home screen, click buttons by name, let time pass through settle and report
 * trouble through failed. The screens are singletons that carry their state from step to step, so
 * hideEverything clears the stage and some steps first undo what another left open.
 */
#include "app/screens/lib/HallTour.h"

#include <rapidjson/document.h>

#include "Main/QXLoadingView.h"
#include "Main/QXPromptBox.h"
#include "Main/QXScenceManager.h"
#include "hall/QXApplyAgent.h"
#include "club/QXClubScence.h"
#include "hall/QXCustomerService.h"
#include "hall/QXGameRecord.h"
#include "hall/QXNoticeUpdate.h"
#include "hall/QXShareGetCard.h"
#include "hall/QXTopUpScence.h"
#include "hall/QXUserInfo.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneLookups.h"
#include "engine/ui/ListView.h"
#include "framework/account/UserInfo.h"
#include "kit/server/CGlobalUserInfo.h"
#include "framework/records/PrivateRandRecord.h"
#include "kit/util/GbkText.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/screen/PopScence.h"
#include "hall/QXHomeScence.h"
#include "hall/QXJoinRoom.h"
#include "hall/QXLogonScence.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXSetScence.h"
#include "hall/QXUpdateVersions.h"

namespace tour {

using engine::Node;
using engine::SceneLookups;

namespace {

// Year and second are fixed, so the times shown are the same on every run: at(5, 18, 20, 3) is 18
// May 2024, 20:03:07. Minutes are stored as given and do not carry into the hour, so callers keep
// them below 60.
systemtime at(int month, int day, int hour, int minute)
{
    systemtime t;
    t.wYear = 2024;
    t.wMonth = uint16_t(month);
    t.wDay = uint16_t(day);
    t.wHour = uint16_t(hour);
    t.wMinute = uint16_t(minute);
    t.wSecond = 7;
    return t;
}

// A played room as the login server lists it: seats, names (GBK, as sent), totals and its deals.
tagPrivateRandTotalRecordEX room(uint32_t kind, int number, std::vector<int> ids, std::vector<std::string> names,
                                 std::vector<double> totals, int deals)
{
    // The ids, names and totals are matched by seat, so the three lists must have the same length;
    // nothing here checks it.
    tagPrivateRandTotalRecordEX r;
    r.dwShowPicture = 1;
    r.iRoomNum = number;
    r.iRecordID = number;
    r.dwKindID = kind;
    // ids is empty of use after this move, so the code below reads the seats from r.kUserID.
    r.kUserID = std::move(ids);
    for (const auto& n : names) r.kNickName.push_back(utility::u8_a(n));
    // Marks each seat as taken. A caller with empty seats has to overwrite this, as the niuniu
    // step does.
    r.kSeatValue.assign(r.kUserID.size(), 1);
    r.kAllScore = std::move(totals);
    r.kPlayTime = at(5, 18, 20, 3);
    for (int j = 0; j < deals; ++j) {
        tagPrivateRandRecordChildEX d;
        d.iDealValue = j + 1;
        // The ids stay unique for up to ten deals a room: 482913 with eight deals gives 4829130 to
        // 4829137.
        d.iRecordChildID = number * 10 + j;
        // The deals are three minutes apart from 20:05, so the eighth falls at 20:26. More than 19
        // deals would push the minute past 59.
        d.kPlayTime = at(5, 18, 20, 5 + 3 * j);
        d.dwKindID = kind;
        // The winner moves on one seat with each deal and takes 3 from every other seat, so a deal
        // adds up to zero: with four seats one gets 9 and three get -3. The totals are given
        // separately and are not the sum of these scores.
        for (std::size_t s = 0; s < r.kUserID.size(); ++s) d.kScore.push_back(s == std::size_t(j) % r.kUserID.size() ? 3.0 * double(r.kUserID.size() - 1) : -3.0);
        r.kRecordChild.push_back(d);
    }
    return r;
}

tagPrivateRandTotalRecordList roomsOf(uint32_t self)
{
    // The signed-in player's id goes into each room, in the first or second seat, so the rooms
    // count as the player's own whoever is signed in. The totals of a room add up to zero, as in
    // 36 - 12.5 - 11.5 - 12.
    const int me = int(self);
    tagPrivateRandTotalRecordList list;
    list.kList.push_back(room(360, 482913, {me, 20002, 20003, 20004}, {"我", "张三丰", "李四", "王五六七八九十一"}, {36, -12.5, -11.5, -12}, 8));
    list.kList.push_back(room(365, 377120, {20005, me, 20006}, {"陈一", "我", "赵钱孙"}, {-6, 0, 6}, 4));
    list.kList.push_back(room(364, 290417, {me, 20007}, {"我", "周二"}, {-24, 24}, 8));
    return list;
}

}  // namespace

// Brings the hall back to a bare state by closing whatever a step may have left: pop-ups, prompts,
// the room list, running notices, the loading view and the manager's screens. The club layer is
// handled last, after the manager's HideAll, so its final state is the one set here.
void hideEverything()
{
    QX::PopScence::Instance()->HideAll();
    QXPromptBox::Instance()->HideAll();
    QXHomeScence::Instance()->CloseRoomList();
    QX::NoticeMsg::Instance()->stopAllMsgActionAndReset();
    // The tip is hidden by hand after the reset, and may not exist yet.
    if (engine::Node* tip = QX::NoticeMsg::Instance()->tipView()) tip->setVisible(false);
    QXScenceManager* m = QXScenceManager::Instance();
    m->hideLoadingView();
    m->HideAll();
    // The clubs come back with the hall after a hide; a tour step starts from a hall without them.
    QXClubScence::Instance()->showClubLayer();
    QXClubScence::Instance()->setVisible(false);
}

// Builds the list without opening a screen; that happens when a step's function is called. By then
// this call has returned, so the helpers capture each other, settle and failed by value, and
// whatever the caller's two functions refer to must outlive the steps.
std::vector<Step> hallSteps(std::function<void(double)> settle, std::function<void(const std::string&)> failed)
{
    auto* m = QXScenceManager::Instance();
    // A missing node or a refused click is reported, but the step goes on and still settles, so
    // one fault does not cut the tour short. The null test comes first so the dispatcher is never
    // handed a null node.
    auto click = [settle, failed](Node* n, const std::string& what) {
        if (!n || !engine::Engine::instance()->eventDispatcher().clickNode(n)) failed("no " + what + " to click");
        settle(0.6);
    };
    // Searches at any depth below the given node, so the start node decides which one is found
    // where several screens use the same button name.
    auto clickIn = [click](Node* from, const char* name) { click(SceneLookups::descendant(from, name), name); };
    auto home = [m, settle] {
        m->InHomeScence();
        settle(0.6);
    };
    // The creation panel on a tab (a direct child of its scene) and, unless the first, one of its games.
    auto create = [home, settle, click, clickIn, failed](const char* tab, const char* page, const char* game) {
        // The names are captured as bare pointers, so they must be string literals or live as long
        // as the step. The same holds for homeButton below.
        return [=]() -> Node* {
            auto* panel = QXPrivateScenceQX::Instance();
            home();
            // Its button asks the game server list first; the panel itself is what is walked here.
            panel->EnterScence();
            settle(0.6);
            // Tabs and games share names: Button_2 is a tab of the scene and also a game inside
            // FileNode_1. Hence the tab is sought among the direct children only, and the game
            // only inside its page.
            click(SceneLookups::child(panel->sceneRoot(), tab), tab);
            Node* p = SceneLookups::descendant(panel->sceneRoot(), page);
            // A page that exists but is hidden is reported too, since the tab press then had no
            // effect.
            if (!p || !p->isVisible()) failed(std::string(tab) + " shows no " + page);
            if (game) clickIn(p, game);
            return panel;
        };
    };
    // For panels that need nothing beyond being opened from home. There is no settle after open:
    // homeButton brings one through its click, while enter brings none.
    auto shell = [home](std::function<void()> open, QX::ScenePanel* p) {
        return [=]() -> Node* {
            home();
            open();
            return p;
        };
    };
    auto homeButton = [clickIn](const char* name) {
        // The home screen is fetched when the button is pressed. The panels given to shell and
        // enter are fetched while the list is built, so those objects must stay the same until
        // their steps run.
        return [=] { clickIn(QXHomeScence::Instance(), name); };
    };
    auto enter = [](QX::ScenePanel* p) { return [p] { p->EnterScence(); }; };
    // The record screen on the Huangshi tab with rooms of the player's (the login server's answer
    // is left out, so the shot shows the same rooms on every run), or a club's of every game; the
    // first room's deals on request.
    auto records = [home, settle, click, clickIn](bool deals, bool club) {
        // Both ways in end alike: the request is stopped, the loading view is hidden and the
        // made-up rooms are passed to the handler for the server's answer. Stopping comes first,
        // or a real answer could arrive later and replace them.
        return [=]() -> Node* {
            home();
            auto* r = QXGameRecord::Instance();
            // The screen keeps its pad and its niuniu view open while hidden; an earlier step opened them.
            r->lookupPad()->setVisible(false);
            r->closeNiuniuView();
            if (club) {
                r->showClubGameRecord(802231);
                // The loading view covers the screen until an answer; none is awaited here.
                r->mission().stop();
                QXScenceManager::Instance()->hideLoadingView();
                settle(0.6);
                // This click has to follow the hiding of the loading view, which would otherwise
                // lie over the button.
                clickIn(r, "Button_allgame");
            } else {
                clickIn(QXHomeScence::Instance(), "Button_2");
                clickIn(r->tabList(), "Button_tab_1");
            }
            r->mission().stop();
            QXScenceManager::Instance()->hideLoadingView();
            tagPrivateRandTotalRecordList list = roomsOf(UserInfo::Instance()->getUserID());
            // The list is local to the step and passed by address, so the screen must take what it
            // needs before the step returns. The same goes for the parsed replies in the steps
            // below.
            r->onGPBackGameRecordList(&list);
            settle(0.6);
            if (!deals) return r;
            // The click opens the deals as a player would, and its request is then stopped and
            // answered by hand. The answer is the list's first room, with its eight deals, to
            // agree with the first row.
            click(SceneLookups::descendant(r->roomList(), "Button_xiangqing"), "Button_xiangqing");
            r->mission().stop();
            r->onGPBackGameTotalRecord(&list.kList.front());
            settle(0.6);
            return r->dealView();
        };
    };
    return {
        {"sign-in", "signin.png", [m] { m->InLogonScence(); return static_cast<Node*>(QXLogonScence::Instance()); }},
        {"update panel (optional)", "update.png",
         [m]() -> Node* {
             // The panel is shown from the sign-in screen, so this step does not go through home.
             m->InLogonScence();
             // An optional update to a version no build carries; the settings stay as they are, so
             // later version checks find nothing to offer.
             rapidjson::Document d;
             d.Parse(R"({"version":"V99.0.0","status":"0"})");
             QXUpdateVersions::Instance()->onVersionReply(&d);
             return QXUpdateVersions::Instance();
         }},
        {"agreement", "agreement.png",
         [m, clickIn]() -> Node* {
             m->InLogonScence();
             clickIn(QXLogonScence::Instance(), "Button_UserXieYi");
             // Returns the agreement's own node and not the whole sign-in screen; the room list
             // step does the same with its image.
             return SceneLookups::descendant(QXLogonScence::Instance(), "XieYiNode");
         }},
        {"home", "home.png", [home]() -> Node* { home(); return QXHomeScence::Instance(); }},
        {"room list", "home-roomlist.png",
         [home, clickIn]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_roomlist");
             return SceneLookups::descendant(QXHomeScence::Instance(), "Image_roomlist");
         }},
        {"settings", "settings.png",
         [m, home, clickIn]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_set");
             return m->setScence();
         }},
        {"creation huangshi", "create-huangshi.png", create("Button_1", "FileNode_1", nullptr)},
        {"creation yangxin", "create-yangxin.png", create("Button_1", "FileNode_1", "Button_2")},
        {"creation daye", "create-daye.png", create("Button_1", "FileNode_1", "Button_3")},
        {"creation 510k", "create-510k.png", create("Button_2", "FileNode_2", nullptr)},
        {"creation dagong", "create-dagong.png", create("Button_2", "FileNode_2", "Button_3")},
        {"creation gandengyan", "create-gandengyan.png", create("Button_2", "FileNode_2", "Button_4")},
        {"creation doudizhu", "create-doudizhu.png", create("Button_2", "FileNode_2", "Button_5")},
        {"creation paodekuai", "create-paodekuai.png", create("Button_2", "FileNode_2", "Button_6")},
        {"creation huangshi zipai", "create-zipai-huangshi.png", create("Button_3", "FileNode_3", nullptr)},
        {"creation daye zipai", "create-zipai-daye.png", create("Button_3", "FileNode_3", "Button_dayezipai")},
        {"join pad", "join.png",
         [home, clickIn]() -> Node* {
             home();
             // Its home button waits for the game server list, as the creation panel's does.
             QXJoinRoom::Instance()->button_showJoin();
             // The keys are sought inside the pad, as names like Button_1 are used on the home
             // screen too. Only three are pressed, so the pad is shown with a number begun.
             Node* pad = SceneLookups::descendant(QXJoinRoom::Instance(), "Panel_2");
             for (const char* digit : {"Button_1", "Button_2", "Button_3"}) clickIn(pad, digit);
             return QXJoinRoom::Instance();
         }},
        {"prompt: cannot create", "prompt-create.png",
         [home]() -> Node* {
             home();
             QXPromptBox::Instance()->ShowPromptchuangjian();
             // Returns the box of the prompt and not the object that manages it, as the next step
             // does.
             return QXPromptBox::Instance()->box();
         }},
        {"prompt: cannot join", "prompt-join.png",
         [home]() -> Node* {
             home();
             QXPromptBox::Instance()->ShowPromptjiaru();
             return QXPromptBox::Instance()->box();
         }},
        {"confirm box", "confirm.png",
         [home]() -> Node* {
             home();
             auto& d = engine::Engine::instance()->eventDispatcher();
             // Press and release are sent as a pair, so the key is not left held for later steps.
             // On the home screen Back brings up the confirm box.
             d.injectKey(engine::KeyCode::Back, true);
             d.injectKey(engine::KeyCode::Back, false);
             return QX::PopScence::Instance()->confirmBox();
         }},
        {"loading view", "loading.png",
         [m]() -> Node* {
             // The callback is empty, so nothing else changes when the view calls it. This step
             // does not enter home first and shows the view over whatever is there.
             m->showLoadingView("iningRoom", 20, [] {});
             return m->loadingView();
         }},
        {"records", "records.png", records(false, false)},
        {"records: a room's deals", "records-deals.png", records(true, false)},
        {"records: another user's", "records-lookup.png",
         [records, clickIn]() -> Node* {
             // Builds the plain records step and runs it at once as the setup; its returned node
             // is not needed.
             records(false, false)();
             auto* r = QXGameRecord::Instance();
             clickIn(r, "Button_look");
             // Presses six keys in turn, with a settle after each through clickIn. The search
             // starts at the pad because the record screen's tabs and buttons are named in the
             // same way.
             for (const char* digit : {"Button_2", "Button_0", "Button_0", "Button_0", "Button_7", "Button_9"}) clickIn(r->lookupPad(), digit);
             return r->lookupPad();
         }},
        {"records: a club's", "records-club.png", records(false, true)},
        {"records: a niuniu room", "records-niuniu.png",
         [records, settle]() -> Node* {
             records(false, false)();
             auto* r = QXGameRecord::Instance();
             // Six seats, of which the first and fourth are empty: id 0, no name and a total of 0.
             // Lists keep a place for empty seats, so the position still tells the seat.
             tagPrivateRandTotalRecordEX nn = room(26, 610233, {0, 30001, 30002, 0, 30003, 30004}, {"", "牛一", "牛二", "", "牛三", "牛四"},
                                                   {0, 12, -4, 0, 2, -10}, 6);
             // room() marks all seats as taken and deals points to each of them, so both are
             // replaced here to leave the empty seats out. The new scores still add up to zero: 4
             // - 2 + 1 - 3.
             nn.kSeatValue = {0, 1, 1, 0, 1, 1};
             for (auto& d : nn.kRecordChild) d.kScore = {0, 4, -2, 0, 1, -3};
             // The same handler as for a room's deals, called without a click on a row; for this
             // room the view to show is the niuniu one.
             r->onGPBackGameTotalRecord(&nn);
             settle(0.6);
             return r->niuniuView();
         }},
        {"player info", "userinfo.png", shell(homeButton("Image_headbg"), QXUserInfo::Instance())},
        {"club", "shell-club.png", shell(enter(QXClubScence::Instance()), QXClubScence::Instance()), false},
        {"shop", "shop.png",
         [home, clickIn]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_shop");
             rapidjson::Document d;
             // The reply is handed over after the click, once the shop is open, so it fills the
             // screen that is being shown.
             d.Parse(R"([{"money":"10","price":"1"},{"money":"30","price":"5"},{"money":"68","price":"12"},{"money":"128","price":"25"},{"money":"328","price":"70"}])");
             QXTopUpScence::Instance()->onListReply(&d);
             return QXTopUpScence::Instance();
         }},
        {"shop: the way to pay", "shop-pay.png",
         [home, clickIn]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_shop");
             rapidjson::Document d;
             d.Parse(R"([{"money":"10","price":"1"},{"money":"30","price":"5"}])");
             auto* shop = QXTopUpScence::Instance();
             shop->onListReply(&d);
             // The index counts the rows of the reply above, so 0 is the entry with money 10.
             shop->Btn_TopClick(0);
             // Whether the prompt comes first depends on the account's referrer. When it is up,
             // its Button_go leads on to the chooser, so the step ends at the same node either
             // way.
             if (!shop->referrerPrompt()->isVisible()) return shop->payChooser();
             clickIn(shop->referrerPrompt(), "Button_go");
             return shop->payChooser();
         }},
        {"shop: the referrer prompt", "shop-referrer.png",
         [home, clickIn]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_shop");
             rapidjson::Document d;
             d.Parse(R"([{"money":"10","price":"1"}])");
             auto* shop = QXTopUpScence::Instance();
             shop->onListReply(&d);
             // Must be set before the click: with no referrer the shop asks for one, whatever the
             // account held. The value lives in the shared account data and so outlasts this step.
             CGlobalUserInfo::Instance()->GetGlobalUserData()->dwSpreaderID = 0;
             shop->Btn_TopClick(0);
             return shop->referrerPrompt();
         }},
        {"shop: the gift panel", "shop-gift.png",
         [home, clickIn]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_shop");
             auto* shop = QXTopUpScence::Instance();
             rapidjson::Document list;
             list.Parse(R"([{"money":"10","price":"1"}])");
             shop->onListReply(&list);
             // Sought from the shop's scene root, after the list has been filled.
             clickIn(shop->sceneRoot(), "Button_song");
             rapidjson::Document d;
             d.Parse(R"({"List":[{"GameID":"200777","NickName":"大冶老张","Images":""}]})");
             // WebKind tells the shop which request this answers; Lookup with a single player
             // fills the gift panel as if that player had been searched for.
             shop->onWebReply(QXTopUpScence::WebKind::Lookup, &d);
             return shop;
         }},
        {"shop: a payment's reward", "shop-reward.png",
         [home, clickIn, settle]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_shop");
             rapidjson::Document d;
             d.Parse(R"([{"money":"30","price":"5"}])");
             auto* shop = QXTopUpScence::Instance();
             shop->onListReply(&d);
             // Any referrer other than 0 keeps the prompt away, so the click goes straight on to
             // paying.
             CGlobalUserInfo::Instance()->GetGlobalUserData()->dwSpreaderID = 10002;
             shop->Btn_TopClick(0);
             shop->onWxPay(0);
             // Longer than the 0.6 after a click, to give the reward overlay time to appear.
             settle(2.0);
             // Put back to 0 only after the settle, so that steps run later do not find the
             // made-up referrer.
             CGlobalUserInfo::Instance()->GetGlobalUserData()->dwSpreaderID = 0;
             return shop->rewardOverlay();
         },
         false},
        {"share for cards", "share-card.png", shell(homeButton("Button_3"), QXShareGetCard::Instance())},
        {"share for cards: the invited players", "share-card-invited.png",
         [home, clickIn, settle]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_3");
             auto* s = QXShareGetCard::Instance();
             rapidjson::Document d;
             d.Parse(R"({"bind":[{"userid":200101,"nickName":"黄石老王","addtime":"2026-12-01 10:20"},
                                 {"userid":200102,"nickName":"大冶小李子很长的名字","addtime":"2026-12-02 19:05"}],"count":2})");
             // The invited players are handed over before Button_jiangli is clicked, so the list
             // is filled when it opens. The count in the reply matches its two rows and has to be
             // changed along with them.
             s->onBindingList(&d);
             clickIn(s->cardPanel(), "Button_jiangli");
             // Comes on top of the 0.6 that the click already waited.
             settle(0.5);
             return s;
         }},
        {"share", "share.png", shell(homeButton("Button_4"), QXShareGetCard::Instance())},
        {"agents", "agents.png",
         [home, clickIn]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_daili");
             rapidjson::Document d;
             d.Parse(R"({"proxy":[{"weixin0":"黄石市","weixin1":"qipai_hs01"},{"weixin0":"大冶市","weixin1":"qipai_dy01"}]})");
             // The click opens the screen, and the reply then goes straight into the handler for
             // the web answer, so the two agents shown do not depend on the server.
             QXApplyAgent::Instance()->HttpCallback(&d);
             return QXApplyAgent::Instance();
         }},
        {"notice board", "shell-notices.png", shell(homeButton("Button_0"), QXNoticeUpdate::Instance()), false},
        {"customer service", "service.png",
         [home, clickIn]() -> Node* {
             home();
             clickIn(QXHomeScence::Instance(), "Button_1");
             rapidjson::Document d;
             // The id is not unique, as two of the three entries carry "2", so it cannot serve as
             // a key for a row.
             d.Parse(R"({"custom":[{"id":"1","weixin0":"客服QQ","weixin1":"800000001"},{"id":"2","weixin0":"客服微信","weixin1":"qipai_kefu"},{"id":"2","weixin0":"投诉建议","weixin1":"qipai_jy"}]})");
             QXCustomerService::Instance()->HttpCallback(&d);
             return QXCustomerService::Instance();
         }},
    };
}

}  // namespace tour
