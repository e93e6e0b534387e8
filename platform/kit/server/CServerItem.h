#pragma once

// The client's one game-server connection. Status: 0 idle, 1 linking, 2 linked and logging on,
// 4 in service, 5 broken (every socket error). Connect only from 0 or 5.
//
// Every record from the server is size-checked before a field is read. Routing, in one place
// (route()): heartbeat 0/1 answered and HeartTick; logon 1; configuration 2; users 3; table status 4;
// private rooms 10 (private sink first, then the kernel sink); frame messages 100 and game messages
// 200 to the kernel sink (bodies over 16376 bytes dropped); system strings 1000.
//
// User items live as long as the connection: the scenes keep pointers to them across a reconnect,
// so a user who leaves or a link that breaks only marks the item absent.

#include "kit/net/TcpLink.h"
#include "kit/server/CServerListData.h"
#include "kit/server/NetPoller.h"
#include "kit/server/ServerSinks.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct tagServerAttribute {
    uint16_t wKindID = 0;
    uint16_t wServerID = 0;
    uint16_t wServerType = 0;
    uint16_t wTableCount = 0;
    uint16_t wChairCount = 0;
};

class CServerItem : public kit::TcpLinkSink, public kit::NetPollable {
public:
    enum ServiceStatus : int {
        SERVICE_STATUS_UNKNOW = 0,
        SERVICE_STATUS_LINKING = 1,
        SERVICE_STATUS_LOGON = 2,
        SERVICE_STATUS_SERVICEING = 4,
        SERVICE_STATUS_NETWORK_DOWN = 5,
    };
    static constexpr std::size_t kMaxUsers = 4096;

    CServerItem();
    ~CServerItem() override;
    CServerItem(const CServerItem&) = delete;
    CServerItem& operator=(const CServerItem&) = delete;

    // The connection made last, null when none lives.
    static CServerItem* get();

    void setServerItemSink(IServerItemSink* s) { itemSink_ = s; }
    void setStringMessageSink(IStringMessageSink* s) { stringSink_ = s; }
    void setServerPrivateSink(IServerPrivateSink* s) { privateSink_ = s; }
    void setClientKernelSink(IClientKernelSink* s) { kernelSink_ = s; }
    IClientKernelSink* getClientKernelSink() const { return kernelSink_; }

    // False at once when the status is not 0 or 5, there is no entry, or the host does not resolve.
    bool ConnectServer(const CGameServerItem* server);
    void IntermitConnect();
    int GetServiceStatus() const { return status_; }
    void setServiceStatus(int status) { status_ = status; }

    bool PerformQuickSitDown();
    bool PerformStandUpAction();
    int SendSocketData(uint16_t main, uint16_t sub, const void* data = nullptr, int size = 0);
    bool SendUserReady();
    bool SendGPSData(const CMD_GF_C_UserGPS& gps);

    IUserItem* GetMeUserItem() const;
    IUserItem* GetTableUserItem(uint16_t chair) const;
    const tagServerAttribute& GetServerAttribute() const { return attribute_; }
    uint32_t GetUserRight() const { return userRight_; }

    bool OnGFGameReady();
    void OnGFGameClose(int code);
    bool OnGFBackKey();
    void OnSocketError(int code);

    // One packet from the server; public for the fuzz target and the benchmark.
    void route(const kit::PacketView& packet);

private:
    class UserItem;

    void onLinkConnected() override;
    void onLinkPacket(const kit::PacketView& packet) override { route(packet); }
    void onLinkError(int code, const std::string& why) override;
    void pollNet(double now) override;

    void onLogon(uint16_t sub, const uint8_t* data, std::size_t size);
    void onConfig(uint16_t sub, const uint8_t* data, std::size_t size);
    void onUser(uint16_t sub, const uint8_t* data, std::size_t size);
    void onTableStatus(uint16_t sub, const uint8_t* data, std::size_t size);
    void onPrivate(uint16_t sub, const uint8_t* data, std::size_t size);
    void onFrame(uint16_t sub, const uint8_t* data, std::size_t size);
    void onSystemMessage(uint16_t sub, const uint8_t* data, std::size_t size);

    void userEnter(const tagUserInfo& info);
    void userStatus(const CMD_GR_UserStatus& s);
    void userLeave(uint32_t userId);
    UserItem* findPresent(uint32_t userId) const;
    bool atMyTable(const UserItem* u) const;
    void resetUsers();
    bool sendRecord(uint16_t main, uint16_t sub, const void* data, std::size_t size);

    std::unique_ptr<kit::TcpLink> link_;
    int status_ = SERVICE_STATUS_UNKNOW;
    tagServerAttribute attribute_;
    uint32_t userRight_ = 0;
    bool closeAnnounced_ = false;
    std::map<uint32_t, std::unique_ptr<UserItem>> users_;
    UserItem* me_ = nullptr;
    std::vector<CMD_GR_TableStatus> tables_;

    IServerItemSink* itemSink_ = nullptr;
    IStringMessageSink* stringSink_ = nullptr;
    IServerPrivateSink* privateSink_ = nullptr;
    IClientKernelSink* kernelSink_ = nullptr;
};
