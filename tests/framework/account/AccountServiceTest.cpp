// The local account against the stand-in login service, and the script values and the delayed
// account refresh against a scripted one.

#include "framework/account/UserInfo.h"
#include "framework/account/UserScript.h"

#include "engine/core/NotificationCenter.h"
#include "framework/missions/LoginServerSetting.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "servers/core/Store.h"
#include "servers/standin/StandinServers.h"
#include "tests/framework/missions/MissionTestEnv.h"
#include "tests/support/WaitUntil.h"

#include <cstring>

using namespace fwtest;

namespace {

class AccountServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine comes first because the notification centre used below belongs to it. On the
        // manual clock, engine time moves only when it is stepped.
        engine::Engine::create(std::make_unique<engine::ManualClock>());
        standin::StandinConfig cfg;
        cfg.db = ":memory:";
        // Port 0 lets the system choose a free port; the real number is read back through
        // loginPort() below.
        cfg.loginPort = 0;
        cfg.webPort = 0;
        cfg.uploadDir = ::testing::TempDir();
        standin::GameConfig game;
        game.kindId = 360;
        game.serverId = 3;
        cfg.games.push_back(game);
        std::string error;
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
        // The user record below copies alice_.userId, so the accounts must exist by the time this
        // call returns.
        servers_.loop().runSync([&] {
            alice_ = *servers_.store().createAccount("alice", "pw", "alice", "", 0, 10);
            bob_ = *servers_.store().createAccount("bob", "pw", "bob", "", 0, 10);
        });
        tagGlobalUserData& u = *CGlobalUserInfo::Instance()->GetGlobalUserData();
        u.dwUserID = alice_.userId;
        // Has to match the password the account was created with, as requests are made in alice's
        // name.
        std::strcpy(u.szPassword, "pw");
        missions::SetLoginServer("127.0.0.1", servers_.loginPort());

        auto& nc = engine::Engine::instance()->notifications();
        for (const char* name : {"binding_Success", "binding_Error"}) {
            // Each handler captures its own copy of the name, which it needs long after the loop
            // has ended.
            std::string n = name;
            nc.addObserver(observer_.get(), n, [this, n](engine::Ref* object) {
                // The posted text is in GBK; it is converted to UTF-8 so that it can be compared
                // with this file's literals.
                heard_.push_back(n + ":" + utility::a_u8(static_cast<engine::Boxed<std::string>*>(object)->value));
            });
        }
    }
    void TearDown() override
    {
        UserInfo::destroy();
        // The handlers capture this fixture and are reached through the engine, so they must go
        // before the engine is destroyed.
        engine::Engine::instance()->notifications().removeAllObservers(observer_.get());
        servers_.stop();
        TimeManager::destroy();
        engine::Engine::destroy();
        CGlobalUserInfo::destroy();
        // The address outlives the test, and the port set in SetUp no longer answers once the
        // servers stop.
        missions::SetLoginServer("127.0.0.1", 8200);
    }
    template <typename P>
    bool pump(P pred)
    {
        return testsupport::pumpUntil(pred);
    }
    static tagGlobalUserData& user() { return *CGlobalUserInfo::Instance()->GetGlobalUserData(); }

    standin::StandinServers servers_;
    standin::Account alice_, bob_;
    // Only its identity counts: it is the key under which the handlers are added and removed
    // together. The 0 inside is not read.
    engine::RefPtr<engine::Boxed<int>> observer_ = engine::Boxed<int>::create(0);
    std::vector<std::string> heard_;
};

struct Counter {
    int calls = 0;
    void onChange() { ++calls; }
};

}  // namespace

TEST_F(AccountServiceTest, RefreshThenBindReportsTheBindingAsSuccess)
{
    Counter screen;
    UserInfo::Instance()->addUpPlayerInfoCB(&screen, &Counter::onChange);
    // A second registration of the same target is ignored; calls would otherwise reach 2 below.
    UserInfo::Instance()->addUpPlayerInfoCB(&screen, &Counter::onChange);
    UserInfo::Instance()->reqAccountInfo(0);
    // Sent straight after the refresh, with no pumping between. The refresh succeeds too, but only
    // the binding may be announced, so heard_ must hold exactly one entry.
    UserInfo::Instance()->reqBindSpreaderID(int(bob_.gameId));
    ASSERT_TRUE(pump([&] { return !heard_.empty(); }));
    EXPECT_EQ(heard_, (std::vector<std::string>{"binding_Success:绑定成功"}));
    EXPECT_EQ(UserInfo::Instance()->getUserNicName(), "alice");
    // The 10 is the last argument given to createAccount.
    EXPECT_EQ(UserInfo::Instance()->getUserInsure(), 10);
    EXPECT_EQ(UserInfo::Instance()->getAccounts(), "alice");
    EXPECT_EQ(screen.calls, 1);  // one refresh announced, once per registered screen
    // screen is a local, while UserInfo lives on until TearDown and would keep its pointer.
    UserInfo::Instance()->delCallByPoint(&screen);
}

TEST_F(AccountServiceTest, UnknownReferrerPostsTheBindingError)
{
    UserInfo::Instance()->setRefereesID("999999");
    ASSERT_TRUE(pump([&] { return !heard_.empty(); }));
    ASSERT_EQ(heard_.size(), 1u);
    // Only the prefix is compared, since the rest is the message text; a refused referrer must
    // also leave the local spreader id at 0.
    EXPECT_EQ(heard_[0].rfind("binding_Error:", 0), 0u);
    EXPECT_EQ(UserInfo::Instance()->getUserDwSpreaderID(), 0u);
}

TEST_F(AccountServiceTest, ProfileChangeAndLocationReachTheRecordAndTheServer)
{
    UserInfo::Instance()->modeGenderAndNameAndHeadHttp("http://h/p.png", "Alicia", 1);
    CMD_GP_ModifyUserGPS gps =
        UserInfo::Instance()->setUserGPS(R"({"address":"武汉","longitude":"114.3","latitude":"30.5"})");
    UserInfo::Instance()->motifyUserGps(gps);
    // Waits on the later of the two requests; the checks that follow expect the earlier profile
    // change to be in place by then.
    ASSERT_TRUE(pump([&] { return UserInfo::Instance()->getUserGPS() == "武汉"; }));
    EXPECT_EQ(UserInfo::Instance()->getUserNicName(), "Alicia");
    EXPECT_EQ(UserInfo::Instance()->getHeadHttp(), "http://h/p.png");
    EXPECT_EQ(UserInfo::Instance()->getGender(), 1);
    std::optional<standin::Account> stored;
    // Reads through the server's loop and copies the account out, so the checks below look at what
    // was stored and not at UserInfo's own copy.
    servers_.loop().runSync([&] { stored = servers_.store().accountByUserId(alice_.userId); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->nickname, "Alicia");
    EXPECT_EQ(stored->headUrl, "http://h/p.png");
}

class ScriptedAccountTest : public MissionNetTest {
protected:
    void SetUp() override
    {
        MissionNetTest::SetUp();
        // port_ is read only after the base set-up has run.
        missions::SetLoginServer("127.0.0.1", port_);
    }
    void TearDown() override
    {
        UserScript::destroy();
        UserInfo::destroy();
        ScriptData::destroy();
        MissionNetTest::TearDown();
        missions::SetLoginServer("127.0.0.1", 8200);
    }
};

TEST_F(ScriptedAccountTest, ScriptValueOfAFoundKeyIsStoredAsDecimalText)
{
    // The replies begin with a result and end with the value. Result 0 means found, so 42 is
    // stored; the second reply says 1, and its 7 must be dropped.
    login_->script(500, 501, B().i32(0).text("", 512).i32(42));
    login_->script(500, 501, B().i32(1).text("", 512).i32(7));
    UserScript::Instance()->getUserDefine("UseWidth");
    // The key field has 32 bytes with the closing zero, so 40 letters go out as 31.
    UserScript::Instance()->getUserDefine(std::string(40, 'k'));
    ASSERT_TRUE(seen(2));
    ASSERT_TRUE(pump([&] { return ScriptData::Instance()->getValueStr("UseWidth") == "42"; }));
    // The second reply leaves no trace to wait for, so time is given here before checking that
    // nothing was stored.
    settle();
    auto got = login_->requests();
    EXPECT_EQ(got[0].body, Bytes(B().text("UseWidth", 32)));
    EXPECT_EQ(got[1].body, Bytes(B().text(std::string(31, 'k'), 32)));
    EXPECT_EQ(ScriptData::Instance()->getValueStr("UseWidth"), "42");
    EXPECT_FALSE(ScriptData::Instance()->hasValue(std::string(40, 'k')));
    // Neither the key as asked for nor its shortened form may get a value.
    EXPECT_FALSE(ScriptData::Instance()->hasValue(std::string(31, 'k')));
}

TEST_F(ScriptedAccountTest, AccountRefreshAtOnceOrAfterItsDelay)
{
    login_->script(304, 304, B().zeros(212));
    UserInfo::Instance()->reqAccountInfo(0.01f);
    // The clock stands still: only an immediate request can arrive.
    ASSERT_TRUE(pump([&] { return login_->requests().size() == 1; }, 0.0));
    EXPECT_EQ(login_->requests()[0].sub, 304);

    UserInfo::Instance()->reqAccountInfo(0.5f);
    // 0.45 s is short of the 0.5 s delay, so the count must stay at 1; the further 0.1 s makes
    // 0.55 s and releases the request.
    engine::Engine::instance()->step(0.45);
    settle(40, 0.0);
    EXPECT_EQ(login_->requests().size(), 1u);
    engine::Engine::instance()->step(0.1);
    ASSERT_TRUE(pump([&] { return login_->requests().size() == 2; }, 0.0));
    EXPECT_EQ(login_->requests()[1].body, Bytes(B().u32(kUserId)));
}
