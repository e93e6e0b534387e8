#pragma once

// The phone side's answers as the client receives them: each native logs as the phone build does
// and hands its value to the bridge that wants it. The WeChat and location bridges register their
// handlers here at start (handlers stay unset until then and the answer is dropped with a line).
//
// The WeChat authorisation text carries the application secret and the code: it is never logged.

#include <functional>
#include <string>

#include "device/NativeSink.h"

namespace QX {

struct NativeHandlers {
    std::function<void(const std::string& json)> location;     // MissionGaode::GetGaodeLocation
    std::function<void()> wxShare;                              // MissionWeiXin::WxShareCallBack
    std::function<void(int room)> roomId;                       // MissionWeiXin::SetUserDefualtRoomID
    std::function<void(int result)> payResult;                  // MissionWeiXin::WXPayCallBack
    std::function<void(const std::string& text)> accessToken;   // MissionWeiXin::Req_Access_token
    std::function<void(const std::string& text)> failToken;     // MissionWeiXin::Req_Fail_token
    std::function<void(const std::string& text)> xlshare;       // MissionWeiXin::Req_XlshareResult
    std::function<void(const std::string& text)> wxPayResp;     // the kit's payment manager
    std::function<void(const std::string& text)> huiPayResp;
};

class Native : public device::NativeSink {
public:
    // The one instance, installed as the device's native sink on first use.
    static Native& install();
    static NativeHandlers& handlers();

    void GetLocationResult(const std::string& json) override;
    void WxShareCallback() override;
    void LogicCallBack(int room) override;
    void AliPayResult(int result) override;
    void WxPayResult(int result) override;
    void WxLoginGetAccessToken(const std::string& text) override;
    void WxLoginGetFailToken(const std::string& text) override;
    void XlshareResult(const std::string& text) override;
    void WxPayResp(const std::string& text) override;
    void HuiPayResp(const std::string& text) override;
};

}  // namespace QX
