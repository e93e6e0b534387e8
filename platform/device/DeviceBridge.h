#pragma once

// The phone side of the client: WeChat, AliPay, location, clipboard, battery and network state, the
// web view and the sound recorder. On Android each call is a static Java method of `Native` or
// `AppActivity` looked up at the time of the call; on the desktop it is answered by
// DesktopDeviceBridge; tests install RecordingDeviceBridge.
//
// A call whose Java method cannot be found reports that: void calls return false, value calls an
// empty optional. Answers that the phone gives later (the WeChat authorisation, a location fix, share
// and pay results) come back through the NativeSink, always on the engine thread.

#include <memory>
#include <optional>
#include <string>

namespace device {

class DeviceBridge {
public:
    virtual ~DeviceBridge() = default;

    // --- Native ---------------------------------------------------------------------------------
    virtual bool WxPay(int amount, int userId) = 0;
    virtual bool AliPay(const std::string& order) = 0;
    // Asks WeChat for an authorisation; answered by WxLoginGetAccessToken or WxLoginGetFailToken.
    virtual bool LoginWX(const std::string& a, const std::string& b) = 0;
    virtual bool ShareTextXianLiao(const std::string& text) = 0;
    virtual bool ShareTextWX(const std::string& text, int scene) = 0;
    virtual bool ShareImageWX(const std::string& path, int scene, int flag) = 0;
    virtual bool ShareUrlWX(const std::string& url, const std::string& title, const std::string& description,
                            int scene, int kind) = 0;
    virtual bool showWebView(const std::string& url) = 0;
    virtual bool versionUpdate(const std::string& url, const std::string& text, int a, int b) = 0;
    virtual bool startSoundRecord(const std::string& path) = 0;
    // The recorded file's path.
    virtual std::optional<std::string> stopSoundRecord() = 0;
    virtual bool startWeiXinPay(const std::string& order) = 0;
    virtual bool startHuiPay(const std::string& order) = 0;
    // The fix comes back through GetLocationResult.
    virtual bool startLocation() = 0;
    virtual std::optional<float> getTwoPointDistance(float lat1, float lon1, float lat2, float lon2) = 0;
    virtual std::optional<bool> getNetWorkState() = 0;
    virtual std::optional<bool> getNetWorkStatePing(const std::string& host) = 0;

    // --- AppActivity ----------------------------------------------------------------------------
    virtual bool setClipboard(const std::string& text) = 0;
    virtual std::optional<std::string> getClipboard() = 0;
    virtual std::optional<int> getBatteryLevel() = 0;
    virtual std::optional<int> getBatteryState() = 0;
    virtual std::optional<std::string> getAppVersion() = 0;
};

// The bridge the client calls. Until one is installed it is a DesktopDeviceBridge with its default
// answers, made on first use. install() does not take ownership; pass null to go back to the default.
DeviceBridge& bridge();
void installBridge(DeviceBridge* bridge);

}  // namespace device
