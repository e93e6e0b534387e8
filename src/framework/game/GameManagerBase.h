#pragma once

// The client's one game-server connection and what happens around it: connecting by kind or by
// server id, the heartbeat check, logon finish (sit down, or straight into the game on a
// reconnection), handing the seated user to the game table, socket errors and the "NetOut"
// reconnect, the network tip, the server close.
//
// Heartbeat: the check runs once a second on the engine's monotonic clock in whole seconds. A gap of
// exactly 15 s does not count; 16 s in status 4 (in service) or 1 (linking) feeds one socket error
// 5 into the connection and restarts the gap. A connection logging on (2) or broken (5) is left be.
//
// Reconnect: a connect refused at once ends in the network tip. It must not report a socket error
// from inside the reconnect, which would start the next reconnect from inside the first.

#include <cstdint>
#include <memory>

#include "engine/core/Node.h"
#include "kit/server/CServerItem.h"
#include "kit/server/CServerListData.h"
#include "kit/server/ServerSinks.h"

namespace QX {

// The private-room flow's part in a reconnect (it sits above the manager).
class IPrivateRoomLink {
public:
    virtual ~IPrivateRoomLink() = default;
    // Join the room of this visit again by number when the private info arrives.
    virtual void PrepareRejoin() = 0;
};

class GameManagerBase : public IServerItemSink,
                        public IServerListDataSink,
                        public IStringMessageSink,
                        public engine::Node {
public:
    static constexpr const char* kHeartKey = "GameManagerBase";
    static constexpr int kHeartLimit = 15;
    static constexpr float kLoadingSeconds = 20;

    GameManagerBase();
    ~GameManagerBase() override;

    static GameManagerBase* get() { return s_instance; }

    // --- connecting ---
    CServerItem* connectGameServerByKindID(uint16_t kindId, uint16_t serverType);
    CServerItem* connectGameServerByServerID(int serverId);
    CServerItem* connectGameServer(CGameServerItem* server);
    bool connectServer();
    void disconnectServer();
    void ReConnectNetworkLink();

    // --- heartbeat ---
    void StartHeatTime();
    void StopHeatTime();
    void RestTick();
    void HeartTick() override;
    void OnGFSceneArrived() override;
    int64_t lastTick() const { return lastTick_; }

    bool IsInGame();
    bool BackKey();
    void GameManagerOnEventTimeOut();
    IClientKernelSink* getClientKernelSink() const { return kernel_; }
    int getActServerID() const { return server_ ? server_->wServerID : -1; }
    CGameServerItem* SearchGameServer(int serverId);
    bool IsPrivateGame() const { return server_ && server_->isPrivate(); }
    void closeClinet();
    bool userIsInGame(int serverId);

    CServerItem* connection() const { return connection_.get(); }
    CGameServerItem* currentServer() const { return server_; }
    void setPrivateRoomLink(IPrivateRoomLink* link) { roomLink_ = link; }
    engine::Node* netTip() const { return netTip_.get(); }
    void addNetTipNode();
    void RemoveAddTipView();

    // --- IServerItemSink ---
    void onGRRequestFailure(int code, const char* text) override;
    void OnGRLogonSuccess(void* data, int size) override;
    void OnGRLogonFailure(int code, const char* text) override;
    void OnGRLogonFinish() override;
    void OnGRUpdateNotify(uint8_t mustUpdate, const char* url) override;
    void OnGRConfigProperty() override;
    void OnGRConfigUserRight() override;
    void OnGRConfigFinish() override;
    void OnGFServerClose(const char* text) override;
    bool CreateKernel() override;
    bool StartGame() override;
    void onEventTCPSocketError(int code) override;
    void onEventTCPSocketShutDown() override;

    // --- IStringMessageSink ---
    bool InsertNormalString(const char* text) override;
    bool InsertSystemString(const char* text) override;
    bool InsertSystemStringScript(const char* key) override;
    bool InsertPromptString(const char* text, int kind) override;

    virtual IClientKernelSink* CreateGame(uint16_t kindId) = 0;
    virtual void loadGameBaseData(uint16_t kindId) = 0;
    virtual void OnGameEnd() {}
    // Nothing on the way out: the link and its heartbeat check run on, and the foreground hook
    // looks at both when the player is back.
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground();

    const char* typeName() const override { return "GameManagerBase"; }

protected:
    bool CB_GameLogonFinsh();
    // The link of a room being entered broke or went quiet before its table came up.
    void roomEntryFailed();
    void upDataTime(float dt);
    int64_t nowSeconds() const;

    IClientKernelSink* kernel_ = nullptr;

private:
    static inline GameManagerBase* s_instance = nullptr;

    CGameServerItem* server_ = nullptr;
    std::unique_ptr<CServerItem> connection_;
    bool entering_ = false;  // from connectGameServer until a table takes the connection
    engine::RefPtr<engine::Node> netTip_;
    IPrivateRoomLink* roomLink_ = nullptr;
    int64_t lastTick_ = 0;
    bool reconnecting_ = false;
};

}  // namespace QX
