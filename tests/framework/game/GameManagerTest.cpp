/*
 * Drives the manager with no server behind it, so the connects tried here are refused at once and
 * their outcome shows in the recorded screens, the log and the device record. Connection states
 * are forced with putIn and time moves in whole seconds, which lets the heartbeat limit be tried
 * to the second. The later tests cover table creation, replays, the return to the foreground and
 * the rules by which the registry accepts an entry. Tests that need other hooks register an entry
 * of their own beside the one from the fixture.
 */
#include "GameFixture.h"

#include "framework/registry/GameKinds.h"
#include "kit/records/datastream.h"
#include "kit/server/GV.h"
#include "tests/support/CServerItemMoves.h"

namespace fwtest {
namespace {

class GameManagerTest : public GameFixture {
protected:
    // Counts from the log, so a test that wants a fresh count has to clear logs first.
    int socketErrors() const { return screens_.logCount("errorCode = 5"); }
    // Steps one second at a time instead of n at once, so that a check on a timer gets its turn in
    // each of them.
    void seconds(int n)
    {
        for (int i = 0; i < n; ++i) engine::Engine::instance()->step(1.0);
    }
    // Lists server 9 for the test kind. The result comes from a search in the list, not from the
    // local record, so a null means that the entry did not get in.
    CGameServerItem* unreachable()
    {
        CGameServerItem e;
        e.wKindID = kTestKind;
        e.wServerID = 9;
        e.wServerType = 8;
        e.szServerAddr = "";  // refused at once
        auto* list = CServerListData::Instance();
        list->beginUpdate();
        list->upsert(e);
        list->finishUpdate();
        return list->SearchGameServer(9);
    }
};

// One row: the service status forced on the connection, the seconds without a heartbeat, and the
// socket errors expected after them.
struct HeartCase {
    int status;
    int silentSeconds;
    int errors;
};

TEST_F(GameManagerTest, HeartbeatSilenceOverFifteenSecondsInServiceOrLinkingGivesOneSocketError)
{
    // Fifteen silent seconds are allowed and the sixteenth gives the error, as the first two rows
    // show. The last row has room for two spans of 16 seconds in its 40 but expects one error,
    // because the first error takes the connection out of the watched statuses.
    const HeartCase cases[] = {
        {4, 15, 0}, {4, 16, 1}, {1, 16, 1}, {2, 16, 0}, {5, 16, 0}, {4, 40, 1},
    };
    screens_.home = true;  // not in a game: the error is only reported
    for (const auto& c : cases) {
        screens_.logs.clear();
        CServerItemMoves::putIn(*gm_->connection(), c.status);
        gm_->StartHeatTime();
        seconds(c.silentSeconds);
        EXPECT_EQ(socketErrors(), c.errors) << "status " << c.status << " silent " << c.silentSeconds;
        // Ends this case's check, so that the next one starts its own count under its own status.
        gm_->StopHeatTime();
    }
}

TEST_F(GameManagerTest, HeartbeatCheckRestartsFromTheHeartbeatAndFromItsOwnTimeOut)
{
    screens_.home = true;
    CServerItemMoves::putIn(*gm_->connection(), 4);
    gm_->StartHeatTime();
    // The heartbeat after 10 seconds starts the count again: the next 15 seconds bring the total
    // to 25 without an error, and the 26th second is the 16th silent one.
    seconds(10);
    gm_->HeartTick();
    seconds(15);
    EXPECT_EQ(socketErrors(), 0);
    seconds(1);
    EXPECT_EQ(socketErrors(), 1);
    // The error changed the status, so it is put back to 4. StartHeatTime is not called again: the
    // check is still running and counts a new span of 16 seconds from its own time-out.
    CServerItemMoves::putIn(*gm_->connection(), 4);
    seconds(15);
    EXPECT_EQ(socketErrors(), 1);
    seconds(1);
    EXPECT_EQ(socketErrors(), 2);
}

TEST_F(GameManagerTest, ConnectRefusedAtOnceHidesItsRoomLoadingView)
{
    // Has to come before unreachable(), while the list is still empty. This failure shows a
    // message only.
    EXPECT_EQ(gm_->connectGameServerByKindID(kTestKind, 8), nullptr) << "no server listed";
    EXPECT_EQ(screens_.count("top NoGameRoom"), 1);

    ASSERT_NE(unreachable(), nullptr);
    screens_.events.clear();
    EXPECT_EQ(gm_->connectGameServerByKindID(kTestKind, 8), nullptr);
    // The whole list is compared, so an additional event or a changed order fails as well. Without
    // the last entry the player would be left behind a loading view for a connect that is already
    // over.
    const std::vector<std::string> want{"loading iningRoom", "top link_room_failed", "hide loading"};
    EXPECT_EQ(screens_.events, want);
    EXPECT_EQ(GV::GetGameKindID(), kTestKind) << "the device record is told before the connect";
}

TEST_F(GameManagerTest, ReconnectRefusedAtOnceEndsInTheNetworkTipWithoutReconnectingAgain)
{
    ASSERT_NE(unreachable(), nullptr);
    // This connect fails too, but it makes 9 the active server, which gives the reconnect below a
    // server to go to.
    gm_->connectGameServerByKindID(kTestKind, 8);
    ASSERT_EQ(gm_->getActServerID(), 9);
    screens_.events.clear();
    screens_.home = false;  // in a game

    // One call runs the whole chain before it returns: the error is logged, the NetOut view shown,
    // the connect refused and the tip put up.
    gm_->GameManagerOnEventTimeOut();

    EXPECT_EQ(socketErrors(), 1);
    EXPECT_EQ(screens_.netTips, 1);
    EXPECT_EQ(screens_.count("loading NetOut"), 1);
    auto at = [&](const std::string& e) { return std::find(screens_.events.begin(), screens_.events.end(), e); };
    EXPECT_LT(at("loading NetOut"), std::find(at("loading NetOut"), screens_.events.end(), "hide loading"))
        << "the tip hides the NetOut view";
    ASSERT_NE(gm_->netTip(), nullptr);
    EXPECT_EQ(gm_->netTip()->getName(), "QXNetTipView");
    EXPECT_EQ(gm_->netTip()->getParent(), scene_.get());
    // The heartbeat check ignores status 5, as its table of cases shows, so a connection left like
    // this raises no further error by staying silent.
    EXPECT_EQ(gm_->connection()->GetServiceStatus(), 5);

    // With the tip up a further error does not reconnect.
    gm_->GameManagerOnEventTimeOut();
    EXPECT_EQ(screens_.count("loading NetOut"), 1);
    EXPECT_EQ(screens_.netTips, 1);
}

TEST_F(GameManagerTest, ServerCloseOutsideAGameStopsTheCheckInAGameReconnects)
{
    screens_.home = true;
    gm_->StartHeatTime();
    // At home a close ends the timer without an error. The time-out is then called by hand, to
    // show that it too does no more than write a log line there.
    gm_->OnGFServerClose("");
    EXPECT_FALSE(gm_->isScheduled(QX::GameManagerBase::kHeartKey));
    EXPECT_EQ(socketErrors(), 0);
    gm_->GameManagerOnEventTimeOut();
    EXPECT_EQ(screens_.logCount("outside a game: nothing to reconnect"), 1);

    // Only home differs from the first half, and the same close now leads to error, reconnect and
    // tip. netTips is not reset in between, so a count of 1 also shows that the first half put up
    // no tip.
    screens_.home = false;
    screens_.logs.clear();
    gm_->OnGFServerClose("");
    EXPECT_EQ(socketErrors(), 1);
    EXPECT_EQ(screens_.netTips, 1) << "no server chosen: the reconnect is refused at once";
    EXPECT_EQ(screens_.logCount("in a game: reconnected"), 1);
}

TEST_F(GameManagerTest, CreateGameMakesTheRegisteredTableOnceAndReentersIt)
{
    IClientKernelSink* first = gm_->CreateGame(kTestKind);
    ASSERT_NE(first, nullptr);
    // 361 belongs to the same entry as 360, so the existing table is entered again and none is
    // made: made_ stays 1 while entered goes to 2. The loading view is shown both times.
    IClientKernelSink* second = gm_->CreateGame(361);
    EXPECT_EQ(first, second);
    EXPECT_EQ(made_, 1);
    EXPECT_EQ(table()->entered, 2);
    EXPECT_EQ(table()->getParent(), scene_.get());
    EXPECT_EQ(table()->getLocalZOrder(), QX::QXGameManager::kZTable);
    EXPECT_EQ(screens_.count("loading iningGame"), 2);

    EXPECT_EQ(gm_->CreateGame(999), nullptr) << "an unregistered kind is an unknown kind";
    // Puts a known kind 1 into the device record, so that a refused load shows as an unchanged
    // value and the load of 361 as a changed one.
    GV::init(1, 1, 1, "x");
    gm_->loadGameBaseData(999);
    EXPECT_EQ(GV::GetGameKindID(), 1) << "and leaves the device record alone";
    gm_->loadGameBaseData(361);
    EXPECT_EQ(GV::GetGameKindID(), 361);
    EXPECT_EQ(GV::GetPlayerCount(), 4);
    EXPECT_EQ(GV::GetName(), "MJGame");
}

// Left running, the "iningGame" time-out would reconnect a table that is already playing.
TEST_F(GameManagerTest, TheTablesSceneEndsTheEnteringWait)
{
    ASSERT_NE(gm_->CreateGame(kTestKind), nullptr);
    const auto loading = std::find(screens_.events.begin(), screens_.events.end(), "loading iningGame");
    ASSERT_NE(loading, screens_.events.end());
    // The search starts at the loading event, so a hide from before the game was entered cannot
    // count as the end of this wait.
    EXPECT_EQ(std::find(loading, screens_.events.end(), "hide loading"), screens_.events.end());
    gm_->OnGFSceneArrived();
    EXPECT_EQ(screens_.events.back(), "hide loading");
}

TEST_F(GameManagerTest, InGameUnlessHomeOrARoomEndPanelShows)
{
    QX::GameEntry e;
    bool endShown = false;
    e.kinds = {26};
    e.create = [] { return engine::make<TestTable>(); };
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return static_cast<TestTable*>(n); };
    // endShown is captured by reference, so changing it below changes the answer of the hook that
    // is already registered. Name, players and version stay at their defaults, which add accepts.
    e.roomEndShown = [&](engine::Node*) { return endShown; };
    ASSERT_TRUE(QX::GameRegistry::instance().add(e));
    EXPECT_FALSE(QX::GameRegistry::instance().add(e)) << "a kind is served once";

    EXPECT_TRUE(gm_->IsInGame());
    endShown = true;
    EXPECT_TRUE(gm_->IsInGame()) << "a table that does not exist is not asked";
    // From here on a table of kind 26 exists and the hook is asked; endShown is still true, so the
    // answer turns to false.
    gm_->CreateGame(26);
    EXPECT_FALSE(gm_->IsInGame());
    // The panel is cleared first, so that home alone accounts for the last answer.
    endShown = false;
    screens_.home = true;
    EXPECT_FALSE(gm_->IsInGame());
}

TEST_F(GameManagerTest, AReplayTheTableRefusesGoesBackToTheHall)
{
    QX::GameEntry e;
    bool accept = false;
    int replays = 0;
    e.kinds = {211};
    e.create = [] { return engine::make<TestTable>(); };
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return static_cast<TestTable*>(n); };
    // Counts entries into the replay. The final count of 2 includes the refused one, so the table
    // is entered before it is asked to take the stream.
    e.enterReplay = [&](engine::Node*) { ++replays; };
    e.startReplay = [&](engine::Node*, datastream&) { return accept; };
    ASSERT_TRUE(QX::GameRegistry::instance().add(e));
    datastream stream;
    EXPECT_FALSE(gm_->StartDDZRecord(stream));
    // After a refusal the manager has already hidden everything, so it must show the hall again
    // and leave the record. An accepted replay stops after "hide all".
    EXPECT_EQ(screens_.events, (std::vector<std::string>{"hide all", "home", "exit record"}));
    accept = true;
    screens_.events.clear();
    EXPECT_TRUE(gm_->StartDDZRecord(stream));
    EXPECT_EQ(screens_.events, (std::vector<std::string>{"hide all"}));
    EXPECT_EQ(replays, 2);
    EXPECT_FALSE(gm_->StartPDKRecord(stream)) << "kind 28 is not registered";
    EXPECT_EQ(gm_->getClientKernelSink(), nullptr) << "a replay is no live game";
}

// One row: network, service status and home as they are on return to the foreground, then the
// socket errors expected and whether the heartbeat check is running afterwards.
struct ForegroundCase {
    bool network;
    int status;
    bool home;
    int errors;
    bool checkRuns;
};

TEST_F(GameManagerTest, ForegroundChecksTheConnectionOnlyWhenTheNetworkIsDown)
{
    // A working network leaves even an in-game connection alone. With the network down, status 4
    // in a game counts as lost, the same at home does nothing, and status 2 gives no error but
    // starts the check.
    const ForegroundCase cases[] = {
        {true, 4, false, 0, false},
        {false, 4, false, 1, false},  // the reconnect finds no server: the tip, no check
        {false, 4, true, 0, false},
        {false, 2, false, 0, true},
    };
    int foregrounds = 0;
    QX::GameEntry e;
    e.kinds = {417};
    e.create = [] { return engine::make<TestTable>(); };
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return static_cast<TestTable*>(n); };
    e.onForeground = [&](engine::Node*) { ++foregrounds; };
    ASSERT_TRUE(QX::GameRegistry::instance().add(e));
    gm_->CreateGame(417);
    GV::init(417, 3, 0x06070103, "dayezipai");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        screens_.logs.clear();
        // A check started by an earlier row would otherwise make checkRuns look true in this one.
        gm_->StopHeatTime();
        screens_.network = c.network;
        screens_.home = c.home;
        CServerItemMoves::putIn(*gm_->connection(), c.status);
        gm_->applicationWillEnterForeground();
        EXPECT_EQ(socketErrors(), c.errors);
        EXPECT_EQ(gm_->isScheduled(QX::GameManagerBase::kHeartKey), c.checkRuns);
        // The table's hook runs in each row, whatever the connection does. n grows here, so the
        // first row expects 1 and the fourth 4, while the trace counts rows from 0.
        EXPECT_EQ(foregrounds, ++n);
    }
}

TEST_F(GameManagerTest, RegistryRefusesIncompleteEntriesAndFindsPhraseSoundsBySoundFamily)
{
    // Has a kind but neither create nor kernel. The refusal must leave nothing behind, since the
    // full entry below claims 28 again.
    QX::GameEntry bad;
    bad.kinds = {28};
    EXPECT_FALSE(QX::GameRegistry::instance().add(bad));
    EXPECT_FALSE(QX::GameRegistry::instance().knows(28));

    QX::GameEntry e;
    e.kinds = {28, 211};
    e.soundFamily = 5;
    e.create = [] { return engine::make<TestTable>(); };
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return static_cast<TestTable*>(n); };
    // A nonzero first argument gives the prefix "m" and zero gives "w", so (1, "3") becomes "m3".
    e.phraseSound = [](uint32_t g, const std::string& p) { return std::string(g ? "m" : "w") + p; };
    ASSERT_TRUE(QX::GameRegistry::instance().add(e));
    const QX::GameEntry* f = QX::GameRegistry::instance().findBySoundFamily(5);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->phraseSound(1, "3"), "m3");
    EXPECT_EQ(QX::GameRegistry::instance().findBySoundFamily(1), nullptr) << "the test table gives none";
}

TEST_F(GameManagerTest, EveryPlayedKindAnnouncesItsRowAndAnEntryMustAgreeWithIt)
{
    struct Row {
        uint16_t kind;
        int players;
        uint32_t version;
        const char* name;
    };
    // These values are written out a second time on purpose of comparison: a change to a kind's
    // row has to be made here too.
    const Row rows[] = {
        {360, 4, 0x06070103, "MJGame"}, {361, 4, 0x06070103, "MJGame"},   {362, 4, 0x06070103, "MJGame"},
        {364, 4, 0x06070103, "MJGame"}, {365, 4, 0x06070103, "MJGame"},   {366, 4, 0x06070103, "MJGame"},
        {367, 4, 0x06070103, "MJGame"}, {26, 6, 0x06060003, "NNGame"},    {28, 3, 0x06060003, "PDK"},
        {211, 3, 0x06070103, "DDZ"},    {217, 4, 0x06070103, "510KGame"}, {226, 5, 0x06070103, "GDY"},
        {251, 4, 0x06070103, "DaGong"}, {253, 3, 0x06070103, "3RDaGong"}, {415, 3, 0x06070103, "Paohuzi"},
        {417, 3, 0x06070103, "dayezipai"},
    };
    // A kind that is added without a row here fails at this line instead of going untested.
    ASSERT_EQ(QX::GameKinds::all().size(), std::size(rows));
    auto& registry = QX::GameRegistry::instance();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // Removes the fixture's entry as well as the one accepted in the round before, so the
        // values read next can come only from the kind's own row.
        registry.clear();
        GV::init(1, 1, 1, "x");
        gm_->loadGameBaseData(r.kind);
        EXPECT_EQ(GV::GetGameKindID(), r.kind) << "no table registered: the record still answers";
        EXPECT_EQ(GV::GetPlayerCount(), r.players);
        EXPECT_EQ(GV::GetVersion(), r.version);
        EXPECT_EQ(GV::GetName(), r.name);

        // Builds an entry that is complete in all other respects, so a refusal can only be due to
        // the one value that was changed.
        auto entry = [&r](int players, uint32_t version, std::string name) {
            QX::GameEntry e;
            e.kinds = {r.kind};
            e.players = players;
            e.version = version;
            e.name = std::move(name);
            e.create = [] { return engine::make<TestTable>(); };
            e.kernel = [](engine::Node* n) -> IClientKernelSink* { return static_cast<TestTable*>(n); };
            return e;
        };
        // Each of the three differs from the row in one value: for kind 26 these are 7 players,
        // version 0x06060004 and the name "Other". The exact entry must still be accepted
        // afterwards, so a refused one may not occupy the kind.
        EXPECT_FALSE(registry.add(entry(r.players + 1, r.version, r.name)));
        EXPECT_FALSE(registry.add(entry(r.players, r.version + 1, r.name)));
        EXPECT_FALSE(registry.add(entry(r.players, r.version, "Other")));
        EXPECT_FALSE(registry.knows(r.kind));
        EXPECT_TRUE(registry.add(entry(r.players, r.version, r.name)));
    }
}

}  // namespace
}  // namespace fwtest
