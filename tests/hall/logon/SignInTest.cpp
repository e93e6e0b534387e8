// The client booted headless against the stand-in servers in-process: sign-in through to the hall,
// the refusal rules, the list throttle and the version check.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "Main/AppDelegate.h"
#include "Main/QXLoadingView.h"
#include "Main/QXScenceManager.h"
#include "device/ProtectedStore.h"
#include "engine/core/Engine.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "framework/account/UserInfo.h"
#include "framework/log/FileLogger.h"
#include "framework/missions/LoginServerSetting.h"
#include "framework/web/WebSettings.h"
#include "framework/wechat/MissionWeiXin.h"
#include "hall/GuestIdentity.h"
#include "hall/QXHomeScence.h"
#include "hall/QXLogonScence.h"
#include "hall/QXUpdateVersions.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/server/CServerListData.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/ScriptData.h"
#include "servers/standin/StandinServers.h"
#include "tests/support/MisbehavingPeer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "framework/game/GameManagerBase.h"
#include "framework/screen/NoticeMsg.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXTopUpScence.h"
#include "engine/ui/EditBox.h"
#include "kit/server/CCallMission.h"
#include "kit/server/LoginServerAddress.h"
#include "tests/support/WaitUntil.h"

namespace {

constexpr uint16_t kKind = 360;

// Runs one client against servers started for the test, with a temporary folder of its own. SetUp
// starts the servers before booting the client, and TearDown takes them down in the opposite
// order. A test may call shutdown() and boot() itself to play a second run of the application: the
// servers and the folder stay, while the client's singletons are built anew.
class SignIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::StandinConfig cfg;
        cfg.host = host_;
        cfg.db = ":memory:";
        // Port 0 lets the system pick a free port, so runs side by side don't collide. The real
        // numbers are known only after start(), which is why the client is pointed at the servers
        // below it.
        cfg.loginPort = 0;
        cfg.webPort = 0;
        standin::GameConfig mj;
        mj.kindId = kKind;
        mj.serverId = 5;
        cfg.games.push_back(mj);
        std::string error;
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
        // Nothing listens there: a request that does not read the host setting goes nowhere.
        if (hostFromSettings_) missions::SetLoginServer("127.0.0.1", 1);
        else missions::SetLoginServer(host_, servers_.loginPort());
        QX::WebSettings::setBaseUrl("http://" + host_ + ":" + std::to_string(servers_.webPort()));
        // mkdtemp replaces the X's in place, so it needs a writable buffer and tmpl holds the real
        // name afterwards. The slash added to writable_ matters, because file names are simply
        // appended to it.
        std::string tmpl = (std::filesystem::temp_directory_path() / "qx-signin-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        writable_ = tmpl + "/";
        QXScenceManager::setExitHandler([](int) {});
        // The clock reads clock_ through this fixture, so it stands still until a test moves it.
        // TearDown must take it out again, or the static clock would point into a destroyed
        // fixture.
        QXLogonScence::setClock([this] { return clock_; });
        boot();
    }
    void TearDown() override
    {
        shutdown();
        QXLogonScence::setClock({});
        QXScenceManager::setExitHandler({});
        servers_.stop();
        // The settings store outlives the client's runs, so a host and port left here by one test
        // would still be there when the next one launches.
        engine::SettingsStore::instance().remove(engine::Runtime::kLoginHostKey);
        engine::SettingsStore::instance().remove(engine::Runtime::kLoginPortKey);
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
    }
    // One run of the client over the same writable folder (so over the same protected storage).
    void boot()
    {
        // Both files lie in the writable folder, so a second boot() in the same test reads what
        // the first run stored. The installed pointer doesn't own the store; protected_ does and
        // must outlive its use.
        protected_ = std::make_unique<device::FileProtectedStore>(writable_ + "protected.dat", writable_ + "protected.key");
        device::installProtectedStore(protected_.get());
        engine::SceneLookups::resetMisses();
        engine::RuntimeConfig cfg;
        cfg.resourceRoot = "resources";
        cfg.writablePath = writable_;
        cfg.manualClock = true;
        // The address goes through the runtime configuration only in this mode. Otherwise SetUp
        // has already given the mission layer the servers' address directly.
        if (hostFromSettings_) {
            cfg.loginHost = host_;
            cfg.loginPort = servers_.loginPort();
        }
        runtime_ = std::make_unique<engine::Runtime>(cfg);
        delegate_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(runtime_->launch(*delegate_));
        step();
        logon_ = QXLogonScence::Instance();
    }
    // The runtime and the delegate go first, then the singletons. The protected store is
    // uninstalled before it is freed, so no installed pointer is left dangling. The singletons
    // must be destroyed, or the next boot() would meet the user, the server list and the missions
    // of the run before.
    void shutdown()
    {
        runtime_.reset();
        delegate_.reset();
        QX::FileLogger::destroyInstance();
        ScriptData::destroy();
        WidgetManager::destroy();
        SoundFun::destroy();
        MissionWeiXin::destroy();
        UserInfo::destroy();
        CServerListData::destroy();
        CGlobalUserInfo::destroy();
        engine::SceneReader::destroyInstance();
        device::installProtectedStore(nullptr);
        protected_.reset();
    }
    // One frame is 0.02 s of engine time but takes only a short sleep of real time. The sleep lets
    // the servers and sockets work between frames; engine timers therefore run much faster than
    // the wall clock.
    void step(double dt = 0.02)
    {
        runtime_->engine().step(dt);
        usleep(300);
    }
    // Steps the client while waiting for the condition. The deadline is handed to waitUntil and is
    // separate from the engine time the steps add up to, so tests that check a duration read the
    // engine's clock themselves.
    template <typename P>
    bool pump(P done, std::chrono::milliseconds deadline = testsupport::kDeadline)
    {
        return testsupport::waitUntil(done, [&] { step(); }, deadline);
    }
    // Counts engine seconds, not real ones: wait(1) is about 50 steps of 0.02. Use it to let a
    // timer pass or to show that nothing happens, and pump() where an outcome is expected.
    void wait(double s)
    {
        for (double t = 0; t < s; t += 0.02) step();
    }
    // A missing manager or loading view counts as not shown, so this can be asked at any point of
    // a run.
    bool loadingShown() const
    {
        auto* m = QXScenceManager::Instance();
        return m && m->loadingView() && m->loadingView()->isVisible();
    }
    // Being on the home screen is not enough. The server list must have arrived, the
    // unfinished-game question must be answered and the loading view gone, so that a test going on
    // from here doesn't start in the middle of the sign-in's own requests. hasInstance() is asked
    // first, so the home screen is touched only if it exists.
    bool inHall()
    {
        return QXHomeScence::hasInstance() && QXHomeScence::Instance()->isVisible() && !logon_->isVisible() &&
               !CServerListData::Instance()->servers().empty() && !logon_->checkingInGame() && !loadingShown();
    }
    // Everything the client's log files hold so far.
    std::string logged()
    {
        // Lines still in the logger's buffer would be missing from the files, and a search for a
        // leaked secret would then pass wrongly.
        QX::FileLogger::instance().flush();
        std::string all;
        std::error_code ec;
        // With the error code a missing log folder gives an empty range instead of an exception,
        // and the result is an empty string. A test that looks for the absence of a text should
        // therefore also know that the log has content.
        for (auto& f : std::filesystem::recursive_directory_iterator(writable_ + "QXLog", ec)) {
            if (!f.is_regular_file()) continue;
            std::ifstream in(f.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
    // The lookup runs on the servers' loop, which owns the work on their store, and runSync
    // returns once it is done, so the captured local is filled. An unknown name gives nullopt, and
    // the value is a snapshot that later changes on the server don't touch.
    std::optional<standin::Account> account(const std::string& name)
    {
        std::optional<standin::Account> a;
        servers_.loop().runSync([&] { a = servers_.store().accountByName(name); });
        return a;
    }

    // Where the stand-ins listen; with hostFromSettings_ the client learns it only from its settings,
    // as the desktop host's --login-host and --login-port give it.
    std::string host_ = "127.0.0.1";
    // Must be set in a constructor, as SetUp reads it, together with host_, before the client
    // boots.
    bool hostFromSettings_ = false;
    standin::StandinServers servers_;
    std::string writable_;
    std::unique_ptr<device::FileProtectedStore> protected_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<AppDelegate> delegate_;
    // Not owned, and taken afresh by each boot(); a copy kept across a restart is stale.
    QXLogonScence* logon_ = nullptr;
    int64_t clock_ = 1000;
};

// Follows the guest's name and secret from the protected store to the server's account and back.
// The servers keep running over the restart, so the second logon must find the stored identity and
// enter the account already registered. Had the client drawn a new identity, the user id would
// differ.
TEST_F(SignIn, AGuestReachesTheHallWithTheServerListAndKeepsItsAccountAfterARestart)
{
    ASSERT_TRUE(logon_->isVisible());
    ASSERT_TRUE(pump([] { return !QXUpdateVersions::Instance()->version().empty(); })) << "the version reply";
    EXPECT_FALSE(QXUpdateVersions::Instance()->isVisible()) << "the announced version is the application's";

    logon_->Button_GuestLogon();
    // Unknown account -> registration 1.5 s after the refusal -> 100, 102 -> list -> 305.
    ASSERT_TRUE(pump([&] { return inHall(); }));
    EXPECT_TRUE(logon_->signedInAsGuest());
    const auto servers = CServerListData::Instance()->servers();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0]->wKindID, kKind);
    EXPECT_EQ(UserInfo::Instance()->getPrivateInGameServerID(), 0);

    auto guest = protected_->get(hall::GuestIdentityStore::kNameKey);
    auto secret = protected_->get(hall::GuestIdentityStore::kSecretKey);
    ASSERT_TRUE(guest && secret);
    auto made = account("WeiXin" + *guest);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->userId, UserInfo::Instance()->getUserID());
    EXPECT_EQ(protected_->get("Password").value_or(""), *secret);
    EXPECT_EQ(protected_->get("Accounts").value_or(""), "WeiXin" + *guest);
    EXPECT_FALSE(engine::SettingsStore::instance().has("Password")) << "never in the plain store";
    const std::string log = logged();
    // An empty log would make the search for the secret below pass without proving anything.
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log.find(*secret), std::string::npos) << "the guest password reached the log";

    shutdown();
    boot();
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    EXPECT_EQ(UserInfo::Instance()->getUserID(), made->userId) << "the same account, not a new guest";
    EXPECT_EQ(protected_->get(hall::GuestIdentityStore::kNameKey).value_or(""), *guest);
}

// Signs in two users in one run of the client, so whatever the first leaves in memory could leak
// into the second's registration. The WeChat part enters at the success callback with a made-up
// profile, which skips the web requests.
TEST_F(SignIn, AGuestAfterAWeChatUserCarriesNoneOfItsProfile)
{
    WxUserInfo wx;
    wx.openid = "oWx_test_user_1";
    wx.nickname = "wechat_nick";
    wx.sex = 1;
    wx.headimgurl = "http://127.0.0.1/head/wx.png";
    wx.unionid = "union_wx_1";
    logon_->onWxLoginSuccess(wx);
    ASSERT_TRUE(pump([&] { return inHall(); }));
    auto first = account("WeiXinoWx_test_user_1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->unionId, "union_wx_1");
    EXPECT_EQ(logged().find(wx.openid), std::string::npos) << "the openid reached the log";

    QXScenceManager::Instance()->InLogonScence();
    logon_->Button_GuestLogon();
    // The user id is part of the condition so that state left from the WeChat session can't
    // satisfy it.
    ASSERT_TRUE(pump([&] { return inHall() && logon_->signedInAsGuest() && UserInfo::Instance()->getUserID() != first->userId; }));
    EXPECT_TRUE(logon_->profile().unionid.empty());
    // The guest's profile change goes out after the logon; this gives it time to arrive, so the
    // checks below also see what it wrote to the account.
    wait(1);
    auto guest = account("WeiXin" + protected_->get(hall::GuestIdentityStore::kNameKey).value_or("?"));
    ASSERT_TRUE(guest);
    EXPECT_TRUE(guest->unionId.empty());
    EXPECT_NE(guest->headUrl, wx.headimgurl);
    EXPECT_NE(guest->nickname, wx.nickname);
}

// Calls the failure handler directly with each pair of code and text. The guest is signed in
// first, so its account exists and the one registration that does start is refused, which ends the
// chain.
TEST_F(SignIn, OnlyARefusalWithTextAndCodeOneOrThreeRegisters)
{
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    struct Case {
        unsigned code;
        const char* text;
        bool registers;
    };
    // The registering case comes last: its own answer (account exists, 4) registers nothing more.
    const Case cases[] = {{1, "", false}, {3, "", false}, {2, "bad", false}, {4, "bad", false}, {3, "bad", true}};
    for (const Case& c : cases) {
        // If the mission were already registering, the checks below would say nothing about this
        // case.
        ASSERT_NE(logon_->loginMission().mode(), CGPLoginMission::kRegister);
        logon_->onGPLoginFailure(c.code, c.text);
        EXPECT_FALSE(logon_->loginSuccess());
        // The registration is due 1.5 s after the refusal. The first wait stops at 1.4 s, where it
        // must not have started, and the second goes on to 1.7 s, where the outcome is settled.
        wait(1.4);
        EXPECT_NE(logon_->loginMission().mode(), CGPLoginMission::kRegister) << "not before 1.5 s";
        wait(0.3);
        EXPECT_EQ(logon_->loginMission().mode() == CGPLoginMission::kRegister, c.registers)
            << "code " << c.code << " text '" << c.text << "'";
    }
}

// The loading view serves as the sign that a request went out, and clock_ stands in for the
// passing of time, so no case has to wait a minute.
TEST_F(SignIn, TheServerListIsAskedAtMostOnceIn61SecondsUnlessForced)
{
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    const int64_t start = logon_->lastListTime();
    struct Case {
        int64_t at;
        bool force;
        bool sends;
        int64_t lastAfter;
    };
    // A forced request goes out at +60 but leaves the recorded time at start, so the plain one at
    // +61 is still allowed. That one moves the time, and at +100 only 39 seconds have passed
    // since, so nothing is sent.
    const Case cases[] = {{start + 10, false, false, start},
                          {start + 60, false, false, start},
                          {start + 60, true, true, start},
                          {start + 61, false, true, start + 61},
                          {start + 100, false, false, start + 61}};
    for (const Case& c : cases) {
        clock_ = c.at;
        ASSERT_FALSE(loadingShown());
        logon_->getServerRoomList(c.force);
        EXPECT_EQ(loadingShown(), c.sends) << "at +" << c.at - start;
        EXPECT_EQ(logon_->lastListTime(), c.lastAfter);
        // Lets the reply come in before the next case, whose check needs the loading view gone.
        ASSERT_TRUE(pump([&] { return !loadingShown() && !logon_->checkingInGame(); }));
    }
}

// Feeds replies straight into the handler, without the web. A difference in the version shows the
// panel, whichever is higher: "V1.2" against the stored "V1.2.0" counts as one. Status "0" then
// leaves a close button and puts the update button at 154; with "1" or an empty status there is no
// close button and it stands at 0. A reply that can't be used shows nothing but is still reported.
TEST_F(SignIn, TheVersionReplyDecidesThePanelAndItsButtons)
{
    engine::SettingsStore::instance().setString("AppVersion", "V1.2.0");
    auto* check = QXUpdateVersions::Instance();
    struct Case {
        const char* json;
        bool shown;
        bool closeShown;
        float updateX;
    };
    const Case cases[] = {
        {R"({"version":"X1.2.0","status":"1"})", false, false, 0},  // the first characters are not compared
        {R"({"version":"V1.2","status":"0"})", true, true, 154},   // optional
        {R"({"version":"V1.3.0","status":"1"})", true, false, 0},   // forced
        {R"({"version":"V1.3.0","status":""})", true, false, 0},    // forced
        {R"({"version":7,"status":"0"})", false, false, 0},         // wrong type reads as absent
        {R"([1,2])", false, false, 0},                             // not an object
    };
    for (const Case& c : cases) {
        check->hideAll();
        int calls = 0;
        // Starts as the opposite of what is expected, so a callback that never runs can't pass for
        // a right answer.
        bool reported = !c.shown;
        check->SetFunctionIsUpdate([&](bool shown) {
            ++calls;
            reported = shown;
        });
        rapidjson::Document d;
        d.Parse(c.json);
        check->onVersionReply(&d);
        EXPECT_EQ(check->isVisible(), c.shown) << c.json;
        EXPECT_EQ(calls, 1) << c.json;
        EXPECT_EQ(reported, c.shown) << c.json;
        if (!c.shown) continue;
        EXPECT_EQ(check->closeButton()->isVisible(), c.closeShown) << c.json;
        EXPECT_FLOAT_EQ(check->updateButton()->getPositionX(), c.updateX) << c.json;
        EXPECT_EQ(check->pictureName(), "QXUpdateVersions_" + check->version());
    }
}

// Taps the same point twice, with the panel up and then hidden. The second tap shows that the
// point does hit the sign-in button, and so that it was the panel that stopped the first.
TEST_F(SignIn, AShownUpdatePanelTakesEveryTouchBelowIt)
{
    engine::SettingsStore::instance().setString("AppVersion", "V1.2.0");
    auto* guest = engine::SceneLookups::descendant<engine::ui::Button>(logon_->sceneRoot(), "Button_GuestLogon");
    ASSERT_NE(guest, nullptr);
    // The button's centre in world coordinates: touches are injected at a place on the screen, not
    // into a node, so what lies on top decides who gets them.
    const engine::Vec2 at = guest->convertToWorldSpace({guest->getContentSize().width / 2, guest->getContentSize().height / 2});
    auto tap = [&] {
        auto& input = runtime_->engine().eventDispatcher();
        input.injectTouchBegan(1, at);
        input.injectTouchEnded(1, at);
        step();
    };
    // Without the panel the tap signs in (the loading view of the sign-in shows, or the logon starts).
    rapidjson::Document d;
    d.Parse(R"({"version":"V1.3.0","status":"1"})");
    QXUpdateVersions::Instance()->onVersionReply(&d);
    ASSERT_TRUE(QXUpdateVersions::Instance()->isVisible());
    tap();
    EXPECT_EQ(logon_->loginMission().mode(), CGPLoginMission::kNone) << "the sign-in button below was reached";
    QXUpdateVersions::Instance()->hideAll();
    tap();
    EXPECT_EQ(logon_->loginMission().mode(), CGPLoginMission::kAccount);
}

}  // namespace

namespace {

struct AutoCase {
    const char* appVersion;
    const char* token;
    bool starts;
};

// SignIn is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second testing::Test base.
class AutoSignIn : public SignIn, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoSignIn, AStoredTokenSignsInOnlyWhenNoUpdateIsShown)
{
    const AutoCase& c = GetParam();
    // The check made at boot must be over before the stored version changes, or its late reply
    // could be taken for that of the second check.
    ASSERT_TRUE(pump([] { return !QXUpdateVersions::Instance()->version().empty(); })) << "the first check";
    engine::SettingsStore::instance().setString("AppVersion", c.appVersion);
    protected_->set("access_token", c.token);
    protected_->set("openid", "oWx_auto");  // the chain then asks the web first
    // Entering the screen again checks again.
    QXScenceManager::Instance()->InLogonScence();
    // Waited for when it should start; when it should not, a while of steps must not show it.
    bool shown = false;
    if (c.starts) {
        shown = pump([&] { return loadingShown(); });
    } else {
        // 300 steps are 6 s of engine time in which the loading view must not appear even once;
        // the loop stops early if it does.
        for (int i = 0; i < 300 && !shown; ++i) {
            step();
            shown = loadingShown();
        }
    }
    EXPECT_EQ(shown, c.starts) << c.appVersion << " " << c.token;
    EXPECT_EQ(QXUpdateVersions::Instance()->isVisible(), std::string(c.appVersion) != "1.0.0");
    if (c.starts) {
        // Caught within a step or so of its start, a view of 6 s has between 5 and 6 left, which
        // tells it from one with another duration.
        EXPECT_LE(QXScenceManager::Instance()->loadingView()->remaining(), 6.0f);
        EXPECT_GT(QXScenceManager::Instance()->loadingView()->remaining(), 5.0f);
        EXPECT_FALSE(QXScenceManager::Instance()->loadingView()->hasCallback());
    }
}

INSTANTIATE_TEST_SUITE_P(Logon, AutoSignIn,
                         ::testing::Values(AutoCase{"1.0.0", "token", true}, AutoCase{"1.0.0", "", false},
                                           AutoCase{"1.1.0", "token", false}));

}  // namespace

namespace {

// Unlike the test that calls the success callback itself, this one presses the button and goes the
// whole way, web requests included. The openid also becomes the stored password, so finding it in
// the log would give away a credential.
TEST_F(SignIn, WeChatSignInThroughTheStandInReachesTheHall)
{
    logon_->Button_WeiXinLogon();
    EXPECT_TRUE(loadingShown()) << "logining";
    ASSERT_TRUE(pump([&] { return inHall(); }));
    EXPECT_FALSE(logon_->signedInAsGuest());
    ASSERT_FALSE(logon_->profile().openid.empty());
    EXPECT_TRUE(account("WeiXin" + logon_->profile().openid));
    EXPECT_EQ(protected_->get("Password").value_or(""), logon_->profile().openid);
    EXPECT_EQ(logged().find(logon_->profile().openid), std::string::npos) << "the openid reached the log";
}

TEST_F(SignIn, TheUnfinishedGameAnswerIsStoredAndOnlyAFreeAnswerClearsItWhenChecked)
{
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    const uint32_t me = UserInfo::Instance()->getUserID();
    struct Case {
        uint32_t heldServer;
        bool check;
        int storedAfter;
    };
    const Case cases[] = {{5, false, 5}, {5, true, 5}, {0, false, 0}, {5, false, 5}, {0, true, 0}};
    for (const Case& c : cases) {
        servers_.loop().runSync([&] { servers_.store().setHeldServer(me, c.heldServer ? kKind : 0, c.heldServer); });
        logon_->SendUserInGameID(c.check);
        EXPECT_TRUE(loadingShown()) << "getUserinfo";
        ASSERT_TRUE(pump([&] { return !loadingShown(); }));
        EXPECT_FALSE(logon_->checkingInGame());
        EXPECT_EQ(UserInfo::Instance()->getPrivateInGameServerID(), c.storedAfter)
            << "held " << c.heldServer << " check " << c.check;
        EXPECT_EQ(UserInfo::Instance()->getPrivateInGameKindID(), c.heldServer ? kKind : 0);
    }
}

// The stand-ins on another loopback address, known to the client only through its settings, which
// are applied after the screens and their requests are built.
class SignInElsewhere : public SignIn {
protected:
    // Set here because SetUp runs after the constructor: it makes the servers listen on this
    // address and points the mission layer at the dead port until the settings are applied.
    SignInElsewhere()
    {
        host_ = "127.0.0.2";
        hostFromSettings_ = true;
    }
};

TEST_F(SignInElsewhere, TheHomeScreensAndTheAccountsRequestsReachTheHostOfTheSettings)
{
    // Atomic because the handler counts on the servers' loop while the test reads.
    std::atomic<int> roomQueries{0};
    // The handler goes in before the sign-in, as the home screen asks on entering and that request
    // would otherwise be missed. Installing it on the loop keeps it from clashing with a packet
    // being handled.
    servers_.loop().runSync([&] {
        servers_.login().addHandler(3, 330, [&](standin::Link& link, const kit::PacketView&) {
            ++roomQueries;
            const uint8_t reply[5] = {0, 0, 0, 0, 1};
            link.send(3, 603, reply, sizeof reply);
        });
    });
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    EXPECT_EQ(missions::LoginServerHost(), "127.0.0.2");
    // The home screen asks on entering (330); the account sends the profile (303) after the logon.
    ASSERT_TRUE(pump([&] { return roomQueries.load() > 0; })) << "the home screen's request went elsewhere";
    auto guest = [&] { return account("WeiXin" + protected_->get(hall::GuestIdentityStore::kNameKey).value_or("?")); };
    ASSERT_TRUE(pump([&] { return guest() && guest()->headUrl == "null"; })) << "the account's change went elsewhere";
    // Asks for the account's data, and the nickname shown must then become the one the server's
    // store holds, which proves that this request too reached the right host.
    UserInfo::Instance()->reqAccountInfo(0);
    const std::string nick = guest()->nickname;
    ASSERT_TRUE(pump([&] { return UserInfo::Instance()->getUserNicName() == nick; }));
}

// A present made in the shop's gift panel moves the diamonds in the store, and the balance shown
// after the result is confirmed is the store's.
TEST_F(SignIn, APresentMovesTheDiamondsAndTheShopShowsWhatIsLeft)
{
    // The application's own version, so no update panel takes the touches (an earlier test sets one).
    engine::SettingsStore::instance().remove("AppVersion");
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    const std::string me = "WeiXin" + protected_->get(hall::GuestIdentityStore::kNameKey).value_or("?");
    std::optional<standin::Account> bob;
    // Bob starts with 4 diamonds, so a present of 3 must leave him with 7.
    servers_.loop().runSync([&] { bob = servers_.store().createAccount("WeiXinbob", "pw", "bob", "", 1, 4); });
    ASSERT_TRUE(bob && account(me));
    const int64_t held = account(me)->diamonds;
    // The present of 3 must be affordable and leave something over, or the balance checks would be
    // weaker than they look.
    ASSERT_GT(held, 3);
    // Brings the client's balance in line with the server's before the shop opens, so that the
    // figure checked at the end must be a real change.
    UserInfo::Instance()->reqAccountInfo(0);
    ASSERT_TRUE(pump([&] { return UserInfo::Instance()->getUserInsure() == held; }));

    auto* shop = QXTopUpScence::Instance();
    shop->button_showTop(1);
    wait(2.5);  // slid in, and the list's loading view gone
    auto& input = runtime_->engine().eventDispatcher();
    ASSERT_TRUE(input.clickNode(shop->find("Button_song")));
    engine::Node* gift = shop->find("Image_bgsong");
    ASSERT_TRUE(gift->isVisible());
    engine::SceneLookups::descendant<engine::ui::EditBox>(gift, "Edit_SongIDEdit")->setText(std::to_string(bob->gameId));
    engine::SceneLookups::descendant<engine::ui::EditBox>(gift, "Edit_NumberIDEdit")->setText("3");
    ASSERT_TRUE(input.clickNode(engine::SceneLookups::descendant(gift, "Button_zengsong")));
    // Reads empty until the popup has its text, so the pump below can wait on it; the text is
    // looked up anew on each call.
    auto result = [&] {
        auto* t = engine::SceneLookups::descendant<engine::ui::Text>(shop->resultPopup(), "AccessTxt");
        return t ? t->getString() : std::string();
    };
    ASSERT_TRUE(pump([&] { return !result().empty(); }));
    EXPECT_EQ(result(), "赠送成功");
    EXPECT_EQ(account(me)->diamonds, held - 3);
    EXPECT_EQ(account("WeiXinbob")->diamonds, 7);
    ASSERT_TRUE(input.clickNode(engine::SceneLookups::descendant(shop->resultPopup(), "Button_PopAccess")));
    auto* shown = shop->find<engine::ui::Text>("Text_zuanshi");
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(pump([&] { return shown->getString() == std::to_string(held - 3); })) << shown->getString();
}

// --- hostile servers ------------------------------------------------------------------------------

using testsupport::MisbehavingPeer;
using Manner = MisbehavingPeer::Manner;

// Both tests below walk this list, so a manner added here is tried on the login and the game
// server alike, unless a test leaves it out.
const Manner kAllManners[] = {Manner::Garbage,  Manner::HugeSize,    Manner::HalfHeader,
                              Manner::CutRecord, Manner::RandomBurst, Manner::Silence,
                              Manner::Trickle,  Manner::BareFinish,  Manner::CorruptingRelay};

// The text the player sees: the top strip's while it shows, else the tip's, else nothing.
std::string shownMessage()
{
    // Goes by what is visible or attached at this moment, not by what was last requested. With
    // nothing to show it gives an empty string, so a comparison with an error text fails instead
    // of matching something stale.
    auto* notice = QX::NoticeMsg::Instance();
    if (notice->strip() && notice->strip()->isVisible() && notice->stripText()) return notice->stripText()->getString();
    if (engine::Node* tip = notice->tipView())
        if (engine::Node* bg = engine::SceneLookups::child(tip, "bg_1"))
            for (auto& c : bg->getChildren())
                if (auto* label = dynamic_cast<engine::Label*>(c.get())) return label->getString();
    return {};
}

// Needed before each attempt: the same error text left from the one before would end the wait at
// once.
void clearMessages() { QX::NoticeMsg::Instance()->stopAllMsgActionAndReset(); }

// Puts a differently broken server in place of the good one for each pass and expects the same
// end: the error text, no loading view, the logon screen still up. The good server at the end
// shows that no pass left the client unable to sign in.
TEST_F(SignIn, AMisbehavingLoginServerEndsInTheNetworkErrorWithinTheReplyTimeOut)
{
    constexpr double kReply = 2.0;
    // A short limit keeps the passes quick. It applies to the whole process, so it is set back at
    // the end of the test.
    kit::setLoginReplySeconds(kReply);
    const std::string netError = ScriptData::Instance()->getString("NetError");
    for (Manner manner : kAllManners) {
        SCOPED_TRACE(MisbehavingPeer::name(manner));
        MisbehavingPeer peer(manner);
        peer.relayTo(servers_.loginPort(), 1);  // the refusal passes; the registration's answer is spoilt
        ASSERT_NE(peer.start(), 0);
        missions::SetLoginServer("127.0.0.1", peer.port());
        clearMessages();
        const double began = runtime_->engine().clock().monotonicSeconds();
        logon_->Button_GuestLogon();
        ASSERT_TRUE(pump([&] { return shownMessage() == netError; })) << "shown: " << shownMessage();
        // Measured on the engine's clock, since the reply limit counts there. With a limit of 2 s
        // most manners must end within 2.5 s, and the relay, which first has to wait for the
        // registration, within 4 s.
        const double took = runtime_->engine().clock().monotonicSeconds() - began;
        // The relay's registration waits 1.5 s after the refusal it let through.
        EXPECT_LE(took, kReply + (manner == Manner::CorruptingRelay ? 2.0 : 0.5));
        EXPECT_FALSE(loadingShown());
        EXPECT_TRUE(logon_->isVisible());
        EXPECT_FALSE(QXHomeScence::hasInstance() && QXHomeScence::Instance()->isVisible());
        // Goes on past another whole reply limit, so that a client that keeps reconnecting has
        // time to show up in the peer's count.
        wait(kReply + 0.5);
        EXPECT_LE(peer.accepted(), 2 * CCallMission::kMaxLinkAttempts) << "no request reconnects in a loop";
    }
    // A good server afterwards, in the same process.
    missions::SetLoginServer("127.0.0.1", servers_.loginPort());
    QXScenceManager::Instance()->InLogonScence();
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    kit::setLoginReplySeconds(kit::kDefaultReplySeconds);
}

// Takes a request other than the logon, made from the hall, to show that the time-out belongs to
// login requests in general. The peer accepts and stays silent, so only the limit can end the
// wait.
TEST_F(SignIn, AnyLoginRequestLeftWithoutAReplyEndsInTheNetworkErrorAndFreesTheScreen)
{
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    constexpr double kReply = 2.0;
    kit::setLoginReplySeconds(kReply);
    MisbehavingPeer peer(Manner::Silence);
    ASSERT_NE(peer.start(), 0);
    missions::SetLoginServer("127.0.0.1", peer.port());
    clearMessages();
    const double began = runtime_->engine().clock().monotonicSeconds();
    logon_->SendUserInGameID(false);  // the unfinished-game question, under its loading view
    ASSERT_TRUE(loadingShown());
    ASSERT_TRUE(pump([&] { return shownMessage() == ScriptData::Instance()->getString("NetError"); }));
    EXPECT_LE(runtime_->engine().clock().monotonicSeconds() - began, kReply + 0.5);
    EXPECT_FALSE(loadingShown());
    missions::SetLoginServer("127.0.0.1", servers_.loginPort());
    kit::setLoginReplySeconds(kit::kDefaultReplySeconds);
}

TEST_F(SignIn, AMisbehavingGameServerEndsInATipAndThePanelCreatesAgain)
{
    logon_->Button_GuestLogon();
    ASSERT_TRUE(pump([&] { return inHall(); }));
    CGlobalUserInfo::Instance()->GetGlobalUserData()->lUserInsure = 100;
    // Copied by value, because the list's entry is about to be changed and its real port is needed
    // again at the end.
    const CGameServerItem good = *CServerListData::Instance()->SearchGameServerByKind(kKind, 8);
    // Changes nothing but the port, so the client takes the peer for the same game server. The
    // update goes through the list's own begin, upsert and finish, the way to change an entry.
    auto pointAt = [&](uint16_t port) {
        CGameServerItem e = good;
        e.wServerPort = port;
        auto* list = CServerListData::Instance();
        list->beginUpdate();
        list->upsert(e);
        list->finishUpdate();
    };
    auto* panel = QXPrivateScenceQX::Instance();
    // Opens the create view and hands the button to the panel's touch handler, so whatever the
    // handler checks before creating applies here too.
    auto create = [&] {
        panel->showCreateView();
        engine::Node* button = engine::SceneLookups::descendant(panel->sceneRoot(), "Button_create");
        ASSERT_NE(button, nullptr);
        panel->touch(button);
    };
    auto* gm = QX::GameManagerBase::get();
    ASSERT_NE(gm, nullptr);
    const std::string failed = ScriptData::Instance()->getString("link_room_failed");
    for (Manner manner : kAllManners) {
        if (manner == Manner::BareFinish) continue;  // a login-server reply; the game server has its own
        SCOPED_TRACE(MisbehavingPeer::name(manner));
        MisbehavingPeer peer(manner);
        peer.relayTo(servers_.gamePort(kKind), 1);
        ASSERT_NE(peer.start(), 0);
        pointAt(peer.port());
        clearMessages();
        // The count must rise by one in each pass. Without this a press that the panel ignored
        // would leave the test waiting for a failure that was never set off.
        const int before = panel->createsStarted();
        create();
        ASSERT_EQ(panel->createsStarted(), before + 1);
        const double began = runtime_->engine().clock().monotonicSeconds();
        // A silent server ends only with the loading view's 20 s of frames, each of them checked
        // against a full redraw: a loaded machine needs more than the usual deadline for that.
        ASSERT_TRUE(pump([&] { return shownMessage() == failed && !loadingShown(); }, std::chrono::seconds(90)))
            << "shown: " << shownMessage();
        EXPECT_LE(runtime_->engine().clock().monotonicSeconds() - began, QX::GameManagerBase::kLoadingSeconds + 1.5)
            << "the loading view's time-out counts whole ticks";
        // An attempt left in the linking or logon state would block the next one, so after a
        // failure the connection must be in neither.
        const int status = gm->connection()->GetServiceStatus();
        EXPECT_NE(status, CServerItem::SERVICE_STATUS_LINKING) << "the panel may create again";
        EXPECT_NE(status, CServerItem::SERVICE_STATUS_LOGON) << "the panel may create again";
        // Drops what is left of the link while the peer still exists; it goes out of scope at the
        // end of the pass, and the next one starts from a closed connection.
        gm->connection()->IntermitConnect();
    }
    // The good server afterwards: the room is made.
    pointAt(good.wServerPort);
    // Reaching the serving state on the real port shows that the failed attempts did no lasting
    // harm to the panel or the connection.
    create();
    ASSERT_TRUE(pump([&] { return gm->connection()->GetServiceStatus() == CServerItem::SERVICE_STATUS_SERVICEING; }));
}

}  // namespace

// The settings hold the bare number; the account name is that number behind "WeiXin" and the
// password is the number itself, so the server's account is made to match. Index 0 picks the first
// of the test account keys.
TEST_F(SignIn, TheDesktopTestSignInUsesTheAccountsHeldInTheSettings)
{
    servers_.loop().runSync([&] { servers_.store().createAccount("WeiXin1234567890", "1234567890", "t", "", 0, 5); });
    engine::SettingsStore::instance().setString(QXLogonScence::kTestAccountKeys[0], "1234567890");
    engine::SettingsStore::instance().setString(QXLogonScence::kTestHeadKey, "http://127.0.0.1/head/test.png");

    logon_->Win32InGame(2);  // no such test account: empty names, refused
    // Long enough for a sign-in to get going if one had been started; the hall must still be out
    // of reach.
    wait(1);
    EXPECT_FALSE(inHall());

    logon_->Win32InGame(0);
    ASSERT_TRUE(pump([&] { return inHall(); }));
    EXPECT_EQ(UserInfo::Instance()->getAccounts(), "WeiXin1234567890");
    EXPECT_EQ(logon_->profile().headimgurl, "http://127.0.0.1/head/test.png");
}
