/*
 * Presses the boxes of the poker and zipai tabs on the real panel and checks the kind, rule,
 * rounds, option and price it would create with. A case opens a game from its tab's list, touches
 * boxes or their texts, and then calls the create function directly, so results are read from the
 * panel and no server is needed. Other tests cover what the panel shows: dependent boxes, text
 * colours, help pages and the switch that hides niuniu. The last test calls the rule readers
 * without a panel, for combinations that the panel itself prevents.
 */
#include "HallFixture.h"

#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "hall/HallFeatures.h"
#include "hall/PokerRules.h"

namespace halltest {
namespace {

using engine::SceneLookups;

const std::string kPokerList = "Image_bg/FileNode_2/Panel_All/Panel_4/ListView_item";
const std::string kZipaiList = "Image_bg/FileNode_3/Panel_zipai/Panel_zipai_btns/ListView_item";

// The layout number is the game number used by open(), 0 to 5. A box and its text share the number
// k, which is why a case can press either one.
std::string pokerBox(int layout, int k) { return "Image_bg/FileNode_2/Panel_All/nn_layout_" + std::to_string(layout) + "/Panel_1/Node_checkbox/CheckBox_" + std::to_string(k); }
std::string pokerText(int layout, int k) { return "Image_bg/FileNode_2/Panel_All/nn_layout_" + std::to_string(layout) + "/Panel_1/Node_text/Text_" + std::to_string(k); }
// Ends with a slash so that a box or text name can be added directly. This panel holds dagong's
// choice between four and three players, apart from the numbered boxes.
const std::string kDagongTail = "Image_bg/FileNode_2/Panel_All/nn_layout_2/Panel_tail/";
std::string zipaiBox(bool daye, int k) { return std::string("Image_bg/FileNode_3/Panel_zipai/") + (daye ? "dayezipai_layout" : "paohuzi_layout") + "/Panel_guize/Node_checkbox/CheckBox_" + std::to_string(k); }
std::string zipaiText(bool daye, int k) { return std::string("Image_bg/FileNode_3/Panel_zipai/") + (daye ? "dayezipai_layout" : "paohuzi_layout") + "/Panel_guize/Node_text/Text_" + std::to_string(k); }

class PokerZipaiTabs : public HallFixture {
protected:
    void SetUp() override
    {
        // The hall offers niuniu unless a case turns it off.
        hall::Features::shared().nnShow = true;
        // The switch is set before this call because the panel is built in it, and a panel built
        // earlier could have seen niuniu switched off.
        HallFixture::SetUp();
        panel_->showCreateView();
    }
    void TearDown() override
    {
        // The features object is shared by the whole process. Putting the defaults back keeps this
        // fixture's switch out of other tests.
        hall::Features::shared() = {};
        HallFixture::TearDown();
    }
    // Searches by name below the given list, since the tabs and the lists use the same button
    // names: Button_2 is both a tab of the panel and the second poker game.
    void touchGame(const std::string& list, const std::string& name)
    {
        engine::Node* n = SceneLookups::descendant(at(list), name);
        ASSERT_NE(n, nullptr) << name;
        panel_->touch(n);
    }
    // A path that finds nothing counts as not visible.
    bool visible(const std::string& path) const
    {
        engine::Node* n = at(path);
        return n && n->isVisible();
    }
    // Opens a game: poker 0-5 (niuniu, 510K .. paodekuai), 6 Huangshi zipai, 7 Daye zipai.
    void open(int game)
    {
        // Poker list buttons are numbered from 1 and games from 0, so game 1, 510K, is Button_2 in
        // the list. The tab is touched first so that its page is in front before the game is
        // chosen.
        if (game <= 5) {
            touch("Button_2");
            touchGame(kPokerList, "Button_" + std::to_string(game + 1));
        } else {
            touch("Button_3");
            touchGame(kZipaiList, game == 6 ? "Button_paohuzi" : "Button_dayezipai");
        }
    }
    // The panel is rebuilt from its scene file so each case starts from the file's choices.
    void fresh()
    {
        // The old panel is taken out of the scene and released before the new one is made, so only
        // one panel is ever in the scene. The game manager and the pad stay as they are.
        panel_->removeFromParent();
        panel_.reset();
        panel_ = engine::make<QXPrivateScenceQX>();
        scene_->addChild(panel_.get());
        panel_->showCreateView();
    }
};

// One run through the panel: open the game, press touches in order, then compare. An empty touches
// list checks the choices that the scene file itself makes.
struct Case {
    const char* what;
    int game;
    std::vector<std::string> touches;
    int kind;
    uint32_t rule;
    int round;
    int option;
    int costShare;  // pay type 1
    int costWhole;  // pay types 0 and 3
};

// Rows read as changes to the game's "as built" row. In 510K that word is 0x12, which is 0x2 from
// box 6 and 0x10 from box 9. Box 7 replaces the first part and gives 0x14, box 10 replaces the
// second and gives 0x22, while box 12 adds 0x80 and gives 0x92. A round box changes only the round
// index and the prices.
std::vector<Case> cases()
{
    auto b = [](int layout, int k) { return pokerBox(layout, k); };
    auto t = [](int layout, int k) { return pokerText(layout, k); };
    // Three players are chosen through the text and four through the box, so both ways of pressing
    // are used. The choice changes the kind from 251 to 253 and the seats in the whole price: box
    // 5 costs 3 a share, which makes 12 with four players and 9 with three.
    const std::string three = kDagongTail + "Text_2";
    const std::string four = kDagongTail + "CheckBox_1";
    auto z = [](bool daye, int k) { return zipaiBox(daye, k); };
    // Some boxes depend on others. In 510K box 13 adds 0x100 only beside box 1, and pressing box 2
    // drops it for good: going back to box 1 gives 0x12, not 0x112. In doudizhu box 4 brings box 3
    // with it, so one press adds 0x18, and unticking box 3 removes both. Niuniu's word 0x28904 is
    // 0x4, 0x100, 0x800, 0x8000 and 0x20000 from boxes 4, 8, 9, 11 and 13; boxes 15 to 20 together
    // add 0x1F80000 and give 0x1FA8904.
    return {
        // 510K: boxes 1, 3, 6, 9 chosen by the file.
        {"510K as built", 1, {}, 217, 0x12, 0, 0, 1, 4},
        {"510K box 2", 1, {b(1, 2)}, 217, 0x52, 0, 0, 1, 4},
        {"510K box 4", 1, {b(1, 4)}, 217, 0x12, 1, 0, 2, 8},
        {"510K box 5", 1, {t(1, 5)}, 217, 0x12, 2, 0, 3, 12},
        {"510K box 7", 1, {b(1, 7)}, 217, 0x14, 0, 0, 1, 4},
        {"510K box 8", 1, {b(1, 8)}, 217, 0x18, 0, 0, 1, 4},
        {"510K box 10", 1, {b(1, 10)}, 217, 0x22, 0, 0, 1, 4},
        {"510K box 11", 1, {b(1, 11)}, 217, 0x12, 0, 1, 1, 4},
        {"510K box 12", 1, {b(1, 12)}, 217, 0x92, 0, 0, 1, 4},
        {"510K box 13", 1, {b(1, 13)}, 217, 0x112, 0, 0, 1, 4},
        {"510K box 13 then box 2", 1, {b(1, 13), b(1, 2)}, 217, 0x52, 0, 0, 1, 4},
        {"510K box 13 then box 1 again", 1, {b(1, 13), b(1, 1)}, 217, 0x12, 0, 0, 1, 4},
        {"510K box 14 by its text", 1, {t(1, 14)}, 217, 0x212, 0, 0, 1, 4},
        {"510K card counter then box 14", 1, {b(1, 14), b(1, 10)}, 217, 0x222, 0, 0, 1, 4},
        // Dagong: boxes 1, 3, 6, 9 and four players.
        {"dagong as built", 2, {}, 251, 0x52, 0, 0, 1, 4},
        {"dagong box 2", 2, {b(2, 2)}, 251, 0x12, 0, 0, 1, 4},
        {"dagong box 4", 2, {b(2, 4)}, 251, 0x52, 1, 0, 2, 8},
        {"dagong box 5", 2, {b(2, 5)}, 251, 0x52, 2, 0, 3, 12},
        {"dagong box 7", 2, {b(2, 7)}, 251, 0x54, 0, 0, 1, 4},
        {"dagong box 8", 2, {b(2, 8)}, 251, 0x58, 0, 0, 1, 4},
        {"dagong box 10", 2, {t(2, 10)}, 251, 0x62, 0, 0, 1, 4},
        {"dagong box 11", 2, {b(2, 11)}, 251, 0x52, 0, 1, 1, 4},
        {"dagong box 12", 2, {b(2, 12)}, 251, 0xD2, 0, 0, 1, 4},
        {"dagong three players", 2, {three}, 253, 0x52, 0, 0, 1, 3},
        {"dagong three players, box 13", 2, {three, b(2, 13)}, 253, 0x152, 0, 0, 1, 3},
        {"dagong three players, box 5", 2, {three, b(2, 5)}, 253, 0x52, 2, 0, 3, 9},
        {"dagong box 13 back to four players", 2, {three, b(2, 13), four}, 251, 0x52, 0, 0, 1, 4},
        // Gandengyan: boxes 1, 3, 6.
        {"gandengyan as built", 3, {}, 226, 0x12, 0, 0, 1, 5},
        {"gandengyan box 2", 3, {b(3, 2)}, 226, 0x12, 1, 0, 2, 10},
        {"gandengyan box 4", 3, {b(3, 4)}, 226, 0x14, 0, 0, 1, 5},
        {"gandengyan box 5", 3, {t(3, 5)}, 226, 0x18, 0, 0, 1, 5},
        {"gandengyan box 7", 3, {b(3, 7)}, 226, 0x22, 0, 0, 1, 5},
        {"gandengyan box 8", 3, {b(3, 8)}, 226, 0x12, 0, 1, 1, 5},
        {"gandengyan box 9", 3, {b(3, 9)}, 226, 0x52, 0, 0, 1, 5},
        // Doudizhu: boxes 1, 5, 8.
        {"doudizhu as built", 4, {}, 211, 0x200020, 0, 0, 1, 3},
        {"doudizhu box 2", 4, {b(4, 2)}, 211, 0x200020, 2, 0, 2, 6},
        {"doudizhu box 3", 4, {b(4, 3)}, 211, 0x200028, 0, 0, 1, 3},
        {"doudizhu box 4 ticks box 3", 4, {b(4, 4)}, 211, 0x200038, 0, 0, 1, 3},
        {"doudizhu box 4 then box 3 off", 4, {b(4, 4), b(4, 3)}, 211, 0x200020, 0, 0, 1, 3},
        {"doudizhu box 6", 4, {b(4, 6)}, 211, 0x200040, 0, 0, 1, 3},
        {"doudizhu box 7", 4, {t(4, 7)}, 211, 0x200080, 0, 0, 1, 3},
        {"doudizhu box 9", 4, {b(4, 9)}, 211, 0x100020, 0, 0, 1, 3},
        {"doudizhu box 10", 4, {b(4, 10)}, 211, 0x200020, 0, 1, 1, 3},
        {"doudizhu box 11", 4, {b(4, 11)}, 211, 0xA00020, 0, 0, 1, 3},
        // Paodekuai: boxes 1, 3, 7, 9, 11, 13.
        {"paodekuai as built", 5, {}, 28, 0xAC, 0, 0, 1, 3},
        {"paodekuai box 2", 5, {b(5, 2)}, 28, 0xAC, 1, 0, 2, 6},
        {"paodekuai box 4", 5, {b(5, 4)}, 28, 0xAA, 0, 0, 1, 3},
        {"paodekuai box 5", 5, {b(5, 5)}, 28, 0xAC, 0, 1, 1, 3},
        {"paodekuai box 6", 5, {t(5, 6)}, 28, 0x8000AC, 0, 0, 1, 3},
        {"paodekuai box 8", 5, {b(5, 8)}, 28, 0xCC, 0, 0, 1, 3},
        {"paodekuai box 10", 5, {b(5, 10)}, 28, 0x12C, 0, 0, 1, 3},
        {"paodekuai box 12", 5, {b(5, 12)}, 28, 0xB4, 0, 0, 1, 3},
        {"paodekuai box 14", 5, {b(5, 14)}, 28, 0xAC, 0, 0, 1, 3},
        {"paodekuai box 15", 5, {b(5, 15)}, 28, 0x8AC, 0, 0, 1, 3},
        // Niuniu: boxes 1, 4, 8, 9, 11, 13; five seats' cost.
        {"niuniu as built", 0, {}, 26, 0x28904, 0, 0, 1, 5},
        {"niuniu box 2", 0, {b(0, 2)}, 26, 0x28904, 1, 0, 2, 10},
        {"niuniu box 3", 0, {b(0, 3)}, 26, 0x28920, 0, 0, 1, 5},
        {"niuniu box 5", 0, {b(0, 5)}, 26, 0x28940, 0, 0, 1, 5},
        {"niuniu box 6 by its text", 0, {t(0, 6)}, 26, 0x28910, 0, 0, 1, 5},
        {"niuniu box 7", 0, {b(0, 7)}, 26, 0x28884, 0, 0, 1, 5},
        {"niuniu box 10", 0, {b(0, 10)}, 26, 0x29104, 0, 0, 1, 5},
        {"niuniu box 12", 0, {b(0, 12)}, 26, 0x30904, 0, 0, 1, 5},
        {"niuniu box 13 off", 0, {b(0, 13)}, 26, 0x08904, 0, 0, 1, 5},
        {"niuniu box 14", 0, {b(0, 14)}, 26, 0x68904, 0, 0, 1, 5},
        {"niuniu box 15", 0, {b(0, 15)}, 26, 0xA8904, 0, 0, 1, 5},
        {"niuniu box 20", 0, {t(0, 20)}, 26, 0x1028904, 0, 0, 1, 5},
        {"niuniu every special hand", 0, {b(0, 15), b(0, 16), b(0, 17), b(0, 18), b(0, 19), b(0, 20)}, 26, 0x1FA8904, 0, 0, 1, 5},
        // Zipai: boxes 1 and 4.
        {"Huangshi zipai as built", 6, {}, 415, 0x2, 1, 0, 1, 3},
        {"Huangshi zipai box 2", 6, {z(false, 2)}, 415, 0x2, 2, 0, 2, 6},
        {"Huangshi zipai box 3", 6, {z(false, 3)}, 415, 0x2, 3, 0, 2, 6},
        {"Huangshi zipai box 5", 6, {z(false, 5)}, 415, 0x4, 1, 0, 1, 3},
        {"Huangshi zipai box 6", 6, {z(false, 6)}, 415, 0x8, 1, 0, 1, 3},
        {"Huangshi zipai box 7 by its text", 6, {zipaiText(false, 7)}, 415, 0x2, 1, 1, 1, 3},
        {"Daye zipai as built", 7, {}, 417, 0x2, 1, 0, 1, 3},
        {"Daye zipai boxes 3 and 6", 7, {z(true, 3), z(true, 6)}, 417, 0x8, 3, 0, 2, 6},
        {"Daye zipai box 7", 7, {z(true, 7)}, 417, 0x2, 1, 1, 1, 3},
    };
}

TEST_F(PokerZipaiTabs, EveryBoxOfEveryGameGivesItsKindRuleRoundsOptionAndCost)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        fresh();
        open(c.game);
        for (const auto& p : c.touches) touch(p);
        // The balance is set again for each case, so an earlier case cannot influence whether this
        // one may create.
        diamonds(100);
        touch("CheckBox_1");
        EXPECT_EQ(panel_->costText(), std::to_string(c.costShare));
        // Types 0 and 3 must show the same whole price. The loop ends on type 3, so the creation
        // below runs with that pay type.
        for (int pay : {0, 3}) {
            touch("CheckBox_" + std::to_string(pay));
            EXPECT_EQ(panel_->costText(), std::to_string(c.costWhole)) << "pay " << pay;
        }
        // The count is compared with its value before the call, and the assertion stops the test
        // if nothing started, because the values read next would then belong to no creation.
        const int before = panel_->createsStarted();
        panel_->OnBtnCreateRoom(nullptr, panel_->payType());
        ASSERT_EQ(panel_->createsStarted(), before + 1);
        EXPECT_EQ(panel_->lastKind(), c.kind);
        EXPECT_EQ(panel_->playRule(), c.rule) << std::hex << panel_->playRule();
        EXPECT_EQ(panel_->playCountIndex(), c.round);
        EXPECT_EQ(panel_->optionByte(), c.option);
        // This call passes no round index, so the price has to follow the panel's own choice. For
        // 510K with box 5 that is index 2: 3 for a share and 12 for the table.
        EXPECT_EQ(panel_->GetNeedZuan(c.kind, 1), c.costShare);
        EXPECT_EQ(panel_->GetNeedZuan(c.kind, 3), c.costWhole);
    }
    // Checked once after all the cases: no path used on the way, by the tests or by the panel, may
    // have missed its node.
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(PokerZipaiTabs, EveryBoxTheGamesNameHasItsLabelInTheSceneFile)
{
    // Boxes per layout, in the order of the game numbers: niuniu has 20, paodekuai 15. A box added
    // to a scene layout needs its count raised here to be covered.
    const int boxes[] = {20, 14, 13, 9, 11, 15};
    for (int layout = 0; layout <= 5; ++layout)
        for (int k = 1; k <= boxes[layout]; ++k) {
            auto* text = dynamic_cast<engine::ui::Text*>(at(pokerText(layout, k)));
            ASSERT_NE(text, nullptr) << layout << " " << k;
            ASSERT_NE(box(pokerBox(layout, k)), nullptr) << layout << " " << k;
            // 选项 is the general word for "option". Each label must have words of its own instead.
            EXPECT_EQ(text->getString().find("选项"), std::string::npos) << layout << " " << k;
            EXPECT_FALSE(text->getString().empty());
        }
    for (bool daye : {false, true})
        for (int k = 1; k <= 7; ++k) {
            auto* text = dynamic_cast<engine::ui::Text*>(at(zipaiText(daye, k)));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getString().find("选项"), std::string::npos);
        }
}

// In 510K box 13 goes with box 1, so choosing box 2 hides the box and its text together. In dagong
// it goes with three players, so it is hidden at first and appears when the tail's CheckBox_2 is
// touched.
TEST_F(PokerZipaiTabs, BoxesThatBelongToAnotherChoiceAreShownOnlyWithIt)
{
    open(1);
    EXPECT_TRUE(visible(pokerBox(1, 13)));
    touch(pokerBox(1, 2));
    EXPECT_FALSE(visible(pokerBox(1, 13)));
    EXPECT_FALSE(visible(pokerText(1, 13)));
    touch(pokerBox(1, 1));
    EXPECT_TRUE(visible(pokerBox(1, 13)));

    open(2);
    EXPECT_FALSE(visible(pokerBox(2, 13)));
    touch(kDagongTail + "CheckBox_2");
    EXPECT_TRUE(visible(pokerBox(2, 13)));
    EXPECT_TRUE(visible(pokerText(2, 13)));
    // Three players ticked but the players panel hidden: four players' kind and cost.
    at(kDagongTail)->setVisible(false);
    // Touched after the tail panel has been hidden, so the creation that follows works from the
    // panel in its present state.
    touch("CheckBox_0");
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    EXPECT_EQ(panel_->lastKind(), 251);
}

TEST_F(PokerZipaiTabs, TheTextOfAChosenBoxTakesTheChosenColour)
{
    open(4);
    // Looks the text up again on each call, so every check sees the colour of that moment.
    auto colour = [&](int k) { return dynamic_cast<engine::ui::Text*>(at(pokerText(4, k)))->getTextColor(); };
    const engine::Color4B on{255, 255, 0, 255};
    const engine::Color4B off{233, 222, 255, 255};
    EXPECT_EQ(colour(1), on);
    EXPECT_EQ(colour(3), off);
    touch(pokerBox(4, 4));  // also ticks box 3
    EXPECT_EQ(colour(3), on);
    EXPECT_EQ(colour(4), on);
    // Pressed through the text, which must act like the box. Box 4 cannot stay ticked without box
    // 3, so both texts go back to the plain colour.
    touch(pokerText(4, 3));  // unticks both
    EXPECT_EQ(colour(3), off);
    EXPECT_EQ(colour(4), off);
}

TEST_F(PokerZipaiTabs, DayeZipaiShownCreatesFromItsOwnLayout)
{
    // Leaves choices in the Huangshi zipai layout that would give rule 0x8 and round index 3.
    // After the switch to Daye zipai the results must be that layout's own, 0x2 and 1, with kind
    // 417.
    open(6);
    touch(zipaiBox(false, 6));
    touch(zipaiBox(false, 3));
    touchGame(kZipaiList, "Button_dayezipai");
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    EXPECT_EQ(panel_->lastKind(), 417);
    EXPECT_EQ(panel_->playRule(), 0x2u);
    EXPECT_EQ(panel_->playCountIndex(), 1);
}

TEST_F(PokerZipaiTabs, HelpButtonsOpenTheirGamesPages)
{
    std::vector<int> opened;
    // Replaces all the links that the fixture installed; the next SetUp installs its own again.
    hall::HallLinks links;
    links.showHelp = [&](int id) { opened.push_back(id); };
    hall::setHallLinks(links);
    for (int game = 0; game <= 5; ++game) {
        open(game);
        touch("Image_bg/FileNode_2/Panel_All/nn_layout_" + std::to_string(game) + "/Button_guizi");
    }
    // Dagong has two help pages. The loop opened 111 with four players; with three players chosen
    // the same button opens 115. The expected list therefore runs 100, 110 to 114 for the six
    // games, then 115, and 200 and 201 for zipai.
    open(2);
    touch(kDagongTail + "Text_2");
    touch("Image_bg/FileNode_2/Panel_All/nn_layout_2/Button_guizi");
    open(6);
    touch("Image_bg/FileNode_3/Panel_zipai/paohuzi_layout/Panel_guize/Button_guize");
    open(7);
    touch("Image_bg/FileNode_3/Panel_zipai/dayezipai_layout/Panel_guize/Button_guize");
    EXPECT_EQ(opened, (std::vector<int>{100, 110, 111, 112, 113, 114, 115, 200, 201}));
}

// The hall's switch: niuniu's button shows only while it is on, and a niuniu choice left when it
// goes off creates 510K.
TEST_F(PokerZipaiTabs, NiuniuIsOfferedOnlyWhileTheHallAllowsIt)
{
    open(0);
    engine::Node* button = SceneLookups::descendant(at(kPokerList), "Button_1");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(visible("Image_bg/FileNode_2/Panel_All/nn_layout_0"));
    // After apply(3) niuniu is no longer offered, and after apply(1) it is again. The panel shows
    // the change when the tab is entered, so the test goes to another tab and back before it
    // looks.
    hall::Features::shared().apply(3);
    touch("Button_1");
    touch("Button_2");
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(visible("Image_bg/FileNode_2/Panel_All/nn_layout_0"));
    EXPECT_TRUE(visible("Image_bg/FileNode_2/Panel_All/nn_layout_1"));
    // Touches the hidden button directly. The panel must refuse the choice itself and not rely on
    // the button being out of sight, so the creation still gives 510K, kind 217.
    panel_->touch(button);
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    EXPECT_EQ(panel_->lastKind(), 217);
    hall::Features::shared().apply(1);
    touch("Button_1");
    touch("Button_2");
    EXPECT_TRUE(button->isVisible());
    open(0);
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    EXPECT_EQ(panel_->lastKind(), 26);
}

// With nothing ticked the rule is 0 for every poker game: the readers have no fixed base word,
// unlike the mahjong ones. The last argument comes back as the round index.
TEST(PokerRules, ReadersKeepThePreviousRoundsWhenNoRoundBoxIsTicked)
{
    const auto none = hall::selectionOf({});
    for (int game = 0; game <= 5; ++game) {
        EXPECT_EQ(hall::readPokerGame(game, none, false, 7).roundIndex, 7) << game;
        EXPECT_EQ(hall::readPokerGame(game, none, false, 7).rule, 0u) << game;
    }
    EXPECT_EQ(hall::readZipai(none, 2).roundIndex, 2);
    // 510K box 13 without box 1 and dagong box 13 with four players count for nothing.
    EXPECT_EQ(hall::read510K(hall::selectionOf(hall::boxes({2, 13})), 0).rule, 0x40u);
    // The false stands for four players. Box 13 then adds nothing, even if its tick was left over
    // from three.
    EXPECT_EQ(hall::readDagong(hall::selectionOf(hall::boxes({13})), false, 0).rule, 0u);
    // Box 4 alone gives nothing, because its bit counts only beside box 3. On the panel this
    // selection does not arise, since ticking box 4 also ticks box 3.
    EXPECT_EQ(hall::readDoudizhu(hall::selectionOf(hall::boxes({4})), 0).rule, 0u);
}

}  // namespace
}  // namespace halltest
