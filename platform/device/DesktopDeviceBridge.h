#pragma once

// The desktop's phone side. Every call answers from DesktopDeviceConfig; answers the phone would
// give later (authorisation, location fix, share and pay results) are handed to the poster, by
// default Engine::post, so they reach the NativeSink on the next engine step as they would on a
// phone.
//
// The WeChat authorisation answers "appid:secret:code:authorization_code" with a fresh code
// "<user>.<n>" each time, which the stand-in WeChat sign-in service accepts once and maps to <user>.

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "device/DeviceBridge.h"
#include "device/NativeSink.h"

namespace device {

struct DesktopDeviceConfig {
    bool networkUp = true;
    bool pingAnswers = true;
    int batteryLevel = 100;
    int batteryState = 2;  // charging
    // The setting that holds the application version, and the text when the setting is missing.
    std::string appVersionKey = "AppVersion";
    std::string appVersionDefault = "1.0.0";
    // The location fix, as the phone sends it.
    std::string locationJson = R"({"address":"desktop","longitude":"113.264385","latitude":"23.129112"})";
    bool locationAnswers = true;
    // Share results: the share callback follows a WeChat share when true.
    bool shareSucceeds = true;
    std::string xianliaoResult = "0";
    int wxPayResult = 0;
    int aliPayResult = 0;
    // WeChat authorisation. Empty user: the authorisation fails with `authorisationFailText`.
    std::string wxAppId = "wx-desktop";
    std::string wxAppSecret;  // from $QX_WX_APP_SECRET when empty at construction
    std::string wxUser = "desktop";
    std::string authorisationFailText = "-2";
    // Room number of a launch link given once after start (0: none).
    int launchRoom = 0;
};

class DesktopDeviceBridge : public DeviceBridge {
public:
    using Poster = std::function<void(std::function<void()>)>;

    explicit DesktopDeviceBridge(DesktopDeviceConfig config = {}, Poster poster = {});

    DesktopDeviceConfig& config() { return config_; }
    // Null restores Engine::post (or a direct call when no engine exists).
    void setPoster(Poster poster) { poster_ = std::move(poster); }

    bool WxPay(int amount, int userId) override;
    bool AliPay(const std::string& order) override;
    bool LoginWX(const std::string& a, const std::string& b) override;
    bool ShareTextXianLiao(const std::string& text) override;
    bool ShareTextWX(const std::string& text, int scene) override;
    bool ShareImageWX(const std::string& path, int scene, int flag) override;
    bool ShareUrlWX(const std::string& url, const std::string& title, const std::string& description, int scene,
                    int kind) override;
    bool showWebView(const std::string& url) override;
    bool versionUpdate(const std::string& url, const std::string& text, int a, int b) override;
    bool startSoundRecord(const std::string& path) override;
    std::optional<std::string> stopSoundRecord() override;
    bool startWeiXinPay(const std::string& order) override;
    bool startHuiPay(const std::string& order) override;
    bool startLocation() override;
    std::optional<float> getTwoPointDistance(float lat1, float lon1, float lat2, float lon2) override;
    std::optional<bool> getNetWorkState() override;
    std::optional<bool> getNetWorkStatePing(const std::string& host) override;
    bool setClipboard(const std::string& text) override;
    std::optional<std::string> getClipboard() override;
    std::optional<int> getBatteryLevel() override;
    std::optional<int> getBatteryState() override;
    std::optional<std::string> getAppVersion() override;

    // Sends the configured launch room once (the host calls it after start).
    void deliverLaunchRoom();

    const std::string& clipboard() const { return clipboard_; }
    int authorisationsGiven() const { return codeCounter_; }

private:
    void answer(std::function<void(NativeSink&)> fn);

    DesktopDeviceConfig config_;
    Poster poster_;
    std::string clipboard_;
    std::string recordPath_;
    double recordStart_ = 0;
    int codeCounter_ = 0;
};

// Great-circle distance in metres between two latitude/longitude points (degrees).
double greatCircleMetres(double lat1, double lon1, double lat2, double lon2);

}  // namespace device
