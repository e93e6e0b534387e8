// The club screen against the stand-in servers. The screen is one player's; the others are raw
// links speaking the same records. A club is created, found by id and applied to, accepted; the
// notice and a remark are edited; a template of each of the ten games is saved from the form and
// stored as the form read it; a club room is opened from a template and joined by a second member
// from the room list; a member is kicked, another club is left, the club is dismissed; refusals
// reach the player as texts.

#include "club/ClubCreatorRoominfo.h"
#include "club/QXClubScence.h"
#include "engine/ui/ListView.h"
#include "framework/missions/LoginServerSetting.h"
#include "kit/server/CServerListData.h"
#include "kit/util/GbkText.h"
#include "servers/standin/StandinServers.h"
#include "tests/club/ClubFixture.h"
#include "tests/servers/GameClient.h"

#include <gtest/gtest.h>

namespace {

using clubtest::walk;
using standin::FieldReader;
using standin::FieldWriter;
using standin::testing::GameClient;
using standin::testing::Packet;

constexpr uint16_t kRoomKind = 360;

class ClubEndToEnd : public fwtest::GameFixture {
protected:
    void SetUp() override
    {
        fwtest::GameFixture::SetUp();
        standin::StandinConfig cfg = standin::defaultConfig();
        standin::setGamePortBase(cfg, 0);
        cfg.db = ":memory:";
        cfg.loginPort = 0;
        cfg.web = false;
        std::string error;
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
        missions::SetLoginServer("127.0.0.1", servers_.loginPort());
        CGameServerItem e;
        e.wKindID = kRoomKind;
        e.wServerID = servers_.login().servers().front().serverId;
        e.wServerType = 8;
        e.szServerAddr = "127.0.0.1";
        e.wServerPort = servers_.gamePort(kRoomKind);
        auto* list = CServerListData::Instance();
        list->beginUpdate();
        list->upsert(e);
        list->finishUpdate();
        screen_ = engine::make<QXClubScence>();
        scene_->addChild(screen_.get());
    }
    void TearDown() override
    {
        screen_->removeFromParent();
        screen_ = nullptr;
        servers_.stop();
        fwtest::GameFixture::TearDown();
    }
    struct User {
        uint32_t id = 0;
        std::string session;
    };
    User user(const std::string& name)
    {
        User u;
        servers_.loop().runSync([&] {
            auto a = servers_.store().createAccount(name, "pw", name, "", 0, 100);
            u = {a->userId, servers_.store().newSession(a->userId)};
        });
        return u;
    }
    void signIn(const User& u, const std::string& password = "")
    {
        auto* d = CGlobalUserInfo::Instance()->GetGlobalUserData();
        d->dwUserID = u.id;
        std::snprintf(d->szDynamicPass, sizeof d->szDynamicPass, "%s", u.session.c_str());
        std::snprintf(d->szPassword, sizeof d->szPassword, "%s", (password.empty() ? u.session : password).c_str());
    }
    // A raw request of another player; its reply or the 901.
    Packet ask(uint16_t sub, const std::vector<uint8_t>& body, uint16_t reply)
    {
        GameClient c(servers_.loginPort());
        c.send(5, sub, body);
        for (int i = 0; i < 200; ++i) {
            c.drain(10);
            for (auto& p : c.received())
                if (p.main == 5 && (p.sub == reply || p.sub == 901)) return p;
        }
        return {};
    }
    static std::vector<uint8_t> request(uint32_t club, const User& u)
    {
        FieldWriter w(41);
        w.u32(0, club).u32(4, u.id).text(8, 33, u.session);
        return w.take();
    }
    static std::vector<uint8_t> operate(const User& u, uint32_t club, uint32_t target, uint8_t op)
    {
        FieldWriter w(46);
        w.u32(0, u.id).text(4, 33, u.session).u32(37, club).u32(41, target).u8(45, op);
        return w.take();
    }
    int role(uint32_t club, uint32_t userId)
    {
        int r = 0;
        servers_.loop().runSync([&] { r = servers_.clubs().clubs().roleOf(club, userId); });
        return r;
    }
    std::vector<standin::ClubTemplateRow> stored(uint32_t club)
    {
        std::vector<standin::ClubTemplateRow> t;
        servers_.loop().runSync([&] { t = servers_.clubs().clubs().templates(club); });
        return t;
    }
    bool top(const std::string& text) const { return clubtest::saw(screens_.events, "top " + text); }
    void click(engine::Node* n)
    {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(engine::Engine::instance()->eventDispatcher().clickNode(n)) << n->getName();
        step();
    }
    engine::Node* inScreen(const std::string& path) { return walk(screen_.get(), path); }
    // Opens the club of the list's row i from its enter button.
    void enterClub(std::size_t i)
    {
        auto* list = dynamic_cast<engine::ui::ListView*>(inScreen("ListView_content"));
        ASSERT_TRUE(list && list->getItemCount() > i);
        for (int k = 0; k < 3; ++k) step();  // the list lays its rows out on the frame
        click(walk(list->getItem(ptrdiff_t(i)), "Button_enter"));
    }
    void tapForm(const std::string& path)
    {
        engine::Node* n = walk(screen_->form()->rootNode(), path);
        ASSERT_NE(n, nullptr) << path;
        screen_->form()->touch(n);
    }

    standin::StandinServers servers_;
    engine::RefPtr<QXClubScence> screen_;
};

TEST_F(ClubEndToEnd, AClubsWholeLifeFromTheScreen)
{
    User owner = user("owner"), guest = user("guest"), third = user("third");
    signIn(owner);

    // No club yet: the hint.
    screen_->sendQingYouLayer();
    ASSERT_TRUE(pump([&] { return inScreen("Text_hint")->isVisible(); }));
    auto* hint = dynamic_cast<engine::ui::Text*>(inScreen("Text_hint"));
    EXPECT_EQ(hint->getString(), "您好，您还没有任何俱乐部，点击“创建”创建一个俱乐部吧！");

    // Created from the popup.
    click(inScreen("Image_bg/Button_create"));
    auto* name = dynamic_cast<engine::ui::EditBox*>(walk(screen_.get(), "createClubNode/TextField_clubName"));
    ASSERT_NE(name, nullptr);
    name->setText("青石岭");
    click(walk(screen_.get(), "createClubNode/ButtonCreate"));
    ASSERT_TRUE(pump([&] { return screen_->clubList()[0].dwClubID != 0; }));
    const uint32_t club = screen_->clubList()[0].dwClubID;

    // The guest finds it by id and applies.
    FieldWriter s(9);
    s.u8(0, 1).u32(1, guest.id).u32(5, club);
    EXPECT_EQ(ask(100, s.bytes(), 100).reader().u32(4), club);
    ASSERT_EQ(ask(202, request(club, guest), 202).sub, 202);

    // The creator sees the waiting dot, opens the club and accepts from the applicants.
    screen_->sendQingYouLayer();
    ASSERT_TRUE(pump([&] { return screen_->clubList()[0].cbApplicants == 1; }));
    enterClub(0);
    ASSERT_NE(screen_->clubLayer(), nullptr);
    screen_->LeftLivtViewBtnClickCallback(1);
    ASSERT_TRUE(pump([&] { return screen_->dataSource().applicants().size() == 1; }));
    screen_->operateApplyList(2, guest.id);
    ASSERT_TRUE(pump([&] { return screen_->dataSource().members().size() == 2; }));
    EXPECT_TRUE(top("操作成功!"));
    EXPECT_EQ(+screen_->dataSource().members()[0].dwUserID, owner.id);
    EXPECT_EQ(role(club, guest.id), standin::club::kMember);

    // The notice, from the settings popup.
    screen_->showClubSetLayer();
    auto* notice = dynamic_cast<engine::ui::EditBox*>(walk(screen_.get(), "setClubNode/gonggaoBg"));
    ASSERT_NE(notice, nullptr);
    notice->setText("今晚八点 老地方");
    screen_->saveClubSet();
    ASSERT_TRUE(pump([&] { return screen_->getChildByName("setClubNode") == nullptr; }));
    EXPECT_EQ(utility::a_u8(screen_->currentClub().szNotice), "今晚八点 老地方") << "blanks are allowed in a notice";
    std::string storedNotice;
    servers_.loop().runSync([&] { storedNotice = servers_.clubs().clubs().club(club)->notice; });
    EXPECT_EQ(storedNotice, "今晚八点 老地方");
    EXPECT_NE(screen_->invitationText().find("俱乐部公告:今晚八点 老地方"), std::string::npos);

    // The creator's own remark, from the member card.
    ASSERT_TRUE(pump([&] { return screen_->tableView()->cellAtIndex(0) != nullptr; }));
    screen_->showUserInfoDetail(owner.id);
    auto* remark = dynamic_cast<engine::ui::EditBox*>(walk(screen_->clubLayer(), "userDetailNode/editboxUserRemark"));
    ASSERT_NE(remark, nullptr);
    remark->setText("老王");
    click(walk(screen_->clubLayer(), "userDetailNode/btnUpdateRemark"));
    ASSERT_TRUE(pump([&] { return top("修改成功"); }));
    EXPECT_EQ(utility::a_u8(screen_->dataSource().members()[0].szRemark), "老王");

    // Templates of the ten games from the form, five at a time; each stored as the form read it.
    struct Game {
        std::vector<std::string> taps;
        uint32_t kind;
    };
    const Game games[] = {
        {{"Button_mj", "Button_huangshi"}, 360},
        {{"Button_mj", "Button_daye", "daye_layout/Panel_top/Text_huanghuang"}, 361},
        {{"Button_mj", "Button_yangxin", "yangxin_layout/Text_258"}, 362},
        {{"Button_puke", "Button_510K", "layout_510K/Text_guizehs"}, 217},
        {{"Button_puke", "Button_dagong", "layout_dg/Panel_tail/Text_3ren"}, 253},
        {{"Button_puke", "Button_gdy", "layout_gdy/Text_fending40"}, 226},
        {{"Button_puke", "Button_ddz", "layout_ddz/Text_jushu12", "layout_ddz/Text_fending5"}, 211},
        {{"Button_puke", "Button_pdk", "layout_pdk/Text_hidepai"}, 28},
        {{"Button_zipai", "Button_paohuzi", "paohuzi_layout/Text_difen3"}, 415},
        {{"Button_zipai", "Button_dayezipai", "dayezipai_layout/Text_jushu12"}, 417},
    };
    screen_->LeftLivtViewBtnClickCallback(0);
    click(walk(screen_->clubLayer(), "Panel_deskList/Button_TemplateSet"));
    ASSERT_NE(screen_->clubLayer()->getChildByName("TemplateRuleNode"), nullptr);
    for (std::size_t g = 0; g < 10; ++g) {
        SCOPED_TRACE(games[g].kind);
        if (g == 5) {
            // A sixth is refused by the screen with its tip; deleting frees the slots again.
            ASSERT_TRUE(pump([&] { return screen_->templates().size() == 5; }));
            screens_.events.clear();
            click(walk(screen_->clubLayer(), "TemplateRuleNode/Button_create"));
            EXPECT_TRUE(clubtest::saw(screens_.events, "tip"));
            for (int n = 4; n >= 0; --n) {
                screen_->BtnTemplateRuleDelete(n);
                ASSERT_TRUE(pump([&] { return screen_->templates().size() == std::size_t(n); }));
            }
        }
        const std::size_t before = screen_->templates().size();
        click(walk(screen_->clubLayer(), "TemplateRuleNode/Button_create"));
        ASSERT_NE(screen_->form(), nullptr);
        ASSERT_TRUE(screen_->form()->isVisible());
        for (const auto& t : games[g].taps) tapForm(t);
        CMD_GP_C_CLUB_SETGAMERULE read{};
        ASSERT_TRUE(screen_->form()->buildRule(read));
        ASSERT_EQ(+read.kRule.dwKindID, games[g].kind);
        tapForm("Node_tail/Button_create");
        ASSERT_TRUE(pump([&] { return screen_->templates().size() == before + 1; }));
        const auto rows = stored(club);
        auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.slot == uint32_t(read.dwTemplateIndex); });
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->kind, games[g].kind);
        EXPECT_EQ(it->rule, +read.kRule.dwRuleWord);
        EXPECT_EQ(it->rounds, +read.kRule.cbRoundIndex);
        EXPECT_EQ(it->pay, +read.kRule.cbPayType);
    }
    // The list shows each template's summary.
    auto* rows = dynamic_cast<engine::ui::ListView*>(walk(screen_->clubLayer(), "TemplateRuleNode/ListView_items"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->getItemCount(), 5u);
    auto* first = dynamic_cast<engine::ui::Text*>(walk(rows->getItem(0), "Text_name"));
    EXPECT_EQ(first->getString(), "干瞪眼");

    // The first template becomes Huangshi mahjong again (edited in place), for the room below.
    screen_->BtnTemplateRuleUpdate(0);
    tapForm("Button_mj");
    tapForm("Button_huangshi");
    tapForm("Node_tail/Button_create");
    ASSERT_TRUE(pump([&] { return !screen_->templates().empty() && screen_->templates()[0].dwKindID == kRoomKind; }));
    click(walk(screen_->clubLayer(), "TemplateRuleNode/Button_close"));

    // Quick start on the empty table of that template opens a club room on its game server.
    ASSERT_TRUE(pump([&] { return screen_->dataSource().rooms().size() == 5; }));
    ASSERT_EQ(+screen_->dataSource().rooms()[0].dwKindID, kRoomKind);
    ASSERT_EQ(+screen_->dataSource().rooms()[0].dwEmptyRoom, 1u);
    screen_->QuickStartButton();
    std::optional<standin::RoomRecord> room;
    ASSERT_TRUE(pump([&] {
        servers_.loop().runSync([&] {
            for (auto& r : servers_.store().openRooms(kRoomKind, servers_.game(kRoomKind)->config().serverId))
                if (r.clubId == club) room = r;
        });
        return room.has_value();
    }));
    EXPECT_EQ(room->creator, owner.id);
    EXPECT_EQ(room->rule, +screen_->templates()[0].dwRuleWord);

    // The guest finds it in the room list with the owner seated, and joins it there.
    GameClient list(servers_.loginPort());
    FieldWriter id(4);
    id.u32(0, club);
    list.send(5, 208, id.bytes());
    auto page = list.waitFor(5, 208);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->reader().u32(4), room->number);
    auto seats = list.waitFor(5, 211);
    ASSERT_TRUE(seats);
    ASSERT_TRUE(pump([&] {
        servers_.loop().runSync([&] { room = servers_.store().roomByNumber(room->number); });
        return room->seats[0] == owner.id;
    }));
    GameClient table(servers_.gamePort(kRoomKind));
    ASSERT_TRUE(table.logon(guest.id, guest.session, kRoomKind));
    FieldWriter join(8);
    join.u32(0, page->reader().u32(4)).u32(4, club);
    table.send(10, 404, join.bytes());
    ASSERT_TRUE(table.waitFor(10, 405));
    ASSERT_TRUE(pump([&] {
        servers_.loop().runSync([&] { room = servers_.store().roomByNumber(room->number); });
        return std::count(room->seats.begin(), room->seats.end(), guest.id) == 1;
    }));
    // The screen's own list shows both at the table.
    screen_->QueryClubRoomlist(club);
    ASSERT_TRUE(pump([&] { return screen_->dataSource().seated().size() == 2; }));

    // The creator kicks the guest.
    screen_->operateApplyList(0, guest.id);
    ASSERT_TRUE(pump([&] { return role(club, guest.id) == 0; }));

    // The owner in another club: a member's kick is refused with its text; then the owner leaves it.
    FieldWriter other(36);
    other.u32(0, third.id).text(4, 32, utility::u8_a("别的圈"));
    const uint32_t otherClub = ask(201, other.bytes(), 201).reader().u32(4);
    ASSERT_NE(otherClub, 0u);
    ASSERT_EQ(ask(202, request(otherClub, owner), 202).sub, 202);
    ASSERT_EQ(ask(205, operate(third, otherClub, owner.id, 2), 205).sub, 205);
    click(walk(screen_->clubLayer(), "Image_bg/Button_friend"));  // back to the list
    ASSERT_TRUE(pump([&] { return screen_->clubList()[1].dwClubID == otherClub; }));
    enterClub(1);
    ASSERT_EQ(+screen_->currentClub().dwClubID, otherClub);
    screen_->operateApplyList(0, third.id);
    ASSERT_TRUE(pump([&] { return top("只有圈主才能管理成员"); })) << testing::PrintToString(screens_.events);
    screen_->LeftLivtViewBtnClickCallback(3);
    EXPECT_FALSE(walk(screen_->clubLayer(), "Panel_clubDetail/Button_set")->isVisible()) << "a member has no settings";
    click(walk(screen_->clubLayer(), "Panel_clubDetail/Button_exitClub"));
    ASSERT_TRUE(pump([&] { return role(otherClub, owner.id) == 0; }));
    ASSERT_TRUE(pump([&] { return !screen_->clubLayer()->isVisible(); }));
    EXPECT_EQ(screen_->pendingOperation(), QXClubScence::kNoOperation);

    // A wrong password is refused with its text.
    signIn(owner, "not-the-password");
    screen_->sendQingYouLayer();
    ASSERT_TRUE(pump([&] { return screen_->clubList()[0].dwClubID == club && screen_->clubList()[1].dwClubID == 0; }));
    enterClub(0);
    screen_->requestUserData();
    ASSERT_TRUE(pump([&] { return top("密码错误"); }));
    signIn(owner);

    // Dismissed: the notice, then the screen starts over.
    screen_->jiesanClub();
    ASSERT_TRUE(pump([&] { return screen_->getChildByName("dismissedHintNode") != nullptr; }));
    click(walk(screen_->getChildByName("dismissedHintNode"), "ButtonConfire"));
    EXPECT_EQ(screen_->clubLayer(), nullptr);
    EXPECT_FALSE(screen_->isVisible());
    bool gone = false;
    servers_.loop().runSync([&] { gone = !servers_.clubs().clubs().club(club); });
    EXPECT_TRUE(gone);
}

}  // namespace
