// The record screen on the booted client against the stand-in login server in-process, its store
// seeded with played rooms: the tabs, the room rows, the deal view, the replay through the table a
// kind registered, the lookup pad, a club's records, the niuniu view, and replies the server must
// not send (cut, empty, of a kind nobody plays).

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "Main/QXLoadingView.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/game/QXGameManager.h"
#include "framework/missions/LoginServerSetting.h"
#include "framework/registry/GameRegistry.h"
#include "framework/screen/NoticeMsg.h"
#include "hall/QXGameRecord.h"
#include "hall/QXHomeScence.h"
#include "kit/server/GV.h"
#include "kit/server/ServerSinks.h"
#include "kit/util/GbkText.h"
#include "servers/standin/StandinServers.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/WaitUntil.h"

namespace qxtest {
namespace {

using engine::Node;
using engine::SceneLookups;
using engine::ui::ListView;
using engine::ui::Text;
using engine::ui::Widget;

// Rooms get this as their creation time unless a test adds seconds to set their order. Deals are
// stamped from it too, one minute apart from one minute after the room, so deal 2 is at kPlayedAt
// + 120.
constexpr int64_t kPlayedAt = 1716033780;  // a Saturday evening of May 2024

std::string textOf(const Node* parent, const std::string& name)
{
    auto* t = SceneLookups::descendant<Text>(parent, name);
    return t ? t->getString() : "<none>";
}

// A missing node gives all zeroes, which equals neither kRed nor kGreen, so an equality check with
// either fails instead of crashing on null.
engine::Color4B colourOf(const Node* parent, const std::string& name)
{
    auto* t = SceneLookups::descendant<Text>(parent, name);
    return t ? t->getTextColor() : engine::Color4B{0, 0, 0, 0};
}

// Looks at the whole chain of parents, not just the node's own flag: a visible button inside a
// hidden panel is not shown. Null counts as not shown, so a wrong name passes an EXPECT_FALSE of
// this.
bool shown(const Node* n) { return n && n->isVisibleInTree(); }

// Builds the expected text with the screen's own formatter, from the local time of the machine the
// test runs on, so the checks hold in every time zone. The tm year counts from 1900 and its month
// from 0, hence the two additions.
std::string timeText(int64_t unix)
{
    const time_t t = time_t(unix);
    tm local{};
    localtime_r(&t, &local);
    systemtime s;
    s.wYear = uint16_t(local.tm_year + 1900), s.wMonth = uint16_t(local.tm_mon + 1), s.wDay = uint16_t(local.tm_mday);
    s.wHour = uint16_t(local.tm_hour), s.wMinute = uint16_t(local.tm_min), s.wSecond = uint16_t(local.tm_sec);
    return hall::recordTimeText(s);
}

// Four bytes that tell which deal arrived. Room 100001, deal 2 gives {'R', 103, 2, 0x5A}, since
// 100001 % 251 is 103. Two rooms whose numbers differ by a multiple of 251 would give the same
// bytes.
std::vector<uint8_t> replayOf(uint32_t room, uint32_t deal) { return {'R', uint8_t(room % 251), uint8_t(deal), 0x5A}; }

// A table standing in for a family's: keeps every replay it is handed; `refuse` makes it turn them down.
class FakeTable : public engine::Node, public IClientKernelSink {
public:
    // One entry for each replay handed over, in order. An entry can be empty: that means the table
    // was asked to play a replay with no bytes, which differs from not being asked.
    std::vector<std::vector<uint8_t>> replays;
    // Read after the bytes are kept, so a refused replay still shows up in `replays`.
    bool refuse = false;
};

// Red serves two purposes on the screen: the name of the user whose records are listed, and a
// score below zero. Green is a score above zero.
constexpr engine::Color4B kRed{255, 80, 70, 255};
constexpr engine::Color4B kGreen{90, 230, 110, 255};

// The server works on its own loop and the client only moves when a test steps it, so a test seeds
// the store first, taps, then pumps frames until the answer is in. The helpers below wrap these
// steps; a test that needs a state between two of them calls tap and pump itself.
class Records : public ClientFixture {
protected:
    // The order matters. The server starts first, on ports the system picks (0), so its real port
    // is known only afterwards. The accounts come next, because the client's user data takes its
    // id from one of them, and the tables are registered before the hall is entered.
    void SetUp() override
    {
        standin::StandinConfig cfg;
        cfg.db = ":memory:";
        cfg.loginPort = 0;
        cfg.webPort = 0;
        cfg.web = false;
        std::string error;
        // A failed assertion in SetUp makes the test framework skip the test body, so no test runs
        // against a server that is not there.
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
        ClientFixture::SetUp();
        missions::SetLoginServer("127.0.0.1", servers_.loginPort());
        me_ = account("me", "我");
        other_ = account("zhang", "张三丰");
        third_ = account("li", "李四");
        fourth_ = account("wang", "王五六七八九十一二三四");
        // The player is put straight into the client's global data, with no login exchange. The id
        // must be that of an account in the store, or the player's own lists would come back
        // without the seeded rooms.
        auto* d = CGlobalUserInfo::Instance()->GetGlobalUserData();
        d->dwUserID = me_;
        std::strncpy(d->szNickName, "我", sizeof d->szNickName - 1);
        registerTables();
        manager->InHomeScence();
        record_ = QXGameRecord::Instance();
    }
    // The registry outlives the test, and one of its entries holds a lambda that captures this
    // fixture, so it is emptied before the fixture goes. The server stops last, after the client
    // that talks to it.
    void TearDown() override
    {
        QX::GameRegistry::instance().clear();
        ClientFixture::TearDown();
        servers_.stop();
    }

    // The store is touched on the server's loop only. runSync returns when the lambda has run, so
    // `id` is filled by the time it is returned, and capturing it by reference is sound.
    uint32_t account(const std::string& name, const std::string& nick)
    {
        uint32_t id = 0;
        servers_.loop().runSync([&] { id = servers_.store().createAccount(name, "pw", nick, "", 0, 100)->userId; });
        return id;
    }
    // A played room in the store with its deals; the deal record ids by deal.
    std::vector<int64_t> room(uint32_t number, uint16_t kind, std::vector<uint32_t> seats, std::vector<double> totals, int deals,
                              uint32_t club = 0, int64_t at = kPlayedAt)
    {
        // Filled inside the lambda in deal order, so ids[1] is the record id of the second deal.
        std::vector<int64_t> ids;
        servers_.loop().runSync([&] {
            standin::RoomRecord r;
            r.number = number;
            r.kindId = kind;
            r.serverId = 1;
            // The first seat counts as the creator, so `seats` must not be empty. A 0 in it, an
            // empty chair, is stored as it is.
            r.creator = seats.front();
            r.clubId = club;
            r.totalRounds = uint32_t(deals);
            r.playedRounds = uint32_t(deals);
            r.state = 2;
            r.createdAt = at;
            r.seats = seats;
            // The totals are stored as given and are not the sum of the deals' scores below; a
            // test may choose the two freely.
            r.totals = totals;
            servers_.store().saveRoom(r);
            for (int j = 0; j < deals; ++j) {
                standin::DealRecord d;
                d.room = number;
                d.index = uint32_t(j + 1);
                d.playedAt = at + 60 * (j + 1);
                // The seats win in turn: 3 for the winner and -1 for each other seat. With two
                // seats the deals score {3, -1}, {-1, 3}, {3, -1}, so a test can tell neighbouring
                // deals and columns apart.
                for (std::size_t s = 0; s < seats.size(); ++s) d.scores.push_back(s == std::size_t(j) % seats.size() ? 3.0 : -1.0);
                d.replay = replayOf(number, uint32_t(j + 1));
                ids.push_back(servers_.store().addDeal(d));
            }
        });
        return ids;
    }

    // Two kinds of table: the mahjong entry plays a replay full screen through startReplay, the
    // niuniu entry draws it inside the deal list through startListReplay. Kinds 211, 217, 417 and
    // 999 appear in tests but have no entry here.
    void registerTables()
    {
        QX::GameEntry mj;
        // All seven kinds share one entry and thus one table node, which is why mahjongTable() can
        // look it up by 360 after a replay of kind 364.
        mj.kinds = {360, 364, 365, 361, 362, 366, 367};
        mj.create = [] { return engine::RefPtr<Node>(engine::make<FakeTable>()); };
        mj.kernel = [](Node* n) -> IClientKernelSink* { return static_cast<FakeTable*>(n); };
        mj.enterReplay = [](Node* n) { n->setVisible(true); };
        mj.hideAll = [](Node* n) { n->setVisible(false); };
        mj.startReplay = [](Node* n, datastream& s) {
            auto* t = static_cast<FakeTable*>(n);
            // Copies the whole stream, since the table keeps the bytes after the call while the
            // stream belongs to the caller.
            t->replays.emplace_back(s.data(), s.data() + s.size());
            return !t->refuse;
        };
        ASSERT_TRUE(QX::GameRegistry::instance().add(mj));
        QX::GameEntry nn;
        nn.kinds = {26};
        nn.create = [] { return engine::RefPtr<Node>(engine::make<FakeTable>()); };
        nn.kernel = [](Node* n) -> IClientKernelSink* { return static_cast<FakeTable*>(n); };
        // Puts a detail row just under the deal's row, as niuniu's own replay does.
        nn.startListReplay = [this](Node* n, datastream& s, Node* list, int position, int placing) {
            static_cast<FakeTable*>(n)->replays.emplace_back(s.data(), s.data() + s.size());
            // Kept before the early return, so a deal that is not drawn is counted in both
            // `replays` and `placings_`.
            placings_.push_back(placing);
            // False tells the screen that no row was added; the list must then be left untouched.
            if (!niuniuShows_) return false;
            auto detail = engine::ui::Widget::create();
            detail->setName("NiuniuDetail");
            detail->setContentSize({1270, 200});
            // `position` is the row where the deal stands now, counting detail rows unfolded above
            // it, not the deal's index.
            static_cast<ListView*>(list)->insertCustomItem(detail.get(), position + 1);
            return true;
        };
        ASSERT_TRUE(QX::GameRegistry::instance().add(nn));
    }
    // The mahjong kinds' table; made (hidden) first when asked to.
    FakeTable* mahjongTable(bool make = false)
    {
        // The table is made on first use, so a test that wants it to refuse has to create it
        // before the replay arrives. Entering the game also shows it, and it is hidden again so
        // that a later visibility check means something.
        if (make && !QX::GameRegistry::instance().existing(360)) {
            QX::QXGameManager::Instance()->EnterGame(360, true);
            QX::GameRegistry::instance().existing(360)->setVisible(false);
        }
        // Null until a table has been made; tests use that to check that no replay was started.
        return static_cast<FakeTable*>(QX::GameRegistry::instance().existing(360));
    }
    FakeTable* niuniuTable() { return static_cast<FakeTable*>(QX::GameRegistry::instance().existing(26)); }

    void step() { runtime->engine().step(0.02); }
    // Steps the client until `pred` holds, and returns false if the wait runs out, so callers must
    // assert the result. The short sleep leaves time for the server's loop to answer between
    // frames.
    template <typename P>
    bool pump(P pred)
    {
        return testsupport::waitUntil(pred, [this] {
            step();
            usleep(300);
        });
    }
    // A touch on the node through the engine's dispatch, as the player's finger.
    void tap(Node* n)
    {
        ASSERT_NE(n, nullptr);
        // This only says that the touch was sent. A node scrolled out of view can be tapped too;
        // whether it reacted is for the test to check. A failed assertion here leaves this helper,
        // not the calling test.
        ASSERT_TRUE(input().clickNode(n)) << n->getName();
    }
    // A name that is not found arrives as null in the overload above and fails there.
    void tap(Node* parent, const std::string& name) { tap(SceneLookups::descendant(parent, name)); }
    ListView* rooms() { return record_->roomList(); }
    ListView* deals() { return record_->dealList(); }
    // Both halves are needed: a request may be waiting while nothing is on screen, and the loading
    // view may still be up once the queue is empty. It is also used right after a tap to show that
    // nothing was asked.
    bool idle() { return record_->mission().queuedCalls() == 0 && !manager->loadingView()->isVisible(); }
    // The list of a tab as the server answers it.
    void openTab(int tab)
    {
        // Nine tabs fit the list's height: the later ones are scrolled to first.
        if (tab >= 8)
            record_->tabList()->jumpToBottom();
        else
            record_->tabList()->jumpToTop();
        // One frame lets the jump take effect before the touch is aimed at the button's new place.
        step();
        tap(record_->tabList(), "Button_tab_" + std::to_string(tab));
        ASSERT_TRUE(pump([&] { return idle(); }));
    }
    void openOwn()
    {
        tap(SceneLookups::descendant(QXHomeScence::Instance(), "Image_bottom"), "Button_2");
        ASSERT_TRUE(shown(record_));
        ASSERT_TRUE(pump([&] { return idle(); }));
        seconds(0.5);  // a deal view left open slides away
    }
    // For rooms that open the common deal view only. A niuniu room opens its own view and
    // dealViewShown() stays false, so this would wait in vain; those tests tap the button
    // themselves.
    void openRoom(int row)
    {
        tap(rooms()->getItem(row), "Button_xiangqing");
        ASSERT_TRUE(pump([&] { return idle() && record_->dealViewShown(); }));
        seconds(0.5);  // the view slides in
    }
    std::vector<int> roomNumbers()
    {
        std::vector<int> out;
        for (const auto& row : rooms()->getItems()) out.push_back(std::stoi(textOf(row.get(), "Text_roomid")));
        return out;
    }

    standin::StandinServers servers_;
    uint32_t me_ = 0, other_ = 0, third_ = 0, fourth_ = 0;
    QXGameRecord* record_ = nullptr;
    // Read by the registered lambda when a deal arrives, not when the table is registered, so a
    // test can still change it after SetUp.
    bool niuniuShows_ = true;
    std::vector<int> placings_;
};

TEST_F(Records, EachTabListsTheRoomsOfItsGame)
{
    // One room for each of the first four tabs, plus one the player did not sit in. A room turning
    // up under a wrong tab, or the other players' room turning up at all, shows in the numbers.
    room(100001, 360, {me_, other_, third_, fourth_}, {12.5, -3, 0, -9.5}, 2);
    room(100002, 364, {other_, me_}, {-8, 8}, 1, 0, kPlayedAt + 100);
    room(100003, 365, {me_, other_, third_}, {0, 5, -5}, 1, 0, kPlayedAt + 200);
    room(100004, 217, {me_, other_, third_, fourth_}, {1, 1, -1, -1}, 1);
    room(100005, 360, {other_, third_}, {1, -1}, 1);  // not the player's

    openOwn();
    EXPECT_EQ(record_->selectedTab(), 0);
    EXPECT_EQ(GV::getGameRecordID(), 217u);
    EXPECT_EQ(roomNumbers(), std::vector<int>{100004});
    EXPECT_EQ(textOf(record_, "Text_currentLook"), "当前查看:" + std::to_string(me_));

    struct Case {
        int tab;
        uint16_t kind;
        std::vector<int> numbers;
    };
    // The order counts. The tabs without rooms (4 and 14) follow one with rooms, so rows left over
    // from the previous tab would show. Tab 0 comes last because the check after the loop expects
    // it to be selected still.
    const Case cases[] = {{1, 360, {100001}}, {2, 364, {100002}}, {3, 365, {100003}}, {4, 362, {}}, {14, 417, {}}, {0, 217, {100004}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        openTab(c.tab);
        EXPECT_EQ(record_->selectedTab(), c.tab);
        // The chosen tab's button is disabled and all the others are enabled. The comparison
        // relies on each button carrying its tab number as tag.
        for (const auto& tab : record_->tabList()->getItems()) EXPECT_EQ(tab->isEnabled(), tab->getTag() != c.tab);
        EXPECT_EQ(GV::getGameRecordID(), c.kind);
        EXPECT_EQ(record_->getCurrentGameKindID(), c.kind);
        EXPECT_EQ(roomNumbers(), c.numbers);
    }
    // Out of the tab list's view a tab takes no touch until the list is scrolled to it.
    record_->tabList()->jumpToTop();
    step();
    tap(record_->tabList(), "Button_tab_13");
    EXPECT_EQ(record_->selectedTab(), 0);
    EXPECT_TRUE(idle());
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(Records, ARowShowsTheRoomSeatsScoresGameAndTime)
{
    room(100001, 360, {me_, other_, third_, fourth_}, {12.5, -3, 0, -9.5}, 2);
    room(100002, 364, {other_, me_}, {-8, 8}, 1);
    room(100003, 365, {me_, other_, third_}, {0, 5, -5}, 1);
    openOwn();
    openTab(1);
    ASSERT_EQ(rooms()->getItemCount(), 1u);
    Node* row = rooms()->getItem(0);
    EXPECT_EQ(textOf(row, "Text_roomid"), "100001");
    // The fourth name has eleven characters and is cut to its first four with dots behind.
    const std::vector<std::string> names = {"我", "张三丰", "李四", "王五六七..."};
    // A whole score is its sign and the number padded to four places; a score with a fraction gets
    // two decimals without padding. Zero has no sign.
    const std::vector<std::string> scores = {"+12.50", "-   3", "   0", "-9.50"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(row, "Text_user" + std::to_string(i)), names[std::size_t(i)]);
        EXPECT_EQ(textOf(row, "Text_fen" + std::to_string(i)), scores[std::size_t(i)]);
    }
    EXPECT_EQ(colourOf(row, "Text_user0"), kRed);  // the player's own name
    EXPECT_NE(colourOf(row, "Text_user1"), kRed);
    EXPECT_EQ(colourOf(row, "Text_fen0"), kGreen);
    EXPECT_EQ(colourOf(row, "Text_fen1"), kRed);
    // The fifth seat's text node exists in the row but stays empty in a room of four.
    EXPECT_EQ(textOf(row, "Text_user4"), "");
    EXPECT_EQ(textOf(row, "Text_time"), timeText(kPlayedAt));
    auto* game = SceneLookups::descendant<engine::ui::ImageView>(row, "Image_game");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(game->getRenderFile(), "club/clubDetail/hsmj.png");
    // The picture stands for the game, so no win or lose mark.
    EXPECT_FALSE(SceneLookups::descendant(row, "Image_win")->isVisible());
    EXPECT_FALSE(SceneLookups::descendant(row, "Image_lose")->isVisible());

    // Two seats sit 40 lower, three seats 30, four where the row was made.
    const std::vector<std::string> labels = {"Text_user0", "Text_fen1", "Text_user4"};
    std::vector<float> made;
    // The heights are copied as numbers because opening another tab replaces the rows, after which
    // `row` must not be used.
    for (const auto& l : labels) made.push_back(SceneLookups::descendant(row, l)->getPositionY());
    for (auto [tab, drop] : {std::pair{2, 40.0f}, std::pair{3, 30.0f}}) {
        openTab(tab);
        ASSERT_EQ(rooms()->getItemCount(), 1u);
        for (std::size_t i = 0; i < labels.size(); ++i)
            EXPECT_FLOAT_EQ(SceneLookups::descendant(rooms()->getItem(0), labels[i])->getPositionY(), made[i] - drop) << tab << " " << labels[i];
    }
}

// The records go straight to the handler and leave dwShowPicture unset, which cannedRoom sets to
// 1; that is what brings up the marks instead of the picture.
TEST_F(Records, AWinOrALossIsMarkedWhenTheRowShowsNoGame)
{
    openOwn();
    tagPrivateRandTotalRecordList list;
    // The viewer sits second and the first seat has the opposite total, so the mark has to come
    // from the viewer's seat. Totals 3 and 0 count as wins, -2 as a loss. All three share room
    // number 1, and each still gets its own row.
    for (double total : {3.0, 0.0, -2.0}) {
        tagPrivateRandTotalRecordEX r;
        r.iRoomNum = 1;
        r.kUserID = {int(other_), int(me_)};
        r.kNickName = {"a", "b"};
        r.kAllScore = {-total, total};
        list.kList.push_back(r);
    }
    record_->onGPBackGameRecordList(&list);
    ASSERT_EQ(rooms()->getItemCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Node* row = rooms()->getItem(long(i));
        EXPECT_FALSE(SceneLookups::descendant(row, "Image_game")->isVisible());
        EXPECT_EQ(SceneLookups::descendant(row, "Image_win")->isVisible(), i < 2);
        EXPECT_EQ(SceneLookups::descendant(row, "Image_lose")->isVisible(), i == 2);
    }
}

TEST_F(Records, ManyRoomsAreAllListedNewestFirstAndTheListScrolls)
{
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i) {
        // Each room is one second younger than the one before, so 200011 is the newest and 200000
        // ends up in the last row.
        room(200000 + uint32_t(i), 217, {me_, other_}, {1, -1}, 1, 0, kPlayedAt + i);
        expected.insert(expected.begin(), 200000 + i);
    }
    openOwn();
    EXPECT_EQ(roomNumbers(), expected);
    // The last row is out of view until the list is scrolled to its end; then its button takes a touch.
    Node* last = rooms()->getItem(11);
    tap(last, "Button_xiangqing");
    // Checked without a frame in between: a touch that had reached the button would have queued a
    // request by now.
    EXPECT_TRUE(idle());
    rooms()->jumpToBottom();
    step();
    tap(last, "Button_xiangqing");
    ASSERT_TRUE(pump([&] { return idle() && record_->dealViewShown(); }));
    EXPECT_EQ(record_->room().iRoomNum, 200000);
}

TEST_F(Records, ARoomOpensItsDealsAndADealReplaysOnItsTable)
{
    // The player takes the second seat here, so the header and score columns are checked against
    // the order of the seats and not with the player first.
    const auto ids = room(100001, 364, {other_, me_}, {-4, 4}, 3);
    openOwn();
    openTab(2);
    openRoom(0);
    Node* view = record_->dealView();
    ASSERT_TRUE(shown(view));
    Node* header = SceneLookups::descendant(view, "Panel_1");
    EXPECT_EQ(textOf(header, "Text_0"), "张三丰");
    EXPECT_EQ(textOf(header, "Text_1"), "我");
    EXPECT_FALSE(SceneLookups::descendant(header, "Text_2")->isVisible());
    ASSERT_EQ(deals()->getItemCount(), 3u);
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        Node* row = deals()->getItem(j);
        EXPECT_EQ(textOf(row, "Text_0"), std::to_string(j + 1));
        EXPECT_EQ(textOf(row, "Text_1"), timeText(kPlayedAt + 60 * (j + 1)));
        // Score columns start at Text_2, the text for seat 0. Deals 1 and 3 go to seat 0 and deal
        // 2 to seat 1, as room() hands out the wins.
        EXPECT_EQ(textOf(row, "Text_2"), j % 2 == 0 ? "+   3" : "-   1");
        EXPECT_EQ(textOf(row, "Text_3"), j % 2 == 1 ? "+   3" : "-   1");
        EXPECT_EQ(textOf(row, "Text_4"), "");  // no third seat
        EXPECT_TRUE(SceneLookups::descendant<Widget>(row, "Button_1")->isEnabled());
    }
    EXPECT_EQ(colourOf(deals()->getItem(0), "Text_2"), kGreen);
    EXPECT_EQ(colourOf(deals()->getItem(0), "Text_3"), kRed);
    EXPECT_EQ(record_->room().kRecordChild.at(1).iRecordChildID, ids[1]);

    // The second deal's replay bytes reach the table the kind registered, in replay mode.
    tap(deals()->getItem(1), "Button_1");
    ASSERT_TRUE(pump([&] { return mahjongTable() && !mahjongTable()->replays.empty(); }));
    EXPECT_EQ(mahjongTable()->replays.front(), replayOf(100001, 2));
    EXPECT_TRUE(mahjongTable()->isVisible());
    EXPECT_FALSE(record_->isVisible());
    // The kind is that of the deal, 364, though the table node is shared with six other kinds.
    EXPECT_EQ(GV::GetGameKindID(), 364);
    EXPECT_FALSE(manager->loadingView()->isVisible());

    // Leaving the replay comes back to the same deals.
    mahjongTable()->setVisible(false);
    QX::GameScreens::get().GameBackScence();
    QX::GameScreens::get().showRecordDeals();
    seconds(0.5);
    EXPECT_TRUE(shown(view));
    EXPECT_TRUE(record_->dealViewShown());
    EXPECT_EQ(deals()->getItemCount(), 3u);
    EXPECT_EQ(QX::GameScreens::get().recordUserId(), me_);

    // Closed, the view slides away; the list is there below it.
    tap(view, "Button_close");
    // The view stops counting as shown as soon as it is closed, while the node itself stays
    // visible until it has slid out, hence the wait before the next check.
    EXPECT_FALSE(record_->dealViewShown());
    seconds(0.5);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(rooms()->getItemCount(), 1u);
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(Records, AReplayNoTableCanPlayEndsInTheHall)
{
    struct Case {
        const char* name;
        uint16_t kind;  // of the list asked for
        bool refuse;
        bool hall;  // back in the hall, the record screen left
    };
    const Case cases[] = {
        {"the table refuses the record", 364, true, true},
        {"a kind whose table is not registered", 211, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room(c.kind == 211 ? 300211 : 300364, c.kind, {me_, other_, third_}, {1, 2, -3}, 1);
        // Brings both rounds to the same start, since the first one leaves the screens as a
        // refused replay left them.
        manager->InHomeScence();
        openOwn();
        openTab(c.kind == 211 ? 9 : 2);
        ASSERT_EQ(rooms()->getItemCount(), 1u);
        openRoom(0);
        // Makes the table in both rounds. In the second this also sets `refuse` back to false, so
        // only the missing entry for 211 can end the replay.
        mahjongTable(true)->refuse = c.refuse;
        tap(deals()->getItem(0), "Button_1");
        ASSERT_TRUE(pump([&] { return record_->mission().queuedCalls() == 0; }));
        EXPECT_EQ(QXHomeScence::Instance()->isVisible(), c.hall);
        EXPECT_EQ(record_->isVisible(), !c.hall);
        EXPECT_FALSE(mahjongTable()->isVisible());
    }
}

TEST_F(Records, ADealOfAKindNobodyPlaysHidesTheLoadingAndNothingElse)
{
    // A club's list of every game replays each deal by the kind the deal names.
    room(400001, 999, {me_, other_}, {1, -1}, 1, 77);
    record_->showClubGameRecord(77);
    ASSERT_TRUE(pump([&] { return idle(); }));
    manager->hideLoadingView();
    tap(record_, "Button_allgame");
    ASSERT_TRUE(pump([&] { return idle(); }));
    ASSERT_EQ(rooms()->getItemCount(), 1u);
    Node* row = rooms()->getItem(0);
    // Nobody's list: no name is the viewer's.
    EXPECT_NE(colourOf(row, "Text_user0"), kRed);
    EXPECT_EQ(SceneLookups::descendant<engine::ui::ImageView>(row, "Image_game")->getRenderFile(), "club/clubDetail/dayezipai.png");
    openRoom(0);
    tap(deals()->getItem(0), "Button_1");
    ASSERT_TRUE(pump([&] { return idle(); }));
    EXPECT_TRUE(shown(record_->dealView()));
    EXPECT_FALSE(manager->loadingView()->isVisible());
    // Still null, so not even a hidden table was made for the unknown kind.
    EXPECT_EQ(mahjongTable(), nullptr);
}

TEST_F(Records, AClubsRecordsAndItsEveryGameList)
{
    room(500001, 217, {me_, other_, third_, fourth_}, {1, 1, -1, -1}, 1, 88);
    room(500002, 364, {other_, third_}, {2, -2}, 2, 88, kPlayedAt + 10);  // the player did not sit
    room(500003, 217, {me_, other_, third_, fourth_}, {1, 1, -1, -1}, 1);  // not the club's
    record_->showClubGameRecord(88);
    ASSERT_TRUE(pump([&] { return idle(); }));
    Node* bg = record_->find("Image_bg");
    EXPECT_TRUE(shown(SceneLookups::descendant(bg, "Text_curclubid")));
    EXPECT_EQ(textOf(bg, "Text_curclubid"), "俱乐部ID:88");
    for (const char* name : {"Button_allgame", "Image_title", "Image_itemClub"}) EXPECT_TRUE(shown(SceneLookups::descendant(bg, name))) << name;
    for (const char* name : {"Button_look", "Button_selfLook", "Image_item"}) EXPECT_FALSE(shown(SceneLookups::descendant(bg, name))) << name;
    // The club list opens on kind 217: the club's room of kind 364 is left out, and so is 500003,
    // which has no club.
    EXPECT_EQ(roomNumbers(), std::vector<int>{500001});

    tap(bg, "Button_allgame");
    ASSERT_TRUE(pump([&] { return idle(); }));
    EXPECT_EQ(roomNumbers(), (std::vector<int>{500002, 500001}));
    // With every game listed no tab is selected, shown as -1, and the kind asked for is 0.
    EXPECT_EQ(record_->selectedTab(), -1);
    EXPECT_EQ(GV::getGameRecordID(), 0u);
    for (const auto& r : rooms()->getItems())
        for (int i = 0; i < 4; ++i) EXPECT_NE(colourOf(r.get(), "Text_user" + std::to_string(i)), kRed);
    // With the list of every game the deal's own kind finds its table.
    openRoom(0);
    tap(deals()->getItem(1), "Button_1");
    ASSERT_TRUE(pump([&] { return mahjongTable() && !mahjongTable()->replays.empty(); }));
    EXPECT_EQ(mahjongTable()->replays.front(), replayOf(500002, 2));
    EXPECT_EQ(GV::GetGameKindID(), 364);

    // Back to the player's own: the own nodes again.
    record_->Button_zhanji();
    ASSERT_TRUE(pump([&] { return idle(); }));
    EXPECT_FALSE(shown(SceneLookups::descendant(bg, "Button_allgame")));
    EXPECT_TRUE(shown(SceneLookups::descendant(bg, "Button_look")));
    // 500001 is missing although the player sat in it and it is of the same kind: a club's room
    // does not appear in the player's own list.
    EXPECT_EQ(roomNumbers(), std::vector<int>{500003});
}

TEST_F(Records, TheLookupPadShowsAnotherUsersRecords)
{
    // The looked-up user sits in both rooms, the player only in the second, so the two lists
    // differ. Id 99999 has no account.
    room(600001, 217, {other_, third_, fourth_, 99999}, {4, -4, 1, -1}, 1);
    room(600002, 217, {me_, other_, third_, fourth_}, {1, 1, -1, -1}, 1);
    openOwn();
    ASSERT_EQ(roomNumbers(), std::vector<int>{600002});
    tap(record_, "Button_look");
    seconds(0.3);
    Node* pad = record_->lookupPad();
    ASSERT_TRUE(shown(pad));
    // Six digits at most, so six-digit ids can be typed; delete takes the last, clear takes them all.
    ASSERT_EQ(std::to_string(other_).size(), 5u);
    // Seven taps for a five-digit id: the first 7 is the sixth digit and the second 7 is dropped,
    // so the text ends in a single 7.
    for (char c : std::to_string(other_) + "77") tap(pad, std::string("Button_") + c);
    EXPECT_EQ(record_->lookupText(), std::to_string(other_) + "7");
    tap(pad, "Button_delete");
    EXPECT_EQ(record_->lookupText(), std::to_string(other_));
    tap(pad, "Button_delete");
    EXPECT_EQ(record_->lookupText(), std::to_string(other_).substr(0, 4));
    tap(pad, "Button_input");
    EXPECT_EQ(record_->lookupText(), "");
    for (char c : std::to_string(other_)) tap(pad, std::string("Button_") + c);
    tap(pad, "Button_sure");
    ASSERT_TRUE(pump([&] { return idle(); }));
    seconds(0.3);
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(record_->GetRecordCurrentUserID(), other_);
    EXPECT_EQ(textOf(record_, "Text_currentLook"), "当前查看:" + std::to_string(other_));
    // Both rooms carry the same time; the one saved later is listed first.
    EXPECT_EQ(roomNumbers(), (std::vector<int>{600002, 600001}));
    EXPECT_EQ(colourOf(rooms()->getItem(1), "Text_user0"), kRed);  // the one looked up
    EXPECT_EQ(textOf(rooms()->getItem(1), "Text_user3"), "机器人");   // a stand-in player has no account
    EXPECT_NE(colourOf(rooms()->getItem(0), "Text_user0"), kRed);

    // An empty pad (or any id below 9999) asks for nothing: the list keeps its rows.
    tap(record_, "Button_look");
    seconds(0.3);
    tap(pad, "Button_input");
    tap(pad, "Button_sure");
    // The user id drops to 0 although the rows of the last lookup stay, so the id and the list do
    // not always belong together.
    EXPECT_EQ(record_->GetRecordCurrentUserID(), 0u);
    EXPECT_TRUE(idle());
    EXPECT_EQ(roomNumbers(), (std::vector<int>{600002, 600001}));
    // A six-digit id is looked up.
    seconds(0.3);
    tap(record_, "Button_look");
    seconds(0.3);
    for (char c : std::string("123456")) tap(pad, std::string("Button_") + c);
    tap(pad, "Button_sure");
    ASSERT_TRUE(pump([&] { return idle(); }));
    // No account has this id here; the screen still takes it as the current user and names it in
    // the caption.
    EXPECT_EQ(record_->GetRecordCurrentUserID(), 123456u);
    EXPECT_EQ(textOf(record_, "Text_currentLook"), "当前查看:123456");
    // A tap beside the pad closes it.
    tap(record_, "Button_look");
    seconds(0.3);
    // Sent by position rather than to a node, since the touch must land outside the pad.
    input().injectTouchBegan(3, {20, 20});
    input().injectTouchEnded(3, {20, 20});
    seconds(0.3);
    EXPECT_FALSE(pad->isVisible());

    // Back to the player's own records.
    tap(record_, "Button_selfLook");
    ASSERT_TRUE(pump([&] { return idle(); }));
    EXPECT_EQ(record_->GetRecordCurrentUserID(), me_);
    EXPECT_EQ(roomNumbers(), std::vector<int>{600002});
    tap(record_, "Button_selfLook");  // already the player's: nothing asked
    EXPECT_TRUE(idle());
}

TEST_F(Records, BackLeavesForTheHallAndNothingAskedComesAfter)
{
    room(700001, 364, {me_, other_}, {1, -1}, 1);
    openOwn();
    openTab(2);
    openRoom(0);
    // A replay asked for, and the screen left before any answer: the answer never starts it.
    tap(deals()->getItem(0), "Button_1");
    // No frame is stepped between the tap and the exit, so the answer cannot have been handled
    // yet.
    record_->exit();
    EXPECT_FALSE(record_->isVisible());
    EXPECT_TRUE(QXHomeScence::Instance()->isVisible());
    // A wait that is meant to fail: 400 ms of frames give the answer time to arrive, and no table
    // may be made from it.
    EXPECT_FALSE(testsupport::waitUntil([&] { return mahjongTable() != nullptr; },
                                        [&] {
                                            step();
                                            usleep(1000);
                                        },
                                        std::chrono::milliseconds(400)));
    // The back button does the same.
    openOwn();
    tap(record_, "Button_back");
    EXPECT_FALSE(record_->isVisible());
    EXPECT_TRUE(QXHomeScence::Instance()->isVisible());
}

// --- replies the server must not send ---------------------------------------------------------

template <class R>
std::vector<uint8_t> bytesOf(R record)
{
    // `record` is passed by value, so StreamValue works on a copy and the caller's record stays as
    // it is. The true makes it write into the stream.
    datastream s;
    record.StreamValue(s, true);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

// Every seat gets a name by its index, total 1 and seat value 1. Deals count from 0, with record
// ids number * 10 + j, so deal 1 of room 111111 has id 1111111. Even deals score -2 for every seat
// and odd ones +2. Tests overwrite the fields they want short or empty.
tagPrivateRandTotalRecordEX cannedRoom(int number, uint32_t kind, std::vector<int> ids, int deals)
{
    tagPrivateRandTotalRecordEX r;
    r.dwShowPicture = 1;
    r.iRoomNum = number;
    r.iRecordID = number;
    r.dwKindID = kind;
    r.kUserID = ids;
    for (std::size_t i = 0; i < ids.size(); ++i) r.kNickName.push_back(utility::u8_a("玩家" + std::to_string(i)));
    r.kSeatValue.assign(ids.size(), 1);
    r.kAllScore.assign(ids.size(), 1);
    for (int j = 0; j < deals; ++j) {
        tagPrivateRandRecordChildEX d;
        d.iDealValue = j;
        d.iRecordChildID = number * 10 + j;
        d.dwKindID = kind;
        d.kScore.assign(ids.size(), j % 2 ? 2.0 : -2.0);
        r.kRecordChild.push_back(d);
    }
    return r;
}

// Hands packets to the screen's mission directly, without the server, so a test decides every byte
// of a reply and its exact length, and the reply is handled before the call returns.
class BadReplies : public Records {
protected:
    // The tests use sub 550 for a list of rooms, 551 for one room with its deals and 552 for a
    // deal with its replay. The packet only points into `body`, which stays alive for the length
    // of the call.
    void receive(uint16_t sub, const std::vector<uint8_t>& body)
    {
        kit::PacketView p;
        p.main = 3;
        p.sub = sub;
        p.body = body.data();
        p.size = body.size();
        record_->mission().receive(p);
    }
};

TEST_F(BadReplies, ListsCutShortOrEmptyShowWhatTheyHold)
{
    tagPrivateRandTotalRecordList full;
    full.kList = {cannedRoom(111111, 360, {int(me_), 2, 3, 4}, 2), cannedRoom(222222, 360, {int(me_), 2}, 1)};
    const std::vector<uint8_t> bytes = bytesOf(full);
    const std::vector<uint8_t> firstRoom = bytesOf(full.kList[0]);
    std::vector<uint8_t> hugeCount = bytes;
    const int32_t count = 0x7FFFFFF0;
    // The room count is the four bytes at offset 4; the first room starts at 8. Only the count is
    // changed, so the body still holds two rooms while it announces 2147483632.
    std::memcpy(hugeCount.data() + 4, &count, 4);
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        std::size_t rows;
    };
    // The rows follow the bytes that came, not the count. A room that has begun still makes a row:
    // the second cut ends 10 bytes into room two and gives 2 rows, and a cut after 60 bytes gives
    // 1.
    const Case cases[] = {
        {"whole", bytes, 2},
        {"empty body", {}, 0},
        {"cut inside the second room", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(8 + firstRoom.size() + 10)), 2},
        {"cut inside the first room's deals", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60), 1},
        {"a count of two billion", hugeCount, 2},
    };
    openOwn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receive(550, c.body);
        EXPECT_EQ(rooms()->getItemCount(), c.rows);
        // With an empty body there is no first row to read.
        if (c.rows) {
            EXPECT_EQ(textOf(rooms()->getItem(0), "Text_roomid"), "111111");
        }
    }
    // The first room whole, the second as far as it came: its number, no names, no scores.
    receive(550, cases[2].body);
    EXPECT_EQ(textOf(rooms()->getItem(1), "Text_roomid"), "222222");
    EXPECT_EQ(textOf(rooms()->getItem(1), "Text_user0"), "");
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(BadReplies, AListIsDroppedWhileTheScreenIsHiddenOrTheDealsAreShown)
{
    tagPrivateRandTotalRecordList one;
    one.kList = {cannedRoom(111111, 360, {int(me_), 2}, 1)};
    openOwn();
    receive(550, bytesOf(one));
    ASSERT_EQ(rooms()->getItemCount(), 1u);
    // A room's record opens the deal view by itself, with no tap on its row.
    receive(551, bytesOf(one.kList[0]));
    EXPECT_TRUE(record_->dealViewShown());
    tagPrivateRandTotalRecordList two;
    two.kList = {cannedRoom(333333, 360, {int(me_), 2}, 1), cannedRoom(444444, 360, {int(me_), 2}, 1)};
    receive(550, bytesOf(two));
    // One row as before: the list behind the open deal view was not replaced by the two rooms.
    EXPECT_EQ(rooms()->getItemCount(), 1u);
    // The view sliding out no longer counts as shown: a list that comes meanwhile is taken.
    record_->hideDealView();
    receive(550, bytesOf(two));
    EXPECT_EQ(rooms()->getItemCount(), 2u);
    record_->exit();
    receive(550, bytesOf(one));
    // The dropped list has one room, so two rows prove that the earlier list is still in place.
    EXPECT_EQ(rooms()->getItemCount(), 2u);
}

TEST_F(BadReplies, ARoomWithFewerScoresOrNamesThanSeatsLeavesTheRestEmpty)
{
    openOwn();
    // Seven seats, but two names, three totals and one score in the first deal: each list runs out
    // at another seat, and the screen must check each by its own length.
    tagPrivateRandTotalRecordEX r = cannedRoom(555555, 360, {int(me_), 2, 3, 4, 5, 6, 7}, 2);
    r.kNickName.resize(2);
    r.kAllScore.resize(3);
    r.kRecordChild[0].kScore.resize(1);
    tagPrivateRandTotalRecordList list;
    list.kList = {r};
    receive(550, bytesOf(list));
    ASSERT_EQ(rooms()->getItemCount(), 1u);
    Node* row = rooms()->getItem(0);
    EXPECT_EQ(textOf(row, "Text_user1"), "玩家1");
    EXPECT_EQ(textOf(row, "Text_user2"), "");
    // The third seat has a total but no name, so the score shows beside an empty name.
    EXPECT_EQ(textOf(row, "Text_fen2"), "+   1");
    EXPECT_EQ(textOf(row, "Text_fen3"), "");
    receive(551, bytesOf(r));
    ASSERT_EQ(deals()->getItemCount(), 2u);
    EXPECT_EQ(textOf(deals()->getItem(0), "Text_2"), "-   2");
    EXPECT_EQ(textOf(deals()->getItem(0), "Text_3"), "");
    // Column Text_6 is 2 + 4. The second deal kept all seven scores, 2 for every seat.
    EXPECT_EQ(textOf(deals()->getItem(1), "Text_6"), "+   2");  // seat 4; seats 5 and 6 have no column
    // A room record cut short opens with the deals it holds.
    const std::vector<uint8_t> whole = bytesOf(r);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 40);
    receive(551, cut);
    EXPECT_TRUE(record_->dealViewShown());
    // Only an upper bound: what matters is that no more deals appear than the whole record had.
    EXPECT_LE(deals()->getItemCount(), 2u);
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(BadReplies, ADealWithoutItsReplayBytesGoesBackToTheHall)
{
    openOwn();
    openTab(1);
    tagPrivateRandTotalRecordList list;
    list.kList = {cannedRoom(666666, 360, {int(me_), 2}, 1)};
    receive(550, bytesOf(list));
    receive(551, bytesOf(list.kList[0]));
    tagPrivateRandRecordChild deal;
    deal.dwKindID = 360;
    // Its length says 500 bytes where 3 follow: no replay is taken.
    std::vector<uint8_t> body = bytesOf(deal);
    const int32_t length = 500;
    // The replay's length stands at offset 12 and its bytes begin at 16, so the three bytes are
    // put in right behind the length that announces 500.
    std::memcpy(body.data() + 12, &length, 4);
    body.insert(body.begin() + 16, {1, 2, 3});
    mahjongTable(true)->refuse = true;  // a table refuses a record with no deal in it
    receive(552, body);
    ASSERT_EQ(mahjongTable()->replays.size(), 1u);
    // The table is asked once, with an empty replay, and its refusal is what leads back to the
    // hall.
    EXPECT_TRUE(mahjongTable()->replays.front().empty());
    EXPECT_FALSE(record_->isVisible());
    EXPECT_TRUE(QXHomeScence::Instance()->isVisible());
}

// --- niuniu ---------------------------------------------------------------------------------

TEST_F(Records, ANiuniuRoomUnfoldsADealUnderItsRowAndFoldsItAgain)
{
    // The zeroes are empty chairs between the players. They get no column, so the player in seat 1
    // heads column 0 and the one in seat 4 heads column 2.
    room(800001, 26, {0, me_, other_, 0, third_}, {0, 5, -2, 0, -3}, 3, 99);
    record_->showClubGameRecord(99);
    ASSERT_TRUE(pump([&] { return idle(); }));
    manager->hideLoadingView();
    tap(record_, "Button_allgame");
    ASSERT_TRUE(pump([&] { return idle(); }));
    ASSERT_EQ(rooms()->getItemCount(), 1u);
    // Not through openRoom(), which waits for the common deal view; a niuniu room leaves that one
    // closed.
    tap(rooms()->getItem(0), "Button_xiangqing");
    ASSERT_TRUE(pump([&] { return idle(); }));
    Node* view = record_->niuniuView();
    ASSERT_TRUE(shown(view));
    EXPECT_FALSE(record_->dealViewShown());
    // The seated players head the columns in their order.
    EXPECT_EQ(textOf(view, "Text_0"), "我");
    EXPECT_EQ(textOf(view, "Text_1"), "张三丰");
    EXPECT_EQ(textOf(view, "Text_2"), "李四");
    EXPECT_EQ(textOf(view, "Text_3"), "");
    ListView* list = record_->niuniuList();
    ASSERT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(textOf(list->getItem(2), "Text_0"), "3");
    seconds(0.1);  // the arrows take clicks a moment after their rows are made

    // Looks the arrow up by row each time, since every detail row that comes or goes moves the
    // rows below it.
    auto arrow = [&](int position) { return SceneLookups::descendant(list->getItem(position), "Button_2"); };
    tap(arrow(0));
    // The arrow turns at the tap, before the detail is there; the fold stays pending until the
    // answer comes.
    EXPECT_FLOAT_EQ(arrow(0)->getRotation(), 180);
    // A second deal before the first one's detail came: refused with a word.
    tap(arrow(1));
    EXPECT_EQ(QX::NoticeMsg::Instance()->stripText()->getString(), "请不要点击这么快哟!");
    EXPECT_FLOAT_EQ(arrow(1)->getRotation(), 0);
    ASSERT_TRUE(pump([&] { return !record_->folds().pending(); }));
    ASSERT_EQ(list->getItemCount(), 4u);
    EXPECT_EQ(list->getItem(1)->getName(), "NiuniuDetail");
    ASSERT_EQ(niuniuTable()->replays.size(), 1u);
    EXPECT_EQ(niuniuTable()->replays[0], replayOf(800001, 1));
    EXPECT_EQ(placings_.back(), 1 + 0);  // the deal's own placing value plus its index

    // The third deal sits one lower now; its detail goes under it.
    tap(arrow(3));
    ASSERT_TRUE(pump([&] { return !record_->folds().pending(); }));
    ASSERT_EQ(list->getItemCount(), 5u);
    EXPECT_EQ(list->getItem(4)->getName(), "NiuniuDetail");
    // The third deal has value 3 and index 2, which makes 5. The index is the deal's, not the
    // row's: row 3 would have made 6.
    EXPECT_EQ(placings_.back(), 3 + 2);
    // Folding the first takes its own detail away, nothing else.
    tap(arrow(0));
    EXPECT_FLOAT_EQ(arrow(0)->getRotation(), 0);
    // Left are deal 1, deal 2, deal 3 and the detail of deal 3, now at position 3.
    ASSERT_EQ(list->getItemCount(), 4u);
    EXPECT_EQ(textOf(list->getItem(1), "Text_0"), "2");
    EXPECT_EQ(list->getItem(3)->getName(), "NiuniuDetail");

    tap(view, "Button_close");
    EXPECT_FALSE(view->isVisible());
    // Closing the view forgets the folds as well: the third deal (index 2) was still unfolded.
    EXPECT_FALSE(record_->folds().expanded(2));
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(Records, ANiuniuDealNoTableDrawsLeavesTheRowsAsTheyAre)
{
    // Makes the table turn the deal down after keeping its bytes, so the answer arrives but no row
    // is added.
    niuniuShows_ = false;
    room(800002, 26, {me_, other_}, {1, -1}, 2, 99);
    record_->showClubGameRecord(99);
    ASSERT_TRUE(pump([&] { return idle(); }));
    manager->hideLoadingView();
    tap(record_, "Button_allgame");
    ASSERT_TRUE(pump([&] { return idle(); }));
    tap(rooms()->getItem(0), "Button_xiangqing");
    ASSERT_TRUE(pump([&] { return idle(); }));
    seconds(0.1);
    ListView* list = record_->niuniuList();
    ASSERT_EQ(list->getItemCount(), 2u);
    Node* first = SceneLookups::descendant(list->getItem(0), "Button_2");
    tap(first);
    // The fold stops pending even though nothing was drawn; otherwise the next arrow would be
    // refused.
    ASSERT_TRUE(pump([&] { return !record_->folds().pending(); }));
    EXPECT_EQ(list->getItemCount(), 2u);
    // Folding it again must not take the second deal's row for its detail.
    tap(first);
    // Folding has to remember whether a detail row was really added. Removing the row below
    // without asking would take deal 2 and leave one row.
    EXPECT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(textOf(list->getItem(1), "Text_0"), "2");
    EXPECT_FLOAT_EQ(first->getRotation(), 0);
}

TEST_F(Records, NiuniuScoresShowForTheSeatsThatPlayed)
{
    openOwn();
    // Seats 1, 3 and 4 are taken and become labels 0, 1 and 2. Seat 1 scored 4 and seat 3 scored
    // -2; seat 4 is taken but its seat value below is 0.
    tagPrivateRandTotalRecordEX r = cannedRoom(900001, 26, {0, int(me_), 0, 5, 6}, 1);
    r.kSeatValue = {0, 1, 0, 1, 0};
    r.kRecordChild[0].kScore = {0, 4, 0, -2, 0};
    record_->onGPBackGameTotalRecord(&r);
    Node* row = record_->niuniuList()->getItem(0);
    auto atlas = [&](const std::string& name) { return SceneLookups::descendant<engine::ui::TextAtlas>(row, name); };
    EXPECT_TRUE(atlas("AtlasLabel_win_0")->isVisible());
    // The atlas text carries the sign as a character in front of the digits: '/' for a win and '.'
    // for a loss, followed by the amount without its minus.
    EXPECT_EQ(atlas("AtlasLabel_win_0")->getString(), "/4");
    EXPECT_FALSE(atlas("AtlasLabel_lose_0")->isVisible());
    EXPECT_TRUE(atlas("AtlasLabel_lose_1")->isVisible());
    EXPECT_EQ(atlas("AtlasLabel_lose_1")->getString(), ".2");
    // The third seated player has no per-seat value: no label.
    EXPECT_FALSE(atlas("AtlasLabel_win_2")->isVisible());
    EXPECT_FALSE(atlas("AtlasLabel_lose_2")->isVisible());
    // The name still shows in the third column. cannedRoom names players by seat, so the one in
    // seat 4 is number 4 even though two chairs are empty.
    EXPECT_EQ(textOf(record_->niuniuView(), "Text_2"), "玩家4");
}

}  // namespace
}  // namespace qxtest
