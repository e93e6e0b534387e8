#pragma once

// The signed-in user, filled by the login request's logon success and kept up to date by the
// login-server requests. Held in memory only: nothing here is written to disk or to a log.

#include "kit/KdSingleton.h"

#include <cstdint>

struct tagGlobalUserData {
    uint32_t dwUserID = 0;
    uint32_t dwGameID = 0;
    uint32_t dwSpreaderID = 0;
    uint32_t dwExperience = 0;
    uint16_t wFaceID = 0;
    uint8_t cbGender = 0;
    int64_t lUserScore = 0;
    int64_t lUserInsure = 0;   // diamonds
    char szAccounts[32] = {};
    char szPassword[33] = {};     // the logon password as the logon record carried it
    char szDynamicPass[33] = {};  // the session text for the game servers' logon
    char szNickName[32] = {};     // UTF-8
    char szHeadHttp[256] = {};
    char szPhone[12] = {};
    char szChannel[32] = {};
    char szIP[32] = {};
    char szGPS[256] = {};         // location text, GBK
    uint32_t dwInGameServerID = 0;  // the game server still holding the user; cleared when a game closes
};

class GlobalUserInfoSink {
public:
    virtual ~GlobalUserInfoSink() = default;
    virtual void upPlayerInfo() {}
    virtual void LoginSucess() {}
};

class CGlobalUserInfo : public KdSingleton<CGlobalUserInfo> {
public:
    tagGlobalUserData* GetGlobalUserData() { return &data_; }
    void setSink(GlobalUserInfoSink* sink) { sink_ = sink; }
    GlobalUserInfoSink* getSink() const { return sink_; }
    // Announce that the record changed / that a logon succeeded.
    void upPlayerInfo()
    {
        if (sink_) sink_->upPlayerInfo();
    }
    void LoginSucess()
    {
        if (sink_) sink_->LoginSucess();
    }
    // Forget the user (sign-out); the sink stays.
    void clear() { data_ = tagGlobalUserData{}; }

private:
    friend class KdSingleton<CGlobalUserInfo>;
    CGlobalUserInfo() = default;
    tagGlobalUserData data_;
    GlobalUserInfoSink* sink_ = nullptr;
};
