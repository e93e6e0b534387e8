#pragma once

// A test double of the phone side: every call is recorded with its arguments as texts, and answers
// come from public members. A method named in `missing` behaves as a Java method that cannot be
// found (false or empty), so callers' failure paths can be driven.

#include <set>
#include <string>
#include <vector>

#include "device/DeviceBridge.h"

namespace device {

class RecordingDeviceBridge : public DeviceBridge {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;
    std::set<std::string> missing;

    std::string recordedPath = "/tmp/record.wav";
    float distance = 0;
    bool networkUp = true;
    bool pingAnswers = true;
    std::string clipboard;
    int batteryLevel = 0;
    int batteryState = 0;
    std::string appVersion;

    // The calls of one method, in order.
    std::vector<Call> callsOf(const std::string& method) const;
    void clear() { calls.clear(); }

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

private:
    // Records the call; false when the method is to be missing.
    bool record(const char* method, std::vector<std::string> args);
};

}  // namespace device
