/*
 * Runs a GameService behind a PacketServer on a loopback port and checks what its clients receive,
 * from logon and seating to private rooms, relayed messages, dealers and restarts. A test calls
 * start() first, since that sets the port the clients connect to, then makes users, logs them on
 * and sends records laid out by byte offset. GameClient::waitFor discards the packets ahead of its
 * match, so the order of the waits in a test is also a check on the order of the server's answers.
 * Tables belong to the running server and are read through look(), while account and room records
 * are mostly read straight from the store once an answer shows the request was handled.
 */
#include "GameClient.h"

#include "servers/core/PacketServer.h"
#include "servers/core/Store.h"
#include "servers/game/GameService.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace standin;
using namespace standin::testing;

namespace {

struct User {
    uint32_t id;
    std::string session;
};

// Store, server and service are new for each test. TearDown stops the server before the members it
// works with are destroyed.
class GameServiceTest : public ::testing::Test {
protected:
    // Kind and server id fall back to 360 and 7 when cfg leaves them 0, the values the tests
    // expect in records and in heldServerId. Dealer and scenario are set before listen(), so no
    // client can reach a service without them.
    void start(GameConfig cfg, const std::string& scenario = "", std::shared_ptr<Dealer> dealer = nullptr)
    {
        cfg.kindId = cfg.kindId ? cfg.kindId : 360;
        cfg.serverId = cfg.serverId ? cfg.serverId : 7;
        game_ = std::make_shared<GameService>(store_, server_, cfg);
        if (dealer) game_->setDealer(dealer);
        if (!scenario.empty()) {
            std::string error;
            auto sc = parseScenario(scenario, error);
            // A mistake in a scenario text shows up here with the parser's message, not later as a
            // packet that does not come.
            ASSERT_TRUE(sc) << error;
            game_->setScenario(*sc);
        }
        // Asks for port 0 and keeps the port really given; a result of 0 means listening failed.
        port_ = server_.listen(game_->linkName(), "127.0.0.1", 0, game_);
        ASSERT_NE(port_, 0);
        server_.start();
    }
    void TearDown() override { server_.stop(); }

    User user(const std::string& name, int64_t diamonds = 10)
    {
        auto a = store_.createAccount(name, "pw", name, "", 0, diamonds);
        return {a->userId, store_.newSession(a->userId)};
    }
    // Runs fn on the server through runSync and hands back its result, so a test does not read a
    // table while the server changes it. The result type must be default-constructible, and fn
    // should return a copy, not a pointer into a table.
    template <typename F>
    auto look(F fn)
    {
        decltype(fn()) out{};
        server_.runSync([&] { out = fn(); });
        return out;
    }

    Store store_{":memory:"};
    PacketServer server_;
    std::shared_ptr<GameService> game_;
    uint16_t port_ = 0;
};

// roundIndex picks the length and the price of the room: index 1 gives 8 rounds at roomCost(1).
// The rule word at 6 comes back unchanged in the room information.
std::vector<uint8_t> createRecord(uint8_t roundIndex, uint32_t rule)
{
    FieldWriter w(42);
    w.u8(1, roundIndex).u8(2, 1).u8(3, 0).u8(4, 0).u32(6, rule);
    return w.bytes();
}

// A sit-down on any free chair (both fields 0xFFFF).
std::vector<uint8_t> quickSitDown()
{
    FieldWriter w(4);
    w.u16(0, game::kNoChair).u16(2, game::kNoChair);
    return w.bytes();
}

// Used for the room requests 404 and 409, with the room number first and 0 second.
std::vector<uint8_t> u32Pair(uint32_t a, uint32_t b)
{
    FieldWriter w(8);
    w.u32(0, a).u32(4, b);
    return w.bytes();
}

}  // namespace

TEST_F(GameServiceTest, LogonChecksTheSessionAndSendsConfigurationUsersAndPrivateInfo)
{
    start({});
    User u = user("WeiXinlogon");
    struct Case {
        const char* what;
        std::string session;
        std::size_t size;
        bool accepted;
    };
    // The short record holds a valid id, session and kind, all within its 42 bytes, so its length
    // is the one thing wrong with it. The password case shows that a logon here takes a session
    // and nothing else.
    const Case cases[] = {
        {"the session of the last logon", u.session, 43, true},
        {"a wrong session", "0123456789abcdef0123456789abcdef", 43, false},
        {"the account's own password", "pw", 43, false},
        {"a record one byte short", u.session, 42, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        GameClient c(port_);
        FieldWriter w(k.size);
        w.u32(0, u.id).text(4, 33, k.session).u16(37, 360);
        c.send(1, 1, w.bytes());
        if (!k.accepted) {
            // The failure record must arrive before the link closes, because waitFor gives up once
            // the link is closed and no match is queued.
            auto fail = c.waitFor(1, 101);
            ASSERT_TRUE(fail);
            EXPECT_GE(fail->body.size(), 4u);
            EXPECT_TRUE(c.waitClosed()) << "a refused logon closes the link";
            continue;
        }
        // The waits follow the order of sending: 1/100, 2/101, 3/100, 1/102, 10/401. If one came
        // early, the wait before it would drop it and its own wait would time out.
        auto ok = c.waitFor(1, 100);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->body.size(), 8u);
        auto cfg = c.waitFor(2, 101);
        ASSERT_TRUE(cfg);
        ASSERT_EQ(cfg->body.size(), 10u);
        EXPECT_EQ(cfg->reader().u16(0), 360);
        EXPECT_EQ(cfg->reader().u16(2), 7);
        EXPECT_EQ(cfg->reader().u16(4), 8) << "a private-room server";
        auto me = c.waitFor(3, 100);
        ASSERT_TRUE(me);
        ASSERT_EQ(me->body.size(), game::kUserInfoSize);
        EXPECT_EQ(me->reader().u32(0), u.id);
        // No table yet. The reconnect test reads the table number from this same field.
        EXPECT_EQ(me->reader().u16(12), game::kNoChair);
        EXPECT_EQ(gbkToUtf8(me->reader().text(28, 32)), "WeiXinlogon");
        ASSERT_TRUE(c.waitFor(1, 102));
        auto info = c.waitFor(10, 401);
        ASSERT_TRUE(info);
        ASSERT_EQ(info->body.size(), game::kPrivateInfoSize);
        EXPECT_EQ(info->reader().u16(0), 360);
    }
}

TEST_F(GameServiceTest, QuickSitDownFillsTheTableWithStandInPlayersWhoGetReadyWithTheRealOne)
{
    GameConfig cfg;
    cfg.serverType = 1;
    cfg.chairCount = 4;
    // The scenario answers the ready event with three fixed bytes to the whole table, which makes
    // the start of the round visible to the client.
    start(cfg, "on ready\nsend all 200 100 hex 01 02 03\n");
    User u = user("WeiXinquick");
    GameClient c(port_);
    ASSERT_TRUE(c.logon(u.id, u.session, 360));
    c.send(3, 1, quickSitDown());
    for (int i = 0; i < 3; ++i) {
        auto enter = c.waitFor(3, 100);
        ASSERT_TRUE(enter) << "stand-in " << i;
        EXPECT_GE(enter->reader().u32(0), game::kRobotIdBase);
        EXPECT_FALSE(enter->reader().text(28, 32).empty()) << "stand-ins have nicknames";
    }
    auto seats = look([&] { return game_->seats(0); });
    ASSERT_EQ(seats.size(), 4u);
    EXPECT_EQ(std::count_if(seats.begin(), seats.end(), [](auto& s) { return s.robot; }), 3);
    EXPECT_EQ(std::count_if(seats.begin(), seats.end(), [&](auto& s) { return s.userId == u.id; }), 1);
    for (auto& s : seats) EXPECT_EQ(s.status, game::kStatusSitting);

    c.send(100, 2);
    auto deal = c.waitFor(200, 100);
    ASSERT_TRUE(deal) << "the scenario's ready block runs once every chair is ready";
    EXPECT_EQ(deal->body, (std::vector<uint8_t>{1, 2, 3}));
    seats = look([&] { return game_->seats(0); });
    for (auto& s : seats) EXPECT_EQ(s.status, game::kStatusPlaying);
}

TEST_F(GameServiceTest, HeartbeatIsSentUntilTheScenarioStopsIt)
{
    GameConfig cfg;
    cfg.serverType = 1;
    // A period of 50 ms lets the test see beats, and later their absence, within a fraction of a
    // second.
    cfg.heartbeatSeconds = 0.05;
    start(cfg, "on options\nheartbeat stop\nsend all 200 9 hex 01\n");
    User u = user("WeiXinbeat");
    GameClient c(port_);
    ASSERT_TRUE(c.logon(u.id, u.session, 360));
    // Shows that beats were running at all; without this the silence checked below would prove
    // nothing.
    ASSERT_TRUE(c.waitFor(0, 1)) << "a heartbeat arrives";
    c.send(3, 1, quickSitDown());
    FieldWriter options(9);
    options.u8(0, 0).u32(1, 1).u32(5, 0x06070103);
    c.send(100, 1, options.bytes());
    // The scenario sends 200/9 after its stop line, so once this packet is here the stop has been
    // carried out.
    ASSERT_TRUE(c.waitFor(200, 9));
    // Removes beats that were queued before the stop, which the loop below would otherwise count
    // against it.
    c.received().clear();
    c.drain(300);  // six heartbeat periods
    for (auto& p : c.received()) EXPECT_FALSE(p.main == 0 && p.sub == 1) << "a heartbeat after the stop";
    EXPECT_FALSE(c.closed());
}

TEST_F(GameServiceTest, CreateJoinAndDismissAPrivateRoom)
{
    GameConfig cfg;
    // Two chairs, so that the owner and the guest fill the room and the third user finds it full.
    cfg.chairCount = 2;
    start(cfg);
    User a = user("WeiXinowner", 5), b = user("WeiXinguest"), late = user("WeiXinlate");
    GameClient ca(port_), cb(port_), cl(port_);
    ASSERT_TRUE(ca.logon(a.id, a.session, 360));
    ASSERT_TRUE(ca.waitFor(10, 401));
    ca.send(10, 402, createRecord(1, 0x1002));
    auto made = ca.waitFor(10, 403);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->body.size(), 12u);
    uint32_t number = made->reader().u32(0);
    EXPECT_GE(number, 100000u);
    EXPECT_LE(number, 999999u);
    // The reply carries the price next to the room number, and the same amount must be missing
    // from the owner's 5 diamonds below.
    EXPECT_EQ(made->reader().u32(4), uint32_t(game::roomCost(1)));
    auto info = ca.waitFor(10, 405);
    ASSERT_TRUE(info);
    RoomInfo r = readRoomInfo(info->body);
    ASSERT_TRUE(r.ok) << "the room information is one whole byte stream";
    EXPECT_EQ(r.number, number);
    EXPECT_EQ(r.creator, a.id);
    EXPECT_EQ(r.rule, 0x1002u);
    EXPECT_EQ(r.total, 8u) << "index 1 of the mahjong panel: \"8局\"";
    // The creator takes chair 0 at once; 0 marks the free chair.
    EXPECT_EQ(r.seats, (std::vector<uint32_t>{a.id, 0}));
    EXPECT_EQ(store_.accountByUserId(a.id)->diamonds, 5 - game::roomCost(1));
    EXPECT_EQ(store_.accountByUserId(a.id)->heldServerId, 7u) << "the login server's 305 finds the room";

    ASSERT_TRUE(cb.logon(b.id, b.session, 360));
    // Picks a six-digit number other than that of the one open room: 123456 gives 123457, and
    // 999999 wraps round to 100000.
    cb.send(10, 404, u32Pair(number + 1 > 999999 ? 100000 : number + 1, 0));
    auto missing = cb.waitFor(10, 418);
    ASSERT_TRUE(missing);
    EXPECT_EQ(systemText(*missing), "房间不存在");
    cb.send(10, 404, u32Pair(number, 0));
    auto both = cb.waitFor(10, 405);
    ASSERT_TRUE(both);
    EXPECT_EQ(readRoomInfo(both->body).seats, (std::vector<uint32_t>{a.id, b.id}));
    // The owner's first 405, from the creation, was taken above, so this one can only come from
    // the guest's join.
    auto seen = ca.waitFor(10, 405);
    ASSERT_TRUE(seen) << "everybody at the table hears of the join";
    EXPECT_EQ(readRoomInfo(seen->body).seats, (std::vector<uint32_t>{a.id, b.id}));

    ASSERT_TRUE(cl.logon(late.id, late.session, 360));
    cl.send(10, 404, u32Pair(number, 0));
    auto full = cl.waitFor(10, 418);
    ASSERT_TRUE(full);
    EXPECT_EQ(systemText(*full), "房间已满");

    // The owner asks for the dismissal, which counts as the owner's own vote. The guest is told of
    // it and the room stays open until the guest agrees too.
    ca.send(10, 406, {1, 1});
    auto vote = cb.waitFor(10, 406);
    ASSERT_TRUE(vote);
    ASSERT_EQ(vote->body.size(), game::kDismissStateSize);
    // One vote for so far. The list of agreeing chairs starts at 4, and the count at 404 is still
    // 0.
    EXPECT_EQ(vote->reader().u32(0), 1u);
    EXPECT_EQ(vote->reader().u32(4), 0u) << "chair 0 agreed";
    EXPECT_EQ(vote->reader().u32(404), 0u);
    EXPECT_GT(vote->reader().u32(804), 0u);
    // The second of two votes, so the dismissal goes through and both sides receive 407.
    cb.send(10, 406, {0, 1});
    ASSERT_TRUE(ca.waitFor(10, 407));
    ASSERT_TRUE(cb.waitFor(10, 407));
    auto room = store_.roomByNumber(number);
    ASSERT_TRUE(room);
    // State 2 is a closed room, the same value the restart test expects. The record stays in the
    // store after the room has gone from its table.
    EXPECT_EQ(room->state, 2);
    EXPECT_EQ(store_.accountByUserId(a.id)->heldServerId, 0u);
    EXPECT_EQ(store_.accountByUserId(b.id)->heldServerId, 0u);
    EXPECT_EQ(store_.accountByUserId(a.id)->diamonds, 5) << "a room dismissed before its first round is refunded";
}

// The refusal uses the ordinary 403 with number and price 0, not a system text, so a client has to
// check the number before using it.
TEST_F(GameServiceTest, CreateWithoutDiamondsAnswersZeroes)
{
    start({});
    User poor = user("WeiXinpoor", 0);
    GameClient c(port_);
    ASSERT_TRUE(c.logon(poor.id, poor.session, 360));
    c.send(10, 402, createRecord(0, 0));
    auto made = c.waitFor(10, 403);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->body.size(), 12u);
    EXPECT_EQ(made->reader().u32(0), 0u);
    EXPECT_EQ(made->reader().u32(4), 0u);
    // Room creation seats the creator in the first chair, so an empty one shows that no room was
    // set up.
    EXPECT_EQ(look([&] { return game_->seats(0)[0].userId; }), 0u);
}

TEST_F(GameServiceTest, BadInputClosesTheLinkOrIsIgnored)
{
    GameConfig cfg;
    cfg.silenceSeconds = 0.3;  // a header that stops halfway must not hold the link for ever
    start(cfg);
    User u = user("WeiXinbad");
    // Writes the 8-byte header by hand, low byte first: size 16385 is 0x4001 and goes out as 01
    // 40. The tests need this because the client's link builds correct headers.
    auto header = [](uint16_t size, uint16_t main, uint16_t sub) {
        std::vector<uint8_t> h = {1, 0, uint8_t(size), uint8_t(size >> 8), uint8_t(main), uint8_t(main >> 8),
                                  uint8_t(sub), uint8_t(sub >> 8)};
        return h;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool closes;
    };
    // One more than the largest size allowed. The header is sent without a body, so the server has
    // to refuse it on the announced size.
    std::vector<uint8_t> over = header(16385, 1, 1);
    // The half header is three bytes long and breaks no rule by itself, so it is the silence limit
    // that ends that link.
    const Case raw[] = {
        {"garbage", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P'}, true},
        {"a size over 16384", over, true},
        {"a header that stops halfway", {1, 0, 8}, true},
        {"a record before logon", header(8, 3, 1), true},
    };
    for (const auto& k : raw) {
        SCOPED_TRACE(k.what);
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port_);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Ten times the 0.3 s silence limit, so a server that keeps the link open shows as a
        // failure and does not hang the test.
        timeval tv{3, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ASSERT_EQ(::send(fd, k.bytes.data(), k.bytes.size(), MSG_NOSIGNAL), ssize_t(k.bytes.size()));
        char buf[256];
        ssize_t n;
        // Skips anything the server sends before it closes. recv gives 0 for an orderly close and
        // -1 for a time-out, and the check below accepts only 0.
        do n = ::recv(fd, buf, sizeof buf, 0);
        while (n > 0);
        EXPECT_EQ(n, 0) << "closed by the server, not by the time-out of this test";
        ::close(fd);
    }

    // After logon, records of a wrong size and unknown commands are ignored and the link stays useful.
    GameClient c(port_);
    ASSERT_TRUE(c.logon(u.id, u.session, 360));
    // Known commands whose records are not three bytes long, mixed with unknown ones such as
    // 10/999 and 77/1.
    const std::pair<uint16_t, uint16_t> ignored[] = {{10, 402}, {10, 404}, {10, 406}, {10, 999}, {100, 12},
                                                     {100, 13}, {3, 1},    {77, 1},   {200, 1},  {100, 1}};
    for (auto [main, sub] : ignored) c.send(main, sub, {1, 2, 3});
    // A well-formed request sent last on the same link. Its answer shows that the records before
    // it were read and did not upset the stream.
    c.send(10, 409, u32Pair(123456, 0));
    auto answer = c.waitFor(10, 418);
    ASSERT_TRUE(answer) << "still answering after the bad records";
    EXPECT_EQ(systemText(*answer), "房间不存在");
    EXPECT_FALSE(c.closed());
    EXPECT_EQ(look([&] { return game_->seats(0)[0].userId; }), 0u) << "nothing was created by a short 402";
}

TEST_F(GameServiceTest, FrameMessagesAreRelayedWithTheSendersIdentity)
{
    GameConfig cfg;
    cfg.chairCount = 2;
    start(cfg);
    User a = user("WeiXinfa"), b = user("WeiXinfb");
    GameClient ca(port_), cb(port_);
    ASSERT_TRUE(ca.logon(a.id, a.session, 360));
    ASSERT_TRUE(cb.logon(b.id, b.session, 360));
    ca.send(10, 402, createRecord(0, 0));
    auto made = ca.waitFor(10, 403);
    ASSERT_TRUE(made);
    cb.send(10, 404, u32Pair(made->reader().u32(0), 0));
    // The guest must be seated before speaking, since the relays below go to the others at the
    // table.
    ASSERT_TRUE(cb.waitFor(10, 405));

    FieldWriter talk(514);
    // Claims chair 9 at a table of two. The guest joined second, so the relayed record must say
    // chair 1.
    talk.u8(0, 1).u8(1, 9).text(2, 256, "hello");  // a lying chair byte
    cb.send(100, 12, talk.bytes());
    auto heard = ca.waitFor(100, 12);
    ASSERT_TRUE(heard);
    ASSERT_EQ(heard->body.size(), 514u);
    EXPECT_EQ(heard->body[1], 1) << "the chair is the sender's own";
    EXPECT_EQ(heard->reader().text(2, 256), "hello");

    // Six bytes go in and ten come out: the server puts the sender's id at 2, which moves the
    // target from 2 to 6.
    FieldWriter expr(6);
    expr.u16(0, 3).u32(2, a.id);
    cb.send(100, 11, expr.bytes());
    auto thrown = ca.waitFor(100, 11);
    ASSERT_TRUE(thrown);
    ASSERT_EQ(thrown->body.size(), 10u);
    EXPECT_EQ(thrown->reader().u16(0), 3);
    EXPECT_EQ(thrown->reader().u32(2), b.id);
    EXPECT_EQ(thrown->reader().u32(6), a.id);

    FieldWriter gps(21);
    // The id 424242 belongs to neither player and must be replaced by the sender's, while the
    // coordinates pass unchanged.
    gps.u32(0, 424242).f64(4, 30.2).f64(12, 115.0).u8(20, 1);
    cb.send(100, 13, gps.bytes());
    auto where = ca.waitFor(100, 13);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->reader().u32(0), b.id) << "nobody speaks for another user";
    EXPECT_DOUBLE_EQ(where->reader().f64(4), 30.2);
}

TEST_F(GameServiceTest, AReconnectFindsTheSeatInTheRoomKept)
{
    GameConfig cfg;
    cfg.chairCount = 2;
    start(cfg);
    User a = user("WeiXinback"), b = user("WeiXinstay");
    GameClient cb(port_);
    ASSERT_TRUE(cb.logon(b.id, b.session, 360));
    uint32_t number = 0;
    {
        // This client lives in its own block so that leaving the block drops the link with the
        // seat still taken. The room number is declared outside because the rejoin needs it.
        GameClient ca(port_);
        ASSERT_TRUE(ca.logon(a.id, a.session, 360));
        ca.send(10, 402, createRecord(0, 0));
        auto made = ca.waitFor(10, 403);
        ASSERT_TRUE(made);
        number = made->reader().u32(0);
        cb.send(10, 404, u32Pair(number, 0));
        ASSERT_TRUE(cb.waitFor(10, 405));
        ca.send(100, 2);
        // Waits until the other player has heard of the ready, so that this status is in force
        // before the link goes down.
        auto ready = cb.waitFor(3, 102);
        ASSERT_TRUE(ready);
    }
    std::optional<Packet> offline;
    // Other status changes may come first, so up to five are read until one says offline. The
    // check of the optional comes first, as a wait that timed out leaves it empty.
    for (int i = 0; i < 5 && !(offline && offline->reader().u8(8) == game::kStatusOffline); ++i) offline = cb.waitFor(3, 102);
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->reader().u32(0), a.id);
    EXPECT_EQ(offline->reader().u8(8), game::kStatusOffline) << "the seat is kept while the link is down";

    GameClient again(port_);
    // The logon is sent by hand because logon() waits for 1/102 and would drop the two 3/100
    // records checked next.
    FieldWriter w(43);
    w.u32(0, a.id).text(4, 33, a.session).u16(37, 360);
    again.send(1, 1, w.bytes());
    auto me = again.waitFor(3, 100);
    ASSERT_TRUE(me);
    EXPECT_EQ(me->reader().u16(12), 0) << "table";
    EXPECT_EQ(me->reader().u16(14), 0) << "chair";
    EXPECT_EQ(me->reader().u8(16), game::kStatusReady) << "the status from before the drop, so the client starts the game";
    // The user's own record comes first and the others at the table follow, all before the logon
    // finish.
    auto other = again.waitFor(3, 100);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->reader().u32(0), b.id);
    ASSERT_TRUE(again.waitFor(1, 102));
    ASSERT_TRUE(again.waitFor(10, 401));
    // Nobody asked for this one: a user who logs on with a seat in a room is sent the room
    // information after 10/401.
    auto info = again.waitFor(10, 405);
    ASSERT_TRUE(info);
    EXPECT_EQ(readRoomInfo(info->body).seats, (std::vector<uint32_t>{a.id, b.id}));
    again.send(10, 404, u32Pair(number, 0));
    ASSERT_TRUE(again.waitFor(10, 405)) << "joining the room one sits in again is the rejoin";
    EXPECT_EQ(store_.accountByUserId(a.id)->heldServerId, 7u);
}

// No fixture here, because the rooms must be in the store before the service is constructed. The
// constructor does the clean-up, and the server is never started.
TEST(GameServiceRestart, RoomsLeftOpenAreClosedExceptUntouchedRoomsForOthers)
{
    Store store(":memory:");
    PacketServer server;
    auto a = store.createAccount("WeiXinold", "pw", "old", "", 0, 10);
    RoomRecord played;
    played.number = 111111;
    played.kindId = 360;
    played.serverId = 7;
    played.creator = a->userId;
    played.playedRounds = 2;
    played.state = 1;
    played.seats = {a->userId, 0};
    store.saveRoom(played);
    // Ties the account to the server as a live room would, so the test can see the tie removed.
    store.setHeldServer(a->userId, 360, 7);
    // Copied from the played room, then changed in everything that decides its fate: made for
    // others, no rounds played, state 0 and no one seated.
    RoomRecord waiting = played;
    waiting.number = 222222;
    waiting.forOthers = true;
    waiting.playedRounds = 0;
    waiting.state = 0;
    waiting.seats = {0, 0};
    store.saveRoom(waiting);

    GameConfig cfg;
    cfg.kindId = 360;
    cfg.serverId = 7;
    cfg.chairCount = 2;
    // Same kind and server id as the two stored rooms, which makes them this service's own to
    // close or take back.
    GameService game(store, server, cfg);
    EXPECT_EQ(store.roomByNumber(111111)->state, 2) << "its players are gone";
    EXPECT_EQ(store.accountByUserId(a->userId)->heldServerId, 0u) << "so 305 no longer sends them back";
    EXPECT_EQ(store.roomByNumber(222222)->state, 0);
    EXPECT_TRUE(game.tableOfRoom(222222)) << "a room made for others stays open and listed";
    EXPECT_FALSE(game.tableOfRoom(111111));
}

namespace {

// A family's dealer in miniature: deals a byte per chair on ready, answers a play to the table with
// the player's chair, and ends the round (2 to chair 0, -2 to chair 1) on sub 9.
struct TinyDealer : Dealer {
    // The callbacks in the order they came. The server appends to it while running, so tests read
    // it through look().
    std::vector<std::string> seen;
    void onEvent(DealerTable& t, Event e) override
    {
        seen.push_back(e == Event::Seated ? "seated" : e == Event::Ready ? "ready" : "options");
        if (e != Event::Ready) return;
        for (uint16_t c = 0; c < t.chairCount(); ++c) {
            // The card tells the chairs apart: chair 0 gets 0x11 and chair 1 gets 0x12.
            uint8_t card = uint8_t(0x11 + c);
            t.send(c, 200, 100, &card, 1);
        }
    }
    void onMessage(DealerTable& t, uint16_t chair, const kit::PacketView& m) override
    {
        seen.push_back("sub " + std::to_string(m.sub) + " from " + std::to_string(chair));
        // Ends the round without the echo below. The two scores suit a table of two chairs, which
        // is how the test that sends sub 9 sets it up.
        if (m.sub == 9) return t.finishRound({2, -2});
        uint8_t who = uint8_t(chair);
        t.send(-1, 200, 101, &who, 1);
    }
};

}  // namespace

TEST_F(GameServiceTest, AKindsDealerGetsTheTableEventsAndGameMessages)
{
    GameConfig cfg;
    cfg.serverType = 1;
    cfg.chairCount = 2;
    auto dealer = std::make_shared<TinyDealer>();
    start(cfg, "", dealer);
    User u = user("WeiXindealer");
    GameClient c(port_);
    ASSERT_TRUE(c.logon(u.id, u.session, 360));
    c.send(3, 1, quickSitDown());
    ASSERT_TRUE(c.waitFor(3, 100));
    auto seats = look([&] { return game_->seats(0); });
    // The person may get either chair, so the card, the echo, the score and the log expected below
    // are worked out from this.
    const uint16_t mine = seats[0].userId == u.id ? 0 : 1;

    c.send(100, 2);
    auto deal = c.waitFor(200, 100);
    ASSERT_TRUE(deal);
    EXPECT_EQ(deal->body, (std::vector<uint8_t>{uint8_t(0x11 + mine)})) << "each chair gets its own";
    // Any sub but 9 would do; the dealer answers with the sender's chair.
    c.send(200, 5, {7});
    auto echo = c.waitFor(200, 101);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->body, (std::vector<uint8_t>{uint8_t(mine)}));
    c.send(200, 9, {});
    ASSERT_TRUE(c.waitFor(3, 101)) << "the round's scores reach the table";
    // finishRound gave 2 to chair 0 and -2 to chair 1, and the person's share must have reached
    // the account.
    EXPECT_EQ(look([&] { return store_.accountByUserId(u.id)->score; }), mine == 0 ? 2 : -2);
    // The whole log is compared, so an extra or repeated event fails too. No options entry
    // appears, because this client does not send 100/1.
    EXPECT_EQ(look([&] { return dealer->seen; }),
              (std::vector<std::string>{"seated", "ready", "sub 5 from " + std::to_string(mine), "sub 9 from " + std::to_string(mine)}));
}

// The person gets ready before the stand-in players sit down: the round starts as soon as they do.
TEST_F(GameServiceTest, ARoomWhoseCreatorIsReadyBeforeTheStandInPlayersSitStartsWhenTheyDo)
{
    GameConfig cfg;
    cfg.robotFillSeconds = 1;
    auto dealer = std::make_shared<TinyDealer>();
    start(cfg, "", dealer);
    User u = user("WeiXinearly");
    GameClient c(port_);
    ASSERT_TRUE(c.logon(u.id, u.session, 360));
    c.send(10, 402, createRecord(1, 0x1002));
    auto made = c.waitFor(10, 403);
    ASSERT_TRUE(made);
    const uint32_t number = made->reader().u32(0);
    c.send(100, 2);
    std::optional<Packet> ready;
    // The first status packets may still report the sitting, so the loop reads on, up to five,
    // until one says ready.
    for (int i = 0; i < 5 && !(ready && ready->reader().u8(8) == game::kStatusReady); ++i) ready = c.waitFor(3, 102);
    ASSERT_TRUE(ready);
    ASSERT_EQ(ready->reader().u8(8), game::kStatusReady);
    const auto table = look([&] { return game_->tableOfRoom(number); });
    ASSERT_TRUE(table);
    const auto before = look([&] { return game_->seats(*table); });
    ASSERT_EQ(std::count_if(before.begin(), before.end(), [](auto& s) { return s.userId != 0; }), 1)
        << "the ready came before the stand-in players";

    // The dealer sends this card on the ready event, so it marks the start of the round. waitFor
    // allows 3 s, enough for the one-second delay.
    ASSERT_TRUE(c.waitFor(200, 100)) << "the round starts once the stand-in players sit";
    const auto after = look([&] { return game_->seats(*table); });
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](auto& s) { return s.robot && s.status == game::kStatusPlaying; }), 3);
    // A round counts as played from its start; this one has not been finished.
    EXPECT_EQ(look([&] { return store_.roomByNumber(number)->playedRounds; }), 1u);
}
