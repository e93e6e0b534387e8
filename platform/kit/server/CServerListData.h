#pragma once

// The game servers the login server listed. Entries keep their address for the whole run (the game
// manager holds on to the one it connects to), also after a newer list dropped them.

#include "kit/KdSingleton.h"
#include "kit/server/GameRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct CGameServerItem {
    uint16_t wKindID = 0;
    uint16_t wServerID = 0;
    uint16_t wServerType = 0;
    uint16_t wServerPort = 0;
    std::string szServerAddr;
    std::string szServerName;  // GBK
    bool isPrivate() const { return wServerType == kit::kPrivateServerType; }
};

class IServerListDataSink {
public:
    virtual ~IServerListDataSink() = default;
    virtual void OnGameItemFinish() {}
    virtual void OnGameKindFinish(uint16_t kindId) { (void)kindId; }
    virtual void OnGameItemUpdateFinish() {}
    virtual void OnGameItemInsert(CGameServerItem* item) { (void)item; }
    virtual void OnGameItemUpdate(CGameServerItem* item) { (void)item; }
    virtual void OnGameItemDelete(CGameServerItem* item) { (void)item; }
};

class CServerListData : public KdSingleton<CServerListData> {
public:
    void setServerListDataSink(IServerListDataSink* sink) { sink_ = sink; }

    // First entry of the kind and server type (8: private-room servers), by ascending server id.
    CGameServerItem* SearchGameServerByKind(uint16_t kindId, uint16_t serverType) const;
    CGameServerItem* SearchGameServer(int serverId) const;
    std::vector<CGameServerItem*> servers() const;

    // A list reply: begin, one upsert per entry, finish (entries not seen since begin are deleted).
    void beginUpdate();
    void upsert(const CGameServerItem& entry);
    void finishUpdate();
    void clear();

private:
    friend class KdSingleton<CServerListData>;
    CServerListData() = default;

    std::map<uint16_t, std::unique_ptr<CGameServerItem>> items_;
    std::vector<std::unique_ptr<CGameServerItem>> retired_;
    std::map<uint16_t, bool> seen_;
    IServerListDataSink* sink_ = nullptr;
};
