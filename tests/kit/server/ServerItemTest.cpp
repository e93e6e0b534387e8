/*
 * Follows a game server connection through its life: connecting, logging on, sitting down,
 * heartbeats, silence, a dropped link and connecting again. CServerItem is the object under test;
 * a recorder attached as its sinks acts like the game manager and writes every callback into one
 * shared list. The first fixture talks to a scripted service that checks the exact bytes, the
 * second to the game service from the servers' own code. Between them, records are passed straight
 * to route() to test sizes and dispatch, and the last test checks the status table without any
 * connection.
 */
#include "KitNetFixture.h"

#include "engine/services/Log.h"
#include "kit/net/DroppedRecords.h"
#include "kit/records/CMD_Frame.h"
#include "kit/records/CMD_Private.h"

#include "kit/server/CServerItem.h"
#include "kit/server/GV.h"
#include "servers/core/Fields.h"
#include "servers/core/Store.h"
#include "servers/game/GameService.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kMe = 5001;
// 32 characters, which fill the 33-byte session field of the logon together with the closing zero.
constexpr const char* kSession = "0123456789abcdef0123456789abcdef";

std::vector<uint8_t> userRecord(uint32_t id, uint16_t table, uint16_t chair, uint8_t status)
{
    // 365 is the full size of a user record; one of 364 bytes is dropped in the routing test. A
    // user without a seat is sent with 0xFFFF as table and chair.
    standin::FieldWriter w(365);
    w.u32(0, id).u32(4, id + 1).u16(12, table).u16(14, chair).u8(16, status).i64(20, 1234).text(28, 32, "nick");
    return w.bytes();
}

// Answers the logon from the documented layout and seats a quick sit-down at table 0.
class FakeGameService : public standin::Service {
public:
    std::vector<std::string> seen;
    int heartAnswers = 0;
    uint64_t linkId = 0;
    std::vector<uint8_t> options;
    // Renewed on each connection, so after a reconnect the heartbeat and the forced drop act on
    // the current link.
    void onOpen(standin::Link& l) override { linkId = l.id(); }
    void onPacket(standin::Link& link, const kit::PacketView& p) override
    {
        standin::FieldReader r(p.body, p.size);
        // Heartbeat answers are counted apart and kept out of seen, so the expected list of
        // requests does not depend on how many beats have passed.
        if (p.main == 0 && p.sub == 1) {
            ++heartAnswers;
            return;
        }
        seen.push_back(std::to_string(p.main) + "/" + std::to_string(p.sub) + ":" + std::to_string(p.size));
        if (p.main == 100 && p.sub == 1) options.assign(p.body, p.body + p.size);
        // The logon is 4 bytes of user id, 33 of session, 2 of kind and 4 of version, 43 together.
        // The right size with a wrong value is refused with code 7.
        if (p.main == 1 && p.sub == 1 && p.size == 43) {
            if (r.u32(0) != kMe || r.text(4, 33) != kSession || r.u16(37) != 360 || r.u32(39) != 0x06070103) {
                standin::FieldWriter f(4);
                f.i32(0, 7);
                link.send(1, 101, f.data(), f.size());
                return;
            }
            standin::FieldWriter ok(8);
            ok.u32(0, 3).u32(4, 0);
            link.send(1, 100, ok.data(), ok.size());
            standin::FieldWriter cfg(10);
            // The type 8 at offset 4 and the chair count 4 at offset 8 are what the test later
            // reads back from GetServerAttribute().
            cfg.u16(0, 360).u16(2, 1).u16(4, 8).u16(6, 10).u16(8, 4);
            link.send(2, 101, cfg.data(), cfg.size());
            link.send(2, 104);
            // The user's own record has to come before the finish, because the recorder looks for
            // it in OnGRLogonFinish() to decide whether to ask for a seat.
            auto me = userRecord(kMe, 0xFFFF, 0xFFFF, 1);
            link.send(3, 100, me.data(), me.size());
            link.send(1, 102);
        } else if (p.main == 3 && p.sub == 1) {
            // A neighbour at table 0, chair 1 is announced first. The 9-byte status that follows
            // then moves the player to table 0, chair 0 with status 2.
            auto other = userRecord(kMe + 1, 0, 1, 2);
            link.send(3, 100, other.data(), other.size());
            standin::FieldWriter s(9);
            s.u32(0, kMe).u16(4, 0).u16(6, 0).u8(8, 2);
            link.send(3, 102, s.data(), s.size());
        }
    }
};

// One list is shared by all the recorders, so the order of events across different sinks can be
// checked.
struct Log {
    std::vector<std::string> events;
    void add(std::string e) { events.push_back(std::move(e)); }
};

// The "private" prefix here and "kernel" in the next class tell which sink received a room record,
// and in which order when both did.
class PrivateRec : public IServerPrivateSink {
public:
    explicit PrivateRec(Log& l) : log(l) {}
    Log& log;
    void OnSocketSubPrivateCreateSuceess(CMD_GR_Create_Private_Sucess*) override { log.add("private 403"); }
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* r) override
    {
        log.add("private 405 room " + std::to_string(r->dwRoomNum));
    }
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info*) override { log.add("private 406"); }
};

class KernelRec : public IClientKernelSink {
public:
    explicit KernelRec(Log& l) : log(l) {}
    Log& log;
    bool SetupGameClient() override
    {
        log.add("setup");
        return true;
    }
    void OnEventUserEnter(IUserItem* u, bool) override { log.add("enter " + std::to_string(u->GetUserID())); }
    bool OnEventGameMessage(int sub, void*, int size) override
    {
        log.add("game " + std::to_string(sub) + ":" + std::to_string(size));
        return true;
    }
    bool RevTalk(void*, int size) override
    {
        log.add("talk " + std::to_string(size));
        return true;
    }
    void OnEventUserGps(const CMD_GF_C_UserGPS& g) override { log.add("gps " + std::to_string(g.dwUserID)); }
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* r) override
    {
        log.add("kernel 405 room " + std::to_string(r->dwRoomNum));
    }
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info*) override { log.add("kernel 406"); }
};

// Acts as the game manager would: it asks for a seat when the logon finishes, supplies the kernel
// sink when told to create one, and notes the time of each heartbeat for watch().
class Recorder : public IServerItemSink, public IStringMessageSink {
public:
    explicit Recorder(Log& l) : log(l), priv(l), kernel(l) {}
    Log& log;
    PrivateRec priv;
    KernelRec kernel;
    CServerItem* item = nullptr;
    int heartTicks = 0;
    double lastTick = 0;

    void attach(CServerItem& i)
    {
        item = &i;
        i.setServerItemSink(this);
        i.setStringMessageSink(this);
        i.setServerPrivateSink(&priv);
    }
    void OnGRLogonSuccess(void*, int size) override { log.add("logon success " + std::to_string(size)); }
    void OnGRLogonFailure(int code, const char*) override { log.add("logon failure " + std::to_string(code)); }
    void OnGRLogonFinish() override
    {
        log.add("logon finish");
        // A status of 0 or 1 means the user has no seat yet; one who is already seated, status 2
        // in the scripted service, must not ask for another.
        if (item->GetMeUserItem() && item->GetMeUserItem()->GetUserStatus() <= 1) item->PerformQuickSitDown();
    }
    void OnGRConfigServer() override { log.add("config server"); }
    bool CreateKernel() override
    {
        log.add("create kernel");
        // Set before OnGFGameReady(), so that the setup and the user entries which follow find a
        // kernel sink to go to.
        item->setClientKernelSink(&kernel);
        return item->OnGFGameReady();
    }
    void HeartTick() override
    {
        ++heartTicks;
        lastTick = engine::Engine::instance()->clock().monotonicSeconds();
    }
    void onEventTCPSocketError(int code) override { log.add("socket error " + std::to_string(code)); }
    void onEventTCPSocketShutDown() override { log.add("shut down"); }
    void OnGFServerClose(const char* text) override { log.add(std::string("server close ") + text); }
    bool InsertSystemString(const char* text) override
    {
        log.add(std::string("system ") + text);
        return true;
    }
};

}  // namespace

class ServerItemTest : public KitNetTest {
protected:
    void SetUp() override
    {
        KitNetTest::SetUp();
        auto* user = CGlobalUserInfo::Instance()->GetGlobalUserData();
        // Comes after the base SetUp(), which destroys the shared user data, and before any
        // ConnectServer(), whose logon takes the id and session from here.
        user->dwUserID = kMe;
        std::strcpy(user->szDynamicPass, kSession);
        // Deliberately different from the session: a logon that sent the account password would be
        // answered with failure 7.
        std::strcpy(user->szPassword, "account-password");
        GV::init(360, 4, 0x06070103, "MJGame");
        game_ = std::make_shared<FakeGameService>();
        entry_.wKindID = 360;
        entry_.wServerID = 1;
        entry_.wServerType = 8;
        entry_.szServerAddr = "127.0.0.1";
        entry_.wServerPort = server_.listen("game", "127.0.0.1", 0, game_);
        server_.start();
        rec_.attach(item_);
    }
    void heartbeat()
    {
        server_.runSync([&] {
            // findLink() gives null once the link is gone, and then no heartbeat is sent.
            if (auto* l = server_.findLink(game_->linkId)) l->send(0, 1);
        });
    }
    // What the game manager's once-a-second check does: more than 15 s without a heartbeat while in
    // service or linking feeds socket error 5.
    void watch()
    {
        double now = engine::Engine::instance()->clock().monotonicSeconds();
        int s = item_.GetServiceStatus();
        if (now - rec_.lastTick > 15.0 && (s == 4 || s == 1)) {
            // Starting the count afresh keeps the next report more than 15 s away, so two checks
            // in a row give one error.
            rec_.lastTick = now;
            item_.OnSocketError(kit::kLinkHeartbeatLost);
        }
    }
    bool has(const std::string& e) const
    {
        // Whole entries are compared, so "server close " with its trailing space does not match a
        // close that carries a text.
        return std::find(log_.events.begin(), log_.events.end(), e) != log_.events.end();
    }

    // The order matters: rec_ keeps references to log_, and item_ is declared after rec_ so that
    // it is destroyed first, while the sinks it was given still exist.
    Log log_;
    Recorder rec_{log_};
    CServerItem item_;
    CGameServerItem entry_;
    std::shared_ptr<FakeGameService> game_;
};

// One continuous run in which each stage starts from the state the previous one left. The log is
// cleared between stages, so each comparison shows only what its own stage caused.
TEST_F(ServerItemTest, LogsOnSitsDownBeatsAndReconnectsAfterSilenceOrADrop)
{
    ASSERT_TRUE(item_.ConnectServer(&entry_));
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_LINKING);
    EXPECT_FALSE(item_.ConnectServer(&entry_)) << "only from 0 or 5";
    ASSERT_TRUE(pump([&] { return has("setup"); }));
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_SERVICEING);
    EXPECT_EQ(log_.events, (std::vector<std::string>{"logon success 8", "config server", "logon finish",
                                                     "create kernel", "setup", "enter 5001"}));
    EXPECT_EQ(item_.GetServerAttribute().wServerType, 8);
    EXPECT_EQ(item_.GetServerAttribute().wChairCount, 4);
    IUserItem* me = item_.GetMeUserItem();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->GetTableID(), 0);
    EXPECT_EQ(me->GetUserScore(), 1234);
    ASSERT_NE(item_.GetTableUserItem(1), nullptr);
    EXPECT_EQ(item_.GetTableUserItem(1)->GetUserID(), kMe + 1);
    EXPECT_EQ(item_.GetTableUserItem(2), nullptr);
    // The requests are recorded on the server's side, which can lag behind the client's events, so
    // they need a wait of their own.
    ASSERT_TRUE(pump([&] { return game_->seen.size() >= 3; }));
    EXPECT_EQ(game_->seen, (std::vector<std::string>{"1/1:43", "3/1:4", "100/1:9"}));
    // Numbers go low byte first: the version 0x06070103 becomes 03 01 07 06 at offset 5, and the
    // four bytes before it read 0x06070001.
    EXPECT_EQ(game_->options, (std::vector<uint8_t>{0, 0x01, 0x00, 0x07, 0x06, 0x03, 0x01, 0x07, 0x06}))
        << "look-on byte, frame version, then the game version of GV";

    for (int i = 0; i < 3; ++i) heartbeat();
    ASSERT_TRUE(pump([&] { return rec_.heartTicks == 3 && game_->heartAnswers == 3; }));

    // Silence: exactly 15 s does not count, past it the time-out path runs once.
    log_.events.clear();
    // The silence is measured from here. After fifteen steps of 1 s the difference is 15, which
    // the "more than 15" check lets pass; the sixteenth step goes beyond it.
    rec_.lastTick = engine::Engine::instance()->clock().monotonicSeconds();
    for (int s = 0; s < 15; ++s) {
        engine::Engine::instance()->step(1.0);
        watch();
    }
    EXPECT_TRUE(log_.events.empty());
    engine::Engine::instance()->step(1.0);
    watch();
    // The second check at the same moment must add nothing, since the first one renewed lastTick
    // and took the connection out of service.
    watch();
    EXPECT_EQ(log_.events, std::vector<std::string>{"socket error 5"});
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_NETWORK_DOWN);
    EXPECT_EQ(item_.GetMeUserItem(), nullptr);

    // Reconnect: the same user item comes back.
    item_.setClientKernelSink(nullptr);
    log_.events.clear();
    ASSERT_TRUE(item_.ConnectServer(&entry_));
    ASSERT_TRUE(pump([&] { return has("logon finish"); }));
    EXPECT_EQ(item_.GetMeUserItem(), me) << "pointers held by the scenes stay valid";

    // The server drops the link.
    ASSERT_TRUE(pump([&] { return has("setup"); }));
    // Cleared only once the kernel is set up again, so the two entries expected below can come
    // from the drop alone.
    log_.events.clear();
    server_.runSync([&] {
        if (auto* l = server_.findLink(game_->linkId)) l->closeNow();
    });
    ASSERT_TRUE(pump([&] { return has("server close "); }));
    // A link closed by the peer gives a shut-down and then a server close, where the silence above
    // gave a socket error. Both ways end in the same broken status, from which a new connection is
    // accepted.
    EXPECT_EQ(log_.events, (std::vector<std::string>{"shut down", "server close "}));
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_NETWORK_DOWN);
    EXPECT_TRUE(item_.ConnectServer(&entry_));
}

TEST_F(ServerItemTest, AnUnresolvableHostIsRefusedAtOnce)
{
    CGameServerItem bad = entry_;
    bad.szServerAddr = "";
    // The refusal is the return value itself, with no wait and no sink call to listen for. The
    // status stays idle, so a later attempt with a proper entry is not blocked.
    EXPECT_FALSE(item_.ConnectServer(&bad));
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_UNKNOW);
    EXPECT_FALSE(item_.ConnectServer(nullptr));
}

namespace {

std::vector<uint8_t> roomInfoStream(uint32_t room)
{
    // The same 27 fixed bytes that the record layout test writes, all zero except the room number,
    // followed by four empty lists: 43 bytes in all.
    standin::FieldWriter w(0);
    uint8_t b = 0;
    uint32_t v = 0;
    w.append(&b, 1).append(&b, 1).append(&v, 4).append(&b, 1).append(&v, 4).append(&room, 4).append(&v, 4)
        .append(&v, 4).append(&b, 1).append(&b, 1).append(&b, 1).append(&b, 1);
    uint32_t n = 0;
    // The counts come last, so the final four bytes are the last list's count; the routing test
    // makes its bad bodies by changing or removing the very last byte.
    for (int i = 0; i < 4; ++i) w.append(&n, 4);
    return w.bytes();
}

std::vector<uint8_t> systemText(const std::string& t)
{
    standin::FieldWriter w(4);
    // The length counts bytes and not characters: in UTF-8 the five Chinese characters used below
    // take 15.
    w.u16(0, 2).u16(2, static_cast<uint16_t>(t.size())).append(t);
    return w.bytes();
}

}  // namespace

// The records are handed to route() without any connection, so what is tested is the size check
// and the choice of sink. For the room records 405 and 406 the private sink must be called before
// the kernel sink.
TEST_F(ServerItemTest, RoutesEachRecordOnlyAtItsSizeAndPrivateRecordsToThePrivateSinkFirst)
{
    item_.setClientKernelSink(&rec_.kernel);
    auto truncatedRoom = roomInfoStream(7);
    truncatedRoom.pop_back();
    auto hugeCount = roomInfoStream(7);
    // The last byte is the high one of the count, so 0 becomes 0x7F000000, over two thousand
    // million elements. The reader has to refuse it by comparing it with the body.
    hugeCount[hugeCount.size() - 1] = 0x7F;  // the last vector's count far beyond the body
    struct Case {
        uint16_t main, sub;
        std::vector<uint8_t> body;
        std::vector<std::string> expected;
    };
    // Many cases come in pairs one byte apart, to show where the limit lies: 808 bytes of 406 are
    // taken and 807 are not, and a game message may have 16376 bytes but not 16377. For 403 both a
    // shorter and a longer body than 12 are dropped.
    const std::vector<Case> cases = {
        {10, 403, std::vector<uint8_t>(12), {"private 403"}},
        {10, 403, std::vector<uint8_t>(8), {}},
        {10, 403, std::vector<uint8_t>(13), {}},
        {10, 406, std::vector<uint8_t>(808), {"private 406", "kernel 406"}},
        {10, 406, std::vector<uint8_t>(807), {}},
        {10, 405, roomInfoStream(123456), {"private 405 room 123456", "kernel 405 room 123456"}},
        {10, 405, truncatedRoom, {}},
        {10, 405, hugeCount, {}},
        {10, 418, systemText("房间不存在"), {"system 房间不存在"}},
        {10, 416, systemText("fail"), {"system fail"}},
        {10, 418, {2, 0, 9, 0, 'x'}, {}},  // length past the body
        {200, 5, std::vector<uint8_t>(16376), {"game 5:16376"}},
        {200, 5, std::vector<uint8_t>(16377), {}},
        {100, 12, std::vector<uint8_t>(514), {"talk 514"}},
        {100, 12, std::vector<uint8_t>(513), {}},
        {100, 13, std::vector<uint8_t>(21), {"gps 0"}},
        {100, 13, std::vector<uint8_t>(20), {}},
        {100, 12, std::vector<uint8_t>(16377), {}},
        {3, 100, std::vector<uint8_t>(364), {}},
        {77, 1, {1, 2, 3}, {}},
    };
    engine::ScopedLogCapture logs;
    for (const auto& c : cases) {
        log_.events.clear();
        // The count runs on over all cases, so each one is judged by the difference it makes.
        const std::size_t before = kit::DroppedRecords::count();
        kit::PacketView v{c.main, c.sub, c.body.data(), c.body.size()};
        item_.route(v);
        EXPECT_EQ(log_.events, c.expected) << c.main << "/" << c.sub << " of " << c.body.size() << " bytes";
        // A record nobody took is counted, never dropped unseen.
        EXPECT_EQ(kit::DroppedRecords::count() - before, c.expected.empty() ? 1u : 0u) << c.main << "/" << c.sub;
    }
    // Worked out from the table, so a case added with nothing expected raises the total by itself.
    const std::size_t drops = std::count_if(cases.begin(), cases.end(), [](const Case& c) { return c.expected.empty(); });
    EXPECT_EQ(kit::DroppedRecords::drops().size(), drops);
    EXPECT_EQ(logs.count({"dropped record 77/1 (3 bytes)"}), 1u);
    kit::PacketView again{77, 1, cases.back().body.data(), 3};
    item_.route(again);
    EXPECT_EQ(logs.count({"dropped record 77/1 (3 bytes)"}), 1u) << "the first of each only is logged";
    EXPECT_EQ(kit::DroppedRecords::count(), drops + 1) << "but every one is counted";
    // TearDown() compares the number of drops with this value, so the ones made on purpose have to
    // be declared here.
    expectedDrops_ = drops + 1;
}

TEST_F(ServerItemTest, OnlyTheLogonUnderWayFinishesAndTheManagersGiveUpBreaksTheLink)
{
    ASSERT_TRUE(item_.ConnectServer(&entry_));
    ASSERT_TRUE(pump([&] { return has("logon finish"); })) << ::testing::PrintToString(log_.events);
    ASSERT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_SERVICEING);
    log_.events.clear();
    // The logon is over by now, so a finish does not apply in this status. It has to be counted as
    // dropped, since passing it on would make the recorder act on a logon that has already ended.
    kit::PacketView again{1, 102, nullptr, 0};
    item_.route(again);
    EXPECT_FALSE(has("logon finish")) << "a second finish does not sit down again";
    EXPECT_EQ(kit::DroppedRecords::count(), 1u);
    expectedDrops_ = 1;
    EXPECT_FALSE(item_.ConnectServer(&entry_)) << "in service: no second connect";
    // The connection can be declared broken from outside while the peer is still there. That
    // status matters, because ConnectServer() was refused just before while in service.
    item_.MarkNetworkDown();
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_NETWORK_DOWN);
    EXPECT_TRUE(item_.ConnectServer(&entry_)) << "broken: a retry may connect";
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_LINKING);
}

TEST_F(ServerItemTest, AWrongSessionIsRefusedAndTheConnectionGoesIdle)
{
    // Replaces the session from SetUp() before the logon is sent, so the service's comparison
    // fails and it answers with code 7.
    std::strcpy(CGlobalUserInfo::Instance()->GetGlobalUserData()->szDynamicPass, "stale");
    ASSERT_TRUE(item_.ConnectServer(&entry_));
    ASSERT_TRUE(pump([&] { return has("logon failure 7"); }));
    // A refusal leads back to idle and not to the broken status, because the server answered and
    // nothing was lost.
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_UNKNOW);
    // If the closing of the link after the refusal were reported as a second problem, it would
    // reach the log during these steps.
    settle(20);
    EXPECT_EQ(log_.events, std::vector<std::string>{"logon failure 7"}) << "no socket error after the refusal";
}

// The same connection against the stand-in game server itself, not a fake: both sides are written
// from the documented layouts independently, so a layout slip on either side shows here.
class StandinGameTest : public KitNetTest {
protected:
    void SetUp() override
    {
        KitNetTest::SetUp();
        auto account = store_.createAccount("WeiXinkit", "pw", "kit", "", 0, 10);
        ASSERT_TRUE(account);
        me_ = account->userId;
        auto* user = CGlobalUserInfo::Instance()->GetGlobalUserData();
        user->dwUserID = me_;
        // The session must be one the store has just issued for this user, as the game service
        // works on the same store. snprintf keeps the copy inside the field and ends it in a zero.
        std::snprintf(user->szDynamicPass, sizeof user->szDynamicPass, "%s", store_.newSession(me_).c_str());
        GV::init(360, 4, 0x06070103, "MJGame");
        standin::GameConfig cfg;
        cfg.kindId = 360;
        cfg.serverId = 7;
        cfg.serverType = 1;
        cfg.chairCount = 4;
        // A short period, so that two beats arrive well within the time pump() is willing to wait.
        cfg.heartbeatSeconds = 0.05;
        std::string error;
        // When the players are ready, three bytes go to everyone as 200/100, which the kernel
        // recorder logs as "game 100:3".
        auto scenario = standin::parseScenario("on ready\nsend all 200 100 hex 01 02 03\n", error);
        ASSERT_TRUE(scenario) << error;
        game_ = std::make_shared<standin::GameService>(store_, server_, cfg);
        game_->setScenario(*scenario);
        entry_.wKindID = 360;
        // Server id and type repeat the values in cfg, so the entry describes the same server the
        // service is configured as.
        entry_.wServerID = 7;
        entry_.wServerType = 1;
        entry_.szServerAddr = "127.0.0.1";
        entry_.wServerPort = server_.listen(game_->linkName(), "127.0.0.1", 0, game_);
        ASSERT_NE(entry_.wServerPort, 0);
        server_.start();
        rec_.attach(item_);
    }
    bool has(const std::string& e) const
    {
        return std::find(log_.events.begin(), log_.events.end(), e) != log_.events.end();
    }

    standin::Store store_{":memory:"};
    std::shared_ptr<standin::GameService> game_;
    uint32_t me_ = 0;
    Log log_;
    Recorder rec_{log_};
    CServerItem item_;
    CGameServerItem entry_;
};

TEST_F(StandinGameTest, LogsOnSitsAmongStandInsBeatsPlaysAndBreaksTheLink)
{
    ASSERT_TRUE(item_.ConnectServer(&entry_));
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_LINKING);
    ASSERT_TRUE(pump([&] { return has("setup"); })) << ::testing::PrintToString(log_.events);
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_SERVICEING);
    // Only the beginning is compared, since what comes later can vary with the moment the other
    // players arrive.
    EXPECT_EQ(std::vector<std::string>(log_.events.begin(), log_.events.begin() + 3),
              (std::vector<std::string>{"logon success 8", "config server", "logon finish"}));
    EXPECT_EQ(item_.GetServerAttribute().wKindID, 360);
    EXPECT_EQ(item_.GetServerAttribute().wServerID, 7);
    EXPECT_EQ(item_.GetServerAttribute().wChairCount, 4);

    IUserItem* me = item_.GetMeUserItem();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->GetUserID(), me_);
    ASSERT_NE(me->GetTableID(), kit::kInvalidTable);
    // The other chairs are filled by the server in its own time, so the loop below, which uses
    // each item without a null check, has to wait until all four are there.
    ASSERT_TRUE(pump([&] {
        for (uint16_t c = 0; c < 4; ++c)
            if (!item_.GetTableUserItem(c)) return false;
        return true;
    })) << "the stand-ins fill the other chairs";
    for (uint16_t c = 0; c < 4; ++c) {
        IUserItem* u = item_.GetTableUserItem(c);
        EXPECT_EQ(u->GetTableID(), me->GetTableID());
        EXPECT_EQ(u->GetChairID(), c);
        EXPECT_FALSE(u->GetNickName().empty());
        if (u != me) {
            // Ids from kRobotIdBase upwards mark the players the server supplied, which shows that
            // no chair holds the user a second time.
            EXPECT_GE(u->GetUserID(), standin::game::kRobotIdBase);
        }
    }

    ASSERT_TRUE(pump([&] { return rec_.heartTicks >= 2; })) << "the server's heartbeat reaches HeartTick";

    // The other players do not make the scenario start by themselves: it also needs this user's
    // ready message.
    ASSERT_TRUE(item_.SendUserReady());
    ASSERT_TRUE(pump([&] { return has("game 100:3"); })) << "the scenario plays once every chair is ready";

    // Leaving on purpose ends in the idle status and forgets the own user item, whereas a lost
    // link ends in the broken one. Both allow a new ConnectServer().
    item_.IntermitConnect();
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_UNKNOW);
    EXPECT_EQ(item_.GetMeUserItem(), nullptr);
    log_.events.clear();
    ASSERT_TRUE(item_.ConnectServer(&entry_)) << "a broken link may be made again";
    ASSERT_TRUE(pump([&] { return has("logon finish"); }));
    EXPECT_EQ(item_.GetServiceStatus(), CServerItem::SERVICE_STATUS_SERVICEING);
}

// next() is given a status and an event and needs no connection, so every combination can be
// tried. Connect moves on only from idle and broken, LinkUp only from linking, and LogonFinished
// only from logging on; the remaining events work from anywhere.
TEST(ServiceStatus, EveryEventMovesOnlyFromTheStatusesItAppliesIn)
{
    using S = CServerItem::ServiceStatus;
    using E = CServerItem::ServiceEvent;
    constexpr S idle = CServerItem::SERVICE_STATUS_UNKNOW, linking = CServerItem::SERVICE_STATUS_LINKING,
                logon = CServerItem::SERVICE_STATUS_LOGON, service = CServerItem::SERVICE_STATUS_SERVICEING,
                down = CServerItem::SERVICE_STATUS_NETWORK_DOWN;
    const S from[] = {idle, linking, logon, service, down};
    struct Row {
        E event;
        S to[5];  // from idle, linking, logging on, in service, broken; the same status: does not apply
    };
    const Row rows[] = {
        {E::Connect, {linking, linking, logon, service, linking}},
        {E::LinkUp, {idle, logon, logon, service, down}},
        {E::LogonFinished, {idle, linking, service, service, down}},
        {E::Intermit, {idle, idle, idle, idle, idle}},
        {E::SocketError, {down, down, down, down, down}},
        {E::LinkLost, {down, down, down, down, down}},
        {E::GiveUp, {down, down, down, down, down}},
    };
    for (const Row& r : rows)
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(::testing::Message() << "event " << int(r.event) << " from " << from[i]);
            // Starts as false, so a call that never wrote the flag would fail for every
            // combination that applies.
            bool applies = false;
            EXPECT_EQ(CServerItem::next(from[i], r.event, &applies), r.to[i]);
            const bool stays = r.to[i] == from[i];
            // For these events an unchanged status does not mean they were ignored: Intermit in
            // the idle status leaves it idle and still applies. For the others, applying and
            // changing the status are the same thing, as with Connect while already linking, which
            // does neither.
            const bool always = r.event == E::Intermit || r.event == E::SocketError || r.event == E::LinkLost ||
                                r.event == E::GiveUp;
            EXPECT_EQ(applies, always || !stays);
        }
}
