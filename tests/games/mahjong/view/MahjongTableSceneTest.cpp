// The mahjong table booted in the client: for every kind a room is entered through the game
// manager, the stand-in dealer's records reach the scene as the connection delivers them, and whole
// deals are played with the table's own buttons and hand tiles, clicked through the engine's touch
// dispatch. The view is checked by its named nodes; any scene lookup miss or missing picture fails.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop/lib/TableAutoplay.h"
#include "engine/runtime/ScriptRunner.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/AudioEngine.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Sprite.h"
#include "hall/QXHelpScence.h"
#include "hall/QXSetScence.h"
#include "engine/ui/Text.h"
#include "framework/seat/SeatDistance.h"
#include "framework/game/GameScreens.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/mahjong/model/QXMJAutoplay.h"
#include "games/mahjong/model/QXMJRules.h"
#include "framework/chat/ChatTools.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/screen/PopScence.h"
#include "framework/picture/ImagicDownManager.h"
#include "kit/util/ScriptData.h"
#include "framework/device/YvVoiceManager.h"
#include "games/mahjong/sound/QXMJSoundFun.h"
#include "games/mahjong/view/QXMJGameScence.h"
#include "kit/records/CMD_Frame.h"
#include "tests/games/mahjong/support/RecordBytes.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
#include "kit/util/GbkText.h"
#include "servers/game/mahjong/MahjongDealer.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/TableSceneFixture.h"
#include "tests/support/TableTestKit.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using QXMJ::Press;
using QXMJ::QXMJGameScence;
using standin::mahjong::kAllChairs;
using standin::mahjong::MahjongDealer;

class MahjongTable : public TableSceneFixture<QXMJGameScence> {
protected:
    QXMJGameScence* enter(uint16_t kind, uint32_t rule, int players)
    {
        GV::init(kind, 4, 0, "MJGame");
        QX::GameScreens::get().HideAll();
        auto* node = QX::QXGameManager::Instance()->EnterGame(kind, false);
        auto* table = dynamic_cast<QXMJGameScence*>(node);
        if (!table) return nullptr;
        table->LoadEmergencyAnnouncement();  // as the game manager does when it makes the game
        table->EnterRoom(kind, rule);
        table->SetLocalChair(0);
        CMD_GF_Private_Room_Info info;
        info.bGameRuleIdex = rule;
        info.dwRoomNum = 123456;
        info.dwPlayCout = 0;
        info.dwPlayTotal = 2;
        info.kTotalScore.assign(static_cast<std::size_t>(players), 0.0);
        table->OnSocketSubPrivateRoomInfo(&info);
        return table;
    }

    void deliver(QXMJGameScence* table, MahjongDealer& dealer)
    {
        for (const auto& o : dealer.Take())
            if (o.chair == kAllChairs || o.chair == 0)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
    }

    // Clicks a node the way a finger does; false when it is not on show.
    bool click(engine::Node* n)
    {
        if (!n || !shownWithAncestors(n)) return false;
        return input().clickNode(n);
    }

    engine::Node* slotWithTag(QXMJGameScence* table, const char* panel, const char* slotPrefix, int tag,
                              const char* button)
    {
        engine::Node* p = SceneLookups::child(table->tableRoot(), panel);
        for (int i = 1; i <= 3; ++i) {
            engine::Node* slot = SceneLookups::child(p, std::string(slotPrefix) + std::to_string(i));
            if (slot && slot->isVisible() && slot->getTag() == tag) return SceneLookups::child(slot, button);
        }
        return nullptr;
    }

    // What a player presses now, done with the table's own widgets.
    bool pressOnScreen(QXMJGameScence* table, const Press& p)
    {
        const QXMJ::QXMJOffer& o = table->model().offer();
        switch (p.kind) {
        case Press::Kind::Hu: return click(table->visibleButton("QXMJButton_HuAction"));
        case Press::Kind::Peng: return click(table->visibleButton("QXMJButton_PengAction"));
        case Press::Kind::Pass: return click(table->visibleButton("QXMJButton_GuoAction"));
        case Press::Kind::Liang: return click(table->visibleButton("QXMJButton_liangAction"));
        case Press::Kind::Chi:
            if (!click(table->visibleButton("QXMJButton_ChiAction"))) return false;
            if (!o.ChiNeedsChoice()) return true;
            ++choices;
            return click(slotWithTag(table, "ChiCardBg", "Chi_Card_Temp", int(p.chiKind), "QXMJButton_ChiCard1"));
        case Press::Kind::Gang:
            if (!click(table->visibleButton("QXMJButton_GangAction"))) return false;
            if (!o.GangNeedsChoice()) return true;
            ++choices;
            return click(slotWithTag(table, "GangCardBg", "Gang_Card_Temp", p.tile, "QXMJButton_GangCard"));
        case Press::Kind::Discard: {
            const auto hand = table->model().seatOfView(0)->hand();
            int index = -1;
            for (int i = int(hand.size()) - 1; i >= 0; --i)
                if (hand[i] == p.tile) index = i;
            if (index < 0) return false;
            // A first tap raises the tile, a second one plays it.
            if (!click(SceneLookups::child(seatHand(table), "Card" + std::to_string(index)))) return false;
            if (table->raisedTile() != p.tile) return false;
            return click(SceneLookups::child(seatHand(table), "Card" + std::to_string(index)));
        }
        case Press::Kind::None: return false;
        }
        return false;
    }

    // How many tiles each seat's rows show: hand, discards, gang row, melds, view by view.
    static std::vector<std::size_t> rowCounts(QXMJGameScence* table)
    {
        std::vector<std::size_t> n;
        for (int v = 0; v < 4; ++v)
            for (const char* row : {"CardNode1", "CardNode2", "CardNode3", "WeaveNode"})
                n.push_back(SceneLookups::child(table->seatNode(v), row)->getChildren().size());
        return n;
    }

    engine::Node* seatHand(QXMJGameScence* table) { return SceneLookups::child(table->seatNode(0), "CardNode1"); }

    // Plays one deal; chair 0 through the screen, the robots for the others.
    // Stops early, before a press, once `until` holds.
    void playDeal(QXMJGameScence* table, MahjongDealer& dealer, const std::string& midShot = {},
                  const std::function<bool()>& until = {})
    {
        deliver(table, dealer);
        int refused = 0;
        bool shot = midShot.empty();
        const int startWall = dealer.wallLeft();
        for (int i = 0; i < 3000 && !dealer.over(); ++i) {
            if (until && until()) return;
            const Press p = QXMJ::NextPress(table->model());
            if (!offerShot && table->model().offer().shown && table->model().kind() == 360) {
                offerShot = true;
                screenshot("table-360-offer.png");
            }
            if (p.kind != Press::Kind::None) {
                ASSERT_TRUE(pressOnScreen(table, p)) << "press " << int(p.kind) << " tile " << int(p.tile);
                ++kinds[int(p.kind)];
            }
            for (const auto& s : link.sent)
                if (s.main == GameBase::kMainGame) refused += !dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size());
            link.sent.clear();
            deliver(table, dealer);
            for (uint16_t c : dealer.Waiting()) {
                if (c == 0) continue;
                auto move = dealer.RobotMove(c);
                ASSERT_TRUE(move);
                ASSERT_TRUE(dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
                deliver(table, dealer);
                break;
            }
            checkSeats(table, dealer);
            if (!shot && dealer.wallLeft() < startWall - 25) {
                shot = true;
                screenshot(midShot);
            }
        }
        ASSERT_TRUE(dealer.over());
        EXPECT_EQ(refused, 0);
    }

    // What the seats show is what the dealer holds.
    void checkSeats(QXMJGameScence* table, const MahjongDealer& dealer)
    {
        for (int v = 0; v < 4; ++v) {
            if (!table->model().seatOfView(v)) continue;
            const uint16_t chair = table->model().chairOfView(v);
            engine::Node* seat = table->seatNode(v);
            ASSERT_NE(seat, nullptr);
            const auto discards = SceneLookups::child(seat, "CardNode2")->getChildren().size();
            EXPECT_EQ(discards, table->model().seatOfChair(chair)->discards().size());
            EXPECT_EQ(SceneLookups::child(seat, "CardNode1")->getChildren().size(),
                      table->model().seatOfChair(chair)->handCount());
            if (chair == 0 && !dealer.over()) {
                EXPECT_EQ(table->model().seatOfChair(0)->handCount(), dealer.hand(0).size());
            }
        }
        EXPECT_EQ(textOf(table->tableRoot(), "Text_count"), "剩余 " + std::to_string(dealer.wallLeft()) + " 张");
    }

    void screenshot(const std::string& name)
    {
        const char* dir = std::getenv("QX_MAHJONG_SHOTS");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        runtime->draw();
        const auto png = runtime->canvas().image().encodePng();
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    int kinds[8] = {};
    int choices = 0;
    bool offerShot = false;
};

// A dealt hand of the local banker with its fourteenth tile drawn, ready to discard: pizi 0x04,
// laizi 0x05.
static void dealOwnTurn(QXMJGameScence* table)
{
    Bytes start = Bytes(71).u8(0, 3).u8(1, 4).u8(66, 68).u8(68, 0x04).u8(69, 0x05);
    const uint8_t row[] = {0x35, 0x01, 0x01, 0x11, 0x11, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x27, 0x28};
    for (int i = 0; i < 13; ++i) start.u8(10 + i, row[i]);
    table->OnEventGameMessage(QXMJ::SUB_S_GAME_START, start.b.data(), int(start.size()));
    Bytes draw = Bytes(17).u8(0, 0x29);
    table->OnEventGameMessage(QXMJ::SUB_S_SEND_CARD, draw.b.data(), int(draw.size()));
}

TEST_F(MahjongTable, EveryKindPlaysWholeDealsWithItsOwnButtons)
{
    const std::pair<uint16_t, int> rooms[] = {{360, 4}, {364, 2}, {365, 3}, {361, 4}, {362, 4}, {366, 2}, {367, 3}};
    const uint32_t rule = 0x1002;
    for (auto [kind, players] : rooms) {
        SCOPED_TRACE(kind);
        QXMJGameScence* table = enter(kind, rule, players);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->model().seats(), players);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(table->seatNode(v)->isVisible(), table->model().seatOfView(v) != nullptr);
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(seed);
            MahjongDealer dealer(kind, rule, players, seed * 7 + kind);
            dealer.Start(uint16_t(seed % players));
            playDeal(table, dealer, seed == 1 ? "table-" + std::to_string(kind) + "-mid-deal.png" : "");
            if (HasFatalFailure()) return;
            // The result panel waits for the last move to be seen, then shows every seat's score.
            EXPECT_FALSE(table->resultPanel() && table->resultPanel()->isVisible());
            seconds(QXMJGameScence::kResultDelay + 0.2);
            ASSERT_NE(table->resultPanel(), nullptr);
            ASSERT_TRUE(table->resultPanel()->isVisible());
            for (int v = 0; v < 4; ++v) {
                engine::Node* row = SceneLookups::descendant(table->resultPanel(), "Player" + std::to_string(v));
                ASSERT_NE(row, nullptr);
                const uint16_t chair = table->model().chairOfView(v);
                EXPECT_EQ(row->isVisible(), chair < players);
                if (chair < players) {
                    EXPECT_EQ(textOf(row, "Text_fen"), QXMJ::isLastZeroStr(dealer.scores()[chair])) << "chair " << chair;
                }
            }
            if (kind == 360 && seed == 1) screenshot("table-360-round-result.png");
            const int readies = link.readies;
            ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "QXMJButton_JieSuanStart")));
            EXPECT_EQ(link.readies, readies + 1);
            EXPECT_FALSE(table->resultPanel()->isVisible());
        }
    }
    // Across the runs the player used every kind of press the table offers.
    EXPECT_GT(kinds[int(Press::Kind::Discard)], 100);
    for (Press::Kind k : {Press::Kind::Chi, Press::Kind::Peng, Press::Kind::Gang, Press::Kind::Hu})
        EXPECT_GT(kinds[int(k)], 0) << "press kind " << int(k);
    EXPECT_GT(choices, 0) << "a choice panel was used";
}

TEST_F(MahjongTable, TheRoomEndFollowsTheLastResultAndTheVoteShowsEveryAnswer)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    MahjongDealer dealer(360, 0x1002, 4, 11);
    dealer.Start(0);
    playDeal(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    // The room ends while the last result is still waiting to be shown: the result comes first.
    CMD_GF_Private_End_Info end;
    end.lPlayerWinLose = {1, 0, 0, 0};
    end.kPlayerScore = {6, -2, -2, -2};
    end.cbPlayerFlag.assign(32, 0);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k) end.cbPlayerFlag[size_t(8 * c + k)] = uint8_t(10 * c + k);
    table->OnSocketSubPrivateEnd(&end);
    EXPECT_FALSE(table->roomEndShown());
    seconds(QXMJGameScence::kResultDelay + 0.2);
    ASSERT_TRUE(table->resultPanel()->isVisible());
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->resultPanel(), "QXMJButton_JieSuanStart")));
    ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "Button_GameEnd")));
    ASSERT_TRUE(table->roomEndShown());
    // A row a seat in view order: the own chair, then the chairs after it counter-clockwise.
    auto* list = SceneLookups::descendant<engine::ui::ListView>(table->roomEndPanel(), "ListView_jiesuan");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 4u);
    const int chairs[] = {0, 3, 2, 1};
    const char* totals[] = {"+6", "-2", "-2", "-2"};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        engine::Node* row = list->getItem(r);
        const int c = chairs[r];
        EXPECT_EQ(textOf(row, "TotalScore"), totals[c]);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(textOf(row, "ActionTxt" + std::to_string(k)), "x" + std::to_string(10 * c + k));
        EXPECT_EQ(SceneLookups::child(row, "DaYingJia")->isVisible(), c == 0);
    }
    EXPECT_FLOAT_EQ(list->getContentSize().width, 4 * list->getItem(0)->getContentSize().width + 3 * 26);
    const QX::GameEntry* e = QX::GameRegistry::instance().find(360);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->roomEndShown(table));

    // Counters that do not fit the seats leave the rows as they were rather than read past them.
    CMD_GF_Private_End_Info cut = end;
    cut.cbPlayerFlag.resize(31);
    cut.kPlayerScore = {1, 1, 1, -3};
    table->OnSocketSubPrivateEnd(&cut);
    EXPECT_EQ(textOf(list->getItem(0), "TotalScore"), "+6");

    // A dismiss vote: chair 1 asked, chair 2 refused, the own chair has still to answer.
    CMD_GF_Private_Dismiss_Info vote{};
    vote.dwAgreeCount = 1;
    vote.dwAgreeChair[0] = 1;
    vote.dwRefuseCount = 1;
    vote.dwRefuseChair[0] = 2;
    vote.dwSecondsLeft = 60;
    table->OnSocketSubPrivateDismissInfo(&vote);
    ASSERT_NE(table->dismissPanel(), nullptr);
    EXPECT_TRUE(table->dismissPanel()->isVisible());
    const std::string wait = utility::getScriptString("wait_for_private_dismiss");
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState0"), wait);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState1"), utility::getScriptString("yes_for_private_dismiss"));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState2"), utility::getScriptString("no_for_private_dismiss"));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState3"), wait);
    EXPECT_NE(wait, "");
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "Button_DismissPrivate")));
    // Counts past the record's arrays are held to them.
    vote.dwAgreeCount = 5000;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_TRUE(table->dismissPanel()->isVisible());

    // Back to the hall from the room end: the table goes with it, so it covers no hall button.
    table->dismissPanel()->setVisible(false);
    ASSERT_TRUE(click(SceneLookups::descendant(table->roomEndPanel(), "QXMJButton_GameExit")));
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(manager->getRootNode()->getChildByName("QXHomeScence")->isVisible());
}

// The dismiss vote counts its seconds down from the first record; a later record of the same vote
// leaves the count running, the vote's end stops it.
TEST_F(MahjongTable, TheDismissVoteCountsDownFromItsFirstRecord)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Dismiss_Info vote{};
    vote.dwAgreeCount = 1;
    vote.dwAgreeChair[0] = 1;
    vote.dwSecondsLeft = 60;
    table->OnSocketSubPrivateDismissInfo(&vote);
    ASSERT_NE(table->dismissPanel(), nullptr);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "60");
    seconds(3.05);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "57");
    vote.dwAgreeCount = 2;
    vote.dwAgreeChair[1] = 2;
    vote.dwSecondsLeft = 30;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "57");
    seconds(60);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "0") << "it stops at nothing";
    CMD_GF_Private_Dismiss_Info over{};
    table->OnSocketSubPrivateDismissInfo(&over);
    EXPECT_FALSE(table->dismissPanel()->isVisible());
    // A new vote starts its own count.
    vote.dwSecondsLeft = 45;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "45");
    seconds(1.05);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "44");
}

// The table's music, and every tile, operation and win spoken in Mandarin or the game's dialect as
// the settings say; an effect volume of nothing silences the voices but not the music.
TEST_F(MahjongTable, VoicesFollowTheLanguageTheKindAndTheEffectVolume)
{
    struct Case {
        uint16_t kind;
        int players;
        int mandarin;
        float effect;
        const char* folder;  // every voice starts with it; empty: no voice at all
    };
    const Case cases[] = {
        {360, 4, 1, 1.0f, "GameQXMJ/sound/putong/"},        {361, 4, 0, 1.0f, "GameQXMJ/sound/fangyan/daye/"},
        {366, 2, 0, 1.0f, "GameQXMJ/sound/fangyan/yangxin/"}, {365, 3, 0, 0.5f, "GameQXMJ/sound/fangyan/huangshi/"},
        {362, 4, 1, 0.0f, ""},
    };
    auto& store = engine::SettingsStore::instance();
    auto& audio = engine::AudioEngine::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        store.setInt("MJSound", c.mandarin);
        store.setFloat("Effect", c.effect);
        audio.stopMusic();
        QXMJGameScence* table = enter(c.kind, 0x1002, c.players);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(audio.currentMusic(), "GameQXMJ/sound/csmj.mp3");
        ASSERT_NE(audio.recorder(), nullptr);
        audio.recorder()->clear();
        MahjongDealer dealer(c.kind, 0x1002, c.players, 21 + c.kind);
        dealer.Start(0);
        playDeal(table, dealer);
        if (HasFatalFailure()) return;
        int voices = 0, tiles = 0, wins = 0;
        for (const auto& call : audio.recorder()->calls()) {
            if (call.op != engine::AudioOp::PlayEffect || call.file.rfind("GameQXMJ/sound/", 0) != 0) continue;
            if (call.file.find("/man/") == std::string::npos && call.file.find("/woman/") == std::string::npos) continue;
            ++voices;
            EXPECT_EQ(call.file.rfind(c.folder, 0), 0u) << call.file;
            tiles += call.file.find("/mjt") != std::string::npos;
            wins += call.file.find("/hu.mp3") != std::string::npos || call.file.find("/zimo.mp3") != std::string::npos;
        }
        if (*c.folder == 0) {
            EXPECT_EQ(voices, 0);
            continue;
        }
        std::size_t discards = 0;
        for (uint16_t ch = 0; ch < c.players; ++ch) discards += dealer.discards(ch).size();
        // Every tile still lying out was spoken when played (a tile won on a discard joins its row too).
        EXPECT_GT(tiles, 0);
        EXPECT_GE(std::size_t(tiles) + 1, discards);
        EXPECT_EQ(wins, dealer.winner() == standin::mahjong::kNobody ? 0 : 1);
        // The winner's seat plays the hu animation, and it goes again by itself.
        if (dealer.winner() != standin::mahjong::kNobody) {
            engine::Node* place = SceneLookups::child(table->seatNode(table->model().viewOfChair(dealer.winner())), "hupaiAnimateNode");
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->getChildren().size(), 1u);
            seconds(2.5);
            EXPECT_TRUE(place->getChildren().empty());
        }
    }
    store.setInt("MJSound", 1);
    store.setFloat("Effect", 1.0f);
}

// The table's settings button opens the one settings panel over the table.
TEST_F(MahjongTable, TheSettingsButtonOpensTheSettingsOverTheTable)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(QXSetScence::hasInstance());
    QXSetScence::Instance()->setVisible(false);
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_set")));
    EXPECT_TRUE(QXSetScence::Instance()->isVisible());
    // So does the back key.
    QXSetScence::Instance()->setVisible(false);
    EXPECT_TRUE(table->BackKey());
    EXPECT_TRUE(QXSetScence::Instance()->isVisible());
}

// Leaving the table closes what it had open and stops what it had running: the confirm box, the
// location panel, the dismiss vote and its count, the send hint, the turn's warning.
TEST_F(MahjongTable, LeavingTheTableClosesItsPanelsAndStopsItsTimers)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    dealOwnTurn(table);
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_GPS")));
    ASSERT_TRUE(shownWithAncestors(table->gpsPanel()));
    CMD_GF_Private_Dismiss_Info vote{};
    vote.dwAgreeCount = 1;
    vote.dwAgreeChair[0] = 1;
    vote.dwSecondsLeft = 60;
    table->OnSocketSubPrivateDismissInfo(&vote);
    QX::PopScence::Instance()->showAccessPlane("?", [] {});
    ASSERT_TRUE(shownWithAncestors(QX::PopScence::Instance()->confirmBox()));
    auto& audio = engine::AudioEngine::instance();
    audio.recorder()->clear();
    QX::QXGameManager::Instance()->HideAll();
    EXPECT_FALSE(table->isVisible());
    const engine::Node* box = QX::PopScence::Instance()->confirmBox();
    EXPECT_TRUE(box == nullptr || !shownWithAncestors(box));
    EXPECT_FALSE(table->gpsPanel()->isVisible());
    EXPECT_FALSE(table->dismissPanel()->isVisible());
    seconds(8);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "0");
    EXPECT_FALSE(SceneLookups::child(table->tableRoot(), "tishishoushi")->isVisible());
    for (const auto& call : audio.recorder()->calls()) EXPECT_EQ(call.file.find("timeup"), std::string::npos) << call.file;
}

// The tile style chosen in the settings goes on every tile of the table at once, the wall's backs
// too, and a raised tile goes back down; it is kept for the next table.
TEST_F(MahjongTable, TheTileStyleChosenInTheSettingsDressesEveryTile)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    dealOwnTurn(table);
    Bytes out = Bytes(3).u16(0, 1).u8(2, 0x11);
    table->OnEventGameMessage(QXMJ::SUB_S_OUT_CARD, out.b.data(), int(out.size()));
    Bytes draw = Bytes(17).u8(0, 0x21);
    table->OnEventGameMessage(QXMJ::SUB_S_SEND_CARD, draw.b.data(), int(draw.size()));
    ASSERT_TRUE(click(table->handTiles().front()));
    ASSERT_NE(table->raisedTile(), 0);
    struct Row {
        int view;
        const char* row;
        const char* prefix;  // the plates' names up to the style
    };
    const Row rows[] = {
        {0, "CardNode1", "GameQXMJ/tiles/2d/hand0_"},
        {1, "CardNode1", "GameQXMJ/tiles/2d/hide1_"},
        {3, "CardNode2", "GameQXMJ/tiles/2d/out3_"},
    };
    for (int style : {3, 2, 1}) {
        SCOPED_TRACE(style);
        QXSetScence::Instance()->chooseMJStyle(style);
        EXPECT_EQ(table->tileStyle(), style);
        EXPECT_EQ(table->raisedTile(), 0);
        for (const Row& r : rows) {
            engine::Node* row = SceneLookups::child(table->seatNode(r.view), r.row);
            ASSERT_FALSE(row->getChildren().empty()) << r.row;
            for (engine::Node* t : row->getChildren())
                EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(t)->getRenderFile(), r.prefix + std::to_string(style) + ".png");
        }
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(table->wallTile(0, 5))->getFileName(),
                  "GameQXMJ/Games/MJ3d/back_0" + std::to_string(style) + ".png");
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(table->wallTile(3, 0))->getFileName(),
                  "GameQXMJ/Games/MJ3d/back_3" + std::to_string(style) + ".png");
        if (style == 3) screenshot("table-360-style3.png");
    }
    // A style the settings never offer leaves the one in use.
    engine::SettingsStore::instance().setInt("MJStyle", 7);
    table->setMJStyle();
    EXPECT_EQ(table->tileStyle(), 1);
}

// The local turn warns once, six seconds in; another chair's turn never does.
TEST_F(MahjongTable, TheLocalTurnWarnsOnceSixSecondsIn)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    auto& audio = engine::AudioEngine::instance();
    ASSERT_NE(audio.recorder(), nullptr);
    auto warnings = [&] {
        int n = 0;
        for (const auto& call : audio.recorder()->calls())
            n += call.op == engine::AudioOp::PlayEffect && call.file == "GameQXMJ/sound/timeup.mp3";
        return n;
    };
    MahjongDealer dealer(360, 0x1002, 4, 5);
    dealer.Start(1);  // chair 1 deals: the local chair waits
    audio.recorder()->clear();
    deliver(table, dealer);
    seconds(7);
    EXPECT_EQ(warnings(), 0);
    // Chair 1 discards; chair 2 and 3 play until the local chair owes something.
    for (int guard = 0; guard < 200 && table->model().current() != 0; ++guard) {
        const auto waiting = dealer.Waiting();
        ASSERT_FALSE(waiting.empty());
        const uint16_t c = waiting.front() == 0 && waiting.size() > 1 ? waiting[1] : waiting.front();
        if (c == 0) break;
        auto move = dealer.RobotMove(c);
        ASSERT_TRUE(move);
        ASSERT_TRUE(dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
        deliver(table, dealer);
    }
    ASSERT_EQ(table->model().current(), 0);
    seconds(5);
    EXPECT_EQ(warnings(), 0);
    seconds(1.5);
    EXPECT_EQ(warnings(), 1);
    seconds(10);
    EXPECT_EQ(warnings(), 1) << "once a turn";
}

// The dealer's replay stream of a played deal, started as the records screen starts it, played to
// its end with the table's own controls.
TEST_F(MahjongTable, AReplayPlaysToItsEndWithItsControls)
{
    for (auto [kind, players] : {std::pair<uint16_t, int>{360, 4}, {367, 3}}) {
        SCOPED_TRACE(kind);
        QXMJGameScence* table = enter(kind, 0x1002, players);
        ASSERT_NE(table, nullptr);
        MahjongDealer dealer(kind, 0x1002, players, 5);
        dealer.Start(0);
        playDeal(table, dealer);
        ASSERT_FALSE(HasFatalFailure());
        std::vector<standin::mahjong::RecordedPlayer> recorded;
        for (int c = 0; c < players; ++c) recorded.push_back({uint32_t(100 + c), utility::u8_a("玩家" + std::to_string(c))});
        const std::vector<uint8_t> bytes = dealer.ReplayBytes(recorded);
        datastream stream(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(QX::QXGameManager::Instance()->StartRecord(kind, stream));
        ASSERT_NE(table->replay(), nullptr);
        engine::Node* controls = table->recordPanel();
        ASSERT_TRUE(shownWithAncestors(controls));
        EXPECT_EQ(textOf(controls, "GameRecordPercentTxt"), "0%");
        EXPECT_EQ(textOf(table->seatNode(0), "Name"), "玩家0");
        // The login server's answer about a recorded player brings his head to his seat.
        std::vector<std::string> fetched;
        QX::ImagicDownManager::GetInstance()->setFetcher(
            [&fetched](const std::string& url, std::function<void(const engine::HttpResponse&)>) { fetched.push_back(url); });
        table->onGPAccountInfoHttpIP(101, "1.2.3.4", "http://h/101.png");
        table->onGPAccountInfoHttpIP(999, "1.2.3.4", "http://h/999.png");
        EXPECT_EQ(fetched, (std::vector<std::string>{"http://h/101.png"}));
        // It plays by itself; the caption names the room, the deal and the rules in place of the
        // room information.
        EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(controls, "Button_GameRecordPase")));
        EXPECT_EQ(textOf(table->tableRoot(), "Text_record").rfind("房间号:", 0), 0u);
        EXPECT_NE(textOf(table->tableRoot(), "Text_record").find("局\n"), std::string::npos) << "rule lines follow";
        EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->tableRoot(), "Text_record")));
        EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->tableRoot(), "Panel_Roominfo")));
        ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_GameRecordPase")));
        EXPECT_EQ(table->replay()->stepIndex(), 0u);
        // Faster twice from 2.0 s, slower once: 1.5 s between steps.
        ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_GameRecordRight")));
        ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_GameRecordRight")));
        ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_GameRecordLeft")));
        EXPECT_DOUBLE_EQ(table->replay()->delay(), 1.5);
        ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_GameRecordPlay")));
        EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(controls, "Button_GameRecordPase")));
        // Paused halfway, nothing moves.
        seconds(1.5 * 5 + 0.1);
        ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_GameRecordPase")));
        const std::size_t at = table->replay()->stepIndex();
        EXPECT_EQ(at, 5u);
        seconds(6);
        EXPECT_EQ(table->replay()->stepIndex(), at);
        ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_GameRecordPlay")));
        seconds(1.5 * double(table->replay()->data().steps.size()) + 3);
        EXPECT_TRUE(table->replay()->ended());
        EXPECT_EQ(textOf(controls, "GameRecordPercentTxt"), "100%");
        EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(controls, "Button_GameRecordPlay")));
        // Every seat shows the tiles the deal ended with, face up.
        for (int v = 0; v < 4; ++v) {
            const QXMJ::QXMJSeatModel* seat = const_cast<QXMJ::QXMJReplay*>(table->replay())->seatOfView(v);
            if (!seat) continue;
            EXPECT_EQ(SceneLookups::child(table->seatNode(v), "CardNode1")->getChildren().size(), seat->handCount());
            EXPECT_EQ(SceneLookups::child(table->seatNode(v), "CardNode2")->getChildren().size(), seat->discards().size());
        }
        if (kind == 360) screenshot("table-360-replay-end.png");
        ASSERT_TRUE(click(SceneLookups::descendant(controls, "Button_GameRecordExit")));
        EXPECT_EQ(table->replay(), nullptr);
        EXPECT_FALSE(table->isVisible());
        EXPECT_FALSE(SceneLookups::descendant(table->tableRoot(), "Text_record")->isVisible());
        EXPECT_TRUE(SceneLookups::descendant(table->tableRoot(), "Panel_Roominfo")->isVisible());
    }
}

// The automation script's autoplay plays a whole room of two deals on the table alone: the dealer
// answers every record the table sends, each ready starts the next deal, the last one ends the room.
TEST_F(MahjongTable, AutoplayPlaysARoomToItsEnd)
{
    QXMJGameScence* table = enter(365, 0x1002, 3);
    ASSERT_NE(table, nullptr);
    std::unique_ptr<MahjongDealer> dealer;
    int deals = 0, refused = 0;
    auto startDeal = [&] {
        dealer = std::make_unique<MahjongDealer>(365, 0x1002, 3, 40 + deals);
        dealer->Start(uint16_t(deals % 3));
        ++deals;
    };
    startDeal();
    int readies = 0;
    bool ended = false;
    runtime->engine().addFrameHook("mahjong dealer", [&](double) {
        for (const auto& s : link.sent)
            if (s.main == GameBase::kMainGame) refused += !dealer->OnClient(0, s.sub, s.bytes.data(), s.bytes.size());
        link.sent.clear();
        for (uint16_t c : dealer->Waiting()) {
            if (c == 0) continue;
            auto move = dealer->RobotMove(c);
            if (move) dealer->OnClient(c, move->first, move->second.data(), move->second.size());
            break;
        }
        deliver(table, *dealer);
        if (dealer->over() && !ended && deals == 2) {
            ended = true;
            CMD_GF_Private_End_Info end;
            end.kPlayerScore = {1, 2, -3};
            end.cbPlayerFlag.assign(24, 0);
            table->OnSocketSubPrivateEnd(&end);
        }
        if (link.readies != readies) {
            readies = link.readies;
            startDeal();
        }
    });
    std::ostringstream out;
    engine::ScriptRunner runner(*runtime, writable, out);
    runner.setFrameFunction([this] { runtime->engine().step(engine::ScriptRunner::kFrameSeconds); });  // no drawing
    const bool over = desktop::autoplay(runner, *runtime, 600);
    runtime->engine().removeFrameHook("mahjong dealer");
    EXPECT_TRUE(over);
    EXPECT_EQ(deals, 2);
    EXPECT_EQ(refused, 0);
    EXPECT_TRUE(table->roomEndShown());
    auto* rows = SceneLookups::descendant<engine::ui::ListView>(table->roomEndPanel(), "ListView_jiesuan");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->getItemCount(), 3u);
    std::vector<std::string> shown;
    for (std::size_t r = 0; r < 3; ++r) shown.push_back(textOf(rows->getItem(ptrdiff_t(r)), "TotalScore"));
    EXPECT_EQ(shown, (std::vector<std::string>{"+1", "-3", "+2"})) << "views 0, 1 and 3 hold chairs 0, 2 and 1";

    // The script command takes its seconds, and refuses what is no time.
    std::string error;
    desktop::addAutoplayCommand(runner, *runtime);
    EXPECT_TRUE(runner.runText("autoplay 0.5").ok);
    const auto bad = runner.runText("autoplay soon");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.message.find("positive number"), std::string::npos);
}

// A reconnect mid-deal: the play snapshot the dealer builds from its live state redraws the same
// table on a freshly entered room.
TEST_F(MahjongTable, ASnapshotMidDealRedrawsTheSameTable)
{
    QXMJGameScence* table = enter(361, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    MahjongDealer dealer(361, 0x1002, 4, 3);
    dealer.Start(1);
    deliver(table, dealer);
    // Robots and the player's presses until a good part of the wall is gone.
    // Stops on the turn of a player to discard: no claim is open then.
    for (int i = 0; i < 3000 && (dealer.wallLeft() > 50 || dealer.current() == standin::mahjong::kNobody) && !dealer.over();
         ++i) {
        const Press p = QXMJ::NextPress(table->model());
        if (p.kind != Press::Kind::None) {
            ASSERT_TRUE(pressOnScreen(table, p));
        }
        for (const auto& s : link.sent) {
            if (s.main == GameBase::kMainGame) {
                ASSERT_TRUE(dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size()));
            }
        }
        link.sent.clear();
        deliver(table, dealer);
        for (uint16_t c : dealer.Waiting()) {
            if (c == 0) continue;
            auto move = dealer.RobotMove(c);
            ASSERT_TRUE(move);
            ASSERT_TRUE(dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
            deliver(table, dealer);
            break;
        }
    }
    ASSERT_FALSE(dealer.over());
    // A claimable discard is left out of a snapshot's rows; wait for a quiet moment.
    auto rows = [&] { return rowCounts(table); };
    const auto before = rows();
    const std::string wall = textOf(table->tableRoot(), "Text_count");
    const std::vector<uint8_t> snap = dealer.PlaySnapshot(0);
    table->EnterRoom(361, 0x1002);
    table->SetLocalChair(0);
    EXPECT_NE(rows(), before) << "the room was entered afresh";
    table->OnEventSceneMessage(const_cast<uint8_t*>(snap.data()), int(snap.size()));
    EXPECT_EQ(textOf(table->tableRoot(), "Text_count"), wall);
    EXPECT_EQ(table->model().current(), dealer.current());
    const auto after = rows();
    // Hands, melds and gang rows are the same; a discard still open to claims is not in the rows.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (i % 4 != 1) {
            EXPECT_EQ(after[i], before[i]) << "view " << i / 4 << " row " << i % 4;
        }
    std::size_t discardsBefore = 0, discardsAfter = 0;
    for (std::size_t i = 1; i < after.size(); i += 4) discardsBefore += before[i], discardsAfter += after[i];
    EXPECT_GE(discardsBefore, discardsAfter);
    EXPECT_LE(discardsBefore - discardsAfter, 1u);
}


// Another player's talk shows at his seat and in the chat record; a phrase plays and shows only as
// one of the table's own phrases, an emoji only as one of the panel's pictures: a sender's text never
// names a file this client loads.
TEST_F(MahjongTable, TableTalkShowsOnlyTheTablesOwnPhrasesAndPictures)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    SeatedUser other(2002, 1);
    GamePlayer* seat = table->CreatePlayer(&other);
    table->adoptPlayer(std::unique_ptr<GamePlayer>(seat));
    table->addGamePlayerToList(seat);
    engine::Node* left = table->seatNode(3);  // chair 1 from chair 0 sits on the left
    ASSERT_EQ(table->model().viewOfChair(1), 3);
    auto talk = [&](uint8_t type, const std::string& text) {
        auto bytes = records::EncodeTableTalk(records::MakeTableTalk(type, 1, text));
        table->RevTalk(bytes.data(), int(bytes.size()));
    };
    auto bubble = [&]() -> std::string {
        auto* b = SceneLookups::descendant(left, "public_9sprite");
        auto* label = b ? b->getChildByName<engine::ui::Text>("text_lb") : nullptr;
        return label ? label->getString() : "(none)";
    };
    auto* chat = table->chatPanel();
    ASSERT_NE(chat, nullptr);
    const std::size_t rows0 = chat->recordList()->getItemCount();

    EXPECT_EQ(QXMJGameScence::phraseOfSound(QXMJSoundFun::getDefineSound(0, 3)), 2);
    EXPECT_EQ(QXMJGameScence::phraseOfSound(QXMJSoundFun::getDefineSound(1, 12)), 11);
    EXPECT_EQ(QXMJGameScence::phraseOfSound(QXMJSoundFun::getDefineSound(1, 13)), -1);
    EXPECT_EQ(QXMJGameScence::phraseOfSound("../../private/key.mp3"), -1);

    // A phrase of the table: its own words at the seat, whatever words came with it.
    talk(CMD_GR_C_TableTalk::kPhrase, QXMJSoundFun::getDefineSound(1, 3) + ":anything");
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(left, "TalkTxtNode")));
    EXPECT_EQ(bubble(), chat->phraseText(2));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->tableRoot(), "Image_tishi"))) << "unread talk";
    seconds(6);
    EXPECT_FALSE(SceneLookups::descendant(left, "TalkTxtNode")->isVisible());
    EXPECT_EQ(bubble(), "(none)");

    // A phrase naming any other file shows nothing at the seat.
    talk(CMD_GR_C_TableTalk::kPhrase, "../../private/key.mp3:hello");
    EXPECT_FALSE(SceneLookups::descendant(left, "TalkTxtNode")->isVisible());

    // Emoji: one of the panel's pictures shows for a while; a path of the sender's choosing never loads.
    talk(CMD_GR_C_TableTalk::kEmoji, ChatTools::emojiFile(7));
    engine::Node* emoji = SceneLookups::descendant(left, "BiaoQingNode");
    EXPECT_TRUE(shownWithAncestors(emoji));
    seconds(4.5);
    EXPECT_FALSE(emoji->isVisible());
    talk(CMD_GR_C_TableTalk::kEmoji, "GameQXMJ/Games/gamebgtest1.png");
    EXPECT_FALSE(emoji->isVisible());

    // A typed text shows as it was typed.
    talk(CMD_GR_C_TableTalk::kText, "hello");
    EXPECT_EQ(bubble(), "hello");
    talk(CMD_GR_C_TableTalk::kEmoji, ChatTools::emojiFile(3));
    seconds(0.5);
    screenshot("table-360-talk.png");

    // The chat record holds both phrases (as words only), the emoji and the text, not the foreign picture.
    EXPECT_EQ(chat->recordList()->getItemCount(), rows0 + 5);
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_biaoqing")));
    EXPECT_TRUE(shownWithAncestors(chat));
    screenshot("table-360-chat.png");
    EXPECT_FALSE(SceneLookups::descendant(table->tableRoot(), "Image_tishi")->isVisible());
    table->removeGamePlayerToList(seat);
}

// A win on a discard: the hu animation plays at the winner's seat and takes itself off at its end;
// the winner is marked hu and the player who discarded pao, until the next deal.
TEST_F(MahjongTable, AWinPlaysTheHuAnimationAndMarksWinnerAndPayer)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    MahjongDealer dealer(360, 0x1002, 4, 9);
    dealer.Start(0);
    deliver(table, dealer);
    Bytes hu = Bytes(19).u16(0, 0).u16(2, 2).u8(4, 0x29).u32(15, 0x2);
    table->OnEventGameMessage(QXMJ::SUB_S_CHI_HU, hu.b.data(), int(hu.size()));
    engine::Node* place = SceneLookups::child(table->seatNode(0), "hupaiAnimateNode");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->getChildren().size(), 1u);
    auto mark = [&](int view) {
        auto* s = dynamic_cast<engine::Sprite*>(SceneLookups::child(table->seatNode(view), "ReadyState"));
        return s && shownWithAncestors(s) ? s->getFileName() : std::string("(none)");
    };
    EXPECT_EQ(mark(0), "GameQXMJ/Games/status_hu.png");
    EXPECT_EQ(mark(2), "GameQXMJ/Games/status_pao.png");
    EXPECT_EQ(mark(1), "(none)");
    seconds(0.5);
    screenshot("table-360-hu.png");
    seconds(2);
    EXPECT_TRUE(place->getChildren().empty()) << "the animation ends by itself";

    // Self-drawn: no payer.
    MahjongDealer next(360, 0x1002, 4, 10);
    next.Start(0);
    deliver(table, next);
    EXPECT_EQ(mark(0), "(none)") << "a new deal clears the marks";
    EXPECT_EQ(mark(2), "(none)");
    Bytes zimo = Bytes(19).u16(0, 1).u16(2, 1).u8(4, 0x29).u32(15, 0x2);
    table->OnEventGameMessage(QXMJ::SUB_S_CHI_HU, zimo.b.data(), int(zimo.size()));
    EXPECT_EQ(mark(3), "GameQXMJ/Games/status_zimo.png");
    for (int v : {0, 1, 2}) EXPECT_EQ(mark(v), "(none)") << v;
}

// The 3D look: the wall stands around the middle with as many tiles as are left to draw, the dice
// roll at the start and go; the 3D button switches it and stores the choice.
TEST_F(MahjongTable, In3DTheWallShowsTheTilesLeftAndTheDiceRoll)
{
    auto& store = engine::SettingsStore::instance();
    store.setBool("3DMode", false);
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_down")));
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_2dor3d")));
    EXPECT_TRUE(store.getBool("3DMode", false));
    MahjongDealer dealer(360, 0x1002, 4, 9);
    dealer.Start(0);
    deliver(table, dealer);
    engine::Node* wall = SceneLookups::child(table->tableRoot(), "Panel_paiQiang");
    ASSERT_TRUE(shownWithAncestors(wall));
    auto standing = [&] {
        int n = 0;
        for (int s = 0; s < 4; ++s)
            for (int j = 0; j < 34; ++j) n += table->wallTile(s, j) && table->wallTile(s, j)->isVisible();
        return n;
    };
    EXPECT_EQ(standing(), table->model().wallLeft());
    engine::Node* dice = SceneLookups::child(table->tableRoot(), "Node_dice");
    EXPECT_EQ(dice->getChildren().size(), 2u);
    seconds(0.3);
    screenshot("table-360-3d-start.png");
    seconds(2);
    EXPECT_TRUE(dice->getChildren().empty()) << "the dice go a second after they settle";
    // A few turns on, the wall is shorter by the tiles drawn.
    const int before = table->model().wallLeft();
    for (int i = 0; i < 40 && !dealer.over() && table->model().wallLeft() > before - 6; ++i) {
        const Press p = QXMJ::NextPress(table->model());
        if (p.kind != Press::Kind::None) {
            ASSERT_TRUE(pressOnScreen(table, p));
        }
        for (const auto& s : link.sent)
            if (s.main == GameBase::kMainGame) dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size());
        link.sent.clear();
        deliver(table, dealer);
        for (uint16_t c : dealer.Waiting()) {
            if (c == 0) continue;
            if (auto move = dealer.RobotMove(c)) dealer.OnClient(c, move->first, move->second.data(), move->second.size());
            deliver(table, dealer);
            break;
        }
    }
    EXPECT_LT(table->model().wallLeft(), before);
    EXPECT_EQ(standing(), table->model().wallLeft());
    screenshot("table-360-3d-mid.png");
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_down")));
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_2dor3d")));
    EXPECT_FALSE(store.getBool("3DMode", true));
    EXPECT_FALSE(wall->isVisible());
}

TEST_F(MahjongTable, DistancesInMetresUpToAKilometreThenKilometresAndRedUpTo200)
{
    struct Case {
        double metres;
        const char* text;
        bool far;
    };
    for (const Case& c : {Case{0, "相距0米", false}, Case{200, "相距200米", false}, Case{201, "相距201米", true},
                          Case{1000, "相距1000米", true}, Case{1001, "相距1.0公里", true}, Case{12345, "相距12.3公里", true}}) {
        EXPECT_EQ(QX::DistanceText(c.metres), c.text) << c.metres;
        EXPECT_EQ(QX::DistanceIsFar(c.metres), c.far) << c.metres;
    }
}

// The location panel: every seat of the kind has its mark, lit while someone sits there; two located
// players show how far apart they are, a player without a location says so.
TEST_F(MahjongTable, TheLocationPanelShowsWhoSitsWhereAndHowFarApart)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    SeatedUser me(2001, 0), right(2004, 3), left(2002, 1);
    me.info_.cbGPSValid = 1;
    right.info_.cbGPSValid = 1;
    std::vector<GamePlayer*> seats;
    for (SeatedUser* u : {&me, &right, &left}) {
        GamePlayer* p = table->CreatePlayer(u);
        table->adoptPlayer(std::unique_ptr<GamePlayer>(p));
        table->addGamePlayerToList(p);
        seats.push_back(p);
    }
    phone.distance = 1500;
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_GPS")));
    engine::Node* gps = table->gpsPanel();
    ASSERT_TRUE(shownWithAncestors(gps));
    EXPECT_EQ(textOf(gps, "Text_0_1"), "相距1.5公里");  // chair 3 sits at view 1
    EXPECT_EQ(textOf(gps, "Text_0_3"), "暂无玩家");
    EXPECT_EQ(textOf(gps, "Text_3"), "未开启定位");
    EXPECT_EQ(textOf(gps, "Text_0"), "");
    EXPECT_FALSE(dynamic_cast<engine::ui::CheckBox*>(SceneLookups::descendant(gps, "CheckBox_2"))->isSelected());
    EXPECT_TRUE(dynamic_cast<engine::ui::CheckBox*>(SceneLookups::descendant(gps, "CheckBox_1"))->isSelected());
    screenshot("table-360-location.png");
    ASSERT_TRUE(click(SceneLookups::descendant(gps, "Button_close")));
    EXPECT_FALSE(gps->isVisible());
    for (GamePlayer* p : seats) table->removeGamePlayerToList(p);

    // Two seats: only the pair of the two places there are.
    QXMJGameScence* two = enter(364, 0, 2);
    ASSERT_EQ(two, table);
    table->UpUserGPS();
    EXPECT_TRUE(SceneLookups::descendant(gps, "Text_0_2")->isVisible());
    for (const char* pair : {"Text_0_1", "Text_0_3", "Text_1_2", "Text_1_3", "Text_2_3"})
        EXPECT_FALSE(SceneLookups::descendant(gps, pair)->isVisible()) << pair;
    EXPECT_FALSE(SceneLookups::descendant(gps, "CheckBox_1")->isVisible());
}

// Sharing the round result: the chooser opens over it; a choice shares a screenshot, and only once
// the capture has written the picture (XianLiao gets its own file).
TEST_F(MahjongTable, TheResultIsSharedAsAScreenshotOnceItIsWritten)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    MahjongDealer dealer(360, 0x1002, 4, 1);
    dealer.Start(0);
    playDeal(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    seconds(3.5);
    ASSERT_TRUE(click(SceneLookups::descendant(table->resultPanel(), "QXMJButton_JieSuanShare")));
    ASSERT_TRUE(shownWithAncestors(table->sharePanel()));
    struct Case {
        const char* button;
        const char* file;
        const char* flag;
    };
    for (const Case& c : {Case{"Button_haoyou", "screenshot.png", "0"}, Case{"Button_xianliao", "screenshot_XL.png", "2"}}) {
        SCOPED_TRACE(c.button);
        phone.clear();
        table->openShare();
        ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), c.button)));
        EXPECT_FALSE(table->sharePanel()->isVisible()) << "not in the picture";
        EXPECT_TRUE(phone.callsOf("ShareImageWX").empty()) << "nothing to share before the frame is written";
        for (int i = 0; i < 3; ++i) runtime->frame(0.1);
        const auto shared = phone.callsOf("ShareImageWX");
        ASSERT_EQ(shared.size(), 1u);
        const std::string path = shared[0].args[0];
        EXPECT_EQ(std::filesystem::path(path).filename(), c.file);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(shared[0].args[2], c.flag);
    }
}

// Before the table is full the share button invites: the room number goes to the clipboard and the
// link names the room, its rounds, who is there and how many are missing; a pay type without a text
// of its own leaves the rules where they belong.
TEST_F(MahjongTable, TheInvitationNamesTheRoomAndTheFreeSeats)
{
    CMD_GF_Private_Room_Info room;
    room.dwRoomNum = 123456;
    room.dwPlayTotal = 8;
    room.bGameTypeIdex = 0;
    room.bGameRuleIdex = 0;
    room.cbPayType = 0;
    EXPECT_EQ(QXMJGameScence::InviteTitle(room, 3, 360), "房号:123456 8局 3人已到 差1人");
    EXPECT_EQ(QXMJGameScence::InviteTitle(room, 1, 364), "房号:123456 8局 1人已到 差1人");
    EXPECT_EQ(QXMJGameScence::InviteDescription(room, 360), "黄石麻将，房主付费，快来一起玩吧");
    room.cbPayType = 2;
    EXPECT_EQ(QXMJGameScence::InviteDescription(room, 360), "黄石麻将，，快来一起玩吧");
    room.bGameRuleIdex = 1u << 1;
    EXPECT_EQ(QXMJGameScence::InviteDescription(room, 360), "黄石麻将，，" + QXMJ::RuleLines({360, 1u << 1})[0] + ",快来一起玩吧");

    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    SeatedUser me(2001, 0);
    GamePlayer* seat = table->CreatePlayer(&me);
    table->adoptPlayer(std::unique_ptr<GamePlayer>(seat));
    table->addGamePlayerToList(seat);
    table->Refresh();
    engine::Node* share = SceneLookups::child(table->tableRoot(), "Button_share");
    ASSERT_TRUE(shownWithAncestors(share));
    ASSERT_TRUE(click(share));
    phone.clear();
    ASSERT_TRUE(click(SceneLookups::descendant(table->sharePanel(), "Button_xianliao")));
    const auto links = phone.callsOf("ShareUrlWX");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0].args[0].find("/mycenterusers/Download.aspx?roomid=123456&UserID="), std::string::npos) << links[0].args[0];
    EXPECT_EQ(links[0].args[1], "房号:123456 2局 1人已到 差3人");
    EXPECT_EQ(links[0].args.back(), "1") << "XianLiao";
    ASSERT_EQ(phone.callsOf("setClipboard").size(), 1u);
    EXPECT_EQ(phone.callsOf("setClipboard")[0].args[0], "123456");
    table->removeGamePlayerToList(seat);
}

// Voice talk: a press let go within its second sends nothing; a longer one is sent, once uploaded,
// as the clip's address, ">" and its length.
TEST_F(MahjongTable, AVoiceClipIsSentOnceUploadedAndAShortPressIsDropped)
{
    using Touch = engine::ui::Widget::TouchEventType;
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    QX::YvVoiceManager* voice = QX::YvVoiceManager::GetInstance();
    ASSERT_TRUE(shownWithAncestors(SceneLookups::child(table->tableRoot(), "Button_talk")));

    table->QXMJButton_TalkAll(Touch::Began);
    engine::Node* overlay = table->talkOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(shownWithAncestors(overlay));
    EXPECT_FLOAT_EQ(overlay->getScale(), 1.0f);
    seconds(0.35);
    EXPECT_GT(SceneLookups::child(overlay, "Sprite_1")->getScale(), 1.0f) << "the microphone breathes";
    table->QXMJButton_TalkAll(Touch::Ended);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(voice->uploadListener, nullptr) << "released in the second it was pressed";

    link.sent.clear();
    table->QXMJButton_TalkAll(Touch::Began);
    seconds(1.6);
    table->QXMJButton_TalkAll(Touch::Ended);
    ASSERT_NE(table->talkButton(), nullptr);
    EXPECT_TRUE(table->talkButton()->uploading());
    voice->onStopRecordListern(1500, "clip.amr");
    device::VoiceUploadEvent uploaded;
    uploaded.url = "http://voice.example/clip.amr";
    voice->onUpLoadFileListern(uploaded);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].main, 100);  // the frame
    EXPECT_EQ(link.sent[0].sub, GameBase::kSubTalk);
    const CMD_GR_C_TableTalk talk = records::DecodeTableTalk(link.sent[0].bytes.data(), link.sent[0].bytes.size());
    EXPECT_EQ(talk.cbType, CMD_GR_C_TableTalk::kVoice);
    EXPECT_EQ(records::TalkData(talk), "http://voice.example/clip.amr>1500");
    EXPECT_EQ(voice->uploadListener, nullptr);

    // Moved off the button and let go elsewhere: cancelled, nothing listens for an upload.
    table->QXMJButton_TalkAll(Touch::Began);
    table->QXMJButton_TalkAll(Touch::Moved);
    EXPECT_TRUE(SceneLookups::child(overlay, "Sprite_3")->isVisible()) << "the cancel look";
    table->QXMJButton_TalkAll(Touch::Canceled);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(voice->uploadListener, nullptr);
    voice->stopRecordCallback = nullptr;
    voice->playFinishedCallback = nullptr;
}

// An interaction emote flies between two seated players, and from or to nobody it is not shown.
TEST_F(MahjongTable, AnEmoteFliesBetweenTwoSeatedPlayers)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    SeatedUser me(2001, 0), other(2002, 1);
    std::vector<GamePlayer*> seats;
    for (SeatedUser* u : {&me, &other}) {
        GamePlayer* p = table->CreatePlayer(u);
        table->adoptPlayer(std::unique_ptr<GamePlayer>(p));
        table->addGamePlayerToList(p);
        seats.push_back(p);
    }
    const std::size_t before = table->getChildren().size();
    table->OnEventUserExpression({1, 2002, 3003});
    EXPECT_EQ(table->getChildren().size(), before) << "the target is not here";
    table->OnEventUserExpression({1, 2002, 2001});
    ASSERT_EQ(table->getChildren().size(), before + 1);
    const engine::Node* emote = table->getChildren().back();
    EXPECT_EQ(emote->getPosition().x, SceneLookups::child(table->seatNode(3), "Head")->getPosition().x) << "from the sender";
    for (GamePlayer* p : seats) table->removeGamePlayerToList(p);
}

// A ready hand: its button grows in and goes to its place; it opens the list of the tiles waited
// on, and a win puts both away.
TEST_F(MahjongTable, AReadyHandListsTheTilesItWaitsOn)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    MahjongDealer dealer(360, 0x1002, 4, 9);
    dealer.Start(0);
    deliver(table, dealer);
    engine::Node* button = SceneLookups::child(table->tableRoot(), "Button_chakanhupai");
    EXPECT_FALSE(shownWithAncestors(button));
    Bytes ready = Bytes(35).u8(0, 2).u8(1, 0x29).u8(2, 0x05);
    table->OnEventGameMessage(QXMJ::SUB_S_TING_RESULT, ready.b.data(), int(ready.size()));
    EXPECT_TRUE(shownWithAncestors(button));
    seconds(2.2);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(button->getPosition().x, 1230);
    ASSERT_TRUE(click(button));
    ASSERT_TRUE(shownWithAncestors(table->tingPanel()));
    auto* list = SceneLookups::descendant<engine::ui::ListView>(table->tingPanel(), "ListView_tips");
    EXPECT_EQ(list->getItemCount(), 2u);
    screenshot("table-360-ting.png");
    ASSERT_TRUE(click(button));
    EXPECT_FALSE(table->tingPanel()->isVisible());
    // Automatic play: offered to the ready hand, its bar shown while it runs, cancelled from the bar.
    engine::Node* autoButton = SceneLookups::child(table->tableRoot(), "Button_auto");
    ASSERT_TRUE(click(autoButton));
    EXPECT_TRUE(table->model().autoPlay());
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(table->tableRoot(), "Image_autobg")));
    EXPECT_FALSE(autoButton->isVisible());
    ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Button_autocancle")));
    EXPECT_FALSE(table->model().autoPlay());
    EXPECT_FALSE(SceneLookups::child(table->tableRoot(), "Image_autobg")->isVisible());
    ASSERT_TRUE(click(button));
    Bytes hu = Bytes(19).u16(0, 0).u16(2, 2).u8(4, 0x29).u32(15, 0x2);
    table->OnEventGameMessage(QXMJ::SUB_S_CHI_HU, hu.b.data(), int(hu.size()));
    EXPECT_FALSE(table->tingPanel()->isVisible());
}

// The last tiles: the notice shows and fades away in six seconds.
TEST_F(MahjongTable, TheLastTileNoticeFadesAway)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    MahjongDealer dealer(360, 0x1002, 4, 9);
    dealer.Start(0);
    deliver(table, dealer);
    const std::size_t before = table->getChildren().size();
    table->OnEventGameMessage(QXMJ::SUB_S_HAIDI_NOTIFY, nullptr, 0);
    ASSERT_EQ(table->getChildren().size(), before + 1);
    auto* notice = dynamic_cast<engine::Sprite*>(table->getChildren().back().get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getFileName(), "GameQXMJ/haidi.png");
    seconds(6.2);
    EXPECT_EQ(table->getChildren().size(), before);
}

// A special gang tile played waits for the server's answer: a second later the tip says so, and
// the answer takes it away.
TEST_F(MahjongTable, ASpecialGangDiscardShowsItsTipUntilAnswered)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    Bytes start = Bytes(71).u8(0, 3).u8(1, 4).u8(66, 68).u8(68, 0x04).u8(69, 0x05);
    const uint8_t row[] = {0x35, 0x01, 0x01, 0x11, 0x11, 0x12, 0x13, 0x14, 0x22, 0x23, 0x24, 0x27, 0x28};
    for (int i = 0; i < 13; ++i) start.u8(10 + i, row[i]);
    table->OnEventGameMessage(QXMJ::SUB_S_GAME_START, start.b.data(), int(start.size()));
    Bytes draw = Bytes(17).u8(0, 0x29);
    table->OnEventGameMessage(QXMJ::SUB_S_SEND_CARD, draw.b.data(), int(draw.size()));
    ASSERT_TRUE(table->model().Discard(0x35));
    table->Refresh();
    engine::Node* tip = SceneLookups::child(table->tableRoot(), "Sprite_sendTip");
    EXPECT_FALSE(tip->isVisible());
    seconds(1.1);
    EXPECT_TRUE(shownWithAncestors(tip));
    Bytes out = Bytes(3).u8(2, 0x35);
    table->OnEventGameMessage(QXMJ::SUB_S_OUT_CARD, out.b.data(), int(out.size()));
    EXPECT_FALSE(tip->isVisible());
}

// The ready data names the discards that leave the hand ready: each such hand tile carries the
// mark until the discard is made; raising one lists what it would wait on. A raised tile is played
// by a second tap, by a tap in the gap under it, or by dragging it well above the row.
TEST_F(MahjongTable, ReadyDiscardsAreMarkedAndATileIsPlayedByTapGapOrDrag)
{
    struct Case {
        const char* what;
        float dragUp;  // 0: no drag
        bool gap;      // the second touch goes under the raised tile
        bool played;
    };
    const Case cases[] = {
        {"a second tap", 0, false, true},
        {"a tap in the gap below", 0, true, true},
        {"a drag to 141 above the row", 141, false, true},
        {"a drag to 140 above the row", 140, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QXMJGameScence* table = enter(360, 0x1002, 4);
        ASSERT_NE(table, nullptr);
        dealOwnTurn(table);
        Bytes ting(490);
        ting.u8(0, 0x29).u8(1, 0x14).u8(14, 0x26).u8(15, 0x29).u8(14 + 34, 0x15);
        table->OnEventGameMessage(QXMJ::SUB_S_TING_PAI_DATA, ting.b.data(), int(ting.size()));
        auto tileOf = [&](uint8_t value) -> engine::Node* {
            for (engine::Node* h : table->handTiles())
                if (h->getTag() == value) return h;
            return nullptr;
        };
        auto marks = [&] {
            std::vector<int> marked;
            for (engine::Node* h : table->handTiles())
                if (auto* m = h->getChildByName("spriteOutCard")) {
                    EXPECT_FLOAT_EQ(m->getPositionY(), h->getContentSize().height + 20);
                    marked.push_back(h->getTag());
                }
            return marked;
        };
        EXPECT_EQ(marks(), (std::vector<int>{0x14, 0x29}));
        engine::Node* row = seatHand(table);
        link.sent.clear();
        if (c.dragUp > 0) {
            engine::Node* t = tileOf(0x14);
            const engine::Vec2 from = row->convertToWorldSpace({t->getPositionX(), 50});
            input().injectTouchBegan(0, from);
            input().injectTouchMoved(0, {from.x, from.y + c.dragUp / 2});
            input().injectTouchMoved(0, {from.x, from.y + c.dragUp});
            EXPECT_FLOAT_EQ(t->getPositionY(), c.dragUp) << "the tile follows the finger";
            input().injectTouchEnded(0, {from.x, from.y + c.dragUp});
        } else {
            ASSERT_TRUE(click(tileOf(0x14)));
            EXPECT_EQ(table->raisedTile(), 0x14);
            EXPECT_FLOAT_EQ(tileOf(0x14)->getPositionY(), QXMJGameScence::kRaise);
            auto* list = SceneLookups::descendant<engine::ui::ListView>(table->tingPanel(), "ListView_tips");
            ASSERT_TRUE(shownWithAncestors(table->tingPanel()));
            EXPECT_EQ(list->getItemCount(), 1u) << "the waits of the raised candidate";
            if (!c.gap) {
                seconds(6.5);
                screenshot("table-360-marks.png");
            }
            if (c.gap) {
                // A tap beside the gap, under the neighbour, plays nothing.
                // A tap beside the gap, under the neighbour, plays nothing and puts the tile down.
                const float x = tileOf(0x14)->getPositionX();
                input().click(row->convertToWorldSpace({x + 80, -5}));
                EXPECT_TRUE(link.sent.empty());
                EXPECT_EQ(table->raisedTile(), 0);
                EXPECT_FLOAT_EQ(tileOf(0x14)->getPositionY(), 0);
                ASSERT_TRUE(click(tileOf(0x14)));
                input().click(row->convertToWorldSpace({x, 20}));
            } else {
                ASSERT_TRUE(click(tileOf(0x14)));
            }
        }
        const bool sent = link.sent.size() == 1 && link.sent[0].sub == QXMJ::SUB_C_OUT_CARD &&
                          link.sent[0].bytes == std::vector<uint8_t>{0x14};
        EXPECT_EQ(sent, c.played);
        if (!c.played) {
            EXPECT_TRUE(link.sent.empty());
            EXPECT_EQ(table->raisedTile(), 0);
            EXPECT_FLOAT_EQ(tileOf(0x14)->getPositionY(), 0) << "back down in its place";
            continue;
        }
        Bytes out = Bytes(3).u8(2, 0x14);
        table->OnEventGameMessage(QXMJ::SUB_S_OUT_CARD, out.b.data(), int(out.size()));
        EXPECT_EQ(marks(), std::vector<int>{}) << "the marks were for the hand before the discard";
    }
}

// The ready test names the discards too, without their waits: the same marks, gone with the
// discard.
TEST_F(MahjongTable, TheReadyTestMarksItsDiscardsUntilTheDiscard)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    dealOwnTurn(table);
    Bytes test = Bytes(15).u8(0, 2).u8(1, 0x27).u8(2, 0x01);
    table->OnEventGameMessage(QXMJ::SUB_S_TING_TEST, test.b.data(), int(test.size()));
    std::vector<int> marked;
    for (engine::Node* h : table->handTiles())
        if (h->getChildByName("spriteOutCard")) marked.push_back(h->getTag());
    EXPECT_EQ(marked, (std::vector<int>{0x01, 0x01, 0x27})) << "every copy of a named tile";
    ASSERT_TRUE(table->model().Discard(0x27));
    Bytes out = Bytes(3).u8(2, 0x27);
    table->OnEventGameMessage(QXMJ::SUB_S_OUT_CARD, out.b.data(), int(out.size()));
    for (engine::Node* h : table->handTiles()) EXPECT_EQ(h->getChildByName("spriteOutCard"), nullptr);
}

// Six seconds into a turn that owes a discard the finger bobs over the hand; the discard takes it
// away and puts it back in its place.
TEST_F(MahjongTable, TheSendCardHintShowsSixSecondsIntoTheOwnTurn)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    dealOwnTurn(table);
    engine::Node* hint = SceneLookups::child(table->tableRoot(), "tishishoushi");
    ASSERT_NE(hint, nullptr);
    seconds(5.9);
    EXPECT_FALSE(hint->isVisible());
    seconds(0.4);
    EXPECT_TRUE(shownWithAncestors(hint));
    seconds(0.3);
    EXPECT_GT(hint->getPositionY(), QXMJGameScence::kHintHome.y) << "it bobs";
    ASSERT_TRUE(table->model().Discard(0x29));
    Bytes out = Bytes(3).u8(2, 0x29);
    table->OnEventGameMessage(QXMJ::SUB_S_OUT_CARD, out.b.data(), int(out.size()));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_FLOAT_EQ(hint->getPositionX(), QXMJGameScence::kHintHome.x);
    EXPECT_FLOAT_EQ(hint->getPositionY(), QXMJGameScence::kHintHome.y);
    seconds(7);
    EXPECT_FALSE(hint->isVisible()) << "another seat's turn";
}

// The deal's laizi and pizi stand side by side at the top, each with its mark; a deal without a
// pizi shows the laizi alone.
TEST_F(MahjongTable, TheLaiziAndThePiziShowAtTheTop)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    dealOwnTurn(table);
    engine::Node* panel = SceneLookups::child(table->tableRoot(), "Panel_shengyu");
    ASSERT_TRUE(shownWithAncestors(panel));
    auto tileIn = [&](const char* slot) -> engine::ui::ImageView* {
        engine::Node* s = SceneLookups::child(panel, slot);
        return s && !s->getChildren().empty() ? dynamic_cast<engine::ui::ImageView*>(s->getChildren().front().get()) : nullptr;
    };
    ASSERT_NE(tileIn("sprite_lai"), nullptr);
    ASSERT_NE(tileIn("sprite_pi"), nullptr);
    EXPECT_EQ(tileIn("sprite_lai")->getRenderFile(), "GameQXMJ/2/mingmah_15.png");
    EXPECT_EQ(tileIn("sprite_pi")->getRenderFile(), "GameQXMJ/2/mingmah_14.png");
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(panel, "Text_pizi")));
    // The box leaves the settings button clear.
    const engine::Rect box = SceneLookups::child(panel, "Image_laizibg")->getBoundingBox();
    const engine::Rect onScreen{panel->convertToWorldSpace(box.origin), {box.size.width * 0.75f, box.size.height * 0.75f}};
    EXPECT_FALSE(onScreen.intersectsRect(SceneLookups::child(table->tableRoot(), "Button_set")->getBoundingBox()));
    screenshot("table-360-laizi-pizi.png");
    Bytes start = Bytes(71).u8(0, 3).u8(1, 4).u8(66, 68).u8(69, 0x05);
    table->OnEventGameMessage(QXMJ::SUB_S_GAME_START, start.b.data(), int(start.size()));
    EXPECT_EQ(tileIn("sprite_pi"), nullptr);
    EXPECT_FALSE(SceneLookups::child(panel, "Text_pizi")->isVisible());
    EXPECT_NE(tileIn("sprite_lai"), nullptr);
}

// Records a server must not send change nothing on screen: a start one byte short, an operation of
// chair 4 at a four-seat table, a discard of nobody, the other hands' record, a draw cut short.
TEST_F(MahjongTable, BadRecordsLeaveTheTableAsItWas)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    MahjongDealer dealer(360, 0x1002, 4, 9);
    dealer.Start(0);
    deliver(table, dealer);
    const auto before = rowCounts(table);
    const std::string wall = textOf(table->tableRoot(), "Text_count");
    struct Case {
        const char* what;
        uint16_t sub;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a 70-byte start", QXMJ::SUB_S_GAME_START, Bytes(70)},
        {"an operation of chair 4", QXMJ::SUB_S_OPERATE_RESULT, Bytes(10).u16(0, 4).u16(2, 4).u32(4, 0x008).u8(8, 0x11)},
        {"a discard of nobody", QXMJ::SUB_S_OUT_CARD, Bytes(3).u16(0, 0xFFFF).u8(2, 0x11)},
        {"the other hands", QXMJ::SUB_S_MASTER_HAND, Bytes(200).u32(0, 0xFFFFFFFF)},
        {"a short draw", QXMJ::SUB_S_SEND_CARD, Bytes(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = c.bytes;
        table->OnEventGameMessage(c.sub, b.b.data(), int(b.size()));
        EXPECT_EQ(rowCounts(table), before);
        EXPECT_EQ(textOf(table->tableRoot(), "Text_count"), wall);
    }
}

// Raising a hand tile greys the tiles of its kind in every seat's discards and melds; another tile
// or the discard takes the grey away.
TEST_F(MahjongTable, ARaisedTileGreysTheSameTilesOnTheTable)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    MahjongDealer dealer(360, 0x1002, 4, 11);
    dealer.Start(0);
    // Play on until the player owes a discard while a tile of his hand lies in somebody's discards.
    auto sameOnTable = [&]() -> engine::Node* {
        const Press p = QXMJ::NextPress(table->model());
        if (p.kind != Press::Kind::Discard) return nullptr;
        for (int v = 1; v < 4; ++v)
            for (engine::Node* t : SceneLookups::child(table->seatNode(v), "CardNode2")->getChildren())
                for (engine::Node* h : table->handTiles())
                    if (t->getTag() != 0 && h->getTag() == t->getTag()) return t;
        return nullptr;
    };
    playDeal(table, dealer, {}, [&] { return sameOnTable() != nullptr; });
    ASSERT_FALSE(HasFatalFailure());
    engine::Node* out = sameOnTable();
    ASSERT_NE(out, nullptr) << "the deal never put a tile of the hand on the table";
    const int kind = out->getTag();
    // The hand is drawn again at every raise: its tiles are looked up each time.
    auto handTile = [&](bool same) -> engine::Node* {
        for (engine::Node* h : table->handTiles())
            if ((h->getTag() == kind) == same) return h;
        return nullptr;
    };
    ASSERT_TRUE(click(handTile(true)));
    EXPECT_EQ(out->getColor().r, 127);
    EXPECT_GT(out->getNumberOfRunningActions(), 0u) << "it hops";
    ASSERT_TRUE(click(handTile(false)));
    EXPECT_EQ(out->getColor().r, 255);
}

// The gang tip shows at the first gang offer on a device, beside the button, and goes with it.
TEST_F(MahjongTable, TheGangTipShowsOncePerDevice)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    engine::SettingsStore::instance().setBool("GangTips", false);
    table->ShowGangTips({700, 215});
    engine::Node* tip = table->tableRoot()->getChildByName("GangName");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FLOAT_EQ(tip->getPositionY(), 225);
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("GangTips", false));
    table->ShowGangTips({700, 215});
    EXPECT_FALSE(tip->isVisible());
    // No gang on offer: the tip is taken away.
    table->Refresh();
    EXPECT_EQ(table->tableRoot()->getChildByName("GangName"), nullptr);
}

// A link with people at the table: the local user and the others by chair.
struct PeopleLink : FakeLink {
    IUserItem* me = nullptr;
    std::vector<IUserItem*> chairs;
    IUserItem* meUserItem() const override { return me; }
    IUserItem* tableUserItem(uint16_t chair) const override { return chair < chairs.size() ? chairs[chair] : nullptr; }
};

// The room number opens the room's rule lines, one line a set bit in the variant's order, each with
// its text; bit 17 reads the same in both Huangshi variants.
TEST_F(MahjongTable, TheRoomNumberShowsTheRoomsRuleLines)
{
    struct Case {
        uint16_t kind;
        uint32_t rule;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {360, 0x4 | 0x4040 | 0x20000 | 0x200000, {"发财晃", "0.25底分", "16点可胡", "25金顶", "全求人"}},
        {365, 0x2 | 0x2100 | 0x20000 | 0x10, {"红中晃", "随机缺一门", "1底分", "16点可胡", "50金顶"}},
        {361, 0x4 | 0x700008 | 0x200, {"开口番", "2底分", "带关"}},
        {362, 0x2 | 0x1000000 | 0x4000 | 0x100 | 0x8000000 | 0x80000000u,
         {"258将", "30封顶", "碰碰胡", "少人开局", "1底分"}},
    };
    for (const Case& c : cases) {
        QXMJGameScence* table = enter(c.kind, c.rule, 2);
        ASSERT_NE(table, nullptr);
        table->EnterScence();
        engine::Node* panel = SceneLookups::child(table->tableRoot(), "Image_roominfo");
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->isVisible());
        ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Panel_FangHao"))) << c.kind;
        EXPECT_TRUE(shownWithAncestors(panel));
        std::vector<std::string> shown;
        for (engine::Node* line : panel->getChildren())
            if (auto* t = dynamic_cast<engine::ui::Text*>(line)) shown.push_back(t->getString());
        EXPECT_EQ(shown, c.lines) << c.kind;
        EXPECT_FLOAT_EQ(panel->getContentSize().height, 25.0f * float(c.lines.size()) + 20.0f);
        if (c.kind == 360) screenshot("table-360-rules.png");
        ASSERT_TRUE(click(SceneLookups::descendant(table->tableRoot(), "Panel_FangHao")));
        EXPECT_FALSE(panel->isVisible());
    }
    // Every line a variant can show has its text in the shipped table (bits 5 and 25 mean nothing).
    for (uint16_t kind : {360, 361, 362})
        for (const std::string& line : QXMJ::RuleLines({kind, ~((1u << 5) | (1u << 25))}))
            EXPECT_EQ(line.find(ScriptData::kMissingSuffix), std::string::npos) << kind << ": " << line;
}

// The top bar's clock and battery: the level picks the bar's colour and its width; a level the phone
// cannot tell leaves the battery as it was.
TEST_F(MahjongTable, TheTopBarShowsTheTimeAndTheBattery)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    phone.batteryLevel = 41;
    table->EnterScence();
    engine::Node* battery = SceneLookups::descendant(table->tableRoot(), "Image_dianchi");
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(textOf(table->tableRoot(), "Text_Time").size(), 5u) << textOf(table->tableRoot(), "Text_Time");
    EXPECT_TRUE(SceneLookups::child(battery, "Image_3")->isVisible());
    EXPECT_FALSE(SceneLookups::child(battery, "Image_1")->isVisible());
    EXPECT_FLOAT_EQ(SceneLookups::child(battery, "Image_3")->getContentSize().width, 41 * 0.32f);
    EXPECT_EQ(textOf(battery, "Text_num"), "41%");
    phone.batteryLevel = 15;
    ticks(60);
    EXPECT_TRUE(SceneLookups::child(battery, "Image_1")->isVisible());
    EXPECT_FALSE(SceneLookups::child(battery, "Image_3")->isVisible());
    EXPECT_EQ(textOf(battery, "Text_num"), "15%");
    // Back in the foreground the bar is brought up to date without waiting for the minute.
    phone.batteryLevel = 64;
    QX::GameRegistry::instance().find(360)->onForeground(table);
    EXPECT_EQ(textOf(battery, "Text_num"), "64%");
    phone.batteryLevel = -1;
    table->ShowBattery();
    EXPECT_EQ(textOf(battery, "Text_num"), "64%");
}

// The drop-down opens from its button and closes on a tap on it or when a deal starts; it holds the
// look, the rules and the reconnect, and nothing of it covers another button of the bar; the bar's
// buttons click.
TEST_F(MahjongTable, TheDropDownOpensFromItsButtonAndClosesOnATapOrADealStart)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    engine::Node* root = table->tableRoot();
    engine::Node* menu = SceneLookups::child(root, "Image_array");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isVisible());
    for (const char* inside : {"Button_2dor3d", "Button_guize", "Button_reconnect"})
        EXPECT_EQ(SceneLookups::child(menu, inside)->getParent(), menu) << inside;
    auto& audio = engine::AudioEngine::instance();
    audio.recorder()->clear();
    ASSERT_TRUE(click(SceneLookups::child(root, "Button_down")));
    EXPECT_TRUE(shownWithAncestors(menu));
    int clicks = 0;
    for (const auto& call : audio.recorder()->calls())
        clicks += call.op == engine::AudioOp::PlayEffect && call.file == "Audio_Button_Click.mp3";
    EXPECT_EQ(clicks, 1) << "the bar's buttons click as they are tapped";
    screenshot("table-360-menu.png");
    // The open drop-down leaves the bar's other buttons and the room box clear.
    const engine::Rect open = menu->getBoundingBox();
    for (const char* other : {"Button_down", "Button_set", "Button_GPS", "Button_biaoqing", "Button_talk", "Panel_Roominfo"}) {
        engine::Node* n = SceneLookups::child(root, other);
        ASSERT_NE(n, nullptr) << other;
        EXPECT_FALSE(open.intersectsRect(n->getBoundingBox())) << other;
    }
    // A tap on the table's floor closes it and the room information.
    ASSERT_TRUE(click(SceneLookups::descendant(root, "Panel_FangHao")));
    ASSERT_TRUE(shownWithAncestors(SceneLookups::child(root, "Image_roominfo")));
    input().click({640, 560});
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(SceneLookups::child(root, "Image_roominfo")->isVisible());
    ASSERT_TRUE(click(SceneLookups::child(root, "Button_down")));
    // A tap on its margin, beside the buttons.
    input().click(menu->convertToWorldSpace({6, 6}));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(table->getChildByName("helpScene"), nullptr);

    ASSERT_TRUE(click(SceneLookups::child(root, "Button_down")));
    MahjongDealer dealer(360, 0x1002, 4, 5);
    dealer.Start(0);
    deliver(table, dealer);
    EXPECT_FALSE(menu->isVisible());
}

// The reconnect asks the game manager for a new link, once per tap; a replay has none to renew.
TEST_F(MahjongTable, TheReconnectButtonRenewsTheLink)
{
    QXMJGameScence* table = enter(361, 0x8, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    int refreshed = 0;
    GameBaseHooks hooks;
    hooks.refreshGame = [&] { ++refreshed; };
    GameBase::setHooks(hooks);
    engine::Node* root = table->tableRoot();
    ASSERT_TRUE(click(SceneLookups::child(root, "Button_down")));
    ASSERT_TRUE(click(SceneLookups::descendant(root, "Button_reconnect")));
    EXPECT_EQ(refreshed, 1);
    ASSERT_TRUE(click(SceneLookups::descendant(root, "Button_reconnect")));
    EXPECT_EQ(refreshed, 2);
    GameBase::resetHooks();
}

// The rules button opens the rules of the room's variant; the end of a dismiss vote closes them.
TEST_F(MahjongTable, TheRulesButtonOpensTheVariantsRules)
{
    struct Case {
        uint16_t kind;
        uint32_t rule;
        int help;
    };
    const Case cases[] = {
        {360, 0x2, 12},  {364, 0x4, 11}, {365, 0x2 | 0x4, 12}, {360, 0x1000, 0}, {361, 0x8, 31},
        {361, 0x10, 32}, {361, 0x0, 0},  {362, 0x4, 52},       {366, 0x2, 51},   {367, 0x0, 51},
    };
    for (const Case& c : cases) {
        QXMJGameScence* table = enter(c.kind, c.rule, QXMJ::SeatsOfKind(c.kind));
        ASSERT_NE(table, nullptr);
        table->EnterScence();
        EXPECT_EQ(table->helpId(), c.help) << c.kind << " " << c.rule;
        if (c.rule != 0x8) continue;
        engine::Node* root = table->tableRoot();
        ASSERT_TRUE(click(SceneLookups::child(root, "Button_down")));
        ASSERT_TRUE(click(SceneLookups::descendant(root, "Button_guize")));
        auto* help = dynamic_cast<QXHelpScence*>(table->getChildByName("helpScene"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->helpId(), 31);
        EXPECT_TRUE(help->isVisible());
        screenshot("table-361-rules-help.png");
        // The end of a dismiss vote closes it.
        CMD_GF_Private_Dismiss_Info vote{};
        vote.dwAgreeCount = 1;
        vote.dwAgreeChair[0] = 1;
        vote.dwSecondsLeft = 60;
        table->OnSocketSubPrivateDismissInfo(&vote);
        EXPECT_NE(table->getChildByName("helpScene"), nullptr);
        vote.dwAgreeCount = 0;
        table->OnSocketSubPrivateDismissInfo(&vote);
        EXPECT_EQ(table->getChildByName("helpScene"), nullptr);
    }
}

// Starting with fewer players: offered to a room of that rule while seats are free before its first
// deal. A label tap sends exactly as its box does, the further option ticks the agreement with it, and
// each change sends one record; the server's answer marks the agreeing seat, a deal's start clears it.
TEST_F(MahjongTable, TheFewerPlayersAgreementSendsOneRecordPerChange)
{
    const uint32_t rule = 0x2 | 0x1000000 | 0x100 | 0x80000000u;
    QXMJGameScence* table = enter(362, rule, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    PeopleLink people;
    SeatedUser me(2001, 0), second(2002, 1), third(2003, 2);
    people.me = &me;
    people.chairs = {&me, &second, &third};
    GameLink::setCurrent(&people);
    table->OnEventUserEnter(&me, false);
    engine::Node* panel = table->shaorenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(shownWithAncestors(panel));
    EXPECT_EQ(textOf(panel, "Text_tips2"), "开启三人场模式");
    EXPECT_TRUE(SceneLookups::child(panel, "CheckBox_que")->isVisible());
    auto* two = SceneLookups::child<engine::ui::CheckBox>(panel, "CheckBox_2ren");
    auto* que = SceneLookups::child<engine::ui::CheckBox>(panel, "CheckBox_que");
    screenshot("table-362-fewer-players.png");

    auto agreements = [&] {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& m : people.sent)
            if (m.main == 200 && m.sub == QXMJ::SUB_C_AGREE_RULE_START) out.push_back(m.bytes);
        return out;
    };
    ASSERT_TRUE(click(SceneLookups::child(panel, "Text_QueTips")));
    EXPECT_TRUE(que->isSelected());
    EXPECT_TRUE(two->isSelected());
    EXPECT_EQ(agreements(), (std::vector<std::vector<uint8_t>>{{1, 3, 1}}));
    ASSERT_TRUE(click(two));
    EXPECT_FALSE(two->isSelected());
    ASSERT_TRUE(click(SceneLookups::child(panel, "Text_tips2")));
    EXPECT_EQ(agreements(), (std::vector<std::vector<uint8_t>>{{1, 3, 1}, {0, 3, 1}, {1, 3, 1}}));

    // The server tells every seat who agreed: chair 1 sits on the left (view 3), chair 3 would sit on
    // the right, whose note points the other way.
    const uint8_t answer[] = {1, 0, 1, 3, 0};
    table->OnEventGameMessage(QXMJ::SUB_S_AGREE_START, const_cast<uint8_t*>(answer), 5);
    engine::Node* right = SceneLookups::descendant(table->seatNode(3), "Node_shaoren1");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(shownWithAncestors(right));
    EXPECT_EQ(textOf(right, "Text_1"), "已开启三人模式");

    // Two players present: the two-player offer, without the further option.
    people.chairs = {&me, &second};
    for (GamePlayer* p : std::vector<GamePlayer*>(table->players()))
        if (p->GetUserID() == 2003) table->removeGamePlayerToList(p);
    table->LocalPlayerLeave();
    EXPECT_EQ(textOf(panel, "Text_tips2"), "开启二人场模式");
    EXPECT_FALSE(que->isVisible());
    EXPECT_FALSE(two->isSelected());
    EXPECT_FLOAT_EQ(panel->getContentSize().width, 282);

    // A deal's start takes the offer and the marks away.
    MahjongDealer dealer(362, rule, 4, 9);
    dealer.Start(0);
    deliver(table, dealer);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(shownWithAncestors(right));
    for (GamePlayer* p : std::vector<GamePlayer*>(table->players())) table->removeGamePlayerToList(p);
    GameLink::setCurrent(&link);
}

// The room owner's mark, the owner's kick buttons before the first round, the offline mark, and the
// player card a head opens (its kick offered to the owner only, never on the own card).
TEST_F(MahjongTable, SeatsShowOwnerKickAndOfflineAndOpenThePlayerCard)
{
    QXMJGameScence* table = enter(360, 0x1002, 4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    PeopleLink people;
    SeatedUser me(2001, 0), other(2002, 1);
    people.me = &me;
    people.chairs = {&me, &other};
    GameLink::setCurrent(&people);
    table->OnEventUserEnter(&me, false);
    CMD_GF_Private_Room_Info info;
    info.dwRoomNum = 123456;
    info.dwPlayTotal = 2;
    info.dwCreateUserID = 2001;
    info.kTotalScore.assign(4, 0.0);
    table->OnSocketSubPrivateRoomInfo(&info);
    engine::Node* mine = table->seatNode(0);
    engine::Node* theirs = table->seatNode(3);  // chair 1 sits on the left in four seats
    // The login server's information on a seated player brings his head picture.
    std::vector<std::string> fetched;
    QX::ImagicDownManager::GetInstance()->setFetcher(
        [&fetched](const std::string& url, std::function<void(const engine::HttpResponse&)>) { fetched.push_back(url); });
    table->onGPAccountInfoHttpIP(2002, "1.2.3.4", "http://h/2002.png");
    table->onGPAccountInfoHttpIP(3003, "1.2.3.4", "http://h/3003.png");
    EXPECT_EQ(fetched, (std::vector<std::string>{"http://h/2002.png"}));
    ASSERT_TRUE(shownWithAncestors(SceneLookups::descendant(mine, "FangZhu")));
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(theirs, "FangZhu")));
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(mine, "ButtonUserGetOut")));
    engine::Node* kick = SceneLookups::descendant(theirs, "ButtonUserGetOut");
    ASSERT_TRUE(shownWithAncestors(kick));
    screenshot("table-360-owner.png");
    ASSERT_TRUE(click(kick));
    ASSERT_FALSE(people.sent.empty());
    EXPECT_EQ(people.sent.back().main, 10);
    EXPECT_EQ(people.sent.back().sub, 412);

    // The card of another player offers the kick to the owner; the own card never does.
    ASSERT_TRUE(click(SceneLookups::descendant(theirs, "ButtonPlayerHeadClick")));
    auto* card = QX::PopPlayerCard::Instance();
    ASSERT_NE(card->card(), nullptr);
    EXPECT_EQ(card->shownUserId(), 2002u);
    EXPECT_TRUE(SceneLookups::descendant(card->card(), "Button_tiren")->isVisible());
    card->removePlayerInfoCab();
    ASSERT_TRUE(click(SceneLookups::descendant(mine, "ButtonPlayerHeadClick")));
    EXPECT_EQ(card->shownUserId(), 2001u);
    EXPECT_FALSE(SceneLookups::descendant(card->card(), "Button_tiren")->isVisible());
    card->removePlayerInfoCab();

    // Offline: the mark shows until the player is back.
    other.info_.cbUserStatus = kit::US_OFFLINE;
    table->OnEventUserStatus(table->getPlayerByUserID(2002));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(theirs, "Offline")));
    other.info_.cbUserStatus = kit::US_SIT;
    table->OnEventUserStatus(table->getPlayerByUserID(2002));
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(theirs, "Offline")));

    // Once a round is played nobody is kicked.
    info.dwPlayCout = 1;
    table->OnSocketSubPrivateRoomInfo(&info);
    EXPECT_FALSE(shownWithAncestors(kick));
    for (GamePlayer* p : std::vector<GamePlayer*>(table->players())) table->removeGamePlayerToList(p);
    GameLink::setCurrent(&link);
}

TEST_F(MahjongTable, RegisteredForTheSevenKindsAndNoOther)
{
    for (uint16_t kind : {360, 361, 362, 364, 365, 366, 367}) {
        const QX::GameEntry* e = QX::GameRegistry::instance().find(kind);
        ASSERT_NE(e, nullptr) << kind;
        EXPECT_EQ(e->soundFamily, 1);
    }
    EXPECT_EQ(QX::GameRegistry::instance().find(363), nullptr);
    EXPECT_FALSE(QX::registerGameTables()) << "a kind is served once";
    // One table serves every kind: the second kind re-enters the same scene.
    QXMJGameScence* a = enter(360, 0x1002, 4);
    QXMJGameScence* b = enter(366, 0x1002, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->model().seats(), 2);
    EXPECT_FALSE(b->seatNode(1)->isVisible());
    EXPECT_FALSE(b->seatNode(3)->isVisible());
}

}  // namespace
}  // namespace qxtest
