// The rule-template form: every game's panel read into its rule word as the players' taps chose it,
// the same template shown back in a fresh form reading the same word, the pay and cost labels, and
// the saves the form refuses.

#include "club/ClubCreatorRoominfo.h"
#include "tests/club/ClubFixture.h"

#include <gtest/gtest.h>

namespace {

using clubtest::walk;

// Drives one rule form through taps on named nodes and compares what buildRule reads back with
// expected kind, word, rounds, IP and pay values. Each test calls fresh() first, which puts a new
// form on the scene with a club and a legal slot, then tap() or showUpdaterule() changes its
// choices. form_ is the shared state: the tests' lookups go through its root node, so a node
// fetched before a second fresh() belongs to the old form. Refusals are checked through the event
// list of the game fixture.
class ClubForm : public fwtest::GameFixture {
protected:
    engine::RefPtr<ClubCreatorRoominfo> fresh()
    {
        // The previous form leaves the scene before its reference is dropped, so two forms never
        // sit under scene_ at once and a test may call this repeatedly.
        if (form_) form_->removeFromParent();
        form_ = nullptr;
        form_ = ClubCreatorRoominfo::create();
        scene_->addChild(form_.get());
        form_->setClubID(123456);
        // Slot 2 lies inside the five, so a test that does not care about the slot is not refused
        // because of it.
        form_->setValidIndexRule(2);
        return form_;
    }
    // Hands the node straight to the form's touch() rather than through the event dispatcher. A
    // failed ASSERT_NE returns only from this helper, so the calling test carries on with its next
    // tap; the path in the message tells which one was missed.
    void tap(const std::string& path)
    {
        engine::Node* n = walk(form_->rootNode(), path);
        ASSERT_NE(n, nullptr) << path;
        form_->touch(n);
    }
    void TearDown() override
    {
        // The form must go before the base fixture takes down what it stands on.
        if (form_) form_->removeFromParent();
        form_ = nullptr;
        fwtest::GameFixture::TearDown();
    }
    engine::RefPtr<ClubCreatorRoominfo> form_;
};

// One template: the taps are made in order on a fresh form, and the other fields are what
// buildRule must then report. Rounds is the round index, not a number of rounds: tapping
// Text_jushu12 in the doudizhu case expects 2.
struct Case {
    const char* game;
    std::vector<std::string> taps;
    uint32_t kind, word;
    uint8_t rounds, ip;
};

TEST_F(ClubForm, EveryGamesPanelReadsItsWordAndShowsItBackTheSame)
{
    // Choices left untapped are covered too: the dagong case only picks the game, so its 0x62 is
    // the form's default word. The player count can change the kind instead of the word alone:
    // huangshi gives 360 untouched, 365 after Panel_tail/Text_2 and 364 after Panel_tail/Text_3.
    const Case cases[] = {
        {"huangshi facai, three players",
         {"Button_mj", "Button_huangshi", "huangshi_layout/Panel_tail/Text_2", "Panel_facai/Text_jushu_12",
          "Panel_facai/Text_difen50", "Panel_facai/Text_hu_20", "Panel_facai/Text_wanfa_3", "Panel_facai/Text_ip"},
         365, 0x00042094, 2, 1},
        {"huangshi hongzhong, cap 50",
         {"huangshi_layout/Panel_top/Text_2", "Panel_hongzhong/Text_jinding50", "Panel_hongzhong/Text_difen1",
          "Panel_hongzhong/Text_hu16", "Panel_hongzhong/Text_wanfa1", "Panel_hongzhong/Text_wanfa3"},
         360, 0x00122082, 1, 0},
        {"huangshi two players", {"huangshi_layout/Panel_tail/Text_3", "Panel_facai/Text_hu_0"}, 364, 0x04001104, 1, 0},
        {"daye kaikou",
         {"Button_daye", "Panel_kaikou/Text_jushu16", "Panel_kaikou/Text_difen3", "Panel_kaikou/Text_wanfa2"},
         361, 0x00B0040C, 3, 0},
        {"daye huanghuang, cap 25",
         {"Button_daye", "daye_layout/Panel_top/Text_huanghuang", "Panel_huanghuang/Text_hu20",
          "Panel_huanghuang/Text_jinding25", "Panel_huanghuang/Text_difen2", "Panel_huanghuang/Text_wanfa2",
          "Panel_huanghuang/Text_ip"},
         361, 0x00244094, 1, 1},
        {"yangxin 258, three players",
         {"Button_yangxin", "yangxin_layout/Text_258", "yangxin_layout/Panel_tail/Text_3ren", "Panel_258/Text_jushu12",
          "Panel_258/Text_difen2", "Panel_258/Text_fending50", "Panel_258/Text_pengpenghu",
          "Panel_258/Text_dianpaopaopei", "Panel_258/Text_quemen"},
         367, 0x49002212, 2, 0},
        {"yangxin luanjiang, two players",
         {"Button_yangxin", "yangxin_layout/Panel_tail/Text_2ren", "Panel_luanjiang/Text_difen3", "Panel_luanjiang/Text_ip"},
         366, 0x00000404, 1, 1},
        {"510K huangshi, the wild box ignored",
         {"Button_puke", "layout_510K/Text_guizehs", "layout_510K/Text_jushu12", "layout_510K/Text_difen20",
          "layout_510K/Text_jipaino", "layout_510K/Text_gaoji2", "layout_510K/Text_laizi"},
         217, 0x000000D8, 2, 0},
        {"510K daye with the wild jokers",
         {"Button_puke", "layout_510K/Text_laizi", "layout_510K/Text_gaoji1"}, 217, 0x00000122, 0, 1},
        {"three-player dagong",
         {"Button_puke", "Button_dagong", "layout_dg/Panel_tail/Text_3ren", "layout_dg/Text_wanfa2",
          "layout_dg/Text_jushu8", "layout_dg/Text_difen10", "layout_dg/Text_jipaiNo", "layout_dg/Text_gaoji3",
          "layout_dg/Text_gaoji1"},
         253, 0x00000114, 1, 1},
        {"dagong", {"Button_puke", "Button_dagong"}, 251, 0x00000062, 0, 0},
        {"gandengyan",
         {"Button_puke", "Button_gdy", "layout_gdy/Text_jushu16", "layout_gdy/Text_fending40", "layout_gdy/Text_gaoji"},
         226, 0x00000044, 1, 0},
        {"doudizhu, twelve rounds",
         {"Button_puke", "Button_ddz", "layout_ddz/Text_jushu12", "layout_ddz/Text_fending4", "layout_ddz/Text_jipaino",
          "layout_ddz/Text_wanfa1", "layout_ddz/Text_talk", "layout_ddz/Text_ip"},
         211, 0x00A00048, 2, 1},
        {"paodekuai",
         {"Button_puke", "Button_pdk", "layout_pdk/Text_jushu16", "layout_pdk/Text_hidepai", "layout_pdk/Text_yapai2",
          "layout_pdk/Text_pai15", "layout_pdk/Text_chupai2", "layout_pdk/Text_teshu"},
         28, 0x00000954, 1, 0},
        {"huangshi zipai", {"Button_zipai", "paohuzi_layout/Text_jushu16", "paohuzi_layout/Text_difen2"}, 415, 0x4, 3, 0},
        {"daye zipai",
         {"Button_zipai", "Button_dayezipai", "dayezipai_layout/Text_difen3", "dayezipai_layout/Text_ip"}, 417, 0x8, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        fresh();
        for (const auto& t : c.taps) tap(t);
        CMD_GP_C_CLUB_SETGAMERULE saved{};
        // Fatal on purpose: after a refused save the struct holds nothing worth showing back, so
        // the remaining cases are not run either.
        ASSERT_TRUE(form_->buildRule(saved));
        EXPECT_EQ(+saved.kRule.dwKindID, c.kind);
        EXPECT_EQ(+saved.kRule.dwRuleWord, c.word) << std::hex << saved.kRule.dwRuleWord;
        EXPECT_EQ(+saved.kRule.cbRoundIndex, c.rounds);
        EXPECT_EQ(+saved.kRule.cbIPLimit, c.ip);
        EXPECT_EQ(+saved.kRule.cbGameType, ClubCreatorRoominfo::getGameType(c.kind));
        // The slot travels twice, inside the rule and in the request around it, and both must
        // carry the 2 set by fresh().
        EXPECT_EQ(+saved.kRule.dwTemplateIndex, 2u);
        EXPECT_EQ(+saved.dwTemplateIndex, 2u);
        EXPECT_EQ(+saved.dwClubID, 123456u);

        // Edited in a form that shows other choices: the same template comes back.
        fresh();
        // The new form has had no taps, so what it reads next can come only from the saved rule
        // and its own defaults. Moving it to slot 4 afterwards must not disturb the choices just
        // loaded.
        form_->showUpdaterule(saved.kRule);
        form_->setValidIndexRule(4);
        CMD_GP_C_CLUB_SETGAMERULE again{};
        ASSERT_TRUE(form_->buildRule(again));
        EXPECT_EQ(+again.kRule.dwKindID, c.kind);
        EXPECT_EQ(+again.kRule.dwRuleWord, c.word) << std::hex << again.kRule.dwRuleWord;
        EXPECT_EQ(+again.kRule.cbRoundIndex, c.rounds);
        EXPECT_EQ(+again.kRule.cbIPLimit, c.ip);
        // The table has no pay column, so the second reading is held against the first.
        EXPECT_EQ(+again.kRule.cbPayType, saved.kRule.cbPayType);
    }
}

TEST_F(ClubForm, HongzhongCapsRelabelTheBaseBoxes)
{
    fresh();
    tap("huangshi_layout/Panel_top/Text_2");
    tap("Panel_hongzhong/Text_jinding50");
    // A missing node or one that is not a text yields "?", which fails the comparison instead of
    // dereferencing null.
    auto text = [this](const char* path) {
        auto* t = dynamic_cast<engine::ui::Text*>(walk(form_->rootNode(), path));
        return t ? t->getString() : std::string("?");
    };
    EXPECT_EQ(text("Panel_hongzhong/Text_difen1"), "0.5");
    EXPECT_EQ(text("Panel_hongzhong/Text_difen2"), "1");
    // Built by hand and loaded into the same form, so the labels left by cap 50 must be
    // overwritten: 0.5 becomes 0.25 and 1 becomes 0.5, this time with the unit after the number.
    CMD_GP_CCLUBGAMERULE cap25{};
    cap25.dwKindID = 360;
    cap25.dwRuleWord = 0x00004082 | 0x04000000;
    cap25.cbRoundIndex = 1;
    form_->showUpdaterule(cap25);
    EXPECT_EQ(text("Panel_hongzhong/Text_difen1"), "0.25分");
    EXPECT_EQ(text("Panel_hongzhong/Text_difen2"), "0.5分");
    // No base box is tapped in this test; the second one must be the one marked once the word is
    // shown.
    EXPECT_TRUE(clubtest::selected(form_->rootNode(), "Panel_hongzhong/CheckBox_difen2"));
}

TEST_F(ClubForm, TheCostFollowsThePayAndTheVisibleGame)
{
    fresh();
    EXPECT_EQ(form_->goldLabel(), "x1") << "the scene's text until a choice";
    // The first tap replaces the scene's text with a computed cost. The steps below build on each
    // other, so their order matters.
    tap("huangshi_layout/Panel_tail/Text_1");
    EXPECT_EQ(form_->goldLabel(), "1");
    tap("Panel_facai/Text_jushu_12");
    EXPECT_EQ(form_->goldLabel(), "2");
    tap("Node_tail/Text_dayingjia");
    EXPECT_EQ(form_->goldLabel(), "8") << "big winner: unit times four players";
    tap("huangshi_layout/Panel_tail/Text_2");
    // The unit of 2 from the twelve rounds is kept and only the player count changes: 2 times 3 is
    // 6, where four players gave 8.
    EXPECT_EQ(form_->goldLabel(), "6");
    tap("Button_puke");
    tap("Button_gdy");
    // The big winner choice outlives the change of game; going back to equal shares below brings 5
    // down to 1.
    EXPECT_EQ(form_->goldLabel(), "5") << "gandengyan's eight rounds for five";
    tap("Node_tail/Text_AA");
    EXPECT_EQ(form_->goldLabel(), "1");
    CMD_GP_C_CLUB_SETGAMERULE r{};
    ASSERT_TRUE(form_->buildRule(r));
    EXPECT_EQ(+r.kRule.cbPayType, 1);
}

TEST_F(ClubForm, ASaveWithNoGameShownIsRefusedNotSentAsADelete)
{
    fresh();
    CMD_GP_CCLUBGAMERULE niuniu{};
    // Kind 26 is none of the kinds the form produces in the case table, so showing it leaves the
    // three game panels hidden.
    niuniu.dwKindID = 26;
    niuniu.dwRuleWord = 0x1234;
    form_->showUpdaterule(niuniu);
    EXPECT_FALSE(walk(form_->rootNode(), "FileNode_1")->isVisible());
    EXPECT_FALSE(walk(form_->rootNode(), "FileNode_2")->isVisible());
    EXPECT_FALSE(walk(form_->rootNode(), "FileNode_3")->isVisible());
    CMD_GP_C_CLUB_SETGAMERULE r{};
    EXPECT_FALSE(form_->buildRule(r));
    EXPECT_TRUE(clubtest::saw(screens_.events, "tip"));
    form_->createGameRoom();
    EXPECT_TRUE(form_->isVisible()) << "the form stays for a game to be chosen";
}

TEST_F(ClubForm, ASlotOutsideTheFiveIsRefused)
{
    // The slots run from 0 to 4: -1 and 5 are the nearest misses on either side, 99 is far out.
    for (int slot : {-1, 5, 99}) {
        SCOPED_TRACE(slot);
        fresh();
        form_->setValidIndexRule(slot);
        // Without this the text from the previous slot would satisfy the check again.
        screens_.events.clear();
        CMD_GP_C_CLUB_SETGAMERULE r{};
        EXPECT_FALSE(form_->buildRule(r));
        EXPECT_TRUE(clubtest::saw(screens_.events, "top 一个俱乐部最多可以创建5种玩法规则"));
        form_->createGameRoom();
        // Unlike a save with no game shown, this refusal closes the form, since no choice made in
        // it could free a slot.
        EXPECT_FALSE(form_->isVisible());
    }
    // The lowest legal slot, to show that 0 is not mistaken for unset; the round trip above
    // already saves with slot 4.
    fresh();
    form_->setValidIndexRule(0);
    CMD_GP_C_CLUB_SETGAMERULE r{};
    EXPECT_TRUE(form_->buildRule(r));
}

}  // namespace
