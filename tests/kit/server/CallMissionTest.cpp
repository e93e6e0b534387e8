#include "KitNetFixture.h"

#include "kit/server/CCallMission.h"
#include "kit/server/CGPLoginMission.h"
#include "kit/server/CGPPublicNoticMission.h"
#include "kit/server/CGUserInGameServerInfo.h"
#include "servers/core/Fields.h"
#include "servers/core/Store.h"
#include "servers/login/LoginService.h"

#include <cstring>

namespace {

// Answers every request on the request's own main and sub (or replyMain / replySub when set), the
// body echoed; hangs up instead when told to.
class EchoService : public standin::Service {
public:
    bool hangUp = false;
    // -1 means "use the request's own number". The fields are int so that every uint16_t value is
    // still free to be a forced reply.
    int replyMain = -1;
    int replySub = -1;
    int requests = 0;
    std::vector<uint16_t> subs;
    void onPacket(standin::Link& link, const kit::PacketView& p) override
    {
        // Recorded before the hang-up check, so a request that gets no answer is still counted and
        // its sub kept in arrival order.
        ++requests;
        subs.push_back(p.sub);
        if (hangUp) {
            link.closeNow();
            return;
        }
        // Main and sub are replaced independently: with replyMain 9 and replySub -1 a request 3/7
        // is answered as 9/7, with -1 and 99 as 3/99.
        uint16_t main = replyMain < 0 ? p.main : static_cast<uint16_t>(replyMain);
        uint16_t sub = replySub < 0 ? p.sub : static_cast<uint16_t>(replySub);
        link.send(main, sub, p.body, p.size);
    }
};

// The smallest mission the tests can drive: ask() queues one send on main 3, and the failures
// reported by the base class are counted.
class ProbeMission : public CCallMission {
public:
    explicit ProbeMission(uint16_t port) : CCallMission("ProbeMission", "127.0.0.1", port) {}
    void ask(uint16_t sub)
    {
        // The send waits in the queue until the link is ready for it, which can be after ask() has
        // returned. The lambda therefore holds sub by value and passes the address of its own
        // copy; ask(8) sends the two bytes of the number 8.
        addLinkCallFun([this, sub] { send(3, sub, &sub, sizeof sub); });
        start();
    }
    std::vector<std::string> got;
    int failures = 0;
    int lastFailure = 0;

protected:
    void onMissionLinkFailed(int code) override
    {
        // Counted as well as stored, so a test can tell one report after several link attempts
        // from one report per attempt.
        ++failures;
        lastFailure = code;
    }
};

}  // namespace

class CallMissionTest : public KitNetTest {
protected:
    void SetUp() override
    {
        KitNetTest::SetUp();
        echo_ = std::make_shared<EchoService>();
        // Port 0 lets the system choose a free port and listen() returns the choice, so this has
        // to run before a test builds a mission with port_.
        port_ = server_.listen("echo", "127.0.0.1", 0, echo_);
        server_.start();
    }
    std::shared_ptr<EchoService> echo_;
    uint16_t port_ = 0;
};

// Handlers are found by sub, and of two registered for sub 7 the earlier one runs. Each handler
// calls stop() to end the call in flight, which is what lets the next queued call go out.
TEST_F(CallMissionTest, QueuedCallsGoOutInOrderOnOneLinkAndTheFirstHandlerOfASubWins)
{
    ProbeMission m(port_);
    m.addNetCall([&](void*, int) { m.got.push_back("first 7"), m.stop(); }, 7);
    m.addNetCall([&](void*, int) { m.got.push_back("second 7"), m.stop(); }, 7);
    m.addNetCall([&](void* d, int n) {
        uint16_t v = 0;
        // A reply of another length leaves v at 0 and records "8:0", so the expected "8:8" proves
        // both the size and the echoed value.
        if (n == 2) std::memcpy(&v, d, 2);
        m.got.push_back("8:" + std::to_string(v));
        m.stop();
    }, 8);
    m.ask(7);
    m.ask(8);
    m.ask(7);
    // Nothing has been pumped yet, so all three calls still wait, the first included, although
    // start() has already been called for it.
    EXPECT_EQ(m.queuedCalls(), 3u);
    ASSERT_TRUE(pump([&] { return m.got.size() == 3; }));
    EXPECT_EQ(m.got, (std::vector<std::string>{"first 7", "8:8", "first 7"}));
    EXPECT_EQ(m.droppedReplies(), 0);
    EXPECT_EQ(echo_->subs, (std::vector<uint16_t>{7, 8, 7}));
    EXPECT_TRUE(pump([&] { return !m.isLinked(); })) << "the last stop closes the link";
    // The extra steps give a stray second send time to reach the service; without them a count of
    // 3 would only show that none had arrived yet.
    settle();
    EXPECT_EQ(echo_->requests, 3) << "each call sends exactly once";
}

// The service takes each request and closes the link without answering. Call 7 stays at the head
// of the queue through every attempt, so call 8 behind it is never sent and is dropped along with
// it.
TEST_F(CallMissionTest, AHangingUpPeerIsRetriedABoundedNumberOfTimesThenTheQueueIsDropped)
{
    echo_->hangUp = true;
    ProbeMission m(port_);
    m.addNetCall([&](void*, int) { m.stop(); }, 7);
    m.ask(7);
    m.ask(8);
    ASSERT_TRUE(pump([&] { return m.failures > 0; }));
    // pump() stopped at the first failure; the further steps would bring out a second report or
    // one more attempt before the counts are compared.
    settle();
    EXPECT_EQ(m.failures, 1);
    EXPECT_EQ(m.lastFailure, kit::kLinkPeerClosed);
    EXPECT_EQ(m.queuedCalls(), 0u);
    EXPECT_EQ(echo_->requests, CCallMission::kMaxLinkAttempts) << "the call in flight is sent again on each new link";
    // This is the count-and-value constructor: a limit of 3 would give {7, 7, 7}, so a single 8 in
    // the list fails the test.
    EXPECT_EQ(echo_->subs, std::vector<uint16_t>(CCallMission::kMaxLinkAttempts, 7));

    // The request recovers once the peer answers again.
    echo_->hangUp = false;
    // The failure emptied the queue but left the mission usable: the handler for 7 is still
    // registered, and its stop() brings the queue back to zero.
    m.ask(7);
    ASSERT_TRUE(pump([&] { return m.queuedCalls() == 0; }));
    EXPECT_EQ(m.failures, 1);
}

// Each case spoils one number of the reply. 9/7 has a sub with a handler but the wrong main, 3/99
// the right main but a sub without a handler. Neither may end the call, which keeps waiting until
// the reply time is over.
TEST_F(CallMissionTest, AReplyNotForTheCallInFlightIsDroppedAndTheCallEndsAtTheReplyTimeOut)
{
    // Two seconds of engine time, which pump() covers in about 200 steps of 0.01 s.
    kit::setLoginReplySeconds(2.0);
    struct Case {
        const char* what;
        int main, sub;
    };
    const Case cases[] = {{"another main", 9, -1}, {"a sub nobody handles", -1, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        echo_->replyMain = c.main;
        echo_->replySub = c.sub;
        // A new mission for each case starts its failure and dropped-reply counts at zero; echo_
        // is shared by the cases and has to be reset by hand.
        ProbeMission m(port_);
        int handled = 0;
        m.addNetCall([&](void*, int) { ++handled, m.stop(); }, 7);
        m.ask(7);
        // Read before the first step, so the measured span includes connecting as well as waiting.
        // The tolerance of 0.2 s amounts to twenty steps.
        const double asked = clock_->monotonicSeconds();
        ASSERT_TRUE(pump([&] { return m.failures > 0; }));
        EXPECT_EQ(m.lastFailure, kit::kLinkReplyTimeout);
        EXPECT_EQ(handled, 0);
        EXPECT_GE(m.droppedReplies(), 1);
        EXPECT_NEAR(clock_->monotonicSeconds() - asked, 2.0, 0.2) << "ends at the time-out, not before";
        EXPECT_EQ(echo_->requests, 1) << "a time-out does not send again";
        EXPECT_EQ(m.queuedCalls(), 0u);
        EXPECT_FALSE(m.isLinked());

        // The same request works once the replies match.
        echo_->replyMain = echo_->replySub = -1;
        m.ask(7);
        ASSERT_TRUE(pump([&] { return handled == 1; }));
        // The time-out and the repeated call make two requests per case, so without this reset the
        // second case would count 3 where it expects 1.
        echo_->requests = 0;
    }
    kit::setLoginReplySeconds(kit::kDefaultReplySeconds);
}

// The setting points at port 1 while the mission is built and at the echo service before the call
// is made. A mission that copied the address in its constructor would never reach the service.
TEST_F(CallMissionTest, ARequestFollowingTheSettingConnectsWhereTheSettingPointsWhenItConnects)
{
    kit::setLoginServer("127.0.0.1", 1);
    struct Followed : ProbeMission {
        // Port 0 is only a filler here: once the call has been answered, port() gives the port
        // taken from the setting.
        Followed() : ProbeMission(0) { followLoginSetting(); }
    } m;
    int handled = 0;
    m.addNetCall([&](void*, int) { ++handled, m.stop(); }, 7);
    kit::setLoginServer("127.0.0.1", port_);  // after the request was made
    m.ask(7);
    ASSERT_TRUE(pump([&] { return handled == 1; }));
    EXPECT_EQ(m.port(), port_);
    kit::setLoginServer("127.0.0.1", kit::kLoginPort);
}

TEST_F(CallMissionTest, AnUnresolvableHostFailsAfterTheBoundedAttempts)
{
    ProbeMission m(port_);
    // The port stays the listening one, so falling back to the address given to the constructor
    // would show up as a request at the echo service.
    m.setAddress("", port_);
    m.ask(7);
    ASSERT_TRUE(pump([&] { return m.failures > 0; }));
    EXPECT_EQ(m.lastFailure, kit::kLinkConnectFailed);
    EXPECT_EQ(echo_->requests, 0);
}

// The handler deletes the very mission that is calling it, so the code that dispatches the reply
// must not touch the mission after the handler returns.
TEST_F(CallMissionTest, ARequestDestroyedInsideItsOwnHandlerIsSafe)
{
    auto* m = new ProbeMission(port_);
    // The flag belongs to the test and not to the mission, because pump() reads it again after the
    // mission is gone. The handler sets it before the delete, as the lambda itself may be
    // destroyed together with the mission.
    bool ran = false;
    m->addNetCall([&](void*, int) {
        ran = true;
        delete m;
    }, 7);
    m->ask(7);
    ASSERT_TRUE(pump([&] { return ran; }));
    // Ten more engine steps poll the links again, so a registration left behind by the deleted
    // mission would be used here.
    settle(10);
}

// --- the sign-in request against the stand-in login service ------------------------------------

namespace {

// One sink serves both request classes, so a single list shows the order across sign-in and
// in-game query. "failure N" carries the code of a refused logon and "error N" that of onGPError,
// which keeps the two apart even when the numbers are equal.
class LoginSink : public IGPLoginMissionSink, public ICGUserInGameServerInfoSink {
public:
    std::vector<std::string> events;
    CMD_GP_InGameSeverID inGame{};
    void onGPLoginSuccess() override { events.push_back("success"); }
    void onGPLoginComplete() override { events.push_back("complete"); }
    void onGPLoginFailure(unsigned int code, const char*) override { events.push_back("failure " + std::to_string(code)); }
    void onGPError(int code) override { events.push_back("error " + std::to_string(code)); }
    void onGPGetListFinish() override { events.push_back("list"); }
    void onUserInGameServerID(CMD_GP_InGameSeverID* info) override
    {
        // Copied, so the test can look at the record later without relying on how long the pointer
        // stays valid.
        inGame = *info;
        events.push_back("in game");
    }
};

CMD_GP_LogonAccounts accountLogon(const char* account, const char* password)
{
    // The record starts as zeros and each copy stops one byte before the end of its field, so both
    // texts end in a zero even when they are cut.
    CMD_GP_LogonAccounts r{};
    r.dwPlazaVersion = 1;
    std::strncpy(r.szPassword, password, sizeof r.szPassword - 1);
    std::strncpy(r.szAccounts, account, sizeof r.szAccounts - 1);
    r.wMark = 3;
    return r;
}

}  // namespace

// Plays a first sign-in from an empty store: the logon is refused, the same account is registered
// through the same mission, then the server list and the in-game query follow. The events of all
// steps pile up in one sink, hence the waits for 1, 3 and 4 entries.
TEST_F(KitNetTest, SignInRegistersARefusedAccountThenListsServersAndAsksForAnUnfinishedGame)
{
    standin::Store store(":memory:");
    auto login = std::make_shared<standin::LoginService>(store);
    // The entries differ in kind and in type, 8 and 0. Asking for kind 211 with type 8 must
    // therefore find nothing, although a server of that kind exists.
    login->setServers({{360, 1, 8, "127.0.0.1", 9001, "麻将"}, {211, 2, 0, "127.0.0.1", 9002, "斗地主"}});
    uint16_t port = server_.listen("login", "127.0.0.1", 0, login);
    server_.start();

    LoginSink sink;
    CGPLoginMission mission("127.0.0.1", port);
    mission.setMissionSink(&sink);
    mission.loginAccount(accountLogon("WeiXinkit", "openid-1"));
    ASSERT_TRUE(pump([&] { return !sink.events.empty(); }));
    EXPECT_EQ(sink.events, std::vector<std::string>{"failure 1"});
    auto* user = CGlobalUserInfo::Instance()->GetGlobalUserData();
    EXPECT_STREQ(user->szPassword, "openid-1") << "copied when the logon link came up";

    CMD_GP_RegisterAccounts reg{};
    reg.dwPlazaVersion = 1;
    std::strcpy(reg.szPassword, "openid-1");
    std::strcpy(reg.szAccounts, "WeiXinkit");
    std::strcpy(reg.szNickName, "kit");
    reg.cbMark = 3;
    mission.registerServer(reg);
    ASSERT_TRUE(pump([&] { return sink.events.size() >= 3; }));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"failure 1", "success", "complete"}));
    EXPECT_EQ(mission.mode(), CGPLoginMission::kRegister);
    EXPECT_GT(user->dwUserID, 0u);
    EXPECT_STREQ(user->szAccounts, "WeiXinkit");
    EXPECT_STREQ(user->szNickName, "kit");
    EXPECT_EQ(std::strlen(user->szDynamicPass), 32u);
    EXPECT_STRNE(user->szDynamicPass, "openid-1");
    // The store has to accept the session for this very user, because the game server logon sends
    // this text and not the account password.
    EXPECT_TRUE(store.checkSession(user->dwUserID, user->szDynamicPass));

    mission.GetServerList();
    ASSERT_TRUE(pump([&] { return sink.events.size() >= 4; }));
    EXPECT_EQ(sink.events.back(), "list");
    auto* list = CServerListData::Instance();
    ASSERT_NE(list->SearchGameServerByKind(360, 8), nullptr);
    EXPECT_EQ(list->SearchGameServerByKind(360, 8)->wServerPort, 9001);
    EXPECT_EQ(list->SearchGameServerByKind(211, 8), nullptr) << "server type compared";
    ASSERT_NE(list->SearchGameServer(2), nullptr);
    EXPECT_EQ(list->SearchGameServer(2)->szServerAddr, "127.0.0.1");
    EXPECT_EQ(list->SearchGameServer(3), nullptr);

    CGUserInGameServerInfo inGame("127.0.0.1", port);
    inGame.setMissionSink(&sink);
    inGame.PerformInGameServerID(user->dwUserID);
    ASSERT_TRUE(pump([&] { return sink.events.back() == "in game"; }));
    // Having no unfinished game is not silence: the callback still comes, and server id 0 tells
    // that there is none.
    EXPECT_EQ(sink.inGame.dwServerID, 0u);
}

TEST_F(KitNetTest, SignInWithoutAServerReportsAnError)
{
    LoginSink sink;
    CGPLoginMission mission("127.0.0.1", 1);  // nothing listens on port 1
    mission.setMissionSink(&sink);
    mission.loginAccount(accountLogon("WeiXinx", "p"));
    ASSERT_TRUE(pump([&] { return !sink.events.empty(); }));
    // The lost connection arrives once, through onGPError; the login failure callback is left for
    // answers that a server really gave.
    EXPECT_EQ(sink.events, std::vector<std::string>{"error 1"});
}

// Unlike the account logon, an unknown machine needs no separate registration: one request on an
// empty store leads straight to success.
TEST_F(KitNetTest, AGuestLogonRegistersItsMachineOnTheFirstLogon)
{
    standin::Store store(":memory:");
    auto login = std::make_shared<standin::LoginService>(store);
    uint16_t port = server_.listen("login", "127.0.0.1", 0, login);
    server_.start();

    LoginSink sink;
    CGPLoginMission mission("127.0.0.1", port);
    mission.setMissionSink(&sink);
    CMD_GP_VisitorLogon guest{};
    std::strcpy(guest.szMachineID, "machine-1");
    std::strcpy(guest.szPassword, "guest-secret");
    std::strcpy(guest.szNickName, "guest");
    mission.loginVisitor(guest);
    ASSERT_TRUE(pump([&] { return sink.events.size() >= 2; }));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"success", "complete"}));
    EXPECT_EQ(mission.mode(), CGPLoginMission::kVisitor);
    EXPECT_GT(CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID, 0u);
}

TEST_F(KitNetTest, AGameIdLogonSignsInWithTheGameIdAndRefusesAWrongPassword)
{
    standin::Store store(":memory:");
    // The account is put into the store directly, so its game id is known without going through a
    // registration first.
    auto account = store.createAccount("WeiXingid", "gid-secret", "gid", "", 0, 0);
    ASSERT_TRUE(account);
    auto login = std::make_shared<standin::LoginService>(store);
    uint16_t port = server_.listen("login", "127.0.0.1", 0, login);
    server_.start();

    struct Case {
        const char* password;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"wrong", {"failure 2"}},
        {"gid-secret", {"success", "complete"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.password);
        LoginSink sink;
        CGPLoginMission mission("127.0.0.1", port);
        mission.setMissionSink(&sink);
        CMD_GP_LogonByUserID r{};
        r.dwGameID = account->gameId;
        std::strncpy(r.szPassword, k.password, sizeof r.szPassword - 1);
        mission.loginGameID(r);
        ASSERT_TRUE(pump([&] { return sink.events.size() >= k.events.size(); }));
        // pump() returns as soon as the expected number of events is there; the extra steps let a
        // surplus one arrive before the comparison.
        settle(10);
        EXPECT_EQ(sink.events, k.events);
        EXPECT_EQ(mission.mode(), CGPLoginMission::kGameId);
    }
    // The accepted case runs last, so the shared user data holds its result. The request carried
    // the game id, while the user id can only have come from the reply.
    EXPECT_EQ(CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID, account->userId);
}

namespace {

// Answers a script-value request: found for "Rate", not found for anything else.
class ScriptValueService : public standin::Service {
public:
    void onPacket(standin::Link& link, const kit::PacketView& p) override
    {
        standin::FieldReader r(p.body, p.size);
        // A request of any other size gets no answer, so a key sent in a different layout ends as
        // a failed wait.
        if (p.main != 3 || p.sub != 500 || p.size != 32) return;
        bool found = r.text(0, 32) == "Rate";
        standin::FieldWriter w(520);
        // The reply is 4 bytes of result, 512 of text and 4 of value, 520 in all. It does not
        // repeat the key.
        w.i32(0, found ? 0 : 1).text(4, 512, found ? "ok" : "none").i32(516, found ? 42 : 0);
        link.send(3, 501, w.data(), w.size());
    }
};

class NoticeSink : public CGPublicNoticMissionSink {
public:
    std::vector<std::string> got;
    void onGPPublicNoticeResult(const std::string& key, int result, int value, const char* text) override
    {
        got.push_back(key + " " + std::to_string(result) + " " + std::to_string(value) + " " + text);
    }
};

}  // namespace

// Because the reply lacks the key, the mission has to pair it with the query it answers. Both
// queries are queued before the first step; if the latest key were used, both results would be
// reported as "Missing".
TEST_F(KitNetTest, ScriptValueRepliesComeBackWithTheKeyOfTheirRequest)
{
    uint16_t port = server_.listen("values", "127.0.0.1", 0, std::make_shared<ScriptValueService>());
    server_.start();
    NoticeSink sink;
    CGPPublicNoticMission m("127.0.0.1", port);
    m.setMissionSink(&sink);
    m.query("Rate");
    m.query("Missing");
    ASSERT_TRUE(pump([&] { return sink.got.size() == 2; }));
    EXPECT_EQ(sink.got, (std::vector<std::string>{"Rate 0 42 ok", "Missing 1 0 none"}));
}

namespace {

// Answers a logon with the first 10 bytes of a success record and the in-game query with 4 bytes.
class ShortReplyService : public standin::Service {
public:
    void onPacket(standin::Link& link, const kit::PacketView& p) override
    {
        if (p.main == 1 && p.sub == 2) {
            standin::FieldWriter w(10);
            // 2 bytes, then the user id and the game id of 4 bytes each make up the 10 bytes, so
            // the record breaks off right after the game id.
            w.u16(0, 3).u32(2, 10042).u32(6, 654321);
            link.send(1, 100, w.data(), w.size());
            link.send(1, 102);
        } else if (p.main == 3 && p.sub == 305) {
            standin::FieldWriter w(4);
            w.u32(0, 360);
            link.send(3, 305, w.data(), w.size());
        }
    }
};

}  // namespace

// Values inside the bytes that were sent must arrive, and those beyond them must read as 0 or an
// empty text. The short record is neither refused nor does it hold up the finish that follows.
TEST_F(KitNetTest, ShortLogonAndInGameRepliesCountTheirMissingBytesAsZero)
{
    uint16_t port = server_.listen("short", "127.0.0.1", 0, std::make_shared<ShortReplyService>());
    server_.start();
    LoginSink sink;
    CGPLoginMission mission("127.0.0.1", port);
    mission.setMissionSink(&sink);
    mission.loginAccount(accountLogon("WeiXinshort", "pw"));
    ASSERT_TRUE(pump([&] { return sink.events.size() >= 2; }));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"success", "complete"}));
    auto* user = CGlobalUserInfo::Instance()->GetGlobalUserData();
    EXPECT_EQ(user->dwUserID, 10042u);
    EXPECT_EQ(user->dwGameID, 654321u);
    EXPECT_EQ(user->lUserInsure, 0);
    EXPECT_STREQ(user->szNickName, "");

    CGUserInGameServerInfo inGame("127.0.0.1", port);
    inGame.setMissionSink(&sink);
    inGame.PerformInGameServerID(10042);
    ASSERT_TRUE(pump([&] { return sink.events.size() == 3; }));
    EXPECT_EQ(sink.inGame.dwKindID, 360u);
    EXPECT_EQ(sink.inGame.dwServerID, 0u);
}

// A finish (1/102) signs the user in only when a success (1/100) of the same logon came before it.
// In the other cases the call stays open and ends in error 6, even when the missing success turns
// up after the finish.
TEST_F(KitNetTest, OnlyASuccessOfTheSameLogonLetsItsFinishSignIn)
{
    standin::Store store(":memory:");
    auto login = std::make_shared<standin::LoginService>(store);
    uint16_t port = server_.listen("login", "127.0.0.1", 0, login);
    server_.start();
    kit::setLoginReplySeconds(1.0);

    using Answer = std::vector<std::pair<uint16_t, uint16_t>>;
    struct Case {
        const char* what;
        bool list;  // the server list asked instead of a logon
        Answer answer;
        std::vector<std::string> events;
    };
    // Full-sized but all zero, since these cases depend on the numbers and order of the replies
    // and not on what the record says.
    const std::vector<uint8_t> success(sizeof(CMD_GP_LogonSuccess), 0);
    const Case cases[] = {
        {"a bare finish", false, {{1, 102}}, {"error 6"}},
        {"success and finish on another main", false, {{2, 100}, {2, 102}}, {"error 6"}},
        {"a finish before the success", false, {{1, 102}, {1, 100}}, {"success", "error 6"}},
        {"a logon finish to the list", true, {{2, 102}, {1, 102}}, {"error 6"}},
        {"success then finish", false, {{1, 100}, {1, 102}}, {"success", "complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The service is in use by the running server, so the handler is exchanged through
        // runSync(). A logon asks on 1/2 and the list on 2/1, which is why both numbers are picked
        // by c.list.
        server_.runSync([&] {
            login->addHandler(c.list ? 2 : 1, c.list ? 1 : 2, [&](standin::Link& link, const kit::PacketView&) {
                for (auto [main, sub] : c.answer)
                    link.send(main, sub, sub == 100 ? success.data() : nullptr, sub == 100 ? success.size() : 0);
            });
        });
        LoginSink sink;
        CGPLoginMission mission("127.0.0.1", port);
        mission.setMissionSink(&sink);
        if (c.list) mission.GetServerList();
        else mission.loginAccount(accountLogon("WeiXinkit", "p"));
        // Counting alone could stop too early: if a success came where one error is expected, the
        // wait goes on until the event that ends the call, and the comparison then shows both.
        ASSERT_TRUE(pump([&] { return sink.events.size() >= c.events.size() && sink.events.back() != "success"; }));
        settle(20);
        EXPECT_EQ(sink.events, c.events);
    }
    kit::setLoginReplySeconds(kit::kDefaultReplySeconds);
}
