/*
 * Builds the hall screens once and moves between them by hiding them and then entering one. The
 * constructor publishes the instance, makes the root and installs the adopter and navigation hooks
 * before init() creates the screens; the destructor takes the hooks out before it frees the root.
 * InLogonScence, InHomeScence and GameBackScence all start from HideAll, so a screen left out of
 * that list stays up across a switch. The loading view and the settings panel are kept as plain
 * pointers, valid while the root holds them.
 */
#include "Main/QXScenceManager.h"

#include <cstdlib>

#include "Main/ClientScreens.h"
#include "Main/ClientWiring.h"
#include "Main/QXLoadingView.h"
#include "Main/QXLogScence.h"
#include "Main/QXPromptBox.h"
#include "hall/QXApplyAgent.h"
#include "club/QXClubScence.h"
#include "hall/QXCustomerService.h"
#include "hall/QXGameRecord.h"
#include "hall/QXHomeScence.h"
#include "hall/QXJoinRoom.h"
#include "hall/QXLogonScence.h"
#include "hall/QXNoticeUpdate.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXSetScence.h"
#include "hall/QXShareGetCard.h"
#include "hall/QXTopUpScence.h"
#include "hall/QXUpdateVersions.h"
#include "hall/QXUserInfo.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "framework/device/JniFun.h"
#include "framework/game/QXGameManager.h"
#include "framework/scene/GameBase.h"
#include "framework/log/QXLog.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/screen/PopScence.h"
#include "kit/util/ScriptData.h"

using QX::NoticeMsg;
using QX::PopScence;

namespace {
// A function-local static, so the handler can be set before any manager exists and outlasts each
// one.
std::function<void(int)>& exitHandler()
{
    static std::function<void(int)> fn;
    return fn;
}

// The temporary reference lasts until the statement ends; by then the root must hold the screen as
// its child.
template <class T>
void addScreen(QXScenceManager& m, int z)
{
    m.addNodeScenceManager(engine::make<T>().get(), z);
}
}  // namespace

// An empty handler brings back the plain std::exit.
void QXScenceManager::setExitHandler(std::function<void(int)> handler) { exitHandler() = std::move(handler); }

QXScenceManager::QXScenceManager(engine::Node* parent)
{
    // Set before anything is built, so code run by the screens' constructors can already reach the
    // manager.
    s_instance = this;
    root_ = engine::Node::create();
    root_->setName("QXScenceManagerRoot");
    if (parent) parent->addChild(root_.get());
    // A screen first reached through its Instance() (HideAll) joins the root like the others.
    QX::nodesingleton::setAdopter([this](engine::Node* n, int z) { addNodeScenceManager(n, z); });
    screens_ = std::make_unique<ClientScreens>();
    QX::GameScreens::install(screens_.get());
    QX::HallNavigator::install(screens_.get());
    init();
    ClientWiring::install();
}

// The hooks refer to this object and to screens_, so they go first; a screen built late could
// otherwise be handed to a manager that is being destroyed.
QXScenceManager::~QXScenceManager()
{
    ClientWiring::uninstall();
    QX::nodesingleton::setAdopter({});
    QX::HallNavigator::install(nullptr);
    QX::GameScreens::install(nullptr);
    if (root_) {
        root_->removeFromParent();
        root_.reset();
    }
    // Both pointed at children of the root released above.
    loading_ = nullptr;
    set_ = nullptr;
    // A manager created later has already put itself here, and its entry must survive this
    // destructor.
    if (s_instance == this) s_instance = nullptr;
}

void QXScenceManager::init()
{
    addScreen<QX::QXGameManager>(*this, kZScreen);
    addScreen<QXHomeScence>(*this, kZHome);
    addScreen<QXLogonScence>(*this, kZScreen);
    addScreen<QXUserInfo>(*this, kZScreen);
    addScreen<QXPrivateScenceQX>(*this, kZScreen);
    addScreen<QXClubScence>(*this, kZScreen);
    addScreen<QXGameRecord>(*this, kZScreen);
    addScreen<QXTopUpScence>(*this, kZScreen);
    addScreen<QXShareGetCard>(*this, kZScreen);
    addScreen<QXApplyAgent>(*this, kZScreen);
    addScreen<QXNoticeUpdate>(*this, kZScreen);
    addScreen<QXCustomerService>(*this, kZScreen);
    addScreen<QXJoinRoom>(*this, kZScreen);

    auto set = QXSetScence::create();
    set->setPosition(640, 360);
    set->SetBtnJieSuan([] { QXPrivateScenceQX::Instance()->Button_DismissPrivate(); });
    // Leaving a room before its first round: the table's own leave.
    for (engine::ui::Button* back : {set->getButtonFanHui(), set->getButtonFanHui1()}) {
        if (!back) continue;
        back->addClickEventListener([](engine::Ref* sender) {
            // The panel closes even when no table answers. A kernel sink that is null or no
            // GameBase makes the cast yield null, and the click then ends here.
            if (auto* set = QXSetScence::hasInstance() ? QXSetScence::Instance() : nullptr) set->setVisible(false);
            if (!QX::QXGameManager::hasInstance()) return;
            if (auto* table = dynamic_cast<GameBase*>(QX::QXGameManager::Instance()->getClientKernelSink()))
                table->Button_ExitGameBase(sender);
        });
    }
    set_ = set.get();
    addNodeScenceManager(set.get(), kZScreen);

    addScreen<PopScence>(*this, kZScreen);

    auto loading = QXLoadingView::create("", nullptr);
    loading->setPosition(640, 360);
    loading_ = loading.get();
    addNodeScenceManager(loading.get(), kZScreen);
    // The view is built visible, so it is put into its idle state at once: hidden, without touch,
    // countdown or spin.
    hideLoadingView();

    addScreen<NoticeMsg>(*this, kZScreen);
    addScreen<QXLogScence>(*this, kZScreen);
    addScreen<QXPromptBox>(*this, kZPrompt);
    addScreen<QXUpdateVersions>(*this, kZUpdate);

    // Runs last because it calls HideAll, which reaches for the screens through Instance(); one
    // not yet added would be built there and then.
    InLogonScence();
}

// The single way onto the root, also used by the adopter. A null node is ignored.
void QXScenceManager::addNodeScenceManager(engine::Node* node, int z)
{
    if (root_ && node) root_->addChild(node, z);
}

// PopScence, NoticeMsg and the log panel are not on this list, so an open question or tip is not
// closed by this call. A new hall screen has to be added here as well as in init().
void QXScenceManager::HideAll(engine::Node*)
{
    QXLogonScence::Instance()->setVisible(false);
    QXHomeScence::Instance()->hideAll();
    QXUpdateVersions::Instance()->hideAll();
    QXPrivateScenceQX::Instance()->hideAll();
    QXGameRecord::Instance()->hideAll();
    QX::QXGameManager::Instance()->HideAll();
    QXTopUpScence::Instance()->hideAll();
    QXShareGetCard::Instance()->hideAll();
    QXApplyAgent::Instance()->hideAll();
    QXUserInfo::Instance()->hideAll();
    QXNoticeUpdate::Instance()->hideAll();
    QXPromptBox::Instance()->HideAll();
    QXCustomerService::Instance()->hideAll();
    QXJoinRoom::Instance()->hideAll();
    QXClubScence::Instance()->hideAll();
    if (set_) set_->setVisible(false);
    hideLoadingView();
}

void QXScenceManager::InLogonScence()
{
    HideAll();
    QXLogonScence::Instance()->setVisible(true);
    QXLogonScence::Instance()->EnterScence();
}

void QXScenceManager::InHomeScence()
{
    HideAll();
    QXHomeScence::Instance()->EnterScence();
}

// The room list is refreshed after the home screen has been entered.
void QXScenceManager::GameBackScence()
{
    InHomeScence();
    QXHomeScence::Instance()->RefreshRoomList();
}

// A time of 0 or less starts no countdown: the view then stays until hideLoadingView() and the
// callback does not run.
void QXScenceManager::showLoadingView(const std::string& key, float seconds, std::function<void()> callback)
{
    if (loading_) loading_->startLoadingView(key, seconds, std::move(callback));
}

void QXScenceManager::hideLoadingView()
{
    if (loading_) loading_->hideLaodingView();
}

bool QXScenceManager::isNetWorkVisible(bool showTip)
{
    const bool up = QX::JniFun::getNetWorkState();
    if (!up && showTip) NoticeMsg::Instance()->showTipView(utility::getScriptString("netWorkLinkout"), 3);
    return up;
}

// The callback holds a bare pointer to this manager, which must still exist when the player
// confirms.
void QXScenceManager::confirmExit()
{
    PopScence::Instance()->showAccessPlane(utility::getScriptString("HomeExitKeyBack"),
                                           [this] { Button_CB_ExitGame(); });
}

// The first screen that takes the key ends the chain: sign-in, game manager, game record, private
// room panel. The game manager and the private room panel decide for themselves and return true
// when they used the key. If none takes it, the player is asked about leaving, just as on the
// sign-in screen.
void QXScenceManager::BackKey()
{
    if (QXLogonScence::Instance()->isVisible()) {
        confirmExit();
        return;
    }
    if (QX::QXGameManager::Instance()->BackKey()) return;
    if (QXGameRecord::Instance()->isVisible()) {
        GameBackScence();
        return;
    }
    if (QXPrivateScenceQX::Instance()->BackKey()) return;
    confirmExit();
}

// With a handler set this call returns to its caller; without one std::exit ends the process here
// with status 0.
void QXScenceManager::Button_CB_ExitGame(engine::Ref*, void*)
{
    QX::QXLog::logInfo("QXScenceManager::Button_CB_ExitGame");
    if (auto* e = engine::Engine::instance()) e->end();
    if (exitHandler())
        exitHandler()(0);
    else
        std::exit(0);
}

engine::RefPtr<engine::ui::Button> QXScenceManager::createShowLog()
{
    auto b = engine::ui::Button::create("public/Button_Public.png");
    // QXLogScence finds the button by this name among its own siblings, so the caller must add it
    // to the log panel's parent for it to be hidden and shown with the panel.
    b->setName(QXLogScence::kOpenButtonName);
    b->setTitleText("打开日志");
    b->setTitleFontSize(30);
    b->setPosition(10, 10);
    b->addClickEventListener([](engine::Ref*) { QXLogScence::Instance()->EnterScence(); });
    return b;
}

void QXScenceManager::applicationWillEnterForeground()
{
    QX::QXLog::logInfo("QXScenceManager::applicationWillEnterForeground");
    // In a game the table gets its location fix, its held tile back and EnterForeground; that comes
    // with the game manager's kernel hand-over (no table exists before it).
    if (!QX::QXGameManager::Instance()->IsInGame()) return;
}
