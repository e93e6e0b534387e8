/*
 * Checks which packets the client sends to a game server and with which bytes. FakeGame runs in
 * the same process, records what arrives and answers just enough for a logon and a sit-down;
 * LinkedTest lists it as server 9. After linking, most tests call the flow's handlers directly
 * with records they made themselves, so the server's answers do not decide the case. They then
 * read the recorded packets through runSync, as these belong to the server loop.
 */
#include "GameFixture.h"

#include <cstring>

#include "kit/records/CMD_Private.h"
#include "servers/core/Fields.h"
#include "servers/core/PacketServer.h"

namespace fwtest {
namespace {

constexpr uint32_t kMe = 5001;

// Answers the logon with the own user in a chosen status, seats a quick sit-down and records every
// packet it receives as "main/sub" with its body. Runs on the server loop: read through runSync.
class FakeGame : public standin::Service {
public:
    struct Got {
        uint16_t main, sub;
        std::vector<uint8_t> body;
    };
    // Read when a logon arrives, so it has to be set before the client connects.
    uint8_t ownStatus = 1;
    std::vector<Got> got;

    void onPacket(standin::Link& link, const kit::PacketView& p) override
    {
        // Packets of main 0 are left out of the record, which leaves 0 free to mean "all" in sent.
        if (p.main == 0) return;
        got.push_back({p.main, p.sub, std::vector<uint8_t>(p.body, p.body + p.size)});
        if (p.main == 1 && p.sub == 1) {
            standin::FieldWriter cfg(10);
            cfg.u16(0, kTestKind).u16(2, 9).u16(4, 8).u16(6, 10).u16(8, 4);
            link.send(2, 101, cfg.data(), cfg.size());
            link.send(2, 104);
            // Above 1 the user is already at table 0, chair 0; otherwise both are 0xFFFF, meaning
            // no seat. The user record goes out before 1/102, because the client chooses between
            // sitting down and entering the game by the status it holds at that point.
            bool seated = ownStatus > 1;
            auto me = user(kMe, seated ? 0 : 0xFFFF, seated ? 0 : 0xFFFF, ownStatus);
            link.send(3, 100, me.data(), me.size());
            link.send(1, 102);
        } else if (p.main == 3 && p.sub == 1) {
            standin::FieldWriter s(9);
            // Grants the seat asked for: own user, table 0, chair 0, status 2.
            s.u32(0, kMe).u16(4, 0).u16(6, 0).u8(8, 2);
            link.send(3, 102, s.data(), s.size());
        }
    }
    // Fills in only the fields the tests need. The second number is id + 1, so that it cannot be
    // confused with the id itself.
    static std::vector<uint8_t> user(uint32_t id, uint16_t table, uint16_t chair, uint8_t status)
    {
        standin::FieldWriter w(365);
        w.u32(0, id).u32(4, id + 1).u16(12, table).u16(14, chair).u8(16, status).text(28, 32, "nick");
        return w.bytes();
    }
};

class LinkedTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Must be the id FakeGame sends, so that the client takes that user record for its own. It
        // is set after the fixture's SetUp, which discards the user data.
        CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID = kMe;
        fake_ = std::make_shared<FakeGame>();
        CGameServerItem e;
        e.wKindID = kTestKind;
        e.wServerID = 9;
        e.wServerType = 8;
        e.szServerAddr = "127.0.0.1";
        // listen is given port 0 and returns the port really taken, which then goes into the list.
        e.wServerPort = server_.listen("game", "127.0.0.1", 0, fake_);
        server_.start();
        auto* list = CServerListData::Instance();
        list->beginUpdate();
        list->upsert(e);
        list->finishUpdate();
    }
    void TearDown() override
    {
        server_.stop();
        GameFixture::TearDown();
    }
    // Gives packets as "main/sub" in order of arrival. main 0 takes them all, 10 only those of the
    // private room.
    std::vector<std::string> sent(uint16_t main = 0)
    {
        std::vector<std::string> out;
        server_.runSync([&] {
            for (auto& g : fake_->got)
                if (!main || g.main == main) out.push_back(std::to_string(g.main) + "/" + std::to_string(g.sub));
        });
        return out;
    }
    // Later packets overwrite earlier ones in the loop, so the last one remains. The result is
    // empty if none came.
    std::vector<uint8_t> lastBody(uint16_t main)
    {
        std::vector<uint8_t> out;
        server_.runSync([&] {
            for (auto& g : fake_->got)
                if (g.main == main) out = g.body;
        });
        return out;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void linkUp()
    {
        ASSERT_NE(gm_->connectGameServerByServerID(9), nullptr);
        ASSERT_TRUE(pump([&] { return gm_->connection()->GetServiceStatus() == 4; }));
    }
    // For what must not happen: a while of steps with nothing more expected.
    void settle()
    {
        // Thirty steps of 0.01 make 0.3 seconds on the engine's clock.
        for (int i = 0; i < 30; ++i) step();
    }
    // What the server got of main (0: all) once at least count have come (up to the deadline), and
    // after a settle, so that one too many shows too.
    std::vector<std::string> sentWhen(uint16_t main, std::size_t count)
    {
        // The result is not used: if too few packets come, the caller's comparison fails and shows
        // which ones did.
        pump([&] { return sent(main).size() >= count; });
        settle();
        return sent(main);
    }

    standin::PacketServer server_;
    std::shared_ptr<FakeGame> fake_;
};

struct LogonCase {
    uint8_t ownStatus;
    bool sitsDown;
};

TEST_F(LinkedTest, LogonFinishSitsDownOrGoesStraightIntoTheGame)
{
    // Statuses 0 and 1 have no seat and must ask for one with 3/1. Statuses 2 and 5 are seated
    // already, and a second request would be wrong.
    for (LogonCase c : {LogonCase{1, true}, LogonCase{0, true}, LogonCase{2, false}, LogonCase{5, false}}) {
        SCOPED_TRACE(int(c.ownStatus));
        server_.runSync([&] {
            fake_->ownStatus = c.ownStatus;
            fake_->got.clear();
        });
        screens_.events.clear();
        linkUp();
        ASSERT_TRUE(pump([&] { return table() && !table()->seen.empty() && table()->seen.back() == "setup"; }));
        // Waits for 3/1 only where it is expected. In the other rows the settle afterwards gives
        // an unwanted one time to show up.
        pump([&] {
            auto got = sent();
            return sent(100).size() >= 2 && (!c.sitsDown || std::find(got.begin(), got.end(), "3/1") != got.end());
        });
        settle();
        auto s = sent();
        bool sat = std::find(s.begin(), s.end(), "3/1") != s.end();
        EXPECT_EQ(sat, c.sitsDown);
        EXPECT_EQ(screens_.count("check state false"), c.sitsDown ? 0 : 1);
        // Game options, then the table's ready.
        auto f = sent(100);
        EXPECT_EQ(f, (std::vector<std::string>{"100/1", "100/2"}));
        EXPECT_EQ(gm_->getClientKernelSink(), static_cast<IClientKernelSink*>(table()));
        // Closes the game and the link, so that the next status gets a full logon of its own. The
        // table outlives this, which is why made_ is still 1 after four rounds.
        gm_->closeClinet();
        gm_->connection()->IntermitConnect();
    }
    EXPECT_EQ(made_, 1);
}

using enum QX::QXPrivateScenceBase::Type_LinkAction;

// One row: the action and the kind in the private information, then the packet and body expected,
// the action left afterwards, and whether the stored in-game server id is set to 0.
struct ActionCase {
    QX::QXPrivateScenceBase::Type_LinkAction action;
    uint16_t kind;
    std::string sent;  // "" nothing
    std::vector<uint8_t> body;
    QX::QXPrivateScenceBase::Type_LinkAction actionAfter;
    bool forgetsServer;
};

TEST_F(LinkedTest, PrivateInfoSendsWhatTheLinkActionAsks)
{
    // The values differ from each other, so that two swapped fields would change the bytes.
    CMD_GR_Create_Private create = records::MakeCreatePrivate(2, 1, 3, 4, 0x01020304);
    CMD_GR_Club_CreateRoom club{77, {1, 2, 3, 4}, 5, 6};
    const std::vector<uint8_t> createBytes = [&] {
        auto a = records::EncodeCreatePrivate(create);
        return std::vector<uint8_t>(a.begin(), a.end());
    }();
    // 123456 is 0x0001E240, sent low byte first as 40 E2 01 00; the four zero bytes after it say
    // that there is no club.
    const std::vector<uint8_t> join{0x40, 0xE2, 0x01, 0, 0, 0, 0, 0};  // 123456
    // 1234567 is 0x0012D687, so the bytes are 87 D6 12 00, followed by club 42.
    const std::vector<uint8_t> clubJoin{0x87, 0xD6, 0x12, 0, 42, 0, 0, 0};  // 1234567, club 42
    // Both creates for the player's own use turn into a join once sent, while creating for others
    // keeps its action and sends only the first 10 bytes of the record. A lookup asks with 10/409
    // for kinds 26 and 27, but for 25 it becomes an ordinary join. The rows that send 10/409 are
    // also the ones that forget the server.
    const ActionCase cases[] = {
        {Type_None, 360, "", {}, Type_None, false},
        {Type_Create, 360, "10/402", createBytes, Type_Join, false},
        {Type_Join, 360, "10/404", join, Type_Join, false},
        {Type_ClubJoin, 360, "10/404", clubJoin, Type_ClubJoin, false},
        {Type_Lookup, 26, "10/409", join, Type_Lookup, true},
        {Type_Lookup, 27, "10/409", join, Type_Lookup, true},
        {Type_Lookup, 25, "10/404", join, Type_Join, false},
        {Type_CreateForOthers, 360, "10/414", std::vector<uint8_t>(createBytes.begin(), createBytes.begin() + 10), Type_CreateForOthers, false},
        {Type_ListEnter, 360, "10/409", join, Type_ListEnter, true},
        {Type_ListShare, 360, "10/409", join, Type_ListShare, true},
        {Type_ClubCreate, 360, "10/416", {77, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 6, 0, 0, 0}, Type_Join, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.action) + " kind " + std::to_string(c.kind));
        gm_->connection()->IntermitConnect();
        // The connect calls keep the pending records and link up.
        CServerItem* linked = nullptr;
        if (c.action == Type_Create)
            linked = flow_->ConnectAndCreatePrivateByKindID(kTestKind, create);
        else if (c.action == Type_CreateForOthers)
            linked = flow_->ConnectAndCreateDaiRenGVByKindID(kTestKind, create);
        else if (c.action == Type_ClubCreate)
            linked = flow_->ConnectAndCreateClubByKindID(kTestKind, club);
        else
            linked = gm_->connectGameServerByServerID(9);
        ASSERT_NE(linked, nullptr);
        ASSERT_TRUE(pump([&] { return gm_->connection()->GetServiceStatus() == 4; }));
        settle();
        // Drops the logon packets and those of the row before, so that what is found later answers
        // this row's information alone.
        server_.runSync([&] { fake_->got.clear(); });
        // Any value but 0 would do here; without one, a server id that was cleared could not be
        // told from one never set.
        CGlobalUserInfo::Instance()->GetGlobalUserData()->dwInGameServerID = 9;
        // The three create calls have set their action themselves, together with the record they
        // keep. The other rows only linked and get their action here.
        if (c.action != Type_Create && c.action != Type_CreateForOthers && c.action != Type_ClubCreate)
            flow_->setInRoomType(c.action);
        // Room number, club and club room are set in each row, so a join that picked the wrong
        // ones would show in its body.
        flow_->setJoinRoomNum(123456);
        flow_->setClubID(42);
        flow_->setClubRoomID(1234567);
        CMD_GR_Private_Info info{};
        info.wKindID = c.kind;
        flow_->OnSocketSubPrivateInfo(&info);
        // With a count of 0 the wait ends at once, and the settle alone shows that nothing is
        // sent.
        auto s = sentWhen(10, c.sent.empty() ? 0 : 1);
        if (c.sent.empty()) {
            EXPECT_TRUE(s.empty());
        } else {
            EXPECT_EQ(s, std::vector<std::string>{c.sent});
            EXPECT_EQ(lastBody(10), c.body);
        }
        EXPECT_EQ(flow_->getInRoomType(), c.actionAfter);
        EXPECT_EQ(CGlobalUserInfo::Instance()->GetGlobalUserData()->dwInGameServerID == 0, c.forgetsServer);
    }
}

TEST_F(LinkedTest, CreateSendsOnceAndTheCreatorsReconnectJoinsTheRoomOfTheLastRoomInformation)
{
    ASSERT_NE(flow_->ConnectAndCreatePrivateByKindID(kTestKind, records::MakeCreatePrivate(1, 0, 0, 0, 7)), nullptr);
    ASSERT_TRUE(pump([&] { return gm_->connection()->GetServiceStatus() == 4; }));
    CMD_GR_Private_Info info{};
    info.wKindID = kTestKind;
    // The first information uses up the create and sends 10/402. The same information after
    // PrepareRejoin must send a join, since the room exists by then.
    flow_->OnSocketSubPrivateInfo(&info);
    CMD_GF_Private_Room_Info room;
    room.dwRoomNum = 654321;
    flow_->OnSocketSubPrivateRoomInfo(&room);
    flow_->PrepareRejoin();  // what the reconnect does
    flow_->OnSocketSubPrivateInfo(&info);
    EXPECT_EQ(sentWhen(10, 2), (std::vector<std::string>{"10/402", "10/404"}));
    // 654321 is 0x0009FBF1, so the body starts F1 FB 09 00: the number from the room information,
    // as none was typed.
    EXPECT_EQ(lastBody(10), (std::vector<uint8_t>{0xF1, 0xFB, 0x09, 0, 0, 0, 0, 0}));

    // A join by number afterwards uses the number typed, not the old room.
    flow_->setInRoomType(Type_Join);
    flow_->setJoinRoomNum(1);
    flow_->OnSocketSubPrivateInfo(&info);
    EXPECT_EQ(sentWhen(10, 3).size(), 3u);
    EXPECT_EQ(lastBody(10), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LinkedTest, DismissAsksAtOnceAfterARoundAndConfirmsBeforeTheFirst)
{
    // Keeps the callback instead of calling it, so the test decides when the player agrees.
    struct Confirming : Screens {
        std::function<void()> accept;
        void confirm(const std::string&, std::function<void()> a) override { accept = std::move(a); }
    } screens;
    // The fixture set the root on screens_ only, so this instance needs it too.
    screens.root = scene_.get();
    QX::GameScreens::install(&screens);
    linkUp();
    // No room information has come yet, so no round counts as played: the flow asks the player
    // first, and nothing may be sent until accept is called.
    flow_->Button_DismissPrivate();
    settle();
    EXPECT_TRUE(sent(10).empty());
    ASSERT_TRUE(screens.accept);
    screens.accept();
    CMD_GF_Private_Room_Info room;
    // One round played is enough for the next dismiss to go out without a question.
    room.dwPlayCout = 1;
    flow_->OnSocketSubPrivateRoomInfo(&room);
    flow_->Button_DismissPrivate();
    flow_->Button_SureeDismissPrivate();
    flow_->Button_DismissPrivateNot();
    flow_->sendJieSuan(0);
    sentWhen(10, 5);
    std::vector<std::vector<uint8_t>> bodies;
    server_.runSync([&] {
        for (auto& g : fake_->got)
            if (g.main == 10) bodies.push_back(g.body);
    });
    // In order: the accepted question, the direct dismiss, the agreement, the refusal, and
    // sendJieSuan(0), which sends the same bytes as the agreement.
    EXPECT_EQ(bodies, (std::vector<std::vector<uint8_t>>{{1, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 1}}));
    // The local screens end with this test, and TearDown still runs the manager's removal, so the
    // fixture's own are put back first.
    QX::GameScreens::install(&screens_);
}

TEST_F(LinkedTest, DismissStateCountsAreBoundedForTheTable)
{
    CMD_GF_Private_Dismiss_Info d{};
    // The handler writes the bounded counts back into the record it is given. The two limits
    // differ: 0xFFFFFFFF agreeing becomes 100 and 1000 refusing becomes 99.
    d.dwAgreeCount = 0xFFFFFFFF;
    d.dwRefuseCount = 1000;
    flow_->OnSocketSubPrivateDismissInfo(&d);
    EXPECT_EQ(d.dwAgreeCount, 100u);
    EXPECT_EQ(d.dwRefuseCount, 99u);
}

}  // namespace
}  // namespace fwtest
