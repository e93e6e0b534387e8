// The sound table of the poker tables, the action serial, the card-type animation's guard, the delay
// keys, the emote and the coin flight on the manual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/Scene.h"
#include "engine/services/AudioEngine.h"
#include "framework/ui/MyGameUI.h"
#include "framework/ui/aniUI.h"
#include "kit/sound/SoundFun.h"

namespace {

// Gives each test a fresh engine, a running scene and an emptied recorder of audio calls; a test
// moves time by stepping the engine. The destructor drops the UI singletons and SoundFun before
// the engine, so the next test starts with new ones.
class UiTest : public ::testing::Test {
protected:
    UiTest()
    {
        engine::Engine::create(std::make_unique<engine::ManualClock>());
        scene_ = engine::Scene::create();
        engine::Engine::instance()->runWithScene(scene_);
        // A frame of zero length runs before the test without moving its clock.
        engine::Engine::instance()->step(0);
        // Effects and the button click have to be on, or the recorder would have nothing to show.
        SoundFun::Instance()->setEffectsVolume(1);
        SoundFun::Instance()->setButtonEffectOn(true);
        // The tests compare whole lists of calls, so anything recorded during set-up must not
        // remain.
        audio().recorder()->clear();
    }
    ~UiTest() override
    {
        MyGameUI::destroy();
        aniUI::destroy();
        SoundFun::destroy();
        engine::Engine::destroy();
    }
    static engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }
    // The files of the calls of one kind, in the order in which they were recorded.
    static std::vector<std::string> played(engine::AudioOp op)
    {
        std::vector<std::string> files;
        for (const auto& c : audio().recorder()->calls())
            if (c.op == op) files.push_back(c.file);
        return files;
    }
    void steps(int n, double dt)
    {
        for (int i = 0; i < n; ++i) engine::Engine::instance()->step(dt);
    }
    engine::RefPtr<engine::Scene> scene_;
};

TEST_F(UiTest, SoundTable)
{
    // What the recorder should show. None covers both an unknown type, which has no file name, and
    // type 3, which returns a name but plays nothing.
    enum Heard { None, Effect, Music };
    struct Case {
        int kind, type, value;
        const char* file;
        Heard heard;
    };
    // Kind, type and value choose the file. For types 1008 and 1009 the low four bits of the value
    // give the number in the name: 0x31 ends in _1 and 0x0d in _13. Type 1010 shows that kinds
    // differ in more than the folder: with value 3, kind 211 names 3card_3.mp3 and kind 28 names
    // three.mp3.
    const Case cases[] = {
        {211, 0, 0, "", None},
        {211, 77, 0, "", None},
        {211, 1, 0, "GameTest/Sound/enterbutton.mp3", Effect},
        {28, 2, 0, "GameTest/Sound/daoji13.mp3", Effect},
        {211, 3, 5, "GameDDZ/Sound/chatTools/man/fix_msg_5.mp3", None},
        {28, 3, 13, "GameDDZ/Sound/chatTools/man/fix_msg_13.mp3", None},
        {211, 5, 0, "GameDDZ/Sound/GameBG.mp3", Music},
        {28, 6, 0, "GamePDK/Sound/win.mp3", Effect},
        {3, 7, 0, "Sound/lose.mp3", Effect},
        {211, 1000, 2, "GameDDZ/Sound/score_2.mp3", Effect},
        {211, 1002, 0, "GameDDZ/Sound/man/remain2.mp3", Effect},
        {28, 1004, 0, "GamePDK/Sound/chuntian.mp3", Effect},
        {211, 1006, 0, "GameDDZ/Sound/baojingqi.mp3", Effect},
        {211, 1007, 0, "GameDDZ/Sound/man/buyao.mp3", Effect},
        {211, 1008, 0x31, "GameDDZ/Sound/man/1card_1.mp3", Effect},
        {211, 1009, 0x0d, "GameDDZ/Sound/man/2card_13.mp3", Effect},
        {211, 1010, 3, "GameDDZ/Sound/man/3card_3.mp3", Effect},
        {28, 1010, 3, "GamePDK/Sound/man/three.mp3", Effect},
        {211, 1011, 0, "GameDDZ/Sound/man/3with1.mp3", Effect},
        {28, 1016, 0, "GamePDK/Sound/man/4with2.mp3", Effect},
        {211, 1018, 0, "GameDDZ/Sound/man/King_Bomb.mp3", Effect},
        {211, 1019, 0, "GamePDK/Sound/GameBG.mp3", Music},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.type));
        audio().recorder()->clear();
        EXPECT_EQ(MyGameUI::Instance()->PlayGameSound(c.kind, c.type, c.value), c.file);
        const auto effects = played(engine::AudioOp::PlayEffect);
        const auto music = played(engine::AudioOp::PlayMusic);
        // Both lists are compared whole, so a sound played twice, or as effect and music together,
        // fails too.
        EXPECT_EQ(effects, c.heard == Effect ? std::vector<std::string>{c.file} : std::vector<std::string>{});
        EXPECT_EQ(music, c.heard == Music ? std::vector<std::string>{c.file} : std::vector<std::string>{});
    }
    // The click kind plays the click and names no file.
    audio().recorder()->clear();
    EXPECT_EQ(MyGameUI::Instance()->PlayGameSound(211, 4, 0), "");
    EXPECT_EQ(played(engine::AudioOp::PlayEffect), std::vector<std::string>{SoundFun::kButtonClick});
}

TEST_F(UiTest, ActionSerialWrapsAfterItsLastValue)
{
    EXPECT_EQ(MyGameUI::Instance()->getActionSerialNumber(), "1");
    // Placed just below the limit, the counter hands out 4294907296 and then starts again at 1,
    // not at 0.
    MyGameUI::Instance()->setActionSerial(MyGameUI::kSerialWrap - 1);
    EXPECT_EQ(MyGameUI::Instance()->getActionSerialNumber(), "4294907296");
    EXPECT_EQ(MyGameUI::Instance()->getActionSerialNumber(), "1");
}

TEST_F(UiTest, CardAnimationOfAnUnknownTypeRunsNothing)
{
    struct Case {
        int type;
        bool before;
        std::size_t children;
    };
    // Types 11 and -1 must neither add a node nor run the callback. Type 0 runs the callback
    // without leaving a child, and type 4 does both.
    const Case cases[] = {{11, false, 0}, {-1, false, 0}, {0, true, 0}, {4, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto parent = engine::make<engine::Node>();
        scene_->addChild(parent.get());
        bool ran = false;
        MyGameUI::Instance()->Play_CSB_Animation(parent.get(), c.type, {10, 10}, {10, 10},
                                                 engine::CallFunc::create([&ran] { ran = true; }), nullptr);
        steps(2, 1.0 / 60);
        EXPECT_EQ(ran, c.before);
        EXPECT_EQ(parent->getChildren().size(), c.children);
        // Takes the node and its children out of the scene, so that they do not run on in the next
        // case.
        parent->removeFromParent();
    }
    EXPECT_EQ(MyGameUI::csbAnimationFile(1), "GameDDZ/ActionAnimate/Node_dizhu.csb");
    EXPECT_EQ(MyGameUI::csbAnimationFile(10), "GameTest/ActionAnimate/Node_alarm.csb");
}

TEST_F(UiTest, DelayedCallsAreScheduledUnderTheirKeys)
{
    auto node = engine::make<engine::Node>();
    scene_->addChild(node.get());
    int calls = 0;
    // The first call brings its own key. The other two get a key that ends in a number counted
    // across both functions, hence Disappear1 and then Action2. The count starts at 1 because the
    // fixture destroys MyGameUI after each test.
    MyGameUI::Instance()->PlayDelayDisappearAnimation(node.get(), 1.0f, [&] { ++calls; }, "tip");
    MyGameUI::Instance()->PlayDelayDisappearAnimation(node.get(), 1.0f, [&] { ++calls; }, "");
    MyGameUI::Instance()->PlayDelay_Action(node.get(), 1.0f, [&] { ++calls; });
    EXPECT_TRUE(node->isScheduled("tip"));
    EXPECT_TRUE(node->isScheduled("Do_Delay_Disappear1"));
    EXPECT_TRUE(node->isScheduled("Do_Delay_Action2"));
    EXPECT_TRUE(node->isVisible());
    // Two steps of one second go past the delay of 1 s: the three callbacks have run and the node
    // is hidden.
    steps(2, 1.0);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(UiTest, EmoteInPlacePlaysOnceAndGoes)
{
    auto parent = engine::make<engine::Node>();
    scene_->addChild(parent.get());
    // Start and end are the same point, so the emote plays where it is. Index 2 goes with
    // item03.mp3, a file number one higher than the index.
    aniUI::Instance()->PlayExpressionAction(parent.get(), {100, 200}, {100, 200}, 2);
    aniUI::Instance()->PlayExpressionAction(parent.get(), {100, 200}, {300, 200}, 7);  // no such emote
    ASSERT_EQ(parent->getChildren().size(), 1u);
    // A plain pointer, good while the parent holds the emote; it is not used after the later
    // steps, in which the emote goes.
    engine::Node* emote = parent->getChildren()[0].get();
    EXPECT_EQ(emote->getLocalZOrder(), aniUI::kEmoteZ);
    // 60 steps make 1 s. With the 80 and 20 that follow, the emote is still there at 140 / 60 s
    // and gone at 160 / 60 s, so its end lies between the two.
    steps(60, 1.0 / 60);
    EXPECT_EQ(emote->getPosition().x, 100);
    EXPECT_EQ(played(engine::AudioOp::PlayEffect), std::vector<std::string>{"GameNN/Sound/item03.mp3"});
    steps(80, 1.0 / 60);  // 2.33 s
    EXPECT_EQ(parent->getChildren().size(), 1u);
    steps(20, 1.0 / 60);  // 2.67 s
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST_F(UiTest, CoinFlightLaunchesItsCountThenClearsUp)
{
    struct Case {
        int amount, coins;
        float interval;
    };
    // The limits belong to the lower step: 10 gives 10 coins and 11 gives 15, 60 gives 20 and 61
    // gives 25, 100 gives 30 and 101 gives 35. From 61 on the interval falls to 0.03 s, so 35
    // coins take about 35 * 0.03 = 1.05 s to launch, against 20 * 0.05 = 1 s for 20.
    const Case cases[] = {{0, 10, 0.05f}, {10, 10, 0.05f}, {11, 15, 0.05f}, {60, 20, 0.05f},
                          {61, 25, 0.03f}, {100, 30, 0.03f}, {101, 35, 0.03f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(aniUI::goldPlan(c.amount).coins, c.coins);
        EXPECT_EQ(aniUI::goldPlan(c.amount).interval, c.interval);
    }
    for (int amount : {10, 101}) {
        SCOPED_TRACE(amount);
        audio().recorder()->clear();
        auto parent = engine::make<engine::Node>();
        scene_->addChild(parent.get());
        aniUI::Instance()->playGoldAction(parent.get(), {100, 100}, {600, 500}, amount);
        // 182 frames, a little over 3 s, cover the launches and the flights. One effect per coin
        // is expected, 10 for amount 10 and 35 for 101, and no coin may be left under the parent.
        steps(60 * 3 + 2, 1.0 / 60);
        EXPECT_EQ(played(engine::AudioOp::PlayEffect).size(), std::size_t(aniUI::goldPlan(amount).coins));
        EXPECT_TRUE(parent->getChildren().empty());
        parent->removeFromParent();
    }
}

TEST_F(UiTest, VersionLabelPlacedByDisplayType)
{
    struct Case {
        int type;
        float x, y;
    };
    // Types 10, 11, 31 and 34 each have a fixed place. Type 99 has none, so the label keeps the 7,
    // 8 it is given below, yet it is still put under the parent.
    const Case cases[] = {{10, 420, 340}, {11, 478, 335}, {31, 1275, 710}, {34, 365, 300}, {99, 7, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto parent = engine::make<engine::Node>();
        auto label = engine::make<engine::Node>();
        label->setPosition(7, 8);
        aniUI::Instance()->showGameVersion(true, label.get(), parent.get(), c.type);
        EXPECT_EQ(label->getParent(), parent.get());
        EXPECT_EQ(label->getPosition().x, c.x);
        EXPECT_EQ(label->getPosition().y, c.y);
    }
}

}  // namespace
