#pragma once

// The bridge between the hall and WeChat: sign-in through WeChat's web sign-in service, shares and
// payments through the phone, and the phone's share and pay results back to the waiting screen.
//
// Sign-in chain (at most four requests, nothing retried):
//   stored token and openid -> /sns/auth            errcode 0 -> user information
//                                                   else      -> /sns/oauth2/refresh_token
//   no stored token         -> phone LoginWX        answer    -> /sns/oauth2/access_token (once per code)
//   refresh or exchange     errcode 0 -> store the tokens -> user information (JSON, then raw text)
//                           else: refresh -> new authorisation on the phone; exchange -> login fail
// A transfer without a JSON reply ends the chain silently; the sign-in screen times out.
//
// The tokens, the application id and secret live in protected storage; the openid and unionid in the
// settings store. The openid doubles as the guest password, so neither it, the tokens, the secret nor
// the authorisation text ever reach a log.

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "kit/KdSingleton.h"

struct WxUserInfo {
    std::string openid;
    std::string nickname;
    int sex = 0;  // gender as the hall keeps it: 0 when WeChat says 2, else 1
    std::string province;
    std::string city;
    std::string country;
    std::string headimgurl;
    std::string unionid;
};

class IWeiXinMissionSink {
public:
    virtual ~IWeiXinMissionSink() = default;
    virtual void onWxLoginSuccess(WxUserInfo info) { (void)info; }
    virtual void onWxLoginFail(std::string text) { (void)text; }
    virtual void onXlshareResult(std::string text) { (void)text; }
    virtual void onWxPay(int result) { (void)result; }
};

class IWeixinMissionShareSink {
public:
    virtual ~IWeixinMissionShareSink() = default;
    virtual void onShareCallBack() {}
};

class MissionWeiXin : public KdSingleton<MissionWeiXin> {
public:
    // WeChat's open-API host, a deployment setting ("https://api.weixin.qq.com" on the phone). Until
    // set: $QX_WX_HOST, else the web-service base URL, where the stand-in answers the same paths.
    static const std::string& weiXinHost();
    static void setWeiXinHost(const std::string& url);

    void logonWeiXin();
    void Req_Access_token(const std::string& text);
    void restWeiXin();

    void setMissionSink(IWeiXinMissionSink* sink) { sink_ = sink; }
    IWeiXinMissionSink* getMissionSink() const { return sink_; }
    void setPayMissionSink(IWeiXinMissionSink* sink) { paySink_ = sink; }
    void setShareMissionSink(IWeixinMissionShareSink* sink) { shareSink_ = sink; }

    void shareTextWeiXin(const std::string& text, int scene);
    void shareUrlWeiXin(const std::string& url, const std::string& title, const std::string& description, int scene,
                        int kind);
    void shareScreenWeiXin(const std::string& path, int scene);
    void captureScreen(bool ok, const std::string& path, int scene, int flag);
    void shareTextXianliao(const std::string& text);
    void WXPay(int amount, int userId);
    void AliPay(const std::string& orderText);

    void WXPayCallBack(int result);
    void WxShareCallBack();
    void Req_Fail_token(const std::string& text);
    void Req_XlshareResult(const std::string& text);
    void SetUserDefualtRoomID(int room);
    void SendToNetServerUserInfo();

    const std::string& lastUserInfoText() const { return userInfoText_; }

private:
    friend class KdSingleton<MissionWeiXin>;
    MissionWeiXin() = default;
    ~MissionWeiXin();

    void requestCheck(const std::string& token, const std::string& openid);
    void requestRefresh();
    void requestUserInfo(const std::string& token, const std::string& openid);
    void onCheckReply(rapidjson::Document* d);
    void onRefreshReply(rapidjson::Document* d);
    void onExchangeReply(rapidjson::Document* d);
    void onUserInfoReply(rapidjson::Document* d);
    void askPhone();
    void loginFail(const std::string& text);

    IWeiXinMissionSink* sink_ = nullptr;
    IWeiXinMissionSink* paySink_ = nullptr;
    IWeixinMissionShareSink* shareSink_ = nullptr;
    std::string appId_;
    std::string appSecret_;
    std::string lastCode_;
    std::string userInfoText_;
    std::vector<int> requests_;  // sent with a callback on this object
};
