// The gandengyan table booted in the client: a room of kind 226 is entered through the game manager,
// the stand-in dealer's records reach the scene as the connection delivers them, and whole hands are
// played with the table's own buttons, hand cards and choice rows, clicked through the engine's touch
// dispatch. The view is checked by its named nodes; any scene lookup miss or missing picture fails.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/SceneLookups.h"
#include "engine/image/Image.h"
#include "engine/services/AudioEngine.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Sprite.h"
#include "games/gandengyan/sound/WBGDYSoundPaths.h"
#include "engine/ui/Text.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/ui/aniUI.h"
#include "framework/game/GameScreens.h"
#include "framework/account/UserInfo.h"
#include "framework/game/QXGameManager.h"
#include "hall/QXHelpScence.h"
#include "hall/QXSetScence.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/gandengyan/view/WBGDYGameScene.h"
#include "games/tables/GameTables.h"
#include "kit/records/CMD_Frame.h"
#include "kit/records/datastream.h"
#include "kit/server/GV.h"
#include "kit/util/ScriptData.h"
#include "servers/game/gandengyan/GDYDealer.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/TableSceneFixture.h"
#include "tests/support/TableTestKit.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using standin::gdy::GDYDealer;
using WBGDY::WBGDYGameScene;


// The link with five seated players; a ready marks the local one ready.
struct SeatedLink : FakeLink {
    std::vector<std::unique_ptr<SeatedUser>> users;
    uint16_t local = 0;
    IUserItem* meUserItem() const override { return users.empty() ? nullptr : users[local].get(); }
    IUserItem* tableUserItem(uint16_t chair) const override { return chair < users.size() ? users[chair].get() : nullptr; }
    bool sendReady() override
    {
        if (!users.empty()) users[local]->info_.cbUserStatus = kit::US_READY;
        return FakeLink::sendReady();
    }
    void setStatus(uint8_t s) { users[local]->info_.cbUserStatus = s; }
};

class GandengyanTable : public TableSceneFixture<WBGDYGameScene, SeatedLink> {
protected:
    WBGDYGameScene* enter(uint32_t rule, uint16_t local = 0)
    {
        GV::init(226, 5, 0, "GDY");
        QX::GameScreens::get().HideAll();
        auto* table = dynamic_cast<WBGDYGameScene*>(QX::QXGameManager::Instance()->EnterGame(226, false));
        if (!table) return nullptr;
        table->LoadEmergencyAnnouncement();
        local_ = local;
        link.local = local;
        for (uint16_t c = 0; c < 5; ++c) link.users.push_back(chairPlayer(20000 + c, c));
        table->OnEventUserEnter(link.users[local].get(), false);
        table->SetLocalChair(local);
        CMD_GF_Private_Room_Info info;
        info.bGameRuleIdex = rule;
        info.dwRoomNum = 226001;
        info.dwPlayCout = 0;
        info.dwPlayTotal = 8;
        info.kTotalScore.assign(5, 0.0);
        table->OnSocketSubPrivateRoomInfo(&info);
        return table;
    }

    void deliver(WBGDYGameScene* table, GDYDealer& dealer)
    {
        for (const auto& o : dealer.Take())
            if (o.chair == standin::gdy::kAll || o.chair == local_)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
    }

    bool click(engine::Node* n) { return n && shownWithAncestors(n) && input().clickNode(n); }
    // A player's next tap comes after the rest a pressed button takes.
    void restAfterPress() { runtime->engine().step(WBGDYGameScene::kPressLockSeconds + 0.01); }

    // One hand: the local chair clicks what the table offers, the robots answer for the others.
    void playHand(WBGDYGameScene* table, GDYDealer& dealer, const std::string& midShot = {},
                  const std::function<bool()>& until = {})
    {
        link.setStatus(kit::US_PLAYING);
        deliver(table, dealer);
        int refused = 0;
        bool shot = midShot.empty();
        for (int i = 0; i < 5000 && !dealer.over(); ++i) {
            if (until && dealer.waiting() == local_ && until()) return;
            if (dealer.waiting() == local_) {
                engine::Node* press = table->NextPressNode();
                ASSERT_NE(press, nullptr) << "play " << table->model().showPlay();
                const std::string name = press->getName();
                ASSERT_TRUE(click(press)) << name;
                ++presses[name.rfind("Choice", 0) == 0 ? "Choice" : name];
                restAfterPress();
            } else {
                const uint16_t c = dealer.waiting();
                auto move = dealer.RobotMove(c);
                ASSERT_TRUE(move);
                ASSERT_TRUE(dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
            }
            for (const auto& s : link.sent)
                if (s.main == GameBase::kMainGame) refused += !dealer.OnClient(local_, s.sub, s.bytes.data(), s.bytes.size());
            link.sent.clear();
            deliver(table, dealer);
            checkSeats(table, dealer);
            if (HasFatalFailure()) return;
            if (!shot && dealer.deckLeft() < 25 && !table->model().seat(0).shown.empty()) {
                shot = true;
                screenshot(midShot);
            }
        }
        ASSERT_TRUE(dealer.over());
        EXPECT_LE(refused, 3);
        link.setStatus(kit::US_SIT);
        table->Refresh();
    }

    // Each seat shows what the dealer holds: the own hand, the counts, the deck and the multiple.
    void checkSeats(WBGDYGameScene* table, const GDYDealer& dealer)
    {
        if (dealer.over()) return;
        EXPECT_EQ(table->handCards().size(), dealer.hand(local_).size());
        EXPECT_EQ(textOf(table->tableRoot(), "Text_sheng"), std::to_string(dealer.deckLeft()));
        EXPECT_EQ(textOf(table->tableRoot(), "Text_beishu"), std::to_string(dealer.multiple()));
        for (int v = 0; v < 5; ++v) {
            const uint16_t chair = table->chairOfView(v);
            engine::Node* seat = table->seatNode(v);
            EXPECT_EQ(textOf(SceneLookups::child(seat, "Image_card"), "AtlasLabel_num"),
                      std::to_string(dealer.hand(chair).size()));
            EXPECT_EQ(shownWithAncestors(SceneLookups::child(seat, "Image_clock")), chair == dealer.waiting());
        }
    }

    void screenshot(const std::string& name)
    {
        const char* dir = std::getenv("QX_GDY_SHOTS");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        runtime->draw();
        const auto png = runtime->canvas().image().encodePng();
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    uint16_t local_ = 0;
    std::map<std::string, int> presses;
};

// Where a node lies on the 1280 x 720 screen.
struct ScreenBox {
    float left, bottom, right, top;
    bool meets(const ScreenBox& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
    bool onScreen() const { return left >= 0 && right <= 1280 && bottom >= 0 && top <= 720; }
};

ScreenBox screenBox(const engine::Node* n)
{
    const engine::Vec2 a = n->convertToWorldSpace({0, 0});
    const engine::Vec2 b = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

TEST_F(GandengyanTable, WholeHandsArePlayedWithTheTablesOwnButtons)
{
    WBGDYGameScene* table = enter(0x04);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_difen"), "40/50");
    EXPECT_EQ(textOf(table->tableRoot(), "Text_jushu"), "1/8");
    for (uint16_t hand = 1; hand <= 8; ++hand) {
        SCOPED_TRACE(hand);
        GDYDealer dealer(0x04, 2000 + hand);
        dealer.Start(uint16_t(hand % 5));
        playHand(table, dealer, hand == 1 ? "gdy-mid-hand.png" : "");
        if (HasFatalFailure()) return;
        ASSERT_NE(table->resultPanel(), nullptr);
        ASSERT_TRUE(table->resultPanel()->isVisible());
        const auto& scores = dealer.scores();
        EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), int64_t{0}), 0);
        if (hand == 1) screenshot("gdy-hand-result.png");
        // The losers' cards lie on their seats behind the panel.
        for (int v = 1; v < 5; ++v) {
            engine::Node* other = SceneLookups::child(SceneLookups::child(table->seatNode(v), "Node_handcard"), "Other");
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->getChildren().size(), dealer.hand(table->chairOfView(v)).size());
        }
        ASSERT_EQ(table->NextPressNode(), SceneLookups::descendant(table->resultPanel(), "Button_start"));
        ASSERT_TRUE(click(table->NextPressNode()));
        EXPECT_FALSE(table->resultPanel()->isVisible());
        const int readies = link.readies;
        ASSERT_EQ(table->NextPressNode(), table->visibleButton("Button_start"));
        ASSERT_TRUE(click(table->NextPressNode()));
        EXPECT_EQ(link.readies, readies + 1);
    }
    for (const char* name : {"Touch", "Button_tishi", "Button_chupai", "Button_buchu"}) EXPECT_GT(presses[name], 0) << name;
}

TEST_F(GandengyanTable, WildCardsThatReadTwoWaysAskThePlayerWhichAndThePickGoesOut)
{
    WBGDYGameScene* table = enter(0, 1);
    ASSERT_NE(table, nullptr);
    WBGDY::CMD_S_GameStart g{};
    g.wCurrentUser = 1;
    const uint8_t hand[] = {0x03, 0x13, 0x05, 0x09, 0x2A};
    std::copy(std::begin(hand), std::end(hand), g.cbCardData);
    g.cbCardCount = 5;
    g.cbLeftCount = 29;
    for (auto& c : g.cbHandCount) c = 5;
    table->OnEventGameMessage(WBGDY::SUB_S_GAME_START, &g, int(sizeof g));
    EXPECT_TRUE(table->visibleButton("Button_chupai"));
    EXPECT_FALSE(table->visibleButton("Button_buchu"));
    EXPECT_FALSE(table->visibleButton("Button_tishi"));
    EXPECT_EQ(textOf(table->tableRoot(), "Text_sheng"), "29");
    table->selectCards({0x03, 0x13, 0x05});
    ASSERT_TRUE(click(table->visibleButton("Button_chupai")));
    EXPECT_TRUE(link.sent.empty());
    ASSERT_TRUE(shownWithAncestors(table->choicePanel()));
    const auto rows = table->choiceRows();
    ASSERT_EQ(rows.size(), table->model().readings().size());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(table->choicePanel()->getContentSize().height, 100.0f * float((rows.size() + 1) / 2));
    // Each row shows the cards as they would lie: the wild 3s marked with the value they stand for.
    for (engine::Node* row : rows) EXPECT_NE(SceneLookups::descendant(row, "Mark_3"), nullptr);
    screenshot("gdy-choice.png");
    const std::size_t pick = rows.size() - 1;
    const auto values = table->model().readings()[pick];
    ASSERT_TRUE(click(rows[pick]));
    ASSERT_EQ(link.sent.size(), 1u);
    const auto& b = link.sent[0].bytes;
    ASSERT_EQ(b.size(), WBGDY::kOutCommandSize);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 28, b.begin() + 31), values);
    EXPECT_FALSE(shownWithAncestors(table->choicePanel()));
    // A play that forms nothing shows the tip and sends nothing; the tip goes after three seconds.
    link.sent.clear();
    table->selectCards({0x09, 0x2A});
    restAfterPress();
    ASSERT_TRUE(click(table->visibleButton("Button_chupai")));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(table->visibleButton("Image_chutishi"));
    seconds(WBGDYGameScene::kTipSeconds + 0.5);
    EXPECT_FALSE(table->visibleButton("Image_chutishi"));
}

// What a reconnect must bring back: the own hand, the counts, the last play, the multiple, the turn.
struct TableView {
    std::vector<uint8_t> hand;
    std::vector<std::string> texts;
    std::vector<bool> marks;
    bool operator==(const TableView&) const = default;
};

TableView viewOf(WBGDYGameScene* table)
{
    TableView v;
    v.hand = table->model().hand();
    for (const char* t : {"Text_beishu", "Text_sheng"}) v.texts.push_back(textOf(table->tableRoot(), t));
    for (int s = 0; s < 5; ++s) {
        engine::Node* seat = table->seatNode(s);
        v.texts.push_back(textOf(SceneLookups::child(seat, "Image_card"), "AtlasLabel_num"));
        v.texts.push_back(std::to_string(SceneLookups::child(seat, "card")->getChildren().size()));
        v.marks.push_back(shownWithAncestors(SceneLookups::child(seat, "Image_clock")));
    }
    for (const char* b : {"Button_chupai", "Button_buchu", "Button_tishi"}) v.marks.push_back(table->visibleButton(b) != nullptr);
    return v;
}

TEST_F(GandengyanTable, ASnapshotRestoresTheSameTableMidHand)
{
    WBGDYGameScene* table = enter(0x40);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->visibleButton("Image_gameType"));
    GDYDealer dealer(0x40, 91);
    dealer.Start(3);
    // Until the local player must answer a play of someone else's.
    playHand(table, dealer, {}, [&] { return dealer.turnChair() != standin::gdy::kNobody && dealer.turnChair() != 0; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dealer.over());
    const TableView before = viewOf(table);
    EXPECT_TRUE(table->visibleButton("Button_buchu"));
    auto snap = dealer.PlaySnapshot(0);
    table->OnEventSceneMessage(snap.data(), int(snap.size()));
    EXPECT_EQ(viewOf(table), before);
    screenshot("gdy-restored.png");
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(table->resultPanel()->isVisible());
}

TEST_F(GandengyanTable, TheLookButtonTogglesEachPanelOnItsOwn)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    for (int hand = 0; hand < 2; ++hand) {
        GDYDealer dealer(0, 500 + hand);
        dealer.Start(0);
        playHand(table, dealer);
        ASSERT_FALSE(HasFatalFailure());
        engine::Node* bg = SceneLookups::child(table->resultPanel(), "Image_bg");
        ASSERT_TRUE(shownWithAncestors(bg));
        // The first press of every new panel shows the table.
        ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "Button_look")));
        EXPECT_FALSE(bg->isVisible());
        if (hand == 1) break;
        ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "Button_look")));
        EXPECT_TRUE(bg->isVisible());
        ASSERT_TRUE(click(table->NextPressNode()));
        ASSERT_TRUE(click(table->NextPressNode()));
    }
}

TEST_F(GandengyanTable, TheRoomEndShowsEveryChairsTotal)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.dwRoomNum = 226001;
    info.dwPlayCout = 8;
    info.dwPlayTotal = 8;
    info.bStartGame = 1;
    table->OnSocketSubPrivateRoomInfo(&info);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_jushu"), "8/8");
    GDYDealer dealer(0, 42);
    dealer.Start(0);
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(table->resultPanel()->isVisible());
    CMD_GF_Private_End_Info end;
    end.lPlayerWinLose = {-4, 10, -6};  // shorter than the chairs: the others show no total
    table->OnSocketSubPrivateEnd(&end);
    EXPECT_FALSE(table->roomEndShown());
    ASSERT_EQ(table->NextPressNode(), SceneLookups::descendant(table->resultPanel(), "Button_da"));
    ASSERT_TRUE(click(table->NextPressNode()));
    ASSERT_TRUE(table->roomEndShown());
    EXPECT_EQ(table->NextPressNode(), nullptr);
    EXPECT_EQ(textOf(table->roomEndPanel(), "Text_roomid"), "226001");
    EXPECT_EQ(textOf(SceneLookups::descendant(table->roomEndPanel(), "user_1"), "Text_fen"), "+10");
    EXPECT_EQ(textOf(SceneLookups::descendant(table->roomEndPanel(), "user_4"), "Text_fen"), "");
    screenshot("gdy-room-end.png");
}

TEST_F(GandengyanTable, ARecordedHandPlaysBackToItsEnd)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    GDYDealer dealer(0x08, 77);
    dealer.Start(1);
    for (int i = 0; i < 5000 && !dealer.over(); ++i) {
        const uint16_t c = dealer.waiting();
        auto move = dealer.RobotMove(c);
        ASSERT_TRUE(move);
        ASSERT_TRUE(dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
    }
    std::vector<standin::RecordedPlayer> players;
    for (uint32_t c = 0; c < 5; ++c) players.push_back({0, "p" + std::to_string(c)});
    auto bytes = dealer.ReplayBytes(players);
    datastream s(bytes.data(), int(bytes.size()));
    // The viewer (user id 0 when no record screen is open) is the first player.
    ASSERT_TRUE(table->StartRecord(s));
    engine::Node* panel = SceneLookups::child(table->tableRoot(), "Panel_RecordButton");
    ASSERT_TRUE(shownWithAncestors(panel));
    EXPECT_EQ(textOf(table->tableRoot(), "Text_sheng"), "29");
    EXPECT_EQ(textOf(table->tableRoot(), "Text_difen"), "80/100");
    EXPECT_EQ(table->NextPressNode(), nullptr);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(click(SceneLookups::descendant(panel, "Button_forward")));
    seconds(4, 1.0);
    screenshot("gdy-replay.png");
    seconds(400, 1.0);
    EXPECT_EQ(textOf(panel, "Text_Percentage"), "100%");
    for (int v = 0; v < 5; ++v)
        EXPECT_EQ(table->model().handOf(table->chairOfView(v)).size(), dealer.hand(table->chairOfView(v)).size());
    UserInfo::Instance()->setPrivateInGameServerID(7);
    ASSERT_TRUE(click(SceneLookups::descendant(panel, "Button_exit")));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(UserInfo::Instance()->getPrivateInGameServerID(), 0);
    // A stream it cannot trust is refused.
    bytes[0] = 9;
    datastream bad(bytes.data(), int(bytes.size()));
    EXPECT_FALSE(table->StartRecord(bad));
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

TEST_F(GandengyanTable, TheDismissVoteListsAgreedThenRefusedThenWaitingPlayers)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Dismiss_Info info{};
    info.dwAgreeCount = 2;
    info.dwAgreeChair[0] = 3;
    info.dwAgreeChair[1] = 1;
    info.dwRefuseCount = 1;
    info.dwRefuseChair[0] = 4;
    info.dwSecondsLeft = 60;
    // Voted on before the second hand by a player not yet playing: the room is not one to return to.
    UserInfo::Instance()->setPrivateInGameServerID(7);
    table->OnSocketSubPrivateDismissInfo(&info);
    EXPECT_EQ(UserInfo::Instance()->getPrivateInGameServerID(), 0);
    engine::Node* panel = table->dismissPanel();
    ASSERT_TRUE(shownWithAncestors(panel));
    const char* names[] = {"player3", "player1", "player4", "player0", "player2"};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(textOf(panel, "DissPrivateName" + std::to_string(r)), names[r]) << r;
    EXPECT_EQ(textOf(panel, "DissPrivateState0"), utility::getScriptString("yes_for_private_dismiss"));
    EXPECT_EQ(textOf(panel, "DissPrivateState2"), utility::getScriptString("no_for_private_dismiss"));
    EXPECT_EQ(textOf(panel, "DissPrivateState4"), utility::getScriptString("wait_for_private_dismiss"));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(panel, "btn_panel")));
    engine::Node* timer = SceneLookups::descendant(panel, "timer_bg");
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->getPositionY(), WBGDYGameScene::kTimerWaitingY);
    EXPECT_EQ(textOf(panel, "DissPrivateStateWaiteTime"), "60");
    seconds(3, 1.0);
    EXPECT_EQ(textOf(panel, "DissPrivateStateWaiteTime"), "57");
    screenshot("gdy-dismiss.png");
    // The local player (chair 0) has voted: no buttons. Counts past the lists and chairs past the
    // seats are cut away.
    info.dwAgreeCount = 4000000000u;
    for (auto& c : info.dwAgreeChair) c = 9;
    info.dwAgreeChair[0] = 0;
    info.dwRefuseCount = 7;
    table->OnSocketSubPrivateDismissInfo(&info);
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(panel, "btn_panel")));
    // The countdown slides down into the buttons' place.
    seconds(0.1);
    EXPECT_LT(timer->getPositionY(), WBGDYGameScene::kTimerWaitingY);
    EXPECT_GT(timer->getPositionY(), WBGDYGameScene::kTimerVotedY);
    seconds(0.3);
    EXPECT_FLOAT_EQ(timer->getPositionY(), WBGDYGameScene::kTimerVotedY);
    screenshot("gdy-dismiss-voted.png");
    EXPECT_EQ(textOf(panel, "DissPrivateName0"), "player0");
    EXPECT_EQ(textOf(panel, "DissPrivateState0"), utility::getScriptString("yes_for_private_dismiss"));
    // Nobody agrees any more: the vote is over.
    info.dwAgreeCount = 0;
    table->OnSocketSubPrivateDismissInfo(&info);
    EXPECT_EQ(table->dismissPanel(), nullptr);
}

}  // namespace
}  // namespace qxtest

#include "games/gandengyan/view/WBGDYJipaiqi.h"

namespace qxtest {
namespace {

TEST_F(GandengyanTable, TheCardCounterCountsRollsADropAndSwapsItsPages)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    auto counter = WBGDY::WBGDYJipaiqi::create();
    ASSERT_NE(counter, nullptr);
    counter->setPosition(360, 560);
    table->addChild(counter.get(), 70);
    engine::Node* root = counter->getCsbJipaiqiNode();
    engine::Node* values = SceneLookups::child(SceneLookups::child(root, "Panel_Gundong"), "Panel_Card");
    EXPECT_EQ(textOf(values, "Text_0"), "8");
    counter->setAllCardCount(WBGDY::CGDYGameLogic::m_cbCardData, WBGDY::CGDYGameLogic::kDeckCount);
    EXPECT_EQ(textOf(values, "Text_4"), "4");
    counter->getPanelWidget()->setVisible(true);
    const uint8_t play[] = {0x05, 0x15, 0x25, 0x35};
    counter->setDeleteOutCard(play, 4);
    // The 5s are gone: the count hides and a rolling cell plays over it, then goes.
    auto* five = SceneLookups::child(values, "Text_4");
    EXPECT_FALSE(five->isVisible());
    EXPECT_NE(values->getChildByName("Panel_Gundong"), nullptr);
    screenshot("gdy-counter.png");
    seconds(1.5);
    EXPECT_EQ(values->getChildByName("Panel_Gundong"), nullptr);
    EXPECT_FALSE(five->isVisible());
    // A click rolls the other page into view.
    ASSERT_EQ(counter->shownPage(), values);
    ASSERT_TRUE(click(counter->getPanelWidget()));
    seconds(1.5, 0.016);
    EXPECT_NE(counter->shownPage(), values);
    EXPECT_FLOAT_EQ(counter->shownPage()->getPositionY(), 2.0f);
}

}  // namespace
}  // namespace qxtest

#include "kit/records/CMD_Frame.h"

namespace qxtest {
namespace {

// Talk the table does not expect: an emoji naming a frame that does not exist, a phrase without its
// separator, a talk from a chair past the seats. Nothing breaks and the table plays on.
TEST_F(GandengyanTable, TalkNamingNoFrameOrNoSeatChangesNothing)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    const struct {
        uint8_t type, chair;
        const char* text;
    } talks[] = {{3, 1, "no_such_frame.png"}, {2, 2, "no separator"}, {1, 9, "hello"}, {3, 5, "EE1.png"}};
    for (const auto& t : talks) {
        auto bytes = records::EncodeTableTalk(records::MakeTableTalk(t.type, t.chair, t.text));
        std::vector<uint8_t> body(bytes.begin(), bytes.end());
        table->RevTalk(body.data(), int(body.size()));
    }
    GDYDealer dealer(0, 5);
    dealer.Start(0);
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(table->resultPanel()->isVisible());
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// A room with a free chair and nothing played: the invite button opens the share panel, whose
// friend button shares the room's invitation; over a result the same button shares a picture.
TEST_F(GandengyanTable, TheInviteSharesTheRoomAndAResultSharesAPicture)
{
    WBGDYGameScene* table = enter(0x04);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.bGameRuleIdex = 0x04;
    info.cbByte0 = 1;
    info.dwRoomNum = 226001;
    info.dwPlayTotal = 16;
    table->OnSocketSubPrivateRoomInfo(&info);
    // Five players seated: nobody to invite.
    EXPECT_FALSE(table->visibleButton("Button_weixin"));
    table->OnEventUserLeave(link.users[4].get(), false);
    table->Refresh();
    ASSERT_TRUE(click(table->visibleButton("Button_weixin")));
    ASSERT_TRUE(shownWithAncestors(table->getShareNode()));
    phone.clear();
    ASSERT_TRUE(click(SceneLookups::descendant(table->getShareNode(), "Button_haoyou")));
    EXPECT_FALSE(table->getShareNode()->isVisible());
    const auto urls = phone.callsOf("ShareUrlWX");
    ASSERT_EQ(urls.size(), 1u);
    ASSERT_GE(urls[0].args.size(), 3u);
    EXPECT_NE(urls[0].args[0].find("/mycenterusers/Download.aspx?roomid=226001&UserID="), std::string::npos);
    EXPECT_NE(urls[0].args[1].find("226001"), std::string::npos);
    EXPECT_NE(urls[0].args[1].find("16"), std::string::npos);
    EXPECT_EQ(urls[0].args[2].find("2"), 0u);
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// Each type with an animation plays its scene over the cards the seat has just laid, once, and
// takes it off on its last frame; a single has none. The multiple comes with the play.
TEST_F(GandengyanTable, APlayTypesAnimationPlaysOnceOverTheSeatsCards)
{
    using L = WBGDY::CGDYGameLogic;
    const struct {
        uint8_t type;
        std::vector<uint8_t> cards;
        const char* sprite;  // a picture only that animation has
        int frames;
    } cases[] = {
        {L::CT_WANG_BOMB, {0x4E, 0x4F}, "Sprite_big", 71},
        {L::CT_BOMB, {0x07, 0x17, 0x27, 0x37}, "Sprite_bomb", 70},
        {L::CT_RUAN_BOMB, {0x07, 0x17, 0x03}, "Sprite_bomb", 70},
        {L::CT_SINGLE_LINK, {0x04, 0x05, 0x06}, "Sprite_streak", 60},
        {L::CT_DOUBLE_LINK, {0x04, 0x14, 0x05, 0x15}, "Sprite_streak2", 60},
        {L::CT_THREE_LINK, {0x04, 0x14, 0x24, 0x05, 0x15, 0x25}, "Sprite_streak2", 60},
        {L::CT_SINGLE, {0x09}, nullptr, 0},
    };
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    int32_t multiple = 1;
    for (uint16_t chair : {1, 4}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "chair " << chair << " type " << int(c.type));
            WBGDY::CMD_S_OutCard o{};
            o.cbCardCount = uint8_t(c.cards.size());
            o.wOutCardUser = chair;
            o.wCurrentUser = uint16_t((chair + 1) % 5);
            std::copy(c.cards.begin(), c.cards.end(), o.cbCardData);
            std::copy(c.cards.begin(), c.cards.end(), o.cbChangeCard);
            o.lMultiple = ++multiple;
            o.cbCardType = c.type;
            for (auto& n : o.cbHandCount) n = 9;
            table->OnEventGameMessage(WBGDY::SUB_S_OUT_CARD, &o, int(sizeof o));
            EXPECT_EQ(textOf(table->tableRoot(), "Text_beishu"), std::to_string(multiple));
            engine::Node* seat = table->seatNode(table->model().viewOfChair(chair));
            engine::Node* action = seat->getChildByName("Action_type");
            if (!c.sprite) {
                EXPECT_EQ(action, nullptr);
                continue;
            }
            ASSERT_NE(action, nullptr);
            ASSERT_NE(SceneLookups::child(action, c.sprite), nullptr);
            ASSERT_NE(SceneLookups::child(action, "Sprite_word"), nullptr);
            // Over the laid row's middle, whichever end the seat lays it from.
            const ScreenBox row = screenBox(SceneLookups::child(seat, "card")->getChildren().front());
            const ScreenBox last = screenBox(SceneLookups::child(seat, "card")->getChildren().back());
            const float middle = (std::min(row.left, last.left) + std::max(row.right, last.right)) / 2;
            EXPECT_NEAR(action->convertToWorldSpace({0, 0}).x, middle, 40.0f);
            for (int f = 0; f + 2 < c.frames; ++f) {
                runtime->engine().step(1.0 / 60);
                if (f == 26) screenshot("gdy-type-" + std::to_string(c.type) + "-chair-" + std::to_string(chair) + ".png");
            }
            EXPECT_EQ(seat->getChildByName("Action_type"), action) << "still playing two frames before its end";
            seconds(0.1, 1.0 / 60);
            EXPECT_EQ(seat->getChildByName("Action_type"), nullptr);
        }
    }
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// Table talk: the chat button opens the panel; another player's text, phrase and emoji show at his
// seat and light the unread mark; a phrase plays only a sound of the table, and one without its
// separator shows whole and plays nothing; an emoji names only a picture of the panel's own set.
TEST_F(GandengyanTable, TalkShowsAtTheSenderSeatAndTheChatButtonOpensThePanel)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->chatPanel(), nullptr);
    const int view = table->model().viewOfChair(1);
    engine::Node* seat = table->seatNode(view);
    auto& audio = engine::AudioEngine::instance();
    ASSERT_NE(audio.recorder(), nullptr);
    auto talk = [&](uint8_t type, const std::string& text) {
        auto bytes = records::EncodeTableTalk(records::MakeTableTalk(type, 1, text));
        table->RevTalk(bytes.data(), int(bytes.size()));
    };
    auto effects = [&](const std::string& file) {
        int n = 0;
        for (const auto& c : audio.recorder()->calls()) n += c.op == engine::AudioOp::PlayEffect && c.file == file;
        return n;
    };
    engine::Node* bubble = SceneLookups::child(seat, "Panel_Talk");
    engine::Node* dot = SceneLookups::descendant(table->tableRoot(), "Image_tishi");

    talk(CMD_GR_C_TableTalk::kText, "hello there");
    EXPECT_TRUE(shownWithAncestors(bubble));
    EXPECT_EQ(textOf(bubble, "Text_1"), "hello there");
    EXPECT_TRUE(shownWithAncestors(dot)) << "unread talk";
    seconds(4.0);
    EXPECT_FALSE(bubble->isVisible());

    audio.recorder()->clear();
    const std::string sound = WBGDYSoundPaths::phrasePath("3");
    talk(CMD_GR_C_TableTalk::kPhrase, sound + ":" + "words");
    EXPECT_EQ(textOf(bubble, "Text_1"), "words");
    EXPECT_EQ(effects(sound), 1);
    seconds(4.0);
    talk(CMD_GR_C_TableTalk::kPhrase, "../../secret.mp3:other words");
    EXPECT_EQ(textOf(bubble, "Text_1"), "other words");
    EXPECT_EQ(effects("../../secret.mp3"), 0);
    seconds(4.0);
    talk(CMD_GR_C_TableTalk::kPhrase, "no separator");
    EXPECT_EQ(textOf(bubble, "Text_1"), "no separator");
    seconds(4.0);

    engine::Node* emoji = SceneLookups::child(seat, "Node_biaoqing");
    talk(CMD_GR_C_TableTalk::kEmoji, ChatTools::emojiFile(5));
    ASSERT_NE(emoji->getChildByName("imagebq"), nullptr);
    EXPECT_TRUE(shownWithAncestors(emoji->getChildByName("imagebq")));
    seconds(4.5);
    EXPECT_FALSE(emoji->isVisible());
    talk(CMD_GR_C_TableTalk::kEmoji, "GameGDY/images/mainScene/gamebg.png");
    EXPECT_FALSE(emoji->isVisible());

    talk(CMD_GR_C_TableTalk::kText, "好牌");
    seconds(0.5);
    screenshot("gdy-talk.png");
    ASSERT_TRUE(click(table->visibleButton("Button_biaoqing")));
    EXPECT_TRUE(shownWithAncestors(table->chatPanel()));
    EXPECT_FALSE(dot->isVisible());
    // Two texts, two phrases with words (the one without a separator too) and the panel's emoji.
    EXPECT_GE(table->chatPanel()->recordList()->getItemCount(), 4u);
    screenshot("gdy-chat.png");
}

// Voice: a press let go within its second sends nothing; a longer one is sent once uploaded, as
// the clip's address, ">" and its length. A clip from another player marks his seat for a while.
TEST_F(GandengyanTable, AVoiceClipIsSentOnceUploadedAndMarksTheSendersSeat)
{
    using Touch = engine::ui::Widget::TouchEventType;
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    QX::YvVoiceManager* voice = QX::YvVoiceManager::GetInstance();
    engine::Node* overlay = SceneLookups::child(table->tableRoot(), "Node_talking");
    ASSERT_TRUE(table->visibleButton("Button_talk"));

    table->ButtonTalk(Touch::Began);
    EXPECT_TRUE(overlay->isVisible());
    table->ButtonTalk(Touch::Ended);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(voice->uploadListener, nullptr) << "released in the second it was pressed";

    link.sent.clear();
    table->ButtonTalk(Touch::Began);
    seconds(1.6);
    table->ButtonTalk(Touch::Ended);
    ASSERT_NE(table->talkButton(), nullptr);
    EXPECT_TRUE(table->talkButton()->uploading());
    voice->onStopRecordListern(1500, "clip.amr");
    device::VoiceUploadEvent uploaded;
    uploaded.url = "http://voice.example/clip.amr";
    voice->onUpLoadFileListern(uploaded);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].sub, GameBase::kSubTalk);
    const CMD_GR_C_TableTalk sent = records::DecodeTableTalk(link.sent[0].bytes.data(), link.sent[0].bytes.size());
    EXPECT_EQ(sent.cbType, CMD_GR_C_TableTalk::kVoice);
    EXPECT_EQ(records::TalkData(sent), "http://voice.example/clip.amr>1500");
    voice->stopRecordCallback = nullptr;
    voice->playFinishedCallback = nullptr;

    // Moved off and let go elsewhere: cancelled.
    table->ButtonTalk(Touch::Began);
    table->ButtonTalk(Touch::Canceled);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(voice->uploadListener, nullptr);

    GameBase::resetVoiceStart();
    auto clip = records::MakeTableTalk(CMD_GR_C_TableTalk::kVoice, 2, "");
    records::PutFixedText(clip.strData, sizeof clip.strData, "http://voice.example/other.amr>2500");
    auto bytes = records::EncodeTableTalk(clip);
    table->RevTalk(bytes.data(), int(bytes.size()));
    engine::Node* mark = SceneLookups::child(table->seatNode(table->model().viewOfChair(2)), "Node_Talk");
    ASSERT_NE(mark->getChildByName("talk_action_Node"), nullptr);
    // A pulsing microphone at the head's side towards the table, whole on the screen.
    auto* mic = SceneLookups::descendant(mark, "Sprite_voice");
    ASSERT_NE(mic, nullptr);
    const ScreenBox micBox = screenBox(mic);
    const ScreenBox head = screenBox(SceneLookups::child(table->seatNode(3), "Button_head"));
    EXPECT_TRUE(micBox.onScreen());
    EXPECT_LT(micBox.right, head.left + 1.0f) << "view 3 sits on the right";
    screenshot("gdy-voice.png");
    const int opacity = mic->getOpacity();
    seconds(0.3);
    EXPECT_NE(mic->getOpacity(), opacity);
    seconds(4.2);
    EXPECT_EQ(mark->getChildByName("talk_action_Node"), nullptr);
}

// A tap on a head opens that player's card; the room's creator may send another player away only
// before the room's first hand.
TEST_F(GandengyanTable, ATapOnAHeadOpensThePlayersCardWithTheKickForTheCreatorOnly)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    const int view = table->model().viewOfChair(3);
    engine::Node* head = SceneLookups::child(table->seatNode(view), "Button_head");
    struct Case {
        const char* name;
        bool creator;
        uint32_t played;
        bool kick;
    };
    const Case cases[] = {{"creator before the first hand", true, 0, true},
                          {"creator after a hand", true, 1, false},
                          {"another player", false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMD_GF_Private_Room_Info info;
        info.dwRoomNum = 226001;
        info.dwPlayTotal = 8;
        info.dwPlayCout = c.played;
        info.dwCreateUserID = c.creator ? UserInfo::Instance()->getUserID() : 99999;
        info.kTotalScore.assign(5, 0.0);
        table->OnSocketSubPrivateRoomInfo(&info);
        ASSERT_TRUE(click(head));
        ASSERT_TRUE(QX::PopPlayerCard::hasInstance());
        QX::PopPlayerCard* card = QX::PopPlayerCard::Instance();
        ASSERT_NE(card->card(), nullptr);
        EXPECT_EQ(card->shownUserId(), link.users[3]->GetUserID());
        EXPECT_EQ(textOf(card->card(), "PopName"), "player3");
        EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(card->card(), "Button_tiren")), c.kick);
        card->removePlayerInfoCab();
    }
    // The card of a player who leaves closes.
    ASSERT_TRUE(click(head));
    seconds(0.3);
    screenshot("gdy-player-card.png");
    table->OnEventUserLeave(link.users[3].get(), false);
    EXPECT_EQ(QX::PopPlayerCard::Instance()->card(), nullptr);
}

// Head pictures: each seated player's picture is fetched once by its address and shown on the head;
// a seat whose player changed no longer takes a late answer for the one before.
TEST_F(GandengyanTable, HeadPicturesAreFetchedOnceAndShownOnTheirSeat)
{
    std::vector<std::pair<std::string, std::function<void(const engine::HttpResponse&)>>> asked;
    QX::ImagicDownManager::GetInstance()->setFetcher(
        [&](const std::string& url, std::function<void(const engine::HttpResponse&)> done) { asked.push_back({url, done}); });
    for (uint16_t c = 0; c < 5; ++c) {
        link.users.push_back(chairPlayer(20000 + c, c));
        std::snprintf(link.users.back()->info_.szHeadHttp, sizeof link.users.back()->info_.szHeadHttp,
                      "http://head.example/%u/0", unsigned(c));
    }
    std::vector<std::unique_ptr<SeatedUser>> keep = std::move(link.users);
    link.users.clear();
    WBGDYGameScene* table = [&] {
        GV::init(226, 5, 0, "GDY");
        QX::GameScreens::get().HideAll();
        return dynamic_cast<WBGDYGameScene*>(QX::QXGameManager::Instance()->EnterGame(226, false));
    }();
    ASSERT_NE(table, nullptr);
    link.users = std::move(keep);
    table->OnEventUserEnter(link.users[0].get(), false);
    table->SetLocalChair(0);
    table->Refresh();
    table->Refresh();
    std::map<std::string, int> times;
    for (const auto& a : asked) ++times[a.first];
    for (uint16_t c = 0; c < 5; ++c)
        EXPECT_EQ(times["http://head.example/" + std::to_string(c) + "/0"], 1) << c;
    // The answer for chair 2: a picture on that seat's head.
    engine::HttpResponse ok;
    ok.succeeded = true;
    ok.statusCode = 200;
    engine::Image picture(8, 8);
    picture.setStraightPixel(1, 1, {255, 0, 0, 255});
    ok.body = picture.encodePng();
    auto* head2 = SceneLookups::child<engine::ui::ImageView>(table->seatNode(table->model().viewOfChair(2)), "Button_head");
    const std::string before = head2->getRenderFile();
    for (auto& a : asked)
        if (a.first == "http://head.example/2/0") a.second(ok);
    EXPECT_NE(head2->getRenderFile(), before);
    // Chair 4's player takes another picture before the first answer comes: that answer is dropped.
    std::snprintf(link.users[4]->info_.szHeadHttp, sizeof link.users[4]->info_.szHeadHttp, "http://head.example/4b/0");
    table->Refresh();
    auto* head4 = SceneLookups::child<engine::ui::ImageView>(table->seatNode(table->model().viewOfChair(4)), "Button_head");
    for (auto& a : asked)
        if (a.first == "http://head.example/4/0") a.second(ok);
    EXPECT_EQ(head4->getRenderFile(), before);
    for (auto& a : asked)
        if (a.first == "http://head.example/4b/0") a.second(ok);
    EXPECT_NE(head4->getRenderFile(), before);
    QX::ImagicDownManager::destroyInstance();
}

// The battery and the time: the level picks the bar (above 40, above 20, else the red one) and its
// width; both are read again every minute.
TEST_F(GandengyanTable, TheBatteryAndTheTimeAreShownAndReadEveryMinute)
{
    phone.batteryLevel = 30;
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    engine::Node* battery = SceneLookups::descendant(table->tableRoot(), "Image_dianchi");
    ASSERT_NE(battery, nullptr);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(battery, "Image_2")));
    EXPECT_FALSE(SceneLookups::child(battery, "Image_3")->isVisible());
    EXPECT_FLOAT_EQ(SceneLookups::child(battery, "Image_2")->getContentSize().width, 30 * 0.55f);
    EXPECT_EQ(textOf(battery, "Text_num"), "30%");
    const std::string time = textOf(table->tableRoot(), "Text_Time");
    ASSERT_EQ(time.size(), 5u) << time;
    EXPECT_EQ(time[2], ':');
    const struct {
        int level;
        const char* bar;
    } cases[] = {{80, "Image_3"}, {41, "Image_3"}, {40, "Image_2"}, {21, "Image_2"}, {20, "Image_1"}, {5, "Image_1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        phone.batteryLevel = c.level;
        ticks(60);
        for (const char* bar : {"Image_1", "Image_2", "Image_3"})
            EXPECT_EQ(SceneLookups::child(battery, bar)->isVisible(), std::string(bar) == c.bar) << bar;
        EXPECT_EQ(textOf(battery, "Text_num"), std::to_string(c.level) + "%");
    }
}

// The rules button in the system menu opens the gandengyan rules over the table.
TEST_F(GandengyanTable, TheRulesButtonOpensTheGandengyanRules)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(click(table->visibleButton("Button_down")));
    seconds(0.4);
    ASSERT_TRUE(click(table->visibleButton("Button_guize")));
    QXHelpScence* help = nullptr;
    for (engine::Node* c : table->getChildren())
        if (auto* h = dynamic_cast<QXHelpScence*>(c)) help = h;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->helpId(), 112);
    EXPECT_FALSE(table->systemMenuOut());
    seconds(0.5);
    screenshot("gdy-rules.png");
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// A finger drawn across the hand marks every card it passes while it moves, and unmarks those it
// goes back over; when it lifts the marked cards flip and the marks go. A touch on one card flips it.
TEST_F(GandengyanTable, ASlideAcrossTheHandMarksTheCardsItPassesAndFlipsThemOnLift)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    link.setStatus(kit::US_PLAYING);
    WBGDY::CMD_S_GameStart start{};
    start.wCurrentUser = 0;
    const uint8_t mine[] = {0x0D, 0x0C, 0x1B, 0x0A, 0x09, 0x08, 0x07};
    std::copy(std::begin(mine), std::end(mine), start.cbCardData);
    start.cbCardCount = uint8_t(std::size(mine));
    start.cbLeftCount = 20;
    for (auto& c : start.cbHandCount) c = 7;
    table->OnEventGameMessage(WBGDY::SUB_S_GAME_START, &start, int(sizeof start));
    const auto& cards = table->handCards();
    ASSERT_EQ(cards.size(), 7u);
    auto at = [&](std::size_t i) {
        engine::Node* t = table->handTouches()[i];
        const auto size = t->getContentSize();
        return t->convertToWorldSpace({size.width / 2, size.height / 2});
    };
    auto marked = [&] {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (cards[i]->getChildByName("Touched")) out.push_back(i);
        return out;
    };
    auto& in = input();
    auto& audio = engine::AudioEngine::instance();
    audio.recorder()->clear();
    // Right over four cards, then back left over two.
    in.injectTouchBegan(0, at(1));
    for (std::size_t i = 2; i <= 4; ++i) in.injectTouchMoved(0, at(i));
    EXPECT_EQ(marked(), (std::vector<std::size_t>{1, 2, 3, 4}));
    screenshot("gdy-slide.png");
    in.injectTouchMoved(0, at(3));
    in.injectTouchMoved(0, at(2));
    EXPECT_EQ(marked(), (std::vector<std::size_t>{1, 2}));
    in.injectTouchEnded(0, at(2));
    EXPECT_TRUE(marked().empty());
    EXPECT_TRUE(table->isSelected(1));
    EXPECT_TRUE(table->isSelected(2));
    EXPECT_EQ(table->selectedCards().size(), 2u);
    int clicks = 0;
    for (const auto& c : audio.recorder()->calls())
        clicks += c.op == engine::AudioOp::PlayEffect && c.file == "GameGDY/sound/CardClick.mp3";
    EXPECT_EQ(clicks, 1);
    // The same slide again flips them back down; a touch on one card raises just that one.
    in.injectTouchBegan(0, at(2));
    in.injectTouchMoved(0, at(1));
    in.injectTouchEnded(0, at(1));
    EXPECT_TRUE(table->selectedCards().empty());
    ASSERT_TRUE(click(table->handTouches()[5]));
    EXPECT_EQ(table->selectedCards().size(), 1u);
    EXPECT_TRUE(table->isSelected(5));
    EXPECT_TRUE(marked().empty());
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// A seat left with one card shows its alarm, which flashes on its own timeline and sounds once; a new
// turn with more cards in that hand puts it away.
TEST_F(GandengyanTable, TheOneCardAlarmFlashesOnItsTimelineUntilTheHandGrows)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    link.setStatus(kit::US_PLAYING);
    WBGDY::CMD_S_GameStart start{};
    start.wCurrentUser = 1;
    const uint8_t mine[] = {0x0D, 0x0C, 0x1B, 0x0A, 0x07};
    std::copy(std::begin(mine), std::end(mine), start.cbCardData);
    start.cbCardCount = 5;
    start.cbLeftCount = 24;
    for (auto& c : start.cbHandCount) c = 5;
    table->OnEventGameMessage(WBGDY::SUB_S_GAME_START, &start, int(sizeof start));
    auto& audio = engine::AudioEngine::instance();
    audio.recorder()->clear();
    WBGDY::CMD_S_OutCard o{};
    o.cbCardCount = 1;
    o.wOutCardUser = 1;
    o.wCurrentUser = 2;
    o.cbCardData[0] = 0x09;
    o.cbChangeCard[0] = 0x09;
    o.lMultiple = 1;
    o.cbCardType = WBGDY::CGDYGameLogic::CT_SINGLE;
    for (auto& c : o.cbHandCount) c = 4;
    o.cbHandCount[1] = 1;
    table->OnEventGameMessage(WBGDY::SUB_S_OUT_CARD, &o, int(sizeof o));
    engine::Node* seat = table->seatNode(table->model().viewOfChair(1));
    engine::Node* alarm = SceneLookups::child(seat, "FileNode_Aniation");
    ASSERT_NE(alarm, nullptr);
    EXPECT_TRUE(shownWithAncestors(alarm));
    EXPECT_FALSE(SceneLookups::child(table->seatNode(table->model().viewOfChair(2)), "FileNode_Aniation")->isVisible());
    auto* mark = SceneLookups::child<engine::Sprite>(alarm, "Sprite_jingbao");
    ASSERT_NE(mark, nullptr);
    std::set<std::string> looks;
    for (int i = 0; i < 60; ++i) {
        runtime->engine().step(1.0 / 60);
        looks.insert(mark->getFileName());
    }
    EXPECT_EQ(looks, (std::set<std::string>{"GameGDY/images/mainScene/jingbao.png", "GameGDY/images/mainScene/jingbao_1.png"}));
    int sounds = 0;
    for (const auto& c : audio.recorder()->calls())
        sounds += c.op == engine::AudioOp::PlayEffect && c.file == "GameGDY/sound/jingbao.mp3";
    EXPECT_EQ(sounds, 1);
    screenshot("gdy-alarm.png");
    WBGDY::CMD_S_GameLete lete{};
    lete.cbLeftCount = 10;
    lete.wCurrentUser = 1;
    for (auto& c : lete.cbHandCount) c = 4;
    lete.cbHandCount[1] = 2;
    table->OnEventGameMessage(WBGDY::SUB_S_GAME_LETE, &lete, int(sizeof lete));
    EXPECT_FALSE(alarm->isVisible());
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// An interaction emote flies from one seated player's head to another's; from or to nobody it is not shown.
TEST_F(GandengyanTable, AnEmoteFliesBetweenTwoSeatedPlayersOnly)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    auto emotes = [&] {
        std::size_t n = 0;
        for (engine::Node* c : table->getChildren()) n += c->getLocalZOrder() == aniUI::kEmoteZ;
        return n;
    };
    const std::size_t before = emotes();
    table->OnEventUserExpression({2, link.users[1]->GetUserID(), 424242});
    EXPECT_EQ(emotes(), before);
    table->OnEventUserExpression({2, link.users[1]->GetUserID(), link.users[3]->GetUserID()});
    EXPECT_EQ(emotes(), before + 1);
    seconds(4.0);
    EXPECT_EQ(emotes(), before);
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// Folded, only the menu's edge under its arrow is on the table; a press slides the menu out to the
// left with its buttons on screen and turns the arrow; a second press, or one of its buttons, slides
// it back. A press mid-slide still ends in the right place.
TEST_F(GandengyanTable, TheSystemMenuSlidesOutFromTheRightEdgeAndBack)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    engine::Node* menu = SceneLookups::child(table->tableRoot(), "Image_system");
    engine::Node* down = table->visibleButton("Button_down");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(down, nullptr);
    ASSERT_TRUE(shownWithAncestors(menu));
    const engine::Vec2 menuAt = menu->getPosition(), downAt = down->getPosition();
    const float by = menu->getContentSize().width - WBGDYGameScene::kMenuEdge;
    auto folded = [&] {
        EXPECT_EQ(menu->getTag(), 0);
        EXPECT_FALSE(table->systemMenuOut());
        EXPECT_FLOAT_EQ(menu->getPositionX(), menuAt.x);
        EXPECT_FLOAT_EQ(down->getPositionX(), downAt.x);
        EXPECT_FLOAT_EQ(down->getRotation(), 180.0f);
        const ScreenBox box = screenBox(menu);
        EXPECT_NEAR(1280 - box.left, WBGDYGameScene::kMenuEdge, 0.5f);
        for (const char* b : {"Button_set", "Button_guize", "Button_reconnect"})
            EXPECT_GE(screenBox(SceneLookups::child(menu, b)).left, 1280.0f) << b;
    };
    auto out = [&] {
        EXPECT_EQ(menu->getTag(), 1);
        EXPECT_FLOAT_EQ(menu->getPositionX(), menuAt.x - by);
        EXPECT_FLOAT_EQ(down->getPositionX(), downAt.x - by);
        EXPECT_FLOAT_EQ(menu->getPositionY(), menuAt.y);
        EXPECT_FLOAT_EQ(down->getRotation(), 0.0f);
        for (const char* b : {"Button_set", "Button_guize", "Button_reconnect"}) {
            EXPECT_TRUE(screenBox(SceneLookups::child(menu, b)).onScreen()) << b;
            EXPECT_FALSE(screenBox(SceneLookups::child(menu, b)).meets(screenBox(down))) << b;
        }
    };
    folded();
    EXPECT_TRUE(screenBox(down).onScreen());

    ASSERT_TRUE(click(down));
    EXPECT_EQ(menu->getTag(), 1);
    seconds(0.1);
    EXPECT_GT(menu->getPositionX(), menuAt.x - by);  // still on its way
    seconds(0.3);
    out();
    screenshot("gdy-menu-out.png");

    ASSERT_TRUE(click(down));
    seconds(0.4);
    folded();

    // Out and straight back before the slide ends.
    ASSERT_TRUE(click(down));
    seconds(0.1);
    ASSERT_TRUE(click(down));
    seconds(0.4);
    folded();

    // The settings button slides it back as it opens the settings.
    ASSERT_TRUE(click(down));
    seconds(0.4);
    ASSERT_TRUE(click(SceneLookups::child(menu, "Button_set")));
    seconds(0.4);
    folded();

    // The refresh button rests for its five seconds after a press.
    ASSERT_TRUE(click(down));
    seconds(0.4);
    auto* refresh = SceneLookups::child<engine::ui::Widget>(menu, "Button_reconnect");
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(click(refresh));
    EXPECT_FALSE(refresh->isEnabled());
    seconds(4.8);
    EXPECT_FALSE(refresh->isEnabled());
    seconds(0.3);
    EXPECT_TRUE(refresh->isEnabled());
    ASSERT_TRUE(click(down));
    seconds(0.4);
    folded();

    // A table entered again starts with the menu folded.
    ASSERT_TRUE(click(down));
    seconds(0.4);
    table->HideAll();
    QX::QXGameManager::Instance()->EnterGame(226, false);
    folded();
}

// The version label sits on the table's root at the gandengyan place, once however often the
// table is entered, clear of the battery, the clock and the folded menu.
TEST_F(GandengyanTable, TheGameVersionShowsOnTheTableOnce)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    table->HideAll();
    ASSERT_EQ(QX::QXGameManager::Instance()->EnterGame(226, false), table);
    auto* label = dynamic_cast<engine::Label*>(table->versionLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), table->tableRoot());
    EXPECT_TRUE(shownWithAncestors(label));
    EXPECT_EQ(label->getString(), GameBase::kVersionText);
    EXPECT_FLOAT_EQ(label->getPositionX(), 375.0f);
    EXPECT_FLOAT_EQ(label->getPositionY(), 340.0f);
    int labels = 0;
    for (engine::Node* c : table->tableRoot()->getChildren()) labels += c->getName() == "Text_version";
    EXPECT_EQ(labels, 1);
    const ScreenBox box = screenBox(label);
    EXPECT_TRUE(box.onScreen());
    EXPECT_GT(box.right - box.left, 0.0f);
    engine::Node* battery = SceneLookups::descendant(table->tableRoot(), "Image_dianchi");
    ASSERT_NE(battery, nullptr);
    for (engine::Node* other : {battery, SceneLookups::child(battery, "Text_num"),
                                SceneLookups::child(table->tableRoot(), "Text_Time"),
                                SceneLookups::child(table->tableRoot(), "Image_system"),
                                SceneLookups::child(table->tableRoot(), "Button_down")}) {
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(box.meets(screenBox(other))) << other->getName();
    }
    screenshot("gdy-version.png");
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// The room information decides what the settings screen offers: the creator's dismiss or another
// player's leave before the start, then the dismiss vote for a player of the room and the leave for
// one who is not among its players and not playing.
TEST_F(GandengyanTable, TheRoomInformationChoosesWhatTheSettingsOffer)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    const struct {
        bool creator, started, listed;
        uint8_t status;
        const char* panel;
    } cases[] = {
        {true, false, true, kit::US_SIT, "Panel_jiesan2"},     {false, false, true, kit::US_SIT, "Panel_fanhui"},
        {false, true, true, kit::US_SIT, "Panel_Jiesan1"},     {true, true, false, kit::US_SIT, "Panel_fanhui"},
        {false, true, false, kit::US_PLAYING, "Panel_Jiesan1"}, {false, true, false, kit::US_SIT, "Panel_fanhui"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        link.setStatus(c.status);
        table->Refresh();
        CMD_GF_Private_Room_Info info;
        info.dwRoomNum = 226001;
        info.dwPlayTotal = 8;
        info.bStartGame = c.started;
        info.dwPlayCout = c.started ? 1 : 0;
        info.dwCreateUserID = c.creator ? 20000 : 20003;
        info.kTotalScore.assign(5, 0.0);
        info.kUserID = c.listed ? std::vector<uint32_t>{20000, 20001, 20002, 20003, 20004}
                                : std::vector<uint32_t>{20001, 20002, 20003, 20004, 20005};
        table->OnSocketSubPrivateRoomInfo(&info);
        for (const char* p : {"Panel_jiesan2", "Panel_fanhui", "Panel_Jiesan1", "Panel_qiehuanzhanghao"}) {
            engine::Node* panel = SceneLookups::descendant(QXSetScence::Instance(), p);
            ASSERT_NE(panel, nullptr) << p;
            EXPECT_EQ(panel->isVisible(), std::string(p) == c.panel) << p;
        }
    }
    // Opening the settings keeps what the room chose.
    ASSERT_TRUE(click(table->visibleButton("Button_down")));
    seconds(0.4);
    ASSERT_TRUE(click(SceneLookups::child(SceneLookups::child(table->tableRoot(), "Image_system"), "Button_set")));
    EXPECT_TRUE(SceneLookups::descendant(QXSetScence::Instance(), "Panel_fanhui")->isVisible());
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// A vote once hands have been played, or by a player who is playing, keeps the room to return to.
TEST_F(GandengyanTable, ALaterDismissVoteKeepsTheRoomToReturnTo)
{
    const struct {
        uint32_t played;
        uint8_t status;
    } cases[] = {{3, kit::US_SIT}, {0, kit::US_PLAYING}};
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played);
        CMD_GF_Private_Room_Info room;
        room.dwRoomNum = 226001;
        room.dwPlayCout = c.played;
        room.dwPlayTotal = 8;
        room.kTotalScore.assign(5, 0.0);
        table->OnSocketSubPrivateRoomInfo(&room);
        link.setStatus(c.status);
        CMD_GF_Private_Dismiss_Info info{};
        info.dwAgreeCount = 1;
        info.dwAgreeChair[0] = 2;
        info.dwSecondsLeft = 60;
        UserInfo::Instance()->setPrivateInGameServerID(7);
        table->OnSocketSubPrivateDismissInfo(&info);
        EXPECT_EQ(UserInfo::Instance()->getPrivateInGameServerID(), 7);
        EXPECT_TRUE(shownWithAncestors(table->dismissPanel()));
    }
}

}  // namespace
}  // namespace qxtest

#include "engine/services/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "kit/sound/SoundFun.h"

namespace qxtest {
namespace {

// Entering the table puts the settings' sliders and the sound at the stored volumes; the back key
// opens the settings over a live table, not over a hidden one.
TEST_F(GandengyanTable, EntrySetsTheStoredVolumesAndTheBackKeyOpensTheSettings)
{
    auto& store = engine::SettingsStore::instance();
    store.setFloat("Sound", 0.3f);
    store.setFloat("Effect", 0.7f);
    QXSetScence* set = QXSetScence::Instance();
    auto* music = SceneLookups::descendant<engine::ui::Slider>(set, "Slider_yinyue");
    auto* effect = SceneLookups::descendant<engine::ui::Slider>(set, "Slider_yinxiao");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effect, nullptr);
    music->setPercent(100);
    effect->setPercent(0);
    SoundFun::Instance()->setMusicVolume(1.0f);
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(music->getPercent(), 30);
    EXPECT_EQ(effect->getPercent(), 70);
    EXPECT_FLOAT_EQ(SoundFun::Instance()->musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(SoundFun::Instance()->effectsVolume(), 0.7f);

    set->setVisible(false);
    ASSERT_TRUE(click(table->visibleButton("Button_biaoqing")));
    ASSERT_TRUE(table->chatPanel()->isVisible());
    EXPECT_TRUE(table->BackKey());
    EXPECT_TRUE(set->isVisible());
    EXPECT_FALSE(table->chatPanel()->isVisible());
    set->setVisible(false);
    table->HideAll();
    EXPECT_FALSE(table->BackKey());
    EXPECT_FALSE(set->isVisible());
}

// A dropped connection takes the invite away, whatever redraws the table, until the table is given
// again; the share panel it opened goes with it.
TEST_F(GandengyanTable, ALostConnectionHidesTheInviteUntilTheTableIsGivenAgain)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    table->OnEventUserLeave(link.users[4].get(), false);
    table->Refresh();
    ASSERT_TRUE(click(table->visibleButton("Button_weixin")));
    ASSERT_TRUE(table->getShareNode()->isVisible());
    table->NetworkDisconnectClearUI();
    EXPECT_FALSE(table->visibleButton("Button_weixin"));
    EXPECT_FALSE(table->getShareNode()->isVisible());
    table->Refresh();
    EXPECT_FALSE(table->visibleButton("Button_weixin"));
    table->OnEventSceneMessage(nullptr, 0);
    EXPECT_TRUE(table->visibleButton("Button_weixin"));
}

// The server's close leaves the game, unless the room has ended: then its result stays on the
// table. The chat goes in both cases, and the next entry makes it again.
TEST_F(GandengyanTable, AClosedGameLeavesUnlessTheRoomHasEnded)
{
    WBGDYGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_End_Info end;
    end.lPlayerWinLose.assign(5, 0);
    table->OnSocketSubPrivateEnd(&end);
    ASSERT_TRUE(table->roomEndShown());
    table->CloseGameClient();
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(table->roomEndShown());
    EXPECT_EQ(table->chatPanel(), nullptr);

    // The next room's table is given with its scene.
    table = enter(0);
    ASSERT_NE(table, nullptr);
    table->OnEventSceneMessage(nullptr, 0);
    ASSERT_NE(table->chatPanel(), nullptr);
    ASSERT_NE(table->getSelfGamePlayer(), nullptr);
    ASSERT_TRUE(table->seatNode(0)->isVisible());
    table->CloseGameClient();
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(table->chatPanel(), nullptr);
    EXPECT_TRUE(table->players().empty());

    table = enter(0);
    ASSERT_NE(table, nullptr);
    table->OnGFGameClose(0);
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(table->players().empty());
    EXPECT_FALSE(table->seatNode(0)->isVisible());
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// Play, pass and ready rest a fifth of a second after a press on the engine's clock: a second tap
// inside it sends nothing, one after it is taken again.
TEST_F(GandengyanTable, PlayPassAndReadyRestAFifthOfASecondAfterAPress)
{
    const struct {
        const char* button;
        uint16_t sub;  // what the press sends; 0: the ready
    } cases[] = {{"Button_chupai", WBGDY::SUB_C_OUT_CARD}, {"Button_buchu", WBGDY::SUB_C_PASS_CARD}, {"Button_start", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        WBGDYGameScene* table = enter(0);
        ASSERT_NE(table, nullptr);
        table->OnEventSceneMessage(nullptr, 0);
        if (c.sub != 0) {
            WBGDY::CMD_S_GameStart g{};
            g.wCurrentUser = 0;
            const uint8_t hand[] = {0x05, 0x09, 0x2A, 0x1B, 0x0C};
            std::copy(std::begin(hand), std::end(hand), g.cbCardData);
            g.cbCardCount = 5;
            g.cbLeftCount = 29;
            for (auto& n : g.cbHandCount) n = 5;
            table->OnEventGameMessage(WBGDY::SUB_S_GAME_START, &g, int(sizeof g));
        }
        if (c.sub == WBGDY::SUB_C_PASS_CARD) {
            // Chair 1 leads a single 4: the local chair answers.
            WBGDY::CMD_S_OutCard o{};
            o.cbCardCount = 1;
            o.wOutCardUser = 1;
            o.wCurrentUser = 0;
            o.cbCardData[0] = o.cbChangeCard[0] = 0x04;
            o.lMultiple = 1;
            o.cbCardType = WBGDY::CGDYGameLogic::CT_SINGLE;
            for (auto& n : o.cbHandCount) n = 5;
            table->OnEventGameMessage(WBGDY::SUB_S_OUT_CARD, &o, int(sizeof o));
        }
        auto* button = dynamic_cast<engine::ui::Widget*>(table->visibleButton(c.button));
        ASSERT_NE(button, nullptr);
        auto sends = [&] {
            if (c.sub == 0) return link.readies;
            int n = 0;
            for (const auto& s : link.sent) n += s.main == GameBase::kMainGame && s.sub == c.sub;
            return n;
        };
        const int before = sends();
        if (c.sub == WBGDY::SUB_C_OUT_CARD) table->selectCards({0x09});
        ASSERT_TRUE(click(button));
        EXPECT_EQ(sends(), before + 1);
        EXPECT_FALSE(button->isEnabled());
        // The ready button goes once pressed; shown again, it still rests.
        if (c.sub == 0) button->setVisible(true);
        if (c.sub == WBGDY::SUB_C_OUT_CARD) table->selectCards({0x09});
        ASSERT_TRUE(click(button));
        EXPECT_EQ(sends(), before + 1) << "a second tap inside the rest";
        seconds(WBGDYGameScene::kPressLockSeconds / 2, 0.05);
        EXPECT_FALSE(button->isEnabled());
        seconds(WBGDYGameScene::kPressLockSeconds, 0.05);
        EXPECT_TRUE(button->isEnabled());
        if (c.sub == 0) {
            link.setStatus(kit::US_SIT);
            button->setVisible(true);
        }
        ASSERT_TRUE(click(button));
        EXPECT_EQ(sends(), before + 2);
        link.sent.clear();
        link.readies = 0;
    }
}

}  // namespace
}  // namespace qxtest
