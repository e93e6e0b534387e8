// The paodekuai table booted in the client: a room of kind 28 is entered through the game manager,
// the stand-in dealer's records reach the scene as the connection delivers them, and whole hands are
// played with the table's own buttons and hand cards. The view is checked by its named nodes; any
// scene lookup miss or missing picture fails.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <string>

#include "engine/services/SettingsStore.h"
#include "engine/ui/ImageView.h"
#include "hall/QXSetScence.h"
#include "engine/scene/SceneLookups.h"
#include "engine/ui/Text.h"
#include "framework/game/GameScreens.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "framework/ui/MyGameUI.h"
#include "servers/core/Fields.h"
#include "games/poker/logic/PokerCardCounts.h"
#include "games/poker/paodekuai/view/PDKGameScene.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
#include "servers/game/poker/PDKDealer.h"
#include "tests/framework/scene/TableFixture.h"
#include "tests/games/poker/PokerTableFixture.h"
#include "kit/util/ScriptData.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using PDK::PDKGameScene;
using standin::pdk::PDKDealer;

class PaodekuaiTable : public PokerTableFixture<PDKGameScene> {
protected:
    PaodekuaiTable() : PokerTableFixture("QX_PDK_SHOTS") {}

    PDKGameScene* enter(uint32_t rule)
    {
        GV::init(28, 3, 0, "PDK");
        QX::GameScreens::get().HideAll();
        auto* table = dynamic_cast<PDKGameScene*>(QX::QXGameManager::Instance()->EnterGame(28, false));
        if (!table) return nullptr;
        table->LoadEmergencyAnnouncement();
        table->EnterRoom(rule);
        table->SetLocalChair(0);
        CMD_GF_Private_Room_Info info;
        info.bGameRuleIdex = rule;
        info.dwRoomNum = 123456;
        info.dwPlayCout = 1;
        info.dwPlayTotal = 8;
        info.kTotalScore.assign(3, 0.0);
        table->OnSocketSubPrivateRoomInfo(&info);
        return table;
    }

    // One hand: chair 0 clicks what the table offers (or waits for the table to pass by itself),
    // the robots answer for the others. until: stop at the first turn of the local player where it holds.
    void playHand(PDKGameScene* table, PDKDealer& dealer, const std::string& midShot = {},
                  const std::function<bool()>& until = {})
    {
        deliver(table, dealer);
        int refused = 0;
        bool shot = midShot.empty();
        for (int i = 0; i < 3000 && !dealer.over(); ++i) {
            if (until && dealer.waiting() == 0 && until()) return;
            if (dealer.waiting() == 0) {
                engine::Node* press = table->NextPressNode();
                if (press) {
                    const std::string name = press->getName();
                    ASSERT_TRUE(click(press)) << name;
                    ++presses[name];
                } else {
                    // The play lock or the table's own pass a moment later.
                    seconds(0.5, 0.1);
                    ++waits;
                }
            } else {
                const uint16_t c = dealer.waiting();
                auto move = dealer.RobotMove(c);
                ASSERT_TRUE(move);
                ASSERT_TRUE(dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
            }
            for (const auto& s : link.sent)
                if (s.main == GameBase::kMainGame) refused += !dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size());
            link.sent.clear();
            deliver(table, dealer);
            checkSeats(table, dealer);
            if (HasFatalFailure()) return;
            if (!shot && dealer.hand(0).size() < 10) {
                shot = true;
                screenshot(midShot);
            }
        }
        ASSERT_TRUE(dealer.over());
        EXPECT_EQ(refused, 0);
    }

    void checkSeats(PDKGameScene* table, const PDKDealer& dealer)
    {
        if (dealer.over()) return;
        EXPECT_EQ(table->handCards().size(), dealer.hand(0).size());
        for (int v = 1; v < 3; ++v) {
            engine::Node* head = SceneLookups::child(table->seatNode(v), "Head");
            const std::size_t left = dealer.hand(table->chairOfView(v)).size();
            EXPECT_EQ(textOf(head, "CardCount"), std::to_string(left));
            // The alarm rings exactly while the seat is down to its last card.
            const bool ringing = head->getChildByName(TestGameScene::kAlarmName) != nullptr;
            EXPECT_EQ(ringing, left == 1) << "view " << v;
            alarms += ringing;
        }
    }

    int waits = 0;
    int alarms = 0;
};

TEST_F(PaodekuaiTable, WholeHandsArePlayedWithTheTablesOwnButtons)
{
    const uint32_t rule = 0x2 | 0x10;
    PDKGameScene* table = enter(rule);
    ASSERT_NE(table, nullptr);
    std::array<int64_t, 3> totals{};
    for (uint32_t hand = 1; hand <= 6; ++hand) {
        SCOPED_TRACE(hand);
        PDKDealer dealer(rule, 500 + hand);
        dealer.Start(uint16_t(hand % 3), hand + 1);
        playHand(table, dealer, hand == 1 ? "pdk-mid-hand.png" : "");
        if (HasFatalFailure()) return;
        EXPECT_FALSE(table->smallResult()->isVisible());
        EXPECT_EQ(table->NextPressNode(), nullptr);
        seconds(PDKGameScene::kResultDelay + 0.2);
        ASSERT_TRUE(table->smallResult()->isVisible());
        const auto& scores = dealer.scores();
        EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), int64_t{0}), 0);
        // The local player's row first, then the others in chair order.
        engine::Node* mine = SceneLookups::child(table->smallResult(), "Node_User0");
        const int64_t s = scores[0];
        EXPECT_EQ(textOf(mine, s >= 0 ? "Text_WinTotalScore" : "Text_loseTotalScore"), (s > 0 ? "+" : "") + std::to_string(s));
        EXPECT_EQ(shownWithAncestors(SceneLookups::child(table->smallResult(), "Result_bg_win")), s > 0);
        for (int c = 0; c < 3; ++c) totals[size_t(c)] += scores[size_t(c)];
        if (hand == 1) screenshot("pdk-hand-result.png");
        const int readies = link.readies;
        ASSERT_EQ(table->NextPressNode(), SceneLookups::descendant(table->smallResult(), "Button_StartGame"));
        ASSERT_TRUE(click(table->NextPressNode()));
        EXPECT_EQ(link.readies, readies + 1);
        EXPECT_FALSE(table->smallResult()->isVisible());
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(textOf(SceneLookups::child(table->seatNode(v), "Head"), "GoldTxt"),
                      std::to_string(totals[table->chairOfView(v)]));
    }
    for (const char* name : {"Touch", "Button_chupai1", "Button_tishi", "Button_chupai"}) EXPECT_GT(presses[name], 0) << name;
    // Without the pass rule a player who can beat must play: the pass button never shows.
    EXPECT_EQ(presses["Button_buchu"], 0);
    EXPECT_GT(waits, 0);
    EXPECT_GT(alarms, 0);
}

// The own dealt cards lie as they came, close up, are put in order and open out; the greyed cards
// of an answer stay greyed across the sort.
TEST_F(PaodekuaiTable, TheDealtHandIsSortedBeforeThePlayersEyes)
{
    const uint32_t rule = 0x2 | 0x10;
    PDKGameScene* table = enter(rule);
    ASSERT_NE(table, nullptr);
    const std::vector<uint8_t> mine = {0x03, 0x15, 0x0A, 0x3D, 0x27, 0x14, 0x0C, 0x29, 0x36, 0x06, 0x1D, 0x2A, 0x18, 0x28, 0x16, 0x04};
    // The deal to chair 0, chair 1 to play first: the head, then the cards.
    std::vector<uint8_t> start = {0, 0, 1, 0, 0, 0, uint8_t(mine.size()), 0, 0, 0};
    start.insert(start.end(), mine.begin(), mine.end());
    table->OnEventGameMessage(PDK::SUB_S_GAME_START, start.data(), int(start.size()));
    ASSERT_TRUE(table->dealing());
    EXPECT_EQ(table->handRowCards(), mine);
    const std::vector<uint8_t> sorted = table->model().hand();
    ASSERT_EQ(sorted.size(), mine.size());
    EXPECT_NE(sorted, mine);
    const std::vector<uint8_t> grey = {sorted.back()};
    table->shieldCards(grey);
    settleDeal(table);
    EXPECT_EQ(table->handRowCards(), sorted);
    EXPECT_TRUE(table->isShielded(sorted.size() - 1));
    EXPECT_FALSE(table->isShielded(0));
}

// The table lays the cloth the settings hold; its settings button opens the panel with the cloth
// row, and a cloth chosen there covers the table at once.
TEST_F(PaodekuaiTable, TheSettingsChooseTheTableCloth)
{
    EXPECT_EQ(PDKGameScene::clothPicture(0), "GamePDK/NewImage/gamebg1.png");
    EXPECT_EQ(PDKGameScene::clothPicture(4), "GamePDK/NewImage/gamebg1.png");
    engine::SettingsStore::instance().setInt(PDKGameScene::kClothKey, 2);
    PDKGameScene* table = enter(0x2 | 0x10);
    ASSERT_NE(table, nullptr);
    auto* cloth = SceneLookups::descendant<engine::ui::ImageView>(table->tableRoot(), "Image_bg");
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->getRenderFile(), "GamePDK/NewImage/gamebg2.png");
    ASSERT_TRUE(click(table->visibleButton("Button_set")));
    QXSetScence* set = QXSetScence::Instance();
    ASSERT_TRUE(set->isVisible());
    engine::Node* row = SceneLookups::descendant(set, "Panel_zhuobu");
    ASSERT_TRUE(shownWithAncestors(row));
    // The tick stands on the cloth the table lies on.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(row, "Image_" + std::to_string(n))), n == 2) << n;
    engine::Node* third = shownWithAncestors(SceneLookups::descendant(row, "Button_3")) ? SceneLookups::descendant(row, "Button_3")
                                                                                         : SceneLookups::descendant(row, "Button_3_0");
    screenshot("pdk-settings.png");
    ASSERT_TRUE(click(third));
    EXPECT_EQ(engine::SettingsStore::instance().getInt(PDKGameScene::kClothKey, 0), 3);
    EXPECT_EQ(cloth->getRenderFile(), "GamePDK/NewImage/gamebg3.png");
    set->setVisible(false);
    screenshot("pdk-cloth-3.png");
}

TEST_F(PaodekuaiTable, TheRoomResultFollowsTheLastHandResult)
{
    PDKGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    PDKDealer dealer(0, 77);
    dealer.Start(0, 1);
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    CMD_GF_Private_End_Info end;
    end.kPlayerScore = {-4, 10, 0};
    table->OnSocketSubPrivateEnd(&end);
    EXPECT_FALSE(table->roomEndShown());
    seconds(PDKGameScene::kResultDelay + 0.2);
    ASSERT_TRUE(table->smallResult()->isVisible());
    engine::Node* next = table->NextPressNode();
    ASSERT_EQ(next, SceneLookups::descendant(table->smallResult(), "Button_ShowBigResult"));
    ASSERT_TRUE(click(next));
    ASSERT_TRUE(table->roomEndShown());
    EXPECT_EQ(table->NextPressNode(), nullptr);
    for (int v = 0; v < 3; ++v) {
        const uint16_t chair = table->chairOfView(v);
        engine::Node* row = SceneLookups::child(table->bigResult(), "Node_User" + std::to_string(v));
        const long long t = static_cast<long long>(end.kPlayerScore[chair]);
        // A total of 0 reads "0".
        const std::string want = t > 0 ? "+" + std::to_string(t) : std::to_string(t);
        EXPECT_EQ(textOf(row, t >= 0 ? "Text_WinTotalScore" : "Text_loseTotalScore"), want);
    }
    screenshot("pdk-room-end.png");
    // The result's share button opens the share choice; over the result a choice shares a picture
    // of it once written, and the copy button copies the room's text.
    ASSERT_TRUE(click(SceneLookups::descendant(table->bigResult(), "Button_fenxiang")));
    ASSERT_NE(table->sharePanel(), nullptr);
    EXPECT_TRUE(table->sharePanel()->isVisible());
    phone.clear();
    ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), "Button_haoyou")));
    EXPECT_FALSE(table->sharePanel()->isVisible());
    EXPECT_TRUE(phone.callsOf("ShareUrlWX").empty());
    for (int i = 0; i < 3; ++i) runtime->frame(0.1);
    ASSERT_EQ(phone.callsOf("ShareImageWX").size(), 1u);
    EXPECT_EQ(std::filesystem::path(phone.callsOf("ShareImageWX")[0].args[0]).filename(), "screenshot.png");
    ASSERT_TRUE(click(SceneLookups::descendant(table->bigResult(), "Button_fenxiang")));
    ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), "Button_fuzhi")));
    ASSERT_EQ(phone.callsOf("setClipboard").size(), 1u);
    const std::string copied = phone.callsOf("setClipboard")[0].args[0];
    EXPECT_EQ(copied.rfind(ScriptData::Instance()->getString("PDKRoomTitle").substr(0, 6), 0), 0u) << copied;
    EXPECT_NE(copied.find(ScriptData::Instance()->getString("CopyTips1")), std::string::npos) << copied;

    // A room dismissed mid-hand goes to the room result by itself half a second later.
    PDKGameScene* again = enter(0);
    ASSERT_EQ(again, table);
    PDKDealer d2(0, 78);
    d2.Start(0, 1);
    deliver(table, d2);
    table->OnSocketSubPrivateEnd(&end);
    EXPECT_FALSE(table->roomEndShown());
    seconds(1.0);
    EXPECT_TRUE(table->roomEndShown());
}

TEST_F(PaodekuaiTable, ASnapshotRestoresTheSameTableAndARefusedPlayShowsWhy)
{
    const uint32_t rule = 0x2 | 0x100;
    PDKGameScene* table = enter(rule);
    ASSERT_NE(table, nullptr);
    PDKDealer dealer(rule, 31);
    dealer.Start(1, 2);
    playHand(table, dealer, {}, [&] {
        return dealer.hand(0).size() < 14 && table->model().buttons() == PDK::PDKButtons::MayBeat;
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dealer.over());
    EXPECT_TRUE(table->visibleButton("Button_buchu"));
    const auto hand = table->model().hand();
    const auto turn = table->model().playToBeat().cards;
    std::vector<bool> buttons;
    for (const char* b : {"Button_buchu", "Button_tishi", "Button_chupai", "Button_chupai1"})
        buttons.push_back(table->visibleButton(b) != nullptr);
    screenshot("pdk-turn.png");
    auto snap = dealer.Snapshot(0);
    table->OnEventSceneMessage(snap.data(), int(snap.size()));
    EXPECT_EQ(table->model().hand(), hand);
    EXPECT_EQ(table->model().playToBeat().cards, turn);
    std::vector<bool> after;
    for (const char* b : {"Button_buchu", "Button_tishi", "Button_chupai", "Button_chupai1"})
        after.push_back(table->visibleButton(b) != nullptr);
    EXPECT_EQ(after, buttons);

    // Cards that answer nothing are greyed and a tap leaves them down.
    const auto unplayable = table->model().Unplayable();
    for (std::size_t i = 0; i < hand.size(); ++i) {
        const bool grey = std::find(unplayable.begin(), unplayable.end(), hand[i]) != unplayable.end();
        EXPECT_EQ(table->isShielded(i), grey) << i;
        if (grey) {
            ASSERT_TRUE(click(table->handTouches()[i]));
            EXPECT_FALSE(table->isSelected(i));
        }
    }
    // A selection that is no play is refused: nothing is sent, the tip shows, the lock stays free.
    std::size_t first = 0;
    while (first < hand.size() && table->isShielded(first)) ++first;
    std::size_t other = first + 1;
    while (other < hand.size() && ((hand[other] & 0x0F) == (hand[first] & 0x0F) || table->isShielded(other))) ++other;
    ASSERT_LT(other, hand.size());
    ASSERT_TRUE(click(table->handTouches()[first]));
    ASSERT_TRUE(click(table->handTouches()[other]));
    link.sent.clear();
    ASSERT_TRUE(click(table->visibleButton("Button_chupai")));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(table->selectedCards().empty());
    EXPECT_TRUE(table->visibleButton("Image_Tishi_2"));
    EXPECT_FALSE(table->model().playLocked());
    // Hint presses step through the answers and come round again.
    ASSERT_TRUE(click(table->visibleButton("Button_tishi")));
    const auto hinted = table->selectedCards();
    ASSERT_FALSE(hinted.empty());
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(click(table->visibleButton("Button_tishi")));
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
}

// The dismiss vote: a line for each answer, then each seat still to answer; counts past the record's
// arrays and chairs past the seats index nothing; a decided vote takes the panel away.
TEST_F(PaodekuaiTable, TheDismissVoteShowsEveryAnswer)
{
    PDKGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    tabletest::FakeUser a(11, 0, 0, kit::US_SIT, "me"), b(12, 0, 1, kit::US_SIT, "bob"), c(13, 0, 2, kit::US_SIT, "cat");
    CMD_GF_Private_Dismiss_Info vote{};
    vote.dwAgreeCount = 1;
    vote.dwAgreeChair[0] = 1;
    vote.dwSecondsLeft = 60;
    // Not everybody seated: no panel.
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_FALSE(table->dismissPanel() && table->dismissPanel()->isVisible());
    for (auto* u : {&a, &b, &c}) table->addGamePlayerToList(new GamePlayer(u));
    vote.dwRefuseCount = 1;
    vote.dwRefuseChair[0] = 2;
    table->OnSocketSubPrivateDismissInfo(&vote);
    ASSERT_NE(table->dismissPanel(), nullptr);
    ASSERT_TRUE(table->dismissPanel()->isVisible());
    auto& strings = *ScriptData::Instance();
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateName0"), "bob");
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState0"), strings.getString("yes_for_private_dismiss"));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateName1"), "cat");
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState1"), strings.getString("no_for_private_dismiss"));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateName2"), "me");
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState2"), strings.getString("wait_for_private_dismiss"));
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "DissPrivateName3")));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "Button_DismissPrivate")));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "60");
    seconds(3);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "57");
    screenshot("pdk-dismiss.png");
    // Counts of 2^32-1 and chairs far past the seats.
    vote.dwAgreeCount = 0xFFFFFFFFu;
    vote.dwRefuseCount = 0xFFFFFFFFu;
    for (auto& ch : vote.dwAgreeChair) ch = 0xFFFFFFFFu;
    vote.dwAgreeChair[1] = 0;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_TRUE(table->dismissPanel()->isVisible());
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateName0"), "");
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateName1"), "me");
    // The own chair has answered: its buttons go.
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "Button_DismissPrivate")));
    vote.dwAgreeCount = 0;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_FALSE(table->dismissPanel()->isVisible());
}

// Hosting from the table's button: the table plays the rest of the hand by itself, leading with the
// table's own lead; its cancel button gives the hand back.
TEST_F(PaodekuaiTable, AHostedPlayerFinishesTheHand)
{
    PDKGameScene* table = enter(0);
    ASSERT_NE(table, nullptr);
    PDKDealer dealer(0, 64);
    dealer.Start(0, 2);
    playHand(table, dealer, {}, [&] { return dealer.hand(0).size() < 15; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dealer.over());
    ASSERT_TRUE(click(table->visibleButton("Button_hosted")));
    EXPECT_TRUE(table->model().hosted());
    EXPECT_TRUE(table->visibleButton("Image_hosted"));
    EXPECT_TRUE(table->visibleButton("Button_cancelHosted"));
    screenshot("pdk-hosted.png");
    presses.clear();
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(presses.empty()) << "a hosted player presses nothing";
    EXPECT_FALSE(table->model().hosted());
}

// The counter shows what the other two still hold; a table that comes back mid-hand counts the
// same from the snapshot, and shows the room's totals from the room information.
TEST_F(PaodekuaiTable, AReconnectBringsBackTheCounterAndTheRoomTotals)
{
    const uint32_t rule = 0x2 | 0x100000;
    PDKGameScene* table = enter(rule);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->jipaiqi(), nullptr);
    PDKDealer dealer(rule, 45);
    dealer.Start(1, 2);
    auto expectCounts = [&] {
        TestGame::PokerCardCounts want(true);
        std::vector<uint8_t> out;
        for (uint16_t c = 1; c < 3; ++c) out.insert(out.end(), dealer.hand(c).begin(), dealer.hand(c).end());
        want.setRemaining(out.data(), out.size());
        for (int k = 1; k <= 15; ++k) EXPECT_EQ(table->jipaiqi()->counts().count(k), want.count(k)) << "value " << k;
    };
    playHand(table, dealer, {}, [&] { return dealer.hand(0).size() < 12; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dealer.over());
    EXPECT_TRUE(shownWithAncestors(table->jipaiqi()->row()));
    expectCounts();
    // Back in a fresh room view: the counts start from nothing the table saw before.
    table->EnterRoom(rule);
    CMD_GF_Private_Room_Info info;
    info.bGameRuleIdex = rule;
    info.dwPlayCout = 2;
    info.dwPlayTotal = 8;
    info.bStartGame = 1;
    info.kTotalScore = {7, -3, -4};
    table->OnSocketSubPrivateRoomInfo(&info);
    auto snap = dealer.Snapshot(0);
    table->OnEventSceneMessage(snap.data(), int(snap.size()));
    expectCounts();
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(textOf(SceneLookups::child(table->seatNode(v), "Head"), "GoldTxt"),
                  std::to_string(int(info.kTotalScore[table->chairOfView(v)])));
    screenshot("pdk-counter.png");
    // A list that is not one total a chair leaves them.
    info.kTotalScore = {1, 2};
    table->OnSocketSubPrivateRoomInfo(&info);
    EXPECT_EQ(table->model().totals(), (std::array<int64_t, 3>{7, -3, -4}));
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
}

// A bomb bursts over the table and a spring shows before the hand's result; a plain play shows none.
TEST_F(PaodekuaiTable, BombsAndSpringsAreAnimated)
{
    PDKGameScene* table = enter(0x2);
    ASSERT_NE(table, nullptr);
    auto names = [&] {
        std::vector<std::string> out;
        for (engine::Node* n : table->animationLayer()->getChildren()) out.push_back(n->getName());
        return out;
    };
    auto play = [&](std::vector<uint8_t> cards) {
        standin::StreamWriter w;
        w.put(uint16_t(2)).put(uint16_t(1)).put(uint8_t(0)).block({0, 1, 0}).block(cards);
        auto b = w.take();
        table->OnEventGameMessage(PDK::SUB_S_OUT_CARD, b.data(), int(b.size()));
    };
    play({0x03});
    EXPECT_TRUE(names().empty());
    struct Case {
        const char* name;
        std::vector<uint8_t> cards;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"bomb", {0x05, 0x15, 0x25, 0x35}, {"GameTest/ActionAnimate/Node_bomb.csb"}},
        {"straight", {0x03, 0x14, 0x25, 0x36, 0x07}, {"GameTest/ActionAnimate/Node_Shunzi.csb"}},
        {"run of pairs", {0x03, 0x13, 0x04, 0x14}, {"GameTest/ActionAnimate/Node_liandui.csb"}},
        {"pair", {0x09, 0x19}, {}},
        {"linked threes", {0x03, 0x13, 0x23, 0x04, 0x14, 0x24, 0x08, 0x09, 0x0A, 0x0B},
         {"GameTest/ActionAnimate/Node_Feiji.csb"}},
        {"three with two", {0x06, 0x16, 0x26, 0x08, 0x09}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.cards);
        ASSERT_EQ(names(), c.files);
        seconds(MyGameUI::kMaxAnimationSeconds);
        EXPECT_TRUE(names().empty());
    }
    standin::StreamWriter w;
    w.put(uint8_t(1)).put(int64_t(0)).put(uint32_t(3));
    for (uint16_t c = 0; c < 3; ++c) w.put(c).put(int64_t(c == 0 ? 20 : -10)).put(uint8_t(0)).put(int64_t(0)).block(c ? std::vector<uint8_t>(16, 0x0A) : std::vector<uint8_t>{});
    auto end = w.take();
    table->OnEventGameMessage(PDK::SUB_S_GAME_END, end.data(), int(end.size()));
    ASSERT_EQ(names(), std::vector<std::string>{"GameTest/ActionAnimate/Node_chuntian.csb"});
    EXPECT_FALSE(table->smallResult()->isVisible());
    seconds(PDKGameScene::kResultDelay + 0.2);
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(table->smallResult()->isVisible());
}

TEST_F(PaodekuaiTable, TheInvitationTextFillsEachPlace)
{
    PDKGameScene* table = enter(0x2 | 0x80);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.dwRoomNum = 123456;
    info.bGameRuleIdex = 0x2 | 0x80;
    info.cbPayType = 0;
    info.cbByte0 = 0;
    auto s = table->shareText(info, 2);
    EXPECT_EQ(s.title, "跑得快 房号:123456");
    EXPECT_EQ(s.body, "房主支付,8局,16张,必须管,2人已入座,还差1人");
    // A pay type with no text leaves its place empty; the rest keep theirs.
    info.cbPayType = 2;
    info.bGameRuleIdex = 0x4 | 0x100;
    EXPECT_EQ(table->shareText(info, 1).body, ",8局,15张,可不管,1人已入座,还差2人");
    table->WeiXinShare(info, 1, 0);
}

TEST_F(PaodekuaiTable, AReplayPlaysTheDealersHandToItsEnd)
{
    PDKDealer dealer(0x2 | 0x800, 9);
    dealer.Start(0, 1);
    dealer.Take();
    for (int i = 0; i < 500 && !dealer.over(); ++i) {
        auto m = dealer.RobotMove(dealer.waiting());
        ASSERT_TRUE(m);
        ASSERT_TRUE(dealer.OnClient(dealer.waiting(), m->first, m->second.data(), m->second.size()));
    }
    const auto bytes = dealer.ReplayBytes({{7, "a"}, {8, "b"}, {9, "c"}});
    datastream s(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(QX::QXGameManager::Instance()->StartPDKRecord(s));
    auto* table = dynamic_cast<PDKGameScene*>(QX::GameRegistry::instance().existing(28));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->replay(), nullptr);
    engine::Node* bar = table->recordBar();
    ASSERT_TRUE(shownWithAncestors(bar));
    EXPECT_EQ(textOf(bar, "Text_Percentage"), "0%");
    EXPECT_EQ(table->handCards().size(), 16u);
    EXPECT_EQ(table->NextPressNode(), nullptr);
    seconds(PDKGameScene::kRecordStep + 0.1);
    EXPECT_EQ(table->replay()->record().stepIndex, 1);
    screenshot("pdk-replay.png");
    // Paused, nothing moves; played again, it goes on from the same step.
    engine::Node* play = SceneLookups::descendant(bar, "Button_play");
    ASSERT_TRUE(click(play));
    seconds(5);
    EXPECT_EQ(table->replay()->record().stepIndex, 1);
    ASSERT_TRUE(click(play));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(click(SceneLookups::descendant(bar, "Button_forward")));
    EXPECT_FLOAT_EQ(table->recordStep(), PDKGameScene::kFastestStep);
    seconds(0.6 * double(table->replay()->record().steps.size()) + 2);
    EXPECT_TRUE(table->replay()->ended());
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(bar, "Button_Replay")));
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(bar, "Text_Percentage")));
    EXPECT_EQ(textOf(bar, "Text_Percentage"), "100%");
    screenshot("pdk-replay-end.png");
    ASSERT_TRUE(click(SceneLookups::descendant(bar, "Button_Replay")));
    EXPECT_EQ(table->replay()->record().stepIndex, 0);
    EXPECT_EQ(table->handCards().size(), 16u);
    ASSERT_TRUE(click(SceneLookups::descendant(bar, "Button_exit")));
    EXPECT_EQ(table->replay(), nullptr);
    EXPECT_FALSE(shownWithAncestors(bar));

    // A record of four players does not start.
    datastream four;
    four.push(int32_t(4));
    EXPECT_FALSE(QX::QXGameManager::Instance()->StartPDKRecord(four));
}

}  // namespace
}  // namespace qxtest
