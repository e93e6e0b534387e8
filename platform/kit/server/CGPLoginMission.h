#pragma once

// The kit's sign-in request: account, registration, game-id and guest logons (main 1) and the game
// server list (main 2). The logon record of the current mode goes out once the link is up; on that
// moment its password field is copied into the global user record (memory only, never logged).
//
// A logon ends in a failure (101), an update notice (103), or a success (100) followed by the
// finish (102); a finish before that logon's success is dropped, so only a signed-in user reaches the
// hall. The list ends with its finish (111). Replies of the other main are dropped.

#include "kit/server/CCallMission.h"
#include "kit/server/LoginRecords.h"

class IGPLoginMissionSink {
public:
    virtual ~IGPLoginMissionSink() = default;
    virtual void onGPLoginSuccess() {}
    virtual void onGPLoginComplete() {}
    virtual void onGPLoginFailure(unsigned int code, const char* text) { (void)code, (void)text; }
    virtual void onGPError(int code) { (void)code; }
    virtual void onGPGetListFinish() {}
    virtual void onGPUpdateNotify(unsigned char mustUpdate, const char* url) { (void)mustUpdate, (void)url; }
};

class CGPLoginMission : public CCallMission {
public:
    enum Mode { kNone = 0, kAccount = 1, kGameId = 2, kRegister = 3, kVisitor = 6, kServerList = 7 };

    // Follows the login-server setting.
    CGPLoginMission();
    explicit CGPLoginMission(std::string host, uint16_t port = kit::kLoginPort);

    void setMissionSink(IGPLoginMissionSink* sink) { sink_ = sink; }
    void loginAccount(const CMD_GP_LogonAccounts& record);
    void registerServer(const CMD_GP_RegisterAccounts& record);
    void loginGameID(const CMD_GP_LogonByUserID& record);
    void loginVisitor(const CMD_GP_VisitorLogon& record);
    void GetServerList();
    int mode() const { return mode_; }

protected:
    void onMissionLinkFailed(int code) override;

private:
    void addHandlers();
    template <typename R>
    void queueLogon(int mode, uint16_t sub, const R& record, std::size_t passwordAt);

    void Net_LogonSuccess(void* data, int size);
    void Net_LogonFailure(void* data, int size);
    void Net_LogonFinish(void* data, int size);
    void Net_UpdateNotify(void* data, int size);
    void Net_ServerList(void* data, int size);
    void Net_ServerListFinish(void* data, int size);

    IGPLoginMissionSink* sink_ = nullptr;
    int mode_ = kNone;
    bool logonSucceeded_ = false;  // of the logon in flight
};
