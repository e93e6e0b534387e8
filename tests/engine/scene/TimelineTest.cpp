// Timelines on stepped time: 60 frames a second, one frame per step of 1/60 s.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "engine/ui/Sprite.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// A 60-frame timeline: "Image_1" moves from (0,0) to (60,120) over frames 0-60, holds its opacity
// from frame 30, and is hidden at frame 40; events at 0, 30 and 60; two named ranges.
const char* kDice = R"(<SceneFile file="GameQXMJ/dice/dice01.csb">
  <Node name="Node_1"><Sprite name="Image_1" picture="a.png"/></Node>
  <Timeline duration="60" speed="1">
    <Animation name="dice" start="10" end="20"/>
    <Animation name="all" start="0" end="60"/>
    <Event frame="30" name="HupaiHaid"/>
    <Event frame="0" name="begin"/>
    <Event frame="60" name="end"/>
    <Track node="Image_1" property="position">
      <Key frame="0" value="0 0"/>
      <Key frame="60" value="60 120"/>
    </Track>
    <Track node="Image_1" property="opacity">
      <Key frame="0" value="255" tween="0"/>
      <Key frame="30" value="100"/>
    </Track>
    <Track node="Node_1/Image_1" property="visible">
      <Key frame="0" value="1"/>
      <Key frame="40" value="0"/>
    </Track>
    <Track node="Image_1" property="texture">
      <Key frame="0" picture="a.png"/>
      <Key frame="50" spriteFrame="b.png"/>
    </Track>
  </Timeline>
</SceneFile>)";

class TimelineTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        writeRaw("GameQXMJ/dice/dice01.csb.xml", kDice);
        node = reader().load("GameQXMJ/dice/dice01.csb");
        scene->addChild(node);
        tl = reader().loadTimeline("GameQXMJ/dice/dice01.csb");
        node->runAction(tl);
        tl->setFrameEventCallFunc([this](const ActionTimeline::FrameEvent& e) {
            events.push_back(e.name + "@" + std::to_string(step));
        });
        tl->setLastFrameCallFunc([this] { lastFrames.push_back(step); });
        image = node->getChildByPath("Node_1/Image_1");
    }
    // Steps one frame at a time, numbering the steps from 1.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            ++step;
            engine->step(1.0 / 60);
        }
    }

    RefPtr<Node> node;
    RefPtr<ActionTimeline> tl;
    Node* image = nullptr;
    int step = 0;
    std::vector<std::string> events;
    std::vector<int> lastFrames;
};

TEST_F(TimelineTest, LengthInFramesAndSeconds)
{
    EXPECT_EQ(tl->getDuration(), 60);
    EXPECT_FLOAT_EQ(tl->getDurationSeconds(), 1.0f);
    EXPECT_TRUE(tl->isAnimationInfoExists("dice"));
    EXPECT_FALSE(tl->isAnimationInfoExists("Dice"));
    EXPECT_EQ(tl->getAnimationInfo("dice")->end, 20);
    EXPECT_EQ(reader().parseCount(), 1u);  // the tree and the timeline come from one parse
}

TEST_F(TimelineTest, PlayedOnceEventsFireOnTheirFramesAndTheEndHolds)
{
    tl->gotoFrameAndPlay(0, false);
    EXPECT_EQ(image->getPosition(), Vec2(0, 0));
    frames(30);
    EXPECT_EQ(tl->getCurrentFrame(), 30);
    EXPECT_EQ(image->getPosition(), Vec2(30, 60));
    EXPECT_EQ(image->getOpacity(), 100);
    frames(9);
    EXPECT_TRUE(image->isVisible());
    frames(1);
    EXPECT_FALSE(image->isVisible());
    frames(50);
    EXPECT_THAT(events, ElementsAre("begin@1", "HupaiHaid@30", "end@60"));
    EXPECT_THAT(lastFrames, ElementsAre(60));
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_EQ(tl->getCurrentFrame(), 60);
    EXPECT_EQ(image->getPosition(), Vec2(60, 120));
    auto* s = static_cast<Sprite*>(image);
    EXPECT_EQ(s->getFileName(), "b.png");
    EXPECT_EQ(s->getResourceType(), TextureResType::Plist);
    // Still on its node: it can be played again.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(TimelineTest, OpacityHoldsWithoutTweenThenInterpolates)
{
    // Frame 0 says "hold 255 until frame 30", so frame 29 is still 255 and 30 is 100.
    tl->gotoFrameAndPlay(0, false);
    frames(29);
    EXPECT_EQ(image->getOpacity(), 255);
    frames(1);
    EXPECT_EQ(image->getOpacity(), 100);
}

TEST_F(TimelineTest, LoopingFiresTheLastFrameOncePerPass)
{
    tl->gotoFrameAndPlay(0, 60, true);
    frames(150);
    // A pass lasts 60 frames: ends on steps 60 and 120; the start frame's event opens each pass.
    EXPECT_THAT(lastFrames, ElementsAre(60, 120));
    EXPECT_THAT(events, ElementsAre("begin@1", "HupaiHaid@30", "end@60", "begin@60", "HupaiHaid@90", "end@120",
                                    "begin@120", "HupaiHaid@150"));
    EXPECT_EQ(tl->getCurrentFrame(), 30);
    EXPECT_TRUE(tl->isPlaying());
}

TEST_F(TimelineTest, RangesAndNamedAnimations)
{
    const struct {
        const char* how;
        int start, end;
        bool loop;
        int steps;
        int frameAfter;
        std::vector<int> lastFrameSteps;
    } cases[] = {
        {"range once", 25, 35, false, 20, 35, {10}},
        {"range looped", 25, 35, true, 25, 30, {10, 20}},
        {"from a frame to the end", 50, -1, false, 20, 60, {10}},
        {"named once", -1, -1, false, 30, 20, {10}},
        {"named looped", -1, -1, true, 30, 10, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        lastFrames.clear();
        events.clear();
        step = 0;
        if (c.start < 0) ASSERT_TRUE(tl->play("dice", c.loop));
        else if (c.end < 0) tl->gotoFrameAndPlay(c.start, c.loop);
        else tl->gotoFrameAndPlay(c.start, c.end, c.loop);
        frames(c.steps);
        EXPECT_EQ(tl->getCurrentFrame(), c.frameAfter);
        EXPECT_EQ(lastFrames, c.lastFrameSteps);
    }
    // The range's event only: frame 30 lies in 25-35.
    events.clear();
    step = 0;
    tl->gotoFrameAndPlay(25, 35, false);
    frames(20);
    EXPECT_THAT(events, ElementsAre("HupaiHaid@5"));
    EXPECT_FALSE(tl->play("nope", false));
}

TEST_F(TimelineTest, ALongStepStillFiresEveryFrameInOrder)
{
    tl->gotoFrameAndPlay(0, false);
    ++step;
    engine->step(2.0);  // 120 frames in one step: the single play stops at its end
    EXPECT_THAT(events, ElementsAre("begin@1", "HupaiHaid@1", "end@1"));
    EXPECT_THAT(lastFrames, ElementsAre(1));
    EXPECT_EQ(tl->getCurrentFrame(), 60);

    // An absurd step in a loop plays at most two passes and lands inside the range.
    lastFrames.clear();
    tl->gotoFrameAndPlay(10, 20, true);
    tl->step(3e38f);
    EXPECT_LE(lastFrames.size(), 2u);
    EXPECT_GE(tl->getCurrentFrame(), 10);
    EXPECT_LE(tl->getCurrentFrame(), 20);
}

TEST_F(TimelineTest, PauseResumeAndSpeed)
{
    tl->gotoFrameAndPlay(0, false);
    frames(10);
    tl->pause();
    frames(10);
    EXPECT_EQ(tl->getCurrentFrame(), 10);
    tl->resume();
    tl->setTimeSpeed(0.5f);
    frames(10);
    EXPECT_EQ(tl->getCurrentFrame(), 15);
}

TEST_F(TimelineTest, AnEventMayRemoveTheNode)
{
    // The client's pattern: remove the animation node when its event comes.
    tl->setFrameEventCallFunc([this](const ActionTimeline::FrameEvent& e) {
        events.push_back(e.name);
        if (e.name == "HupaiHaid") e.node->removeFromParent();
    });
    tl->gotoFrameAndPlay(0, false);
    Node* raw = node.get();
    node.reset();
    image = nullptr;
    frames(40);
    EXPECT_THAT(events, ElementsAre("begin", "HupaiHaid"));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(lastFrames.empty());
    (void)raw;
}

TEST_F(TimelineTest, TracksFindTheirNodesInEachCopy)
{
    // Two copies of the tree, two timelines: each moves its own sprite.
    RefPtr<Node> other = reader().load("GameQXMJ/dice/dice01.csb");
    scene->addChild(other);
    auto tl2 = reader().loadTimeline("GameQXMJ/dice/dice01.csb");
    other->runAction(tl2);
    tl2->gotoFrameAndPlay(0, false);
    frames(60);
    EXPECT_EQ(other->getChildByPath("Node_1/Image_1")->getPosition(), Vec2(60, 120));
    EXPECT_EQ(image->getPosition(), Vec2(0, 0));  // the first timeline was never played
}

TEST_F(TimelineTest, ATrackForAnAbsentNodeIsAMiss)
{
    ScopedLogCapture log;
    RefPtr<Node> n = reader().loadFromText("t/track.csb", R"(<SceneFile><Node name="a"/>
        <Timeline duration="10"><Track node="ghost" property="rotation"><Key frame="0" value="5"/></Track></Timeline>
        </SceneFile>)");
    scene->addChild(n);
    n->runAction(reader().loadTimeline("t/track.csb"));
    EXPECT_EQ(SceneLookups::missCount(), 1u);
    EXPECT_EQ(log.count({"scene t/track.csb: no child ghost"}), 1u);
}

TEST(TimelineEaseTest, EasingsArePinnedAtTheEnds)
{
    for (auto e : {TimelineEase::Linear, TimelineEase::SineIn, TimelineEase::SineOut, TimelineEase::SineInOut,
                   TimelineEase::QuadIn, TimelineEase::QuadOut, TimelineEase::QuadInOut}) {
        EXPECT_EQ(timelineEase(e, 0), 0);
        EXPECT_EQ(timelineEase(e, 1), 1);
        EXPECT_NEAR(timelineEase(e, 0.5f), 0.5f, 0.3f);
    }
    EXPECT_LT(timelineEase(TimelineEase::QuadIn, 0.5f), 0.5f);
    EXPECT_GT(timelineEase(TimelineEase::QuadOut, 0.5f), 0.5f);
}

}  // namespace
}  // namespace engine::test
