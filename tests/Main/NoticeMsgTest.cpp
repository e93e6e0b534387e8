// Top strip, centred tip and distance notice panel.

#include <string>
#include <vector>

#include "ClientFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/screen/NoticeMsg.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using engine::ui::Text;
using QX::NoticeMsg;

using TopMessages = ClientFixture;

// A known key puts its table text on the strip. An unknown key shows the key itself followed by a
// fixed phrase, and the extra argument "7" leaves no trace in that text.
TEST_F(TopMessages, ScriptKeysFillOrShowTheMissingKeyText)
{
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{"RoomFull"}, "房间人数已满"},
        {{"NoSuchKey"}, "NoSuchKey Can't Find ScriptConstValue"},
        {{"NoSuchKey", "7"}, "NoSuchKey Can't Find ScriptConstValue"},
    };
    auto* m = NoticeMsg::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        // The one-argument and two-argument calls are spelled out separately so that both forms
        // meet the missing key.
        if (c.args.size() == 1)
            m->ShowTopMsgByScript(c.args[0]);
        else
            m->ShowTopMsgByScript(c.args[0], c.args[1]);
        EXPECT_EQ(m->stripText()->getString(), c.shown);
    }
}

// The second message arrives at 2 s and is checked 4.9 s later, 6.9 s after the first. A countdown
// left from the first message would have hidden the strip by then. It goes between 4.9 and 5.1 s,
// after moving to minus a fifth of its height, and is back at the origin once hidden.
TEST_F(TopMessages, ASecondMessageReplacesTheFirstAndGetsTheFullTime)
{
    auto* m = NoticeMsg::Instance();
    m->ShowTopMsg("first");
    seconds(2);
    m->ShowTopMsg("second");
    EXPECT_EQ(m->strip()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(m->stripText()->getString(), "second");
    seconds(4.9);
    EXPECT_TRUE(m->strip()->isVisible());
    EXPECT_NEAR(m->strip()->getPositionY(), -m->strip()->getContentSize().height * 0.2f, 0.01);
    seconds(0.2);
    EXPECT_FALSE(m->strip()->isVisible());
    EXPECT_EQ(m->strip()->getPosition(), engine::Vec2(0, 0));
}

TEST_F(TopMessages, ATopMessageRemovesAnOpenTip)
{
    auto* m = NoticeMsg::Instance();
    m->showTipView("tip", 3);
    ASSERT_NE(m->tipView(), nullptr);
    m->ShowTopMsg("news");
    EXPECT_EQ(m->tipView(), nullptr);
}

// A tip asked for 3 s is still there at 3.5 s and gone at 3.7 s, so it outlives the time passed in
// by a little over half a second.
TEST_F(TopMessages, TipEndsByItselfAfterItsTime)
{
    auto* m = NoticeMsg::Instance();
    m->showTipView("tip", 3);
    seconds(3.5);
    EXPECT_NE(m->tipView(), nullptr);
    seconds(0.2);
    EXPECT_EQ(m->tipView(), nullptr);
}

TEST_F(TopMessages, TheFirstTouchRemovesTheTipAndStillReachesTheButtonBelow)
{
    int clicks = 0;
    auto below = engine::ui::Button::create("public/Button_Public.png");
    below->setContentSize({200, 100});
    below->setPosition(640, 360);
    below->addClickEventListener([&](engine::Ref*) { ++clicks; });
    manager->addNodeScenceManager(below.get(), -1);
    auto* m = NoticeMsg::Instance();
    // The top message must come first: shown after the tip it would remove it, and the click would
    // have no tip to close.
    m->ShowTopMsg("news");
    m->showTipView("tip", 3);
    seconds(0.5);
    input().click({640, 360});
    EXPECT_EQ(m->tipView(), nullptr);
    EXPECT_FALSE(m->strip()->isVisible());
    EXPECT_EQ(clicks, 1);
}

TEST_F(TopMessages, DistancePanelShowsThePartOfItsType)
{
    struct Case {
        int type;
        bool noOpen, user;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}, Case{-1, false, false}}) {
        SCOPED_TRACE(c.type);
        int called = 0;
        auto panel = NoticeMsg::Instance()->showTipDistance(c.type, "玩家", [&] { ++called; });
        // The panel comes back without a parent, so the caller has to hold it and add it to the
        // scene before its button can be clicked.
        EXPECT_EQ(panel->getParent(), nullptr);
        EXPECT_EQ(SceneLookups::descendant(panel.get(), "Node_noOpen")->isVisible(), c.noOpen);
        EXPECT_EQ(SceneLookups::descendant(panel.get(), "Node_user")->isVisible(), c.user);
        manager->addNodeScenceManager(panel.get(), 5);
        EXPECT_TRUE(input().clickNode(SceneLookups::descendant(panel.get(), "Button_ok")));
        EXPECT_EQ(called, 1);
        // Without this the panel would still be in the scene, in the way of the next case's click.
        panel->removeFromParent();
    }
}

// Eight characters fit whole; from nine on, the first six stay and "..." follows. The Chinese
// characters take three bytes each in UTF-8, so counting bytes would cut far earlier and could
// split one.
TEST_F(TopMessages, DistancePanelCutsTheNameOnWholeCharacters)
{
    struct Case {
        std::string name, shown;
    };
    const std::vector<Case> cases = {
        {"张三李四王五赵六", "张三李四王五赵六"},
        {"张三李四王五赵六钱", "张三李四王五..."},
        {"abcdefghij", "abcdef..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = NoticeMsg::Instance()->showTipDistance(1, c.name, nullptr);
        EXPECT_EQ(SceneLookups::descendant<Text>(panel.get(), "Text_tips")->getString(), c.shown);
    }
}

}  // namespace
}  // namespace qxtest
