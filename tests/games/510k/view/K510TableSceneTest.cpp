// The 510K family's tables booted in the client: a room of each kind is entered through the game
// manager, the stand-in dealer's records reach the scene as the connection delivers them, and whole
// hands are played with the table's own buttons and hand cards, clicked through the engine's touch
// dispatch. The view is checked by its named nodes; any scene lookup miss or missing picture fails.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/popup/PopPlayerCard.h"
#include "kit/records/CMD_Frame.h"
#include "kit/sound/SoundFun.h"
#include "framework/game/GameScreens.h"
#include "hall/QXHelpScence.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/510k/view/K510GameScence.h"
#include "games/510k/view/K510Jipaiqi.h"
#include "games/tables/GameTables.h"
#include "kit/records/datastream.h"
#include "kit/server/GV.h"
#include "servers/game/510k/K510Dealer.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/TableSceneFixture.h"
#include "tests/support/TableTestKit.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using K510::Cards;
using K510::K510GameScence;
using standin::k510::K510Dealer;

class K510Table : public TableSceneFixture<K510GameScence> {
protected:
    K510GameScence* enter(uint16_t kind, uint32_t rule, uint32_t rounds = 4)
    {
        const K510::Variant* v = K510::VariantOfKind(kind);
        GV::init(kind, uint16_t(v->seats), 0, "510K");
        QX::GameScreens::get().HideAll();
        auto* table = dynamic_cast<K510GameScence*>(QX::QXGameManager::Instance()->EnterGame(kind, false));
        if (!table) return nullptr;
        table->LoadEmergencyAnnouncement();
        table->SetLocalChair(0);
        CMD_GF_Private_Room_Info info;
        info.bGameRuleIdex = rule;
        info.dwRoomNum = 654321;
        info.dwPlayCout = 0;
        info.dwPlayTotal = rounds;
        info.kTotalScore.assign(std::size_t(v->seats), 0.0);
        table->OnSocketSubPrivateRoomInfo(&info);
        return table;
    }

    void deliver(K510GameScence* table, K510Dealer& dealer)
    {
        for (const auto& o : dealer.Take())
            if (o.chair == standin::k510::kAllChairs || o.chair == 0)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
    }

    bool click(engine::Node* n) { return n && shownWithAncestors(n) && input().clickNode(n); }

    bool localOwes(const K510Dealer& d) const
    {
        const auto w = d.Waiting();
        return std::find(w.begin(), w.end(), uint16_t(0)) != w.end();
    }

    // One hand: chair 0 clicks what the table offers, the robots answer for the others.
    // until: stop (the hand still on) at the first turn of the local player where it holds.
    void playHand(K510GameScence* table, K510Dealer& dealer, const std::string& midShot = {},
                  const std::function<bool()>& until = {})
    {
        deliver(table, dealer);
        int refused = 0;
        bool shot = midShot.empty();
        for (int i = 0; i < 6000 && !dealer.over(); ++i) {
            if (until && localOwes(dealer) && until()) return;
            if (localOwes(dealer)) {
                engine::Node* press = table->NextPressNode();
                if (!press) {
                    // Nothing to press: the table passes by itself (one card against a bigger play).
                    seconds(1.2);
                } else {
                    const std::string name = press->getName();
                    ASSERT_TRUE(click(press)) << name;
                    ++presses[name];
                }
            } else {
                const auto w = dealer.Waiting();
                ASSERT_FALSE(w.empty());
                auto move = dealer.RobotMove(w.front());
                ASSERT_TRUE(move);
                ASSERT_TRUE(dealer.OnClient(w.front(), move->first, move->second.data(), move->second.size()));
            }
            for (const auto& s : link.sent)
                if (s.main == GameBase::kMainGame) refused += !dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size());
            link.sent.clear();
            deliver(table, dealer);
            checkSeats(table, dealer);
            if (HasFatalFailure()) return;
            if (!shot && dealer.hand(0).size() < 16 && dealer.hand(0).size() > 8) {
                shot = true;
                screenshot(midShot);
            }
        }
        ASSERT_TRUE(dealer.over());
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(dealer.refusedPlays(), 0);
    }

    // Each seat shows what the dealer holds: the own hand on the board, the others' counts.
    void checkSeats(K510GameScence* table, const K510Dealer& dealer)
    {
        if (dealer.over()) return;
        EXPECT_EQ(table->handBoard()->cards().size(), dealer.hand(0).size());
        for (int v = 1; v < table->variant().seats; ++v) {
            const uint16_t chair = table->chairOfView(v);
            engine::Node* seat = table->seatNode(v);
            if (!dealer.hand(chair).empty() && table->model().gameState() == K510::GameState::Play) {
                EXPECT_EQ(textOf(seat, "Text_cardCount"), std::to_string(dealer.hand(chair).size()));
            }
        }
    }

    void screenshot(const std::string& name)
    {
        const char* dir = std::getenv("QX_510K_SHOTS");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        runtime->draw();
        const auto png = runtime->canvas().image().encodePng();
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    std::map<std::string, int> presses;
};

struct KindCase {
    uint16_t kind;
    uint32_t rule;
    const char* shot;
};

class K510Kinds : public K510Table, public ::testing::WithParamInterface<KindCase> {};

TEST_P(K510Kinds, WholeHandsArePlayedWithTheTablesOwnButtons)
{
    const KindCase k = GetParam();
    K510GameScence* table = enter(k.kind, k.rule);
    ASSERT_NE(table, nullptr);
    const int seats = table->variant().seats;
    // The expression and talk buttons stand aside while a hand is on and go back for the next one.
    engine::Node* side[] = {SceneLookups::descendant(table->tableRoot(), "Button_biaoqing"),
                            SceneLookups::descendant(table->tableRoot(), "Button_talk")};
    ASSERT_TRUE(side[0] && side[1]);
    const engine::Vec2 homes[] = {side[0]->getPosition(), side[1]->getPosition()};
    const engine::Vec2 inPlay[] = {{1190, 333}, {1190, 220}};
    for (uint16_t hand = 1; hand <= 3; ++hand) {
        SCOPED_TRACE(hand);
        for (int b = 0; b < 2; ++b) EXPECT_EQ(side[b]->getPosition(), homes[b]) << b;
        K510Dealer dealer(k.kind, k.rule, 1000 + hand);
        dealer.Start(uint16_t(hand % seats));
        deliver(table, dealer);
        for (int b = 0; b < 2; ++b) {
            EXPECT_EQ(side[b]->getPosition(), inPlay[b]) << b;
            EXPECT_TRUE(shownWithAncestors(side[b])) << b;
        }
        playHand(table, dealer, hand == 1 ? std::string(k.shot) + "-mid-hand.png" : "");
        if (HasFatalFailure()) return;
        EXPECT_EQ(table->NextPressNode(), nullptr);
        seconds(K510GameScence::kResultDelay + 0.2);
        ASSERT_NE(table->resultPanel(), nullptr);
        ASSERT_TRUE(table->resultPanel()->isVisible());
        const auto& scores = dealer.scores();
        EXPECT_EQ(std::accumulate(scores.begin(), scores.begin() + seats, int64_t{0}), 0);
        // Every player has a row with its score.
        std::vector<std::string> shown, want;
        for (int r = 0; r < seats; ++r) {
            engine::Node* row = SceneLookups::descendant(table->resultPanel(), "Panel_User_" + std::to_string(r));
            ASSERT_TRUE(shownWithAncestors(row));
            shown.push_back(textOf(row, "Text_zongfeng"));
            want.push_back((scores[std::size_t(r)] > 0 ? "+" : "") + std::to_string(scores[std::size_t(r)]));
        }
        std::sort(shown.begin(), shown.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown, want);
        if (hand == 1) screenshot(std::string(k.shot) + "-hand-result.png");
        const int readies = link.readies;
        ASSERT_EQ(table->NextPressNode(), SceneLookups::descendant(table->resultPanel(), "Button_kaishi"));
        ASSERT_TRUE(click(table->NextPressNode()));
        EXPECT_EQ(link.readies, readies + 1);
        EXPECT_FALSE(table->resultPanel()->isVisible());
    }
    for (const char* name : {"Touch", "Button_chupai1", "Button_tishi", "Button_chupai", "Button_budu"})
        EXPECT_GT(presses[name], 0) << name;
    EXPECT_GT(presses["Button_yaobuqi"] + presses["Button_buchu"], 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, K510Kinds,
                         ::testing::Values(KindCase{217, 0, "510k"}, KindCase{217, 0x320, "510k-wild"},
                                           KindCase{251, 0, "dagong"}, KindCase{253, 0, "dagong3"}),
                         [](const auto& info) { return std::to_string(info.param.kind) + "_" + std::to_string(info.param.rule); });

// What a reconnect must bring back: the hand, the counts, the marks, the points, the friend card and the
// buttons on show.
struct TableView {
    std::vector<uint8_t> hand;
    std::vector<std::string> texts;
    std::vector<bool> marks;
    bool operator==(const TableView&) const = default;
};

TableView viewOf(K510GameScence* table)
{
    TableView v;
    v.hand = table->handBoard()->cards();
    std::sort(v.hand.begin(), v.hand.end());
    for (int s = 0; s < table->variant().seats; ++s) {
        engine::Node* seat = table->seatNode(s);
        for (const char* t : {"Text_cardCount", "Text_flourCount", "Text_defen"}) v.texts.push_back(textOf(seat, t));
        for (const char* m : {"Image_du", "Image_zhuangjia", "Image_friend", "Image_card", "Image_clock"})
            v.marks.push_back(shownWithAncestors(SceneLookups::child(seat, m)));
        // The play on the table (a snapshot has no earlier plays).
        if (table->chairOfView(s) == table->model().tableChair())
            v.texts.push_back(std::to_string(SceneLookups::child(seat, "Panel_CardList")->getChildren().size()));
    }
    v.texts.push_back(textOf(table->tableRoot(), "AtlasLabel_fen"));
    v.marks.push_back(table->visibleButton("Image_jiaopai") != nullptr);
    for (const char* b : {"Button_dupai", "Button_budu", "Button_buchu", "Button_tishi", "Button_chupai", "Button_yaobuqi",
                          "Button_chupai1"})
        v.marks.push_back(table->visibleButton(b) != nullptr);
    return v;
}

class K510Snapshots : public K510Table, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(K510Snapshots, ASnapshotRestoresTheSameTableInTheCallAndInThePlay)
{
    const uint16_t kind = GetParam();
    K510GameScence* table = enter(kind, 0x20);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(kind, 0x20, 4242);
    dealer.Start(0);
    deliver(table, dealer);
    ASSERT_EQ(table->model().gameState(), K510::GameState::Call);
    const TableView calling = viewOf(table);
    EXPECT_TRUE(table->visibleButton("Button_budu"));
    auto call = dealer.Snapshot(0);
    table->OnEventSceneMessage(call.second.data(), int(call.second.size()));
    EXPECT_EQ(viewOf(table), calling);

    playHand(table, dealer, {}, [&] {
        return table->model().gameState() == K510::GameState::Play && dealer.hand(0).size() + 6 < std::size_t(table->variant().dealt);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(dealer.over());
    const TableView playing = viewOf(table);
    const auto counts = table->model().counter();
    auto play = dealer.Snapshot(0);
    table->OnEventSceneMessage(play.second.data(), int(play.second.size()));
    EXPECT_EQ(viewOf(table), playing);
    // The counter is rebuilt from the snapshot's list of unseen cards.
    EXPECT_EQ(table->model().counter(), counts);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->counterNode(), "Panel_Widget")));
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
}

INSTANTIATE_TEST_SUITE_P(Kinds, K510Snapshots, ::testing::Values(uint16_t(217), uint16_t(251), uint16_t(253)));

// The counter shows every rank's unseen cards: two decks less the own hand less the others' plays.
TEST_F(K510Table, TheCardCounterFollowsThePlays)
{
    K510GameScence* table = enter(217, 0x20);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(217, 0x20, 99);
    dealer.Start(1);
    playHand(table, dealer, {}, [&] { return dealer.hand(0).size() < 20 && table->model().gameState() == K510::GameState::Play; });
    ASSERT_FALSE(HasFatalFailure());
    // Unseen: the two decks less the own dealt hand less the others' plays, that is what the others hold.
    std::array<int, 15> unseen{};
    for (uint16_t c = 1; c < 4; ++c)
        for (uint8_t card : dealer.hand(c)) ++unseen[std::size_t(card == 0x4E ? 13 : card == 0x4F ? 14 : (card & 0x0F) - 1)];
    engine::Node* strip = SceneLookups::descendant(table->counterNode(), "Panel_Widget");
    ASSERT_TRUE(shownWithAncestors(strip));
    seconds(1.2);  // the last play's drops have ended
    for (int i = 0; i < 15; ++i) {
        engine::Node* label = SceneLookups::child(SceneLookups::child(strip, "Panel_Card"), "Text_" + std::to_string(i));
        EXPECT_EQ(textOf(label->getParent(), "Text_" + std::to_string(i)), std::to_string(unseen[std::size_t(i)])) << i;
        EXPECT_EQ(label->isVisible(), unseen[std::size_t(i)] > 0) << i;
    }
    // Its full panel opens from its button and closes with a tap.
    ASSERT_TRUE(click(table->visibleButton("Button_jipaiqi")));
    engine::Node* full = SceneLookups::descendant(table->counterNode(), "Panel_jipaiqi");
    EXPECT_TRUE(shownWithAncestors(full));
    screenshot("510k-counter.png");
    ASSERT_TRUE(click(full));
    EXPECT_FALSE(shownWithAncestors(full));
}

// A tap on the strip rolls its other page into view; a second tap brings the ranks back.
TEST_F(K510Table, TheCounterStripRollsBetweenItsPages)
{
    K510GameScence* table = enter(217, 0x20);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(217, 0x20, 99);
    dealer.Start(1);
    deliver(table, dealer);
    auto* counter = dynamic_cast<K510::K510Jipaiqi*>(table->counterNode());
    ASSERT_NE(counter, nullptr);
    engine::Node* strip = counter->getPanelWidget();
    ASSERT_TRUE(shownWithAncestors(strip));
    engine::Node* ranks = SceneLookups::child(strip, "Panel_Card");
    engine::Node* scoring = SceneLookups::child(strip, "Panel_510K");
    ASSERT_EQ(counter->frontPage(), ranks);
    for (engine::Node* front : {scoring, ranks}) {
        ASSERT_TRUE(click(strip));
        EXPECT_TRUE(counter->rolling());
        seconds(0.3, 0.016);
        // Half way both pages are in the strip's window, moving up.
        EXPECT_GT(front->getPositionY(), -K510::K510Jipaiqi::kPageHeight);
        EXPECT_LT(front->getPositionY(), 0.0f);
        seconds(0.5, 0.016);
        EXPECT_FALSE(counter->rolling());
        EXPECT_EQ(counter->frontPage(), front);
        EXPECT_FLOAT_EQ(front->getPositionY(), 2.0f);
        EXPECT_FLOAT_EQ((front == ranks ? scoring : ranks)->getPositionY(), -K510::K510Jipaiqi::kPageHeight);
        if (front == scoring) screenshot("510k-counter-scoring.png");
    }
}

// Another player's play takes the counts down: each label that falls hides under a drop showing its
// new count, the full panel has it at once, and the label is back once the drop ends.
TEST_F(K510Table, ACountThatFallsDropsOnTheStrip)
{
    K510GameScence* table = enter(217, 0x20);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(217, 0x20, 99);
    dealer.Start(1);
    deliver(table, dealer);
    const K510::JipaiqiCounts dealt = table->model().counter();
    // No time passes between the others' plays and the local player's turn, so their drops still run.
    playHand(table, dealer, {}, [&] { return table->model().counter() != dealt; });
    ASSERT_FALSE(HasFatalFailure());
    auto* counter = dynamic_cast<K510::K510Jipaiqi*>(table->counterNode());
    ASSERT_NE(counter, nullptr);
    const K510::JipaiqiCounts now = table->model().counter();
    EXPECT_EQ(counter->shownCounts(), now);
    engine::Node* strip = counter->getPanelWidget();
    engine::Node* full = counter->getPanelBGExit();
    auto check = [&](engine::Node* page, engine::Node* fullPage, const std::string& name, int before, int after) {
        SCOPED_TRACE(name);
        engine::Node* label = SceneLookups::child(page, name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(textOf(fullPage, name), std::to_string(after));
        EXPECT_EQ(SceneLookups::child(fullPage, name)->isVisible(), after > 0);
        int drops = 0;
        bool newest = false;
        for (engine::Node* c : page->getChildren()) {
            if (c->getName() != K510::K510Jipaiqi::kDropName) continue;
            if (c->getPositionX() != label->getPositionX() + 1 || c->getPositionY() != label->getPositionY() + 5) continue;
            ++drops;
            newest = newest || textOf(SceneLookups::child(c, "Panel_move"), "Text_1") == std::to_string(after);
        }
        if (before > after) {
            EXPECT_FALSE(label->isVisible());
            EXPECT_GE(drops, 1);
            EXPECT_TRUE(newest);
        } else {
            EXPECT_EQ(drops, 0);
            EXPECT_EQ(label->isVisible(), after > 0);
        }
    };
    int fell = 0;
    for (int i = 0; i < 15; ++i) {
        check(SceneLookups::child(strip, "Panel_Card"), SceneLookups::child(full, "Panel_number"), "Text_" + std::to_string(i),
              dealt.ranks()[std::size_t(i)], now.ranks()[std::size_t(i)]);
        fell += dealt.ranks()[std::size_t(i)] > now.ranks()[std::size_t(i)];
    }
    for (int k = 0; k < 3; ++k)
        for (int u = 0; u < 4; ++u)
            check(SceneLookups::child(strip, "Panel_510K"), SceneLookups::child(full, "Panel_510K"),
                  "Text_" + std::to_string(k) + "_" + std::to_string(u), dealt.scoring()[std::size_t(k)][std::size_t(u)],
                  now.scoring()[std::size_t(k)][std::size_t(u)]);
    EXPECT_GT(fell, 0);
    seconds(0.4);
    screenshot("510k-counter-drop.png");  // the drops at their largest
    seconds(0.8);
    for (engine::Node* page : {SceneLookups::child(strip, "Panel_Card"), SceneLookups::child(strip, "Panel_510K")})
        for (engine::Node* c : page->getChildren()) EXPECT_NE(c->getName(), K510::K510Jipaiqi::kDropName);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(SceneLookups::child(SceneLookups::child(strip, "Panel_Card"), "Text_" + std::to_string(i))->isVisible(),
                  now.ranks()[std::size_t(i)] > 0)
            << i;
    // The local player's own plays take nothing more off.
    playHand(table, dealer);
}

// The turn's countdown starts with five grace seconds: another seat shows them, the local player's
// clock appears only for the turn's own ten.
TEST_F(K510Table, TheCountdownCountsTheGraceSecondsFirst)
{
    struct Step {
        int ticks;       // whole seconds since the turn began
        bool shown;
        const char* text;
    };
    struct Case {
        const char* what;
        uint16_t firstCaller;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the local player calls", 0, {{0, false, ""}, {4, false, ""}, {5, true, "10"}, {12, true, "3"}, {15, true, "0"}, {17, true, "0"}}},
        {"another player calls", 1, {{0, true, "15"}, {1, true, "14"}, {5, true, "10"}, {15, true, "0"}, {17, true, "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        K510GameScence* table = enter(217, 0);
        ASSERT_NE(table, nullptr);
        K510Dealer dealer(217, 0, 5);
        dealer.Start(c.firstCaller);
        deliver(table, dealer);
        engine::Node* seat = table->seatNode(table->viewOfChair(c.firstCaller));
        int at = 0;
        for (const Step& s : c.steps) {
            ticks(s.ticks - at);
            at = s.ticks;
            SCOPED_TRACE(s.ticks);
            EXPECT_EQ(shownWithAncestors(SceneLookups::child(seat, "Image_clock")), s.shown);
            if (s.shown) {
                EXPECT_EQ(textOf(seat, "AtlasLabel_time"), s.text);
            }
        }
        // Only that seat shows a clock.
        for (int v = 0; v < table->variant().seats; ++v)
            if (table->seatNode(v) != seat) {
                EXPECT_FALSE(shownWithAncestors(SceneLookups::child(table->seatNode(v), "Image_clock")));
            }
        EXPECT_TRUE(link.sent.empty());  // a call is never answered by the clock
    }
}

// A player who cannot beat the table sees the whole count at once and passes after five seconds.
TEST_F(K510Table, ACannotBeatTurnShowsItsClockAndPassesAtTheEndOfTheGrace)
{
    K510GameScence* table = enter(217, 0);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(217, 0, 1001);
    dealer.Start(1);
    playHand(table, dealer, {}, [&] { return table->model().buttons() == K510::ButtonIsShow::CannotBeat; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(table->model().buttons(), K510::ButtonIsShow::CannotBeat);
    engine::Node* seat = table->seatNode(0);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(seat, "Image_clock")));
    EXPECT_EQ(textOf(seat, "AtlasLabel_time"), "15");
    ticks(4);
    EXPECT_EQ(textOf(seat, "AtlasLabel_time"), "11");
    EXPECT_TRUE(link.sent.empty());
    ticks(1);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].sub, K510::SUB_C_PASS_CARD);
}

// A table that joins a hand under way (a reconnect) shows the counter with its strip from the call
// or play snapshot alone, and stands the expression and talk buttons aside.
class K510Rejoins : public K510Table, public ::testing::WithParamInterface<int> {};

TEST_P(K510Rejoins, AReconnectInTheHandShowsTheCounterAndStandsTheButtonsAside)
{
    const int moves = GetParam();
    K510GameScence* table = enter(217, 0x20);
    ASSERT_NE(table, nullptr);
    engine::Node* strip = SceneLookups::descendant(table->counterNode(), "Panel_Widget");
    EXPECT_FALSE(shownWithAncestors(strip));
    K510Dealer dealer(217, 0x20, 31);
    dealer.Start(1);
    // The hand goes on without this table: robots answer for every chair.
    for (int i = 0; i < moves; ++i) {
        const auto w = dealer.Waiting();
        ASSERT_FALSE(w.empty());
        auto move = dealer.RobotMove(w.front());
        ASSERT_TRUE(move);
        ASSERT_TRUE(dealer.OnClient(w.front(), move->first, move->second.data(), move->second.size()));
    }
    (void)dealer.Take();
    auto snap = dealer.Snapshot(0);
    table->OnEventSceneMessage(snap.second.data(), int(snap.second.size()));
    EXPECT_EQ(table->model().gameState(), moves ? K510::GameState::Play : K510::GameState::Call);
    EXPECT_TRUE(shownWithAncestors(strip));
    EXPECT_TRUE(table->visibleButton("Button_jipaiqi"));
    EXPECT_EQ(dynamic_cast<K510::K510Jipaiqi*>(table->counterNode())->shownCounts(), table->model().counter());
    EXPECT_EQ(SceneLookups::descendant(table->tableRoot(), "Button_biaoqing")->getPosition(), engine::Vec2(1190, 333));
    EXPECT_EQ(SceneLookups::descendant(table->tableRoot(), "Button_talk")->getPosition(), engine::Vec2(1190, 220));
}

// In the call (right after the deal) and in the play.
INSTANTIATE_TEST_SUITE_P(Moves, K510Rejoins, ::testing::Values(0, 16));

// Du goes out only after its confirmation; budu at once; sort cycles the hand's order.
TEST_F(K510Table, DuIsConfirmedAndSortCyclesTheOrders)
{
    K510GameScence* table = enter(217, 0);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(217, 0, 7);
    dealer.Start(0);
    deliver(table, dealer);
    const auto first = table->handBoard()->cards();
    ASSERT_TRUE(click(table->visibleButton("Button_paixu")));
    const auto second = table->handBoard()->cards();
    EXPECT_NE(first, second);
    ASSERT_TRUE(click(table->visibleButton("Button_paixu")));
    ASSERT_TRUE(click(table->visibleButton("Button_paixu")));
    EXPECT_EQ(table->handBoard()->cards(), first);

    // A slide right across four cards and back across two toggles the two still marked.
    auto centre = [&](std::size_t i) {
        engine::Node* t = table->handBoard()->touches()[i];
        return t->convertToWorldSpace({t->getContentSize().width / 2, 80});
    };
    auto& touch = runtime->engine().eventDispatcher();
    const auto cards = table->handBoard()->cards();
    touch.injectTouchBegan(1, centre(0));
    touch.injectTouchMoved(1, centre(3));
    auto marked = [&](std::size_t i) {
        for (engine::Node* c : table->handBoard()->sprites()[i]->getChildren())
            if (c->getName() == "Image_touched") return true;
        return false;
    };
    EXPECT_TRUE(marked(3));
    touch.injectTouchMoved(1, centre(1));
    EXPECT_FALSE(marked(3));
    EXPECT_TRUE(marked(1));
    touch.injectTouchEnded(1, centre(1));
    EXPECT_EQ(table->handBoard()->getUpCards(), Cards(cards.begin(), cards.begin() + 2));
    table->handBoard()->downCards();

    ASSERT_TRUE(click(table->visibleButton("Button_dupai")));
    EXPECT_TRUE(link.sent.empty());
    engine::Node* accept = K510GameScence::shownNode(table, "Button_PopAccess");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(table->visibleButton("Button_dupai"), nullptr);
    ASSERT_TRUE(click(accept));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].sub, 1);
    EXPECT_EQ(link.sent[0].bytes[0], 1);
    ASSERT_TRUE(dealer.OnClient(0, link.sent[0].sub, link.sent[0].bytes.data(), link.sent[0].bytes.size()));
    link.sent.clear();
    deliver(table, dealer);
    EXPECT_EQ(dealer.lone(), 0);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(table->seatNode(0), "Image_du")));
    EXPECT_TRUE(table->visibleButton("Button_chupai1"));
}

// The three-player lone player takes the bottom cards: 40 cards in two rows, the buttons above them.
TEST_F(K510Table, TheThreeSeatLonePlayerHoldsFortyCardsInTwoRows)
{
    K510GameScence* table = enter(253, 0);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(253, 0, 8);
    dealer.Start(0);
    deliver(table, dealer);
    engine::Node* lead = table->visibleButton("Button_chupai1");
    const float low = SceneLookups::descendant(table->tableRoot(), "Button_chupai1")->getPosition().y;
    ASSERT_TRUE(click(table->visibleButton("Button_dupai")));
    ASSERT_TRUE(click(K510GameScence::shownNode(table, "Button_PopAccess")));
    for (const auto& sent : link.sent) ASSERT_TRUE(dealer.OnClient(0, sent.sub, sent.bytes.data(), sent.bytes.size()));
    link.sent.clear();
    deliver(table, dealer);
    ASSERT_EQ(dealer.lone(), 0);
    ASSERT_EQ(table->handBoard()->cards().size(), 40u);
    // The six cards beyond 34 stand in a row above the others.
    const auto& sprites = table->handBoard()->sprites();
    EXPECT_GT(sprites.front()->getPosition().y, sprites.back()->getPosition().y);
    lead = table->visibleButton("Button_chupai1");
    ASSERT_NE(lead, nullptr);
    EXPECT_FLOAT_EQ(lead->getPosition().y, low + 40);
    screenshot("dagong3-lone.png");
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
}

// A recorded hand replays to its end: the same hands and counts as the dealer's at the end.
class K510Replays : public K510Table, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(K510Replays, ARecordedHandReplaysToItsEnd)
{
    const uint16_t kind = GetParam();
    K510GameScence* table = enter(kind, 0);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(kind, 0, 555);
    dealer.Start(0);
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<standin::RecordedPlayer> players;
    for (int c = 0; c < table->variant().seats; ++c) players.push_back({uint32_t(20000 + c), "P" + std::to_string(c)});
    const auto bytes = dealer.ReplayBytes(players);
    datastream stream(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(table->StartRecord(stream));
    ASSERT_TRUE(table->recordPanel()->isVisible());
    EXPECT_EQ(textOf(table->recordPanel(), "Text_Percentage"), "0%");
    EXPECT_EQ(table->NextPressNode(), nullptr);
    // A side seat's hand stands in columns of 9 cards (14 at the three-seat table).
    {
        const std::size_t per = kind == 253 ? 14 : 9;
        const std::size_t held = table->replay()->hand(table->chairOfView(1)).size();
        engine::Node* hand = SceneLookups::child(table->seatNode(1), "Panel_HandList");
        for (std::size_t col = 0; col < 3; ++col) {
            engine::Node* column = hand->getChildByName("HandCardList" + std::to_string(col));
            ASSERT_NE(column, nullptr) << col;
            EXPECT_EQ(column->getChildren().size(), std::min(per, held - std::min(held, col * per))) << col;
        }
    }
    // Faster to the bottom: the interval stops at one second.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(click(SceneLookups::descendant(table->recordPanel(), "Button_forward")));
    EXPECT_DOUBLE_EQ(table->recordInterval(), 1.0);
    ASSERT_TRUE(click(SceneLookups::descendant(table->recordPanel(), "Button_play")));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->recordPanel(), "Image_playing")));
    const std::size_t steps = table->replay()->record().steps.size();
    ASSERT_GT(steps, 10u);
    seconds(double(steps) / 2 + 0.5);
    if (kind == 217) screenshot("510k-replay.png");
    seconds(double(steps) / 2 + 1.0);
    EXPECT_EQ(textOf(table->recordPanel(), "Text_Percentage"), "100%");
    for (int c = 0; c < table->variant().seats; ++c) EXPECT_EQ(table->replay()->hand(c), dealer.hand(uint16_t(c))) << c;
    ASSERT_TRUE(click(SceneLookups::descendant(table->recordPanel(), "Button_exit")));
    EXPECT_FALSE(table->inReplay());
    EXPECT_FALSE(table->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Kinds, K510Replays, ::testing::Values(uint16_t(217), uint16_t(251), uint16_t(253)));

// The dismiss vote shows every seat's answer; a record without an agreeing player ends it.
TEST_F(K510Table, TheDismissVoteShowsEverySeatAndEnds)
{
    K510GameScence* table = enter(253, 0);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Dismiss_Info d{};
    d.dwAgreeCount = 1;
    d.dwAgreeChair[0] = 1;
    d.dwRefuseCount = 1;
    d.dwRefuseChair[0] = 2;
    d.dwSecondsLeft = 300;
    table->OnSocketSubPrivateDismissInfo(&d);
    ASSERT_TRUE(table->dismissPanel() && table->dismissPanel()->isVisible());
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "05:00");
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "DissPrivateName3")));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "Button_DismissPrivate")));
    seconds(2.05);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "04:58");
    // Counts past the record's lists are bounded.
    d.dwAgreeCount = 0xFFFFFFFF;
    d.dwAgreeChair[1] = 0;
    table->OnSocketSubPrivateDismissInfo(&d);
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "Button_DismissPrivate")));
    d.dwAgreeCount = 0;
    table->OnSocketSubPrivateDismissInfo(&d);
    EXPECT_FALSE(table->dismissPanel()->isVisible());
}

// Records a server must never send change nothing or are bounded; the table stays playable.
TEST_F(K510Table, BadRecordsAreBoundedAndTheHandPlaysOn)
{
    K510GameScence* table = enter(253, 0);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(253, 0, 31);
    dealer.Start(0);
    deliver(table, dealer);
    const auto hand = table->handBoard()->cards();
    ASSERT_EQ(hand.size(), 34u);
    // A three-player deal of the wrong size deals nothing.
    std::vector<uint8_t> shortDeal(29, 0x11);
    table->OnEventGameMessage(100, shortDeal.data(), int(shortDeal.size()));
    EXPECT_TRUE(table->handBoard()->cards().empty());
    auto again = dealer.Snapshot(0);
    table->OnEventSceneMessage(again.second.data(), int(again.second.size()));
    EXPECT_EQ(table->handBoard()->cards().size(), 34u);
    // A play of 255 cards by chair 0xFFFE: nothing indexes past the arrays.
    std::vector<uint8_t> out(80, 0x3D);
    out[1] = 255;
    out[4] = 0xFE;
    out[5] = 0xFF;
    table->OnEventGameMessage(104, out.data(), int(out.size()));
    for (int v = 0; v < 3; ++v)
        EXPECT_LE(SceneLookups::child(table->seatNode(v), "Panel_CardList")->getChildren().size(), 40u);
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
}

// The room labels follow the room record and its rule word.
TEST_F(K510Table, TheRoomLabelsFollowTheRuleWord)
{
    K510GameScence* table = enter(217, 0x142, 8);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.bGameRuleIdex = 0x142 | 0x080;
    info.dwRoomNum = 654321;
    info.dwPlayCout = 3;
    info.dwPlayTotal = 8;
    table->OnSocketSubPrivateRoomInfo(&info);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_playcount"), "4/8");
    EXPECT_EQ(textOf(table->tableRoot(), "Text_fen"), "底分: 5");
    EXPECT_EQ(table->visibleButton("Button_talk"), nullptr);
    info.bStartGame = 1;
    table->OnSocketSubPrivateRoomInfo(&info);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_playcount"), "3/8");
    // Table talk on a seat: a text in its bubble; an emoji only from the chat panel's own pictures, a
    // phrase's sound only from the family's own; a text without its terminator is cut at the field.
    const int view = table->viewOfChair(1);
    engine::Node* seat = table->seatNode(view);
    CMD_GR_C_TableTalk talk{};
    talk.cbType = CMD_GR_C_TableTalk::kEmoji;
    talk.cbChairID = 1;
    std::snprintf(talk.strString, sizeof talk.strString, "../../../etc/passwd");
    table->showSeatTalk(1, talk);
    EXPECT_FALSE(SceneLookups::child(seat, "Node_biaoqing")->isVisible());
    std::snprintf(talk.strString, sizeof talk.strString, "liaotian/image/EE3.png");
    table->showSeatTalk(1, talk);
    EXPECT_TRUE(SceneLookups::child(seat, "Node_biaoqing")->isVisible());
    talk.cbType = CMD_GR_C_TableTalk::kPhrase;
    std::snprintf(talk.strString, sizeof talk.strString, "/etc/passwd:快点吧");
    table->showSeatTalk(1, talk);
    EXPECT_EQ(textOf(seat, "Text_talk"), "快点吧");
    EXPECT_TRUE(table->seatTalkShown(1));
    talk.cbType = CMD_GR_C_TableTalk::kText;
    std::memset(talk.strString, 'a', sizeof talk.strString);
    table->showSeatTalk(1, talk);
    EXPECT_EQ(textOf(seat, "Text_talk"), std::string(90, 'a'));
    seconds(4.2);
    EXPECT_FALSE(table->seatTalkShown(1));
    EXPECT_EQ(K510GameScence::missingPictures(), 0);

    K510GameScence* dg = enter(253, 0x140, 8);
    ASSERT_NE(dg, nullptr);
    EXPECT_TRUE(dg->visibleButton("Text_twoking"));
    const std::string laizi = textOf(dg->tableRoot(), "Text_laizi");
    EXPECT_FALSE(laizi.empty());
    EXPECT_EQ(laizi.find("Find"), std::string::npos) << laizi;
}

// The menu's reconnect asks the framework for a new link; at the dagong tables it stays disabled
// for two seconds.
TEST_F(K510Table, TheMenusReconnectIsLockedForTwoSecondsAtTheDagongTable)
{
    K510GameScence* table = enter(251, 0);
    ASSERT_NE(table, nullptr);
    int refreshed = 0;
    GameBaseHooks hooks;
    hooks.refreshGame = [&] { ++refreshed; };
    GameBase::setHooks(hooks);
    ASSERT_TRUE(click(table->visibleButton("Button_down")));
    auto* button = dynamic_cast<engine::ui::Widget*>(table->visibleButton("Button_Chonglian"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(click(button));
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(button->isEnabled());
    seconds(2.1);
    EXPECT_TRUE(button->isEnabled());
    GameBase::resetHooks();
}

// The room end follows the last hand's result with every seat's total.
TEST_F(K510Table, TheRoomEndFollowsTheLastResult)
{
    K510GameScence* table = enter(251, 0, 1);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(251, 0, 77);
    dealer.Start(0);
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    CMD_GF_Private_End_Info end;
    end.lPlayerWinLose = {0, 1, 0, 0};
    end.kPlayerScore = {-4, 10, -6, 0};
    table->OnSocketSubPrivateEnd(&end);
    EXPECT_FALSE(table->roomEndShown());
    seconds(K510GameScence::kResultDelay + 0.2);
    ASSERT_TRUE(table->resultPanel()->isVisible());
    engine::Node* next = table->NextPressNode();
    ASSERT_EQ(next, SceneLookups::descendant(table->resultPanel(), "Button_dajiesuan"));
    ASSERT_TRUE(click(next));
    ASSERT_TRUE(table->roomEndShown());
    EXPECT_EQ(table->NextPressNode(), nullptr);
    EXPECT_EQ(textOf(table->roomEndPanel(), "Text_roomNum"), "654321");
    for (int v = 0; v < 4; ++v) {
        const uint16_t chair = table->chairOfView(v);
        engine::Node* row = SceneLookups::descendant(table->roomEndPanel(), "PanelUser_" + std::to_string(v));
        EXPECT_EQ(textOf(row, "Text_zongfen"), std::to_string(int(end.kPlayerScore[chair])));
    }
    screenshot("dagong-room-end.png");
}

// --- around the cards ---


// The link of a table where these users sit; the first is the local player.
struct SeatedLink : FakeLink {
    std::vector<SeatedUser*> users;
    IUserItem* meUserItem() const override { return users.empty() ? nullptr : users.front(); }
    IUserItem* tableUserItem(uint16_t chair) const override
    {
        for (SeatedUser* u : users)
            if (u->GetChairID() == chair) return u;
        return nullptr;
    }
};

// A voice library that does nothing by itself: the test delivers its events.
struct QuietVoice : device::VoiceService {
    bool start(const std::string&, const std::string&, device::VoiceListener*) override { return true; }
    void login(const std::string&, const std::string&) override {}
    void setRecordLimit(int) override {}
    bool startRecord(const std::string&) override { return true; }
    void stopRecord() override {}
    void upload(const std::string&) override {}
    void playOnline(const std::string&) override {}
    void playLocal(const std::string&) override {}
    void release() override {}
    bool dispatchOne() override { return false; }
};

class K510Periphery : public K510Table {
protected:
    void SetUp() override
    {
        K510Table::SetUp();
        QX::YvVoiceManager::GetInstance()->setService(std::make_unique<QuietVoice>());
        QX::YvVoiceManager::GetInstance()->Init();
        GameLink::setCurrent(&seated);
        UserInfo::Instance()->getUserData()->dwUserID = 2001;
    }
    void TearDown() override
    {
        if (QX::PopPlayerCard::hasInstance()) QX::PopPlayerCard::Instance()->removePlayerInfoCab();
        QX::YvVoiceManager* voice = QX::YvVoiceManager::GetInstance();
        voice->stopRecordCallback = nullptr;
        voice->playFinishedCallback = nullptr;
        voice->setService(nullptr);
        K510Table::TearDown();
    }
    // A table of the kind with these users seated (the first one local), entered live.
    K510GameScence* seat(uint16_t kind, std::vector<SeatedUser*> users, uint32_t rule = 0)
    {
        K510GameScence* table = enter(kind, rule);
        if (!table) return nullptr;
        seated.users = std::move(users);
        table->OnEventUserEnter(seated.users.front(), false);
        table->EnterScence();
        return table;
    }
    std::vector<FakeLink::Sent> talks() const
    {
        std::vector<FakeLink::Sent> out;
        for (const auto& s : seated.sent)
            if (s.main == 100 && s.sub == GameBase::kSubTalk) out.push_back(s);
        return out;
    }
    SeatedLink seated;
};

// Push-to-talk keeps a clip held a second or more on the monotonic clock, whichever second it
// started in; a dropped or finished clip gives the music back at the stored volume, or the settings
// panel's first-run one when none is stored.
TEST_F(K510Periphery, AVoiceClipHeldASecondIsSentAndTheMusicComesBack)
{
    using Touch = engine::ui::Widget::TouchEventType;
    SeatedUser me(UserInfo::Instance()->getUserID(), 0);
    K510GameScence* table = seat(217, {&me});
    ASSERT_NE(table, nullptr);
    QX::YvVoiceManager* voice = QX::YvVoiceManager::GetInstance();
    engine::SettingsStore::instance().remove("Sound");
    auto monoMs = [] { return int64_t(std::llround(engine::Engine::instance()->clock().monotonicSeconds() * 1000)); };
    struct Case {
        const char* name;
        int offsetMs;  // where in its second the press starts
        int heldMs;
        bool kept;
    };
    for (const Case& c : {Case{"0.2 s across a second boundary", 900, 200, false}, Case{"0.9 s within one second", 0, 900, false},
                          Case{"1.1 s", 500, 1100, true}}) {
        SCOPED_TRACE(c.name);
        runtime->engine().step(double((c.offsetMs - monoMs() % 1000 + 1000) % 1000) / 1000.0);
        SoundFun::Instance()->setMusicVolume(0.1f);
        table->QXMJButton_TalkAll(Touch::Began);
        ASSERT_NE(table->talkAnimation(), nullptr);
        EXPECT_TRUE(shownWithAncestors(SceneLookups::child(table->talkAnimation(), "Sprite_1")));
        seconds(c.heldMs / 1000.0);
        table->QXMJButton_TalkAll(Touch::Ended);
        EXPECT_EQ(table->talkAnimation(), nullptr);
        EXPECT_EQ(voice->uploadListener != nullptr, c.kept);
        if (!c.kept) {
            EXPECT_FLOAT_EQ(SoundFun::Instance()->musicVolume(), 0.5f);
        }
    }
    // The kept clip plays back at the speaker's head, then goes out once uploaded as "url>ms".
    engine::SettingsStore::instance().setFloat("Sound", 0.8f);
    voice->onStopRecordListern(1500, "clip.amr");
    engine::Node* holder = SceneLookups::child(table->seatNode(0), "Node_talk");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->getChildByName("talk_action_Node"), nullptr);
    EXPECT_TRUE(shownWithAncestors(holder->getChildByName("talk_action_Node")));
    ASSERT_TRUE(voice->playFinishedCallback);
    voice->playFinishedCallback();
    EXPECT_FLOAT_EQ(SoundFun::Instance()->musicVolume(), 0.8f);
    device::VoiceUploadEvent uploaded;
    uploaded.url = "http://voice.example/clip.amr";
    voice->onUpLoadFileListern(uploaded);
    ASSERT_EQ(talks().size(), 1u);
    const CMD_GR_C_TableTalk sent = records::DecodeTableTalk(talks()[0].bytes.data(), talks()[0].bytes.size());
    EXPECT_EQ(sent.cbType, CMD_GR_C_TableTalk::kVoice);
    EXPECT_EQ(records::TalkData(sent), "http://voice.example/clip.amr>1500");
    EXPECT_EQ(voice->uploadListener, nullptr);
    seconds(K510GameScence::kVoiceShownSeconds + 0.2);
    EXPECT_EQ(holder->getChildByName("talk_action_Node"), nullptr);

    // Moved off the button: the cancel look; cancelled, nothing listens and the music resumes.
    table->QXMJButton_TalkAll(Touch::Began);
    table->QXMJButton_TalkAll(Touch::Moved);
    EXPECT_TRUE(SceneLookups::child(table->talkAnimation(), "Sprite_3")->isVisible());
    EXPECT_FALSE(SceneLookups::child(table->talkAnimation(), "Sprite_1")->isVisible());
    table->QXMJButton_TalkAll(Touch::Canceled);
    EXPECT_EQ(table->talkAnimation(), nullptr);
    EXPECT_EQ(voice->uploadListener, nullptr);
}

// The system menu slides out from the right edge and back, its tab turning round; slid in, its
// buttons are off the table. A menu button slides it back in.
TEST_F(K510Periphery, TheSystemMenuSlidesOutAndBackIn)
{
    for (uint16_t kind : {uint16_t(217), uint16_t(253)}) {
        SCOPED_TRACE(kind);
        SeatedUser me(UserInfo::Instance()->getUserID(), 0);
        K510GameScence* table = seat(kind, {&me});
        ASSERT_NE(table, nullptr);
        engine::Node* down = table->visibleButton("Button_down");
        engine::Node* set = table->visibleButton("Button_set");
        ASSERT_NE(down, nullptr);
        ASSERT_NE(set, nullptr);
        auto leftOf = [](engine::Node* n) { return n->convertToWorldSpace({0, 0}).x; };
        auto rightOf = [](engine::Node* n) { return n->convertToWorldSpace({n->getContentSize().width, 0}).x; };
        EXPECT_FALSE(table->menuOut());
        EXPECT_GE(leftOf(set), 1280.0f) << "slid in, the buttons are off the table";
        EXPECT_LE(rightOf(down), 1280.0f) << "the tab stays on it";
        EXPECT_FLOAT_EQ(down->getRotation(), 180.0f);
        ASSERT_TRUE(click(down));
        EXPECT_TRUE(table->menuOut());
        EXPECT_FLOAT_EQ(down->getRotation(), 0.0f);
        seconds(K510GameScence::kMenuSlideSeconds * 1.5);
        engine::Node* menu = set->getParent();
        EXPECT_LE(rightOf(set), 1280.0f);
        EXPECT_NEAR(rightOf(menu), 1280.0f, 1.0f);
        EXPECT_GE(leftOf(down), leftOf(menu)) << "the tab rides on the menu's left strip";
        EXPECT_LE(rightOf(down), leftOf(menu) + 70.0f);
        if (kind == 217) screenshot("510k-menu.png");
        // A second press before the slide ends cannot push it further than its resting place.
        ASSERT_TRUE(click(down));
        ASSERT_TRUE(click(down));
        ASSERT_TRUE(click(down));
        seconds(K510GameScence::kMenuSlideSeconds * 2);
        EXPECT_FALSE(table->menuOut());
        EXPECT_GE(leftOf(set), 1280.0f);
        EXPECT_LE(rightOf(down), 1280.0f);
        // Out again; the settings button opens the panel and the menu goes back in.
        ASSERT_TRUE(click(down));
        seconds(K510GameScence::kMenuSlideSeconds * 2);
        ASSERT_TRUE(click(set));
        EXPECT_FALSE(table->menuOut());
        seconds(K510GameScence::kMenuSlideSeconds * 2);
        EXPECT_GE(leftOf(set), 1280.0f);
    }
}

// The menu's rules button opens the variant's rules over the table, once; the end of a dismiss vote
// takes it away with the vote's panel.
TEST_F(K510Periphery, TheMenuOpensTheRulesAndADismissVoteClosesThem)
{
    for (auto [kind, helpId] : {std::pair{uint16_t(217), 110}, std::pair{uint16_t(251), 111}, std::pair{uint16_t(253), 115}}) {
        SCOPED_TRACE(kind);
        SeatedUser me(UserInfo::Instance()->getUserID(), 0);
        K510GameScence* table = seat(kind, {&me});
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(click(table->visibleButton("Button_down")));
        seconds(K510GameScence::kMenuSlideSeconds * 2);
        ASSERT_TRUE(click(table->visibleButton("Button_guize")));
        auto* help = dynamic_cast<QXHelpScence*>(table->getChildByName("helpScene"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->helpId(), helpId);
        EXPECT_FALSE(table->menuOut());
        if (kind == 251) screenshot("dagong-rules.png");
        table->openRules();
        int panels = 0;
        for (engine::Node* c : table->getChildren()) panels += c->getName() == "helpScene";
        EXPECT_EQ(panels, 1);
        CMD_GF_Private_Dismiss_Info d{};
        d.dwAgreeCount = 1;
        d.dwAgreeChair[0] = 1;
        d.dwSecondsLeft = 300;
        table->OnSocketSubPrivateDismissInfo(&d);
        EXPECT_NE(table->getChildByName("helpScene"), nullptr) << "a vote going on leaves it";
        d.dwAgreeCount = 0;
        table->OnSocketSubPrivateDismissInfo(&d);
        EXPECT_EQ(table->getChildByName("helpScene"), nullptr);
    }
}

// A voice clip from another seat loops the talk animation beside that head for four seconds; the
// right-hand seat's is mirrored towards the table.
TEST_F(K510Periphery, AVoiceClipLoopsTheTalkAnimationAtTheSpeakersHead)
{
    SeatedUser me(UserInfo::Instance()->getUserID(), 0), right(3002, 1), across(3003, 2);
    K510GameScence* table = seat(251, {&me, &right, &across});
    ASSERT_NE(table, nullptr);
    for (uint8_t chair : {uint8_t(1), uint8_t(2)}) {
        const int view = table->viewOfChair(chair);
        SCOPED_TRACE(view);
        auto bytes = records::EncodeTableTalk(records::MakeTableTalk(CMD_GR_C_TableTalk::kVoice, chair, "http://voice.example/a.amr>2000"));
        table->RevTalk(bytes.data(), int(bytes.size()));
        engine::Node* holder = SceneLookups::child(table->seatNode(view), "Node_talk");
        ASSERT_NE(holder, nullptr);
        engine::Node* clip = holder->getChildByName("talk_action_Node");
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(shownWithAncestors(clip));
        EXPECT_FLOAT_EQ(holder->getScaleX(), view == 1 ? -1.5f : 1.5f);
        // The timeline loops: the microphone still pulses after its first round.
        engine::Node* mic = SceneLookups::child(clip, "Sprite_voice");
        ASSERT_NE(mic, nullptr);
        seconds(0.6);
        std::set<int> opacities;
        for (int i = 0; i < 20; ++i) {
            seconds(0.07);
            opacities.insert(int(mic->getOpacity()));
        }
        EXPECT_GE(opacities.size(), 2u);
        // A second clip before the first has gone starts its own four seconds.
        seconds(1.0);
        table->RevTalk(bytes.data(), int(bytes.size()));
        seconds(K510GameScence::kVoiceShownSeconds - 1.0);
        ASSERT_NE(holder->getChildByName("talk_action_Node"), nullptr);
        if (chair == 1) screenshot("dagong-voice.png");
        seconds(1.2);
        EXPECT_EQ(holder->getChildByName("talk_action_Node"), nullptr);
    }
}

// The chat panel opens from its button; another player's talk lights the dot while it is closed,
// one's own does not.
TEST_F(K510Periphery, TheChatPanelKeepsEveryTalkAndTheDotTellsOfOthers)
{
    SeatedUser me(UserInfo::Instance()->getUserID(), 0), other(3002, 1);
    K510GameScence* table = seat(251, {&me, &other});
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->chatPanel(), nullptr);
    engine::Node* dot = SceneLookups::descendant(table->visibleButton("Button_biaoqing"), "Image_tishi");
    ASSERT_NE(dot, nullptr);
    auto talk = [&](uint8_t chair, const std::string& text) {
        auto bytes = records::EncodeTableTalk(records::MakeTableTalk(CMD_GR_C_TableTalk::kText, chair, text));
        table->RevTalk(bytes.data(), int(bytes.size()));
    };
    talk(0, "mine");
    EXPECT_FALSE(dot->isVisible());
    talk(1, "hello");
    EXPECT_TRUE(dot->isVisible());
    EXPECT_TRUE(table->seatTalkShown(1));
    ASSERT_TRUE(click(table->visibleButton("Button_biaoqing")));
    EXPECT_TRUE(shownWithAncestors(table->chatPanel()));
    EXPECT_EQ(table->chatPanel()->getTag(), K510GameScence::kChatTag);
    screenshot("dagong-chat.png");
    EXPECT_FALSE(dot->isVisible()) << "read once the panel is open";
    // An emote flies between two seated players only.
    const std::size_t before = table->getChildren().size();
    table->OnEventUserExpression({1, 3002, 4004});
    EXPECT_EQ(table->getChildren().size(), before);
    table->OnEventUserExpression({1, 3002, me.GetUserID()});
    EXPECT_EQ(table->getChildren().size(), before + 1);
}

// The location panel, opened from the menu: two located players' distance, a player without a
// location says so; a deal closes it.
TEST_F(K510Periphery, TheLocationPanelShowsHowFarApartThePlayersSit)
{
    SeatedUser me(UserInfo::Instance()->getUserID(), 0), right(3002, 1), across(3003, 2);
    me.info_.cbGPSValid = right.info_.cbGPSValid = 1;
    phone.distance = 1500;
    K510GameScence* table = seat(217, {&me, &right, &across});
    ASSERT_NE(table, nullptr);
    engine::Node* gps = table->gpsPanel();
    ASSERT_NE(gps, nullptr);
    EXPECT_FALSE(gps->isVisible());
    ASSERT_TRUE(click(table->visibleButton("Button_down")));
    ASSERT_TRUE(click(table->visibleButton("Button_GPS")));
    ASSERT_TRUE(shownWithAncestors(gps));
    const int view = table->viewOfChair(1);
    EXPECT_EQ(textOf(gps, "Text_0_" + std::to_string(view)), "相距1.5公里");
    EXPECT_EQ(textOf(gps, "Text_" + std::to_string(table->viewOfChair(2))), "未开启定位");
    EXPECT_EQ(textOf(gps, "Text_0"), "");
    EXPECT_TRUE(dynamic_cast<engine::ui::CheckBox*>(SceneLookups::descendant(gps, "CheckBox_" + std::to_string(view)))->isSelected());
    EXPECT_FALSE(dynamic_cast<engine::ui::CheckBox*>(SceneLookups::descendant(gps, "CheckBox_" + std::to_string(table->viewOfChair(3))))->isSelected());
    screenshot("510k-gps.png");
    ASSERT_TRUE(click(SceneLookups::descendant(gps, "Button_close")));
    EXPECT_FALSE(gps->isVisible());
    ASSERT_TRUE(click(table->visibleButton("Button_down")));
    ASSERT_TRUE(click(table->visibleButton("Button_GPS")));
    EXPECT_TRUE(gps->isVisible());
    // A hand dealt hides it.
    K510Dealer dealer(217, 0, 5);
    dealer.Start(0);
    deliver(table, dealer);
    EXPECT_FALSE(gps->isVisible());

    SeatedUser me3(UserInfo::Instance()->getUserID(), 0);
    K510GameScence* three = seat(253, {&me3});
    ASSERT_NE(three, nullptr);
    ASSERT_NE(three->gpsPanel(), nullptr);
    EXPECT_FALSE(three->gpsPanel()->isVisible());
    EXPECT_NE(SceneLookups::descendant(three->gpsPanel(), "Text_1_2"), nullptr);
}

// The battery's bar and percentage, and the clock; a level the phone cannot read leaves them.
TEST_F(K510Periphery, TheBatteryAndTheClock)
{
    SeatedUser me(UserInfo::Instance()->getUserID(), 0);
    K510GameScence* table = seat(217, {&me});
    ASSERT_NE(table, nullptr);
    engine::Node* gauge = SceneLookups::descendant(table->tableRoot(), "Image_dianchi");
    ASSERT_NE(gauge, nullptr);
    for (const auto& [level, bar] : {std::pair{41, 3}, std::pair{40, 2}, std::pair{20, 1}}) {
        phone.batteryLevel = level;
        table->ShowBattery();
        for (int b = 1; b <= 3; ++b) EXPECT_EQ(SceneLookups::child(gauge, "Image_" + std::to_string(b))->isVisible(), b == bar) << level;
        engine::Node* shown = SceneLookups::child(gauge, "Image_" + std::to_string(bar));
        EXPECT_NEAR(shown->getScaleX() * shown->getContentSize().width, level * 0.55f, 0.01f);
        EXPECT_EQ(textOf(gauge, "Text_num"), std::to_string(level) + "%");
    }
    phone.batteryLevel = -1;
    table->ShowBattery();
    EXPECT_EQ(textOf(gauge, "Text_num"), "20%");
    // Back in the foreground the gauge is read again.
    phone.batteryLevel = 77;
    QX::GameRegistry::instance().find(217)->onForeground(table);
    EXPECT_EQ(textOf(gauge, "Text_num"), "77%");
    const std::string clock = textOf(table->tableRoot(), "Text_time");
    ASSERT_GE(clock.size(), 4u);
    EXPECT_EQ(clock[clock.size() - 3], ':') << clock;
}

// A head opens the player card; the kick is offered to the creator, on another player, before the
// first round.
TEST_F(K510Periphery, AHeadOpensThePlayerCardWithTheKickForTheCreator)
{
    SeatedUser me(UserInfo::Instance()->getUserID(), 0), other(3002, 1);
    K510GameScence* table = seat(217, {&me, &other});
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.dwRoomNum = 654321;
    info.dwPlayTotal = 4;
    info.dwCreateUserID = me.GetUserID();
    table->OnSocketSubPrivateRoomInfo(&info);
    engine::Node* head = SceneLookups::child(table->seatNode(table->viewOfChair(1)), "Image_userHead");
    ASSERT_TRUE(click(head));
    QX::PopPlayerCard* card = QX::PopPlayerCard::Instance();
    ASSERT_NE(card->card(), nullptr);
    EXPECT_EQ(card->shownUserId(), 3002u);
    EXPECT_TRUE(SceneLookups::descendant(card->card(), "Button_tiren")->isVisible());
    // A tap beside the card closes it.
    ASSERT_TRUE(click(SceneLookups::descendant(card->card(), "Panel_1")));
    EXPECT_EQ(card->card(), nullptr);
    ASSERT_TRUE(click(SceneLookups::child(table->seatNode(0), "Image_userHead")));
    EXPECT_EQ(card->shownUserId(), me.GetUserID());
    EXPECT_FALSE(SceneLookups::descendant(card->card(), "Button_tiren")->isVisible());
    // Once a round has been played there is no kick.
    info.dwPlayCout = 1;
    table->OnSocketSubPrivateRoomInfo(&info);
    card->removePlayerInfoCab();
    ASSERT_TRUE(click(head));
    EXPECT_FALSE(SceneLookups::descendant(card->card(), "Button_tiren")->isVisible());
    card->removePlayerInfoCab();
}

// The share button puts the room number on the clipboard and opens the chooser: the link card with
// the invitation, or the copy of it.
TEST_F(K510Periphery, TheInvitationIsSharedAsALinkOrCopied)
{
    SeatedUser me(UserInfo::Instance()->getUserID(), 0), other(3002, 1);
    K510GameScence* table = seat(253, {&me, &other});
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Room_Info info;
    info.dwRoomNum = 654321;
    info.dwPlayTotal = 4;
    info.cbPayType = 1;
    info.bGameRuleIdex = 0x004;
    table->OnSocketSubPrivateRoomInfo(&info);
    phone.clear();
    ASSERT_TRUE(click(table->visibleButton("Button_share")));
    ASSERT_EQ(phone.callsOf("setClipboard").size(), 1u);
    EXPECT_EQ(phone.callsOf("setClipboard")[0].args[0], "654321");
    ASSERT_TRUE(shownWithAncestors(table->shareChooser()));
    screenshot("dagong3-share.png");
    ASSERT_TRUE(click(SceneLookups::descendant(table->shareChooser(), "Button_xianliao")));
    const auto links = phone.callsOf("ShareUrlWX");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0].args[0].find("roomid=654321"), std::string::npos) << links[0].args[0];
    EXPECT_EQ(links[0].args[1], "三人打拱 房号:654321");
    EXPECT_EQ(links[0].args[2], "AA付费,王当3,4局,底分10,2人在座,差1人,快来一起玩!");
    EXPECT_FALSE(table->shareChooser()->isVisible());
    ASSERT_TRUE(click(table->visibleButton("Button_share")));
    ASSERT_TRUE(click(SceneLookups::descendant(table->shareChooser(), "Button_fuzhi")));
    const auto copies = phone.callsOf("setClipboard");
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[2].args[0], links[0].args[1] + links[0].args[2] + "（复制此消息打开游戏即可加入房间）");
    // The hall's share of the listed room gives its own count of seated players.
    phone.clear();
    QX::GameRegistry::instance().find(253)->share(table, info, 3, 0);
    ASSERT_EQ(phone.callsOf("ShareUrlWX").size(), 1u);
    EXPECT_EQ(phone.callsOf("ShareUrlWX")[0].args[2], "AA付费,王当3,4局,底分10,3人在座,差0人,快来一起玩!");
}

// Over the hand result the chooser shares a screenshot of it, once it is written.
TEST_F(K510Periphery, OverTheHandResultAScreenshotIsShared)
{
    SeatedUser me(UserInfo::Instance()->getUserID(), 0);
    K510GameScence* table = seat(251, {&me});
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(251, 0, 77);
    dealer.Start(0);
    GameLink::setCurrent(&link);
    playHand(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    seconds(K510GameScence::kResultDelay + 0.2);
    ASSERT_TRUE(table->resultPanel()->isVisible());
    ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "Button_fenxiang")));
    ASSERT_TRUE(shownWithAncestors(table->shareChooser()));
    phone.clear();
    ASSERT_TRUE(click(SceneLookups::descendant(table->shareChooser(), "Button_haoyou")));
    EXPECT_FALSE(table->shareChooser()->isVisible()) << "not in the picture";
    for (int i = 0; i < 3; ++i) runtime->frame(0.1);
    const auto shared = phone.callsOf("ShareImageWX");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_NE(shared[0].args[0].find("screenshot.png"), std::string::npos) << shared[0].args[0];
    EXPECT_TRUE(phone.callsOf("ShareUrlWX").empty());
}

// The settings panel's new cloth and card style reach the 510K table at once.
TEST_F(K510Periphery, TheClothAndTheCardStyleFollowTheSettings)
{
    SeatedUser me(UserInfo::Instance()->getUserID(), 0);
    K510GameScence* table = seat(217, {&me});
    ASSERT_NE(table, nullptr);
    auto* cloth = SceneLookups::descendant<engine::ui::ImageView>(table->tableRoot(), "Image_deskBg");
    ASSERT_NE(cloth, nullptr);
    for (const auto& [zhuobu, file] : {std::pair{2, "Image_bg1.png"}, std::pair{3, "Image_bg2.png"}, std::pair{0, "Image_bg2.png"},
                                       std::pair{1, "Image_bg.png"}}) {
        engine::SettingsStore::instance().setInt("Zhuobu", zhuobu);
        engine::Engine::instance()->notifications().postNotification("SET_zhuobu");
        const std::string shown = cloth->getRenderFile();
        EXPECT_EQ(shown.substr(shown.rfind('/') + 1), file) << zhuobu;
    }
    engine::SettingsStore::instance().setInt("PukeStyle", 1);
    engine::Engine::instance()->notifications().postNotification("set_pukeImage");
    EXPECT_EQ(table->handBoard()->cardStyle(), 1);
    engine::SettingsStore::instance().setInt("PukeStyle", 0);
    engine::Engine::instance()->notifications().postNotification("set_pukeImage");
    EXPECT_EQ(table->handBoard()->cardStyle(), 0);
}

// A node of that name anywhere under the parent, found without counting a miss.
bool hasNamed(const engine::Node* parent, const std::string& name)
{
    for (const engine::Node* c : parent->getChildren())
        if (c->getName() == name || hasNamed(c, name)) return true;
    return false;
}

// A bomb plays its animation over the table, and a du flies to the lone player's head.
TEST_F(K510Periphery, ABombAndADuAreAnimated)
{
    GameLink::setCurrent(&link);
    K510GameScence* table = enter(217, 0);
    ASSERT_NE(table, nullptr);
    K510Dealer dealer(217, 0, 7);
    dealer.Start(0);
    deliver(table, dealer);
    ASSERT_TRUE(click(table->visibleButton("Button_dupai")));
    ASSERT_TRUE(click(K510GameScence::shownNode(table, "Button_PopAccess")));
    for (const auto& sent : link.sent) ASSERT_TRUE(dealer.OnClient(0, sent.sub, sent.bytes.data(), sent.bytes.size()));
    link.sent.clear();
    deliver(table, dealer);
    ASSERT_NE(table->getChildByName("Image_duFlight"), nullptr);
    seconds(1.2);
    EXPECT_EQ(table->getChildByName("Image_duFlight"), nullptr);
    // Four threes from the seat on the right.
    std::vector<uint8_t> out(66, 0);
    out[1] = 4;
    out[4] = 1;
    std::memcpy(out.data() + 38, "\x03\x13\x23\x33", 4);
    out[65] = 23;
    engine::Node* buttons = SceneLookups::child(table->tableRoot(), "Panel_private");
    table->OnEventGameMessage(104, out.data(), int(out.size()));
    EXPECT_TRUE(hasNamed(buttons, "Sprite_anim"));
    seconds(4.0);
    EXPECT_FALSE(hasNamed(buttons, "Sprite_anim"));
}

}  // namespace
}  // namespace qxtest
