#pragma once

// Asks the login server whether the user still sits in an unfinished game (main 3 sub 305).

#include "kit/server/CCallMission.h"
#include "kit/server/LoginRecords.h"

class ICGUserInGameServerInfoSink {
public:
    virtual ~ICGUserInGameServerInfoSink() = default;
    virtual void onUserInGameServerID(CMD_GP_InGameSeverID* info) { (void)info; }
};

class CGUserInGameServerInfo : public CCallMission {
public:
    explicit CGUserInGameServerInfo(std::string host, uint16_t port = kit::kLoginPort);
    void setMissionSink(ICGUserInGameServerInfoSink* sink) { sink_ = sink; }
    void PerformInGameServerID(uint32_t userId);

private:
    void Net_InGameServerID(void* data, int size);
    ICGUserInGameServerInfoSink* sink_ = nullptr;
};
