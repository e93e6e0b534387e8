// The WeChat sign-in chain on canned replies, the phone calls of shares and payments, the sinks, and
// the in-game location throttle on the manual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "device/DeviceBridge.h"
#include "device/ProtectedStore.h"
#include "device/RecordingDeviceBridge.h"
#include "engine/core/Engine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "framework/web/TWWebReq.h"
#include "framework/wechat/MissionGaode.h"
#include "framework/wechat/MissionWeiXin.h"
#include "tests/framework/web/FakeTransport.h"
#include "tests/support/MemoryProtectedStore.h"
#include "tests/support/WaitUntil.h"

namespace {

// Drives the mission singletons through a scripted transport, a recording phone bridge and an
// in-memory protected store, then compares the requests, phone calls and sink calls that come out.
// The fixture wires these fakes into the process-wide instances, and a test scripts replies by URL
// before it starts a sign-in. Replies run only when the test pumps the client, so a test decides
// when the chain advances. Table tests reuse one fixture, so each round destroys the mission,
// clears what the fakes recorded and attaches the sink again.
const std::string kHost = "http://wx.test";
const std::string kToken = "TOKEN-a1b2c3", kRefresh = "REFRESH-d4e5", kOpenid = "o616c696365",
                  kUnionid = "UNION-77", kSecret = "SECRET-f00d", kCode = "alice.1";

using MemoryStore = testsupport::MemoryProtectedStore;

// One object can serve as both the sign-in sink and the pay sink. It keeps every call in order, so
// a test can tell one report from a repeated one.
class RecordingSink : public IWeiXinMissionSink {
public:
    std::vector<WxUserInfo> success;
    std::vector<std::string> fail;
    std::vector<int> pay;
    void onWxLoginSuccess(WxUserInfo info) override { success.push_back(info); }
    void onWxLoginFail(std::string text) override { fail.push_back(text); }
    void onWxPay(int result) override { pay.push_back(result); }
};

// Goes through the same pushValue as the web layer, so escaping is not written out a second time
// here. The order of the pairs counts, because the tests compare whole URLs as strings.
std::string url(const std::string& path, std::initializer_list<std::pair<const char*, std::string>> q)
{
    std::string u = kHost + path;
    for (auto& [k, v] : q) QX::TWWebReq::pushValue(u, k, v);
    return u;
}
// Built during static initialization, which runs from top to bottom within a file: kHost and the
// values above must stay above these URLs.
const std::string kExchange = url("/sns/oauth2/access_token?", {{"appid", "wxapp"}, {"secret", kSecret},
                                                               {"code", kCode}, {"grant_type", "authorization_code"}});
const std::string kCheck = url("/sns/auth?", {{"access_token", kToken}, {"openid", kOpenid}});
const std::string kRefreshUrl =
    url("/sns/oauth2/refresh_token?", {{"appid", "wxapp"}, {"grant_type", "refresh_token"}, {"refresh_token", kRefresh}});
const std::string kUserInfo = url("/sns/userinfo?", {{"access_token", kToken}, {"openid", kOpenid}, {"lang", "zh_CN"}});
// Answers both the code exchange and the refresh. It hands back the same access token and openid,
// so the profile request after a refresh is still exactly kUserInfo.
const std::string kTokens = R"({"access_token":")" + kToken + R"(","expires_in":7200,"refresh_token":")" + kRefresh +
                            R"(","openid":")" + kOpenid + R"(","scope":"snsapi_userinfo","unionid":")" + kUnionid + R"("})";
// The argument is a raw JSON member with its trailing comma, such as "sex":2, and an empty string
// leaves the member out while the text stays valid JSON.
std::string profile(const std::string& sexMember)
{
    return R"({"openid":")" + kOpenid + R"(","nickname":"Alice",)" + sexMember + R"("province":"Hubei","city":"Wuhan",)"
           R"("country":"CN","headimgurl":"http://h/a.png","unionid":")" + kUnionid + R"("})";
}

class WeiXinTest : public ::testing::Test {
protected:
    WeiXinTest()
        : shared_(std::make_shared<qxtest::FakeTransport::Shared>()),
          client_(std::make_unique<qxtest::FakeTransport>(shared_))
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("qx-wechat-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The singletons outlive a single test, so each is dropped before it is set up again;
        // otherwise settings or missions from the test before would show through.
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::instance().setWritablePath(dir_.string());
        engine::Engine::create(std::make_unique<engine::ManualClock>());
        QX::TWWebReq::destroyInstance();
        QX::TWWebReq::instance()->setHttpClient(&client_);
        device::installBridge(&phone_);
        device::installProtectedStore(&store_);
        MissionWeiXin::destroy();
        MissionGaode::destroy();
        // The trailing slash is deliberate: the expected URLs hold a single slash after the host,
        // so the mission has to join host and path without doubling it.
        MissionWeiXin::setWeiXinHost(kHost + "/");
        wx()->setMissionSink(&sink_);
    }
    ~WeiXinTest() override
    {
        // The missions go first, while the bridge, the store and the sink they work with still
        // exist. The globals hold plain pointers to members of this fixture, so they must be
        // cleared here, before those members are destroyed.
        MissionWeiXin::destroy();
        MissionGaode::destroy();
        QX::TWWebReq::destroyInstance();
        device::installBridge(nullptr);
        device::installProtectedStore(nullptr);
        engine::SettingsStore::destroyInstance();
        engine::Engine::destroy();
        engine::FileUtils::destroyInstance();
        std::filesystem::remove_all(dir_);
    }
    // Asks for the instance on every call. A pointer kept across MissionWeiXin::destroy() would
    // dangle.
    static MissionWeiXin* wx() { return MissionWeiXin::Instance(); }
    // Runs every reply that arrives until done() holds, the chain has made `requests` requests in
    // all and each one's reply has been run (the worker thread answers: waited for, up to a deadline).
    template <typename Done>
    bool runChainUntil(Done done, std::size_t requests)
    {
        // Counts only the replies run in this call, while startedRequests() covers everything
        // since the last clear. Each call therefore needs a request list whose earlier replies
        // have not been run elsewhere.
        std::size_t delivered = 0;
        return testsupport::waitUntil(
            [&] {
                const std::size_t started = shared_->startedRequests().size();
                // done() alone would stop too early. In a first sign-in the sink can be filled
                // after 2 of 3 replies, with the second profile reply still out; 2 delivered
                // against 3 started keeps the loop going, so no reply spills into the next case.
                return done() && started >= requests && delivered >= started && client_.repliesWaiting() == 0;
            },
            [&] {
                // The short wait returns even when nothing arrives, so the deadline is checked
                // again.
                client_.waitForReplies(1, std::chrono::milliseconds(5));
                delivered += client_.pump();
            });
    }
    std::vector<std::string> urls()
    {
        std::vector<std::string> u;
        for (auto& r : shared_->startedRequests()) u.push_back(r.url);
        return u;
    }

    std::filesystem::path dir_;
    // Shared with the transport inside client_, which lets the test script replies and read
    // requests after the transport has been handed over.
    std::shared_ptr<qxtest::FakeTransport::Shared> shared_;
    engine::HttpClient client_;
    device::RecordingDeviceBridge phone_;
    MemoryStore store_;
    RecordingSink sink_;
};

TEST_F(WeiXinTest, FirstSignInExchangesTheCodeOnceAndKeepsNoSecretInTheLog)
{
    engine::ScopedLogCapture log;
    shared_->answer(kExchange, {true, 200, kTokens});
    // One scripted reply serves both profile requests.
    shared_->answer(kUserInfo, {true, 200, profile(R"("sex":2,)")});

    wx()->logonWeiXin();
    ASSERT_EQ(phone_.callsOf("LoginWX").size(), 1u);
    // Four parts joined by colons: app id, secret, code and grant type, the same values that
    // kExchange carries.
    const std::string answer = "wxapp:" + kSecret + ":" + kCode + ":authorization_code";
    wx()->Req_Access_token(answer);
    wx()->Req_Access_token(answer);  // the phone repeats itself: WeChat would refuse the code
    // Three requests: one exchange and two profiles. A second exchange for the repeated answer
    // would show up in the URL list below.
    ASSERT_TRUE(runChainUntil([&] { return !sink_.success.empty(); }, 3));

    EXPECT_EQ(urls(), (std::vector<std::string>{kExchange, kUserInfo, kUserInfo}));
    ASSERT_EQ(sink_.success.size(), 1u);
    EXPECT_EQ(sink_.success[0].openid, kOpenid);
    EXPECT_EQ(sink_.success[0].sex, 0);
    EXPECT_EQ(sink_.success[0].headimgurl, "http://h/a.png");
    EXPECT_EQ(store_.table["access_token"], kToken);
    EXPECT_EQ(store_.table["refresh_token"], kRefresh);
    EXPECT_EQ(store_.table["appSecret"], kSecret);
    // The openid is the account's password: with the unionid, only in the protected store.
    EXPECT_EQ(store_.table["openid"], kOpenid);
    EXPECT_EQ(store_.table["unionid"], kUnionid);
    for (const char* key : {"openid", "unionid", "access_token"})
        EXPECT_FALSE(engine::SettingsStore::instance().has(key)) << key;
    // The reply is kept word for word, not rebuilt from the parsed fields.
    EXPECT_EQ(wx()->lastUserInfoText(), profile(R"("sex":2,)"));
    for (const std::string& line : log.lines())
        for (const std::string& s : {kToken, kRefresh, kOpenid, kUnionid, kSecret, kCode})
            EXPECT_EQ(line.find(s), std::string::npos) << line;
}

TEST_F(WeiXinTest, StoredTokensTakeTheCheckAndRefreshRoads)
{
    // The urls list is both the expected order of requests and, by its size, the number of replies
    // to wait for.
    struct Case {
        const char* name;
        std::string openid;
        std::optional<std::string> check, refresh;  // replies; none: not asked
        std::vector<std::string> urls;
        std::size_t phoneAsked, success;
    };
    const std::string ok = R"({"errcode":0,"errmsg":"ok"})", bad = R"({"errcode":40001})";
    const Case cases[] = {
        {"empty openid asks the phone", "", std::nullopt, std::nullopt, {}, 1, 0},
        {"live token", kOpenid, ok, std::nullopt, {kCheck, kUserInfo, kUserInfo}, 0, 1},
        {"dead token, refreshed", kOpenid, bad, kTokens, {kCheck, kRefreshUrl, kUserInfo, kUserInfo}, 0, 1},
        {"refresh refused asks the phone", kOpenid, bad, R"({"errcode":40030})", {kCheck, kRefreshUrl}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock is a temporary that lives until the semicolon, so both clears run under it and
        // it is released before the replies are scripted.
        std::lock_guard(shared_->m), shared_->started.clear(), shared_->replies.clear();
        phone_.clear();
        sink_.success.clear();
        MissionWeiXin::destroy();
        wx()->setMissionSink(&sink_);
        // Replacing the whole table also drops the openid that the previous case moved in, so each
        // case goes through the move again.
        store_.table = {{"access_token", kToken}, {"refresh_token", kRefresh}, {"appid", "wxapp"}};
        // Left in the plain settings by an older run: moved into the protected store on first use.
        engine::SettingsStore::instance().setString("openid", c.openid);
        if (c.check) shared_->answer(kCheck, {true, 200, *c.check});
        if (c.refresh) shared_->answer(kRefreshUrl, {true, 200, *c.refresh});
        shared_->answer(kUserInfo, {true, 200, profile("")});
        wx()->logonWeiXin();
        // With no successes expected the first half holds at once, and the phone calls and the
        // request count do the waiting.
        ASSERT_TRUE(runChainUntil(
            [&] { return sink_.success.size() >= c.success && phone_.callsOf("LoginWX").size() >= c.phoneAsked; },
            c.urls.size()));
        EXPECT_EQ(urls(), c.urls);
        EXPECT_FALSE(engine::SettingsStore::instance().has("openid"));
        EXPECT_EQ(phone_.callsOf("LoginWX").size(), c.phoneAsked);
        EXPECT_EQ(sink_.success.size(), c.success);
    }
}

// An answer that does not split into four parts fails before any request is made. A refused
// profile is reported once although both profile requests are refused.
TEST_F(WeiXinTest, FailuresReachTheSignInSinkWithTheEmptyText)
{
    struct Case {
        const char* name;
        std::string answer;
        std::optional<std::string> exchange, userInfo;
        std::vector<std::string> fail;
        std::size_t requests;
    };
    const std::string answer = "wxapp:" + kSecret + ":" + kCode + ":authorization_code";
    const Case cases[] = {
        {"three parts", "a:b:c", std::nullopt, std::nullopt, {""}, 0},
        {"five parts", "a:b:c:d:e", std::nullopt, std::nullopt, {""}, 0},
        {"code refused", answer, R"({"errcode":40163})", std::nullopt, {""}, 1},
        {"profile refused", answer, kTokens, R"({"errcode":40003})", {""}, 3},
        {"transfer failed: nothing reported", answer, std::nullopt, std::nullopt, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::lock_guard(shared_->m), shared_->started.clear(), shared_->replies.clear();
        sink_.fail.clear();
        MissionWeiXin::destroy();
        wx()->setMissionSink(&sink_);
        shared_->answer(kExchange, c.exchange ? qxtest::FakeReply{true, 200, *c.exchange} : qxtest::FakeReply{false});
        if (c.userInfo) shared_->answer(kUserInfo, {true, 200, *c.userInfo});
        wx()->Req_Access_token(c.answer);
        // For the failed transfer 0 >= 0 holds from the start, so only the request count of 1
        // makes the loop wait until the failed reply has been run.
        ASSERT_TRUE(runChainUntil([&] { return sink_.fail.size() >= c.fail.size(); }, c.requests));
        EXPECT_EQ(shared_->startedRequests().size(), c.requests);
        EXPECT_EQ(sink_.fail, c.fail);
        EXPECT_TRUE(sink_.success.empty());
    }
}

TEST_F(WeiXinTest, UserInformationGender)
{
    // Only 2 gives gender 0; the values 0 and 1 and a missing member all give 1.
    const std::pair<std::string, int> cases[] = {{R"("sex":0,)", 1}, {R"("sex":1,)", 1}, {R"("sex":2,)", 0}, {"", 1}};
    for (const auto& [member, gender] : cases) {
        SCOPED_TRACE(member);
        std::lock_guard(shared_->m), shared_->started.clear(), shared_->replies.clear();
        sink_.success.clear();
        MissionWeiXin::destroy();
        wx()->setMissionSink(&sink_);
        store_.table = {{"access_token", kToken}};
        engine::SettingsStore::instance().setString("openid", kOpenid);
        shared_->answer(kCheck, {true, 200, R"({"errcode":0})"});
        shared_->answer(kUserInfo, {true, 200, profile(member)});
        wx()->logonWeiXin();
        ASSERT_TRUE(runChainUntil([&] { return !sink_.success.empty(); }, 3));
        ASSERT_EQ(sink_.success.size(), 1u);
        EXPECT_EQ(sink_.success[0].sex, gender);
    }
}

// Sign-in restarts tear the mission down while WeChat still answers: the late replies reach nobody.
TEST_F(WeiXinTest, RepliesAfterTheMissionIsGoneFindNoCallback)
{
    store_.table = {{"access_token", kToken}};
    engine::SettingsStore::instance().setString("openid", kOpenid);
    shared_->answer(kCheck, {true, 200, R"({"errcode":0})"});
    shared_->answer(kUserInfo, {true, 200, profile("")});
    wx()->logonWeiXin();
    // The reply is queued but not yet run, so the test picks the exact moment at which the chain
    // moves on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return client_.repliesWaiting() == 1; }));
    client_.pump();  // the check passes: the profile is asked for, twice
    MissionWeiXin::destroy();
    // Both profile replies must be queued before the pump, or one could arrive too late to be
    // tried against the destroyed mission.
    ASSERT_TRUE(testsupport::waitUntil([&] { return client_.repliesWaiting() == 2; }));
    client_.pump();  // with a callback left on the gone mission, the sanitizer stops here
    EXPECT_TRUE(sink_.success.empty());
}

TEST_F(WeiXinTest, SharesAndPaymentsGoToThePhoneAndResultsToTheirSinks)
{
    wx()->shareScreenWeiXin("/w/screenshot.png", 1);
    wx()->shareScreenWeiXin("/w/screenshot_XL.png", 0);
    wx()->captureScreen(false, "/w/x.png", 0, 0);
    wx()->WXPay(600, 42);
    wx()->AliPay("order=1");
    // Comparing the whole list also shows that captureScreen added no share of its own. The third
    // argument is not the caller's: it is 0 for screenshot.png and 2 for screenshot_XL.png.
    EXPECT_EQ(phone_.callsOf("ShareImageWX"),
              (std::vector<device::RecordingDeviceBridge::Call>{{"ShareImageWX", {"/w/screenshot.png", "1", "0"}},
                                                                 {"ShareImageWX", {"/w/screenshot_XL.png", "0", "2"}}}));
    EXPECT_EQ(phone_.callsOf("WxPay").at(0).args, (std::vector<std::string>{"600", "42"}));
    EXPECT_EQ(phone_.callsOf("AliPay").at(0).args, (std::vector<std::string>{"order=1"}));

    wx()->WXPayCallBack(0);  // no pay sink: dropped
    // Payments have a sink of their own; the sign-in sink set by the fixture does not receive
    // them.
    wx()->setPayMissionSink(&sink_);
    wx()->WXPayCallBack(-2);
    EXPECT_EQ(sink_.pay, (std::vector<int>{-2}));

    wx()->restWeiXin();
    EXPECT_EQ(store_.table["access_token"], "");
    EXPECT_EQ(store_.table["refresh_token"], "");
}

TEST_F(WeiXinTest, InGameLocationAtMostOnceIn301Seconds)
{
    struct Case {
        double gap;
        std::size_t fixes;
    };
    // The limit lies between the first two rows: a second request after 300 seconds is held back,
    // one after 301 goes through.
    const Case cases[] = {{300, 1}, {301, 2}, {0, 1}, {1000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        // A new instance has no earlier fix to count from, so the first request of each case goes
        // through although the clock runs on from case to case.
        MissionGaode::destroy();
        phone_.clear();
        MissionGaode::Instance()->startGetInGamelocation();
        engine::Engine::instance()->step(c.gap);
        MissionGaode::Instance()->startGetInGamelocation();
        EXPECT_EQ(phone_.callsOf("startLocation").size(), c.fixes);
    }
    // The hall's own fix is never held back.
    MissionGaode::Instance()->startGetlocation();
    // Two fixes from the last case, whose gap was 1000, plus this one, asked for with no time
    // passed since.
    EXPECT_EQ(phone_.callsOf("startLocation").size(), 3u);
}

}  // namespace
