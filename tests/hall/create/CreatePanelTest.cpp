/*
 * Touches the boxes and buttons of the room creation panel and checks the cost shown, the game
 * type and the rule bits that result. A touch changes the panel's selection at once, so
 * costText(), payType() and gameTypeIndex() can be read right after it. playRule() is read after
 * OnBtnCreateRoom, which gathers the ticked boxes. That call also checks the diamonds and the
 * permission that a test has set, and createsStarted() tells whether it got through.
 */
#include "HallFixture.h"

#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"

namespace halltest {
namespace {

using engine::SceneLookups;

// Opens the create view before each test, so each begins with the panel's default choices.
class CreatePanel : public HallFixture {
protected:
    void SetUp() override
    {
        HallFixture::SetUp();
        panel_->showCreateView();
    }
    // The games in a list share names such as Button_2 with the tabs, so the node is searched
    // inside its own list and touched directly.
    void touchGame(const std::string& list, const std::string& name)
    {
        engine::Node* n = SceneLookups::descendant(at(list), name);
        ASSERT_NE(n, nullptr) << name;
        panel_->touch(n);
    }
    bool visible(const std::string& path) const
    {
        engine::Node* n = at(path);
        // A path that finds no node counts as not visible.
        return n && n->isVisible();
    }
};

// Names are looked up as tabs and games are opened, so the test visits them first and reads the
// collected misses at the end.
TEST_F(CreatePanel, EveryLookedUpNameIsInTheSceneFileOnEveryTabAndGame)
{
    touchGame(kMj + "Panel_4/ListView_item", "Button_2");
    touchGame(kMj + "Panel_4/ListView_item", "Button_3");
    touch("Button_2");
    touch("Button_3");
    touch("Button_1");
    EXPECT_EQ(SceneLookups::missCount(), 0u);
    for (const auto& m : SceneLookups::misses()) ADD_FAILURE() << m.file << ": " << m.name;
}

TEST_F(CreatePanel, ThePayTypeShownSelectedIsTheOneInEffectAndCannotBeCleared)
{
    EXPECT_EQ(panel_->payType(), 1);
    // Checks all four boxes, so a second one left selected would be noticed.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(box("CheckBox_" + std::to_string(t))->isSelected(), t == 1) << t;
    EXPECT_EQ(panel_->costText(), "1");  // Huangshi, 8 rounds, each pays a share

    touch("CheckBox_1");  // a touch that would clear it
    EXPECT_TRUE(box("CheckBox_1")->isSelected());
    EXPECT_EQ(panel_->payType(), 1);

    touch("CheckBox_0");
    EXPECT_EQ(panel_->payType(), 0);
    EXPECT_FALSE(box("CheckBox_1")->isSelected());
    // The creator now pays for the whole table: 4 diamonds for four seats against 1 for a share.
    EXPECT_EQ(panel_->costText(), "4");
    touch("CheckBox_3");
    EXPECT_EQ(panel_->payType(), 3);
    EXPECT_FALSE(box("CheckBox_0")->isSelected());
}

// Changes the seats back and forth to see that boxes belonging to three seats neither stay visible
// nor count once four seats are chosen.
TEST_F(CreatePanel, HuangshiThreeSeatBoxCountsOnlyWithThreeSeatsAndFourSeatsFallBackToBoxSeven)
{
    const std::string facai = kHs + "Panel_1/Node_checkbox/";
    touch("CheckBox_0");
    touch(kHs + "Panel_tail/Node_text/Text_2");  // three seats, through the text
    EXPECT_EQ(panel_->gameTypeIndex(), 2);
    EXPECT_TRUE(visible(facai + "CheckBox_12"));
    EXPECT_TRUE(visible(facai + "CheckBox_13"));
    // With the creator paying, three seats cost 3 for 8 rounds; 16 rounds double that to 6.
    EXPECT_EQ(panel_->costText(), "3");
    touch(facai + "CheckBox_12");
    touch(facai + "CheckBox_13");
    touch(facai + "CheckBox_2");  // 16 rounds
    EXPECT_EQ(panel_->costText(), "6");
    // Gathers the rule from the boxes ticked above; without this call playRule() would not reflect
    // them.
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    EXPECT_EQ(panel_->playRule(), 0x4u | 0x4040 | 0x8000000 | 0x10);
    EXPECT_EQ(panel_->playCountIndex(), 2);

    touch(kHs + "Panel_tail/Node_checkbox/CheckBox_1");  // four seats
    EXPECT_EQ(panel_->gameTypeIndex(), 0);
    EXPECT_FALSE(visible(facai + "CheckBox_12"));
    EXPECT_FALSE(visible(facai + "CheckBox_13"));
    EXPECT_TRUE(box(facai + "CheckBox_7")->isSelected());
    EXPECT_FALSE(box(facai + "CheckBox_13")->isSelected());
    // The fallback to box seven also reaches Panel_2, which belongs to the other Huangshi game.
    EXPECT_TRUE(box(kHs + "Panel_2/Node_checkbox/CheckBox_7")->isSelected());
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    // Compared with the three-seat rule, 0x8000000 and 0x10 are gone and 0x20000 has come in.
    EXPECT_EQ(panel_->playRule(), 0x4u | 0x4040 | 0x20000);
    // The choice of 16 rounds survives the change of seats: twice the 4 diamonds of 8 rounds makes
    // 8.
    EXPECT_EQ(panel_->costText(), "8");
}

TEST_F(CreatePanel, HongzhongPointBoxesRewriteTheirPairTexts)
{
    touch(kHs + "Panel_top/Node_checkbox/CheckBox_2");
    EXPECT_TRUE(visible(kHs + "Panel_2"));
    EXPECT_FALSE(visible(kHs + "Panel_1"));
    const std::string hz = kHs + "Panel_2/";
    touch(hz + "Node_checkbox/CheckBox_6");
    // Box 6 sets the points that the pair of boxes 11 and 12 offers, so their texts have to follow
    // it.
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at(hz + "Node_text/Text_11"))->getString(), "1分");
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at(hz + "Node_text/Text_12"))->getString(), "2分");
    touch(hz + "Node_checkbox/CheckBox_12");
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    EXPECT_EQ(panel_->playRule(), 0x2u | 0x1200 | 0x10000);
}

TEST_F(CreatePanel, YangxinQuemenCountsWithThreeSeatsOnly)
{
    touchGame(kMj + "Panel_4/ListView_item", "Button_2");
    EXPECT_EQ(panel_->gameTypeIndex(), 3);
    EXPECT_FALSE(visible(kYx + "Panel_258/Node_checkbox/CheckBox_quemen"));
    touch(kYx + "Panel_tail/Node_checkbox/CheckBox_2");
    EXPECT_EQ(panel_->gameTypeIndex(), 4);
    EXPECT_TRUE(visible(kYx + "Panel_258/Node_checkbox/CheckBox_quemen"));
    // Touching the text ticks the box beside it, as with the seat text in the Huangshi test.
    touch(kYx + "Panel_258/Node_text/Text_quemen");
    touch(kYx + "Panel_258/Node_checkbox/CheckBox_ding1");  // already chosen: stays chosen
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    EXPECT_EQ(panel_->playRule(), 0x2u | 0x1000000 | 0x4000 | 0x100 | 0x10);
    touch(kYx + "Panel_tail/Node_checkbox/CheckBox_1");
    panel_->OnBtnCreateRoom(nullptr, panel_->payType());
    // Going back to four seats drops 0x10 and nothing else, though the box itself was not touched
    // again.
    EXPECT_EQ(panel_->playRule(), 0x2u | 0x1000000 | 0x4000 | 0x100);
}

TEST_F(CreatePanel, DiamondAndPermissionChecksStopTheCreate)
{
    struct Case {
        int64_t diamonds;
        int pay;
        bool mayForOthers;
        bool started;
        const char* event;
    };
    // Huangshi, four seats, 8 rounds: 4 diamonds for the creator, 1 for a share.
    const std::vector<Case> cases = {
        {3, 0, false, false, "cannot create"}, {4, 0, false, true, ""},        {0, 1, false, false, "cannot create"},
        {1, 1, false, true, ""},               {3, 3, false, false, "cannot create"}, {0, 2, false, false, "top PrivateTxt2"},
        {0, 2, true, true, ""},
    };
    for (const auto& c : cases) {
        // Clears the events of the round before, so a count of 1 belongs to this call.
        screens_.events.clear();
        diamonds(c.diamonds);
        mayCreateForOthers_ = c.mayForOthers;
        const int before = panel_->createsStarted();
        panel_->OnBtnCreateRoom(nullptr, c.pay);
        EXPECT_EQ(panel_->createsStarted() - before, c.started ? 1 : 0) << c.diamonds << " pay " << c.pay;
        if (*c.event) {
            EXPECT_EQ(screens_.count(c.event), 1) << c.event;
        }
    }
}

TEST_F(CreatePanel, EveryOfferedGameNeedsExactlyTheDiamondsItsLabelShows)
{
    const std::string poker = "Image_bg/FileNode_2/Panel_All/Panel_4/ListView_item";
    const std::string zipai = "Image_bg/FileNode_3/Panel_zipai/Panel_zipai_btns/ListView_item";
    // Takes the number on the label as the price and tries it from both sides: one diamond less
    // must start nothing, the exact number must start one create. Pay type 2 is left out because
    // it asks for no diamonds.
    auto check = [&](const std::string& what) {
        for (int pay : {0, 1, 3}) {
            touch("CheckBox_" + std::to_string(pay));
            const int shown = std::stoi(panel_->costText());
            diamonds(shown - 1);
            int before = panel_->createsStarted();
            panel_->OnBtnCreateRoom(nullptr, pay);
            EXPECT_EQ(panel_->createsStarted(), before) << what << " pay " << pay << " shown " << shown;
            diamonds(shown);
            panel_->OnBtnCreateRoom(nullptr, pay);
            EXPECT_EQ(panel_->createsStarted(), before + 1) << what << " pay " << pay << " shown " << shown;
        }
    };
    // Each mahjong game with the box for its longest play, since a higher number of rounds changes
    // the price.
    const std::vector<std::pair<const char*, std::string>> mahjong = {
        {"Button_1", kHs + "Panel_1/Node_checkbox/CheckBox_3"},
        {"Button_2", kYx + "Panel_258/Node_checkbox/CheckBox_jushu16"},
        {"Button_3", kMj + "daye_layout/Panel_1/Node_checkbox/CheckBox_3"},
    };
    for (const auto& [button, longest] : mahjong) {
        // Returns to the mahjong tab before the game is chosen from that tab's list.
        touch("Button_1");
        touchGame(kMj + "Panel_4/ListView_item", button);
        check(std::string("mahjong ") + button);
        // Touched after the first check, so both the default and the longest play are tried.
        touch(longest);
        check(std::string("mahjong, longest ") + button);
    }
    for (int i = 2; i <= 6; ++i) {
        touch("Button_2");
        touchGame(poker, "Button_" + std::to_string(i));
        check("poker " + std::to_string(i));
    }
    for (const char* b : {"Button_paohuzi", "Button_dayezipai"}) {
        touch("Button_3");
        touchGame(zipai, b);
        check(std::string("zipai ") + b);
    }
}

}  // namespace
}  // namespace halltest
