#include "HallFixture.h"

#include <cstdio>
#include <optional>

#include "framework/account/UserInfo.h"
#include "framework/missions/LoginServerSetting.h"
#include "framework/registry/GameRegistry.h"
#include "kit/records/CMD_Private.h"
#include "kit/server/CServerItem.h"
#include "servers/standin/StandinServers.h"
#include "tests/servers/GameClient.h"

namespace halltest {
namespace {

using standin::testing::GameClient;

// The same kind and server number go into the server's configuration, the client's server list and
// the expectations, so all of these describe one server.
constexpr uint16_t kHuangshi = 360;
constexpr int kServerId = 3;

class HallEndToEnd : public HallFixture {
protected:
    // The base fixture comes first because it empties the server list that is filled at the end
    // here. The ports can be asked for only once start() has succeeded.
    void SetUp() override
    {
        HallFixture::SetUp();
        standin::StandinConfig cfg;
        cfg.db = ":memory:";
        // Port 0 lets the system choose a free port, so runs do not collide on a fixed number. The
        // chosen ports are read back below through loginPort() and gamePort().
        cfg.loginPort = 0;
        cfg.webPort = 0;
        cfg.web = false;
        standin::GameConfig mj;
        mj.kindId = kHuangshi;
        mj.serverId = kServerId;
        mj.chairCount = 4;
        cfg.games.push_back(mj);
        std::string error;
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
        missions::SetLoginServer("127.0.0.1", servers_.loginPort());
        // Describes the running game server to the client under its kind and number, with the port
        // it was really given. The update is bracketed by beginUpdate and finishUpdate, as the
        // list expects for a batch of entries.
        CGameServerItem e;
        e.wKindID = kHuangshi;
        e.wServerID = kServerId;
        e.wServerType = 8;
        e.szServerAddr = "127.0.0.1";
        e.wServerPort = servers_.gamePort(kHuangshi);
        auto* list = CServerListData::Instance();
        list->beginUpdate();
        list->upsert(e);
        list->finishUpdate();
    }
    // Hooks and registry entries set by a test hold lambdas that refer to the fixture or to the
    // test's local variables. They are dropped first, so nothing can call them while the servers
    // stop and the base fixture takes the scene apart.
    void TearDown() override
    {
        UserInfo::setHooks({});
        QX::GameRegistry::instance().clear();
        servers_.stop();
        HallFixture::TearDown();
    }
    struct User {
        uint32_t id = 0;
        std::string session;
    };
    // Makes an account and a session for it straight in the store. The work is done inside
    // runSync, and u is filled by the time that call returns, so the captured reference is good
    // for as long as it is used.
    User user(const std::string& name)
    {
        User u;
        servers_.loop().runSync([&] {
            auto a = servers_.store().createAccount(name, "pw", name, "", 0, 100);
            u = {a->userId, servers_.store().newSession(a->userId)};
        });
        return u;
    }
    // Takes the place of a login: the client's user data receives the id and session that the
    // server already knows. snprintf cuts a session that would not fit and still ends it with a
    // zero.
    void signIn(const User& u)
    {
        auto* d = CGlobalUserInfo::Instance()->GetGlobalUserData();
        d->dwUserID = u.id;
        std::snprintf(d->szDynamicPass, sizeof d->szDynamicPass, "%s", u.session.c_str());
    }
    // Gives the user ids at the room's table in seat order, leaving out seats whose id is 0. A
    // room without a table gives an empty list, so callers can poll this before the room exists.
    // Comparisons with a list of two users rely on the seat order.
    std::vector<uint32_t> seated(uint32_t room)
    {
        std::vector<uint32_t> out;
        servers_.loop().runSync([&] {
            auto* g = servers_.game(kHuangshi);
            if (auto t = g->tableOfRoom(room))
                for (auto& s : g->seats(*t))
                    if (s.userId) out.push_back(s.userId);
        });
        return out;
    }
    int status() const { return gm_->connection()->GetServiceStatus(); }

    standin::StandinServers servers_;
};

TEST_F(HallEndToEnd, AHuangshiRoomIsCreatedFromThePanelAndASecondPressWhileLinkingIsIgnored)
{
    User alice = user("alice");
    signIn(alice);
    panel_->showCreateView();
    touch("CheckBox_0");  // the creator pays
    touch(kHs + "Panel_1/Node_checkbox/CheckBox_2");  // 16 rounds

    touch("Button_create");
    ASSERT_EQ(panel_->createsStarted(), 1);
    // Nothing steps the engine between the two presses, so the link is still being made when the
    // second one arrives. That is the state this test needs.
    ASSERT_EQ(status(), CServerItem::SERVICE_STATUS_LINKING);
    touch("Button_create");  // pending: ignored, the first record and its loading view stay
    EXPECT_EQ(panel_->createsStarted(), 1);
    EXPECT_EQ(screens_.count("hide loading"), 0);
    EXPECT_EQ(screens_.count("loading iningRoom"), 1);

    // 401 -> 402 -> 403: the room exists on the game server as the panel filled it, with its creator
    // seated on a live connection. No table of kind 360 is registered yet, so the game manager
    // creates no kernel and the room information (405) goes no further than the connection.
    std::optional<standin::RoomRecord> room;
    // Waits for the seat as well as for the room, because the room can be open before its creator
    // sits down. The lambda leaves the record in room for the checks that follow.
    ASSERT_TRUE(pump([&] {
        servers_.loop().runSync([&] {
            auto open = servers_.store().openRooms(kHuangshi, kServerId);
            if (!open.empty()) room = open.front();
        });
        return room && seated(room->number) == std::vector<uint32_t>{alice.id};
    }));
    EXPECT_EQ(room->creator, alice.id);
    EXPECT_EQ(room->gameType, 0);
    EXPECT_EQ(room->payType, 0);
    EXPECT_EQ(room->option, 0);
    // Only the pay type and the rounds were touched, so the rest comes from the choices in the
    // scene file: base 0x4, box 4 with 0x4040 and box 7 with 0x20000, together 0x24044.
    EXPECT_EQ(room->rule, 0x4u | 0x4040 | 0x20000);
    EXPECT_EQ(room->totalRounds, 16u);  // round-count index 2: "16局"
    EXPECT_EQ(panel_->privateInfo().wKindID, kHuangshi);
    EXPECT_EQ(status(), CServerItem::SERVICE_STATUS_SERVICEING);
    EXPECT_EQ(gm_->getActServerID(), kServerId);
    EXPECT_TRUE(gm_->IsPrivateGame());
    EXPECT_EQ(panel_->getInRoomType(), QX::QXPrivateScenceBase::Type_Join);
}

TEST_F(HallEndToEnd, ASecondClientJoinsTheFirstOnesRoomByItsNumber)
{
    User alice = user("alice"), bob = user("bob");
    // Alice is played by a bare client that speaks the records directly; the hall objects under
    // test belong to bob alone. She waits for 401 before she sends the create record.
    GameClient first(servers_.gamePort(kHuangshi));
    ASSERT_TRUE(first.logon(alice.id, alice.session, kHuangshi));
    ASSERT_TRUE(first.waitFor(10, 401));
    const auto create = records::EncodeCreatePrivate(hall::makeCreateRecord(1, 0, 1, 0, 0x4 | 0x4040 | 0x20000));
    first.send(10, 402, std::vector<uint8_t>(create.begin(), create.end()));
    auto made = first.waitFor(10, 403);
    ASSERT_TRUE(made);
    // The room number is the 32-bit value at the start of the 403 body.
    const uint32_t room = made->reader().u32(0);
    ASSERT_NE(room, 0u);

    signIn(bob);
    pad_->button_showJoin();
    char digits[8];
    // The pad wants exactly six digits, so a shorter number is padded with zeros: 4217 would be
    // keyed as 004217. Eight bytes hold the six digits and the closing zero.
    std::snprintf(digits, sizeof digits, "%06u", room);
    for (int i = 0; i < 6; ++i) pad_->SetNumberBatton(digits[i] - '0');
    EXPECT_EQ(pad_->digits(), digits);
    EXPECT_EQ(pad_->roomNumber(), int(room));
    pad_->SetNumberBatton(9);  // a seventh digit is ignored
    EXPECT_EQ(pad_->digitCount(), 6);

    // 307 -> 600 -> the game server -> 401 -> 404 -> seated in that room.
    ASSERT_TRUE(pump([&] { return seated(room).size() == 2; }));
    EXPECT_EQ(gm_->getActServerID(), kServerId);
    EXPECT_EQ(status(), CServerItem::SERVICE_STATUS_SERVICEING);
    EXPECT_EQ(seated(room), (std::vector<uint32_t>{alice.id, bob.id}));
    EXPECT_EQ(screens_.count("top JoinRoomNumError"), 0);
}

// A stand-in table of kind 360 for the rejoin: the mahjong table registers itself later.
class HeldTable : public engine::Node, public IClientKernelSink {
public:
    // Counts how often the game manager sets the table up, so the test can tell one rejoin from a
    // repeated start.
    int setups = 0;
    bool SetupGameClient() override
    {
        ++setups;
        return true;
    }
};

TEST_F(HallEndToEnd, AHeldGameIsRejoinedAfterARestart)
{
    // A plain pointer for looking at the table, set when the registry's create function runs. It
    // owns nothing; the RefPtr returned from create does.
    HeldTable* table = nullptr;
    QX::GameEntry entry;
    entry.name = "MJGame";
    entry.kinds = {kHuangshi};
    entry.players = 4;
    entry.create = [&table] {
        auto t = engine::make<HeldTable>();
        table = t.get();
        return engine::RefPtr<engine::Node>(t);
    };
    // The cast goes through HeldTable because Node and IClientKernelSink are separate bases of it.
    // The compiler needs the full type to move from one base to the other.
    entry.kernel = [](engine::Node* n) -> IClientKernelSink* { return static_cast<HeldTable*>(n); };
    ASSERT_TRUE(QX::GameRegistry::instance().add(entry));

    User alice = user("alice");
    uint32_t room = 0;
    {
        // The run before: alice creates a room and is seated, then the program dies with her link.
        GameClient before(servers_.gamePort(kHuangshi));
        ASSERT_TRUE(before.logon(alice.id, alice.session, kHuangshi));
        ASSERT_TRUE(before.waitFor(10, 401));
        const auto create = records::EncodeCreatePrivate(hall::makeCreateRecord(1, 0, 1, 0, 0x4 | 0x4040 | 0x20000));
        before.send(10, 402, std::vector<uint8_t>(create.begin(), create.end()));
        auto made = before.waitFor(10, 403);
        ASSERT_TRUE(made);
        room = made->reader().u32(0);
    }
    // Read from the store after the first client has left its scope, which shows that the account
    // still holds the server without a live link.
    uint32_t held = 0;
    servers_.loop().runSync([&] { held = servers_.store().accountByUserId(alice.id)->heldServerId; });
    ASSERT_EQ(held, uint32_t(kServerId));

    // This run: the unfinished-game answer names the server; the account takes her back in as a
    // rejoin through the room flow, as the start-up wires it.
    signIn(alice);
    UserInfoHooks hooks;
    hooks.rejoinGameServer = [this](int serverId) {
        panel_->setInRoomType(QX::QXPrivateScenceBase::Type_Join);
        panel_->goInPrivateRoom(serverId);
    };
    UserInfo::setHooks(hooks);
    UserInfo::Instance()->checkInGameServerBySeverId(int(held));

    // Looks for a seat that bears her id with a status other than 6. seated() ignores the status,
    // so it could not tell a seat merely kept for her from one she has taken again.
    auto online = [&] {
        bool back = false;
        servers_.loop().runSync([&] {
            auto* g = servers_.game(kHuangshi);
            if (auto t = g->tableOfRoom(room))
                for (auto& seat : g->seats(*t))
                    if (seat.userId == alice.id && seat.status != 6) back = true;
        });
        return back;
    };
    ASSERT_TRUE(pump([&] { return status() == CServerItem::SERVICE_STATUS_SERVICEING && online(); }));
    EXPECT_EQ(gm_->getActServerID(), kServerId);
    EXPECT_EQ(seated(room), std::vector<uint32_t>{alice.id});
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->setups, 1) << "back at the held table, not a new room";
}

// The sixth digit starts the search by itself; no further button is pressed. The zeros in front
// count as digits but not in the value, so 000123 is room 123.
TEST_F(HallEndToEnd, AnUnknownRoomNumberEndsWithTheJoinError)
{
    signIn(user("carol"));
    pad_->button_showJoin();
    for (int d : {0, 0, 0, 1, 2, 3}) pad_->SetNumberBatton(d);
    EXPECT_EQ(pad_->roomNumber(), 123);
    ASSERT_TRUE(pump([&] { return screens_.count("top JoinRoomNumError") == 1; }));
    EXPECT_GE(screens_.count("hide loading"), 1);
}

}  // namespace
}  // namespace halltest
