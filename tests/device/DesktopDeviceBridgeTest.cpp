#include <gtest/gtest.h>

#include <set>
#include <httplib.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "device/DesktopDeviceBridge.h"
#include "device/LocationFix.h"
#include "device/NativeSink.h"
#include "device/SilentClip.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"
#include "servers/standin/StandinServers.h"
#include "tests/support/TempFolder.h"

namespace {

// Records every native call as one text.
class RecordingSink : public device::NativeSink {
public:
    // Texts in order of arrival, each led by a word naming the callback, so one comparison checks
    // which callbacks came, with what values and in what order.
    std::vector<std::string> seen;
    void GetLocationResult(const std::string& json) override { seen.push_back("location " + json); }
    void WxShareCallback() override { seen.push_back("share"); }
    void LogicCallBack(int room) override { seen.push_back("room " + std::to_string(room)); }
    void AliPayResult(int r) override { seen.push_back("alipay " + std::to_string(r)); }
    void WxPayResult(int r) override { seen.push_back("wxpay " + std::to_string(r)); }
    void WxLoginGetAccessToken(const std::string& t) override { seen.push_back("token " + t); }
    void WxLoginGetFailToken(const std::string& t) override { seen.push_back("fail " + t); }
    void XlshareResult(const std::string& t) override { seen.push_back("xl " + t); }
    void WxPayResp(const std::string& t) override { seen.push_back("wxresp " + t); }
    void HuiPayResp(const std::string& t) override { seen.push_back("huiresp " + t); }
};

// Joins one bridge, one sink and one queue for each test. The sink is installed globally, so a
// second bridge made inside a test reports to it as well.
class BridgeTest : public ::testing::Test {
protected:
    BridgeTest()
    {
        device::installNativeSink(&sink_);
        // Only stores the function. Nothing runs until step(), which lets a test tell an immediate
        // callback from a posted one.
        bridge_.setPoster([this](std::function<void()> fn) { posted_.push_back(std::move(fn)); });
    }
    // Runs before the members are destroyed, so the global pointer is cleared while sink_ still
    // exists.
    ~BridgeTest() override { device::installNativeSink(nullptr); }

    // Runs what the bridge posted, as the next engine step would.
    std::vector<std::string> step()
    {
        // The queue is taken out before it is run: a function that posts again then adds to the
        // emptied posted_ for the following step, instead of growing the vector being looped over.
        auto work = std::move(posted_);
        posted_.clear();
        for (auto& fn : work) fn();
        auto out = std::move(sink_.seen);
        // A moved-from vector has an unspecified content, so it is cleared before the next step
        // records into it.
        sink_.seen.clear();
        return out;
    }

    RecordingSink sink_;
    std::vector<std::function<void()>> posted_;
    device::DesktopDeviceBridge bridge_;
};

TEST_F(BridgeTest, AnswersComeFromTheConfiguration)
{
    auto& c = bridge_.config();
    EXPECT_EQ(bridge_.getNetWorkState(), true);
    EXPECT_EQ(bridge_.getNetWorkStatePing("127.0.0.1"), true);
    c.networkUp = true;
    // The network is up but the ping gets no reply, which shows the ping has a switch of its own.
    c.pingAnswers = false;
    EXPECT_EQ(bridge_.getNetWorkStatePing("127.0.0.1"), false);
    c.networkUp = false;
    EXPECT_EQ(bridge_.getNetWorkState(), false);
    EXPECT_EQ(bridge_.getNetWorkStatePing("127.0.0.1"), false);

    c.batteryLevel = 37;
    c.batteryState = 1;
    EXPECT_EQ(bridge_.getBatteryLevel(), 37);
    EXPECT_EQ(bridge_.getBatteryState(), 1);

    EXPECT_TRUE(bridge_.setClipboard("房间 123456"));
    EXPECT_EQ(bridge_.getClipboard(), "房间 123456");

    const testsupport::TempFolder scratch("bridge");
    const auto writable = scratch.fsPath() / "settings";
    engine::FileUtils::instance().setWritablePath(writable.string());
    // Drops a store left from earlier in the process, so the next instance() is created after the
    // writable path was changed.
    engine::SettingsStore::destroyInstance();
    // No version is stored in the fresh folder yet, so this is the fallback.
    EXPECT_EQ(bridge_.getAppVersion(), "1.0.0");
    engine::SettingsStore::instance().setString("AppVersion", "2.3.4");
    EXPECT_EQ(bridge_.getAppVersion(), "2.3.4");
    // Both singletons go before the scratch folder does, so later tests do not inherit a path into
    // a deleted folder.
    engine::SettingsStore::destroyInstance();
    engine::FileUtils::destroyInstance();

    // An absent answer becomes -1, which lies far outside the tolerance and fails the check below.
    const float d = bridge_.getTwoPointDistance(23.129112f, 113.264385f, 23.129112f, 113.274385f).value_or(-1);
    EXPECT_NEAR(d, 1023.0, 5.0);  // 0.01 degree of longitude at 23 degrees north

    const std::string wav = scratch / "record.wav";
    EXPECT_EQ(bridge_.stopSoundRecord(), "");  // nothing recording
    ASSERT_TRUE(bridge_.startSoundRecord(wav));
    EXPECT_EQ(bridge_.stopSoundRecord(), wav);
    EXPECT_TRUE(device::clipDurationMs(wav).has_value());
    EXPECT_TRUE(step().empty());  // none of these answers later
}

TEST_F(BridgeTest, LaterAnswersArriveOnTheNextStep)
{
    auto& c = bridge_.config();
    // The values differ from each other, so an answer taken from the wrong setting would show. The
    // WeChat result feeds two rows: WxPay reports it as "wxpay -2" and startWeiXinPay as "wxresp
    // -2".
    c.wxPayResult = -2;
    c.aliPayResult = 9000;
    c.launchRoom = 123456;
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> seen;
    };
    // The last row asks for the launch room twice within one step and still expects a single
    // callback.
    const Case cases[] = {
        {"location", [&] { bridge_.startLocation(); }, {"location " + c.locationJson}},
        {"share text", [&] { bridge_.ShareTextWX("t", 0); }, {"share"}},
        {"share image", [&] { bridge_.ShareImageWX("/tmp/s.png", 1, 2); }, {"share"}},
        {"share link", [&] { bridge_.ShareUrlWX("u", "t", "d", 0, 1); }, {"share"}},
        {"xianliao", [&] { bridge_.ShareTextXianLiao("t"); }, {"xl 0"}},
        {"wechat pay", [&] { bridge_.WxPay(6, 1001); }, {"wxpay -2"}},
        {"alipay", [&] { bridge_.AliPay("order"); }, {"alipay 9000"}},
        {"kit wechat pay", [&] { bridge_.startWeiXinPay("o"); }, {"wxresp -2"}},
        {"launch room, once", [&] { bridge_.deliverLaunchRoom(); bridge_.deliverLaunchRoom(); }, {"room 123456"}},
    };
    for (const Case& k : cases) {
        k.call();
        // Checked before step(): a callback from inside the call itself would re-enter the caller
        // before it had returned.
        EXPECT_TRUE(sink_.seen.empty()) << k.name;
        EXPECT_EQ(step(), k.seen) << k.name;
    }
    // With these off the bridge stays silent: no failure callback arrives, so a caller cannot
    // count on hearing back.
    c.shareSucceeds = false;
    c.locationAnswers = false;
    bridge_.ShareTextWX("t", 0);
    bridge_.startLocation();
    EXPECT_TRUE(step().empty());
}

TEST_F(BridgeTest, LocationFixIsTheJsonThePhoneSends)
{
    // The quotes in the address must be escaped to survive the round trip. The coordinates go in
    // as numbers, longitude first, and travel as text with six decimals: 113.5 becomes
    // "113.500000".
    bridge_.config().locationJson = device::makeLocationJson("广州 \"天河\"", 113.5, -23.25);
    bridge_.startLocation();
    const auto seen = step();
    ASSERT_EQ(seen.size(), 1u);
    // Cuts off the word the recording sink put in front, leaving the bare JSON.
    const auto fix = device::parseLocationJson(seen[0].substr(std::string("location ").size()));
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->address, "广州 \"天河\"");
    EXPECT_EQ(fix->longitudeText, "113.500000");
    // -23.25 has an exact binary form and needs no more than two decimals, so the text loses
    // nothing and strict equality holds.
    EXPECT_DOUBLE_EQ(fix->latitude, -23.25);
}

TEST(LocationJson, MalformedFixesAreRefused)
{
    // Beyond broken JSON these cover a missing field, a number where text is required, a longitude
    // past 180, "nan" and trailing characters. "nan" needs its own refusal because comparisons
    // with NaN are false, so a check for "below the minimum or above the maximum" would let it
    // pass.
    const char* bad[] = {
        "",
        "[]",
        R"({"address":"a","longitude":"1"})",
        R"({"address":"a","longitude":1,"latitude":"2"})",
        R"({"address":"a","longitude":"181","latitude":"2"})",
        R"({"address":"a","longitude":"1","latitude":"nan"})",
        R"({"address":"a","longitude":"1x","latitude":"2"})",
        R"({"address":"a","longitude":"1","latitude":"2")",
    };
    for (const char* json : bad) EXPECT_FALSE(device::parseLocationJson(json)) << json;
    // The limits themselves are valid, and an empty address does not spoil a fix.
    EXPECT_TRUE(device::parseLocationJson(R"({"address":"","longitude":"-180","latitude":"90"})"));
}

TEST_F(BridgeTest, EveryAuthorisationIsAFreshCodeTheStandInExchangesOnce)
{
    standin::StandinServers servers;
    standin::StandinConfig cfg;
    cfg.db = ":memory:";
    // Port 0 lets the system pick a free port, so the real number can be read only after start()
    // succeeded.
    cfg.loginPort = 0;
    cfg.webPort = 0;
    const testsupport::TempFolder scratch("bridge-standin");
    cfg.uploadDir = scratch / "uploads";
    std::string error;
    ASSERT_TRUE(servers.start(cfg, error)) << error;
    httplib::Client web("127.0.0.1", servers.webPort());

    bridge_.config().wxAppSecret = "s3";
    std::vector<std::string> codes;
    // An ASSERT in a lambda leaves only the lambda, not the test. The size check on codes further
    // down catches a sign-in that stopped early.
    auto authorise = [&](device::DesktopDeviceBridge& bridge) {
        ASSERT_TRUE(bridge.LoginWX("", ""));
        const auto seen = step();
        ASSERT_EQ(seen.size(), 1u);
        // Six is the length of "token ", the sink's own prefix.
        const std::string text = seen[0].substr(6);
        const std::string head = "wx-desktop:s3:desktop.", tail = ":authorization_code";
        ASSERT_EQ(text.rfind(head, 0), 0u) << text;
        ASSERT_GT(text.size(), head.size() + tail.size());
        ASSERT_EQ(text.substr(text.size() - tail.size()), tail) << text;
        // Steps back eight characters, the length of "desktop.", so the stored code keeps that
        // part and loses only the identifiers in front and the tail behind.
        codes.push_back(text.substr(head.size() - 8, text.size() - tail.size() - head.size() + 8));
    };
    authorise(bridge_);
    authorise(bridge_);
    // A second client process starts its own bridge: its first code is no code seen before.
    device::DesktopDeviceBridge second;
    // Posts into the same queue as the first bridge, so step() inside authorise serves both.
    second.setPoster([this](std::function<void()> fn) { posted_.push_back(std::move(fn)); });
    second.config().wxAppSecret = "s3";
    authorise(second);
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 3u);
    auto exchange = [&](const std::string& code) {
        auto res = web.Get("/sns/oauth2/access_token?appid=wx-desktop&secret=s3&code=" + code +
                           "&grant_type=authorization_code");
        rapidjson::Document doc;
        // Without a response the document stays null, and the callers' IsObject() check fails
        // instead of the test reading a missing body.
        if (res) doc.Parse(res->body.c_str());
        return doc;
    };
    for (const std::string& code : codes) {
        const auto doc = exchange(code);
        ASSERT_TRUE(doc.IsObject()) << code;
        ASSERT_TRUE(doc.HasMember("openid")) << code;
        EXPECT_STREQ(doc["openid"].GetString(), "o6465736b746f70");  // "o" + hex of "desktop"
    }
    // The first code was already spent in the loop, so this second exchange must return an error
    // code and no longer sign anyone in.
    const auto again = exchange(codes[0]);
    ASSERT_TRUE(again.IsObject());
    EXPECT_EQ(again["errcode"].GetInt(), 40163);

    // With no user configured the sign-in still answers on the next step, but through the failure
    // callback.
    bridge_.config().wxUser.clear();
    bridge_.LoginWX("", "");
    EXPECT_EQ(step(), std::vector<std::string>{"fail -2"});
    servers.stop();
}

}  // namespace
