// The niuniu table booted in the client: a room of kind 26 is entered through the game manager, the
// stand-in dealer's records reach the scene as the connection delivers them, and whole rounds are
// played with the table's own grab, bet and open buttons and its hand cards raised three by three.
// The view is checked by its named nodes; any scene lookup miss or missing picture fails.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/SceneLookups.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Sprite.h"
#include "framework/popup/PopPlayerCard.h"
#include "hall/QXSetScence.h"
#include "framework/picture/ImagicDownManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "framework/game/GameScreens.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/YvVoiceManager.h"
#include "games/poker/niuniu/sound/NNSoundPaths.h"
#include "games/poker/niuniu/view/NNGameScence.h"
#include "kit/records/CMD_Frame.h"
#include "kit/util/ScriptData.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"
#include "servers/game/niuniu/NNDealer.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/TableSceneFixture.h"
#include "tests/support/TableTestKit.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using NUINUI::NNGameScence;
using standin::niuniu::NNDealer;

constexpr std::array<bool, 6> kAll6{true, true, true, true, true, true};

std::string atlasOf(const engine::Node* parent, const std::string& name)
{
    auto* t = SceneLookups::descendant<engine::ui::TextAtlas>(parent, name);
    return t ? t->getString() : "<none>";
}

// The link with six seated players, the local one in chair 0.
struct SeatedLink : FakeLink {
    std::vector<std::unique_ptr<SeatedUser>> users;
    IUserItem* meUserItem() const override { return users.empty() ? nullptr : users[0].get(); }
    IUserItem* tableUserItem(uint16_t chair) const override { return chair < users.size() ? users[chair].get() : nullptr; }
};

class NiuniuTable : public TableSceneFixture<NNGameScence> {
protected:
    NNGameScence* enter(uint32_t rule)
    {
        GV::init(26, 6, 0, "NN");
        QX::GameScreens::get().HideAll();
        auto* table = dynamic_cast<NNGameScence*>(QX::QXGameManager::Instance()->EnterGame(26, false));
        if (!table) return nullptr;
        table->LoadEmergencyAnnouncement();
        table->SetLocalChair(0);
        room.bGameRuleIdex = rule;
        room.dwRoomNum = 246810;
        room.dwPlayCout = 0;
        room.dwPlayTotal = 8;
        room.dwCreateUserID = 0;
        room.kTotalScore.assign(6, 0.0);
        table->OnSocketSubPrivateRoomInfo(&room);
        return table;
    }

    void deliver(NNGameScence* table, NNDealer& dealer)
    {
        for (const auto& o : dealer.Take())
            if (o.chair == standin::kEveryChair || o.chair == 0)
                table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
    }

    bool click(engine::Node* n) { return n && shownWithAncestors(n) && input().clickNode(n); }
    // The menu button slides the drop-down in.
    void openMenu(NNGameScence* table)
    {
        if (!table->menuOpen()) {
            ASSERT_TRUE(click(SceneLookups::descendant(table->menu(), "Button_setting")));
        }
        seconds(0.4);
        ASSERT_TRUE(table->menuOpen());
    }

    // One round: chair 0 presses what the table offers, the robots answer for the others.
    // until: stop (the round still on) as soon as it holds.
    void playRound(NNGameScence* table, NNDealer& dealer, const std::function<bool()>& until = {})
    {
        deliver(table, dealer);
        int refused = 0;
        for (int i = 0; i < 400 && !dealer.over(); ++i) {
            if (until && until()) return;
            if (dealer.RobotMove(0)) {
                engine::Node* press = table->NextPressNode();
                // The hand's cards are still flying in: they are pressed once they lie.
                if (!press) seconds(1.5), press = table->NextPressNode();
                ASSERT_NE(press, nullptr) << "offer " << int(table->model().offer());
                const std::string name = press->getName();
                ASSERT_TRUE(click(press)) << name;
                ++presses[name];
                if (name == "Touch") checkBoxes(table);
            } else {
                const uint16_t c = dealer.waiting();
                ASSERT_NE(c, standin::niuniu::kNobody);
                auto move = dealer.RobotMove(c);
                ASSERT_TRUE(dealer.OnClient(c, move->first, move->second.data(), move->second.size()));
            }
            for (const auto& s : link.sent)
                if (s.main == GameBase::kMainGame) refused += !dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size());
            link.sent.clear();
            deliver(table, dealer);
            checkSeats(table, dealer);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(dealer.over());
        EXPECT_EQ(refused, 0);
    }

    // The sum boxes add the raised cards, capped at ten, in the order they went up.
    void checkBoxes(NNGameScence* table)
    {
        engine::Node* boxes = SceneLookups::child(table->tableRoot(), "Panel_box");
        if (!shownWithAncestors(boxes)) return;
        int sum = 0;
        const auto& up = table->raisedInOrder();
        for (std::size_t i = 0; i < 3; ++i) {
            engine::Node* box = SceneLookups::child(boxes, "ImageBox_" + std::to_string(i + 1));
            if (i < up.size()) {
                const int v = std::min(up[i] & 0x0F, 10);
                sum += v;
                EXPECT_EQ(textOf(box, "Text_130"), std::to_string(v));
            } else {
                EXPECT_EQ(textOf(box, "Text_130"), "");
            }
        }
        EXPECT_EQ(textOf(SceneLookups::child(boxes, "ImageBox_4"), "Text_130"), sum ? std::to_string(sum) : "");
    }

    // Each seat shows what the dealer dealt: five cards, the banker mark, the bets once made.
    void checkSeats(NNGameScence* table, const NNDealer& dealer)
    {
        for (int v = 0; v < 6; ++v) {
            const uint16_t chair = table->model().chairOfView(v);
            engine::Node* seat = table->seatNode(v);
            ASSERT_TRUE(shownWithAncestors(seat)) << v;
            EXPECT_EQ(SceneLookups::descendant(seat, "Panel_handcard")->getChildren().size(), 5u);
            engine::Node* head = SceneLookups::descendant(seat, "Button_head");
            if (dealer.phase() == NNDealer::Phase::Bet || dealer.phase() == NNDealer::Phase::Play) {
                // The banker's mark is on its head, or on its way there.
                EXPECT_EQ(shownWithAncestors(SceneLookups::child(head, "zhuang")) || table->bankerFlying(v), chair == dealer.banker()) << v;
                if (chair != dealer.banker() && dealer.betOf(chair) > 0) {
                    EXPECT_EQ(textOf(head, "xiazhuText_0"), "下注" + std::to_string(dealer.betOf(chair)));
                }
            }
        }
    }

    void screenshot(const std::string& name)
    {
        const char* dir = std::getenv("QX_NN_SHOTS");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        runtime->renderer().invalidate();
        runtime->draw();
        const auto png = runtime->canvas().image().encodePng();
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    CMD_GF_Private_Room_Info room;
    std::map<std::string, int> presses;
};

TEST_F(NiuniuTable, RoundsOfEachBankerModeArePlayedWithTheTablesOwnButtons)
{
    for (uint32_t rule : {0x4u | 0x100u, 0x10u | 0x80u, 0x40u | 0x100u}) {
        SCOPED_TRACE(rule);
        NNGameScence* table = enter(rule);
        ASSERT_NE(table, nullptr);
        std::array<int64_t, 6> totals{};
        for (uint16_t round = 1; round <= 4; ++round) {
            SCOPED_TRACE(round);
            NNDealer dealer(rule, 500 + round);
            dealer.Start(kAll6, uint16_t(round % 6));
            bool shot = false;
            playRound(table, dealer, [&] {
                if (!shot && round == 1 && rule == (0x4u | 0x100u) && table->raisedInOrder().size() == 2) {
                    shot = true;
                    screenshot("nn-open.png");
                }
                return false;
            });
            if (HasFatalFailure()) return;
            const auto& scores = dealer.scores();
            EXPECT_EQ(std::accumulate(scores.begin(), scores.end(), int64_t{0}), 0);
            for (int v = 0; v < 6; ++v) {
                const uint16_t chair = table->model().chairOfView(v);
                engine::Node* head = SceneLookups::descendant(table->seatNode(v), "Button_head");
                totals[chair] += scores[chair];
                // The round score on its plate: "/" leads a win, "." a loss (the atlases' plus and minus).
                engine::Node* score = table->scoreNode(v);
                ASSERT_NE(score, nullptr);
                EXPECT_TRUE(shownWithAncestors(score)) << v;
                const int64_t sc = scores[chair];
                EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(score, "Image_winbg")), sc >= 0) << v;
                EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(score, "Image_losebg")), sc < 0) << v;
                EXPECT_EQ(atlasOf(score, sc < 0 ? "AtlasLabel_lose" : "AtlasLabel_win"),
                          sc < 0 ? "." + std::to_string(-sc) : sc == 0 ? "0" : "/" + std::to_string(sc));
                // Every hand lies open.
                for (engine::Node* c : SceneLookups::descendant(table->seatNode(v), "Panel_handcard")->getChildren())
                    EXPECT_EQ(c->getName().rfind("Card", 0), 0u) << v;
                EXPECT_EQ(textOf(head, "fen"), std::to_string(totals[chair]));
                engine::Node* tip = SceneLookups::descendant(table->seatNode(v), "tip_bg");
                EXPECT_TRUE(shownWithAncestors(tip)) << v;
                const uint8_t type = dealer.typeOf(chair);
                EXPECT_EQ(textOf(tip, "AtlasLabel_x"), "x" + std::to_string(table->model().timesOf(type)));
            }
            if (round == 1 && rule == (0x4u | 0x100u)) screenshot("nn-round-result.png");
        }
    }
    for (const char* name : {"Touch", "Button_tip_0", "Button_x2", "Button_x2_0"}) EXPECT_GT(presses[name], 0) << name;
}

TEST_F(NiuniuTable, AFourthCardStaysDownAndTheBoxesShowTheNiu)
{
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    NNDealer dealer(0x4, 8);
    dealer.Start(kAll6, 0);
    playRound(table, dealer, [&] { return table->model().offer() == NUINUI::Offer::Open; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(table->handTouches().size(), 5u);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(click(table->handTouches()[std::size_t(i)]));
    EXPECT_EQ(table->selectedCards().size(), 3u);
    EXPECT_FALSE(table->isSelected(3));
    checkBoxes(table);
    // The hint raises the niu's three (or nothing without one) and the open sends the command.
    ASSERT_TRUE(click(table->visibleButton("Button_tip")));
    EXPECT_EQ(table->selectedCards(), table->model().Hint());
    link.sent.clear();
    ASSERT_TRUE(click(table->visibleButton("Button_tip_0")));
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].sub, 3);
    EXPECT_EQ(link.sent[0].bytes, std::vector<uint8_t>{0});
    EXPECT_FALSE(table->visibleButton("Button_tip_0"));
}

TEST_F(NiuniuTable, AReconnectRestoresTheSameCardsMultiplesAndBetsInEachPhase)
{
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    NNDealer dealer(0x4, 21);
    dealer.Start(kAll6, 0);
    auto texts = [&] {
        std::vector<std::string> t;
        for (int v = 0; v < 6; ++v) {
            engine::Node* head = SceneLookups::descendant(table->seatNode(v), "Button_head");
            engine::Node* grab = SceneLookups::child(head, "jzhuang");
            t.push_back(shownWithAncestors(grab) ? textOf(grab, "AtlasLabel_qiangzhuang") + dynamic_cast<engine::ui::ImageView*>(grab)->getRenderFile() : "");
            t.push_back(shownWithAncestors(SceneLookups::child(head, "xiazhuText_0")) ? textOf(head, "xiazhuText_0") : "");
            t.push_back(std::to_string(shownWithAncestors(SceneLookups::child(head, "zhuang"))));
        }
        for (const char* b : {"Button_x2", "Button_x2_0", "Button_tip_0"}) t.push_back(std::to_string(table->visibleButton(b) != nullptr));
        for (engine::Node* c : SceneLookups::descendant(table->seatNode(0), "Panel_handcard")->getChildren()) t.push_back(c->getName());
        return t;
    };
    for (auto phase : {NNDealer::Phase::Grab, NNDealer::Phase::Bet, NNDealer::Phase::Play}) {
        playRound(table, dealer, [&] { return dealer.phase() == phase && dealer.RobotMove(0); });
        ASSERT_FALSE(HasFatalFailure());
        // The deal's cards and the banker's mark have landed.
        seconds(2.0);
        const auto before = texts();
        const auto snap = dealer.Snapshot(0);
        table->OnEventSceneMessage(const_cast<uint8_t*>(snap.data()), int(snap.size()));
        EXPECT_EQ(texts(), before) << int(phase);
        if (phase == NNDealer::Phase::Play) screenshot("nn-reconnect-play.png");
        // One answer on, so the next phase is reached.
        engine::Node* press = table->NextPressNode();
        ASSERT_TRUE(click(press));
        for (const auto& s : link.sent) ASSERT_TRUE(dealer.OnClient(0, s.sub, s.bytes.data(), s.bytes.size()));
        link.sent.clear();
    }
    playRound(table, dealer);
    EXPECT_TRUE(dealer.over());
}

TEST_F(NiuniuTable, TheFinalResultFollowsTheLastRoundWithTotalsAndTheBigWinner)
{
    NNGameScence* table = enter(0x10);
    ASSERT_NE(table, nullptr);
    NNDealer dealer(0x10, 3);
    dealer.Start(kAll6, 0);
    playRound(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    CMD_GF_Private_End_Info end;
    end.lPlayerWinLose.assign(6, 0);
    end.kPlayerScore = {-4, 12, 12, 0, -10, -10};
    end.cbPlayerFlag.assign(48, 0);
    end.cbPlayerFlag[1 * 8 + 1] = 103;
    end.cbPlayerFlag[3 * 8 + 1] = 10;
    end.cbPlayerFlag[4 * 8 + 1] = 200;  // no such hand: no picture
    room.kUserID = {11, 12, 13, 14, 15, 16};
    room.dwCreateUserID = 13;
    table->OnSocketSubPrivateRoomInfo(&room);
    table->OnSocketSubPrivateEnd(&end);
    EXPECT_FALSE(table->roomEndShown());
    EXPECT_EQ(table->NextPressNode(), nullptr);
    seconds(NNGameScence::kEndDelay + 0.2);
    ASSERT_TRUE(table->roomEndShown());
    EXPECT_EQ(textOf(table->endPanel(), "Text_5"), "246810");
    int winners = 0;
    for (int r = 1; r <= 6; ++r) {
        engine::Node* row = SceneLookups::descendant(table->endPanel(), "FileNode_" + std::to_string(r));
        ASSERT_TRUE(shownWithAncestors(row));
        const uint16_t chair = table->model().chairOfView(r - 1);
        const double t = end.kPlayerScore[chair];
        EXPECT_EQ(textOf(row, "Text_ID"), "ID:" + std::to_string(11 + chair));
        // A total of 0 stands with the losers, as ".0".
        EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(row, "AtlasLabel_win")), t > 0) << chair;
        EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(row, "AtlasLabel_lose")), t <= 0) << chair;
        EXPECT_EQ(atlasOf(row, t <= 0 ? "AtlasLabel_lose" : "AtlasLabel_win"), (t > 0 ? "/" : ".") + std::to_string(int(std::abs(t))));
        EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(row, "Image_fangzhu")), chair == 2);
        winners += shownWithAncestors(SceneLookups::child(row, "Image_dayingjia"));
        auto* best = SceneLookups::descendant<engine::ui::ImageView>(row, "Image_7");
        const std::map<uint16_t, std::string> bestOf = {{1, "GameNN/niuType/niu_shunziW.png"}, {3, "GameNN/niuType/niu_10.png"}, {4, ""}};
        const std::string want = bestOf.count(chair) ? bestOf.at(chair) : "GameNN/niuType/non_niu_0.png";
        EXPECT_EQ(shownWithAncestors(best), !want.empty()) << chair;
        if (!want.empty()) {
            EXPECT_EQ(best->getRenderFile(), want) << chair;
        }
    }
    // Chairs 1 and 2 tie at the top: the first row of the two alone gets the mark.
    EXPECT_EQ(winners, 1);
    screenshot("nn-final-result.png");
    EXPECT_EQ(table->NextPressNode(), SceneLookups::descendant(table->endPanel(), "Button_back"));
    // The share button sends a picture of the screen, nothing else.
    phone.clear();
    ASSERT_TRUE(click(SceneLookups::descendant(table->endPanel(), "Button_weixin")));
    for (int i = 0; i < 3; ++i) runtime->frame(0.1);
    const auto shared = phone.callsOf("ShareImageWX");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_NE(shared[0].args[0].find("screenshot.png"), std::string::npos) << shared[0].args[0];
    EXPECT_TRUE(phone.callsOf("ShareUrlWX").empty());
    EXPECT_TRUE(table->roomEndShown());
    // The room is over: a deal that still arrives changes nothing.
    NNDealer late(0x10, 4);
    late.Start(kAll6, 0);
    deliver(table, late);
    EXPECT_EQ(table->model().phase(), NUINUI::GS_FREE);
}

TEST_F(NiuniuTable, MessagesThatReadNothingAndShortRecordsLeaveTheTableAsItWas)
{
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    NNDealer dealer(0x4, 5);
    dealer.Start(kAll6, 0);
    deliver(table, dealer);
    const auto phase = table->model().phase();
    uint8_t bytes[400] = {1, 0, 4};
    for (uint16_t sub : {102, 108}) table->OnEventGameMessage(sub, bytes, sizeof bytes);
    for (uint16_t sub : {100, 101, 103, 104, 105, 106, 107, 109})
        table->OnEventGameMessage(sub, bytes, int(NUINUI::LeastSize(sub)) - 1);
    EXPECT_EQ(table->model().phase(), phase);
    EXPECT_EQ(table->model().seat(0).grab, NUINUI::kNotGrabbed);
    EXPECT_TRUE(table->visibleButton("Button_x2"));
    EXPECT_TRUE(link.sent.empty());
}

// A player who sat down while a round was under way watches it: the snapshot says so, the table
// offers nothing, the ready button only tells when the player joins, and the round's result changes
// nothing of the watcher's own.
TEST_F(NiuniuTable, ADynamicJoinerWatchesTheRoundAndJoinsTheNext)
{
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    NNDealer dealer(0x4, 40);
    std::array<bool, 6> others{false, true, true, true, true, true};
    dealer.Start(others, 1);
    dealer.Take();
    const auto snap = dealer.Snapshot(0);
    table->OnEventSceneMessage(const_cast<uint8_t*>(snap.data()), int(snap.size()));
    EXPECT_TRUE(table->model().dynamicJoin());
    EXPECT_EQ(table->model().offer(), NUINUI::Offer::None);
    EXPECT_EQ(table->NextPressNode(), nullptr);
    engine::Node* ready = table->visibleButton("readyBtn");
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(click(ready));
    EXPECT_EQ(link.readies, 0);
    EXPECT_TRUE(link.sent.empty());
    for (int i = 0; i < 60 && !dealer.over(); ++i) {
        const uint16_t c = dealer.waiting();
        auto m = dealer.RobotMove(c);
        ASSERT_TRUE(dealer.OnClient(c, m->first, m->second.data(), m->second.size()));
        deliver(table, dealer);
    }
    ASSERT_TRUE(dealer.over());
    EXPECT_FALSE(table->model().dynamicJoin());
    EXPECT_FALSE(table->model().lastEnd());
    EXPECT_EQ(table->model().totals()[1], 0);
}

// The last-game button: grey until a round is kept, then the panel lists that round's players with
// their five cards, hand types and scores.
TEST_F(NiuniuTable, TheLastGamePanelShowsTheLastRound)
{
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    // The menu's drop-down holds the button; grey, it takes no touch.
    openMenu(table);
    engine::Node* button = SceneLookups::descendant(table->menu(), "Button_showLastGame");
    ASSERT_TRUE(shownWithAncestors(button));
    click(button);
    EXPECT_EQ(table->lastGamePanel(), nullptr);
    NNDealer dealer(0x4, 61);
    dealer.Start(kAll6, 0);
    playRound(table, dealer);
    ASSERT_FALSE(HasFatalFailure());
    openMenu(table);
    ASSERT_TRUE(click(button));
    seconds(0.4);
    EXPECT_FALSE(table->menuOpen());
    ASSERT_NE(table->lastGamePanel(), nullptr);
    EXPECT_TRUE(shownWithAncestors(table->lastGamePanel()));
    auto* list = SceneLookups::descendant<engine::ui::ListView>(table->lastGamePanel(), "ListView_player");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 6u);
    for (int r = 0; r < 6; ++r) {
        engine::Node* row = SceneLookups::child(list->getItem(r), "insertNode");
        ASSERT_TRUE(shownWithAncestors(row));
        const uint16_t chair = table->model().chairOfView(r);
        const int64_t s = dealer.scores()[chair];
        EXPECT_EQ(atlasOf(row, s > 0 ? "AtlasLabel_1" : "AtlasLabel_2"), (s > 0 ? "/" : ".") + std::to_string(std::abs(s)));
        // The hand's picture: the won one, or the grey lost one.
        const std::string type = std::to_string(dealer.typeOf(chair));
        EXPECT_EQ(SceneLookups::child<engine::ui::ImageView>(row, "Image_niuType")->getRenderFile(),
                  dealer.typeOf(chair) > 10 ? NNGameScence::lastGamePicture(dealer.typeOf(chair), s > 0)
                                            : std::string("GameNN/niuType/") + (s > 0 ? "niu_" : "non_niu_") + type + ".png");
        // A bet shows its coins, the banker its mark.
        EXPECT_EQ(shownWithAncestors(SceneLookups::child(row, "Image_169")), chair == dealer.banker()) << r;
        EXPECT_EQ(shownWithAncestors(SceneLookups::child(row, "FileNode_gold")), chair != dealer.banker()) << r;
        int cards = 0;
        for (int k = 1; k <= 5; ++k) cards += int(SceneLookups::child(row, "FileNode_" + std::to_string(k))->getChildren().size());
        EXPECT_EQ(cards, 5);
    }
    screenshot("nn-last-game.png");
    ASSERT_TRUE(click(SceneLookups::descendant(table->lastGamePanel(), "Button_close")));
    EXPECT_FALSE(table->lastGamePanel()->isVisible());
}

// The vote's rows: agreeing chairs first, then refusing ones; counts past the record's arrays are cut
// and a chair outside the six seats marks nothing.
TEST_F(NiuniuTable, TheDismissVoteListsAnswersFirstAndCutsItsCounts)
{
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    CMD_GF_Private_Dismiss_Info vote{};
    vote.dwAgreeCount = 2;
    vote.dwAgreeChair[0] = 3;
    vote.dwAgreeChair[1] = 9;
    vote.dwSecondsLeft = 30;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_EQ(table->dismissPanel(), nullptr) << "no round played yet: nothing to vote on";
    room.dwPlayCout = 1;
    table->OnSocketSubPrivateRoomInfo(&room);
    table->OnSocketSubPrivateDismissInfo(&vote);
    ASSERT_NE(table->dismissPanel(), nullptr);
    EXPECT_TRUE(shownWithAncestors(table->dismissPanel()));
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState0"), "同意");
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState1"), "");
    EXPECT_TRUE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "Button_DismissPrivate")));
    // The countdown runs by itself from the first record's seconds; a later answer does not restart it.
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "30秒");
    ticks(2);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "28秒");
    vote.dwSecondsLeft = 99;
    vote.dwAgreeCount = 0xFFFFFFFF;
    vote.dwRefuseCount = 0xFFFFFFFF;
    for (auto& c : vote.dwAgreeChair) c = 77;
    vote.dwAgreeChair[0] = 3;
    for (auto& c : vote.dwRefuseChair) c = 0xFFFFFFFF;
    vote.dwRefuseChair[5] = 0;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState0"), "同意");
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateState1"), "拒绝");
    EXPECT_EQ(textOf(table->dismissPanel(), "DissPrivateStateWaiteTime"), "28秒");
    // The local chair answered: no more buttons.
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->dismissPanel(), "Button_DismissPrivate")));
    vote.dwAgreeCount = 0;
    table->OnSocketSubPrivateDismissInfo(&vote);
    EXPECT_FALSE(table->dismissPanel()->isVisible());
}

// The record screen hands a stored round to the game manager: the table puts a row with every
// player's cards and hand type into the list, below the round's own row.
TEST_F(NiuniuTable, AStoredRoundOpensAsADetailRowInTheRecordList)
{
    NNDealer dealer(0x4, 12);
    std::array<bool, 6> three{true, false, true, false, true, false};
    dealer.Start(three, 0);
    for (int i = 0; i < 40 && !dealer.over(); ++i) {
        const uint16_t c = dealer.waiting();
        auto m = dealer.RobotMove(c);
        ASSERT_TRUE(m);
        ASSERT_TRUE(dealer.OnClient(c, m->first, m->second.data(), m->second.size()));
    }
    ASSERT_TRUE(dealer.over());
    const auto bytes = dealer.ReplayBytes({{11, "a"}, {12, "b"}, {13, "c"}, {14, "d"}, {15, "e"}, {16, "f"}});
    auto list = engine::ui::ListView::create();
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(engine::ui::Widget::create().get());
    datastream s(bytes.data(), int(bytes.size()));
    ASSERT_TRUE(QX::QXGameManager::Instance()->StartNNkRecord(s, list.get(), 1, 0));
    ASSERT_EQ(list->getItemCount(), 4u);
    engine::Node* row = list->getItem(2);
    ASSERT_NE(row, nullptr);
    // Three players: three items, and the other places empty.
    int players = 0;
    for (int i = 0; i < 6; ++i)
        players += int(SceneLookups::child(row, "FileNode_" + std::to_string(i))->getChildren().size());
    EXPECT_EQ(players, 3);
    for (int i = 0; i < 3; ++i) {
        engine::Node* item = SceneLookups::descendant(row, "child" + std::to_string(i));
        ASSERT_NE(item, nullptr);
        int cards = 0;
        for (int j = 1; j <= 5; ++j) cards += int(SceneLookups::child(item, "card0" + std::to_string(j))->getChildren().size());
        EXPECT_EQ(cards, 5);
    }
    EXPECT_EQ(textOf(SceneLookups::descendant(row, "child1"), "Text_name"), "c");
}

// A click on a seat's head opens that player's card: the creator may ask a player who has not yet
// played in the room to leave, nobody else and nobody about himself. When a round is settled the
// coins fly between the banker and every other player who won or lost.
TEST_F(NiuniuTable, AHeadOpensThePlayersCardAndTheRoundsCoinsFly)
{
    constexpr uint32_t kMe = 30000;
    CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID = kMe;
    SeatedLink seated;
    for (uint16_t c = 0; c < 6; ++c) seated.users.push_back(chairPlayer(kMe + c, c));
    GameLink::setCurrent(&seated);
    NNGameScence* table = enter(0x4 | 0x100);
    ASSERT_NE(table, nullptr);
    table->OnEventUserEnter(seated.users[0].get(), false);
    const uint16_t played = table->model().chairOfView(1), fresh = table->model().chairOfView(2);
    room.dwCreateUserID = kMe;
    room.kUserID = {kMe, kMe + played};
    table->OnSocketSubPrivateRoomInfo(&room);

    struct Case {
        int view;
        uint32_t user;
        bool kick;
    };
    for (const Case& c : {Case{0, kMe, false}, Case{1, kMe + played, false}, Case{2, kMe + fresh, true}}) {
        SCOPED_TRACE(c.view);
        engine::Node* head = SceneLookups::descendant(SceneLookups::descendant(table->seatNode(c.view), "Button_head"), "head_view");
        ASSERT_TRUE(click(head));
        ASSERT_TRUE(QX::PopPlayerCard::hasInstance());
        auto* card = QX::PopPlayerCard::Instance();
        ASSERT_NE(card->card(), nullptr);
        EXPECT_EQ(card->shownUserId(), c.user);
        EXPECT_EQ(textOf(card->card(), "PopID"), std::to_string(c.user));
        EXPECT_EQ(shownWithAncestors(SceneLookups::descendant(card->card(), "Button_tiren")), c.kick);
        card->removePlayerInfoCab();
    }

    NNDealer dealer(0x4 | 0x100, 77);
    dealer.Start(kAll6, 0);
    auto coins = [&] {
        int n = 0;
        for (engine::Node* child : table->getChildren())
            if (auto* sp = dynamic_cast<engine::Sprite*>(child); sp && sp->getFileName() == "GameNN/images/game_coin.png") ++n;
        return n;
    };
    // The fixture's link takes what the table sends in the round.
    GameLink::setCurrent(&link);
    playRound(table, dealer, [&] { return false; });
    ASSERT_FALSE(HasFatalFailure());
    int flights = 0;
    for (uint16_t c = 0; c < 6; ++c) flights += c != dealer.banker() && dealer.scores()[c] != 0;
    EXPECT_GT(flights, 0);
    // Each flight launches its coins from a holder of its own.
    EXPECT_GE(coins(), flights);
    if (QX::PopPlayerCard::hasInstance()) QX::PopPlayerCard::Instance()->removeFromParent();
    QX::PopPlayerCard::releaseKept();
}

// The menu: its button slides the drop-down in and out; rules open the niuniu rules pages; the chat
// button opens the chat panel. Talk from a seat shows beside its head: typed words, a phrase of the
// table's own set in its own words, an emoji of the panel's set; a phrase naming any other sound and
// a picture outside the set show nothing. The unread dot tells of another's talk until the chat opens.
TEST_F(NiuniuTable, TheMenuRulesAndChatAndTalkBesideTheHeads)
{
    SeatedLink seated;
    for (uint16_t c = 0; c < 6; ++c) seated.users.push_back(chairPlayer(40000 + c, c));
    GameLink::setCurrent(&seated);
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    table->OnEventUserEnter(seated.users[0].get(), false);

    openMenu(table);
    ASSERT_TRUE(click(SceneLookups::descendant(table->menu(), "Button_setting")));
    seconds(0.4);
    EXPECT_FALSE(table->menuOpen());
    EXPECT_FALSE(shownWithAncestors(SceneLookups::descendant(table->menu(), "Image_array")));
    openMenu(table);
    ASSERT_TRUE(click(SceneLookups::descendant(table->menu(), "Button_guize")));
    engine::Node* help = table->getChildByName("helpScene");
    ASSERT_NE(help, nullptr);
    help->removeFromParent();
    seconds(0.4);
    EXPECT_FALSE(table->menuOpen());

    const uint16_t chair = table->model().chairOfView(2);
    engine::Node* head = SceneLookups::descendant(table->seatNode(2), "Button_head");
    engine::Node* dot = SceneLookups::descendant(table->menu(), "Image_tishi");
    auto talk = [&](uint8_t type, const std::string& text) {
        auto bytes = records::EncodeTableTalk(records::MakeTableTalk(type, uint8_t(chair), text));
        table->RevTalk(bytes.data(), int(bytes.size()));
    };
    auto hideTalk = [&] {
        seconds(3.5);
        ASSERT_FALSE(shownWithAncestors(SceneLookups::child(head, "Panel_Talk")));
        ASSERT_FALSE(shownWithAncestors(SceneLookups::child(head, "Node_biaoqing")));
    };
    talk(CMD_GR_C_TableTalk::kText, "hello");
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(head, "Panel_Talk")));
    EXPECT_EQ(textOf(SceneLookups::child(head, "Panel_Talk"), "Text_1"), "hello");
    EXPECT_TRUE(shownWithAncestors(dot));
    hideTalk();
    talk(CMD_GR_C_TableTalk::kPhrase, NNSoundPaths::phrasePath(0, "3") + ":anything");
    EXPECT_EQ(textOf(SceneLookups::child(head, "Panel_Talk"), "Text_1"), utility::getScriptString("GameTalkTxtNui2"));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(head, "Panel_Talk")));
    hideTalk();
    talk(CMD_GR_C_TableTalk::kPhrase, "../../etc/passwd:words");
    EXPECT_FALSE(shownWithAncestors(SceneLookups::child(head, "Panel_Talk")));
    talk(CMD_GR_C_TableTalk::kEmoji, ChatTools::emojiFile(5));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(head, "Node_biaoqing")));
    hideTalk();
    talk(CMD_GR_C_TableTalk::kEmoji, "/tmp/elsewhere.png");
    EXPECT_FALSE(shownWithAncestors(SceneLookups::child(head, "Node_biaoqing")));

    ASSERT_TRUE(click(SceneLookups::descendant(table->menu(), "Button_biaoqing")));
    ASSERT_NE(table->chatPanel(), nullptr);
    EXPECT_TRUE(shownWithAncestors(table->chatPanel()));
    EXPECT_FALSE(shownWithAncestors(dot));
    screenshot("nn-chat.png");
}

// Push to talk from the menu: a press let go within its second sends nothing; a longer one is sent,
// once uploaded, as the clip's address, ">" and its length; slid off the button it is cancelled.
TEST_F(NiuniuTable, AVoiceClipIsSentOnceUploadedAndAShortPressIsDropped)
{
    using Touch = engine::ui::Widget::TouchEventType;
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    QX::YvVoiceManager* voice = QX::YvVoiceManager::GetInstance();
    engine::Node* overlay = SceneLookups::descendant(table->menu(), "Node_talking");
    ASSERT_TRUE(shownWithAncestors(SceneLookups::descendant(table->menu(), "Button_talk")));

    table->talkTouch(Touch::Began);
    EXPECT_TRUE(overlay->isVisible());
    table->talkTouch(Touch::Ended);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(voice->uploadListener, nullptr) << "released in the second it was pressed";

    link.sent.clear();
    table->talkTouch(Touch::Began);
    seconds(1.6);
    table->talkTouch(Touch::Ended);
    ASSERT_NE(table->talkButton(), nullptr);
    EXPECT_TRUE(table->talkButton()->uploading());
    voice->onStopRecordListern(1500, "clip.amr");
    device::VoiceUploadEvent uploaded;
    uploaded.url = "http://voice.example/clip.amr";
    voice->onUpLoadFileListern(uploaded);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].main, 100);
    EXPECT_EQ(link.sent[0].sub, GameBase::kSubTalk);
    const CMD_GR_C_TableTalk talk = records::DecodeTableTalk(link.sent[0].bytes.data(), link.sent[0].bytes.size());
    EXPECT_EQ(talk.cbType, CMD_GR_C_TableTalk::kVoice);
    EXPECT_EQ(records::TalkData(talk), "http://voice.example/clip.amr>1500");
    EXPECT_EQ(voice->uploadListener, nullptr);

    table->talkTouch(Touch::Began);
    table->talkTouch(Touch::Moved);
    EXPECT_TRUE(SceneLookups::child(overlay, "Sprite_3")->isVisible()) << "the cancel look";
    table->talkTouch(Touch::Canceled);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(voice->uploadListener, nullptr);
    voice->stopRecordCallback = nullptr;
    voice->playFinishedCallback = nullptr;
}

// The skin panel from the menu: the table opens on the fourth cloth (its frame on it) and the first
// card back; a cloth choice dresses the table, a back choice every seat's backs, large and small,
// each frame moving to the choice. The panel dips and comes back whole; its close button hides it.
TEST_F(NiuniuTable, TheSkinPanelChangesTheClothAndEveryCardBack)
{
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    auto cloth = [&] { return SceneLookups::child<engine::ui::ImageView>(table->tableRoot(), "Image_bg")->getRenderFile(); };
    EXPECT_EQ(cloth(), "GameNN/changeSkin/desk04.png");
    engine::Node* panel = table->skinPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    engine::Node* desks = SceneLookups::descendant(panel, "Image_desk");
    engine::Node* backs = SceneLookups::descendant(panel, "Image_card");
    auto choice = [](engine::Node* group, int i) { return SceneLookups::child(group, "Image_" + std::to_string(i)); };
    EXPECT_EQ(SceneLookups::child(desks, "Image_deskChoose")->getPosition(), choice(desks, 4)->getPosition());
    EXPECT_EQ(SceneLookups::child(backs, "Image_cardChoose")->getPosition(), choice(backs, 1)->getPosition());

    NNDealer dealer(0x4, 61);
    dealer.Start(kAll6, 0);
    deliver(table, dealer);
    seconds(1.5);
    // Every back on the table: the local seat's large ones and the other seats' small ones.
    auto backFiles = [&] {
        std::map<std::string, int> files;
        for (int v = 0; v < 6; ++v)
            for (engine::Node* c : SceneLookups::descendant(table->seatNode(v), "Panel_handcard")->getChildren())
                if (c->getName().rfind("Back", 0) == 0) ++files[dynamic_cast<engine::ui::ImageView*>(c)->getRenderFile()];
        return files;
    };
    const std::map<std::string, int> first = backFiles();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.begin()->first, "GameNN/changeSkin/card01.png");
    EXPECT_EQ(first.begin()->second, 6 * 5 - 3);  // the local seat sees three of its five

    openMenu(table);
    ASSERT_TRUE(click(SceneLookups::descendant(table->menu(), "Button_changeSkin")));
    seconds(0.4);
    EXPECT_FALSE(table->menuOpen());
    ASSERT_TRUE(shownWithAncestors(panel));

    ASSERT_TRUE(click(choice(desks, 2)));
    EXPECT_EQ(cloth(), "GameNN/changeSkin/desk02.png");
    EXPECT_EQ(table->deskSkin(), 1);
    EXPECT_EQ(SceneLookups::child(desks, "Image_deskChoose")->getPosition(), choice(desks, 2)->getPosition());
    seconds(0.3);
    EXPECT_LT(panel->getScaleX(), 1.0f);
    seconds(1.0);
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.0f);
    EXPECT_TRUE(shownWithAncestors(panel));

    ASSERT_TRUE(click(choice(backs, 3)));
    seconds(1.1);
    EXPECT_EQ(SceneLookups::child(backs, "Image_cardChoose")->getPosition(), choice(backs, 3)->getPosition());
    const std::map<std::string, int> third = backFiles();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third.begin()->first, "GameNN/changeSkin/card03.png");
    EXPECT_EQ(third.begin()->second, 6 * 5 - 3);
    // The other seats' backs stay the small card's size.
    for (engine::Node* c : SceneLookups::descendant(table->seatNode(1), "Panel_handcard")->getChildren())
        EXPECT_NEAR(c->getContentSize().width * c->getScaleX(), 72.0f, 0.5f);
    screenshot("nn-skin.png");

    // A choice outside the four changes nothing.
    table->changeSkin(true, 4);
    table->changeSkin(false, -1);
    EXPECT_EQ(cloth(), "GameNN/changeSkin/desk02.png");
    EXPECT_EQ(table->cardSkin(), 2);

    ASSERT_TRUE(click(SceneLookups::descendant(panel, "Button_x")));
    EXPECT_FALSE(panel->isVisible());
    screenshot("nn-skin-table.png");
}

// The share button between rounds while a chair is free: the room number goes to the clipboard and
// the invitation out as a link card; a full table or a round under way hides it.
TEST_F(NiuniuTable, TheShareButtonInvitesWhileAChairIsFree)
{
    SeatedLink seated;
    for (uint16_t c = 0; c < 2; ++c) seated.users.push_back(chairPlayer(40000 + c, c));
    GameLink::setCurrent(&seated);
    NNGameScence* table = enter(0x4 | 0x100);
    ASSERT_NE(table, nullptr);
    for (auto& u : seated.users) table->OnEventUserEnter(u.get(), false);
    table->Refresh();
    phone.clear();
    ASSERT_TRUE(click(table->visibleButton("Button_share")));
    ASSERT_EQ(phone.callsOf("setClipboard").size(), 1u);
    EXPECT_EQ(phone.callsOf("setClipboard")[0].args[0], "246810");
    const auto links = phone.callsOf("ShareUrlWX");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0].args[0].find("roomid=246810"), std::string::npos) << links[0].args[0];
    screenshot("nn-share.png");

    NNDealer dealer(0x4 | 0x100, 61);
    dealer.Start({true, true, false, false, false, false}, 0);
    deliver(table, dealer);
    EXPECT_EQ(table->visibleButton("Button_share"), nullptr);

    NNGameScence* full = table;
    for (uint16_t c = 2; c < 6; ++c) {
        seated.users.push_back(chairPlayer(40000 + c, c));
        full->OnEventUserEnter(seated.users.back().get(), false);
    }
    full->EnterScence();
    EXPECT_NE(full->visibleButton("readyBtn"), nullptr);  // between rounds again
    EXPECT_EQ(full->visibleButton("Button_share"), nullptr);
    // Before the first round the ready button stands in the middle; after it, aside at the right.
    auto readyAt = [&] {
        engine::Node* ready = full->visibleButton("readyBtn");
        return ready ? ready->getParent()->getPosition() + ready->getPosition() : engine::Vec2{};
    };
    EXPECT_EQ(readyAt(), (engine::Vec2{640, 250}));
    room.dwPlayCout = 1;
    full->OnSocketSubPrivateRoomInfo(&room);
    EXPECT_EQ(readyAt(), (engine::Vec2{NNGameScence::kReadyAsideX, 170}));
}

// The room information names how hands open and how many cards show; its two labels open the rules
// panel on the room's multiples or its special hands; its button slides it away and back.
TEST_F(NiuniuTable, TheRoomInformationAndItsRulesPages)
{
    const uint32_t rule = 0x4 | 0x100 | 0x1000 | 0x10000 | 0x40000 | 0x80000 | 0x1000000;
    NNGameScence* table = enter(rule);
    ASSERT_NE(table, nullptr);
    engine::Node* info = SceneLookups::child(table->tableRoot(), "Panel_info");
    EXPECT_EQ(textOf(info, "Text_5"), "自动亮牌");
    EXPECT_EQ(textOf(info, "Text_6"), "明牌四张");
    engine::Node* rules = SceneLookups::child(SceneLookups::child(table->tableRoot(), "Panel_ui"), "Image_2");
    EXPECT_FALSE(shownWithAncestors(rules));
    ASSERT_TRUE(click(SceneLookups::child(SceneLookups::child(info, "Text_7"), "Text_0")));
    ASSERT_TRUE(shownWithAncestors(rules));
    const std::vector<std::string> multiples = {"牛牛 x3", "牛九 x2", "牛八 x2", "", "", ""};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(textOf(rules, "Text_" + std::to_string(i)), multiples[i - 1]) << i;
    screenshot("nn-rules.png");
    // Each touch toggles the panel; the second page lists the enabled special hands in order.
    ASSERT_TRUE(click(SceneLookups::child(SceneLookups::child(info, "Text_8"), "Text_0")));
    EXPECT_FALSE(rules->isVisible());
    ASSERT_TRUE(click(SceneLookups::child(SceneLookups::child(info, "Text_8"), "Text_0")));
    ASSERT_TRUE(shownWithAncestors(rules));
    const std::vector<std::string> specials = {"顺子牛 x5", "五小牛 x8", "", "", "", ""};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(textOf(rules, "Text_" + std::to_string(i)), specials[i - 1]) << i;

    engine::Node* button = SceneLookups::descendant(table->tableRoot(), "Button_info");
    ASSERT_TRUE(click(button));
    seconds(0.3);
    EXPECT_FALSE(info->isVisible());
    EXPECT_EQ(button->getPosition(), (engine::Vec2{45, 669}));
    ASSERT_TRUE(click(button));
    seconds(0.3);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(button->getPosition(), (engine::Vec2{236, 669}));

    // Without the bits the lines stay empty and the first page is the default table.
    room.bGameRuleIdex = 0x4;
    table->OnSocketSubPrivateRoomInfo(&room);
    EXPECT_EQ(textOf(info, "Text_5"), "");
    EXPECT_EQ(textOf(info, "Text_6"), "");
    ASSERT_TRUE(click(SceneLookups::child(SceneLookups::child(info, "Text_7"), "Text_0")));
    ASSERT_TRUE(click(SceneLookups::child(SceneLookups::child(info, "Text_7"), "Text_0")));
    EXPECT_EQ(textOf(rules, "Text_4"), "牛七 x2");
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

std::vector<uint8_t> grabRecord(uint16_t chair, uint8_t times) { return {uint8_t(chair), uint8_t(chair >> 8), times}; }

// A seat tells who it is and what it does: the creator's mark, the offline mark, the grab picture
// ("不抢" for a multiple of 1, "抢庄" with its multiple), the bright ring of a grab, the waiting mark
// of a seated player dealt nothing; the deal's cards fly in and lie at their places; the banker's
// mark flies in; the clock reads in its digits.
TEST_F(NiuniuTable, TheSeatsMarksAndTheDealsFlights)
{
    constexpr uint32_t kMe = 40000;
    CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID = kMe;
    SeatedLink seated;
    for (uint16_t c = 0; c < 6; ++c) seated.users.push_back(chairPlayer(kMe + c, c));
    // Chair 1's head picture is asked of the picture manager once, by its address.
    std::vector<std::string> asked;
    QX::ImagicDownManager::GetInstance()->setFetcher([&](const std::string& url, auto) { asked.push_back(url); });
    std::snprintf(seated.users[1]->info_.szHeadHttp, sizeof seated.users[1]->info_.szHeadHttp, "http://heads.example/41/0");
    GameLink::setCurrent(&seated);
    NNGameScence* table = enter(0x4 | 0x100);
    ASSERT_NE(table, nullptr);
    for (auto& u : seated.users) table->OnEventUserEnter(u.get(), false);
    table->Refresh();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "http://heads.example/41/0"), 1);
    EXPECT_EQ(asked.size(), 1u);
    room.dwCreateUserID = kMe + 2;
    room.kUserID = {kMe, kMe + 1, kMe + 2, kMe + 3, kMe + 4, kMe + 5};
    table->OnSocketSubPrivateRoomInfo(&room);
    auto head = [&](uint16_t chair) { return SceneLookups::descendant(table->seatNode(table->model().viewOfChair(chair)), "Button_head"); };
    for (uint16_t c = 0; c < 6; ++c) EXPECT_EQ(shownWithAncestors(SceneLookups::child(head(c), "fangzhu")), c == 2) << c;

    // Chair 3 drops out and comes back.
    seated.users[3]->info_.cbUserStatus = kit::US_OFFLINE;
    table->OnEventUserStatus(table->getPlayerByChairID(3));
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(head(3), "out_link")));
    seated.users[3]->info_.cbUserStatus = kit::US_SIT;
    table->OnEventUserStatus(table->getPlayerByChairID(3));
    EXPECT_FALSE(shownWithAncestors(SceneLookups::child(head(3), "out_link")));

    // Chair 5 sits but is dealt nothing.
    NNDealer dealer(0x4 | 0x100, 9);
    dealer.Start({true, true, true, true, true, false}, 0);
    GameLink::setCurrent(&link);
    deliver(table, dealer);
    GameLink::setCurrent(&seated);
    engine::Node* clock = SceneLookups::child(table->tableRoot(), "Image_clock");
    auto digits = [&] { return atlasOf(clock, "AtlasLabel_clock"); };
    EXPECT_TRUE(shownWithAncestors(clock));
    EXPECT_EQ(digits(), "10");
    for (uint16_t c = 0; c < 6; ++c) {
        const int v = table->model().viewOfChair(c);
        EXPECT_EQ(table->dealing(v), c != 5) << c;
        EXPECT_EQ(table->seatNode(v)->getChildByName("waitImg") != nullptr, c == 5) << c;
    }
    seconds(2.0);
    EXPECT_EQ(digits(), "8");
    for (uint16_t c = 0; c < 5; ++c) {
        const int v = table->model().viewOfChair(c);
        EXPECT_FALSE(table->dealing(v)) << c;
        if (v == 0) continue;
        const auto& cards = SceneLookups::descendant(table->seatNode(v), "Panel_handcard")->getChildren();
        ASSERT_EQ(cards.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(cards[i]->isVisible());
            EXPECT_FLOAT_EQ(cards[i]->getPositionX(), -2 * NNGameScence::kCardStep + NNGameScence::kCardStep * float(i)) << c;
            EXPECT_FLOAT_EQ(cards[i]->getRotation(), 0.0f);
        }
    }

    struct Grab {
        uint16_t chair;
        uint8_t times;
        const char* picture;
        const char* label;
        bool ring;
    };
    for (const Grab& g : {Grab{1, 1, "GameNN/images/images/player/qiang.png", "", false},
                          Grab{2, 3, "GameNN/images/images/player/jzhuang.png", "x3", true}}) {
        SCOPED_TRACE(g.chair);
        auto bytes = grabRecord(g.chair, g.times);
        table->OnEventGameMessage(NUINUI::SUB_S_CALL_BANKER, bytes.data(), int(bytes.size()));
        auto* mark = SceneLookups::child<engine::ui::ImageView>(head(g.chair), "jzhuang");
        ASSERT_TRUE(shownWithAncestors(mark));
        EXPECT_EQ(mark->getRenderFile(), g.picture);
        EXPECT_EQ(textOf(mark, "AtlasLabel_qiangzhuang"), g.label);
        engine::Node* rings = SceneLookups::descendant(table->seatNode(table->model().viewOfChair(g.chair)), "Panel_lunzhuang");
        EXPECT_EQ(shownWithAncestors(SceneLookups::child(rings, "liangImg")), g.ring);
    }

    seated.users[4]->info_.cbUserStatus = kit::US_OFFLINE;
    table->OnEventUserStatus(table->getPlayerByChairID(4));
    screenshot("nn-marks.png");
    // Chair 2 is named banker: its mark flies in from the middle and lands on its head.
    std::vector<uint8_t> banker(9, 0);
    banker[0] = 2;
    banker[2] = 3;
    table->OnEventGameMessage(NUINUI::SUB_S_GAME_START, banker.data(), int(banker.size()));
    const int bv = table->model().viewOfChair(2);
    EXPECT_TRUE(table->bankerFlying(bv));
    EXPECT_FALSE(shownWithAncestors(SceneLookups::child(head(2), "zhuang")));
    seconds(2.5);
    EXPECT_FALSE(table->bankerFlying(bv));
    engine::Node* zhuang = SceneLookups::child(head(2), "zhuang");
    EXPECT_TRUE(shownWithAncestors(zhuang));
    EXPECT_FLOAT_EQ(zhuang->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(zhuang->getPositionX(), -38.0f);
    EXPECT_FLOAT_EQ(zhuang->getPositionY(), 38.0f);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(head(2), "bg_zhuang")));
    // The grab marks are gone; the seat dealt nothing still waits.
    EXPECT_FALSE(shownWithAncestors(SceneLookups::child(head(1), "jzhuang")));
    EXPECT_NE(table->seatNode(table->model().viewOfChair(5))->getChildByName("waitImg"), nullptr);
    GameLink::setCurrent(&link);
    QX::ImagicDownManager::destroyInstance();
}

// The banker in turn: its seat shows the bright ring and a countdown from 15 that runs down by the
// second; the banker named, both go.
TEST_F(NiuniuTable, TheBankerInTurnShowsItsCountdownUntilNamed)
{
    NNGameScence* table = enter(0x40 | 0x100);
    ASSERT_NE(table, nullptr);
    NNDealer dealer(0x40 | 0x100, 12);
    dealer.Start(kAll6, 4);
    // The turn comes before the deal; the dealer's naming of the banker is held back.
    std::vector<uint8_t> turn{4, 0};
    table->OnEventGameMessage(NUINUI::SUB_S_LUN_ZHUANG, turn.data(), int(turn.size()));
    for (const auto& o : dealer.Take())
        if (o.sub == NUINUI::SUB_S_ALL_CARD && (o.chair == standin::kEveryChair || o.chair == 0))
            table->OnEventGameMessage(o.sub, const_cast<uint8_t*>(o.bytes.data()), int(o.bytes.size()));
    ASSERT_EQ(table->model().rotationChair(), 4);
    ASSERT_EQ(table->model().phase(), NUINUI::GS_CALL);
    const int v = table->model().viewOfChair(4);
    engine::Node* count = table->seatNode(v)->getChildByName("lunzhuangClock");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(textOf(count, "Text_count"), "15");
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(SceneLookups::descendant(table->seatNode(v), "Panel_lunzhuang"), "liangImg")));
    ticks(3);
    EXPECT_EQ(textOf(count, "Text_count"), "12");
    screenshot("nn-banker-in-turn.png");
    for (int other = 0; other < 6; ++other)
        if (other != v) {
            EXPECT_EQ(table->seatNode(other)->getChildByName("lunzhuangClock"), nullptr) << other;
        }
    std::vector<uint8_t> banker(9, 0);
    banker[0] = 4;
    banker[2] = 1;
    table->OnEventGameMessage(NUINUI::SUB_S_GAME_START, banker.data(), int(banker.size()));
    EXPECT_EQ(table->seatNode(v)->getChildByName("lunzhuangClock"), nullptr);
}

// The tip at the top: the battery's fill by its level, cut to it, and the time; read again every
// minute and on the way back to the foreground.
TEST_F(NiuniuTable, TheTipShowsTheBatteryAndTheTime)
{
    phone.batteryLevel = 30;
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    table->EnterScence();
    engine::Node* battery = SceneLookups::descendant(table->tipNode(), "Image_dianchi");
    ASSERT_NE(battery, nullptr);
    EXPECT_TRUE(shownWithAncestors(SceneLookups::child(battery, "Image_2")));
    EXPECT_FLOAT_EQ(SceneLookups::child(battery, "Image_2")->getContentSize().width, 30 * 0.55f);
    EXPECT_EQ(textOf(battery, "Text_num"), "30%");
    const std::string time = textOf(table->tipNode(), "Text_time");
    ASSERT_EQ(time.size(), 5u) << time;
    EXPECT_EQ(time[2], ':');
    const struct {
        int level;
        const char* bar;
        bool minute;  // read by the minute's tick, else by the way back to the foreground
    } cases[] = {{80, "Image_3", true}, {41, "Image_3", false}, {40, "Image_2", true}, {21, "Image_2", false}, {20, "Image_1", true}, {5, "Image_1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        phone.batteryLevel = c.level;
        if (c.minute) ticks(60);
        else table->EnterForeground();
        for (const char* bar : {"Image_1", "Image_2", "Image_3"})
            EXPECT_EQ(SceneLookups::child(battery, bar)->isVisible(), std::string(bar) == c.bar) << bar;
        EXPECT_EQ(textOf(battery, "Text_num"), std::to_string(c.level) + "%");
    }
    // The version stands where this table shows it.
    ASSERT_NE(table->versionLabel(), nullptr);
    EXPECT_TRUE(shownWithAncestors(table->versionLabel()));
    EXPECT_FLOAT_EQ(table->versionLabel()->getPositionX(), 478.0f);
    // The back key opens the settings while at the table.
    EXPECT_TRUE(table->BackKey());
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// The last game's hand pictures: the won one, or the lost one; a byte that is no hand has none.
TEST(NiuniuLastGamePictures, WonAndLostByHandType)
{
    const struct {
        uint8_t type;
        bool won;
        const char* picture;
    } cases[] = {{0, true, "GameNN/niuType/niu_0.png"},        {0, false, "GameNN/niuType/non_niu_0.png"},
                 {7, false, "GameNN/niuType/non_niu_7.png"},   {10, true, "GameNN/niuType/niu_10.png"},
                 {103, true, "GameNN/niuType/niu_shunziW.png"}, {103, false, "GameNN/niuType/niu_shunziL.png"},
                 {104, false, "GameNN/niuType/niu_tonghuaL.png"}, {105, true, "GameNN/niuType/niu_104.png"},
                 {105, false, "GameNN/niuType/non_niu_104.png"}, {106, false, "GameNN/niuType/niu_huluL.png"},
                 {107, false, "GameNN/niuType/non_niu_103.png"}, {108, true, "GameNN/niuType/niu_105.png"},
                 {108, false, "GameNN/niuType/non_niu_105.png"}, {11, true, ""}, {200, false, ""}};
    for (const auto& c : cases) EXPECT_EQ(NNGameScence::lastGamePicture(c.type, c.won), c.picture) << int(c.type) << c.won;
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// The settings panel's leave buttons follow the room: before its first round the creator dissolves
// and a guest leaves; once it runs a player of the room is in the game, while one who only waits
// for the next round may still leave. The back key opens the panel at the table.
TEST_F(NiuniuTable, TheSettingsLeaveButtonsFollowTheRoom)
{
    constexpr uint32_t kMe = 50000;
    CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID = kMe;
    SeatedLink seated;
    for (uint16_t c = 0; c < 6; ++c) seated.users.push_back(chairPlayer(kMe + c, c));
    GameLink::setCurrent(&seated);
    NNGameScence* table = enter(0x4);
    ASSERT_NE(table, nullptr);
    for (auto& u : seated.users) table->OnEventUserEnter(u.get(), false);
    auto shown = [](const char* layout) { return SceneLookups::descendant(QXSetScence::Instance()->sceneRoot(), layout)->isVisible(); };
    struct Case {
        uint8_t started;
        uint32_t creator;
        std::vector<uint32_t> users;
        bool waiting;  // the local player sits the round out
        const char* layout;
    };
    const std::vector<Case> cases = {{0, kMe, {kMe}, false, "Panel_jiesan2"},
                                     {0, kMe + 1, {kMe + 1, kMe}, false, "Panel_fanhui"},
                                     {1, kMe + 1, {kMe + 1, kMe}, false, "Panel_Jiesan1"},
                                     {1, kMe + 1, {kMe + 1}, false, "Panel_Jiesan1"},
                                     {1, kMe + 1, {kMe + 1}, true, "Panel_fanhui"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        if (c.waiting) {
            NNDealer dealer(0x4, 40);
            dealer.Start({false, true, true, true, true, true}, 1);
            dealer.Take();
            const auto snap = dealer.Snapshot(0);
            table->OnEventSceneMessage(const_cast<uint8_t*>(snap.data()), int(snap.size()));
        }
        room.bStartGame = c.started;
        room.dwCreateUserID = c.creator;
        room.kUserID = c.users;
        table->OnSocketSubPrivateRoomInfo(&room);
        for (const char* l : {"Panel_jiesan2", "Panel_fanhui", "Panel_Jiesan1"}) EXPECT_EQ(shown(l), std::string(l) == c.layout) << l;
    }
    EXPECT_NE(table->seatNode(0)->getChildByName("waitImg"), nullptr);
    QXSetScence::Instance()->setVisible(false);
    EXPECT_TRUE(table->BackKey());
    EXPECT_TRUE(QXSetScence::Instance()->isVisible());
    GameLink::setCurrent(&link);
}

// An opened special hand bursts on its seat: it grows in, stays a moment and goes.
TEST_F(NiuniuTable, ASpecialHandBurstsOnItsSeat)
{
    NNGameScence* table = enter(0x4 | 0x80000);
    ASSERT_NE(table, nullptr);
    NNDealer dealer(0x4 | 0x80000, 5);
    dealer.Start(kAll6, 0);
    playRound(table, dealer, [&] { return table->model().phase() == NUINUI::GS_PLAY; });
    ASSERT_FALSE(HasFatalFailure());
    const uint16_t chair = 3;
    const int v = table->model().viewOfChair(chair);
    for (uint8_t type : {uint8_t(7), uint8_t(103)}) {
        SCOPED_TRACE(int(type));
        std::vector<uint8_t> open{uint8_t(chair), 0, type};
        table->OnEventGameMessage(NUINUI::SUB_S_OPEN_CARD, open.data(), int(open.size()));
        engine::Node* burst = table->seatNode(v)->getChildByName("specialNiu");
        EXPECT_EQ(burst != nullptr, type == 103);
        if (!burst) continue;
        EXPECT_FLOAT_EQ(burst->getScale(), 0.1f);
        seconds(1.0);
        ASSERT_EQ(table->seatNode(v)->getChildByName("specialNiu"), burst);
        EXPECT_FLOAT_EQ(burst->getScale(), 1.0f);
        seconds(1.0);
        EXPECT_EQ(table->seatNode(v)->getChildByName("specialNiu"), nullptr);
    }
}

}  // namespace
}  // namespace qxtest
