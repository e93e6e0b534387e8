#pragma once

// The native methods of `Native` that the phone side calls with its answers. On Android the JNI glue
// copies each Java string and calls the installed sink; the desktop bridge calls it with its own
// answers. Either way the calls arrive on the engine thread (the phone queues its results there, the
// desktop bridge posts them), so a sink takes no locks.

#include <string>

namespace device {

class NativeSink {
public:
    virtual ~NativeSink() = default;

    // A location fix: a JSON object with "address", "longitude" and "latitude" texts.
    virtual void GetLocationResult(const std::string& json) = 0;
    virtual void WxShareCallback() = 0;
    // The room number of a launch link.
    virtual void LogicCallBack(int room) = 0;
    virtual void AliPayResult(int result) = 0;
    virtual void WxPayResult(int result) = 0;
    // "appid:secret:code:grant_type". Carries the application secret: never logged.
    virtual void WxLoginGetAccessToken(const std::string& text) = 0;
    virtual void WxLoginGetFailToken(const std::string& text) = 0;
    virtual void XlshareResult(const std::string& text) = 0;
    // The kit's payment manager's results.
    virtual void WxPayResp(const std::string& text) = 0;
    virtual void HuiPayResp(const std::string& text) = 0;
};

// The sink answers go to; null (the default) drops them with a log line. Not owned.
NativeSink* nativeSink();
void installNativeSink(NativeSink* sink);

}  // namespace device
