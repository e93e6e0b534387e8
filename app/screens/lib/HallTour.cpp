#include "app/screens/lib/HallTour.h"

#include <rapidjson/document.h>

#include "Main/QXLoadingView.h"
#include "Main/QXPromptBox.h"
#include "Main/QXScenceManager.h"
#include "Main/shells/QXApplyAgent.h"
#include "Main/shells/QXClubScence.h"
#include "Main/shells/QXCustomerService.h"
#include "Main/shells/QXGameRecord.h"
#include "Main/shells/QXNoticeUpdate.h"
#include "Main/shells/QXShareGetCard.h"
#include "Main/shells/QXTopUpScence.h"
#include "Main/shells/QXUserInfo.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneLookups.h"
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

void hideEverything()
{
    QX::PopScence::Instance()->HideAll();
    QXPromptBox::Instance()->HideAll();
    QXHomeScence::Instance()->CloseRoomList();
    QX::NoticeMsg::Instance()->stopAllMsgActionAndReset();
    if (engine::Node* tip = QX::NoticeMsg::Instance()->tipView()) tip->setVisible(false);
    QXScenceManager* m = QXScenceManager::Instance();
    m->hideLoadingView();
    m->HideAll();
}

std::vector<Step> hallSteps(std::function<void(double)> settle, std::function<void(const std::string&)> failed)
{
    auto* m = QXScenceManager::Instance();
    auto click = [settle, failed](Node* n, const std::string& what) {
        if (!n || !engine::Engine::instance()->eventDispatcher().clickNode(n)) failed("no " + what + " to click");
        settle(0.6);
    };
    auto clickIn = [click](Node* from, const char* name) { click(SceneLookups::descendant(from, name), name); };
    auto home = [m, settle] {
        m->InHomeScence();
        settle(0.6);
    };
    // The creation panel on a tab (a direct child of its scene) and, unless the first, one of its games.
    auto create = [home, settle, click, clickIn, failed](const char* tab, const char* page, const char* game) {
        return [=]() -> Node* {
            auto* panel = QXPrivateScenceQX::Instance();
            home();
            // Its button asks the game server list first; the panel itself is what is walked here.
            panel->EnterScence();
            settle(0.6);
            click(SceneLookups::child(panel->sceneRoot(), tab), tab);
            Node* p = SceneLookups::descendant(panel->sceneRoot(), page);
            if (!p || !p->isVisible()) failed(std::string(tab) + " shows no " + page);
            if (game) clickIn(p, game);
            return panel;
        };
    };
    auto shell = [home](std::function<void()> open, QX::ScenePanel* p) {
        return [=]() -> Node* {
            home();
            open();
            return p;
        };
    };
    auto homeButton = [clickIn](const char* name) {
        return [=] { clickIn(QXHomeScence::Instance(), name); };
    };
    auto enter = [](QX::ScenePanel* p) { return [p] { p->EnterScence(); }; };
    return {
        {"sign-in", "signin.png", [m] { m->InLogonScence(); return static_cast<Node*>(QXLogonScence::Instance()); }},
        {"update panel (optional)", "update.png",
         [m]() -> Node* {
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
             Node* pad = SceneLookups::descendant(QXJoinRoom::Instance(), "Panel_2");
             for (const char* digit : {"Button_1", "Button_2", "Button_3"}) clickIn(pad, digit);
             return QXJoinRoom::Instance();
         }},
        {"prompt: cannot create", "prompt-create.png",
         [home]() -> Node* {
             home();
             QXPromptBox::Instance()->ShowPromptchuangjian();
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
             d.injectKey(engine::KeyCode::Back, true);
             d.injectKey(engine::KeyCode::Back, false);
             return QX::PopScence::Instance()->confirmBox();
         }},
        {"loading view", "loading.png",
         [m]() -> Node* {
             m->showLoadingView("iningRoom", 20, [] {});
             return m->loadingView();
         }},
        {"player info", "shell-userinfo.png", shell(homeButton("Image_headbg"), QXUserInfo::Instance()), false},
        {"club", "shell-club.png", shell(enter(QXClubScence::Instance()), QXClubScence::Instance()), false},
        {"records", "shell-records.png", shell(homeButton("Button_2"), QXGameRecord::Instance()), false},
        {"shop", "shell-shop.png", shell(homeButton("Button_shop"), QXTopUpScence::Instance()), false},
        {"share for cards", "shell-share.png", shell(homeButton("Button_3"), QXShareGetCard::Instance()), false},
        {"agents", "shell-agents.png", shell(homeButton("Button_daili"), QXApplyAgent::Instance()), false},
        {"notice board", "shell-notices.png", shell(homeButton("Button_0"), QXNoticeUpdate::Instance()), false},
        {"customer service", "shell-service.png", shell(homeButton("Button_1"), QXCustomerService::Instance()), false},
    };
}

}  // namespace tour
