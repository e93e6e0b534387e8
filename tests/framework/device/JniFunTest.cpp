/*
 * Checks the traffic between the game and the phone in both directions. Outgoing JniFun calls end
 * in a recording bridge, which notes the Java method name and its arguments as text, or acts as a
 * phone that lacks the method when the name is in its missing set. Incoming answers go through the
 * installed QX::Native to handlers that the test sets. Bridge, sink and handlers are shared by the
 * whole process, so each test takes out what it put in. Log lines are captured to check both what
 * must be reported and what must stay out of the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/RecordingDeviceBridge.h"
#include "engine/services/Log.h"
#include "framework/device/JniFun.h"
#include "framework/device/Native.h"

using device::RecordingDeviceBridge;
using QX::JniFun;

namespace {

class JniFunTest : public ::testing::Test {
protected:
    JniFunTest() { device::installBridge(&phone_); }
    // Runs before phone_ itself is destroyed, so the installed pointer never refers to a dead
    // bridge.
    ~JniFunTest() override { device::installBridge(nullptr); }
    RecordingDeviceBridge phone_;
};

TEST_F(JniFunTest, EachCallReachesItsJavaMethodWithItsArguments)
{
    using Call = RecordingDeviceBridge::Call;
    // The whole call list is compared at the end, so the order here must match the expected list,
    // and a call made twice would fail too.
    JniFun::WXPay(6, 1001);
    JniFun::AliPay("order=1");
    // A null argument must reach Java as an empty string.
    JniFun::longinWX(nullptr, "");
    JniFun::shareTextWX("hi", 1);
    JniFun::shareImageWX("/w/screenshot_XL.png", 0, 2);
    JniFun::shareUrlWX("http://u", "t", "d", 1, 3);
    JniFun::shareTextXianLiao("x");
    JniFun::showWebView("http://v");
    JniFun::versionUpdate("http://apk", "new", 1, 2);
    JniFun::startWeiXinPay("w");
    JniFun::startHuiPay("h");
    JniFun::startGetlocation();
    JniFun::setClipboard("c");
    // The Java names are not always the C++ ones: longinWX calls LoginWX, and startGetlocation
    // calls startLocation.
    const std::vector<Call> expected = {
        {"WxPay", {"6", "1001"}},
        {"AliPay", {"order=1"}},
        {"LoginWX", {"", ""}},
        {"ShareTextWX", {"hi", "1"}},
        {"ShareImageWX", {"/w/screenshot_XL.png", "0", "2"}},
        {"ShareUrlWX", {"http://u", "t", "d", "1", "3"}},
        {"ShareTextXianLiao", {"x"}},
        {"showWebView", {"http://v"}},
        {"versionUpdate", {"http://apk", "new", "1", "2"}},
        {"startWeiXinPay", {"w"}},
        {"startHuiPay", {"h"}},
        {"startLocation", {}},
        {"setClipboard", {"c"}},
    };
    EXPECT_EQ(phone_.calls, expected);
}

TEST_F(JniFunTest, APhoneWithoutTheMethodGivesTheFailureValue)
{
    struct Case {
        const char* method;
        std::function<std::string()> call;
        std::string answer;   // with the method present
        std::string failure;  // without it
    };
    // Values unlike the failure ones, so an answer cannot be mistaken for a failure: 80 against 0,
    // "3.1" against "android error". The network state is not set here; its 1 is the bridge's own
    // default.
    phone_.distance = 1500.5f;
    phone_.appVersion = "3.1";
    phone_.batteryLevel = 80;
    phone_.batteryState = 2;
    phone_.clipboard = "clip";
    phone_.recordedPath = "/w/record.wav";
    const Case cases[] = {
        {"getTwoPointDistance", [] { return std::to_string(JniFun::GetTwoPointDistance(1, 2, 3, 4)); },
         std::to_string(1500.5f), std::to_string(0.0f)},
        {"getAppVersion", [] { return JniFun::getAppVersion(); }, "3.1", "android error"},
        {"getBatteryLevel", [] { return std::to_string(JniFun::getBatteryPower()); }, "80", "0"},
        {"getBatteryState", [] { return std::to_string(JniFun::getBatteryState()); }, "2", "0"},
        {"getNetWorkState", [] { return std::to_string(JniFun::getNetWorkState()); }, "1", "0"},
        {"getNetWorkStatePing", [] { return std::to_string(JniFun::getNetWorkStatePing("h")); }, "1", "0"},
        {"getClipboard", [] { return JniFun::getClipboard(); }, "clip", ""},
        {"stopSoundRecord", [] { return JniFun::stopSoundRecord(); }, "/w/record.wav", ""},
    };
    for (const Case& c : cases) {
        // Leaves just one method missing at a time; without this, names from earlier rows would
        // pile up in the set.
        phone_.missing.clear();
        EXPECT_EQ(c.call(), c.answer) << c.method;
        phone_.missing.insert(c.method);
        // The same call again, now without its method: numbers fall back to 0 and texts to empty,
        // except the version, which gives an error text.
        EXPECT_EQ(c.call(), c.failure) << c.method;
    }
}

TEST_F(JniFunTest, FailedCallsAreLoggedAsErrorsUnderTheirOwnNames)
{
    engine::ScopedLogCapture log;
    // All five are missing at once, so each call below has to log its own failure, and a count of
    // exactly 1 shows that none logs under another's name.
    phone_.missing = {"LoginWX", "setClipboard", "startLocation", "WxPay", "getTwoPointDistance"};
    JniFun::GetTwoPointDistance(1, 2, 3, 4);
    EXPECT_EQ(log.count({"jni::GetTwoPointDistance error"}), 1u);
    EXPECT_EQ(log.count({"stopLocation"}), 0u) << "the distance is no location stop";
    JniFun::longinWX("", "");
    JniFun::setClipboard("c");
    JniFun::startGetlocation();
    JniFun::WXPay(1, 2);
    // The wording differs from call to call, so each line is matched by its own text.
    EXPECT_EQ(log.count({"JniFun call LoginWX error!"}), 1u);
    EXPECT_EQ(log.count({"JniFun call setClipboard error!"}), 1u);
    EXPECT_EQ(log.count({"jni::startGetlocation error"}), 1u);
    EXPECT_EQ(log.count({"jni::wxPai error"}), 1u);
}

TEST(NativeTest, AnswersReachTheirHandlersAndTheAuthorisationIsNeverLogged)
{
    engine::ScopedLogCapture log;
    QX::Native& native = QX::Native::install();
    // Installing must also register the object as the sink through which the phone's answers
    // arrive.
    ASSERT_EQ(device::nativeSink(), &native);
    std::vector<std::string> seen;
    // A reference to the shared handlers, not a copy, so setting them here takes effect for
    // native.
    auto& h = QX::Native::handlers();
    h.location = [&](const std::string& j) { seen.push_back("location " + j); };
    h.roomId = [&](int r) { seen.push_back("room " + std::to_string(r)); };
    h.payResult = [&](int r) { seen.push_back("pay " + std::to_string(r)); };
    h.accessToken = [&](const std::string& t) { seen.push_back("token " + t); };
    h.failToken = [&](const std::string& t) { seen.push_back("fail " + t); };

    // Four parts joined by colons. The handler must get the text whole, while the two middle parts
    // may not appear in any log line.
    const std::string secretText = "wxappid:SECRET-abc:CODE-xyz:authorization_code";
    native.GetLocationResult("{}");
    native.LogicCallBack(123456);
    native.AliPayResult(9000);
    native.WxPayResult(0);
    native.WxLoginGetAccessToken(secretText);
    native.WxLoginGetFailToken("-2");
    native.WxShareCallback();  // no handler: dropped with a line
    EXPECT_EQ(seen, (std::vector<std::string>{"location {}", "room 123456", "pay 9000", "pay 0",
                                              "token " + secretText, "fail -2"}));
    EXPECT_EQ(log.count({"LogicCallBack :123456"}), 1u);
    // Matches the zero result alone, as a line with :9000 does not contain :0.
    EXPECT_EQ(log.count({"JinCallBack :0"}), 1u);
    EXPECT_EQ(log.count({"WxShareCallback"}), 2u);  // its own line and the drop
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("SECRET-abc"), std::string::npos) << line;
        EXPECT_EQ(line.find("CODE-xyz"), std::string::npos) << line;
    }
    // The handlers refer to the local list seen, so they are cleared before it goes out of scope.
    h = {};
    device::installNativeSink(nullptr);
}

}  // namespace
