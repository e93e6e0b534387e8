/*
 * Takes the player into a game room and watches over the link. connectGameServer() links to the
 * chosen server through one CServerItem; once logon finishes, the player is either seated or sent
 * straight to StartGame() and CreateKernel(), which builds the table for the server's kind. A
 * one-second heartbeat turns long silence into a socket error, and onEventTCPSocketError() decides
 * between giving up the entry, reconnecting and doing nothing. entering_, reconnecting_ and
 * netTip_ keep these paths from overlapping, while server_ remembers the target for a reconnect.
 */
#include "framework/game/GameManagerBase.h"

#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/registry/GameRegistry.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/server/GV.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"

namespace QX {

namespace {
constexpr int kStatusLinking = CServerItem::SERVICE_STATUS_LINKING;
constexpr int kStatusService = CServerItem::SERVICE_STATUS_SERVICEING;

GameScreens& screens() { return GameScreens::get(); }

void stamp(const char* tag) { UserInfo::Instance()->printTime(tag); }

// The remembered room is held in two places; both are cleared so that neither still names a server
// that could not be found.
void forgetInGameServer()
{
    UserInfo::Instance()->setPrivateInGameServerID(0);
    CGlobalUserInfo::Instance()->GetGlobalUserData()->dwInGameServerID = 0;
}

std::string text(const char* s) { return s ? utility::a_u8(s) : std::string(); }
}  // namespace

GameManagerBase::GameManagerBase() : connection_(std::make_unique<CServerItem>())
{
    s_instance = this;
    connection_->setServerItemSink(this);
    connection_->setStringMessageSink(this);
}

GameManagerBase::~GameManagerBase()
{
    // The sinks are taken away before the link is cut, so the closing connection cannot report
    // into an object that is being destroyed.
    connection_->setServerItemSink(nullptr);
    connection_->setStringMessageSink(nullptr);
    connection_->setServerPrivateSink(nullptr);
    connection_->setClientKernelSink(nullptr);
    connection_->IntermitConnect();
    connection_.reset();
    engine::log("~GameManagerBase ");
    unschedule(kHeartKey);
    // A newer manager may have taken s_instance in its constructor; then it must stay as it is.
    if (s_instance == this) s_instance = nullptr;
}

// Monotonic time, so a change of the device's clock does not look like silence. The result is in
// whole seconds, and 0 without an engine.
int64_t GameManagerBase::nowSeconds() const
{
    auto* e = engine::Engine::instance();
    return e ? static_cast<int64_t>(std::floor(e->clock().monotonicSeconds())) : 0;
}

// --- connecting -------------------------------------------------------------------------------

CServerItem* GameManagerBase::connectGameServerByKindID(uint16_t kindId, uint16_t serverType)
{
    CGameServerItem* server = CServerListData::Instance()->SearchGameServerByKind(kindId, serverType);
    if (!server) {
        screens().topMessageScript("NoGameRoom");
        return nullptr;
    }
    return connectGameServer(server);
}

CServerItem* GameManagerBase::connectGameServerByServerID(int serverId)
{
    if (CGameServerItem* server = SearchGameServer(serverId)) return connectGameServer(server);
    // The server is unknown, so the player is offered the create/join view and the remembered room
    // is dropped. The null return tells the caller that no link was begun.
    screens().getServerRoomList(false);
    screens().showCreateJoinView();
    forgetInGameServer();
    return nullptr;
}

CServerItem* GameManagerBase::connectGameServer(CGameServerItem* server)
{
    screens().showLoadingView("iningRoom", kLoadingSeconds, [this] { roomEntryFailed(); });
    int status = connection_->GetServiceStatus();
    // One connection serves every entry, so a new one is refused while it is linking, logging on
    // or in service.
    if (status == kStatusService || status == kStatusLinking || status == CServerItem::SERVICE_STATUS_LOGON) {
        disconnectServer();
        screens().topMessageScript("link_room_failed");
        // Already told: a running "iningRoom" would add the same text a second time.
        screens().hideLoadingView();
        return nullptr;
    }
    // Kept because ReConnectNetworkLink() and CreateKernel() work from it without being given a
    // server.
    server_ = server;
    engine::log("-----------------------------------socest status=%d", status);
    if (!connectServer()) {
        screens().hideLoadingView();
        return nullptr;
    }
    // From here until CreateKernel() or roomEntryFailed() clears it, a socket error or a server
    // close counts as a failed entry, not as a lost game.
    entering_ = true;
    RestTick();
    return connection_.get();
}

// The common end of a failed entry: the loading view's time-out, a socket error and a server close
// all come here while entering_ is set.
void GameManagerBase::roomEntryFailed()
{
    entering_ = false;
    const int status = connection_->GetServiceStatus();
    // A server that went quiet still holds the link: drop it, or the panel waits on it for ever.
    if (status == kStatusLinking || status == CServerItem::SERVICE_STATUS_LOGON) connection_->IntermitConnect();
    StopHeatTime();
    screens().hideLoadingView();
    screens().tip(utility::getScriptString("link_room_failed"), 2);
}

bool GameManagerBase::connectServer()
{
    screens().logView("GameManagerBase::connectServer() begin ");
    stamp("GameManagerBase::connectServer() begin");
    if (!server_) {
        screens().logView("GameManagerBase::connectServer() mGameServerItem = null ");
        return false;
    }
    RestTick();
    loadGameBaseData(server_->wKindID);
    // The heartbeat starts only once ConnectServer() has accepted the request. On failure the
    // loading view is left to the caller: connectGameServer() hides it, and ReConnectNetworkLink()
    // does so through addNetTipNode().
    if (!connection_->ConnectServer(server_)) {
        screens().topMessageScript("link_room_failed");
        disconnectServer();
        return false;
    }
    StartHeatTime();
    stamp("GameManagerBase::connectServer() linking");
    screens().logView("GameManagerBase::connectServer() end ");
    return true;
}

// Cuts only a link in service. One that is still linking or logging on is left alone, which is why
// roomEntryFailed() calls IntermitConnect() itself for those two states.
void GameManagerBase::disconnectServer()
{
    engine::log("GameManagerBase::disconnectServer");
    if (connection_ && connection_->GetServiceStatus() == kStatusService) connection_->IntermitConnect();
}

void GameManagerBase::ReConnectNetworkLink()
{
    engine::log("ReConnectNetworkLink connectServer");
    // connectServer() below may fail and report a socket error before it returns; this guard keeps
    // that report from starting a second reconnect inside the first.
    if (reconnecting_) return;
    reconnecting_ = true;
    if (roomLink_) roomLink_->PrepareRejoin();
    screens().showLoadingView("NetOut", kLoadingSeconds, [this] { addNetTipNode(); });
    // Refused at once: the tip now, not a socket error that would reconnect again from in here.
    if (!connectServer()) addNetTipNode();
    reconnecting_ = false;
}

// --- heartbeat --------------------------------------------------------------------------------

void GameManagerBase::StartHeatTime()
{
    engine::log("StartHeatTime");
    // The count restarts even when the timer is already running, so silence is measured from now;
    // the test below keeps a second timer from being added.
    lastTick_ = nowSeconds();
    if (!isScheduled(kHeartKey)) schedule([this](float dt) { upDataTime(dt); }, kHeartKey, 1.0f);
}

void GameManagerBase::StopHeatTime()
{
    lastTick_ = nowSeconds();
    unschedule(kHeartKey);
}

void GameManagerBase::RestTick() { lastTick_ = nowSeconds(); }

void GameManagerBase::HeartTick()
{
    if (connection_) RestTick();
}

// The table answered with its scene: the "iningGame" (or "NetOut") wait is over. Left running, its
// time-out would reconnect a table that is playing.
void GameManagerBase::OnGFSceneArrived() { screens().hideLoadingView(); }

void GameManagerBase::upDataTime(float)
{
    int64_t now = nowSeconds();
    // A silence exactly as long as kHeartLimit still passes; only a longer one goes on.
    if (static_cast<float>(now - lastTick_) <= static_cast<float>(kHeartLimit)) return;
    // Restarting the count spaces the reports: the next can come only after another full limit of
    // silence, not at the following one-second tick.
    lastTick_ = now;
    int status = connection_->GetServiceStatus();
    screens().logView("GetServiceStatus=" + std::to_string(status));
    if (status == kStatusService || status == kStatusLinking) GameManagerOnEventTimeOut();
}

// Silence is handed to the connection as a socket error with code 5. A server close during a game
// and a return to the foreground use the same route.
void GameManagerBase::GameManagerOnEventTimeOut() { connection_->OnSocketError(5); }

// --- state ------------------------------------------------------------------------------------

bool GameManagerBase::IsInGame()
{
    // This rules out screens and does not ask for a table: with logon and home both hidden and no
    // table showing its room end, the answer is true even if no table exists yet.
    if (screens().isLogonVisible() || screens().isHomeVisible()) return false;
    bool ended = false;
    GameRegistry::instance().forEachTable([&](const GameEntry& e, engine::Node* table) {
        if (e.roomEndShown && e.roomEndShown(table)) ended = true;
    });
    return !ended;
}

bool GameManagerBase::BackKey() { return connection_ ? connection_->OnGFBackKey() : false; }

CGameServerItem* GameManagerBase::SearchGameServer(int serverId)
{
    return CServerListData::Instance()->SearchGameServer(serverId);
}

void GameManagerBase::closeClinet() { connection_->OnGFGameClose(0); }

// More than a test: for an unknown server it also opens the create/join view and forgets the
// remembered room.
bool GameManagerBase::userIsInGame(int serverId)
{
    if (SearchGameServer(serverId)) return true;
    screens().showCreateJoinView();
    forgetInGameServer();
    return false;
}

// --- network tip ------------------------------------------------------------------------------

void GameManagerBase::addNetTipNode()
{
    connection_->MarkNetworkDown();
    screens().hideLoadingView();
    // A reconnect that timed out and one that was refused both lead here; a tip already up is
    // kept, so there is never a second one.
    if (netTip_) return;
    netTip_ = screens().createNetTip(
        [this] {
            RemoveAddTipView();
            if (!screens().isHomeVisible()) screens().GameBackScence();
        },
        [this] {
            // The tip goes before the reconnect: while netTip_ is set, onEventTCPSocketError()
            // does not reconnect and addNetTipNode() puts up no new tip.
            RemoveAddTipView();
            if (IsInGame()) ReConnectNetworkLink();
        });
    if (!netTip_) {
        screens().logView("GameManagerBase::addNetTipNode no tip view");
        return;
    }
    netTip_->setName("QXNetTipView");
    netTip_->setPosition(engine::Vec2(640, 360));
    if (engine::Node* root = screens().rootNode()) root->addChild(netTip_.get(), 1);
}

void GameManagerBase::RemoveAddTipView()
{
    if (!netTip_) return;
    // The local reference keeps the node alive while removeFromParent() takes it out of the tree.
    engine::RefPtr<engine::Node> tip = std::move(netTip_);
    tip->removeFromParent();
}

// --- the connection's reports -----------------------------------------------------------------

void GameManagerBase::OnGRLogonFinish()
{
    stamp("GameManager::OnGRLogonFinish begin");
    StartHeatTime();
    RemoveAddTipView();
    IUserItem* me = connection_->GetMeUserItem();
    // A status above 1 goes straight to the game without asking for a seat. With status 0 or 1, or
    // no user item for the player, a quick sit-down is tried instead.
    if (me && me->GetUserStatus() > 1) {
        screens().logView("duanxian, Startgame");
        screens().setCheckStateFalse();
        StartGame();
        return;
    }
    CB_GameLogonFinsh();
    stamp("GameManager::OnGRLogonFinish end");
}

bool GameManagerBase::CB_GameLogonFinsh()
{
    if (connection_->PerformQuickSitDown()) return true;
    screens().topMessageScript("RoomFull");
    disconnectServer();
    return false;
}

bool GameManagerBase::StartGame()
{
    stamp("GameManager::StartGame");
    CreateKernel();
    return true;
}

bool GameManagerBase::CreateKernel()
{
    engine::log("GameManager::CreateKernel");
    screens().logView("GameManager::CreateKernel");
    // The server's kind selects the game. With no server, or no game made for that kind, the link
    // is cut, since nothing could receive the table's messages.
    IClientKernelSink* sink = server_ ? CreateGame(server_->wKindID) : nullptr;
    if (!sink) {
        connection_->IntermitConnect();
        return false;
    }
    kernel_ = sink;
    // The entry is over: from now on a lost link is treated as a lost game and may be reconnected.
    entering_ = false;
    // The sink is set before OnGFGameReady(), so whatever that call sets off already has a
    // receiver.
    connection_->setClientKernelSink(sink);
    connection_->OnGFGameReady();
    screens().startLocation();
    return true;
}

void GameManagerBase::onEventTCPSocketError(int code)
{
    screens().hideLoadingView();
    engine::log("GameManagerBase onEventTCPSocketError  errorCode = %d", code);
    screens().logView("GameManagerBase onEventTCPSocketError  errorCode = " + std::to_string(code));
    // Tested before IsInGame(), which can be true during an entry because it looks only at screens
    // and tables; without this order a failed entry would be reconnected like a running game.
    if (entering_) {
        roomEntryFailed();
        return;
    }
    if (!IsInGame()) {
        screens().logView("GameManagerBase onEventTCPSocketError outside a game: nothing to reconnect");
        return;
    }
    if (kernel_) kernel_->NetworkDisconnectClearUI();
    // Read before the reconnect, which may put up a tip itself; the log line below needs the state
    // from before. With a tip already showing, the player's retry starts the next attempt.
    const bool reconnect = !netTip_;
    if (reconnect) ReConnectNetworkLink();
    screens().resetTopMessages();
    screens().logView(reconnect ? "GameManagerBase onEventTCPSocketError in a game: reconnected"
                                : "GameManagerBase onEventTCPSocketError in a game: the network tip waits for a retry");
}

void GameManagerBase::OnGFServerClose(const char*)
{
    engine::log("ServerScene::OnGFServerClose");
    bool game = IsInGame();
    engine::log("ServerScene::OnGFServerClose game=%d", game);
    screens().logView("ServerScene::OnGFServerClose game=" + std::to_string(game));
    if (entering_) {
        roomEntryFailed();
        return;
    }
    if (game) {
        screens().logView("ServerScene::GameManagerOnEventTimeOut game=" + std::to_string(game));
        // During a game the close is passed on as a socket error; outside one there is nothing to
        // watch, so only the heartbeat stops.
        GameManagerOnEventTimeOut();
    } else {
        StopHeatTime();
    }
}

void GameManagerBase::OnGRLogonSuccess(void* data, int size)
{
    // The data must be exactly two 32-bit values, user right first and master right second; any
    // other size, or null, leaves the stored rights alone. Copying with memcpy makes no demand on
    // the alignment of data.
    if (size != 8 || !data) return;
    uint32_t rights[2];
    std::memcpy(rights, data, sizeof rights);
    UserInfo::Instance()->setUserRight(rights[0]);
    UserInfo::Instance()->setMasterRight(rights[1]);
}

void GameManagerBase::OnGRUpdateNotify(uint8_t, const char* url)
{
    screens().topMessage("Update");
    screens().showWebView(url ? url : "");
}

void GameManagerBase::onGRRequestFailure(int, const char*) { engine::log("GameManager::onGRRequestFailure"); }
void GameManagerBase::OnGRLogonFailure(int, const char*) { engine::log("GameManager::OnGRLogonFailure"); }
void GameManagerBase::OnGRConfigProperty() { engine::log("OnGRConfigProperty\n"); }
void GameManagerBase::OnGRConfigUserRight() { engine::log("OnGRConfigUserRight\n"); }
void GameManagerBase::OnGRConfigFinish() { engine::log("OnGRConfigFinish\n"); }
void GameManagerBase::onEventTCPSocketShutDown() { screens().logView("onEventTCPSocketShutDown"); }

bool GameManagerBase::InsertSystemString(const char* t)
{
    // A message also ends a running loading view, and with it the time-out that would otherwise go
    // on to report a failure.
    screens().hideLoadingView();
    std::string u = text(t);
    screens().topMessage(u);
    screens().logView("SystemString" + u);
    return true;
}

bool GameManagerBase::InsertNormalString(const char* t)
{
    screens().hideLoadingView();
    screens().topMessage(text(t));
    return true;
}

bool GameManagerBase::InsertPromptString(const char* t, int)
{
    screens().topMessage(text(t));
    screens().hideLoadingView();
    return true;
}

bool GameManagerBase::InsertSystemStringScript(const char* key)
{
    screens().hideLoadingView();
    // This takes a script key rather than text, so it skips the conversion in text(); null becomes
    // an empty key.
    screens().topMessageScript(key ? key : "");
    return true;
}

// --- foreground -------------------------------------------------------------------------------

void GameManagerBase::applicationWillEnterForeground()
{
    if (!screens().isNetWorkVisible(true)) {
        // On return, a link still marked as in service is not relied on: unless the home view is
        // showing, the time-out is raised at once. In the other case a game only restarts its
        // heartbeat, so the time spent away does not count as silence.
        if (connection_->GetServiceStatus() == kStatusService && !screens().isHomeVisible())
            GameManagerOnEventTimeOut();
        else if (IsInGame())
            StartHeatTime();
    }
    uint16_t kind = GV::GetGameKindID();
    const GameEntry* e = GameRegistry::instance().find(kind);
    engine::Node* table = GameRegistry::instance().existing(kind);
    // Runs whatever was decided about the link above, but only when the current kind is
    // registered, its table exists and it has a foreground hook.
    if (e && table && e->onForeground) e->onForeground(table);
}

}  // namespace QX
