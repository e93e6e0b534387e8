#pragma once

// The sign-in screen: WeChat or guest sign-in, registration when the account is unknown, then the
// hall, the game-server list and the question whether the player still sits in an unfinished game.
//
//   logon 1/2 -> 100 -> 102 -> hall shown, list 2/1 -> list finished -> 3/305 -> rejoin or create-or-join
//   refusal 101 with code 1 or 3 and no success yet -> register 1/3 (answered like a logon)
//
// The password of a WeChat sign-in is the openid; a guest has its own random password (GuestIdentity).
// Neither, nor any token, is ever logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/EventListener.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"
#include "framework/wechat/MissionWeiXin.h"
#include "kit/server/CGPLoginMission.h"
#include "kit/server/CGUserInGameServerInfo.h"

namespace engine::ui {
class CheckBox;
}

class QXLogonScence : public QX::ScenePanel,
                      public IGPLoginMissionSink,
                      public ICGUserInGameServerInfoSink,
                      public IWeiXinMissionSink,
                      public QX::NodeSingleton<QXLogonScence> {
public:
    static constexpr const char* kSceneFile = "Script/QXLogonScence.xml";
    static constexpr int kListThrottleSeconds = 61;
    // Guest names are this prefix plus random digits; the setting may replace it (at most 13 characters,
    // so "WeiXin" + name still fits the account field).
    static constexpr const char* kGuestPrefixKey = "GuestPrefix";
    static constexpr std::size_t kMaxGuestPrefix = 13;

    QXLogonScence();
    ~QXLogonScence() override;

    void EnterScence() override;
    void onEnter() override;

    void Button_WeiXinLogon();
    void Button_GuestLogon();
    void Button_UserXieYi();
    void Button_close();
    // A test sign-in for desktop builds, bound to no button: one of two accounts held in the settings.
    void Win32InGame(int index);
    static constexpr const char* kTestAccountKeys[2] = {"TestAccount0", "TestAccount1"};
    static constexpr const char* kTestHeadKey = "TestHeadUrl";

    void getServerRoomList(bool force);
    void SendUserInGameID(bool check);
    void RegisterAccount();
    void resetLogonBtn();
    void logonFaileCallBack();

    // IGPLoginMissionSink
    void onGPLoginSuccess() override;
    void onGPLoginComplete() override;
    void onGPLoginFailure(unsigned int code, const char* text) override;
    void onGPError(int code) override;
    void onGPGetListFinish() override;
    // ICGUserInGameServerInfoSink
    void onUserInGameServerID(CMD_GP_InGameSeverID* info) override;
    // IWeiXinMissionSink
    void onWxLoginSuccess(WxUserInfo info) override;
    void onWxLoginFail(std::string text) override;
    void onXlshareResult(std::string text) override;

    // Whole seconds for the list throttle; the default is the wall clock.
    static void setClock(std::function<int64_t()> clock);

    bool loginSuccess() const { return loginSuccess_; }
    bool checkingInGame() const { return checkInGame_; }
    bool signedInAsGuest() const { return guest_; }
    int64_t lastListTime() const { return lastListTime_; }
    const WxUserInfo& profile() const { return profile_; }
    CGPLoginMission& loginMission() { return *login_; }
    CGUserInGameServerInfo& inGameMission() { return *inGame_; }
    engine::Node* xieYiNode() const { return xieYi_; }

    const char* typeName() const override { return "QXLogonScence"; }

private:
    void onUpdateChecked(bool updateShown);
    void logon(const WxUserInfo& profile, const std::string& password, bool guest);
    bool agreementTicked() const;
    void later(float seconds, std::function<void()> fn);
    std::string guestPrefix() const;

    std::unique_ptr<CGPLoginMission> login_;
    std::unique_ptr<CGUserInGameServerInfo> inGame_;
    std::string password_;
    WxUserInfo profile_;
    engine::Node* xieYi_ = nullptr;
    engine::ui::CheckBox* tick_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> xieYiTouch_;
    bool loginSuccess_ = false;
    int64_t lastListTime_ = 0;
    bool checkInGame_ = false;
    bool guest_ = false;
    // One registration per sign-in: a server refusing the new account too must not start a loop.
    bool registerSent_ = false;
};
