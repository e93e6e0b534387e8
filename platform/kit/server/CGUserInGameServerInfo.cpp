#include "kit/server/CGUserInGameServerInfo.h"

#include "engine/services/Log.h"
#include "kit/server/RecordIO.h"

namespace {
constexpr uint16_t kMainUser = 3, kSubInGameServer = 305;
}

CGUserInGameServerInfo::CGUserInGameServerInfo(std::string host, uint16_t port)
    : CCallMission("CGUserInGameServerInfo", std::move(host), port)
{
    addNetCall([this](void* d, int n) { Net_InGameServerID(d, n); }, kSubInGameServer);
}

void CGUserInGameServerInfo::PerformInGameServerID(uint32_t userId)
{
    addLinkCallFun([this, userId] { send(kMainUser, kSubInGameServer, &userId, sizeof userId); });
    start();
}

void CGUserInGameServerInfo::Net_InGameServerID(void* data, int size)
{
    CMD_GP_InGameSeverID info;
    if (!kit::readExact(data, static_cast<std::size_t>(size), info)) {
        engine::log("CGUserInGameServerInfo: reply of %d bytes ignored", size);
        return;
    }
    auto* sink = sink_;
    stop();
    if (sink) sink->onUserInGameServerID(&info);
}
