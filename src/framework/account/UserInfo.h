#pragma once

// The account of the signed-in player: typed getters over the kit's global user record, the requests
// that refresh or change it on the login server, the location record, the referrer binding with its
// notifications, the rights the game server grants, the game server that still holds the player and
// two callback lists (account data changed, sign-in succeeded).
//
// Engine thread only. The two requests are made with the login-server setting of the moment the
// account is first used.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/missions/CGPIndividualMission.h"
#include "kit/KdSingleton.h"
#include "kit/server/CGUserInGameServerInfo.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/util/TimeNode.h"

struct UserCallInfo {
    void* pTarget = nullptr;
    std::function<void()> pFun;
    uint64_t uId = 0;  // tells an entry from a later one of the same target
};

// What the account reaches in the room flow and on the screens; installed by their owners.
struct UserInfoHooks {
    // Rejoin type 2 and a connection to that game server.
    std::function<void(int serverId)> rejoinGameServer;
    // The room-creation panel's create-or-join view.
    std::function<void()> showCreateOrJoin;
    // True while the join panel waits for its join to be checked.
    std::function<bool()> isJoinChecking;
    std::function<void()> refreshHomeButtons;
    std::function<void()> hideLoading;
};

class UserInfo : public GlobalUserInfoSink,
                 public ICGUserInGameServerInfoSink,
                 public TimeNode,
                 public IGPIndividualMissionSink,
                 public KdSingleton<UserInfo> {
public:
    ~UserInfo() override;

    static void setHooks(UserInfoHooks hooks);

    // --- the global user record ---
    tagGlobalUserData* getUserData();
    uint32_t getUserID();
    uint8_t getGender();
    std::string getHeadHttp();
    std::string getUserChannel();
    std::string getUserIP();
    std::string getUserNicName();
    std::string getAccounts();
    int64_t getUserScore();
    int64_t getUserInsure();
    uint32_t getUserDwSpreaderID();
    uint32_t getExperience();
    std::string getPhoneNumber();
    std::string getUserGPS();  // UTF-8

    // --- requests ---
    // Above 0.01 s through a one-shot timer, otherwise at once.
    void reqAccountInfo(float seconds = 0);
    void on_reqAccountInfo();
    void setRefereesID(const std::string& text);
    void reqBindSpreaderID(int referrerId);
    void reqIndividual();
    void setPhoneNumber(const std::string& text);
    void modeGenderAndNameAndHeadHttp(const std::string& headUrl, const std::string& nickname, uint8_t gender);
    void modeName(const std::string& text);
    void modeHeadHttp(const std::string& text);
    void modeGender(uint8_t gender);

    // The location record from a location result's JSON text; valid only for a JSON object.
    CMD_GP_ModifyUserGPS setUserGPS(const std::string& json);
    void motifyUserGps(CMD_GP_ModifyUserGPS& gps);

    // --- callback lists: a target is at most once in each ---
    template <class T>
    void addUpPlayerInfoCB(T* target, void (T::*method)())
    {
        addCall(upInfoCalls_, target, [target, method] { (target->*method)(); });
    }
    template <class T>
    void addLoginSucessCB(T* target, void (T::*method)())
    {
        addCall(loginCalls_, target, [target, method] { (target->*method)(); });
    }
    // Removes the target from both lists, so that no entry outlives it.
    void delCallByPoint(void* target);
    std::size_t upPlayerInfoCallCount() const { return upInfoCalls_.size(); }
    std::size_t loginSucessCallCount() const { return loginCalls_.size(); }

    // GlobalUserInfoSink
    void upPlayerInfo() override;
    void LoginSucess() override;

    // IGPIndividualMissionSink
    void onGPIndividualSuccess(int code, const char* text) override;
    void onGPAccountInfo(CMD_GP_UserAccountInfo* info) override;

    // --- the game still holding the player ---
    void setUserCurKindIDAndServerID(int kindId, int serverId);
    void setPrivateInGameServerID(int serverId) { serverId_ = serverId; }
    int getPrivateInGameServerID() const { return serverId_; }
    int getPrivateInGameKindID() const { return kindId_; }
    void checkInGameServerBySeverId(int serverId);
    bool checkIsInRoom() const { return serverId_ > 0; }
    void handleRoomLeave();

    // --- rights from the game server's logon success ---
    void setUserRight(uint32_t right) { userRight_ = right; }
    void setMasterRight(uint32_t right) { masterRight_ = right; }
    uint32_t getUserRight() const { return userRight_; }
    uint32_t getMasterRight() const { return masterRight_; }

    // --- local time texts, from the engine clock ---
    std::string printTime(const char* tag = nullptr);
    std::string getTimeYear();
    std::string getTimeHour();

    CGPIndividualMission& queryMission() { return *query_; }
    CGPIndividualMission& changeMission() { return *change_; }

private:
    friend class KdSingleton<UserInfo>;
    UserInfo();

    void addCall(std::vector<UserCallInfo>& list, void* target, std::function<void()> fn);
    // Runs a copy of the list, skipping entries removed by an earlier callback of the same round.
    static void callAll(const std::vector<UserCallInfo>& live);

    std::unique_ptr<CGPIndividualMission> query_;   // sink: this
    std::unique_ptr<CGPIndividualMission> change_;  // no sink
    std::vector<UserCallInfo> upInfoCalls_;
    std::vector<UserCallInfo> loginCalls_;
    uint64_t nextCallId_ = 1;
    int kindId_ = 0;
    int serverId_ = 0;
    uint32_t userRight_ = 0;
    uint32_t masterRight_ = 0;
};
