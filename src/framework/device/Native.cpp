/*
 * Receives the phone side's answers through device::NativeSink and passes each to a std::function
 * in one shared NativeHandlers. install() registers the single Native with the device, and whoever
 * wants an answer assigns a member of handlers(). The handler is looked up at the moment of the
 * call, so one set late gets later answers but none of the earlier ones.
 */
#include "framework/device/Native.h"

#include "framework/log/QXLog.h"

namespace QX {

namespace {

// Calling an empty std::function throws, so it is tested first. Nothing is queued for an unset
// handler.
template <class F, class... A>
void route(const F& handler, const char* name, A&&... args)
{
    if (handler) handler(std::forward<A>(args)...);
    else QXLog::logWarning("Native::%s has no handler; dropped", name);
}

}  // namespace

Native& Native::install()
{
    static Native instance;
    device::installNativeSink(&instance);
    return instance;
}

NativeHandlers& Native::handlers()
{
    static NativeHandlers h;
    return h;
}

void Native::GetLocationResult(const std::string& json)
{
    QXLog::logInfo("GetLocationResult %s", json.c_str());
    route(handlers().location, "GetLocationResult", json);
}

void Native::WxShareCallback()
{
    QXLog::logInfo("WxShareCallback");
    route(handlers().wxShare, "WxShareCallback");
}

void Native::LogicCallBack(int room)
{
    QXLog::logInfo("LogicCallBack :%d", room);
    route(handlers().roomId, "LogicCallBack", room);
}

void Native::AliPayResult(int result)
{
    QXLog::logInfo("AliPayResult :%d", result);
    // WxPayResult feeds this same handler, which gets only the number and cannot tell the two
    // kinds of payment apart; the name is used only in the warning.
    route(handlers().payResult, "AliPayResult", result);
}

void Native::WxPayResult(int result)
{
    QXLog::logInfo("JinCallBack :%d", result);
    route(handlers().payResult, "WxPayResult", result);
}

void Native::WxLoginGetAccessToken(const std::string& text)
{
    // Not logged: the text carries the application secret and the authorisation code.
    route(handlers().accessToken, "WxLoginGetAccessToken", text);
}

void Native::WxLoginGetFailToken(const std::string& text)
{
    QXLog::logInfo(" JinCallBack WxLoginGetFailToken :%s", text.c_str());
    route(handlers().failToken, "WxLoginGetFailToken", text);
}

void Native::XlshareResult(const std::string& text)
{
    QXLog::logInfo(" JinCallBack XlshareResult :%s", text.c_str());
    route(handlers().xlshare, "XlshareResult", text);
}

void Native::WxPayResp(const std::string& text) { route(handlers().wxPayResp, "WxPayResp", text); }

void Native::HuiPayResp(const std::string& text) { route(handlers().huiPayResp, "HuiPayResp", text); }

}  // namespace QX
