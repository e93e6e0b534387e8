#include "GameFixture.h"

#include <filesystem>
#include <optional>

#include "kit/records/CMD_Private.h"
#include "servers/standin/StandinServers.h"
#include "tests/servers/GameClient.h"

namespace fwtest {
namespace {

using standin::testing::GameClient;

class RoomEndToEnd : public GameFixture {
protected:
    // The fixture runs first because it empties the server list that is filled at the end here.
    void SetUp() override
    {
        GameFixture::SetUp();
        standin::StandinConfig cfg;
        cfg.db = ":memory:";
        // Port 0 lets the system pick a free port, so the real one is known only after start and
        // is asked for with gamePort.
        cfg.loginPort = 0;
        cfg.webPort = 0;
        cfg.web = false;
        standin::GameConfig mj;
        mj.kindId = kTestKind;
        mj.serverId = 3;
        mj.chairCount = 2;
        cfg.games.push_back(mj);
        std::string error;
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
        CGameServerItem e;
        e.wKindID = kTestKind;
        e.wServerID = 3;
        e.wServerType = 8;
        e.szServerAddr = "127.0.0.1";
        e.wServerPort = servers_.gamePort(kTestKind);
        auto* list = CServerListData::Instance();
        list->beginUpdate();
        list->upsert(e);
        list->finishUpdate();
    }
    // The server stops while the client still exists; the fixture then takes the client apart.
    void TearDown() override
    {
        servers_.stop();
        GameFixture::TearDown();
    }
    struct User {
        uint32_t id = 0;
        std::string session;
    };
    // runSync returns after the block has run, so the block may fill the local u by reference.
    User user(const std::string& name)
    {
        User u;
        servers_.loop().runSync([&] {
            auto a = servers_.store().createAccount(name, "pw", name, "", 0, 10);
            u = {a->userId, servers_.store().newSession(a->userId)};
        });
        return u;
    }
    // The session takes the place of a password at the game logon. snprintf cuts it to the size of
    // the field and always ends it with a zero.
    void signIn(const User& u)
    {
        auto* d = CGlobalUserInfo::Instance()->GetGlobalUserData();
        d->dwUserID = u.id;
        std::snprintf(d->szDynamicPass, sizeof d->szDynamicPass, "%s", u.session.c_str());
    }
    // Empty while the room has no table, so a waiting test sees nobody seated and goes on
    // stepping.
    std::vector<standin::GameService::SeatView> seatsOfRoom(uint32_t room)
    {
        std::vector<standin::GameService::SeatView> out;
        servers_.loop().runSync([&] {
            auto* g = servers_.game(kTestKind);
            if (auto t = g->tableOfRoom(room)) out = g->seats(*t);
        });
        return out;
    }
    static std::size_t occupied(const std::vector<standin::GameService::SeatView>& seats)
    {
        return std::size_t(std::count_if(seats.begin(), seats.end(), [](auto& s) { return s.userId != 0; }));
    }
    // Gives 0 for a user who is not in the list, so tests use "not 0" to mean seated.
    static uint8_t statusOf(const std::vector<standin::GameService::SeatView>& seats, uint32_t id)
    {
        for (auto& s : seats)
            if (s.userId == id) return s.status;
        return 0;
    }

    standin::StandinServers servers_;
};

TEST_F(RoomEndToEnd, CreateSeatsTheCreatorInTheRegisteredTableThatGetsReadyAndASecondClientJoinsByNumber)
{
    User alice = user("alice"), bob = user("bob");
    signIn(alice);

    ASSERT_NE(flow_->ConnectAndCreatePrivateByKindID(kTestKind, records::MakeCreatePrivate(0, 0, 0, 0, 0x11)), nullptr);
    EXPECT_EQ(GV::GetGameKindID(), kTestKind);
    // 401 -> 402 -> 403 and 405 -> seated -> table created -> set up -> ready.
    ASSERT_TRUE(pump([&] { return table() && flow_->roomInfo().dwRoomNum != 0; }));
    const uint32_t room = flow_->roomInfo().dwRoomNum;
    EXPECT_EQ(flow_->roomInfo().dwCreateUserID, alice.id);
    // Once the create has been sent the action turns into a join, so that a later reconnect does
    // not create a second room.
    EXPECT_EQ(flow_->getInRoomType(), QX::QXPrivateScenceBase::Type_Join);
    EXPECT_EQ(screens_.count("no diamonds"), 0);
    EXPECT_EQ(gm_->connection()->getClientKernelSink(), static_cast<IClientKernelSink*>(table()));
    // Asks the server, not the client: the ready sent during the table's set-up has to have
    // arrived there.
    ASSERT_TRUE(pump([&] { return statusOf(seatsOfRoom(room), alice.id) == standin::game::kStatusReady; }));
    const auto& seen = table()->seen;
    ASSERT_GE(seen.size(), 3u);
    // The first two calls have a fixed place. The room information may come at different points
    // after them, so it is searched for.
    EXPECT_EQ(seen[0], "notices");
    EXPECT_EQ(seen[1], "setup");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "room " + std::to_string(room)), seen.end())
        << "the room information goes on to the table";
    EXPECT_TRUE(gm_->IsPrivateGame());
    EXPECT_EQ(gm_->getActServerID(), 3);

    // The second player speaks the protocol directly, because the manager and the user data exist
    // once per process and already belong to the first.
    GameClient second(servers_.gamePort(kTestKind));
    ASSERT_TRUE(second.logon(bob.id, bob.session, kTestKind));
    ASSERT_TRUE(second.waitFor(10, 401));
    standin::FieldWriter join(8);
    // The join record is 8 bytes: the room number, then the club number, which is 0 for a join
    // without a club.
    join.u32(0, room).u32(4, 0);
    second.send(10, 404, join.bytes());
    auto info = second.waitFor(10, 405);
    ASSERT_TRUE(info);
    // The room number is read from bytes 11 to 14, so the body needs at least 15.
    ASSERT_GE(info->body.size(), 15u);
    EXPECT_EQ(info->reader().u32(11), room);
    ASSERT_TRUE(pump([&] { return statusOf(seatsOfRoom(room), bob.id) != 0; }));
    EXPECT_EQ(occupied(seatsOfRoom(room)), 2u);
}

TEST_F(RoomEndToEnd, ACreatorsReconnectRejoinsTheSameRoom)
{
    User alice = user("carol");
    signIn(alice);
    screens_.home = false;  // at the table
    ASSERT_NE(flow_->ConnectAndCreatePrivateByKindID(kTestKind, records::MakeCreatePrivate(0, 0, 0, 0, 0x11)), nullptr);
    ASSERT_TRUE(pump([&] { return table() && flow_->roomInfo().dwRoomNum != 0; }));
    const uint32_t room = flow_->roomInfo().dwRoomNum;
    ASSERT_TRUE(pump([&] { return statusOf(seatsOfRoom(room), alice.id) == standin::game::kStatusReady; }));

    // With this number at 0, the room can be found again only through the information received
    // earlier.
    flow_->setJoinRoomNum(0);  // the join panel was never used
    gm_->GameManagerOnEventTimeOut();
    EXPECT_EQ(screens_.count("loading NetOut"), 1);
    ASSERT_TRUE(pump([&] { return gm_->connection()->GetServiceStatus() == 4; }));
    // Still seated: the logon finish goes straight into the game, which re-enters the same table.
    ASSERT_TRUE(pump([&] { return table()->entered == 2; }));
    // The reconnect entered the existing table instead of making one, and on the server the
    // creator still holds one seat, not two.
    EXPECT_EQ(made_, 1);
    EXPECT_EQ(screens_.netTips, 0);
    EXPECT_EQ(occupied(seatsOfRoom(room)), 1u);
    EXPECT_NE(statusOf(seatsOfRoom(room), alice.id), 0);
}

}  // namespace
}  // namespace fwtest
