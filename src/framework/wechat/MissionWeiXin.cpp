/*
 * Runs the WeChat sign-in as a chain of web requests in which one reply handler starts the next
 * request, and passes shares, payments and their results between the hall and the phone.
 * logonWeiXin starts from a stored token and openid or else from the phone, whose answer enters
 * through Req_Access_token; the paths meet in requestUserInfo, and onUserInfoReply reports to the
 * sign-in sink. Credentials pass between steps through the protected store, so a handler can read
 * back what an earlier one kept. Request numbers gather in requests_, because the callbacks
 * capture this object and the destructor has to cancel those still pending.
 */
#include "framework/wechat/MissionWeiXin.h"

#include <cstdlib>
#include <vector>

#include "device/DeviceBridge.h"
#include "device/ProtectedStore.h"
#include "engine/services/SettingsStore.h"
#include "framework/log/QXLog.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"

using QX::QXLog;
using QX::TWWebReq;

namespace {

// The environment is read once, on first use; setWeiXinHost then overwrites the same string. While
// the slot is empty, weiXinHost asks WebSettings at each call, so a base URL changed later still
// takes effect.
std::string& hostSlot()
{
    static std::string host = [] {
        const char* env = std::getenv("QX_WX_HOST");
        return std::string(env && *env ? env : "");
    }();
    return host;
}

// A key that was not stored gives the fallback text instead of an error, so callers test the text
// itself, as logonWeiXin does.
std::string secret(const char* key) { return device::protectedStore().get(key).value_or(""); }
// A failed write is logged by key, without the value, and the caller is not told: the sign-in in
// progress goes on.
void keepSecret(const char* key, const std::string& value)
{
    if (!device::protectedStore().set(key, value)) QXLog::logError("MissionWeiXin: %s not kept", key);
}

// The openid is the account's password and the unionid names the person: both live in the protected
// store. A value an older run left in the plain settings moves over on first use.
std::string wechatId(const char* key)
{
    auto& settings = engine::SettingsStore::instance();
    if (settings.has(key)) {
        const std::string old = settings.getString(key);
        // A value already in the protected store wins over the plain one. The plain copy is
        // removed only once the protected store holds a value; if the write fails it stays, and
        // the next call tries again.
        if (device::protectedStore().get(key).has_value() || device::protectedStore().set(key, old)) {
            settings.remove(key);
            settings.flush();
        }
    }
    return secret(key);
}

void keepWechatIds(const std::string& openid, const std::string& unionid)
{
    keepSecret("openid", openid);
    keepSecret("unionid", unionid);
}

// A reply object without an errcode member counts as success, because getDataValueInt gives 0 for
// a missing member. A reply that is not an object gives -1 and takes the failure path.
int errcode(const rapidjson::Document& d)
{
    return d.IsObject() ? TWWebReq::getDataValueInt(d, "errcode") : -1;
}

std::string text(const rapidjson::Document& d, const char* key)
{
    return d.IsObject() ? TWWebReq::getDataValueStr(d, key) : std::string();
}

// Empty parts are kept, so the count is the number of colons plus one: "a::b" gives three parts,
// and an empty text gives one.
std::vector<std::string> splitColons(const std::string& s)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(':', start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Ids in the trace show only that they are there: the openid is the guest password.
const char* present(const std::string& s) { return s.empty() ? "" : "***"; }

}  // namespace

const std::string& MissionWeiXin::weiXinHost()
{
    if (hostSlot().empty()) return QX::WebSettings::baseUrl();
    return hostSlot();
}

void MissionWeiXin::setWeiXinHost(const std::string& url)
{
    std::string u = url;
    while (!u.empty() && u.back() == '/') u.pop_back();
    hostSlot() = u;
}

// --- sign-in -------------------------------------------------------------------------------------

void MissionWeiXin::logonWeiXin()
{
    // Both values are needed, since the check request carries the two together; with either one
    // missing the phone is asked for a new authorisation.
    const std::string token = secret("access_token");
    const std::string openid = wechatId("openid");
    if (!token.empty() && !openid.empty())
        requestCheck(token, openid);
    else
        askPhone();
}

void MissionWeiXin::askPhone()
{
    if (!device::bridge().LoginWX("", "")) QXLog::logError("MissionWeiXin: LoginWX not reachable");
}

void MissionWeiXin::loginFail(const std::string& text)
{
    if (sink_) sink_->onWxLoginFail(text);
}

void MissionWeiXin::Req_Access_token(const std::string& answer)
{
    const std::vector<std::string> parts = splitColons(answer);
    // The four parts are application id, secret, code and grant type, in that order. A colon
    // inside one of them would give a fifth part and fail the sign-in here.
    if (parts.size() != 4) {
        QXLog::logError("MissionWeiXin::Req_Access_token  error");
        loginFail("");
        return;
    }
    appId_ = parts[0];
    appSecret_ = parts[1];
    keepSecret("appid", appId_);
    keepSecret("appSecret", appSecret_);
    // The phone may hand the same authorisation over twice; WeChat takes a code once only.
    if (parts[2] == lastCode_) return;
    // Remembered before the request goes out, so a second hand-over is dropped even while the
    // first exchange is still pending.
    lastCode_ = parts[2];

    std::string url = weiXinHost() + "/sns/oauth2/access_token?";
    TWWebReq::pushValue(url, "appid", parts[0]);
    TWWebReq::pushValue(url, "secret", parts[1]);
    TWWebReq::pushValue(url, "code", parts[2]);
    TWWebReq::pushValue(url, "grant_type", parts[3]);
    requests_.push_back(TWWebReq::instance()->sendRequestDocumentUrl(
        url, [this](rapidjson::Document* d) { onExchangeReply(d); }, nullptr, ""));
}

// Numbers of JSON and text requests share one list; deleteDecumentCallBack removes by number, so
// it covers the text request of requestUserInfo as well.
MissionWeiXin::~MissionWeiXin()
{
    // A reply that arrives after the mission is gone must find no callback on it.
    if (TWWebReq::hasInstance())
        for (int number : requests_) TWWebReq::instance()->deleteDecumentCallBack(number);
}

void MissionWeiXin::requestCheck(const std::string& token, const std::string& openid)
{
    std::string url = weiXinHost() + "/sns/auth?";
    TWWebReq::pushValue(url, "access_token", token);
    TWWebReq::pushValue(url, "openid", openid);
    requests_.push_back(TWWebReq::instance()->sendRequestDocumentUrl(
        url, [this](rapidjson::Document* d) { onCheckReply(d); }, nullptr, ""));
}

void MissionWeiXin::requestRefresh()
{
    std::string url = weiXinHost() + "/sns/oauth2/refresh_token?";
    // appId_ is filled by Req_Access_token during this run. When the sign-in started from a stored
    // token it is still empty, and the id kept by an earlier run is used.
    TWWebReq::pushValue(url, "appid", appId_.empty() ? secret("appid") : appId_);
    TWWebReq::pushValue(url, "grant_type", "refresh_token");
    TWWebReq::pushValue(url, "refresh_token", secret("refresh_token"));
    requests_.push_back(TWWebReq::instance()->sendRequestDocumentUrl(
        url, [this](rapidjson::Document* d) { onRefreshReply(d); }, nullptr, ""));
}

// Sends two separate requests for the same address, and nothing orders their replies.
// lastUserInfoText can therefore still hold the previous profile when the sink hears of the
// successful sign-in.
void MissionWeiXin::requestUserInfo(const std::string& token, const std::string& openid)
{
    std::string url = weiXinHost() + "/sns/userinfo?";
    TWWebReq::pushValue(url, "access_token", token);
    TWWebReq::pushValue(url, "openid", openid);
    TWWebReq::pushValue(url, "lang", "zh_CN");
    requests_.push_back(TWWebReq::instance()->sendRequestDocumentUrl(
        url, [this](rapidjson::Document* d) { onUserInfoReply(d); }, nullptr, ""));
    // The same profile as text, which the sign-in screen hands on to the web service later. A failed
    // transfer gives the empty text and keeps the last one.
    requests_.push_back(TWWebReq::instance()->sendRequestStr(url, [this](std::string body) {
        if (!body.empty()) userInfoText_ = std::move(body);
    }, ""));
}

void MissionWeiXin::onCheckReply(rapidjson::Document* d)
{
    if (!d) return;
    // A refused token is not yet a failed sign-in: the refresh token gets its turn, and the phone
    // is asked only if that is refused too.
    if (errcode(*d) != 0) {
        requestRefresh();
        return;
    }
    requestUserInfo(secret("access_token"), wechatId("openid"));
}

void MissionWeiXin::onRefreshReply(rapidjson::Document* d)
{
    if (!d) return;
    if (errcode(*d) != 0) {
        askPhone();
        return;
    }
    // The refreshed tokens are read from the same members as those of a first exchange, so that
    // handler stores them and goes on. Its own errcode test has already passed here, so a refused
    // refresh leads to the phone and not to loginFail.
    onExchangeReply(d);
}

void MissionWeiXin::onExchangeReply(rapidjson::Document* d)
{
    if (!d) return;
    if (errcode(*d) != 0) {
        loginFail("");
        return;
    }
    const std::string token = text(*d, "access_token");
    const std::string refresh = text(*d, "refresh_token");
    const std::string openid = text(*d, "openid");
    const std::string unionid = text(*d, "unionid");
    // The tokens and ids are stored before the profile is requested, so a sign-in that breaks off
    // at the next step can resume from them through logonWeiXin.
    keepSecret("access_token", token);
    keepSecret("refresh_token", refresh);
    keepWechatIds(openid, unionid);
    requestUserInfo(token, openid);
}

void MissionWeiXin::onUserInfoReply(rapidjson::Document* d)
{
    if (!d) return;
    if (errcode(*d) != 0) {
        loginFail("");
        return;
    }
    WxUserInfo info;
    info.openid = text(*d, "openid");
    info.nickname = text(*d, "nickname");
    const int sex = d->IsObject() ? TWWebReq::getDataValueInt(*d, "sex") : 0;
    info.province = text(*d, "province");
    info.city = text(*d, "city");
    info.country = text(*d, "country");
    info.headimgurl = text(*d, "headimgurl");
    info.unionid = text(*d, "unionid");
    QXLog::logDebug("kWxUserInfo.openid==%s", present(info.openid));
    QXLog::logDebug("kWxUserInfo.nickname==%s", info.nickname.c_str());
    QXLog::logDebug("kWxUserInfo.sex==%d", sex);
    QXLog::logDebug("kWxUserInfo.province==%s", info.province.c_str());
    QXLog::logDebug("kWxUserInfo.city==%s", info.city.c_str());
    QXLog::logDebug("kWxUserInfo.country==%s", info.country.c_str());
    QXLog::logDebug("kWxUserInfo.headimgurl==%s", info.headimgurl.c_str());
    QXLog::logDebug("kWxUserInfo.unionid==%s", present(info.unionid));
    // The raw value is logged above and mapped afterwards: 2 becomes 0, while 1, 0 and a missing
    // member become 1.
    info.sex = sex == 2 ? 0 : 1;
    // Stored before the sink is called, so that code run from onWxLoginSuccess already finds the
    // ids of this account.
    keepWechatIds(info.openid, info.unionid);
    if (sink_) sink_->onWxLoginSuccess(info);
}

// Overwrites the two tokens and leaves the openid, the unionid and the application's own id and
// secret in the store.
void MissionWeiXin::restWeiXin()
{
    keepSecret("access_token", "");
    keepSecret("refresh_token", "");
}

// --- shares and payments -------------------------------------------------------------------------

void MissionWeiXin::shareTextWeiXin(const std::string& text, int scene) { device::bridge().ShareTextWX(text, scene); }

void MissionWeiXin::shareUrlWeiXin(const std::string& url, const std::string& title, const std::string& description,
                                   int scene, int kind)
{
    device::bridge().ShareUrlWX(url, title, description, scene, kind);
}

void MissionWeiXin::shareScreenWeiXin(const std::string& path, int scene)
{
    // The flag follows from the file name alone: a path containing "screenshot_XL.png" is shared
    // with 2, other paths with 0.
    captureScreen(true, path, scene, path.find("screenshot_XL.png") != std::string::npos ? 2 : 0);
}

void MissionWeiXin::captureScreen(bool ok, const std::string& path, int scene, int flag)
{
    if (!ok) {
        QXLog::logError("MissionWeiXin captureScreen failed!");
        return;
    }
    QXLog::logDebug("MissionWeiXin captureScreen:%s", path.c_str());
    device::bridge().ShareImageWX(path, scene, flag);
}

void MissionWeiXin::shareTextXianliao(const std::string& text) { device::bridge().ShareTextXianLiao(text); }

void MissionWeiXin::WXPay(int amount, int userId) { device::bridge().WxPay(amount, userId); }

void MissionWeiXin::AliPay(const std::string& orderText) { device::bridge().AliPay(orderText); }

void MissionWeiXin::WXPayCallBack(int result)
{
    QXLog::logDebug("MissionWeiXin::WXPayCallBack===========================%d", result);
    // Payment results go to the sink set by setPayMissionSink, which is separate from the sign-in
    // sink; without one the result is only logged.
    if (paySink_) paySink_->onWxPay(result);
}

void MissionWeiXin::WxShareCallBack()
{
    if (shareSink_) shareSink_->onShareCallBack();
}

void MissionWeiXin::Req_Fail_token(const std::string& text) { loginFail(text); }

void MissionWeiXin::Req_XlshareResult(const std::string& text)
{
    if (sink_) sink_->onXlshareResult(text);
}

void MissionWeiXin::SetUserDefualtRoomID(int room) { engine::SettingsStore::instance().setInt("RoomID", room); }

void MissionWeiXin::SendToNetServerUserInfo()
{
    // Nothing is sent until a profile text has arrived. The text is kept after sending, so a later
    // call posts it again, and the reply is ignored.
    if (userInfoText_.empty()) return;
    TWWebReq::instance()->sendRequestStr(QX::WebSettings::url("/SearchProxy.aspx"), [](std::string) {},
                                         userInfoText_);
}
