#pragma once

// The phone side on Android: each call looks up a static Java method of `Native` or `AppActivity`
// by name and signature at the time of the call and returns the failure value when it is missing.
// Built only with QX_DEVICE_ANDROID.

#include <jni.h>

#include "device/DeviceBridge.h"

namespace device {

// Kept by JNI_OnLoad.
void setJavaVM(JavaVM* vm);

class AndroidDeviceBridge : public DeviceBridge {
public:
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
};

}  // namespace device
