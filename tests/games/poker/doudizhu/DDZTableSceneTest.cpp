// The doudizhu table booted in the client: a room of kind 211 is entered through the game manager,
// the stand-in dealer's records reach the scene as the connection delivers them, and whole hands are
// played with the table's own buttons and hand cards, clicked through the engine's touch dispatch.
// The view is checked by its named nodes; any scene lookup miss or missing picture fails.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/scene/SceneLookups.h"
#include "engine/ui/Text.h"
#include "framework/seat/SeatDistance.h"
#include "framework/game/GameScreens.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "framework/ui/MyGameUI.h"
#include "engine/ui/ListView.h"
#include "framework/chat/ChatTools.h"
#include "framework/popup/PopPlayerCard.h"
#include "kit/records/WireBytes.h"
#include "games/poker/doudizhu/view/DDZGameScence.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
#include "servers/game/poker/DDZDealer.h"
#include "tests/games/poker/PokerTableFixture.h"

namespace qxtest {
namespace {

using DDZ::DDZGameScence;
using engine::SceneLookups;
using standin::ddz::DDZDealer;

class DoudizhuTable : public PokerTableFixture<DDZGameScence> {
protected:
    DoudizhuTable() : PokerTableFixture("QX_DDZ_SHOTS") {}

    DDZGameScence* enter(uint32_t rule)
    {
        GV::init(211, 3, 0, "DDZ");
        QX::GameScreens::get().HideAll();
        auto* table = dynamic_cast<DDZGameScence*>(QX::QXGameManager::Instance()->EnterGame(211, false));
        if (!table) return nullptr;
        table->LoadEmergencyAnnouncement();
        table->EnterRoom(rule);
        table->SetLocalChair(0);
        CMD_GF_Private_Room_Info info;
        info.bGameRuleIdex = rule;
        info.dwRoomNum = 654321;
        info.dwPlayCout = 0;
        info.dwPlayTotal = 4;
        info.kTotalScore.assign(3, 0.0);
        table->OnSocketSubPrivateRoomInfo(&info);
        return table;
    }

    // One hand: chair 0 clicks what the table offers, the robots answer for the others.
    // until: stop (the hand still on) at the first turn of the local player where it holds.
    void playHand(DDZGameScence* table, DDZDealer& dealer, const std::string& midShot = {},
                  const std::function<bool()>& until = {})
    {
        deliver(table, dealer);
        int refused = 0;
        bool shot = midShot.empty();
        for (int i = 0; i < 3000 && !dealer.over(); ++i) {
            if (until && dealer.waiting() == 0 && until()) return;
            if (dealer.waiting() == 0) {
                engine::Node* press = table->NextPressNode();
                // A lead waits for the dealt row to settle.
                if (!press && table->dealing()) {
                    seconds(0.25);
                    continue;
                }
                ASSERT_NE(press, nullptr) << "buttons " << int(table->model().buttons());
                const std::string name = press->getName();
                ASSERT_TRUE(click(press)) << name;
                ++presses[name];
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
            if (!shot && dealer.landlord() != standin::ddz::kNobody && dealer.hand(0).size() < 12) {
                shot = true;
                screenshot(midShot);
            }
        }
        ASSERT_TRUE(dealer.over());
        EXPECT_EQ(refused, 0);
    }

    // Each seat shows what the dealer holds: the own hand, the others' counts, the landlord mark.
    void checkSeats(DDZGameScence* table, const DDZDealer& dealer)
    {
        if (dealer.over()) return;
        EXPECT_EQ(table->handCards().size(), dealer.hand(0).size());
        for (int v = 0; v < 3; ++v) {
            const uint16_t chair = table->chairOfView(v);
            engine::Node* head = SceneLookups::child(table->seatNode(v), "Head");
            if (v != 0) {
                EXPECT_EQ(textOf(head, "CardCount"), std::to_string(dealer.hand(chair).size()));
                // The alarm rings exactly while the seat is down to one or two cards.
                const std::size_t left = dealer.hand(chair).size();
                const bool ringing = head->getChildByName(TestGameScene::kAlarmName) != nullptr;
                EXPECT_EQ(ringing, left >= 1 && left <= 2) << "view " << v << " holds " << left;
                alarms += ringing;
            }
            EXPECT_EQ(shownWithAncestors(SceneLookups::child(head, "Dizhu")), dealer.landlord() == chair);
            EXPECT_EQ(SceneLookups::child(table->seatNode(v), "OutNode")->getChildren().size(),
                      table->model().lastPlayOf(chair).cards.size());
        }
    }

    int alarms = 0;
};

TEST_F(DoudizhuTable, WholeHandsArePlayedWithTheTablesOwnButtons)
{
    const uint32_t rule = 0;
    DDZGameScence* table = enter(rule);
    ASSERT_NE(table, nullptr);
    std::array<int64_t, 3> totals{};
    for (uint16_t hand = 1; hand <= 6; ++hand) {
        SCOPED_TRACE(hand);
        DDZDealer dealer(rule, 1000 + hand);
        dealer.Start(uint16_t(hand % 3), hand);
        playHand(table, dealer, hand == 1 ? "ddz-mid-hand.png" : "");
        if (HasFatalFailure()) return;
        // The last play stays on show before the result covers the table.
        EXPECT_FALSE(table->resultPanel() && table->resultPanel()->isVisible());
        EXPECT_EQ(table->NextPressNode(), nullptr);
        seconds(DDZGameScence::kResultDelay + 0.2);
        ASSERT_NE(table->resultPanel(), nullptr);
        ASSERT_TRUE(table->resultPanel()->isVisible());
        const auto& scores = dealer.scores();
        EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), int64_t{0}), 0);
        for (int v = 0; v < 3; ++v) {
            const uint16_t chair = table->chairOfView(v);
            engine::Node* row = SceneLookups::descendant(table->resultPanel(), "Player" + std::to_string(v));
            ASSERT_TRUE(shownWithAncestors(row));
            const int64_t s = scores[chair];
            EXPECT_EQ(textOf(row, "Text_fen"), (s > 0 ? "+" : "") + std::to_string(s));
            EXPECT_EQ(shownWithAncestors(SceneLookups::child(row, "Dizhu")), chair == dealer.landlord());
            EXPECT_EQ(SceneLookups::child(row, "CardNode")->getChildren().size(), dealer.hand(chair).size());
            totals[chair] += s;
        }
        if (hand == 1) {
            screenshot("ddz-round-result.png");
            // Over the result each share choice shares a picture of it once written (XianLiao its
            // own file); the copy button copies the room's text.
            struct Case {
                const char* button;
                const char* file;
            };
            for (const Case& c : {Case{"Button_haoyou", "screenshot.png"}, Case{"Button_xianliao", "screenshot_XL.png"}}) {
                SCOPED_TRACE(c.button);
                phone.clear();
                ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "Button_fenxiang")));
                ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), c.button)));
                EXPECT_FALSE(table->sharePanel()->isVisible()) << "not in the picture";
                EXPECT_TRUE(phone.callsOf("ShareImageWX").empty());
                for (int i = 0; i < 3; ++i) runtime->frame(0.1);
                const auto shared = phone.callsOf("ShareImageWX");
                ASSERT_EQ(shared.size(), 1u);
                EXPECT_EQ(std::filesystem::path(shared[0].args[0]).filename(), c.file);
                EXPECT_TRUE(phone.callsOf("ShareUrlWX").empty());
            }
            phone.clear();
            ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "Button_fenxiang")));
            screenshot("ddz-share.png");
            ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), "Button_fuzhi")));
            ASSERT_EQ(phone.callsOf("setClipboard").size(), 1u);
            EXPECT_EQ(phone.callsOf("setClipboard")[0].args[0].rfind("斗地主 房号:654321", 0), 0u);
            EXPECT_NE(phone.callsOf("setClipboard")[0].args[0].find("即可加入房间"), std::string::npos);
            ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), "Button_exit")));
        }
        const int readies = link.readies;
        ASSERT_EQ(table->NextPressNode(), SceneLookups::descendant(table->resultPanel(), "Button_Continue"));
        ASSERT_TRUE(click(table->NextPressNode()));
        EXPECT_EQ(link.readies, readies + 1);
        EXPECT_FALSE(table->resultPanel()->isVisible());
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(textOf(SceneLookups::child(table->seatNode(v), "Head"), "GoldTxt"),
                      std::to_string(totals[table->chairOfView(v)]));
    }
    // Every kind of press came from the table's own widgets.
    for (const char* name : {"Touch", "Button_chupai1", "Button_tishi", "Button_chupai", "Button_1Fen", "Button_bujiao"})
        EXPECT_GT(presses[name], 0) << name;
    EXPECT_GT(presses["Button_yaobuqi"] + presses["Button_buchu"], 0);
    EXPECT_GT(alarms, 0);
}

TEST_F(DoudizhuTable, TheRoomEndFollowsTheLastResultWithTotalsAndTheBigWinner)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    DDZDealer dealer(0, 77);
    dealer.Start(0, 1);
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    CMD_GF_Private_End_Info end;
    end.lPlayerWinLose = {0, 1, 0};
    end.kPlayerScore = {-4, 10, -6};
    end.cbPlayerFlag.assign(24, 0);
    table->OnSocketSubPrivateEnd(&end);
    EXPECT_FALSE(table->roomEndShown());
    seconds(DDZGameScence::kResultDelay + 0.2);
    ASSERT_TRUE(table->resultPanel()->isVisible());
    engine::Node* next = table->NextPressNode();
    ASSERT_EQ(next, SceneLookups::descendant(table->resultPanel(), "Button_GameEnd"));
    ASSERT_TRUE(click(next));
    ASSERT_TRUE(table->roomEndShown());
    EXPECT_EQ(table->NextPressNode(), nullptr);
    EXPECT_EQ(textOf(table->roomEndPanel(), "Text_roomNum"), "654321");
    for (int v = 0; v < 3; ++v) {
        const uint16_t chair = table->chairOfView(v);
        engine::Node* row = SceneLookups::descendant(table->roomEndPanel(), "Row" + std::to_string(v));
        const double t = end.kPlayerScore[chair];
        EXPECT_EQ(textOf(row, "TotalScore"), (t > 0 ? "+" : "") + std::to_string(int(t)));
        EXPECT_EQ(shownWithAncestors(SceneLookups::child(row, "DaYingJia")), chair == 1);
    }
    screenshot("ddz-room-end.png");
    // A record without a total for each seat shows none, and no big winner.
    end.kPlayerScore = {5, -5};
    table->OnSocketSubPrivateEnd(&end);
    for (int v = 0; v < 3; ++v) {
        engine::Node* row = SceneLookups::descendant(table->roomEndPanel(), "Row" + std::to_string(v));
        EXPECT_EQ(textOf(row, "TotalScore"), "");
        EXPECT_FALSE(shownWithAncestors(SceneLookups::child(row, "DaYingJia")));
    }
}

// What a reconnect must bring back: the own hand, the counts, the landlord, the multiple, the buttons.
struct TableView {
    std::vector<uint8_t> hand;
    std::vector<std::string> texts;
    std::vector<bool> marks;
    bool operator==(const TableView&) const = default;
};

TableView viewOf(DDZGameScence* table)
{
    TableView v;
    v.hand = table->model().hand();
    v.texts.push_back(textOf(table->tableRoot(), "Text_beishu"));
    for (int s = 0; s < 3; ++s) {
        engine::Node* head = SceneLookups::child(table->seatNode(s), "Head");
        v.texts.push_back(s ? textOf(head, "CardCount") : std::to_string(table->handCards().size()));
        v.texts.push_back(textOf(head, "GoldTxt"));
        v.marks.push_back(shownWithAncestors(SceneLookups::child(head, "Dizhu")));
    }
    v.texts.push_back(std::to_string(SceneLookups::descendant(table->tableRoot(), "Node_dipai")->getChildren().size()));
    for (const char* b : {"Button_bujiao", "Button_1Fen", "Button_2Fen", "Button_3Fen", "Button_buchu", "Button_tishi",
                          "Button_chupai", "Button_yaobuqi", "Button_chupai1"})
        v.marks.push_back(table->visibleButton(b) != nullptr);
    return v;
}

TEST_F(DoudizhuTable, ASnapshotRestoresTheSameTableWhileBiddingAndWhilePlaying)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    DDZDealer dealer(0, 31);
    dealer.Start(0, 1);
    playHand(table, dealer, {}, [&] { return dealer.bidding(); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(dealer.bidding());
    const TableView bidding = viewOf(table);
    screenshot("ddz-bidding.png");
    EXPECT_TRUE(table->visibleButton("Button_bujiao"));
    auto call = dealer.CallSnapshot(0);
    table->OnEventSceneMessage(call.data(), int(call.size()));
    EXPECT_EQ(viewOf(table), bidding);

    playHand(table, dealer, {}, [&] {
        const auto b = table->model().buttons();
        return !dealer.bidding() && dealer.hand(0).size() < 14 && (b == DDZ::Buttons::Follow || b == DDZ::Buttons::Lead);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dealer.over());
    const TableView playing = viewOf(table);
    ASSERT_TRUE(click(table->visibleButton("Button_tishi") ? table->visibleButton("Button_tishi") : table->handTouches()[0]));
    screenshot("ddz-turn.png");
    table->clearSelection();
    auto play = dealer.PlaySnapshot(0);
    table->OnEventSceneMessage(play.data(), int(play.size()));
    EXPECT_EQ(viewOf(table), playing);

    // Cards that make no play are refused at the table: nothing is sent and the selection drops.
    const auto& hand = table->model().hand();
    std::size_t other = 1;
    // Two cards of different faces, not both jokers (those make the rocket).
    auto makesPlay = [&](std::size_t k) { return (hand[k] & 0x0F) == (hand[0] & 0x0F) || (hand[0] >= 0x4E && hand[k] >= 0x4E); };
    while (other < hand.size() && makesPlay(other)) ++other;
    ASSERT_LT(other, hand.size());
    ASSERT_TRUE(click(table->handTouches()[0]));
    ASSERT_TRUE(click(table->handTouches()[other]));
    EXPECT_EQ(table->selectedCards().size(), 2u);
    engine::Node* playButton = table->visibleButton("Button_chupai") ? table->visibleButton("Button_chupai")
                                                                     : table->visibleButton("Button_chupai1");
    link.sent.clear();
    ASSERT_TRUE(click(playButton));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(table->selectedCards().empty());
    EXPECT_TRUE(table->visibleButton("Image_Tishi_2"));
    // The restored table plays on to the end of the hand.
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    seconds(DDZGameScence::kResultDelay + 0.2);
    EXPECT_TRUE(table->resultPanel()->isVisible());
}

// A room with the call-and-rob rule: the table offers the call, then the rob, each answer shows
// under its seat, a rob doubles the multiple, and the hand plays on to its result.
TEST_F(DoudizhuTable, ARoomThatCallsAndRobsTheLandlord)
{
    const uint32_t rule = standin::ddz::kCallRobRule;
    DDZGameScence* table = enter(rule);
    ASSERT_NE(table, nullptr);
    DDZDealer dealer(rule, 8);
    dealer.Start(2, 1);
    deliver(table, dealer);
    auto answer = [&](uint16_t chair, std::vector<uint8_t> bytes) {
        ASSERT_TRUE(dealer.OnClient(chair, 1, bytes.data(), bytes.size()));
        deliver(table, dealer);
    };
    auto sendOwn = [&] {
        for (const auto& s : link.sent)
            if (s.main == GameBase::kMainGame) {
                ASSERT_TRUE(dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size()));
            }
        link.sent.clear();
        deliver(table, dealer);
    };
    // The answer's picture beside the seat (the only mark on show there).
    auto stateOf = [&](uint16_t chair) {
        std::string shown;
        for (const char* m : {"Image_bujiao", "Image_1fen", "Image_2fen", "Image_3fen", "Image_jiaodizhu", "Image_qiangdizhu", "Image_buqiang"})
            if (shownWithAncestors(SceneLookups::child(table->seatNode(table->model().viewOfChair(chair)), m))) shown += m;
        return shown;
    };
    EXPECT_FALSE(table->visibleButton("Button_jiaodizhu"));
    answer(2, {standin::ddz::kCalled});
    EXPECT_EQ(stateOf(2), "Image_jiaodizhu");
    // Chair 0 is asked to rob: no points, no call.
    ASSERT_TRUE(table->visibleButton("Button_qiangdizhu"));
    ASSERT_TRUE(table->visibleButton("Button_buqiangdizhu"));
    for (const char* b : {"Button_1Fen", "Button_jiaodizhu", "Button_bujiao"}) EXPECT_FALSE(table->visibleButton(b)) << b;
    screenshot("ddz-rob.png");
    ASSERT_TRUE(click(table->visibleButton("Button_qiangdizhu")));
    sendOwn();
    EXPECT_EQ(stateOf(0), "Image_qiangdizhu");
    EXPECT_EQ(textOf(table->tableRoot(), "Text_beishu"), "倍数: 2");
    answer(1, DDZ::EncodeRob(false, 1));
    EXPECT_EQ(stateOf(1), "Image_buqiang");
    // The caller's last word: it lets the rob stand.
    answer(2, DDZ::EncodeRob(false, 2));
    ASSERT_EQ(dealer.landlord(), 0);
    EXPECT_EQ(table->model().landlord(), 0);
    EXPECT_EQ(table->handCards().size(), 20u);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_beishu"), "倍数: 2");
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    seconds(DDZGameScence::kResultDelay + 0.2);
    EXPECT_TRUE(table->resultPanel()->isVisible());
    // The next hand asks chair 0 to call first; its own buttons play it through.
    ASSERT_TRUE(click(table->NextPressNode()));
    link.sent.clear();
    DDZDealer next(rule, 9);
    next.Start(0, 2);
    deliver(table, next);
    ASSERT_TRUE(table->visibleButton("Button_jiaodizhu"));
    ASSERT_TRUE(table->visibleButton("Button_bujiao"));
    EXPECT_FALSE(table->visibleButton("Button_1Fen"));
    playHand(table, next);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(presses["Button_jiaodizhu"], 0);
}

// The landlord's mark flies from the middle to its seat; a bomb, the rocket, a spring and an
// anti-spring each play their animation over the table, which takes itself away at its end.
TEST_F(DoudizhuTable, TheLandlordBombsAndSpringsAreAnimated)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    auto names = [&] {
        std::vector<std::string> out;
        for (engine::Node* n : table->animationLayer()->getChildren()) out.push_back(n->getName());
        return out;
    };
    std::vector<uint8_t> landlord(DDZ::kLandlordSize, 0);
    landlord[4] = 1, landlord[6] = 2, landlord[7] = 1, landlord[12] = 1;
    table->OnEventGameMessage(DDZ::SUB_S_GAME_START, landlord.data(), int(landlord.size()));
    ASSERT_EQ(names(), std::vector<std::string>{"GameDDZ/ActionAnimate/Node_dizhu.csb"});
    engine::Node* mark = table->animationLayer()->getChildren().front();
    seconds(1.05);
    const engine::Vec2 head = TestGameScene::screenPointOf(SceneLookups::child(table->seatNode(2), "Head"));
    EXPECT_NEAR(mark->getPositionX(), head.x, 1.0f);
    EXPECT_NEAR(mark->getPositionY(), head.y, 1.0f);
    screenshot("ddz-landlord.png");
    seconds(MyGameUI::kMaxAnimationSeconds);
    EXPECT_TRUE(names().empty());

    struct Case {
        const char* name;
        uint16_t sub;
        std::function<std::vector<uint8_t>()> record;
        std::vector<std::string> files;
    };
    auto play = [](uint8_t type, std::vector<uint8_t> cards) {
        std::vector<uint8_t> r(DDZ::kPlaySize, 0);
        r[0] = uint8_t(cards.size()), r[1] = 2, r[3] = 1;
        std::copy(cards.begin(), cards.end(), r.begin() + 5);
        std::copy(cards.begin(), cards.end(), r.begin() + 25);
        r[45] = type, r[46] = 2, r[50] = 1;
        return r;
    };
    auto end = [](uint8_t spring) {
        std::vector<uint8_t> r(DDZ::kEndSize, 0);
        r[95] = spring, r[96] = 4, r[100] = 1;
        return r;
    };
    const std::string doubled = "GameTest/ActionAnimate/jiabei.csb";
    const Case cases[] = {
        {"bomb", DDZ::SUB_S_OUT_CARD, [&] { return play(TestGame::CT_BOMB_CARD, {0x05, 0x15, 0x25, 0x35}); },
         {"GameTest/ActionAnimate/Node_bomb.csb", doubled}},
        {"wild bomb", DDZ::SUB_S_OUT_CARD, [&] { return play(TestGame::CT_BOMB_LAIZI, {0x05, 0x15, 0x25, 0x35}); },
         {"GameTest/ActionAnimate/Node_bomb.csb", doubled}},
        {"rocket", DDZ::SUB_S_OUT_CARD, [&] { return play(TestGame::CT_MISSILE_CARD, {0x4E, 0x4F}); },
         {"GameTest/ActionAnimate/Node_KingBomb_ddz.csb", doubled}},
        {"straight", DDZ::SUB_S_OUT_CARD, [&] { return play(TestGame::CT_SINGLE_LINE, {0x03, 0x14, 0x25, 0x36, 0x07}); },
         {"GameTest/ActionAnimate/Node_Shunzi.csb"}},
        {"pair straight", DDZ::SUB_S_OUT_CARD,
         [&] { return play(TestGame::CT_DOUBLE_LINE, {0x03, 0x13, 0x04, 0x14, 0x05, 0x15}); },
         {"GameTest/ActionAnimate/Node_liandui.csb"}},
        {"plane", DDZ::SUB_S_OUT_CARD, [&] { return play(TestGame::CT_THREE_LINE, {0x03, 0x13, 0x23, 0x04, 0x14, 0x24}); },
         {"GameTest/ActionAnimate/Node_Feiji.csb"}},
        {"plane with wings", DDZ::SUB_S_OUT_CARD,
         [&] { return play(TestGame::CT_THREE_TAKE_ONE, {0x03, 0x13, 0x23, 0x04, 0x14, 0x24, 0x08, 0x09}); },
         {"GameTest/ActionAnimate/Node_Feiji.csb"}},
        {"three with two", DDZ::SUB_S_OUT_CARD,
         [&] { return play(TestGame::CT_THREE_TAKE_TWO, {0x03, 0x13, 0x23, 0x08, 0x18}); }, {}},
        {"four with two", DDZ::SUB_S_OUT_CARD,
         [&] { return play(TestGame::CT_FOUR_TAKE_ONE, {0x03, 0x13, 0x23, 0x33, 0x08, 0x09}); }, {}},
        {"spring", DDZ::SUB_S_GAME_END, [&] { return end(1); }, {"GameTest/ActionAnimate/Node_chuntian.csb"}},
        {"anti-spring", DDZ::SUB_S_GAME_END, [&] { return end(2); }, {"GameTest/ActionAnimate/Node_fanchuntian.csb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = c.record();
        table->OnEventGameMessage(c.sub, r.data(), int(r.size()));
        ASSERT_EQ(names(), c.files);
        seconds(MyGameUI::kMaxAnimationSeconds);
        EXPECT_TRUE(names().empty());
    }
    // A plain single plays none, nor does a hand end without a spring.
    auto single = play(TestGame::CT_SINGLE, {0x03});
    table->OnEventGameMessage(DDZ::SUB_S_OUT_CARD, single.data(), int(single.size()));
    auto plain = end(0);
    table->OnEventGameMessage(DDZ::SUB_S_GAME_END, plain.data(), int(plain.size()));
    EXPECT_TRUE(names().empty());
}

// Talk: the chat button opens the panel; another player's text, one of the table's phrases or one of
// the chat's emoji shows at his seat for a while, anything naming another file shows nothing. A tap on
// a seat's head opens that player's card. A room that forbids interaction offers no chat.
// The room's bomb cap stands beside the bombs played in this hand.
TEST_F(DoudizhuTable, TheBombTextCountsTheHandsBombsAgainstTheCap)
{
    struct Case {
        uint32_t rule;
        const char* before;
        const char* after;
    };
    const Case cases[] = {{0x20, "炸弹: 0/3", "炸弹: 2/3"}, {0x40, "炸弹: 0/4", "炸弹: 2/4"},
                          {0x80, "炸弹: 0/5", "炸弹: 2/5"}, {0, "炸弹: 0", "炸弹: 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        DDZGameScence* table = enter(c.rule);
        ASSERT_NE(table, nullptr);
        engine::Node* info = SceneLookups::child(table->tableRoot(), "Panel_Roominfo");
        EXPECT_EQ(textOf(info, "Text_BombNum"), c.before);
        DDZDealer dealer(c.rule, 31);
        dealer.Start(0, 1);
        deliver(table, dealer);
        std::vector<uint8_t> r(DDZ::kPlaySize, 0);
        r[0] = 4, r[1] = 2, r[3] = 1;
        for (int k = 0; k < 4; ++k) r[5 + k] = r[25 + k] = uint8_t(0x05 + 0x10 * k);
        r[45] = TestGame::CT_BOMB_CARD, r[46] = 4, r[50] = 2;
        table->OnEventGameMessage(DDZ::SUB_S_OUT_CARD, r.data(), int(r.size()));
        EXPECT_EQ(textOf(info, "Text_BombNum"), c.after);
    }
}

TEST_F(DoudizhuTable, TalkShowsAtTheSeatAndAHeadOpensThePlayersCard)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    SeatedUser me(2001, 0, "me"), right(2002, 1, "right");
    link.users = {&me, &right};
    table->OnEventUserEnter(&me, false);
    table->OnEventUserEnter(&right, false);
    ASSERT_NE(table->getSelfGamePlayer(), nullptr);
    table->Refresh();
    ASSERT_TRUE(click(table->visibleButton("Button_biaoqing")));
    ASSERT_NE(table->chatPanel(), nullptr);
    EXPECT_TRUE(table->chatPanel()->isVisible());
    table->chatPanel()->setVisible(false);
    // Chair 1 sits at view 2 from chair 0.
    engine::Node* seat = table->seatNode(table->model().viewOfChair(1));
    auto talk = [&](uint8_t type, const std::string& text) {
        auto bytes = records::EncodeTableTalk(records::MakeTableTalk(type, 1, text));
        table->RevTalk(bytes.data(), int(bytes.size()));
    };
    auto bubble = [&] { return shownWithAncestors(SceneLookups::child(seat, "TalkBg")) ? textOf(seat, "TalkTxt") : "(none)"; };
    const std::size_t rows0 = table->chatPanel()->recordList()->getItemCount();
    talk(CMD_GR_C_TableTalk::kText, "hello");
    EXPECT_EQ(bubble(), "hello");
    screenshot("ddz-talk.png");
    seconds(TestGameScene::kTalkSeconds + 0.5);
    EXPECT_EQ(bubble(), "(none)");
    const std::string phrase = table->chatPanel()->phraseText(2);
    talk(CMD_GR_C_TableTalk::kPhrase, table->chatPanel()->phraseSound(1, 2) + ":" + phrase);
    EXPECT_EQ(bubble(), phrase);
    seconds(TestGameScene::kTalkSeconds + 0.5);
    talk(CMD_GR_C_TableTalk::kPhrase, "../../private/key.mp3:hello");
    EXPECT_EQ(bubble(), "(none)");
    engine::Node* face = SceneLookups::child(seat, "BiaoQingPic");
    talk(CMD_GR_C_TableTalk::kEmoji, ChatTools::emojiFile(5));
    EXPECT_TRUE(shownWithAncestors(face));
    seconds(TestGameScene::kTalkSeconds + 0.5);
    EXPECT_FALSE(face->isVisible());
    talk(CMD_GR_C_TableTalk::kEmoji, "GameDDZ/NewImage/gamebg.png");
    EXPECT_FALSE(face->isVisible());
    EXPECT_GT(table->chatPanel()->recordList()->getItemCount(), rows0);

    // The phone's battery shows in the corner and follows it every minute.
    engine::Node* battery = SceneLookups::child(table->tableRoot(), "Panel_Battery");
    phone.batteryLevel = 57;
    table->refreshBattery();
    EXPECT_EQ(textOf(battery, "Text_battery"), "电量 57%");
    EXPECT_EQ(textOf(battery, "Text_clock").size(), 5u);
    phone.batteryLevel = 130;
    seconds(TestGameScene::kBatterySeconds + 1);
    EXPECT_EQ(textOf(battery, "Text_battery"), "电量 100%");

    // The location panel: three places, the pairs of them; a seat without a valid place says so.
    ASSERT_TRUE(click(table->visibleButton("Button_GPS")));
    engine::Node* gps = table->gpsPanel();
    ASSERT_TRUE(shownWithAncestors(gps));
    for (const char* pair : {"Text_0_1", "Text_0_2", "Text_1_2"}) EXPECT_TRUE(SceneLookups::descendant(gps, pair)->isVisible()) << pair;
    for (const char* pair : {"Text_0_3", "Text_1_3", "Text_2_3", "CheckBox_3"})
        EXPECT_FALSE(SceneLookups::descendant(gps, pair)->isVisible()) << pair;
    EXPECT_EQ(textOf(gps, "Text_0"), "未开启定位");
    EXPECT_EQ(textOf(gps, "Text_0_1"), "暂无玩家");
    EXPECT_EQ(QX::DistanceText(1500), "相距1.5公里");
    EXPECT_EQ(QX::DistanceText(150), "相距150米");
    screenshot("ddz-location.png");
    ASSERT_TRUE(click(SceneLookups::descendant(gps, "Button_close")));
    EXPECT_FALSE(gps->isVisible());

    // The head opens the player's card.
    engine::Node* head = SceneLookups::descendant(seat, "HeadImagic");
    ASSERT_TRUE(click(head));
    ASSERT_TRUE(QX::PopPlayerCard::hasInstance());
    EXPECT_EQ(QX::PopPlayerCard::Instance()->shownUserId(), 2002u);
    EXPECT_TRUE(shownWithAncestors(QX::PopPlayerCard::Instance()->card()));
    seconds(QX::PopPlayerCard::kPopIn + 0.1);
    screenshot("ddz-player-card.png");
    QX::PopPlayerCard::Instance()->removePlayerInfoCab();

    // No interaction: no chat button, and talk shows nowhere.
    CMD_GF_Private_Room_Info info;
    info.bGameRuleIdex = 0x800000;
    info.dwPlayTotal = 4;
    table->OnSocketSubPrivateRoomInfo(&info);
    EXPECT_FALSE(table->visibleButton("Button_biaoqing"));
    talk(CMD_GR_C_TableTalk::kText, "quiet");
    EXPECT_EQ(bubble(), "(none)");
    for (GamePlayer* p : std::vector<GamePlayer*>(table->players())) table->removeGamePlayerToList(p);
    QX::PopPlayerCard::releaseKept();
}

// The dealt hand lies as it came, closes up into a pile, is put in order and opens out again; a tap
// on the row meanwhile raises nothing but settles it, as do a hint and the bottom cards arriving.
TEST_F(DoudizhuTable, TheDealtHandClosesUpIsSortedAndOpensOut)
{
    std::vector<uint8_t> deal(DDZ::kDealSize, 0);
    const std::vector<uint8_t> mine = {0x09, 0x4F, 0x18, 0x07, 0x23, 0x05, 0x03, 0x13, 0x0B, 0x1B, 0x2B, 0x0C, 0x1C, 0x0D, 0x01, 0x11, 0x08};
    std::copy(mine.begin(), mine.end(), deal.begin() + 5);
    deal[3] = 1;  // chair 1 bids first
    deal[65] = 0x02, deal[66] = 0x12, deal[67] = 0x4E;
    enum class Then { Wait, Hint, Bottom, Tap };
    for (Then then : {Then::Wait, Then::Hint, Then::Bottom, Then::Tap}) {
        SCOPED_TRACE(int(then));
        DDZGameScence* table = enter(0);
        ASSERT_NE(table, nullptr);
        table->OnEventGameMessage(DDZ::SUB_S_SEND_CARD, deal.data(), int(deal.size()));
        const std::vector<uint8_t> sorted = table->model().hand();
        ASSERT_NE(sorted, mine);
        ASSERT_TRUE(table->dealing());
        EXPECT_EQ(table->handRowCards(), mine);
        const float full = table->handSpacing();
        EXPECT_GT(full, 30.0f);
        if (then == Then::Tap) {
            // The tap raises nothing; the row is in order by the next frame.
            ASSERT_TRUE(click(table->handTouches()[3]));
            EXPECT_TRUE(table->selectedCards().empty());
            seconds(0.1);
            EXPECT_FALSE(table->dealing());
            EXPECT_EQ(table->handRowCards(), sorted);
            EXPECT_FLOAT_EQ(table->handSpacing(), full);
            continue;
        }
        if (then == Then::Hint) {
            seconds(1.5);
            table->selectCards({0x0D});
            EXPECT_FALSE(table->dealing());
            EXPECT_EQ(table->handRowCards(), sorted);
            EXPECT_EQ(table->selectedCards(), std::vector<uint8_t>{0x0D});
            EXPECT_FLOAT_EQ(table->handSpacing(), full);
            continue;
        }
        if (then == Then::Bottom) {
            seconds(1.5);
            std::vector<uint8_t> landlord(DDZ::kLandlordSize, 0);
            landlord[6] = 1;
            landlord[9] = 0x02, landlord[10] = 0x12, landlord[11] = 0x4E, landlord[12] = 1;
            table->OnEventGameMessage(DDZ::SUB_S_GAME_START, landlord.data(), int(landlord.size()));
            EXPECT_FALSE(table->dealing());
            EXPECT_EQ(table->handRowCards(), table->model().hand());
            EXPECT_EQ(table->handRowCards().size(), 20u);
            continue;
        }
        // Still the dealt order, closing, after a second and a half; in order and opening later.
        seconds(1.5);
        EXPECT_EQ(table->handRowCards(), mine);
        EXPECT_LT(table->handSpacing(), full);
        EXPECT_GT(table->handSpacing(), 0.0f);
        seconds(TestGameScene::kDealDelay + full / TestGameScene::kDealSpeed - 1.0);
        EXPECT_EQ(table->handRowCards(), sorted);
        EXPECT_TRUE(table->dealing());
        EXPECT_LT(table->handSpacing(), full / 2);
        screenshot("ddz-deal.png");
        settleDeal(table);
        EXPECT_EQ(table->handRowCards(), sorted);
        EXPECT_FLOAT_EQ(table->handSpacing(), full);
        ASSERT_TRUE(click(table->handTouches()[3]));
        EXPECT_EQ(table->selectedCards(), std::vector<uint8_t>{sorted[3]});
    }
}

// A finger drawn across the hand toggles every card it passed; over five or more cards that make no
// play, only the longest straight among them stays up.
TEST_F(DoudizhuTable, ASwipeSelectsAndFindsTheStraight)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    std::vector<uint8_t> deal(DDZ::kDealSize, 0);
    const uint8_t mine[17] = {0x09, 0x08, 0x18, 0x07, 0x06, 0x05, 0x03, 0x13, 0x0B, 0x1B, 0x2B, 0x0C, 0x1C, 0x0D, 0x01, 0x11, 0x4F};
    std::copy(std::begin(mine), std::end(mine), deal.begin() + 5);
    deal[65] = 0x02, deal[66] = 0x12, deal[67] = 0x4E;
    table->OnEventGameMessage(DDZ::SUB_S_SEND_CARD, deal.data(), int(deal.size()));
    settleDeal(table);
    const auto& hand = table->model().hand();
    ASSERT_EQ(hand.size(), 17u);
    auto at = [&](uint8_t card) {
        const std::size_t i = std::size_t(std::find(hand.begin(), hand.end(), card) - hand.begin());
        engine::Node* t = table->handTouches()[i];
        const auto size = t->getContentSize();
        return t->convertToWorldSpace({size.width / 2, size.height / 2});
    };
    auto swipe = [&](uint8_t from, uint8_t to) {
        auto& in = input();
        const auto a = at(from), b = at(to);
        in.injectTouchBegan(0, a);
        for (int k = 1; k <= 4; ++k) in.injectTouchMoved(0, a + (b - a) * (float(k) / 4));
        in.injectTouchEnded(0, b);
    };
    // Three cards: just those.
    swipe(0x0D, 0x0C);
    EXPECT_EQ(table->selectedCards().size(), 3u);
    table->clearSelection();
    // Nine down to five, with the second eight: no play, so the straight 9-8-7-6-5.
    swipe(0x09, 0x05);
    auto sel = table->selectedCards();
    std::sort(sel.begin(), sel.end());
    ASSERT_EQ(sel.size(), 5u);
    for (uint8_t v = 5; v <= 9; ++v)
        EXPECT_EQ(std::count_if(sel.begin(), sel.end(), [&](uint8_t c) { return (c & 0x0F) == v; }), 1) << int(v);
    screenshot("ddz-swipe.png");
}

// The base score shows the highest bid: a later "no bid" does not bring it back to one.
TEST_F(DoudizhuTable, TheBaseScoreIsTheHighestBid)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    DDZDealer dealer(0, 3);
    dealer.Start(1, 1);
    deliver(table, dealer);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_difen"), "底分: 1");
    const uint8_t two = 2, none = 255;
    ASSERT_TRUE(dealer.OnClient(1, 1, &two, 1));
    deliver(table, dealer);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_difen"), "底分: 2");
    ASSERT_TRUE(dealer.OnClient(2, 1, &none, 1));
    deliver(table, dealer);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_difen"), "底分: 2");
}

// The hand result gives each row the base score (the winning bid) and the multiple, a winner's row
// in yellow and the others in white, and stamps a spring or an anti-spring.
TEST_F(DoudizhuTable, TheHandResultShowsTheBaseTheMultipleAndTheSpring)
{
    struct Case {
        uint8_t spring;
        int32_t multiple;
        const char* stamp;
    };
    const Case cases[] = {{0, 2, ""}, {1, 4, "Image_chuntian"}, {2, 8, "Image_fanchuntian"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.spring));
        DDZGameScence* table = enter(0);
        ASSERT_NE(table, nullptr);
        // Chair 2 is the landlord on a bid of 2, and wins: 2 x the multiple from each farmer; chair 1
        // ends on nothing.
        std::vector<uint8_t> landlord(DDZ::kLandlordSize, 0);
        landlord[4] = 2, landlord[6] = 2, landlord[7] = 2, landlord[12] = 1;
        table->OnEventGameMessage(DDZ::SUB_S_GAME_START, landlord.data(), int(landlord.size()));
        std::vector<uint8_t> end(DDZ::kEndSize, 0);
        const int64_t win = 2 * c.multiple;
        const int64_t scores[3] = {-win, 0, 2 * win};
        for (int k = 0; k < 3; ++k) std::memcpy(&end[8 + 8 * k], &scores[k], 8);
        end[35] = 0x05, end[36] = 0x15;
        end[95] = c.spring;
        std::memcpy(&end[96], &c.multiple, 4);
        end[100] = 1;
        table->OnEventGameMessage(DDZ::SUB_S_GAME_END, end.data(), int(end.size()));
        seconds(DDZGameScence::kResultDelay + 0.2);
        ASSERT_TRUE(table->resultPanel() && table->resultPanel()->isVisible());
        for (int v = 0; v < 3; ++v) {
            engine::Node* row = SceneLookups::descendant(table->resultPanel(), "Player" + std::to_string(v));
            const uint16_t chair = table->chairOfView(v);
            EXPECT_EQ(textOf(row, "Text_difen"), "2");
            EXPECT_EQ(textOf(row, "Text_beishu"), "x" + std::to_string(c.multiple));
            const auto colour = SceneLookups::child<engine::ui::Text>(row, "Text_fen")->getTextColor();
            EXPECT_EQ(colour, scores[chair] > 0 ? DDZGameScence::kWinColour : DDZGameScence::kRowColour) << chair;
        }
        for (const char* stamp : {"Image_chuntian", "Image_fanchuntian"})
            EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(table->resultPanel(), stamp)), std::string(stamp) == c.stamp) << stamp;
        if (c.spring == 1) screenshot("ddz-spring-result.png");
    }
}

// The landlord's mark sways at its seat while the hand is played and stands still once it goes.
TEST_F(DoudizhuTable, TheLandlordsMarkSwaysAtItsSeat)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    DDZDealer dealer(0, 5);
    dealer.Start(0, 1);
    deliver(table, dealer);
    std::vector<uint8_t> landlord(DDZ::kLandlordSize, 0);
    landlord[4] = 1, landlord[6] = 1, landlord[7] = 1, landlord[12] = 1;
    table->OnEventGameMessage(DDZ::SUB_S_GAME_START, landlord.data(), int(landlord.size()));
    auto mark = [&](int view) { return SceneLookups::child(SceneLookups::child(table->seatNode(view), "Head"), "Dizhu"); };
    // Chair 1 sits at view 2.
    float least = 0, most = 0;
    for (int k = 0; k < 40; ++k) {
        seconds(0.05, 0.05);
        least = std::min(least, mark(2)->getRotation());
        most = std::max(most, mark(2)->getRotation());
        EXPECT_EQ(mark(1)->getRotation(), 0.0f);
    }
    EXPECT_LT(least, -5.0f);
    EXPECT_GT(most, 5.0f);
    // A new deal takes the mark away, upright.
    DDZDealer next(0, 6);
    next.Start(0, 2);
    deliver(table, next);
    EXPECT_FALSE(shownWithAncestors(mark(2)));
    EXPECT_EQ(mark(2)->getRotation(), 0.0f);
    seconds(0.5);
    EXPECT_EQ(mark(2)->getRotation(), 0.0f);
}

// Each answer in the bidding shows its picture beside the bidder's seat for a second, alone there;
// a bid the table has no picture for shows none.
TEST_F(DoudizhuTable, ABidShowsItsPictureAtTheSeatForASecond)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    const char* const marks[] = {"Image_bujiao", "Image_1fen", "Image_2fen", "Image_3fen", "Image_jiaodizhu", "Image_qiangdizhu", "Image_buqiang"};
    auto shownAt = [&](int view) {
        std::string shown;
        for (const char* m : marks)
            if (shownWithAncestors(SceneLookups::child(table->seatNode(view), m))) shown += m;
        return shown;
    };
    struct Case {
        uint8_t bid;
        const char* mark;
    };
    const Case cases[] = {{1, "Image_1fen"}, {2, "Image_2fen"}, {3, "Image_3fen"}, {255, "Image_bujiao"}, {7, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.bid));
        DDZDealer dealer(0, 3);
        dealer.Start(1, 1);
        deliver(table, dealer);
        for (int v = 0; v < 3; ++v) EXPECT_EQ(shownAt(v), "");
        // Chair 1 answers; it sits at view 2 from chair 0.
        const uint8_t bid[DDZ::kBidSize] = {1, 0, 2, 0, c.bid, c.bid == 255 ? uint8_t(0) : c.bid};
        table->OnEventGameMessage(DDZ::SUB_S_LAND_SCORE, const_cast<uint8_t*>(bid), int(sizeof bid));
        EXPECT_EQ(shownAt(2), c.mark);
        EXPECT_EQ(shownAt(0) + shownAt(1), "");
        if (c.bid == 2) screenshot("ddz-bid-mark.png");
        seconds(DDZGameScence::kBidMarkSeconds - 0.2);
        EXPECT_EQ(shownAt(2), c.mark);
        seconds(0.4);
        EXPECT_EQ(shownAt(2), "");
    }
    EXPECT_EQ(DDZGameScence::bidMarkName(255, true), std::string("Image_bujiao"));
    // The bidder's first play takes its mark away before the second is out: its cards lie there.
    const uint8_t three[DDZ::kBidSize] = {1, 0, 2, 0, 3, 3};
    table->OnEventGameMessage(DDZ::SUB_S_LAND_SCORE, const_cast<uint8_t*>(three), int(sizeof three));
    std::vector<uint8_t> landlord(DDZ::kLandlordSize, 0);
    landlord[4] = 1, landlord[6] = 3, landlord[7] = 1, landlord[12] = 1;
    table->OnEventGameMessage(DDZ::SUB_S_GAME_START, landlord.data(), int(landlord.size()));
    EXPECT_EQ(shownAt(2), "Image_3fen");
    std::vector<uint8_t> play(DDZ::kPlaySize, 0);
    play[0] = 1, play[1] = 2, play[3] = 1, play[5] = play[25] = 0x03, play[45] = TestGame::CT_SINGLE, play[46] = 1;
    table->OnEventGameMessage(DDZ::SUB_S_OUT_CARD, play.data(), int(play.size()));
    EXPECT_EQ(shownAt(2), "");
}

// The turn clock runs at the seat of the chair to act and goes when the hand ends.
TEST_F(DoudizhuTable, TheTurnClockFollowsTheChairToAct)
{
    DDZGameScence* table = enter(0);
    ASSERT_NE(table, nullptr);
    DDZDealer dealer(0, 5);
    dealer.Start(1, 1);
    deliver(table, dealer);
    const int view = table->model().viewOfChair(1);
    EXPECT_EQ(table->clockView(), view);
    engine::Node* clock = SceneLookups::child(table->seatNode(view), "Clock");
    ASSERT_TRUE(shownWithAncestors(clock));
    EXPECT_EQ(textOf(clock, "Text_time"), "30");
    seconds(3);
    EXPECT_EQ(textOf(clock, "Text_time"), "27");
    for (int v = 0; v < 3; ++v) {
        if (v != view) {
            EXPECT_FALSE(shownWithAncestors(SceneLookups::child(table->seatNode(v), "Clock")));
        }
    }
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(table->clockView(), -1);
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(shownWithAncestors(SceneLookups::child(table->seatNode(v), "Clock")));
}

// The choose panel offers each reading as a row; a row's tap answers with its index, a tap beside
// the rows closes the panel and gives the hand row its touches back.
TEST_F(DoudizhuTable, TheChoosePanelOffersEachReading)
{
    DDZGameScence* table = enter(0x08);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->creatOutCardChoosePanel({}, false, {}));
    EXPECT_FALSE(table->creatOutCardChoosePanel({{0x03, 0x13}}, false, {}));
    int picked = -1;
    ASSERT_TRUE(table->creatOutCardChoosePanel({{0x53, 0x53, 0x03}, {0x54, 0x54, 0x04}, {0x55, 0x55, 0x05}}, false,
                                               [&](std::size_t i) { picked = int(i); }));
    ASSERT_TRUE(table->choosePanelShown());
    ASSERT_NE(table->chooseRow(2), nullptr);
    EXPECT_EQ(table->chooseRow(3), nullptr);
    EXPECT_EQ(table->NextPressNode(), table->chooseRow(0));
    screenshot("ddz-choose.png");
    ASSERT_TRUE(click(table->chooseRow(1)));
    EXPECT_EQ(picked, 1);
    EXPECT_FALSE(table->choosePanelShown());
    ASSERT_TRUE(table->creatOutCardChoosePanel({{0x53}, {0x54}}, false, [&](std::size_t i) { picked = int(i); }));
    picked = -1;
    input().click(engine::Vec2(30, 30));
    EXPECT_FALSE(table->choosePanelShown());
    EXPECT_EQ(picked, -1);
}

// The counter shows, for each value, the cards the local player has not seen: what the other two
// still hold; a reconnect brings back the same counts.
TEST_F(DoudizhuTable, TheCardCounterCountsWhatTheOthersStillHold)
{
    const uint32_t rule = 0x100000 | 0x08;
    DDZGameScence* table = enter(rule);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.bGameRuleIdex = rule;
    info.dwPlayTotal = 4;
    table->OnSocketSubPrivateRoomInfo(&info);
    ASSERT_NE(table->jipaiqi(), nullptr);
    DDZDealer dealer(rule, 21);
    dealer.Start(0, 1);
    auto expectCounts = [&] {
        int want[16] = {};
        for (uint16_t c = 1; c < 3; ++c)
            for (uint8_t card : dealer.hand(c)) ++want[card & 0x0F];
        for (int k = 1; k <= 15; ++k) EXPECT_EQ(table->jipaiqi()->counts().count(k), want[k]) << "value " << k;
    };
    playHand(table, dealer, {}, [&] { return !dealer.bidding() && dealer.hand(0).size() < 15; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dealer.over());
    EXPECT_TRUE(shownWithAncestors(table->jipaiqi()->row()));
    expectCounts();
    screenshot("ddz-counter.png");
    auto play = dealer.PlaySnapshot(0);
    table->OnEventSceneMessage(play.data(), int(play.size()));
    expectCounts();
    // Its button slides the counts away and back.
    engine::Node* button = SceneLookups::descendant(table->jipaiqi(), "Button_jipaiqi");
    ASSERT_TRUE(click(button));
    EXPECT_FALSE(shownWithAncestors(table->jipaiqi()->row()));
    ASSERT_TRUE(click(button));
    EXPECT_TRUE(shownWithAncestors(table->jipaiqi()->row()));
}

TEST_F(DoudizhuTable, AReplayPlaysTheDealersHandToItsEndFromTheViewersSeat)
{
    DDZDealer dealer(0x08, 12);
    dealer.Start(1, 1);
    dealer.Take();
    for (int i = 0; i < 2000 && !dealer.over(); ++i) {
        auto m = dealer.RobotMove(dealer.waiting());
        ASSERT_TRUE(m);
        ASSERT_TRUE(dealer.OnClient(dealer.waiting(), m->first, m->second.data(), m->second.size()));
    }
    const auto bytes = dealer.ReplayBytes({{7, "a"}, {8, "b"}, {9, "c"}});
    datastream s(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(QX::QXGameManager::Instance()->StartDDZRecord(s));
    auto* table = dynamic_cast<DDZGameScence*>(QX::GameRegistry::instance().existing(211));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->replay(), nullptr);
    engine::Node* bar = table->recordBar();
    ASSERT_TRUE(shownWithAncestors(bar));
    EXPECT_EQ(textOf(bar, "Text_Percentage"), "0%");
    const uint16_t landlord = dealer.landlord();
    const int landlordView = table->replay()->viewOfChair(landlord);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->seatNode(landlordView), "Dizhu")));
    EXPECT_EQ(table->NextPressNode(), nullptr);
    // The hand row only shows in a replay.
    ASSERT_FALSE(table->handTouches().empty());
    input().clickNode(table->handTouches()[0]);
    EXPECT_TRUE(table->selectedCards().empty());
    seconds(DDZGameScence::kRecordStep + 0.1);
    EXPECT_EQ(table->replay()->record().stepIndex, 1);
    screenshot("ddz-replay.png");
    engine::Node* play = SceneLookups::descendant(bar, "Button_play");
    ASSERT_TRUE(click(play));
    seconds(5);
    EXPECT_EQ(table->replay()->record().stepIndex, 1);
    ASSERT_TRUE(click(play));
    ASSERT_TRUE(click(SceneLookups::descendant(bar, "Button_backward")));
    EXPECT_FLOAT_EQ(table->recordStep(), DDZGameScence::kRecordStep + DDZGameScence::kStepChange);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(click(SceneLookups::descendant(bar, "Button_forward")));
    EXPECT_FLOAT_EQ(table->recordStep(), DDZGameScence::kFastestStep);
    seconds(0.6 * double(table->replay()->record().steps.size()) + 3);
    EXPECT_TRUE(table->replay()->ended());
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(bar, "Button_Replay")));
    EXPECT_EQ(textOf(bar, "Text_Percentage"), "100%");
    for (uint16_t c = 0; c < 3; ++c) EXPECT_EQ(table->replay()->hand(c).size(), dealer.hand(c).size());
    screenshot("ddz-replay-end.png");
    ASSERT_TRUE(click(SceneLookups::descendant(bar, "Button_Replay")));
    EXPECT_EQ(table->replay()->record().stepIndex, 0);
    EXPECT_EQ(table->replay()->hand(landlord).size(), 20u);
    ASSERT_TRUE(click(SceneLookups::descendant(bar, "Button_exit")));
    EXPECT_EQ(table->replay(), nullptr);
    EXPECT_FALSE(shownWithAncestors(bar));
    // A record of four players does not start.
    datastream four;
    four.push(int32_t(4));
    EXPECT_FALSE(QX::QXGameManager::Instance()->StartDDZRecord(four));
}

}  // namespace
}  // namespace qxtest
