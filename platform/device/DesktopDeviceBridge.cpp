/*
 * Stands in for the phone on the desktop: requests are met from the configuration and a little
 * stored state. Values known at once, such as battery level or distance, are returned directly;
 * later results are copied out of the configuration and go through answer(), which hands them to
 * the installed NativeSink. The installed bridge and sink are plain process-wide pointers, neither
 * owned nor locked here, so both must outlive their use. A true return means the request was
 * taken, not that a payment or share succeeded.
 */
#include "device/DesktopDeviceBridge.h"

#include <openssl/rand.h>

#include <cmath>
#include <cstdlib>

#include "device/DeviceClock.h"
#include "device/NativeSink.h"
#include "device/SilentClip.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"

namespace device {

namespace {

DeviceBridge* g_installed = nullptr;
NativeSink* g_sink = nullptr;

}  // namespace

DeviceBridge& bridge()
{
    // An installed bridge wins. The fallback is built on the first call that finds none, and its
    // constructor reads the environment at that moment.
    if (g_installed) return *g_installed;
    static DesktopDeviceBridge fallback;
    return fallback;
}

void installBridge(DeviceBridge* b) { g_installed = b; }

NativeSink* nativeSink() { return g_sink; }
void installNativeSink(NativeSink* sink) { g_sink = sink; }

double greatCircleMetres(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * kRad;
    const double dLon = (lon2 - lon1) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the sum slightly above 1 for opposite points, and asin would then give
    // NaN. From (0, 0) to (0, 1) the sum is about 0.0000762 and the result about 111195 metres.
    return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, a)));
}

DesktopDeviceBridge::DesktopDeviceBridge(DesktopDeviceConfig config, Poster poster)
    : config_(std::move(config)), poster_(std::move(poster))
{
    // A secret given in the configuration beats the environment; with the variable unset it stays
    // empty.
    if (config_.wxAppSecret.empty()) {
        if (const char* s = std::getenv("QX_WX_APP_SECRET")) config_.wxAppSecret = s;
    }
}

void DesktopDeviceBridge::answer(std::function<void(NativeSink&)> fn)
{
    // The sink is looked up on delivery, not when the answer is queued, so one installed in
    // between still gets it. Callers capture values rather than the bridge, so a queued answer
    // does not depend on the bridge still existing.
    auto deliver = [fn = std::move(fn)] {
        if (NativeSink* sink = nativeSink()) {
            fn(*sink);
        } else {
            engine::log("device: an answer of the phone side arrived with no native sink installed; dropped");
        }
    };
    // A poster comes first, then the engine's queue. With neither, the sink runs right here,
    // before the bridge call that asked has returned.
    if (poster_) {
        poster_(std::move(deliver));
    } else if (auto* e = engine::Engine::instance()) {
        e->post(std::move(deliver));
    } else {
        deliver();
    }
}

bool DesktopDeviceBridge::WxPay(int amount, int userId)
{
    // Copied now, so a later change through config() does not alter an answer already queued.
    const int result = config_.wxPayResult;
    answer([result](NativeSink& s) { s.WxPayResult(result); });
    return true;
}

bool DesktopDeviceBridge::AliPay(const std::string& order)
{
    const int result = config_.aliPayResult;
    answer([result](NativeSink& s) { s.AliPayResult(result); });
    return true;
}

bool DesktopDeviceBridge::LoginWX(const std::string&, const std::string&)
{
    if (config_.wxUser.empty()) {
        const std::string text = config_.authorisationFailText;
        answer([text](NativeSink& s) { s.WxLoginGetFailToken(text); });
        return true;
    }
    // A fresh random code each time: the sign-in service takes every code once, and another
    // client process (or a later one) must not hand it one it has seen.
    uint8_t nonce[8];
    // Without random bytes the authorisation fails, rather than going out with a code that might
    // repeat.
    if (RAND_bytes(nonce, sizeof nonce) != 1) {
        const std::string text = config_.authorisationFailText;
        answer([text](NativeSink& s) { s.WxLoginGetFailToken(text); });
        return true;
    }
    std::string code = config_.wxUser + ".";
    for (uint8_t b : nonce) {
        static const char* const kHex = "0123456789abcdef";
        // High half first: byte 0x3f adds "3f", so the eight bytes give sixteen digits after the
        // user and the dot.
        code += kHex[b >> 4];
        code += kHex[b & 15];
    }
    ++codeCounter_;
    const std::string text = config_.wxAppId + ":" + config_.wxAppSecret + ":" + code + ":authorization_code";
    answer([text](NativeSink& s) { s.WxLoginGetAccessToken(text); });
    return true;
}

bool DesktopDeviceBridge::ShareTextXianLiao(const std::string&)
{
    const std::string result = config_.xianliaoResult;
    answer([result](NativeSink& s) { s.XlshareResult(result); });
    return true;
}

bool DesktopDeviceBridge::ShareTextWX(const std::string&, int)
{
    // A share set to fail sends no callback at all; the caller still gets true.
    if (config_.shareSucceeds) answer([](NativeSink& s) { s.WxShareCallback(); });
    return true;
}

bool DesktopDeviceBridge::ShareImageWX(const std::string&, int, int)
{
    if (config_.shareSucceeds) answer([](NativeSink& s) { s.WxShareCallback(); });
    return true;
}

bool DesktopDeviceBridge::ShareUrlWX(const std::string&, const std::string&, const std::string&, int, int)
{
    if (config_.shareSucceeds) answer([](NativeSink& s) { s.WxShareCallback(); });
    return true;
}

bool DesktopDeviceBridge::showWebView(const std::string&) { return true; }

bool DesktopDeviceBridge::versionUpdate(const std::string&, const std::string&, int, int) { return true; }

bool DesktopDeviceBridge::startSoundRecord(const std::string& path)
{
    recordPath_ = path;
    recordStart_ = monotonicSeconds();
    return true;
}

std::optional<std::string> DesktopDeviceBridge::stopSoundRecord()
{
    // Empty text, not an empty optional, which in DeviceBridge means the call itself could not be
    // found.
    if (recordPath_.empty()) return std::string();
    // Cut down to whole milliseconds: 2.3456 seconds gives 2345.
    const auto ms = int64_t((monotonicSeconds() - recordStart_) * 1000.0);
    const std::string path = std::move(recordPath_);
    // A moved-from string has no promised content; clearing it makes a second stop without a new
    // start return empty text.
    recordPath_.clear();
    if (!writeSilentWav(path, ms)) {
        engine::log("device: cannot write the recording %s", path.c_str());
        return std::string();
    }
    return path;
}

bool DesktopDeviceBridge::startWeiXinPay(const std::string& order)
{
    const std::string result = std::to_string(config_.wxPayResult);
    answer([result](NativeSink& s) { s.WxPayResp(result); });
    return true;
}

bool DesktopDeviceBridge::startHuiPay(const std::string& order)
{
    const std::string result = std::to_string(config_.wxPayResult);
    answer([result](NativeSink& s) { s.HuiPayResp(result); });
    return true;
}

bool DesktopDeviceBridge::startLocation()
{
    if (!config_.locationAnswers) return true;
    const std::string json = config_.locationJson;
    answer([json](NativeSink& s) { s.GetLocationResult(json); });
    return true;
}

std::optional<float> DesktopDeviceBridge::getTwoPointDistance(float lat1, float lon1, float lat2, float lon2)
{
    return float(greatCircleMetres(lat1, lon1, lat2, lon2));
}

std::optional<bool> DesktopDeviceBridge::getNetWorkState() { return config_.networkUp; }

std::optional<bool> DesktopDeviceBridge::getNetWorkStatePing(const std::string&)
{
    return config_.networkUp && config_.pingAnswers;
}

bool DesktopDeviceBridge::setClipboard(const std::string& text)
{
    clipboard_ = text;
    return true;
}

std::optional<std::string> DesktopDeviceBridge::getClipboard() { return clipboard_; }

std::optional<int> DesktopDeviceBridge::getBatteryLevel() { return config_.batteryLevel; }

std::optional<int> DesktopDeviceBridge::getBatteryState() { return config_.batteryState; }

std::optional<std::string> DesktopDeviceBridge::getAppVersion()
{
    return engine::SettingsStore::instance().getString(config_.appVersionKey, config_.appVersionDefault);
}

void DesktopDeviceBridge::deliverLaunchRoom()
{
    if (config_.launchRoom == 0) return;
    const int room = config_.launchRoom;
    // Cleared before the answer goes out, so a repeated call, even one made from inside the sink,
    // sends nothing more.
    config_.launchRoom = 0;
    answer([room](NativeSink& s) { s.LogicCallBack(room); });
}

}  // namespace device
