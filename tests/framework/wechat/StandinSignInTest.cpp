// The whole sign-in chain against the stand-in of WeChat's web sign-in on 127.0.0.1, over libcurl.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

#include "device/DeviceBridge.h"
#include "device/ProtectedStore.h"
#include "device/RecordingDeviceBridge.h"
#include "engine/core/Engine.h"
#include "engine/services/CurlTransport.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SettingsStore.h"
#include "framework/web/TWWebReq.h"
#include "framework/wechat/MissionWeiXin.h"
#include "servers/web/WebService.h"
#include "tests/support/MemoryProtectedStore.h"

namespace {

using MemoryStore = testsupport::MemoryProtectedStore;

// Runs three sign-ins in a row against a local web service, with real HTTP between the mission and
// the server. The first exchanges a code, the second relies on the tokens the first left in the
// protected store, and the third offers the used code again. The mission is destroyed before each
// one, so only the store, the sink and the server carry state across, and the order of the three
// cannot be changed.
class Sink : public IWeiXinMissionSink {
public:
    std::vector<std::string> openids;
    int fails = 0;
    void onWxLoginSuccess(WxUserInfo info) override { openids.push_back(info.openid); }
    void onWxLoginFail(std::string) override { ++fails; }
};

TEST(WeiXinStandin, CodeOnceThenTheStoredTokenSignsInAgain)
{
    const auto dir = std::filesystem::temp_directory_path() / ("qx-wx-standin-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    standin::WebConfig cfg;
    cfg.port = 0;
    cfg.dataDir = (dir / "data").string();
    cfg.uploadDir = (dir / "up").string();
    standin::WebService web(cfg);
    // Port 0 in the config lets the system pick a free port; start() returns the real one, which
    // the WeChat host below needs.
    const uint16_t port = web.start();
    ASSERT_NE(port, 0);

    engine::SettingsStore::destroyInstance();
    engine::FileUtils::instance().setWritablePath((dir / "w").string());
    engine::Engine::create(std::make_unique<engine::ManualClock>());
    engine::HttpClient client(std::make_unique<engine::CurlTransport>());
    QX::TWWebReq::destroyInstance();
    QX::TWWebReq::instance()->setHttpClient(&client);
    device::RecordingDeviceBridge phone;
    MemoryStore store;
    device::installBridge(&phone);
    device::installProtectedStore(&store);
    MissionWeiXin::setWeiXinHost("http://127.0.0.1:" + std::to_string(port));

    Sink sink;
    // Gives up after 500 rounds of at most 20 ms of waiting, about 10 seconds, and reports nothing
    // itself: the check after each call has to notice that done() was never reached.
    auto run = [&](auto done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            client.waitForReplies(1, std::chrono::milliseconds(20));
            client.pump();
        }
    };
    const std::string answer = "wxapp:secret:alice.1:authorization_code";

    MissionWeiXin::destroy();
    MissionWeiXin::Instance()->setMissionSink(&sink);
    MissionWeiXin::Instance()->Req_Access_token(answer);
    // Stopping on a failure as well ends the wait early when the sign-in is refused.
    run([&] { return !sink.openids.empty() || sink.fails; });
    ASSERT_EQ(sink.openids, std::vector<std::string>{"o616c696365"});

    // The next start: the stored token passes the check, the phone is not asked.
    MissionWeiXin::destroy();
    MissionWeiXin::Instance()->setMissionSink(&sink);
    MissionWeiXin::Instance()->logonWeiXin();
    // The sink still holds the first openid, so the second success brings the size to 2.
    run([&] { return sink.openids.size() == 2 || sink.fails; });
    EXPECT_EQ(sink.openids.size(), 2u);
    EXPECT_TRUE(phone.callsOf("LoginWX").empty());

    // A code already exchanged is refused by WeChat: a failed sign-in, not a hang.
    MissionWeiXin::destroy();
    MissionWeiXin::Instance()->setMissionSink(&sink);
    MissionWeiXin::Instance()->Req_Access_token(answer);
    run([&] { return sink.fails > 0; });
    EXPECT_EQ(sink.fails, 1);

    // The globals point at the client, phone and store, which are locals of this test, so they are
    // let go before those go out of scope.
    MissionWeiXin::destroy();
    QX::TWWebReq::destroyInstance();
    device::installBridge(nullptr);
    device::installProtectedStore(nullptr);
    engine::SettingsStore::destroyInstance();
    engine::Engine::destroy();
    engine::FileUtils::destroyInstance();
    std::filesystem::remove_all(dir);
}

}  // namespace
