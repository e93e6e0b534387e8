#pragma once

// The client's one game-server connection, a state machine over its service status:
//
//     status            event           next
//     idle, broken      Connect         linking      (the connect was accepted)
//     linking           LinkUp          logging on   (the logon record goes out)
//     logging on        LogonFinished   in service
//     any               Intermit        idle         (the client breaks the link, or the logon is refused)
//     any               SocketError     broken       (an error fed in: heartbeat silence, time-out)
//     any               LinkLost        broken       (the link reported an error or the peer closed)
//     any               GiveUp          broken       (the game manager stopped reconnecting)
//
// An event that does not apply in a status moves nothing. move() is the one place the status changes;
// the numbers (0, 1, 2, 4, 5) are what the game manager logs and compares.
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
    enum class ServiceEvent { Connect, LinkUp, LogonFinished, Intermit, SocketError, LinkLost, GiveUp };
    static constexpr std::size_t kMaxUsers = 4096;

    // The status the event leads to from `from`, or `from` itself when the event does not apply
    // (applies tells which).
    static ServiceStatus next(ServiceStatus from, ServiceEvent event, bool* applies = nullptr);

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

    // False at once when the status is not idle or broken, there is no entry, or the host does not
    // resolve.
    bool ConnectServer(const CGameServerItem* server);
    void IntermitConnect();
    int GetServiceStatus() const { return status_; }
    // The game manager gave up on the link (its network tip is up): broken, so a retry may connect.
    void MarkNetworkDown();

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
    // Tests put a connection in a status through the same moves.
    friend struct CServerItemMoves;

    bool move(ServiceEvent event);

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
    ServiceStatus status_ = SERVICE_STATUS_UNKNOW;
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
