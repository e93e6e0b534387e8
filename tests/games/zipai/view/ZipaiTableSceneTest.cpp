// The zipai tables booted in the client: a room of kind 415 (and 417) is entered through the game
// manager, the stand-in dealer's records reach the scene as the connection delivers them, and whole
// deals are played with the table's own widgets: hand cards dragged above the play line, the offer
// buttons and the chi strips clicked, all through the engine's touch dispatch. The view is checked
// by its named nodes; any scene lookup miss or missing picture fails.

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/scene/SceneLookups.h"
#include "engine/services/AudioEngine.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/game/GameScreens.h"
#include "framework/game/QXGameManager.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/tables/GameTables.h"
#include "games/zipai/logic/DayeZipaiGameLogic.h"
#include "games/zipai/logic/GamePaoHuZiLogic.h"
#include "games/zipai/view/DayeZipaiGameScence.h"
#include "games/zipai/sound/QXPaoHuZiSoundPaths.h"
#include "games/zipai/view/QXPaoHuZiGameScence.h"
#include "hall/QXHelpScence.h"
#include "kit/records/CMD_Frame.h"
#include "kit/server/GV.h"
#include "kit/records/datastream.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "servers/game/zipai/ZipaiDealer.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/TableSceneFixture.h"
#include "tests/support/TableTestKit.h"

namespace qxtest {
namespace {

using engine::Node;
using engine::SceneLookups;
using PaoHuZi::QXPaoHuZiGameScence;
using standin::zipai::ZipaiDealer;

class ZipaiTable : public TableSceneFixture<QXPaoHuZiGameScence> {
protected:
    QXPaoHuZiGameScence* enter(uint16_t kind)
    {
        GV::init(kind, 3, 0, kind == 415 ? "Paohuzi" : "dayezipai");
        QX::GameScreens::get().HideAll();
        auto* table = dynamic_cast<QXPaoHuZiGameScence*>(QX::QXGameManager::Instance()->EnterGame(kind, false));
        if (!table) return nullptr;
        table->LoadEmergencyAnnouncement();
        table->SetLocalChair(0);
        CMD_GF_Private_Room_Info info;
        info.dwRoomNum = 415417;
        info.dwPlayCout = 1;
        info.dwPlayTotal = 8;
        info.kTotalScore.assign(3, 0.0);
        table->OnSocketSubPrivateRoomInfo(&info);
        return table;
    }

    void deliver(QXPaoHuZiGameScence* table, ZipaiDealer& dealer)
    {
        for (const auto& o : dealer.Take())
            if (o.chair == standin::zipai::kAllChairs || o.chair == 0)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
    }

    bool click(Node* n) { return n && shownWithAncestors(n) && input().clickNode(n); }

    void forward(ZipaiDealer& dealer)
    {
        for (const auto& s : link.sent)
            if (s.main == GameBase::kMainGame) {
                refused += !dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size());
                if (s.sub == 2 && s.bytes.size() == 5 && s.bytes[4] == 8 && s.bytes[1] > 0) ++presses["chi with bi"];
            }
        link.sent.clear();
    }

    // One turn of the deal: the local player presses or drags what the table offers, else a robot moves.
    // False when nothing could move.
    bool step(QXPaoHuZiGameScence* table, ZipaiDealer& dealer)
    {
        const auto waiting = dealer.Waiting();
        const bool mine = std::find(waiting.begin(), waiting.end(), uint16_t{0}) != waiting.end();
        bool moved = false;
        if (mine) {
            Node* press = table->NextPressNode();
            engine::Vec2 from, to;
            // Now and then the offer is let go, so the pass is played too.
            if (press && (press->getName() == "Button_peng" || press->getName() == "Button_chi") && ++offers % 4 == 0)
                if (Node* guo = table->visibleButton("Button_guo")) press = guo;
            if (press) {
                const std::string name = press->getName();
                EXPECT_TRUE(click(press)) << name;
                ++presses[name];
                moved = true;
            } else if (table->NextDrag(from, to)) {
                input().injectTouchBegan(0, from);
                input().injectTouchMoved(0, to);
                input().injectTouchEnded(0, to);
                ++presses["drag"];
                moved = true;
            } else {
                seconds(0.3);  // the continue command of a turn without a play
                moved = !link.sent.empty();
            }
        } else if (!waiting.empty()) {
            auto move = dealer.RobotMove(waiting.front());
            if (!move) return false;
            EXPECT_TRUE(dealer.OnClient(waiting.front(), move->first, move->second.data(), move->second.size()));
            moved = true;
        }
        forward(dealer);
        deliver(table, dealer);
        return moved;
    }

    // The table shows what the dealer holds: the local hand, every seat's weaves and played cards.
    void checkTable(QXPaoHuZiGameScence* table, const ZipaiDealer& dealer)
    {
        if (dealer.over()) return;
        const auto& hand = table->model().hand();
        EXPECT_TRUE(std::equal(hand.begin(), hand.end(), dealer.hand(0).begin()));
        int shown = 0;
        std::array<int, 20> byIndex{};
        for (int c = 0; c < PaoHuZi::kColumns; ++c)
            for (int r = 0; r < PaoHuZi::kRows; ++r)
                if (Node* cell = table->handCell(c, r); cell && cell->isVisible()) {
                    ++shown;
                    ++byIndex[ZipaiDealer::Index(uint8_t(cell->getTag()))];
                }
        EXPECT_EQ(shown, std::accumulate(hand.begin(), hand.end(), 0));
        EXPECT_TRUE(std::equal(byIndex.begin(), byIndex.end(), hand.begin()));
        for (int v = 0; v < 3; ++v) {
            const uint16_t chair = table->chairOfView(v);
            EXPECT_EQ(table->model().seat(chair).weaves.size(), dealer.weaves(chair).size()) << "view " << v;
            EXPECT_EQ(table->model().seat(chair).played, dealer.played(chair)) << "view " << v;
            Node* eat = SceneLookups::childByPath(table->seatNode(v), "eat_card/Panel_send_card");
            int cells = 0;
            for (const auto& n : eat->getChildren()) cells += n->isVisible();
            int cards = 0;
            for (const auto& w : dealer.weaves(chair)) cards += w.cardCount;
            EXPECT_EQ(cells, cards) << "view " << v;
        }
        EXPECT_EQ(table->model().wallLeft(), dealer.wallLeft());
    }

    void playDeal(QXPaoHuZiGameScence* table, ZipaiDealer& dealer, const std::string& midShot = {})
    {
        deliver(table, dealer);
        bool shot = midShot.empty();
        int idle = 0;
        for (int i = 0; i < 4000 && !dealer.over() && idle < 20; ++i) {
            idle = step(table, dealer) ? 0 : idle + 1;
            checkTable(table, dealer);
            if (HasFatalFailure()) return;
            if (!shot && dealer.wallLeft() < 25 && table->model().CanPlay()) {
                shot = true;
                screenshot(midShot);
            }
        }
        ASSERT_TRUE(dealer.over()) << "stuck, waiting on " << (dealer.Waiting().empty() ? -1 : dealer.Waiting().front());
        EXPECT_EQ(refused, 0);
    }

    void screenshot(const std::string& name, double settle = 1.0)
    {
        const char* dir = std::getenv("QX_ZIPAI_SHOTS");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        if (settle > 0) seconds(settle);  // the words and flights of the last move settle
        runtime->draw();
        const auto png = runtime->canvas().image().encodePng();
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    std::map<std::string, int> presses;
    int refused = 0;
    int offers = 0;
};

TEST_F(ZipaiTable, WholeDealsArePlayedWithTheTablesOwnDragAndButtons)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->typeName(), "QXPaoHuZiGameScence");
    int results = 0;
    for (uint16_t deal = 1; deal <= 8; ++deal) {
        SCOPED_TRACE(deal);
        ZipaiDealer dealer(415, 4150 + deal);
        dealer.Start(uint16_t(deal % 3));
        playDeal(table, dealer, deal == 1 ? "zipai-mid-deal.png" : "");
        if (HasFatalFailure()) return;
        // The hu or the draw shows first; the result follows.
        EXPECT_EQ(table->NextPressNode(), nullptr);
        seconds(QXPaoHuZiGameScence::kResultDelay + 0.2);
        ASSERT_NE(table->resultPanel(), nullptr);
        ASSERT_TRUE(table->resultPanel()->isVisible());
        const auto& scores = dealer.scores();
        EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), int64_t{0}), 0);
        static constexpr int kRowView[3] = {1, 0, 2};
        for (int row = 0; row < 3; ++row) {
            Node* line = SceneLookups::descendant(table->resultPanel(), "Panel_player_" + std::to_string(row));
            const int64_t s = scores[table->chairOfView(kRowView[row])];
            EXPECT_EQ(textOf(line, "Text_feng"), (s > 0 ? "+" : "") + std::to_string(s));
        }
        Node* eat = SceneLookups::descendant(table->resultPanel(), "Panel_eat");
        if (dealer.winner() != standin::zipai::kNobody) {
            ++results;
            // The winner's weaves on the table lead his columns.
            const auto& weaves = dealer.weaves(dealer.winner());
            for (std::size_t c = 0; c < weaves.size() && c < 7; ++c)
                EXPECT_TRUE(shownWithAncestors(SceneLookups::child(eat, "Panel_card_" + std::to_string(c))));
        }
        if (deal == 1 || (dealer.winner() != standin::zipai::kNobody && results == 1)) screenshot("zipai-round-result.png");
        const int readies = link.readies;
        Node* again = table->NextPressNode();
        ASSERT_EQ(again, SceneLookups::descendant(table->resultPanel(), "Button_again"));
        ASSERT_TRUE(click(again));
        EXPECT_EQ(link.readies, readies + 1);
        EXPECT_FALSE(table->resultPanel()->isVisible());
    }
    for (const char* name : {"drag", "Button_guo"}) EXPECT_GT(presses[name], 0) << name;
    EXPECT_GT(presses["Button_peng"] + presses["Button_chi"], 0);
    for (const auto& [name, n] : presses) std::printf("press %s: %d\n", name.c_str(), n);
}

TEST_F(ZipaiTable, ADayeRoomRunsOnItsOwnTable)
{
    QXPaoHuZiGameScence* huangshi = enter(415);
    ASSERT_NE(huangshi, nullptr);
    auto* daye = dynamic_cast<DayeZipai::DayeZipaiGameScence*>(enter(417));
    ASSERT_NE(daye, nullptr);
    EXPECT_NE(static_cast<QXPaoHuZiGameScence*>(daye), huangshi);
    EXPECT_STREQ(daye->typeName(), "DayeZipaiGameScence");
    ZipaiDealer dealer(417, 4171);
    dealer.Start(0);
    deliver(daye, dealer);
    // The card shown at the deal turns in the card holder before it becomes the jiang.
    Node* holder = SceneLookups::childByPath(daye->tableRoot(), "self_card_node/will_send_card");
    EXPECT_TRUE(SceneLookups::child(holder, "Liang_node")->isVisible());
    EXPECT_FALSE(SceneLookups::child(holder, "Panel_liang_card")->isVisible());
    seconds(0.8);
    screenshot("zipai-liang.png");
    seconds(1.6);
    EXPECT_FALSE(SceneLookups::child(holder, "Liang_node")->isVisible());
    EXPECT_TRUE(SceneLookups::child(holder, "Panel_liang_card")->isVisible());
    playDeal(daye, dealer);
    if (HasFatalFailure()) return;
    seconds(QXPaoHuZiGameScence::kResultDelay + 0.2);
    ASSERT_TRUE(daye->resultPanel() && daye->resultPanel()->isVisible());
    // The Huangshi table saw nothing of it.
    EXPECT_EQ(huangshi->model().gameState(), PaoHuZi::GameState::Free);
    EXPECT_EQ(huangshi->resultPanel(), nullptr);
}

TEST_F(ZipaiTable, AReconnectMidDealRestoresTheSameTable)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    ZipaiDealer dealer(415, 4242);
    dealer.Start(1);
    deliver(table, dealer);
    for (int i = 0; i < 4000 && !dealer.over(); ++i) {
        if (dealer.wallLeft() < 30 && table->model().CanPlay()) break;
        step(table, dealer);
        if (HasFatalFailure()) return;
    }
    ASSERT_FALSE(dealer.over());
    ASSERT_TRUE(table->model().CanPlay());
    std::array<std::vector<PaoHuZi::tagWeaveItem>, 3> weaves;
    std::array<std::vector<uint8_t>, 3> played;
    for (uint16_t c = 0; c < 3; ++c) weaves[c] = table->model().seat(c).weaves, played[c] = table->model().seat(c).played;
    const auto hand = table->model().hand();
    const int wall = table->model().wallLeft();
    // The player rearranges his hand with the table's own drag: a card of his first column dropped
    // below the play line onto his last column.
    auto shownGrid = [&] {
        PaoHuZi::HandGrid g{};
        for (int c = 0; c < PaoHuZi::kColumns; ++c)
            for (int r = 0; r < PaoHuZi::kRows; ++r)
                if (Node* cell = table->handCell(c, r); cell && cell->isVisible()) g[c][r] = uint8_t(cell->getTag());
        return g;
    };
    const PaoHuZi::HandGrid dealt = table->model().columns().grid();
    int first = -1, last = -1;
    for (int c = 0; c < PaoHuZi::kColumns; ++c)
        if (dealt[c][0] && PaoHuZi::CountOf(hand, dealt[c][0]) != 3) {
            if (first < 0) first = c;
            if (!dealt[c][3]) last = c;
        }
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first);
    const engine::Vec2 from = SceneLookups::child(table->handCell(first, 0), "Image_1")->convertToWorldSpaceAR({0, 0});
    const engine::Vec2 onto = SceneLookups::child(table->handCell(last, 0), "Image_bg")->convertToWorldSpaceAR({0, 0});
    ASSERT_LT(onto.y, table->playLineY());
    input().injectTouchBegan(0, from);
    input().injectTouchMoved(0, onto);
    input().injectTouchEnded(0, onto);
    const PaoHuZi::HandGrid arranged = table->model().columns().grid();
    ASSERT_NE(arranged, dealt) << "the drag moved the card";
    EXPECT_EQ(shownGrid(), arranged);
    screenshot("zipai-before-reconnect.png");

    // The link drops; the table comes back to the free scene, then the play snapshot.
    table->OnEventSceneMessage(nullptr, 0);
    EXPECT_EQ(table->model().gameState(), PaoHuZi::GameState::Free);
    auto snap = dealer.PlaySnapshot(0);
    ASSERT_EQ(snap.size(), 320u);
    table->OnEventSceneMessage(snap.data(), int(snap.size()));
    screenshot("zipai-after-reconnect.png");
    EXPECT_EQ(table->model().hand(), hand);
    EXPECT_EQ(table->model().columns().grid(), arranged) << "the columns as the player left them";
    EXPECT_EQ(shownGrid(), arranged);
    EXPECT_EQ(table->model().wallLeft(), wall);
    for (uint16_t c = 0; c < 3; ++c) {
        EXPECT_EQ(table->model().seat(c).weaves.size(), weaves[c].size());
        for (std::size_t k = 0; k < weaves[c].size() && k < table->model().seat(c).weaves.size(); ++k)
            EXPECT_TRUE(table->model().seat(c).weaves[k] == weaves[c][k]);
        EXPECT_EQ(table->model().seat(c).played, played[c]);
    }
    EXPECT_TRUE(table->model().CanPlay());
    checkTable(table, dealer);
    // And the deal plays on to its end from there.
    playDeal(table, dealer);
}

TEST_F(ZipaiTable, RecordsNamingNoSeatOrCountingPastTheirArraysChangeNothing)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    ZipaiDealer dealer(415, 99);
    dealer.Start(0);
    deliver(table, dealer);
    const auto hand = table->model().hand();
    // A peng of chair 7.
    uint8_t peng[3] = {7, 0, 3};
    table->OnEventGameMessage(104, peng, 3);
    // A ti record counting 200 ti.
    uint8_t ti[17] = {2, 0};
    ti[2] = 5;
    ti[16] = 200;
    table->OnEventGameMessage(101, ti, 17);
    EXPECT_LE(table->model().seat(2).weaves.size(), 14u);
    EXPECT_EQ(table->model().hand(), hand);
    for (uint16_t c = 0; c < 2; ++c) EXPECT_TRUE(table->model().seat(c).weaves.empty());
    // A snapshot whose hand counts 255 of every card holds at most 21, four of a card.
    auto snap = dealer.PlaySnapshot(0);
    std::fill(snap.begin() + 145, snap.begin() + 165, uint8_t{255});
    table->OnEventSceneMessage(snap.data(), int(snap.size()));
    int shown = 0;
    for (int c = 0; c < PaoHuZi::kColumns; ++c)
        for (int r = 0; r < PaoHuZi::kRows; ++r) shown += table->handCell(c, r)->isVisible();
    const auto& h = table->model().hand();
    EXPECT_LE(std::accumulate(h.begin(), h.end(), 0), 21);
    EXPECT_EQ(shown, std::accumulate(h.begin(), h.end(), 0));
    EXPECT_TRUE(std::all_of(h.begin(), h.end(), [](uint8_t n) { return n <= 4; }));
}


// The room's last round: its result first, then the room result behind its button; the table stays a
// game (a link lost meanwhile comes back) until the room result shows.
TEST_F(ZipaiTable, TheRoomResultFollowsTheLastRoundWithTotalsCountersAndBigWinners)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.dwRoomNum = 415417;
    info.dwPlayCout = 8;
    info.dwPlayTotal = 8;
    info.dwCreateUserID = 10001;
    info.kTotalScore.assign(3, 0.0);
    table->OnSocketSubPrivateRoomInfo(&info);
    ZipaiDealer dealer(415, 7);
    dealer.Start(0);
    playDeal(table, dealer);
    if (HasFatalFailure()) return;
    seconds(QXPaoHuZiGameScence::kResultDelay + 0.2);
    ASSERT_TRUE(table->resultPanel()->isVisible());
    EXPECT_TRUE(table->IsInGame());
    CMD_GF_Private_End_Info end;
    end.lPlayerWinLose = {5, 5, -10};
    end.cbPlayerFlag.assign(24, 0);
    end.cbPlayerFlag[0] = 12;
    end.cbPlayerFlag[1] = 3;
    table->OnSocketSubPrivateEnd(&end);
    EXPECT_TRUE(table->resultPanel()->isVisible());
    EXPECT_FALSE(table->IsInGame());
    ASSERT_TRUE(click(table->NextPressNode()));
    ASSERT_TRUE(table->roomEndShown());
    EXPECT_EQ(table->NextPressNode(), nullptr);
    // Blocks by view 1, 0, 2: chairs 2, 0, 1.
    Node* page = SceneLookups::child(table->roomEndPanel(), "Panel_DaJieSuanNode");
    auto block = [&](int b) { return SceneLookups::child(page, "Panel_player_" + std::to_string(b)); };
    EXPECT_EQ(textOf(block(1), "Text_hu_count"), "x12");
    EXPECT_EQ(textOf(block(1), "Text_mo_count"), "x3");
    EXPECT_EQ(textOf(block(1), "total_feng1"), "+5");
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(block(1), "total_feng1")));
    EXPECT_EQ(textOf(block(0), "total_feng2"), "-10");
    EXPECT_FALSE(shownWithAncestors(SceneLookups::child(block(0), "Image_bigwin")));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(block(1), "Image_bigwin")));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(block(2), "Image_bigwin")));
    EXPECT_EQ(textOf(page, "Text_jv_shu"), "8/8");
    // A record whose lists are shorter than the seats counts the missing entries as 0.
    CMD_GF_Private_End_Info cut;
    cut.lPlayerWinLose = {3};
    table->OnSocketSubPrivateEnd(&cut);
    EXPECT_EQ(textOf(block(2), "total_feng2"), "0");
    EXPECT_EQ(textOf(block(2), "Text_hu_count"), "x0");
    EXPECT_EQ(textOf(block(1), "total_feng1"), "+3");
    // A close from the framework keeps the room result on screen; its own button leaves.
    table->CloseGameClient();
    EXPECT_TRUE(table->roomEndShown());
    ASSERT_TRUE(click(SceneLookups::descendant(table->roomEndPanel(), "Button_backHome")));
    EXPECT_FALSE(table->roomEndShown());
    // The next room on the same table starts clean, and its rounds lead to their own results.
    ASSERT_EQ(enter(415), table);
    EXPECT_FALSE(table->roomEndShown());
    EXPECT_TRUE(table->IsInGame());
    ZipaiDealer next(415, 8);
    next.Start(1);
    playDeal(table, next);
    if (HasFatalFailure()) return;
    seconds(QXPaoHuZiGameScence::kResultDelay + 0.2);
    const int readies = link.readies;
    ASSERT_TRUE(click(table->NextPressNode()));
    EXPECT_FALSE(table->roomEndShown());
    EXPECT_EQ(link.readies, readies + 1);
}

TEST_F(ZipaiTable, ADismissVoteShowsEverySeatsAnswerAndKeepsTheWayBackToTheRoom)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.dwPlayCout = 1;
    info.dwPlayTotal = 8;
    info.kUserID = {10001, 2, 3};
    table->OnSocketSubPrivateRoomInfo(&info);
    UserInfo::Instance()->setPrivateInGameServerID(7);
    CMD_GF_Private_Dismiss_Info vote{};
    vote.dwAgreeCount = 1;
    vote.dwAgreeChair[0] = 1;
    vote.dwRefuseCount = 1;
    vote.dwRefuseChair[0] = 2;
    vote.dwSecondsLeft = 60;
    table->OnSocketSubPrivateDismissInfo(&vote);
    ASSERT_NE(table->dismissPanel(), nullptr);
    EXPECT_TRUE(table->dismissPanel()->isVisible());
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState0"), utility::getScriptString("yes_for_private_dismiss"));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState1"), utility::getScriptString("no_for_private_dismiss"));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState2"), utility::getScriptString("wait_for_private_dismiss"));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "60");
    seconds(2.05);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "58");
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "Button_DismissPrivate")));
    // The own chair has answered: no buttons. Counts past the arrays and chairs past the seats change nothing.
    vote.dwAgreeCount = 5000;
    vote.dwAgreeChair[1] = 0;
    vote.dwAgreeChair[2] = 7;
    vote.dwRefuseCount = 5000;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_TRUE(table->dismissPanel()->isVisible());
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "btn_panel")));
    // A vote nobody agrees to any more closes the panel shortly after.
    vote.dwAgreeCount = 0;
    table->OnSocketSubPrivateDismissInfo(&vote);
    seconds(1.6);
    EXPECT_FALSE(table->dismissPanel()->isVisible());
    // The votes alone never forget the server that holds the room.
    EXPECT_EQ(UserInfo::Instance()->getPrivateInGameServerID(), 7);
}

// The hu animation follows the winner chair, never the scores: a winner with a 0-score chair before
// him still gets his hu.
TEST_F(ZipaiTable, TheRoundEndShowsTheWinnersHuWhateverTheScoresOrder)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    ZipaiDealer dealer(415, 3);
    dealer.Start(0);
    deliver(table, dealer);
    std::vector<uint8_t> end(230, 0);
    end[1] = 2;  // winner chair 2
    const int64_t scores[3] = {-10, 0, 10};
    std::memcpy(end.data() + 13, scores, sizeof scores);
    table->OnEventGameMessage(110, end.data(), int(end.size()));
    Node* top = SceneLookups::child(table->tableRoot(), "Panel_top");
    Node* hu = top->getChildByName("hu");
    ASSERT_NE(hu, nullptr);
    EXPECT_EQ(top->getChildByName("huang"), nullptr);
    EXPECT_EQ(hu->getPosition(), engine::Vec2(880, 469));  // chair 2 sits in view 1 of chair 0
    seconds(QXPaoHuZiGameScence::kResultDelay + 0.2);
    EXPECT_TRUE(table->resultPanel()->isVisible());
}

// A play the server never answers gives the hand back with the network tip within the heartbeat window.
TEST_F(ZipaiTable, AnUnansweredPlayUnlocksTheHandWithTheNetworkTip)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    ZipaiDealer dealer(415, 4242);
    dealer.Start(0);
    deliver(table, dealer);
    for (int i = 0; i < 200 && !table->model().CanPlay(); ++i) step(table, dealer);
    ASSERT_TRUE(table->model().CanPlay());
    engine::Vec2 from, to;
    ASSERT_TRUE(table->NextDrag(from, to));
    const auto hand = table->model().hand();
    input().injectTouchBegan(0, from);
    input().injectTouchMoved(0, to);
    input().injectTouchEnded(0, to);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].sub, 1);
    link.sent.clear();
    EXPECT_TRUE(table->model().playPending());
    EXPECT_FALSE(table->ccTouchBegan(from));
    seconds(1.1);
    EXPECT_NE(table->getChildByName("send_card_tip"), nullptr);
    seconds(PaoHuZi::PaoHuZiTableModel::kPlayAnswerWindow);
    EXPECT_FALSE(table->model().playPending());
    EXPECT_EQ(table->model().hand(), hand);
    EXPECT_EQ(table->getChildByName("send_card_tip"), nullptr);
    EXPECT_TRUE(table->ccTouchBegan(from));
    table->ccTouchCancelled();
}

// The skin button alternates the card skins of its own table only.
TEST_F(ZipaiTable, TheSkinButtonAlternatesTheTablesOwnSkins)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    enter(417);
    table = enter(415);
    ZipaiDealer dealer(415, 5);
    dealer.Start(0);
    deliver(table, dealer);
    Node* skin = SceneLookups::descendant(table->tableRoot(), "Button_skin");
    ASSERT_TRUE(click(skin));
    EXPECT_EQ(GamePaoHuZiLogic::kSkinValueTag, 2);
    EXPECT_EQ(GamePaoHuZiLogic::kSkinForegroundTag, 2);
    EXPECT_EQ(GamePaoHuZiLogic::kSkinBackgroundTag, 2);
    EXPECT_EQ(DayeZipaiGameLogic::kSkinValueTag, 1);
    screenshot("zipai-skin-2.png");
    ASSERT_TRUE(click(skin));
    EXPECT_EQ(GamePaoHuZiLogic::kSkinValueTag, 1);
    EXPECT_EQ(skin->getTag(), 1);
}

// A talk shows on its sender's seat; an emoji or a phrase sound that is not one of the chat panel's
// own files is never loaded.
TEST_F(ZipaiTable, TalkShowsOnTheSeatAndLoadsOnlyTheChatsOwnFiles)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    auto talk = [&](uint8_t type, uint8_t chair, const std::string& text) {
        CMD_GR_C_TableTalk t{};
        t.cbType = type;
        t.cbChairID = chair;
        std::memcpy(t.strString, text.data(), std::min(text.size(), sizeof t.strString - 1));
        table->RevTalkAll(&t);
    };
    Node* left = table->seatNode(2);  // chair 1
    Node* emoji = SceneLookups::child(left, "Node_biaoqing");
    talk(CMD_GR_C_TableTalk::kEmoji, 1, "../../../etc/passwd");
    EXPECT_EQ(emoji->getChildByName("imagebq"), nullptr);
    talk(CMD_GR_C_TableTalk::kEmoji, 1, "GamePaoHuZi/images/bg_self.png");
    EXPECT_EQ(emoji->getChildByName("imagebq"), nullptr);
    talk(CMD_GR_C_TableTalk::kEmoji, 1, "liaotian/image/EE3.png");
    EXPECT_NE(emoji->getChildByName("imagebq"), nullptr);
    EXPECT_TRUE(emoji->isVisible());
    seconds(4.2);
    EXPECT_EQ(emoji->getChildByName("imagebq"), nullptr);
    talk(CMD_GR_C_TableTalk::kPhrase, 1, "/tmp/elsewhere.mp3:快点");
    EXPECT_EQ(textOf(left, "Text_1"), "快点");
    EXPECT_TRUE(SceneLookups::child(left, "Panel_Talk")->isVisible());
    talk(CMD_GR_C_TableTalk::kText, 0, "你好");
    EXPECT_EQ(textOf(table->seatNode(0), "Text_1"), "你好");
    // A chair past the seats shows nowhere.
    talk(CMD_GR_C_TableTalk::kText, 7, "x");
    seconds(4.0);
    EXPECT_FALSE(SceneLookups::child(left, "Panel_Talk")->isVisible());
}

// The location button opens and closes the location panel with the room's checks.
TEST_F(ZipaiTable, TheLocationButtonTogglesThePanelWithTheRoomsChecks)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.bGameRuleIdex = 0x04000000;
    table->OnSocketSubPrivateRoomInfo(&info);
    Node* gps = SceneLookups::descendant(table->tableRoot(), "Button_gps");
    ASSERT_TRUE(click(gps));
    ASSERT_NE(table->gpsPanel(), nullptr);
    EXPECT_TRUE(table->gpsPanel()->isVisible());
    EXPECT_EQ(textOf(table->gpsPanel(), "Text_ip"), utility::getScriptString("ip_yes"));
    EXPECT_EQ(textOf(table->gpsPanel(), "Text_distance"), utility::getScriptString("distance_no"));
    EXPECT_FALSE(SceneLookups::descendant(table->gpsPanel(), "bg_1")->isVisible());
    ASSERT_TRUE(click(gps));
    EXPECT_FALSE(table->gpsPanel()->isVisible());
}

// The dealer's replay stream of a played deal, started as the records screen starts it: it plays
// from its start, pauses and goes on, ends on the dealer's last table, shows its summary, plays again.
TEST_F(ZipaiTable, AReplayPlaysToItsEndWithItsControls)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    ZipaiDealer dealer(415, 4153);
    dealer.Start(1);
    playDeal(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<standin::RecordedPlayer> recorded;
    for (int c = 0; c < 3; ++c) recorded.push_back({uint32_t(100 + c), utility::u8_a("玩家" + std::to_string(c))});
    const std::vector<uint8_t> bytes = dealer.ReplayBytes(recorded);
    datastream stream(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(QX::QXGameManager::Instance()->StartRecord(415, stream));
    ASSERT_NE(table->replay(), nullptr);
    Node* controls = table->recordPanel();
    ASSERT_TRUE(shownWithAncestors(controls));
    EXPECT_EQ(textOf(controls, "Text_1"), "0%");
    EXPECT_EQ(textOf(table->seatNode(0), "Text_name"), "玩家0");
    // Faster five times from 2.0 s (held at 1.0 s), slower once: 1.2 s between steps.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_forward")));
    ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_backward")));
    EXPECT_EQ(table->replay()->intervalTenths(), 12);
    // The first step is on its way at the start's 2.0 s; pausing holds the deal where it is.
    seconds(2.0 + 1.2 * 3 + 0.05);
    Node* play = SceneLookups::descendant(controls, "Button_play_pause");
    ASSERT_TRUE(click(play));
    const std::size_t at = table->replay()->next();
    EXPECT_GT(at, 0u);
    seconds(5);
    EXPECT_EQ(table->replay()->next(), at);
    ASSERT_TRUE(click(play));
    seconds(1.2 * double(table->replay()->data().steps.size()) + 1);
    EXPECT_TRUE(table->replay()->ended());
    EXPECT_EQ(table->replay()->next(), table->replay()->data().steps.size());
    // The seats end as the dealer's did.
    for (uint16_t c = 0; c < 3; ++c) {
        EXPECT_EQ(table->replay()->seat(c).weaves.size(), dealer.weaves(c).size()) << c;
        EXPECT_EQ(table->replay()->hand(c), dealer.hand(c)) << c;
    }
    seconds(2.5);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(controls, "Panel_end")));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(controls, "Button_replay")));
    screenshot("zipai-replay-end.png");
    ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_replay")));
    EXPECT_EQ(table->replay()->next(), 0u);
    EXPECT_FALSE(SceneLookups::descendant(controls, "Panel_end")->isVisible());
    ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_exit")));
    EXPECT_EQ(table->replay(), nullptr);
    EXPECT_FALSE(table->isVisible());
}

// A new weave of the local player shows for a moment in the card action: a live chi with its bi fills
// a panel for each of the record's rows once its cards have landed; a peng from a pair shows the card
// three times; the next card record takes the panels away.
TEST_F(ZipaiTable, TheLocalPlayersNewWeaveShowsInTheCardActionPanels)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    std::vector<uint8_t> start(25, 0);
    start[0] = 1;  // chair 1 deals
    const uint8_t hand[20] = {1, 1, 2, 3, 4, 5, 5, 5, 17, 18, 19, 7, 8, 9, 20, 20, 10, 26, 6, 22};
    std::memcpy(start.data() + 2, hand, sizeof hand);
    start[24] = 40;
    table->OnEventGameMessage(100, start.data(), int(start.size()));
    const uint8_t played[3] = {1, 0, 4};
    table->OnEventGameMessage(108, const_cast<uint8_t*>(played), 3);
    const uint8_t chi[13] = {0, 0, 4, 2, 4, 2, 3, 4, 20, 20, 0, 0, 0};
    table->OnEventGameMessage(105, const_cast<uint8_t*>(chi), 13);
    ASSERT_NE(table->cardAction(), nullptr);
    Node* top = SceneLookups::child(table->tableRoot(), "Panel_top");
    int flying = 0;
    for (int tag = 100; tag <= 120; ++tag) flying += top->getChildByTag(tag) != nullptr;
    EXPECT_EQ(flying, 5) << "the two cards of the chi and the three of its bi";
    seconds(0.3, 0.05);
    ASSERT_NE(table->cardAction(), nullptr);
    const uint8_t want[2][3] = {{4, 2, 3}, {4, 20, 20}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(table->cardAction()->cardValue(r, k), want[r][k]) << r << k;
    EXPECT_FALSE(table->cardAction()->card(2, 0)->isVisible());
    screenshot("zipai-card-action.png", 0);
    seconds(0.4, 0.05);
    EXPECT_EQ(table->cardAction(), nullptr) << "gone after half a second";

    const uint8_t playedOne[3] = {2, 0, 1};
    table->OnEventGameMessage(108, const_cast<uint8_t*>(playedOne), 3);
    const uint8_t peng[3] = {0, 0, 1};
    table->OnEventGameMessage(104, const_cast<uint8_t*>(peng), 3);
    ASSERT_NE(table->cardAction(), nullptr);
    seconds(0.3, 0.05);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(table->cardAction()->cardValue(0, k), 1) << k;
    EXPECT_EQ(table->cardAction()->cardValue(0, 3), 0);
    EXPECT_EQ(PaoHuZi::CountOf(table->model().hand(), 1), 0);
    // The next card record takes it away at once.
    const uint8_t turned[3] = {9, 1, 0};
    table->OnEventGameMessage(109, const_cast<uint8_t*>(turned), 3);
    EXPECT_EQ(table->cardAction(), nullptr);
}

// A link that names the local player.
struct SeatedLink : FakeLink {
    IUserItem* me = nullptr;
    IUserItem* meUserItem() const override { return me; }
};

// Voice talk: nothing without a seat; a press let go within its second sends nothing; a longer one
// is played here and sent, once uploaded, as the clip's address, ">" and its length; one moved off the
// button and cancelled leaves nothing listening. A received clip shows on its sender's seat.
TEST_F(ZipaiTable, AVoiceClipIsSentOnceUploadedAndAShortPressIsDropped)
{
    using Touch = engine::ui::Widget::TouchEventType;
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    QX::YvVoiceManager* voice = QX::YvVoiceManager::GetInstance();
    table->QXMJButton_TalkAll(Touch::Began);
    EXPECT_EQ(table->recordingAnimation(), nullptr) << "no local seat yet";

    SeatedLink seated;
    SeatedUser me(UserInfo::Instance()->getUserID(), 0);
    seated.me = &me;
    GameLink::setCurrent(&seated);
    table->OnEventUserEnter(&me, false);
    ASSERT_NE(table->getSelfGamePlayer(), nullptr);
    ASSERT_TRUE(shownWithAncestors(SceneLookups::descendant(table->tableRoot(), "Button_talk")));

    table->QXMJButton_TalkAll(Touch::Began);
    ASSERT_NE(table->recordingAnimation(), nullptr);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(table->recordingAnimation(), "Sprite_1")));
    table->QXMJButton_TalkAll(Touch::Ended);
    EXPECT_EQ(table->recordingAnimation(), nullptr);
    EXPECT_EQ(voice->uploadListener, nullptr) << "released in the second it was pressed";

    seated.sent.clear();
    table->QXMJButton_TalkAll(Touch::Began);
    seconds(1.6);
    table->QXMJButton_TalkAll(Touch::Ended);
    ASSERT_NE(table->talkButton(), nullptr);
    EXPECT_TRUE(table->talkButton()->uploading());
    voice->onStopRecordListern(1500, "clip.amr");
    Node* ownClip = SceneLookups::child(table->seatNode(0), "Node_talk");
    EXPECT_NE(ownClip->getChildByName("talk_action_Node"), nullptr) << "the own clip plays on the own seat";
    device::VoiceUploadEvent uploaded;
    uploaded.url = "http://voice.example/clip.amr";
    voice->onUpLoadFileListern(uploaded);
    ASSERT_EQ(seated.sent.size(), 1u);
    EXPECT_EQ(seated.sent[0].sub, GameBase::kSubTalk);
    const CMD_GR_C_TableTalk talk = records::DecodeTableTalk(seated.sent[0].bytes.data(), seated.sent[0].bytes.size());
    EXPECT_EQ(talk.cbType, CMD_GR_C_TableTalk::kVoice);
    EXPECT_EQ(records::TalkData(talk), "http://voice.example/clip.amr>1500");
    EXPECT_EQ(voice->uploadListener, nullptr);

    table->QXMJButton_TalkAll(Touch::Began);
    table->QXMJButton_TalkAll(Touch::Moved);
    EXPECT_TRUE(SceneLookups::child(table->recordingAnimation(), "Sprite_3")->isVisible()) << "the cancel look";
    table->QXMJButton_TalkAll(Touch::Canceled);
    EXPECT_EQ(table->recordingAnimation(), nullptr);
    EXPECT_EQ(voice->uploadListener, nullptr);
    voice->stopRecordCallback = nullptr;
    voice->playFinishedCallback = nullptr;

    // Chair 1's clip on the left seat, mirrored on none but the right one; an empty clip shows nothing.
    Node* leftClip = SceneLookups::child(table->seatNode(2), "Node_talk");
    CMD_GR_C_TableTalk heard{};
    heard.cbType = CMD_GR_C_TableTalk::kVoice;
    heard.cbChairID = 2;
    table->RevTalkAll(&heard);
    EXPECT_EQ(SceneLookups::child(table->seatNode(1), "Node_talk")->getChildByName("talk_action_Node"), nullptr);
    heard.cbChairID = 1;
    const std::string clip = "http://voice.example/a.amr>2300";
    std::memcpy(heard.strData, clip.data(), clip.size());
    table->RevTalkAll(&heard);
    EXPECT_NE(leftClip->getChildByName("talk_action_Node"), nullptr);
    EXPECT_GT(leftClip->getScaleX(), 0);
    seconds(4.2);
    EXPECT_EQ(leftClip->getChildByName("talk_action_Node"), nullptr);
    table->OnEventUserLeave(&me, false);
    GameLink::setCurrent(&link);
}

// The invitation names the table, the room, its base score, rounds, who is there and how many are
// missing, and links to the room; a pay type without a text leaves the other values in their places.
// The copy button puts the same words on the clipboard; over a result the chooser shares its picture
// once the capture has written it.
TEST_F(ZipaiTable, TheShareChooserInvitesCopiesAndSharesTheResultsPicture)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info room;
    room.dwRoomNum = 654321;
    room.dwPlayTotal = 8;
    room.bGameRuleIdex = 0x14;
    room.cbPayType = 1;
    EXPECT_EQ(table->ShareTitle(room), "黄石字牌 房号:654321");
    EXPECT_EQ(QXPaoHuZiGameScence::ShareDescription(room, 1), "AA付费，底分2，8局，1人已到，差2人，快来一起玩吧");
    room.bGameRuleIdex = 0;
    room.cbPayType = 2;
    EXPECT_EQ(QXPaoHuZiGameScence::ShareDescription(room, 3), "，底分，8局，3人已到，差0人，快来一起玩吧");

    table->OnSocketSubPrivateRoomInfo(&room);
    table->EnterScence();
    phone.clear();
    table->shareGame();
    ASSERT_TRUE(shownWithAncestors(table->sharePanel()));
    ASSERT_EQ(phone.callsOf("setClipboard").size(), 1u);
    EXPECT_EQ(phone.callsOf("setClipboard")[0].args[0], "654321");
    screenshot("zipai-share.png");
    ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), "Button_xianliao")));
    const auto links = phone.callsOf("ShareUrlWX");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0].args[0].find("/mycenterusers/Download.aspx?roomid=654321&UserID="), std::string::npos) << links[0].args[0];
    EXPECT_EQ(links[0].args[1], "黄石字牌 房号:654321");
    EXPECT_EQ(links[0].args.back(), "1") << "XianLiao";
    EXPECT_FALSE(table->sharePanel()->isVisible());

    phone.clear();
    table->shareGame();
    ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), "Button_fuzhi")));
    ASSERT_EQ(phone.callsOf("setClipboard").size(), 2u);
    EXPECT_EQ(phone.callsOf("setClipboard")[1].args[0],
              "黄石字牌 房号:654321，底分，8局，0人已到，差3人，快来一起玩吧" + utility::getScriptString("CopyTips1"));

    // Over the round result: its picture, never the link.
    ZipaiDealer dealer(415, 77);
    dealer.Start(0);
    playDeal(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    seconds(2.5);
    ASSERT_TRUE(shownWithAncestors(table->resultPanel()));
    ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "Button_share")));
    ASSERT_TRUE(shownWithAncestors(table->sharePanel()));
    phone.clear();
    ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), "Button_haoyou")));
    EXPECT_FALSE(table->sharePanel()->isVisible()) << "not in the picture";
    EXPECT_TRUE(phone.callsOf("ShareImageWX").empty()) << "nothing to share before the frame is written";
    for (int i = 0; i < 3; ++i) runtime->frame(0.1);
    const auto shared = phone.callsOf("ShareImageWX");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(std::filesystem::path(shared[0].args[0]).filename(), "screenshot.png");
    EXPECT_TRUE(phone.callsOf("ShareUrlWX").empty());
}

// The help button opens the rules of the table's own game: Huangshi's page, Daye's on the Daye table.
TEST_F(ZipaiTable, TheHelpButtonOpensTheTablesOwnRules)
{
    for (uint16_t kind : {uint16_t(415), uint16_t(417)}) {
        SCOPED_TRACE(kind);
        QXPaoHuZiGameScence* table = enter(kind);
        ASSERT_NE(table, nullptr);
        table->EnterScence();
        ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_help")));
        QXHelpScence* help = nullptr;
        for (Node* n : table->getChildren())
            if (auto* h = dynamic_cast<QXHelpScence*>(n)) help = h;
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->helpId(), kind == 415 ? 200 : 201);
        help->exit();
        table->HideAll();
    }
}

// Each seat fills its weave columns from its own end (the right seat from the far one), marks each
// weave as its kind wants, and fills a played column from its bottom row up.
TEST_F(ZipaiTable, ASeatDrawsItsWeavesAndPlayedCardsFromItsOwnEnd)
{
    using PaoHuZi::tagWeaveItem;
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    const std::vector<tagWeaveItem> weaves = {
        {1, 4, 3, {3, 3, 3, 3}},        // ti: three face down, the last face up
        {2, 4, 5, {5, 5, 5, 5}},        // pao: the fourth marked
        {32, 3, 7, {7, 7, 7, 0}},       // peng: the third marked
        {8, 3, 2, {2, 2, 18, 0}},       // chi of a 2 with two of them: only the first marked
    };
    const std::vector<uint8_t> played = {1, 4, 6, 9};
    static constexpr struct {
        int view;
        int firstWeaveColumn, firstPlayedColumn;
    } kCases[] = {{0, 1, 1}, {1, 7, 4}, {2, 1, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.view);
        PaoHuZi::QXPaoHuZiPlayer* seat = table->seat(c.view);
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(seat->getIdex(), c.view);
        seat->showTable(weaves, played);
        const int step = c.view == 1 ? -1 : 1;
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i) {
                PaoHuZi::SmallCardNode* cell = seat->weaveCell(k, i);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->getcsbNode()->getName(),
                          "column_" + std::to_string(c.firstWeaveColumn + step * k) + "_" + std::to_string(i + 1));
                const uint8_t want = i < weaves[k].cardCount ? weaves[k].cardList[i] : 0;
                EXPECT_EQ(cell->getCardValue(), want) << k << i;
                EXPECT_EQ(cell->getcsbNode()->isVisible(), want != 0) << k << i;
                EXPECT_EQ(cell->backShown(), k == 0 && i < 3) << k << i;
                const bool marked = (k == 1 && i == 3) || (k == 2 && i == 2) || (k == 3 && i == 0);
                EXPECT_EQ(cell->centreShown(), marked) << k << i;
            }
        EXPECT_EQ(seat->getVisibleCloumn(), 4);
        // Played cards: bottom, middle, top of the first column, then the bottom of the next.
        const std::pair<int, int> at[4] = {{0, 3}, {0, 2}, {0, 1}, {1, 3}};
        for (int n = 0; n < 4; ++n) {
            PaoHuZi::SmallCardNode* cell = seat->outCell(at[n].first, 3 - at[n].second);
            ASSERT_NE(cell, nullptr);
            const int column = c.firstPlayedColumn + (c.view == 1 ? -1 : 1) * at[n].first;
            EXPECT_EQ(cell->getcsbNode()->getName(), "column_" + std::to_string(column) + "_" + std::to_string(at[n].second));
            EXPECT_EQ(cell->getCardValue(), played[n]);
        }
        EXPECT_EQ(seat->getVisibleSendOutPt(), seat->outCell(1, 1)->getcsbNodePt());
        // A pao turning the peng in place redraws the columns; an emptied table clears them.
        std::vector<tagWeaveItem> upgraded = weaves;
        upgraded[2] = {2, 4, 7, {7, 7, 7, 7}};
        seat->showTable(upgraded, played);
        EXPECT_EQ(seat->weaveCell(2, 3)->getCardValue(), 7);
        EXPECT_TRUE(seat->weaveCell(2, 3)->centreShown());
        EXPECT_FALSE(seat->weaveCell(2, 2)->centreShown());
        seat->showTable({}, {});
        EXPECT_EQ(seat->getVisibleCloumn(), 0);
        EXPECT_EQ(seat->getVisibleSendOutCloumn(), 0);
        EXPECT_FALSE(seat->weaveCell(0, 3)->getcsbNode()->isVisible());
        EXPECT_FALSE(seat->weaveCell(0, 0)->backShown());
    }
}

// The hu-xi counts every weave the seat lists, an eighth with no column to show it too; without a
// jiang card the label is left as it is.
TEST_F(ZipaiTable, ASeatCountsTheHuXiOfEveryWeaveItLists)
{
    using PaoHuZi::tagWeaveItem;
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    PaoHuZi::QXPaoHuZiPlayer* seat = table->seat(2);
    std::vector<tagWeaveItem> weaves;
    for (uint8_t card : {1, 2, 3, 4, 5, 6, 7, 17}) weaves.push_back({1, 4, card, {card, card, card, card}});
    seat->showTable(weaves, {});
    EXPECT_EQ(seat->weaves().size(), 8u);
    EXPECT_EQ(seat->getVisibleCloumn(), -1);
    EXPECT_EQ(textOf(seat->seatNode(), "Text_huValue"), "0");
    EXPECT_FALSE(SceneLookups::child(seat->seatNode(), "Panel_hu")->isVisible());
    seat->setJiangValue(9);
    int total = 0;
    for (const auto& w : weaves) total += ZipaiCardRules::GetWeaveHuXi(9, w);
    EXPECT_GT(ZipaiCardRules::GetWeaveHuXi(9, weaves.back()), 0);
    EXPECT_EQ(seat->huXi(), total);
    EXPECT_EQ(textOf(seat->seatNode(), "Text_huValue"), std::to_string(total));
    EXPECT_TRUE(SceneLookups::child(seat->seatNode(), "Panel_hu")->isVisible());
}

// The local clock reads 15 down to 00, ticks three times and stops; another seat's stops at the first
// second past its time.
TEST_F(ZipaiTable, TheLocalClockTicksThreeTimesPastItsTimeAndAnotherSeatsStops)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    static constexpr struct {
        int view;
        int stopsAt;
        int ticks;
    } kCases[] = {{0, 19, 3}, {1, 16, 0}, {2, 16, 0}};
    auto* audio = engine::AudioEngine::instance().recorder();
    ASSERT_NE(audio, nullptr);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.view);
        PaoHuZi::QXPaoHuZiPlayer* seat = table->seat(c.view);
        Node* clock = SceneLookups::child(seat->seatNode(), "clock_bg");
        audio->clear();
        seat->showClock();
        EXPECT_TRUE(clock->isVisible());
        EXPECT_EQ(textOf(clock, "timeValue"), "15");
        ticks(1);
        EXPECT_EQ(textOf(clock, "timeValue"), "14");
        ticks(14);
        EXPECT_EQ(textOf(clock, "timeValue"), "00");
        ticks(10);
        EXPECT_EQ(seat->clockCount(), c.stopsAt);
        EXPECT_EQ(textOf(clock, "timeValue"), "00");
        int played = 0;
        for (const auto& call : audio->calls())
            played += call.op == engine::AudioOp::PlayEffect && call.file == QXPaoHuZiSoundPaths::kClockTick;
        EXPECT_EQ(played, c.ticks);
        seat->hideClock();
        EXPECT_FALSE(clock->isVisible());
        EXPECT_EQ(seat->clockCount(), 0);
    }
}

// Users sit in the seat of their view, counted from the local player's chair; a seat whose user
// leaves stays with the table for the next one, and nobody else takes the local seat.
TEST_F(ZipaiTable, UsersSitInTheSeatOfTheirViewAndTheSeatsStay)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    struct Named : SeatedUser {
        Named(uint32_t id, uint16_t chair, std::string n) : SeatedUser(id, chair), name(std::move(n)) {}
        std::string GetNickName() const override { return name; }
        std::string name;
    };
    Named me(UserInfo::Instance()->getUserID(), 1, "me");
    Named right(9001, 0, "right");
    Named left(9002, 2, "left");
    Named stray(9003, 1, "stray");
    struct Table : FakeLink {
        std::vector<IUserItem*> users;
        IUserItem* meUserItem() const override { return users.front(); }
        IUserItem* tableUserItem(uint16_t chair) const override
        {
            for (IUserItem* u : users)
                if (u->GetChairID() == chair) return u;
            return nullptr;
        }
    } seated;
    seated.users = {&me, &right, &left};
    GameLink::setCurrent(&seated);
    const std::size_t owned = table->ownedPlayerCount();
    table->OnEventUserEnter(&me, false);
    EXPECT_EQ(table->ownedPlayerCount(), owned) << "no seat is made for a user";
    static constexpr struct {
        uint16_t chair;
        int view;
        const char* name;
    } kSeats[] = {{1, 0, "me"}, {0, 1, "right"}, {2, 2, "left"}};
    for (const auto& s : kSeats) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(table->getPlayerByChairID(s.chair), table->seat(s.view));
        EXPECT_EQ(textOf(table->seatNode(s.view), "Text_name"), s.name);
        EXPECT_TRUE(table->seatNode(s.view)->isVisible());
    }
    EXPECT_EQ(table->CreatePlayer(&stray), nullptr);
    table->OnEventUserLeave(&left, false);
    EXPECT_EQ(table->getPlayerByChairID(2), nullptr);
    EXPECT_EQ(table->ownedPlayerCount(), owned);
    EXPECT_FALSE(table->seatNode(2)->isVisible()) << "an empty seat between deals";
    EXPECT_EQ(textOf(table->seatNode(2), "Text_name"), "");
    table->OnEventUserEnter(&left, false);
    EXPECT_EQ(table->getPlayerByChairID(2), table->seat(2));
    EXPECT_EQ(textOf(table->seatNode(2), "Text_name"), "left");
    for (IUserItem* u : {static_cast<IUserItem*>(&right), static_cast<IUserItem*>(&left), static_cast<IUserItem*>(&me)})
        table->OnEventUserLeave(u, false);
    GameLink::setCurrent(&link);
}

// Every card node hides for a byte that is no card and shows the face of one that is.
TEST_F(ZipaiTable, CardNodesShowOnlyCards)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    auto skin = &GamePaoHuZiLogic::skin;
    PaoHuZi::BigCardNode* hand = table->handCard(0, 0);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getColumn(), 0);
    EXPECT_EQ(hand->getRow(), 0);
    auto loose = PaoHuZi::BigCardNode::create(skin, engine::Vec2(100, 50));
    EXPECT_EQ(loose->getCardPosition(), engine::Vec2(100, 50));
    PaoHuZi::SmallCardNode* small = table->seat(0)->weaveCell(0, 0);
    static constexpr struct {
        uint8_t card;
        bool shown;
    } kCases[] = {{0, false}, {1, true}, {10, true}, {11, false}, {16, false}, {17, true}, {26, true}, {27, false}, {255, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.card));
        for (PaoHuZi::BigCardNode* big : {hand, loose.get()}) {
            big->setCardValue(c.card);
            EXPECT_EQ(big->getCsbNode()->isVisible(), c.shown);
            if (c.shown) {
                EXPECT_EQ(SceneLookups::child<engine::ui::ImageView>(big->getCsbNode(), "Image_1")->getRenderFile(),
                          ZipaiCardRules::getCardPath(skin(), true, c.card));
            }
        }
        small->setCardValue(c.card);
        small->setBackBGVisible(true);
        small->setCardValue(c.card);
        EXPECT_EQ(small->getcsbNode()->isVisible(), c.shown);
        if (!c.shown) {
            EXPECT_FALSE(small->backShown());
        }
        auto centre = PaoHuZi::BigBigCardNode::create(skin, c.card);
        for (const char* face : {"Image_1", "Image_2"})
            EXPECT_EQ(SceneLookups::child(centre->getCsbNode(), face)->isVisible(), c.shown) << face;
    }
    hand->setCardValue(3);
    hand->setCardPosition({5, 5});
    hand->resetCardPosition();
    EXPECT_EQ(hand->getCardPosition(), hand->getoriginalPt());
}

// The banker's extra card comes from the wall to the banker's seat and, given, into his corner; a
// wall card nobody takes flies to its owner's played cards, whose cell shows it once it is there.
TEST_F(ZipaiTable, TheBankerCardAndAnUntakenWallCardFlyToTheirSeats)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    std::vector<uint8_t> start(25, 0);
    const uint8_t hand[20] = {1, 1, 2, 3, 4, 5, 5, 5, 17, 18, 19, 7, 8, 9, 20, 20, 10, 26, 6, 22};
    std::memcpy(start.data() + 2, hand, sizeof hand);
    start[23] = 0x13;
    start[24] = 40;
    table->OnEventGameMessage(100, start.data(), int(start.size()));
    Node* top = SceneLookups::child(table->tableRoot(), "Panel_top");
    uint8_t banker[4] = {0x13, 0, 0, 0};
    table->OnEventGameMessage(112, banker, 4);
    auto* di = dynamic_cast<PaoHuZi::BigBigCardNode*>(top->getChildByName("diCard"));
    ASSERT_NE(di, nullptr);
    EXPECT_EQ(di->getTag(), 0x13);
    seconds(0.5);
    EXPECT_EQ(di->getCardPosition(), engine::Vec2(844, 497));
    EXPECT_FLOAT_EQ(di->getCsbNode()->getScaleX(), 0.8f);
    banker[3] = 1;
    table->OnEventGameMessage(112, banker, 4);
    seconds(0.3);
    EXPECT_EQ(top->getChildByName("diCard"), nullptr);
    EXPECT_EQ(PaoHuZi::CardTotal(table->model().hand()), 21);

    uint8_t turned[3] = {9, 1, 0};  // chair 1: the left seat
    table->OnEventGameMessage(109, turned, 3);
    ASSERT_NE(table->centreCard(), nullptr);
    turned[0] = 7;
    turned[1] = 2;
    table->OnEventGameMessage(109, turned, 3);
    Node* flying = top->getChildByName("bigbigNode11");
    ASSERT_NE(flying, nullptr);
    PaoHuZi::SmallCardNode* cell = table->seat(2)->outCell(0, 0);
    EXPECT_EQ(cell->getCardValue(), 9);
    EXPECT_FALSE(cell->getcsbNode()->isVisible()) << "shown when the card is there";
    seconds(0.3);
    EXPECT_EQ(top->getChildByName("bigbigNode11"), nullptr);
    EXPECT_TRUE(cell->getcsbNode()->isVisible());
    EXPECT_EQ(table->centreCard()->getCardValue(), 7);
}

// In a replay the head picture of a recorded player is asked for his seat, the seat of his view.
TEST_F(ZipaiTable, AReplayAsksForTheRecordedPlayersHeadsForTheirSeats)
{
    QXPaoHuZiGameScence* table = enter(415);
    ASSERT_NE(table, nullptr);
    ZipaiDealer dealer(415, 4157);
    dealer.Start(0);
    std::vector<standin::RecordedPlayer> recorded;
    for (int c = 0; c < 3; ++c) recorded.push_back({uint32_t(200 + c), utility::u8_a("玩家" + std::to_string(c))});
    const std::vector<uint8_t> bytes = dealer.ReplayBytes(recorded);
    datastream stream(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(QX::QXGameManager::Instance()->StartRecord(415, stream));
    auto* pictures = QX::ImagicDownManager::GetInstance();
    const std::size_t before = pictures->pending().size();
    table->onGPAccountInfoHttpIP(201, "", "http://head.example/201.png");
    ASSERT_EQ(pictures->pending().size(), before + 1);
    EXPECT_EQ(pictures->pending().back().url, "http://head.example/201.png");
    table->onGPAccountInfoHttpIP(999, "", "http://head.example/999.png");
    EXPECT_EQ(pictures->pending().size(), before + 1) << "nobody of the record";
    ASSERT_TRUE(click(SceneLookups::descendant(table->recordPanel(), "Button_exit")));
}

}  // namespace
}  // namespace qxtest
