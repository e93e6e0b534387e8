/*
 * Sends a user's id to the login server and passes the padded reply to the sink, one start per
 * request.
 */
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
    // The id is captured by value because the send may run after this method has returned.
    addLinkCallFun([this, userId] { send(kMainUser, kSubInGameServer, &userId, sizeof userId); });
    start();
}

void CGUserInGameServerInfo::Net_InGameServerID(void* data, int size)
{
    if (size < 0) size = 0;
    if (static_cast<std::size_t>(size) != sizeof(CMD_GP_InGameSeverID))
        engine::log("CGUserInGameServerInfo: reply of %d bytes, missing fields taken as zero", size);
    auto info = kit::readPadded<CMD_GP_InGameSeverID>(data, static_cast<std::size_t>(size));
    // Read the sink before stop(), so the report no longer depends on this object afterwards.
    auto* sink = sink_;
    stop();
    if (sink) sink->onUserInGameServerID(&info);
}
