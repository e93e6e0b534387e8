/*
 * Forwards each client request to device::bridge() and turns the answer into log lines and plain
 * return values. C string arguments pass through text(), so a null pointer reaches the bridge as
 * an empty string. Calls that can only succeed or fail mostly report through logCall(), which
 * writes on failure alone; a few write their own success and error lines. Queries come back as
 * optionals, and an empty one becomes a fixed fallback such as false, 0 or "".
 */
#include "framework/device/JniFun.h"

#include "device/DeviceBridge.h"
#include "engine/services/FileUtils.h"
#include "framework/log/QXLog.h"

namespace QX {

namespace {

// Building a std::string from a null pointer is undefined behaviour, so null is turned into ""
// before it gets that far.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

void logCall(bool ok, const char* call)
{
    if (!ok) QXLog::logError("JniFun call %s error!", call);
}

}  // namespace

void JniFun::WXPay(int amount, int userId)
{
    QXLog::logInfo("jni::wxpay");
    if (device::bridge().WxPay(amount, userId)) QXLog::logInfo("jni::wxPai succeed");
    else QXLog::logError("jni::wxPai error");
}

void JniFun::AliPay(const char* order)
{
    // The %s also needs a real pointer, so null is replaced here separately from the text()
    // conversion in the call below.
    QXLog::logInfo("jni::AliPay %s", order ? order : "");
    if (device::bridge().AliPay(text(order))) QXLog::logInfo("jni::AliPay succeed");
    else QXLog::logError("jni::AliPay error");
}

void JniFun::longinWX(const char* a, const char* b)
{
    if (device::bridge().LoginWX(text(a), text(b))) QXLog::logInfo("JniFun::longinWX call LoginWX over!");
    else QXLog::logError("JniFun call LoginWX error!");
}

void JniFun::shareTextXianLiao(const char* t) { logCall(device::bridge().ShareTextXianLiao(text(t)), "ShareTextXianLiao"); }

void JniFun::shareTextWX(const char* t, int scene) { logCall(device::bridge().ShareTextWX(text(t), scene), "ShareTextWX"); }

void JniFun::shareImageWX(const char* path, int scene, int flag)
{
    logCall(device::bridge().ShareImageWX(text(path), scene, flag), "ShareImageWX");
}

void JniFun::shareUrlWX(const char* url, const char* title, const char* description, int scene, int kind)
{
    logCall(device::bridge().ShareUrlWX(text(url), text(title), text(description), scene, kind), "ShareUrlWX");
}

void JniFun::showWebView(const char* url) { logCall(device::bridge().showWebView(text(url)), "showWebView"); }

void JniFun::versionUpdate(const char* url, const char* t, int a, int b)
{
    logCall(device::bridge().versionUpdate(text(url), text(t), a, b), "versionUpdate");
}

void JniFun::startSoundRecord()
{
    // The name is fixed, so every recording is given the same path. The parts are joined without a
    // separator, which relies on getWritablePath() ending in one.
    const std::string path = engine::FileUtils::instance().getWritablePath() + "record.wav";
    logCall(device::bridge().startSoundRecord(path), "startSoundRecord");
}

std::string JniFun::stopSoundRecord()
{
    const auto path = device::bridge().stopSoundRecord();
    logCall(path.has_value(), "stopSoundRecord");
    return path.value_or("");
}

void JniFun::startWeiXinPay(const char* order) { logCall(device::bridge().startWeiXinPay(text(order)), "startWeiXinPay"); }

void JniFun::startHuiPay(const char* order) { logCall(device::bridge().startHuiPay(text(order)), "startHuiPay"); }

void JniFun::startGetlocation()
{
    QXLog::logInfo("jni::startGetlocation");
    if (device::bridge().startLocation()) QXLog::logInfo("jni::startGetlocation succeed");
    else QXLog::logError("jni::startGetlocation error");
}

float JniFun::GetTwoPointDistance(float a, float b, float c, float d)
{
    QXLog::logInfo("jni::GetTwoPointDistance a=%f,b=%f,c=%f,d=%f", a, b, c, d);
    const auto distance = device::bridge().getTwoPointDistance(a, b, c, d);
    // This tests the optional, not the number: a distance of 0 is a success and is logged as one.
    // The caller gets 0 in both cases, so only the log tells them apart.
    if (!distance) {
        QXLog::logError("jni::GetTwoPointDistance error");
        return 0;
    }
    QXLog::logInfo("jni::GetTwoPointDistance succeed distance=%lf", double(*distance));
    return *distance;
}

// No answer from the bridge reads as no network, and nothing is logged.
bool JniFun::getNetWorkState() { return device::bridge().getNetWorkState().value_or(false); }

bool JniFun::getNetWorkStatePing(const char* host)
{
    return device::bridge().getNetWorkStatePing(text(host)).value_or(false);
}

void JniFun::setClipboard(const char* t)
{
    if (device::bridge().setClipboard(text(t))) QXLog::logInfo("JniFun call setClipboard ok");
    else QXLog::logError("JniFun call setClipboard error!");
}

std::string JniFun::getClipboard() { return device::bridge().getClipboard().value_or(""); }

int JniFun::getBatteryPower()
{
    const auto level = device::bridge().getBatteryLevel();
    // A reported level of 0 passes this test because the optional holds a value; a missing answer
    // returns 0 as well.
    if (!level) {
        QXLog::logError("android get power failed");
        return 0;
    }
    QXLog::logInfo("android get power = %d", *level);
    return *level;
}

int JniFun::getBatteryState()
{
    const auto state = device::bridge().getBatteryState();
    if (!state) {
        QXLog::logError("android getBatteryState failed");
        return 0;
    }
    QXLog::logInfo("android getBatteryState = %d", *state);
    return *state;
}

std::string JniFun::getAppVersion() { return device::bridge().getAppVersion().value_or("android error"); }

}  // namespace QX
