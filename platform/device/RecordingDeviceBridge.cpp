/*
 * Stands in for the device in tests by turning each bridge method into one entry in calls. The
 * methods pass their name and their arguments as texts to record, whose result says whether the
 * method is to count as present. Methods without an answer return that result directly, and the
 * others hand it to answerIf together with a public member that the test sets beforehand. The
 * names used here are therefore the strings a test must put in missing or give to callsOf.
 */
#include "device/RecordingDeviceBridge.h"

#include <charconv>

namespace device {

namespace {

// std::to_chars writes the shortest text that reads back as the same float and ignores the locale,
// so 1.5f is "1.5" and 2.0f is "2". It adds no terminating zero, hence the string is built up to
// r.ptr.
std::string num(float v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Turns a missing method into an empty optional, which a caller can tell from a real answer of
// false, 0 or an empty string.
template <class T>
std::optional<T> answerIf(bool found, T value)
{
    if (!found) return std::nullopt;
    return value;
}

}  // namespace

// Returns copies, so the result stays valid after clear() or further calls.
std::vector<RecordingDeviceBridge::Call> RecordingDeviceBridge::callsOf(const std::string& method) const
{
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.method == method) out.push_back(c);
    return out;
}

bool RecordingDeviceBridge::record(const char* method, std::vector<std::string> args)
{
    // The call is stored before missing is looked at, so a test sees the attempt even when it is
    // made to fail.
    calls.push_back({method, std::move(args)});
    return missing.count(method) == 0;
}

bool RecordingDeviceBridge::WxPay(int amount, int userId)
{
    return record("WxPay", {std::to_string(amount), std::to_string(userId)});
}
bool RecordingDeviceBridge::AliPay(const std::string& order) { return record("AliPay", {order}); }
bool RecordingDeviceBridge::LoginWX(const std::string& a, const std::string& b) { return record("LoginWX", {a, b}); }
bool RecordingDeviceBridge::ShareTextXianLiao(const std::string& text) { return record("ShareTextXianLiao", {text}); }
bool RecordingDeviceBridge::ShareTextWX(const std::string& text, int scene)
{
    return record("ShareTextWX", {text, std::to_string(scene)});
}
bool RecordingDeviceBridge::ShareImageWX(const std::string& path, int scene, int flag)
{
    return record("ShareImageWX", {path, std::to_string(scene), std::to_string(flag)});
}
bool RecordingDeviceBridge::ShareUrlWX(const std::string& url, const std::string& title,
                                       const std::string& description, int scene, int kind)
{
    return record("ShareUrlWX", {url, title, description, std::to_string(scene), std::to_string(kind)});
}
bool RecordingDeviceBridge::showWebView(const std::string& url) { return record("showWebView", {url}); }
bool RecordingDeviceBridge::versionUpdate(const std::string& url, const std::string& text, int a, int b)
{
    return record("versionUpdate", {url, text, std::to_string(a), std::to_string(b)});
}
bool RecordingDeviceBridge::startSoundRecord(const std::string& path) { return record("startSoundRecord", {path}); }
std::optional<std::string> RecordingDeviceBridge::stopSoundRecord()
{
    // The answer is recordedPath, whatever path startSoundRecord was given.
    return answerIf(record("stopSoundRecord", {}), recordedPath);
}
bool RecordingDeviceBridge::startWeiXinPay(const std::string& order) { return record("startWeiXinPay", {order}); }
bool RecordingDeviceBridge::startHuiPay(const std::string& order) { return record("startHuiPay", {order}); }
bool RecordingDeviceBridge::startLocation() { return record("startLocation", {}); }
std::optional<float> RecordingDeviceBridge::getTwoPointDistance(float lat1, float lon1, float lat2, float lon2)
{
    return answerIf(record("getTwoPointDistance", {num(lat1), num(lon1), num(lat2), num(lon2)}), distance);
}
std::optional<bool> RecordingDeviceBridge::getNetWorkState() { return answerIf(record("getNetWorkState", {}), networkUp); }
std::optional<bool> RecordingDeviceBridge::getNetWorkStatePing(const std::string& host)
{
    return answerIf(record("getNetWorkStatePing", {host}), pingAnswers);
}
bool RecordingDeviceBridge::setClipboard(const std::string& text)
{
    // A missing method leaves the clipboard as it was; otherwise a later getClipboard answers with
    // this text.
    if (!record("setClipboard", {text})) return false;
    clipboard = text;
    return true;
}
std::optional<std::string> RecordingDeviceBridge::getClipboard() { return answerIf(record("getClipboard", {}), clipboard); }
std::optional<int> RecordingDeviceBridge::getBatteryLevel() { return answerIf(record("getBatteryLevel", {}), batteryLevel); }
std::optional<int> RecordingDeviceBridge::getBatteryState() { return answerIf(record("getBatteryState", {}), batteryState); }
std::optional<std::string> RecordingDeviceBridge::getAppVersion()
{
    return answerIf(record("getAppVersion", {}), appVersion);
}

}  // namespace device
